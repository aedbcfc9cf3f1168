// The bath phase's view: the bathroom and its tools, the bath puppy, and the invisible dirt map the
// tools are tested against. Also what entering, leaving and the mood timers do to the bath.
#include <cstdio>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/bath/BathActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Used only in build(), to keep the new jet out of view; enter() and leave() park it at
// OFFSCREEN_POINT instead.
const ww::Vec2 kOffscreenJet(151151, 15315);

// The foam particle takes this layer and the dragged sponge the one above it, so the sponge is
// drawn over its own foam.
constexpr int kBelowWishBubble = PlayAreaServices::kWishBubbleZ - 5;

// One dust slot: picture, bone and offset on the puppy's skeleton.
struct Dust {
    const char* image;
    const char* bone;  // null: never attached
    float x, y;
};

// Slots 1..10 for puppy 1 and puppy 2; slot 2 is never filled.
const Dust kDust[2][11] = {
    {{}, {"bath_dust02.png", "ear_L", 35, -30}, {}, {"bath_dust06.png", "mouth_up", 0, -50},
     {"bath_dust09.png", nullptr, 0, 0}, {"bath_dust06.png", "body", 30.54f, 100},
     {"bath_dust07.png", "body", 54.48f, 44.31f}, {"bath_dust01.png", "front_lag_uper_arm_L", -8.13f, -66.28f},
     {"bath_dust03.png", "front_lag_uper_arm_R", 20, -90.17f}, {"bath_dust01.png", "belt", -34.02f, -50},
     {"bath_dust04.png", "belt", 50.93f, 2.12f}},
    {{}, {"bath_dust02.png", "ear_L", 35, 0}, {}, {"bath_dust09.png", "mouth_up", 20, -20},
     {"bath_dust09.png", nullptr, 0, 0}, {"bath_dust06.png", "body", 30.54f, 100},
     {"bath_dust07.png", "body", 54.48f, 44.31f}, {"bath_dust01.png", "front_lag_uper_arm_L", -8.13f, -66.28f},
     {"bath_dust03.png", "front_lag_uper_arm_R", 20, -90.17f}, {"bath_dust01.png", "belt", -34.02f, -50},
     {"bath_dust04.png", "belt", 50.93f, -20}},
};

// Corners of the 5 x 5 wash rectangles 1..10 (4 is never set).
const ww::Vec2 kWashCorner[2][11] = {
    {{}, {618.84f, 564.61f}, {469.04f, 669.43f}, {461.09f, 571.58f}, {}, {565.99f, 329.04f}, {570.85f, 398.92f},
     {504.06f, 315.01f}, {445.04f, 314.04f}, {454.12f, 433.85f}, {550.91f, 433.85f}},
    {{}, {534.05f, 329.04f}, {528.86f, 644.46f}, {391.05f, 689.37f}, {}, {565.99f, 329.04f}, {570.85f, 398.92f},
     {504.06f, 315.01f}, {445.04f, 314.04f}, {454.12f, 433.85f}, {550.91f, 433.85f}},
};

// The fourteen small bubbles: 0..9 in the nose holder, 10..13 in the ear holder.
const ww::Vec2 kSmallBubble[2][BathState::kSmallBubbles] = {
    {{21, 90.95f}, {37.55f, 105.51f}, {60, 120}, {74.42f, 146.24f}, {31.55f, 132.5f}, {46.27f, 156.62f},
     {78.85f, 165.52f}, {116.34f, 155.78f}, {90.76f, 131.55f}, {52.2f, 75.33f}, {26.72f, 36.04f}, {24.31f, 66.02f},
     {38.23f, 57.54f}, {36.6f, 89.2f}},
    {{44.08f, 35.35f}, {16.07f, 56.06f}, {7.89f, 105.82f}, {26.12f, 138.94f}, {49.38f, 110.6f}, {46.77f, 86.21f},
     {49.08f, 156.12f}, {64.76f, 58.55f}, {1.78f, 79.32f}, {62.98f, 104.41f}, {61.04f, 50.32f}, {44.6f, 68.48f},
     {32.9f, 49.16f}, {32.12f, 48.75f}},
};

// Resting places of the water drops in the bath layer's units. build() copies them into the state,
// where puppy 2 changes one, and Drop_animation() returns each drop to its point on every cycle.
const ww::Vec2 kDropPoints[BathState::kDrops] = {{439, 605}, {375, 542}, {444, 543}, {487, 577}, {532, 542},
                                                 {430, 446}, {495, 479}, {471, 371}, {543, 433}};

}  // namespace

