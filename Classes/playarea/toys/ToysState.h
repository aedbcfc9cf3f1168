// State of the playing phase: the toy room, its toys, the CD chooser and the ball physics.
#pragma once
#include <memory>

#include "engine/base/Types.h"

namespace ww {
class Layer;
class Node;
class MenuItemImage;
class ParticleSystem;
class ScrollView;
class SkeletonAnimation;
class Sprite;
}  // namespace ww
class MenuTouchDown;
class MyContactListener;
class SkeletonSprite;
class b2World;
class b2Body;
class b2MouseJoint;

struct ToysState {
    ToysState();
    ~ToysState();
    ToysState(const ToysState&) = delete;
    ToysState& operator=(const ToysState&) = delete;

    static constexpr int kToyCount = 11;
    // Tag of toy button n is kToyTagBase + n.
    static constexpr int kToyTagBase = 100000;

    // --- the room ---------------------------------------------------------------------------
    ww::Sprite* playingBackdrop = nullptr;
    ww::Sprite* playingBottomPanel = nullptr;
    ww::SkeletonAnimation* playingPuppy = nullptr;
    int currentToy = -1;  // -1: no toy in the room, else 0..10
    ww::MenuItemImage* toyButtons[kToyCount] = {};
    MenuTouchDown* toyMenu = nullptr;
    ww::ScrollView* toyScrollView = nullptr;
    ww::ParticleSystem* skyParticle = nullptr;

    // --- the toys ---------------------------------------------------------------------------
    ww::Sprite* ballSprite = nullptr;
    ww::Sprite* ballShadow = nullptr;  // shared by the ball and the basketball
    ww::Sprite* basketballSprite = nullptr;
    ww::Sprite* dishSprite = nullptr;
    ww::Sprite* dishShadow = nullptr;
    ww::Sprite* birdSprite = nullptr;
    // The bird flies at a height from here to 20 above.
    static constexpr int kBirdBandBottom = 600;
    ww::Sprite* carSprite = nullptr;
    ww::Sprite* carTyres[2] = {};
    ww::Sprite* carShadow = nullptr;
    ww::Sprite* duckSprite = nullptr;
    ww::Sprite* duckShadow = nullptr;
    ww::Sprite* helicopterSprite = nullptr;
    ww::Sprite* rotorTop = nullptr;
    ww::Sprite* rotorBack = nullptr;
    ww::Sprite* waterGunSprite = nullptr;
    ww::Sprite* radioSprite = nullptr;
    ww::ParticleSystem* radioNotes = nullptr;
    ww::Sprite* radioShadow = nullptr;
    ww::Sprite* teddySprite = nullptr;
    SkeletonSprite* dishOnFace = nullptr;

    // --- CD player and chooser ----------------------------------------------------------------
    ww::Layer* cdPopupLayer = nullptr;  // child of the play area itself, above every phase, under the bubble
    ww::Sprite* cdPopupBackground = nullptr;
    ww::Sprite* cdPopupPanel = nullptr;
    ww::Sprite* cdPopupClose = nullptr;
    static constexpr ww::Vec2 cdSlots[8] = {{264, 560}, {431, 560}, {601, 560}, {764, 560},
                                            {264, 361}, {431, 361}, {601, 361}, {764, 361}};
    ww::Sprite* cdDiscs[8] = {};
    ww::Sprite* cdCovers[8] = {};
    ww::Sprite* cdPlayer = nullptr;  // tag 1: the chooser may be opened
    ww::Sprite* cdInPlayer = nullptr;
    ww::Sprite* cdPlayerLid = nullptr;
    // Never seen: its running move tells whether the finger still turns the disc.
    ww::Sprite* cdTurnMarker = nullptr;

    // --- hints ------------------------------------------------------------------------------
    ww::Sprite* swipeHint = nullptr;
    ww::Sprite* tapHint = nullptr;
    ww::Sprite* turnHint = nullptr;

    // --- gestures and sounds ------------------------------------------------------------------
    ww::Vec2 dishSwipeStart;
    bool isDishGrabbed = false;
    bool isWaterGunHeld = false;
    bool isCdPopupOpen = false;
    bool isCdTurning = false;
    bool isCdMusicIdle = false;
    int selectedCd = 0;  // 1..8 once a disc is chosen
    unsigned toySfxId = 0;
    int toySfxKind = 0;  // 1 car, 2 bird, 3 helicopter, 4 CD music, 5 radio

    // --- ball physics (one metre = kPtmRatio design units) -------------------------------------
    static constexpr float kPtmRatio = 32;
    // Declared before the world, so the world (which calls it) goes first.
    std::unique_ptr<MyContactListener> contactListener;
    std::unique_ptr<b2World> physicsWorld;
    b2Body* floorBody = nullptr;
    b2Body* ceilingBody = nullptr;
    b2Body* leftWallBody = nullptr;
    b2Body* rightWallBody = nullptr;
    b2Body* ballBody = nullptr;  // user data: the ball's sprite
    b2MouseJoint* mouseJoint = nullptr;
    bool isBallDragged = false;
    bool isBounceArmed = false;
};
