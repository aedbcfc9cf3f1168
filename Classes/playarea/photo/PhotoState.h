// State of the photograph phase: the studio, its curtains, the camera and the preview.
#pragma once

namespace ww {
class Layer;
class Menu;
class MenuItemImage;
class SkeletonAnimation;
class Sprite;
}  // namespace ww

struct PhotoState {
    // Sub-layers of the phase's root, drawn in this order.
    ww::Layer* sceneryLayer = nullptr;  // studio, panels, buttons, one copy of the preview
    ww::Layer* puppyLayer = nullptr;    // the puppy and one flash
    ww::Layer* captureLayer = nullptr;  // the magazine composition that is saved
    // The preview over the whole frame, side panel, gear and meter included: its one dim, the
    // panel, the magazine's shown copy and the buttons.
    ww::Layer* previewLayer = nullptr;

    // --- the studio ---
    ww::Sprite* studioBackground = nullptr;
    ww::Sprite* bottomPanel = nullptr;
    // [1..5]: the curtain buttons; the chosen one (curtainNumber) is drawn at scale 0.8 inside
    // the chosen ring.
    ww::Sprite* curtainButtons[6] = {};
    ww::Sprite* chosenRing = nullptr;
    ww::Sprite* stand = nullptr;
    ww::Sprite* movingStand = nullptr;
    ww::Sprite* curtain = nullptr;
    ww::Sprite* lights[2] = {};
    ww::Sprite* camera = nullptr;
    // Invisible; its box is where the camera takes a tap.
    ww::Sprite* cameraHitArea = nullptr;
    // [0] in sceneryLayer, [1] in puppyLayer.
    ww::Sprite* cameraFlash[2] = {};
    ww::SkeletonAnimation* photoPuppy = nullptr;
    ww::Sprite* puppyShadow = nullptr;

    // --- the preview ---
    ww::Menu* previewDim = nullptr;  // a full-screen item that takes every touch while shown
    ww::Sprite* previewPanel = nullptr;
    ww::Sprite* magazineFrame = nullptr;
    // [0] in captureLayer (saved), [1] in previewLayer.
    ww::Sprite* magazineCover[2] = {};
    // The picture on the cover: [0] in captureLayer, [1] in previewLayer; null before the first one.
    ww::Sprite* photoInFrame[2] = {};
    ww::MenuItemImage* cancelButton = nullptr;
    ww::Menu* cancelMenu = nullptr;
    ww::MenuItemImage* downloadButton = nullptr;
    ww::Menu* downloadMenu = nullptr;

    // Curtain 1..5 on show; back to 1 whenever the studio is entered.
    int curtainNumber = 0;
    // Curtain 1..5 chosen last, kept across visits to the studio; 0 before the studio is built.
    int wishCurtain = 0;
    // 1 until the first picture, then 2.
    int firstCapture = 0;
    // A picture was taken and its preview is pending or open: the camera ignores taps.
    bool isCapturing = false;
    // The picture preview is open (the back key closes it).
    bool isPopupOpen = false;
    // The posing puppy's cycle of idle (4..19) and action (1..3) steps.
    int photoIdleStep = 0;
    int photoActionStep = 0;
    bool photoPuppySad = false;
};