// Creates the nodes once and leaves them hidden or parked; enter() resets and shows them. The
// order matters: the skeleton comes before the sprites attached to it, and the markers and bubbles
// come before P2_buildDirtMap(), which positions the markers and attaches bubbles to bones without
// null checks.
void BathActivity::build() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    // Any value but 2 counts as puppy 1, so p is always 0 or 1 and stays inside the two-row
    // tables.
    const int puppy = frame_.puppy() == 2 ? 2 : 1;
    const int p = puppy - 1;
    BathState& b = bath;

    root_ = ww::Layer::create();
    frame_.addToFrame(root_, 1);
    // Scale 0 hides the whole bath until enter() sets it to POSXY().
    root_->setScale(0);

    // Positions are passed in unscaled, because the layer's own scale in enter() sizes its
    // children along with it.
    auto add = [this](const char* file, ww::Vec2 at, int z) {
        ww::Sprite* s = ww::Sprite::create(file);
        s->setPosition(at);
        root_->addChild(s, z);
        return s;
    };

    if (!frame_.wideClass()) {
        b.bathBackground = add("bath_i-pad.png", {512, 386}, 0);
    } else {
        b.bathBackground = ww::Sprite::create("bath_i-phone5.png");
        b.bathBackground->setPosition(512, 386);
        b.bathBackground->setScale(2.25f * posXY, 2.4f * posXY);
        root_->addChild(b.bathBackground);
    }
    const float winW = ww::Director::get().getWinSize().width;
    b.bathBottomPanel = add("bath_Bottom_panel.png", {winW / 2, 90 * posY}, 10);
    if (frame_.wideClass())
        b.bathBottomPanel->setScale(1.25f * posXY, 1.0f * posXY);
    else
        b.bathBottomPanel->setScale(posXY);

    // The names need 11 and 12 bytes with their terminator, for example "dog_2.json", so 24 is
    // ample.
    char json[24], atlas[24];
    std::snprintf(json, sizeof json, "dog_%d.json", puppy);
    std::snprintf(atlas, sizeof atlas, "dog_%d.atlas", puppy);
    // The frame holds the puppy, and characterDog() reads it back from there. It may be null, so
    // the code that uses it checks first.
    frame_.setBathPuppy(ww::SkeletonAnimation::create(json, atlas, 1));
    if (characterDog()) {
        characterDog()->setAnimation(0, "idle", true);
        characterDog()->setScale(0.8f * posX, 1.0f * posY);
        // Layer 6 puts the puppy between the back water (1) and the front water (7) and tub front
        // (8), so it appears to sit in the tub.
        root_->addChild(characterDog(), 6);
        characterDog()->setPosition(338, 248);
        if (puppy == 2) characterDog()->setPosition(257, 248);
    } else {
        ww::logWarning("[bath] no puppy skeleton \"%s\": the bath shows no puppy", json);
    }
    // Ticks begin at build time, but idelRandom() returns without counting while the puppy is
    // busy.
    every("idelRandom", 1.0f, [this] { idelRandom(); });

    b.shampooBottle = add("bath_Shampoo-Use-2.png", {203, 210}, 10);
    b.showerHead = add("bath_new_shower.png", {523, 171}, 10);
    b.hairDryer = add("bath_hairDryer.png", {853, 160}, 10);
    // The dryer stays dimmed until shower_done() raises it to 255 after the rinse;
    // P2_dryingComplete() dims it again.
    b.hairDryer->setOpacity(150);
    b.sponge = add("bath_sponge.png", {281, 136}, 20);
    b.tubBack = add("bath_tub_back.png", {512, 298}, 0);
    b.tubFront = add("bath_tub_front.png", {501, 263}, 8);
    b.waterBack = add("bath_New_water_front-change.png", {495, 359}, 1);
    b.waterFront = add("New_water_front-change01.png", {495, 300}, 7);
    b.waterFront->setScale(0.8f, 1);
    b.bubblesBack = add("bath_bubbles_back.png", {491, 408}, 2);
    b.bubblesFront = add("bath_bubbles_front.png", {534, 261}, 2);

    for (int k = 0; k < BathState::kDrops; ++k) b.dropPoints[k] = kDropPoints[k];
    // Only the first drop differs for puppy 2, sitting 20 units lower (585 instead of 605).
    if (puppy == 2) b.dropPoints[0] = {439, 585};
    for (int k = 0; k < BathState::kDrops; ++k) {
        b.waterDrops[k] = add("bath_water_drop.png", b.dropPoints[k], 7);
        // Scale doubles as the wet flag: P2_dryerMove() counts a drop as dry when both of its
        // scales are 0 or less.
        b.waterDrops[k]->setScale(0);
        b.waterDrops[k]->setOpacity(200);
    }

    // Shower and dryer each have a resting sprite and an in-hand sprite. The move steps swap them
    // by scale, setting the resting one to 0 while the other follows the finger.
    b.showerInHand = add("bath_shower1.png", {523, 171}, 10);
    b.showerInHand->setScale(0);
    b.dryerInHand = add("bath_hairDryer1.png", {853, 160}, 10);
    b.dryerInHand->setScale(0);
    b.dryerAir = ww::Sprite::create("bath_air.png");
    b.dryerAir->setPosition(-30, 230);
    // As a child of the held dryer, the air picture moves and scales with it.
    b.dryerInHand->addChild(b.dryerAir, 1);

    // Without a skeleton the attached sprites still need a parent, or they would be freed.
    auto onPuppy = [this](const char* file) {
        SkeletonSprite* s = SkeletonSprite::create(file, characterDog());
        // An empty sprite stands in when creation fails, so the calls made on the result further
        // down never meet a null pointer.
        if (!s) s = SkeletonSprite::create();
        if (!s->getParent()) root_->addChild(s, 6);
        return s;
    };

    // Slot 2 is left out because its dirt is earDirt, built below. Slot 4 gets a sprite that is
    // then kept at scale 0.
    static constexpr int kDustOrder[9] = {1, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int n : kDustOrder) b.dustSpots[n] = onPuppy(kDust[p][n].image);
    for (int n : kDustOrder) {
        SkeletonSprite* s = b.dustSpots[n];
        // The spots are to follow their bone's position only, keeping their own angle and size;
        // slot 3 gets rotation back below.
        s->CanUpdatePosition(true);
        s->CanUpdateRotation(false);
        s->CanUpdateScaling(false);
        s->setScale(1, 1);
    }
    // Slot 4 has no bone and is skipped here, as are all slots when there is no skeleton.
    for (int n : kDustOrder)
        if (kDust[p][n].bone && characterDog()) b.dustSpots[n]->AttachBone(kDust[p][n].bone, kDust[p][n].x, kDust[p][n].y);
    b.dustSpots[3]->CanUpdateRotation(true);
    b.dustSpots[3]->setAnchorPoint({0, 0});
    b.dustSpots[4]->setScale(0);

    for (int n = 1; n < BathState::kSlots; ++n) {
        if (n == 4) continue;
        const ww::Vec2 c = kWashCorner[p][n];
        // These small targets are tested against the spray's bounding box in P2_dirtScan(). With
        // posX and posY at 1, slot 5 spans x 565.99 to 570.99 and y 329.04 to 334.04.
        b.washRects[n] = ww::Rect(c.x * posX, c.y * posY, 5 * posX, 5 * posY);
    }

    // The holders carry the small bubbles and the ear dirt on the mouth and ear bones, so their
    // children move with the head without being attached one by one.
    b.noseHolder = onPuppy(puppy == 1 ? "NoseTemp.png" : "NoseTemp2.png");
    b.earHolder = onPuppy(puppy == 1 ? "EarLeftTemp.png" : "EarLeftTemp2.png");
    if (characterDog()) {
        if (puppy == 1) {
            b.noseHolder->AttachBone("mouth_up", 20.16f, -34.02f);
            b.earHolder->AttachBone("ear_R", 7.21f, -13.43f);
        } else {
            b.noseHolder->AttachBone("mouth_up", -3.12f, -17.46f);
            b.earHolder->AttachBone("ear_R", 10.76f, -4.43f);
        }
    }
    b.noseHolder->setAnchorPoint(puppy == 1 ? ww::Vec2(0, 0) : ww::Vec2(0.3f, 0));
    b.earHolder->setAnchorPoint(puppy == 1 ? ww::Vec2(0, 0) : ww::Vec2(0.9f, 0.3f));
    b.noseHolder->CanUpdateScaling(false);
    b.earHolder->CanUpdateScaling(false);
    // The indices are tied to the rinse: P2_washingScan() maps markers 60 to 69 to bubbles 0 to 9,
    // and markers 100 to 103 to bubbles 10 to 13. Marker 102, for example, rinses bubble 12.
    // Changing the split at 10 means changing that mapping too.
    for (int k = 0; k < BathState::kSmallBubbles; ++k) {
        b.smallBubbles[k] = ww::Sprite::create("shampoo_bubble-hd Small.png");
        b.smallBubbles[k]->setScale(0);
        (k < 10 ? b.noseHolder : b.earHolder)->addChild(b.smallBubbles[k]);
    }
    for (int k = 0; k < BathState::kSmallBubbles; ++k)
        b.smallBubbles[k]->setPosition(kSmallBubble[p][k].x * posX, kSmallBubble[p][k].y * posY);
    // This is the dirt of slot 2: P2_dirtScan() fades it instead of a dust spot when wash
    // rectangle 2 is hit.
    b.earDirt = ww::Sprite::create("bath_dust08.png");
    const ww::Size holder = b.earHolder->getContentSize();
    b.earDirt->setPosition(holder.width / 2, holder.height / 2 + (puppy == 2 ? 10 : 0));
    b.earHolder->addChild(b.earDirt);

    // The reference to the pointer makes the assignment fill the state's array. Bubble i belongs
    // to dirt marker i, so the two arrays must keep the same order.
    for (SkeletonSprite*& bubble : b.bubbles) {
        bubble = onPuppy("shampoo_bubble-hd Small.png");
        // The bubble's scale is state of its own, since the rinse reads a scale above 0 as foam
        // still present; the bone must not drive it.
        bubble->CanUpdateScaling(false);
    }

    b.showerParticle = ww::ParticleSystem::create("shower_view1_particle.plist");
    b.showerParticle->setPosition(kOffscreenJet);
    // The jet hangs on the frame, not on root_, so scaling the bath layer to 0 does not hide it.
    // It has to be parked off screen instead.
    frame_.addToFrame(b.showerParticle, 55);

    // Pointers to the members let one loop create and store all four probes. They are never drawn:
    // the tools only move them and test their bounding boxes.
    ww::Sprite** probes[4] = {&b.headMarker, &b.dryerProbe, &b.showerSpray, &b.spongeProbe};
    for (ww::Sprite** probe : probes) {
        *probe = ww::Sprite::create(probe == &b.showerSpray ? "imgBehindShower.png" : "CloseSelected.png");
        (*probe)->setScale(1);
        (*probe)->setPosition(100, 1000);
        (*probe)->setVisible(false);
        root_->addChild(*probe, 1000);
    }
    // Fixed on the head. When there is no foam, the held shower touching this box is what makes
    // the puppy wet.
    b.headMarker->setPosition(581, 613);
    // Parked far from the drops until P2_dryerMove() brings it to the finger. The doubled scale
    // widens its reach.
    b.dryerProbe->setPosition(1000, -300);
    b.dryerProbe->setScale(2);
    b.showerSpray->setPosition(1000, -300);
    // Anchored at the middle of its right edge, the spray extends leftwards from the point
    // P2_showerMove() gives it, before the turn by -45 degrees.
    b.showerSpray->setAnchorPoint({1, 0.5f});
    b.showerSpray->setRotation(-45);
    b.spongeProbe->setPosition(100, -300);

    // Invisible hit boxes, one per foam bubble. Their positions come from P2_buildDirtMap(), so
    // they must exist before that call.
    for (ww::Sprite*& marker : b.dirtMarkers) {
        marker = ww::Sprite::create("CloseSelected.png");
        marker->setVisible(false);
        marker->setScale(1);
        root_->addChild(marker, 6);
    }
    // The marker points and the bubbles' bones and offsets.
    P2_buildDirtMap();

    b.dryerParticle = ww::ParticleSystem::create("dryerParticle.plist");
    b.dryerParticle->setPosition(-100, 250);
    b.dryerInHand->addChild(b.dryerParticle, 10);
    b.dragSponge = ww::Sprite::create("bath_sponge.png");
    b.dragSponge->setPosition(OFFSCREEN_POINT);
    b.dragSponge->setScale(1 * posXY, 1 * posXY);
    // Above the settings panel, below the wish bubble, which stays on top of the whole play area.
    frame_.addToFrame(b.dragSponge, kBelowWishBubble + 1);
    b.foamParticle = ww::ParticleSystem::create("bubbleParticle.plist");
    b.foamParticle->setPosition(OFFSCREEN_POINT);
    frame_.addToFrame(b.foamParticle, kBelowWishBubble);
}

