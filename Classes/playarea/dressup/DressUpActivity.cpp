// The dress-up phase's view: the backdrop, the puppy assembled from its parts with their small
// endless motions, the wardrobe with its five waving buttons and the worn clothes; and what a
// phase switch does to them.
#include <cstdio>

#include "Classes/playarea/dressup/DressUpWardrobe.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/dressup/DressUpActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"

namespace {

// One part of the puppy: its parent ("" for the phase's root layer), place and look.
struct Part {
    // The key under which the sprite is kept in puppyParts; children name their parent by it and
    // the motions find their sprite by it.
    const char* name;
    const char* file;  // printf pattern taking the puppy's number
    const char* parent;
    // Order relative to the parent: negative values, as on the tail and ears, draw behind it.
    int z;
    // Measured in the parent's own space, so moving or scaling the body carries the face and all
    // that hangs on it.
    ww::Vec2 position;
    // Also the pivot for rotation and scaling. An ear anchored near one corner swings from that
    // corner instead of spinning about its middle.
    ww::Vec2 anchor = {0.5f, 0.5f};
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    // Parts that start at 0 are the eye_ani ones, which the blink fades in.
    uint8_t opacity = 255;
};

// Parents come before their children.
const Part kPuppy1[] = {
    {"body", "DressUp_Char%d_body.png", "", 0, {645.76f, 292.07f}, {0.5f, 0.3f}, 0, 0.8f, 1},
    {"tail", "DressUp_Char%d_tail.png", "body", -1, {211, 72}, {0.1f, 0.15f}},
    {"neck", "DressUp_Char%d_neck.png", "body", 1, {82, 274}, {0.5f, 0.8f}},
    {"face", "DressUp_Char%d_face.png", "body", 3, {111, 302}, {0.3f, 0.2f}},
    {"hair", "DressUp_Char%d_hair.png", "face", 1, {75, 140}, {0.5f, 0.1f}},
    {"eye_back_L", "DressUp_Char%d_eye_back_L.png", "face", 2, {73, 111}},
    {"eye_brow_L", "DressUp_Char%d_eye_brow_L.png", "face", 2, {92, 144}},
    {"eye_ball_L", "DressUp_Char%d_eye_ball_L.png", "face", 4, {68, 110}},
    {"eye_back_R", "DressUp_Char%d_eye_back_R.png", "face", 1, {46, 118}},
    {"eye_brow_R", "DressUp_Char%d_eye_brow_R.png", "face", 2, {58, 154}},
    {"eye_ball_R", "DressUp_Char%d_eye_ball_R.png", "face", 4, {33, 117}},
    {"eye_less", "DressUp_Char%d_eye_less.png", "face", 5, {68, 130}},
    {"eye_ani_L", "DressUp_Char%d_eye_ani_L.png", "face", 5, {57, 111}, {0.5f, 0.5f}, 0, 1, 1, 0},
    {"ear_L", "DressUp_Char%d_ear_L.png", "face", -1, {118, 77}, {0.1f, 0.9f}},
    {"ear_R", "DressUp_Char%d_ear_R.png", "face", -1, {37, 145}, {0.9f, 0.1f}},
    {"mouth_up", "DressUp_Char%d_mouth_up.png", "face", 5, {79, 36}, {0.9f, 0.2f}, -12},
    {"mouth", "DressUp_Char%d_mouth.png", "face", 1, {60, 25}, {0.9f, 0.9f}, 5},
    {"mouthTeeth", "DressUp_Char%d_mouthTeeth.png", "face", 2, {60, 25}, {0.9f, 0.9f}, 5},
    {"lips", "DressUp_Char%d_lips.png", "mouth", 1, {55, 37}, {0.9f, 0.6f}},
};

// This puppy has no neck, hair or mouth part, hangs its lips on mouth_up, and has a separate
// eye_less for each eye. P1_setCharacter may still ask for a name missing here; such a motion is
// skipped.
const Part kPuppy2[] = {
    {"body", "DressUp_Char%d_body.png", "", 0, {639.76f, 294.1f}, {0.5f, 0.3f}, 0, 0.8f, 1},
    {"tail", "DressUp_Char%d_tail.png", "body", -1, {242, 78}, {0.1f, 0.15f}},
    {"face", "DressUp_Char%d_face.png", "body", 3, {102, 269}, {0.7f, 0.2f}},
    {"eye_back_L", "DressUp_Char%d_eye_back_L.png", "face", 2, {58, 160}},
    {"eye_brow_L", "DressUp_Char%d_eye_brow_L.png", "face", 2, {62, 179}},
    {"eye_ball_L", "DressUp_Char%d_eye_ball_L.png", "face", 4, {56, 158}, {0.5f, 0.5f}, 0, 1.2f, 1.2f},
    {"eye_back_R", "DressUp_Char%d_eye_back_R.png", "face", 1, {82, 149}},
    {"eye_brow_R", "DressUp_Char%d_eye_brow_R.png", "face", 2, {92, 171}},
    {"eye_ball_R", "DressUp_Char%d_eye_ball_R.png", "face", 4, {82, 147}, {0.5f, 0.5f}, 0, 1.2f, 1.2f},
    {"eye_less_L", "DressUp_Char%d_eye_less_L.png", "face", 5, {61, 170}},
    {"eye_less_R", "DressUp_Char%d_eye_less_R.png", "face", 5, {88, 159}},
    {"eye_ani_L", "DressUp_Char%d_eye_ani_L.png", "face", 5, {56, 160}, {0.5f, 0.5f}, 0, 1, 1, 0},
    {"eye_ani_R", "DressUp_Char%d_eye_ani_R.png", "face", 5, {82, 148}, {0.5f, 0.5f}, 0, 1, 1, 0},
    {"ear_L", "DressUp_Char%d_ear_L.png", "face", -1, {121, 152}, {0.1f, 0.4f}},
    {"ear_R", "DressUp_Char%d_ear_R.png", "face", -1, {75, 165}, {0.9f, 0.1f}},
    {"mouth_up", "DressUp_Char%d_mouth_up.png", "face", 5, {91, 80}, {1, 0.35f}},
    {"lips", "DressUp_Char%d_lips.png", "mouth_up", -1, {137, 40}, {0.7f, 0.9f}},
};

// The steps must end where they began if they are relative, or the part would creep a little
// further on each round.
ww::Action* forever(std::initializer_list<ww::FiniteTimeAction*> steps) {
    return ww::RepeatForever::create(ww::Sequence::create(steps));
}

// Turns by the given angle and back, so the start angle is kept. The first puppy's mouth_up rests
// at -12 and, rocked by -2, swings between -12 and -14.
ww::Action* rock(float seconds, float degrees) {
    return forever({ww::RotateBy::create(seconds, degrees), ww::RotateBy::create(seconds, -degrees)});
}

}  // namespace

