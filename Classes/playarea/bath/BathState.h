// State of the bath phase: tub, tools, foam, water drops, the dirt map and the bath puppy.
#pragma once
#include "engine/base/Types.h"

namespace ww {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace ww
class SkeletonSprite;

struct BathState {
    static constexpr int kMarkers = 250;       // dirt markers, one per foam bubble
    static constexpr int kSmallBubbles = 14;   // 0..9 on the nose, 10..13 on the ear
    static constexpr int kDrops = 9;
    static constexpr int kSlots = 11;          // dust slots and wash rectangles count from 1

    // --- scenery and tools ----------------------------------------------------------------
    ww::Sprite* bathBackground = nullptr;
    ww::Sprite* bathBottomPanel = nullptr;
    ww::Sprite* shampooBottle = nullptr;
    ww::Sprite* showerHead = nullptr;       // the shower at rest
    ww::Sprite* hairDryer = nullptr;        // the dryer at rest; opacity 255 when it may be used
    ww::Sprite* sponge = nullptr;           // follows the finger unseen while sponging
    ww::Sprite* tubBack = nullptr;
    ww::Sprite* tubFront = nullptr;
    ww::Sprite* waterBack = nullptr;
    ww::Sprite* waterFront = nullptr;
    ww::Sprite* bubblesBack = nullptr;
    ww::Sprite* bubblesFront = nullptr;
    ww::Sprite* waterDrops[kDrops] = {};
    ww::Vec2 dropPoints[kDrops];
    ww::Sprite* showerInHand = nullptr;
    ww::Sprite* dryerInHand = nullptr;
    ww::Sprite* dryerAir = nullptr;
    ww::ParticleSystem* dryerParticle = nullptr;
    ww::ParticleSystem* showerParticle = nullptr;  // the water jet, on the play area
    ww::Sprite* dragSponge = nullptr;              // the sponge the player sees, on the play area
    ww::ParticleSystem* foamParticle = nullptr;

    // --- invisible probes -----------------------------------------------------------------
    ww::Sprite* headMarker = nullptr;
    ww::Sprite* dryerProbe = nullptr;
    ww::Sprite* showerSpray = nullptr;
    ww::Sprite* spongeProbe = nullptr;

    // --- dirt and foam on the puppy -------------------------------------------------------
    SkeletonSprite* dustSpots[kSlots] = {};  // slots 1..10; 2 stays empty, 4 never attached
    ww::Rect washRects[kSlots];              // 1..10; 4 is never set
    SkeletonSprite* noseHolder = nullptr;
    SkeletonSprite* earHolder = nullptr;
    ww::Sprite* smallBubbles[kSmallBubbles] = {};
    ww::Sprite* earDirt = nullptr;
    SkeletonSprite* bubbles[kMarkers] = {};
    ww::Sprite* dirtMarkers[kMarkers] = {};

    // --- the tool in hand -----------------------------------------------------------------
    int bathTool = 0;           // 1 sponge, 2 shower, 3 dryer; -1 or 0 none
    unsigned bathSoundId = 0;   // the looping shower or dryer sound
    bool toolPicked = false;    // the first-move reaction of this drag has run
    bool lookingDown = false;   // the puppy turned to the tool in this drag

    // --- per visit ------------------------------------------------------------------------
    bool anyBubble = false;
    bool shampooDone = false;   // the foam is complete
    bool lovelyVoicePlayed = false;
    bool coolVoicePlayed = false;
    bool ticklishVoicePlayed = false;
    bool shampooSfxPlaying = false;
    bool showerSfxPlaying = false;
    bool blowerPlaying = false;
    int dropState = 0;          // 0 no drops, -1 drops scheduled or showing

    // The bath was entered and not left since: it holds the puppy's idle gate.
    bool entered = false;

    // Ticks of the bath puppy's idle schedule, 0..39.
    int bathIdleCounter = 0;

    // The debug overlay of the dirt map, when shown.
    ww::Node* dirtMapOverlay = nullptr;
};