// Starts a fresh round on the nodes build() made, undoing what the last visit faded, scaled or
// left running.
void BathActivity::enter() {
    BathState& b = bath;
    // The dress-up puppy is undressed for the bath by the dress-up's own leave step.
    frame_.playIntroVoice(2);
    // The frame keeps its wide compression here as in every activity, so the bath's view is drawn
    // through it like the others' and the frame does not jump on entering.
    if (root_) root_->setScale(POSXY());

    if (b.showerParticle) b.showerParticle->setPosition(OFFSCREEN_POINT);
    if (b.hairDryer) b.hairDryer->setOpacity(150);
    // With this false, the next tool move counts as a pick-up and plays the tap sound.
    b.toolPicked = false;
    b.lookingDown = false;
    // While this and shampooDone are both false, P2_showerMove() only tests the head; otherwise it
    // runs the rinse scan.
    b.anyBubble = false;
    b.shampooDone = false;
    b.lovelyVoicePlayed = false;
    b.coolVoicePlayed = false;
    b.ticklishVoicePlayed = false;
    b.shampooSfxPlaying = false;
    b.showerSfxPlaying = false;
    b.blowerPlaying = false;
    // P2_washingScan() and the foamless path of P2_showerMove() schedule the drops only from 0,
    // then set -1 so it happens once.
    b.dropState = 0;
    b.entered = true;
    // Holds back idelRandom() until a completed rinse, or leave(), frees the puppy.
    frame_.setPuppyBusy(true);
    b.bathIdleCounter = 0;
    for (SkeletonSprite* bubble : b.bubbles) {
        if (!bubble) continue;
        bubble->stopAllActions();
        // Rinsing takes 5 off per scan that hits the bubble. From 255 it reaches 10 after 49 hits,
        // which is below 11, so the bubble is then hidden.
        bubble->setOpacity(255);
        bubble->setScale(0);
    }
    for (ww::Sprite* drop : b.waterDrops) {
        if (!drop) continue;
        drop->setScale(0);
        // The drops' endless actions include scaling, so without this a hidden drop would grow
        // back.
        drop->stopAllActions();
    }
    // Slot 2 is restored through earDirt below, and slot 4 stays hidden. Both scale and opacity
    // are reset because P2_dirtScan() takes both to 0.
    for (int n : {1, 3, 5, 6, 7, 8, 9, 10}) {
        if (!b.dustSpots[n]) continue;
        b.dustSpots[n]->setScale(1);
        b.dustSpots[n]->setOpacity(255);
    }
    if (b.earDirt) {
        b.earDirt->setScale(1);
        b.earDirt->setOpacity(255);
    }
    for (ww::Sprite* small : b.smallBubbles) {
        if (!small) continue;
        small->stopAllActions();
        small->setOpacity(255);
        small->setScale(0);
    }
    // Must follow the loop above, which has just set this spot's scale to 1.
    if (b.dustSpots[3]) b.dustSpots[3]->setScaleY(0.8f);

    // The water never rests while the bath is shown.
    const float posX = POSX(), posY = POSY();
    for (ww::Sprite* water : {b.waterBack, b.waterFront}) {
        if (!water) continue;
        water->setScale(1);
        // A two-second cycle of four half-second steps, each swelling or shrinking one side by 1
        // percent. It repeats until leave() stops it.
        water->runAction(ww::RepeatForever::create(ww::Sequence::create({
            ww::ScaleTo::create(0.5f, posX, posY * 1.01f),
            ww::ScaleTo::create(0.5f, posX * 1.01f, posY * 1.01f),
            ww::ScaleTo::create(0.5f, posX * 1.01f, posY),
            ww::ScaleTo::create(0.5f, posX, posY),
        })));
    }
}