// Builds the whole phase once, hidden. The order matters: the layer must exist before anything is
// added to it, and the puppy before the clothes, which hang on its body.
void DressUpActivity::build() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    const ww::Size win = ww::Director::get().getWinSize();

    root_ = ww::Layer::create();
    frame_.addToFrame(root_, 0);
    // Hidden by scale until enter() sets the real one.
    root_->setScale(0);

    dress.dressupBackdrop = ww::Sprite::create(frame_.wideClass() ? "DressUp_i-phone5.png" : "DressUp_i-pad.png");
    // The wide backdrop is stretched by a different factor along each axis to cover the screen.
    if (frame_.wideClass()) dress.dressupBackdrop->setScale(posX * 2.25f, posY * 2.4f);
    else dress.dressupBackdrop->setScale(posX, posY);
    dress.dressupBackdrop->setPosition(512 * posX, 384 * posY);
    root_->addChild(dress.dressupBackdrop, 0);

    dress.dressupBottomPanel = ww::Sprite::create("Bottom_panel.png");
    if (frame_.wideClass()) dress.dressupBottomPanel->setScale(posXY * 1.25f, posXY);
    else dress.dressupBottomPanel->setScale(posXY);
    dress.dressupBottomPanel->setPosition(win.width / 2, 89 * posX);
    root_->addChild(dress.dressupBottomPanel, 100);

    // Fills puppyParts, from which the body is taken below as the parent of the dress, belt and
    // shoes.
    P1_setCharacter();

    // Four cupboards serve five categories, so the loop below creates a cupboard for indexes 0 to
    // 3 and a button for each of 0 to 4.
    static constexpr ww::Vec2 kCupboard[4] = {{190, 459}, {134, 612}, {135, 631}, {135, 632}};
    static constexpr ww::Vec2 kButton[5] = {{141, 565}, {301, 631}, {132, 458}, {299, 524}, {146, 339}};
    char name[48];
    for (int d = 0; d < DressUpState::kCategories; ++d) {
        if (d < 4) {
            std::snprintf(name, sizeof name, "DressUp_Cupboard_%d.png", d);
            ww::Sprite* c = ww::Sprite::create(name);
            c->setScale(posXY);
            c->setPosition(kCupboard[d]);
            root_->addChild(c, 0);
            dress.cupboards[d] = c;
        }
        std::snprintf(name, sizeof name, "DressUp_Cupboard_thing_%d.png", d);
        ww::Sprite* b = ww::Sprite::create(name);
        b->setScale(posXY);
        b->setPosition(kButton[d]);
        root_->addChild(b, 1);
        // The index is passed so that each button gets its own wave; enter() starts the same wave
        // again.
        b->runAction(wardrobe::buttonWave(d));
        dress.wardrobeButtons[d] = b;
    }

    // What the puppy wears shows item 1 of each category until the player chooses.
    const int puppy = frame_.puppy() == 2 ? 2 : 1;
    ww::Sprite* body = dress.puppyParts["body"];
    // Creates one garment, hidden, and hangs it on its parent. Categories count from 1 and the
    // table from 0, hence the minus one.
    auto worn = [&](int category, ww::Node* parent, int z, ww::Vec2 at) {
        const wardrobe::Category& c = wardrobe::kCategories[category - 1];
        ww::Sprite* s = ww::Sprite::create(wardrobe::wornFile(c, puppy, 1));
        s->setPosition(at);
        s->setVisible(false);
        parent->addChild(s, z);
        return s;
    };
    if (puppy == 1) {
        // The dress, belt and shoes are children of the body, so they breathe with it and
        // disappear when the layer is scaled to 0.
        dress.wornDress = worn(DressUpState::kDress, body, 2, {123, 147});
        dress.wornBelt = worn(DressUpState::kBelt, body, 2, {105, 233});
        dress.wornShoes = worn(DressUpState::kShoes, body, 3, {85, 30});
        // The glasses and the hat hang on the frame node instead, outside the scaled layer. That
        // is why their positions carry posX and posY themselves, and why hiding the layer does not
        // hide them: leave() and reveal() must do it.
        dress.wornGlasses = worn(DressUpState::kGlasses, frame_.frameNode(), 1000, {649.81f * posX, 605.55f * posY});
        dress.wornHat = worn(DressUpState::kHat, frame_.frameNode(), 1000, {679.64f * posX, 642.43f * posY});
    } else {
        dress.wornDress = worn(DressUpState::kDress, body, 5, {135, 153});
        // The second puppy's dress and belt are enlarged slightly, by 5 and 10 percent.
        dress.wornDress->setScale(1.05f);
        dress.wornBelt = worn(DressUpState::kBelt, body, 5, {110, 254});
        dress.wornBelt->setScale(1.1f);
        dress.wornShoes = worn(DressUpState::kShoes, body, 6, {94, 24});
        dress.wornGlasses = worn(DressUpState::kGlasses, frame_.frameNode(), 1000, {557.88f * posX, 597.52f * posY});
        dress.wornHat = worn(DressUpState::kHat, frame_.frameNode(), 1000, {588.85f * posX, 627.52f * posY});
    }
    dress.wornGlasses->setRotation(-20);
    // The anchor comes from CompleteScreen, so the hat's pivot is defined in one place for both
    // screens.
    dress.wornHat->setAnchorPoint(CompleteScreen::kHatAnchor);

    P1_CreateAllScrollViews();
}