// The water stops with every switch, whatever phase comes next; a tool still in the hand (picked
// up just before a switch, its touch ending in the next phase) goes back, or it would float over
// the next activity and act on the next touch when the bath comes back.
void BathActivity::leave() {
    for (ww::Sprite* water : {bath.waterBack, bath.waterFront}) {
        if (!water) continue;
        water->stopAllActions();
        water->setScale(0);
    }
    // The water above stops even if the bath was never entered. The rest runs once per visit, so a
    // repeated call cannot clear a busy flag that another activity has set since.
    if (!bath.entered) return;
    bath.entered = false;
    // Runs while bathTool still names the tool; the next line resets it to -1, meaning no tool in
    // hand.
    if (bath.bathTool >= 1 && bath.bathTool <= 3) putToolBack();
    bath.bathTool = -1;
    bath.toolPicked = false;
    bath.lookingDown = false;
    // The sponge and foam also hang on the frame, so hiding the bath layer would leave them
    // showing.
    if (bath.dragSponge) bath.dragSponge->setPosition(OFFSCREEN_POINT);
    if (bath.foamParticle) {
        bath.foamParticle->stopAllActions();
        bath.foamParticle->setScale(0);
    }
    if (bath.showerParticle) bath.showerParticle->setPosition(OFFSCREEN_POINT);
    // The gate the bath closed on entry would hold the next activity's idle schedule too.
    frame_.setPuppyBusy(false);
}