// Creates the chosen puppy's sprites from its table, then starts their endless motions. The
// motions are written once for both puppies, and names the current puppy lacks are passed over.
void DressUpActivity::P1_setCharacter() {
    const int puppy = frame_.puppy() == 2 ? 2 : 1;
    dress.puppyParts.clear();
    char name[48];
    auto build = [&](const Part* parts, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const Part& p = parts[i];
            // The puppy's number goes into the file name: for puppy 2 the body pattern gives
            // DressUp_Char2_body.png.
            std::snprintf(name, sizeof name, p.file, puppy);
            ww::Sprite* s = ww::Sprite::create(name);
            s->setAnchorPoint(p.anchor);
            s->setPosition(p.position);
            s->setRotation(p.rotation);
            s->setScale(p.scaleX, p.scaleY);
            s->setOpacity(p.opacity);
            // An empty parent name means the root layer. Any other must already be in the map:
            // looking up a missing key would insert a null pointer, which the next line would then
            // use.
            ww::Node* parent = *p.parent ? static_cast<ww::Node*>(dress.puppyParts[p.parent]) : root_;
            parent->addChild(s, p.z);
            dress.puppyParts[p.name] = s;
        }
    };
    if (puppy == 1) build(kPuppy1, std::size(kPuppy1));
    else build(kPuppy2, std::size(kPuppy2));

    // Checks with count first, because the index operator would add a null entry for a part this
    // puppy does not have.
    auto part = [&](const char* n) { return dress.puppyParts.count(n) ? dress.puppyParts[n] : nullptr; };
    auto run = [&](const char* n, ww::Action* a) {
        if (ww::Sprite* s = part(n)) s->runAction(a);
    };
    // Breathing: the body keeps its 0.8 width.
    run("body", forever({ww::ScaleTo::create(0.6f, 0.802f, 1.004f), ww::ScaleTo::create(0.6f, 0.8f, 1.0f)}));
    run("hair", forever({ww::ScaleTo::create(0.3f, 1.05f, 1.1f), ww::ScaleTo::create(0.3f, 1, 1)}));
    // MoveBy is relative, so one pair of steps suits four parts with different places. The shared
    // 0.6 s keeps eyes and brows moving together.
    for (const char* n : {"eye_ball_L", "eye_ball_R", "eye_brow_L", "eye_brow_R"})
        run(n, forever({ww::MoveBy::create(0.6f, {1, 1}), ww::MoveBy::create(0.6f, {-1, -1})}));
    run("mouth_up", rock(puppy == 1 ? 0.3f : 0.5f, -2));
    // The ears turn by opposite signs at the same pace, so they mirror each other.
    run("ear_L", rock(0.3f, -1));
    run("ear_R", rock(0.3f, 1));
    // The first puppy rests its tail for 3 s, then wags twice at 0.6 s a wag, a round of 4.2 s.
    // The second wags without a pause.
    if (puppy == 1)
        run("tail", forever({ww::DelayTime::create(3), ww::Repeat::create(ww::Sequence::create({ww::RotateBy::create(0.3f, -2),
                                                                                            ww::RotateBy::create(0.3f, 2)}),
                                                                       2)}));
    else
        run("tail", rock(0.5f, -2));
    // The blink: every 4.2 s the open eyes give way to the closed ones for 0.2 s.
    for (const char* n : {"eye_less", "eye_less_L", "eye_less_R"})
        run(n, forever({ww::DelayTime::create(4), ww::FadeTo::create(0, 0), ww::DelayTime::create(0.2f),
                        ww::FadeTo::create(0, 255)}));
    // The counterpart of the loop above, with the opacities reversed. Both must keep the same 4 s
    // and 0.2 s, or the two sets of eyes would drift apart and show together or not at all.
    for (const char* n : {"eye_ani_L", "eye_ani_R"})
        run(n, forever({ww::DelayTime::create(4), ww::FadeTo::create(0, 255), ww::DelayTime::create(0.2f),
                        ww::FadeTo::create(0, 0)}));
}