// A touch restarts the bath puppy's idle schedule.
void BathActivity::wake() {
    // Cancelling first avoids a second schedule and restarts the one-second wait. The counter is
    // kept, so the idle cycle goes on where it was.
    cancel("idelRandom");
    every("idelRandom", 1.0f, [this] { idelRandom(); });
}

// Left alone, the bath puppy stops its idle schedule and just rests.
void BathActivity::sadExpression() {
    // Comes before the puppy check, so the ticks stop even without a skeleton. wake() starts them
    // again.
    cancel("idelRandom");
    ww::log("Sad Expression");
    if (!characterDog()) return;
    // Clearing the track drops the looks still queued, so the idle loop does not wait behind them.
    characterDog()->clearTrack(0);
    characterDog()->addAnimation(0, "idle", true, 0);
}

// Runs a cycle of 40 counted ticks: idle_EB on ticks 3 and 10, back to idle on tick 6, and a long
// run of looks from tick 15. Busy ticks return early and do not advance the cycle.
void BathActivity::idelRandom() {
    if (frame_.puppyBusy()) return;
    const int n = bath.bathIdleCounter;
    bath.bathIdleCounter = n + 1;
    if (characterDog()) {
        // n is the count before this tick, while the tests below use the count after it: n == 2 is
        // the third tick, and a counter of 6 is the sixth.
        if (n == 2 || n == 9) characterDog()->setAnimation(0, "idle_EB", true);
        if (bath.bathIdleCounter == 6) characterDog()->addAnimation(0, "idle", true, 0);
        if (bath.bathIdleCounter == 15) {
            static const char* const kLongIdle[21] = {
                "idle", "idle", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB",
                "idle", "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal",
                "idle_happy_looking_left_side_EB", "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB",
                "idle_normal", "idle_happy_looking_left_side_EB", "idle", "idle_normal", "idle_normal",
                "idle_happy_looking_right_side_EB", "idle", "idle_happy_looking_left_side_EB"};
            characterDog()->stopAllActions();
            // Removes the idle_EB loop running since tick 10, and the setup pose clears whatever
            // it left on the bones before the new looks begin.
            characterDog()->clearTrack(0);
            characterDog()->setToSetupPose();
            for (const char* name : kLongIdle) characterDog()->addAnimation(0, name, false, 0);
            // The 21 looks each play once; this closing loop keeps the puppy moving after the last
            // of them.
            characterDog()->addAnimation(0, "idle", true, 0);
        }
    }
    // Outside the puppy check, so the cycle wraps even without a skeleton.
    if (bath.bathIdleCounter == 40) bath.bathIdleCounter = 0;
}

// Queued behind the current animation rather than replacing it. P2_dryingComplete() calls this a
// tenth of a second after the last drop is dried.
void BathActivity::idelhappy() {
    if (characterDog()) characterDog()->addAnimation(0, "idle_happy", false, 0);
}

// Replaces whatever is playing with the plain idle loop at once, unlike the queued look above.
void BathActivity::idlelookdown() {
    if (characterDog()) characterDog()->setAnimation(0, "idle", true);
}


ww::SkeletonAnimation* BathActivity::characterDog() const { return frame_.bathPuppy(); }