// Gives the sprite for a category counted from 1, and null for a number outside the known ones, so
// callers test the result.
ww::Sprite* DressUpActivity::P1_wornSprite(int category) const {
    switch (category) {
        case DressUpState::kDress: return dress.wornDress;
        case DressUpState::kGlasses: return dress.wornGlasses;
        case DressUpState::kBelt: return dress.wornBelt;
        case DressUpState::kHat: return dress.wornHat;
        case DressUpState::kShoes: return dress.wornShoes;
        default: return nullptr;
    }
}

// Prepares the phase each time it is shown: clears the touch state, makes the layer visible,
// restarts the buttons and puts the panels in their starting state. The panels stay hidden here
// until reveal().
void DressUpActivity::enter() {
    const float posXY = POSXY();
    // A fresh list of the fingers on the dress-up view, with room for ten.
    frame_.fingers().clear();
    frame_.fingers().reserve(10);
    dress.hasPreviousAngle = false;
    // The limits for item size follow the screen: with posXY at 2, an item may range from 1 to 3.
    dress.maxItemScale = posXY * 1.5f;
    dress.minItemScale = posXY * 0.5f;

    frame_.playIntroVoice(1);
    // Undoes the scale of 0 from build(), which makes the layer visible.
    root_->setScale(POSXY());

    // The wave starts again from the first button; a wave left running would pile up on it.
    for (int d = 0; d < DressUpState::kCategories; ++d) {
        if (!dress.wardrobeButtons[d]) continue;
        // Also ends a bounce left from an earlier visit, since it stops all of the button's
        // actions.
        dress.wardrobeButtons[d]->stopAllActions();
        dress.wardrobeButtons[d]->runAction(wardrobe::buttonWave(d));
    }
    for (ww::ScrollView* panel : dress.wardrobePanels)
        if (panel) panel->setVisible(false);

    // With a wish of this phase the panels keep their positions; otherwise they are parked off the
    // screen below.
    if (wishes::phaseOf(frame_.currentWish()) == 1) {
        // Arriving from the bubble: the button of the panel that opens bounces.
        const int c = dress.wardrobeCategory;
        // The category counts from 1 and the buttons from 0, so category 5 bounces button 4. The
        // range test comes first and keeps a category of 0 from reading before the array.
        if (c >= 1 && c <= DressUpState::kCategories && dress.wardrobeButtons[c - 1])
            dress.wardrobeButtons[c - 1]->runAction(wardrobe::bounceTwice());
    } else {
        // Parking matters because reveal() makes all panels visible again; it is their position
        // that then keeps them out of sight.
        for (ww::ScrollView* panel : dress.wardrobePanels)
            if (panel) panel->setPosition(OFFSCREEN_POINT);
    }
    // Each panel's first opening counts afresh on each visit.
    for (bool& first : dress.panelFirstOpen) first = true;
}

// Clears what would outlast the layer: the hat and glasses, and a gesture in progress. On a switch
// to other phases than the bath, the worn flags stay set, so reveal() can bring both back.
void DressUpActivity::leave() {
    // The hat and glasses sit on the play area itself, so they must vanish with every switch.
    if (dress.wornHat) dress.wornHat->setVisible(false);
    if (dress.wornGlasses) dress.wornGlasses->setVisible(false);
    // A finger may still hold the hat when the phase goes; its end never reaches this phase.
    dress.isGestureActive = false;
    // The target goes together with the active flag, so no later touch finds a gesture half ended.
    dress.gestureTarget = DressUpState::kNoTarget;
    dress.hasPreviousAngle = false;
    // The bath undresses the puppy; what was worn is remembered.
    if (frame_.activityShown() == 2) {
        // Walks all categories through P1_wornSprite. The null test matters because a garment may
        // not have been created yet.
        for (int c = 1; c <= DressUpState::kCategories; ++c)
            if (ww::Sprite* s = P1_wornSprite(c)) s->setVisible(false);
        // With the flags cleared, reveal() leaves the glasses and hat hidden on the next visit.
        dress.isGlassesWorn = false;
        dress.isHatWorn = false;
    }
}

// The counterpart of leave(): shows the hat and glasses again if their flags say they are worn.
// The dress, belt and shoes need nothing here, as they follow the body.
void DressUpActivity::reveal() {
    if (dress.wornGlasses && dress.isGlassesWorn) dress.wornGlasses->setVisible(true);
    if (dress.wornHat && dress.isHatWorn) dress.wornHat->setVisible(true);
    for (ww::ScrollView* panel : dress.wardrobePanels)
        if (panel) panel->setVisible(true);
}

// Two-finger gestures for the hat and glasses, only once the curtain is gone.
void DressUpActivity::curtainClosed() { demoClass::setMultiTouchOn(true); }
