// The playing phase's view: the garden, the puppy, the strip of eleven toy buttons, every toy parked
// out of sight, the CD chooser and player, the hints and the drifting clouds. Also entering and
// revealing the phase. Choosing a toy is in PlayAreaToysChoice.cpp, the ball in
// PlayAreaToysPhysics.cpp, touching a toy in PlayAreaToysGestures.cpp.
#include <cstdio>
#include <string>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/MenuTouchDown.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/toys/ToysActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ScrollView.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Doubles as the strip's content width and its starting offset: at x = -1650 the whole strip lies
// left of its view, so the slide in build() and reveal() starts with no button showing.
constexpr float kStripContentWidth = 1650;

// A sprite of `file` in `parent` at (sx, sy), parked out of sight.
ww::Sprite* parkedSprite(ww::Node* parent, const char* file, float sx, float sy) {
    // The scale is set here once, so whoever brings the toy on stage has just to move it. The
    // sprite belongs to `parent`; the returned pointer is for reaching it later.
    ww::Sprite* s = ww::Sprite::create(file);
    s->setScale(sx, sy);
    s->setPosition(OFFSCREEN_POINT);
    parent->addChild(s);
    return s;
}

// A child picture at an unscaled position in its toy.
ww::Sprite* childSprite(ww::Node* parent, const char* file, ww::Vec2 at, int z = 0) {
    // `at` is in the parent's own coordinates, which is why no posX or posY is applied: the piece
    // moves and scales along with its toy.
    ww::Sprite* s = ww::Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

// The hints' beat: a little squeeze and back.
ww::Action* hintPulse() {
    // The second step ends on 0.8 * posX by posY, the very scale tapHint is built with, so the
    // squeeze starts from and returns to its resting size. With both factors at 1 it runs 0.8 x
    // 1.0, 0.7 x 0.9 and back in 0.4 s.
    const float posX = POSX(), posY = POSY();
    return ww::RepeatForever::create(ww::Sequence::create(
        {ww::ScaleTo::create(0.2f, 0.7f * posX, 0.9f * posY), ww::ScaleTo::create(0.2f, 0.8f * posX, posY)}));
}

}  // namespace

// Makes every node the other methods reach for, so it has to run before enter() and reveal(),
// which use the pointers unchecked. Nothing is on show afterwards: the root and the CD chooser
// have scale 0, the toys are parked. A second call would add a second set of nodes and a second
// chain of clouds.
void ToysActivity::build() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    const ww::Size win = ww::Director::get().getWinSize();
    // Toy numbers start at 0, so "no toy" has to be -1; enter() relies on it to know that there is
    // nothing to put away.
    toys.currentToy = -1;

    // The world comes first: the sprites made below are parked, the ball's body waits for a pick.
    initPhysics();

    // Scale 0 keeps the phase out of sight until enter() gives the root its real scale.
    root_ = ww::Layer::create();
    root_->setScale(0);
    frame_.addToFrame(root_, 0);

    if (frame_.wideClass()) {
        toys.playingBackdrop = ww::Sprite::create("PlayingView_IPhone5.png");
        toys.playingBackdrop->setScale(2.25f * posX, 2.4f * posY);
    } else {
        toys.playingBackdrop = ww::Sprite::create("PlayingView_IPad.png");
        toys.playingBackdrop->setScale(posX, posY);
    }
    toys.playingBackdrop->setPosition(win.width / 2, win.height / 2);
    root_->addChild(toys.playingBackdrop, 0);

    toys.playingBottomPanel = ww::Sprite::create("Bottom_panel.png");
    if (frame_.wideClass())
        toys.playingBottomPanel->setScale(1.25f * posXY, posXY);
    else
        toys.playingBottomPanel->setScale(posXY);
    toys.playingBottomPanel->setPosition(win.width / 2, 89);
    // Drawn at 100, with the button strip just above it at 101; toys added without a z order stay
    // beneath both.
    root_->addChild(toys.playingBottomPanel, 100);

    toys.helicopterSprite = parkedSprite(root_, "PlayingView_helicopter.png", posX, posY);
    toys.rotorTop = childSprite(toys.helicopterSprite, "PlayingView_top-ani01.png", {111, 93});
    toys.rotorBack = childSprite(toys.helicopterSprite, "PlayingView_back-ani01.png", {115, 90}, -1);
    toys.birdSprite = parkedSprite(root_, "PlayingView_Nwbird_01.png", posX, posY);
    toys.carSprite = parkedSprite(root_, "PlayingView_car.png", 0.8f * posX, posY);
    // Both tyres and the shadow are children at fixed spots of the car, so moving the car is
    // enough to move them.
    toys.carTyres[0] = childSprite(toys.carSprite, "PlayingView_tyre.png", {33, 13});
    toys.carTyres[1] = childSprite(toys.carSprite, "PlayingView_tyre.png", {156, 13});
    toys.carShadow = childSprite(toys.carSprite, "PlayingView_car-sadow.png", {95, -13});

    // The skeleton is picked by the puppy's number: puppy 2 loads dog_2.json with dog_2.atlas. If
    // it cannot be made, the phase still builds without a puppy, and the animation methods below
    // check for null before they use it.
    char name[64], atlas[64];
    std::snprintf(name, sizeof name, "dog_%d.json", frame_.puppy());
    std::snprintf(atlas, sizeof atlas, "dog_%d.atlas", frame_.puppy());
    toys.playingPuppy = ww::SkeletonAnimation::create(name, atlas, 1.0f);
    if (toys.playingPuppy) {
        toys.playingPuppy->setTimeScale(0.6f);
        toys.playingPuppy->setScale(0.8f * posX, posY);
        toys.playingPuppy->setSlotsToSetupPose();
        toys.playingPuppy->setPosition(529, 226);
        root_->addChild(toys.playingPuppy);
        toys.playingPuppy->setAnimation(0, "idle_normal", true);
    }
    // Started even without a puppy; the timer's callback then returns without doing anything.
    P4_restartAnimTimer();

    std::vector<ww::MenuItem*> items;
    for (int n = 0; n < ToysState::kToyCount; ++n) {
        // Pictures count from 1 while toys count from 0: toy 0 shows PlayingViewBottomImg1.png.
        std::snprintf(name, sizeof name, "PlayingViewBottomImg%d.png", n + 1);
        ww::MenuItemImage* b =
            ww::MenuItemImage::create(name, name, [this](ww::MenuItem* item) { scrollActionPlayingView(item); });
        // The buttons share one callback, and the tag is what tells them apart: toy n carries
        // kToyTagBase + n.
        b->setTag(ToysState::kToyTagBase + n);
        b->setScale(0.55f * posX, 0.65f * posY);
        toys.toyButtons[n] = b;
        items.push_back(b);
    }
    toys.toyMenu = MenuTouchDown::createWithArray(items);
    toys.toyMenu->alignItemsHorizontallyWithPadding(50);
    toys.toyMenu->setPosition(830, 150);
    // On wide screens the view reaches 120 beyond each side: 240 wider than the window and shifted
    // left by 120. reveal() puts the strip back at these same positions, so the two places must
    // change together.
    if (frame_.wideClass()) {
        toys.toyScrollView = ww::ScrollView::create({win.width + 240, 300});
        toys.toyScrollView->setPosition(-120, 0);
    } else {
        toys.toyScrollView = ww::ScrollView::create({win.width, 300});
        toys.toyScrollView->setPosition(0, 0);
    }
    toys.toyScrollView->setDirection(ww::ScrollView::Direction::Horizontal);
    toys.toyScrollView->addChild(toys.toyMenu, 1000);
    toys.toyScrollView->setContentSize({kStripContentWidth, 100});
    root_->addChild(toys.toyScrollView, 101);
    // The strip slides in from the left.
    toys.toyScrollView->getContainer()->setPosition(-kStripContentWidth, 0);
    toys.toyScrollView->getContainer()->runAction(ww::MoveTo::create(1.3f, {0, 0}));

    // Ball and shadow are separate children of the root, unlike the car's shadow, so the shadow
    // need not follow the ball when it leaves the ground.
    toys.ballShadow = parkedSprite(root_, "PlayingView_ball-sadow.png", posXY, posXY);
    toys.ballSprite = parkedSprite(root_, "PlayingView_ball.png", posXY, posXY);
    toys.basketballSprite = parkedSprite(root_, "PlayingView_basketball.png", posXY, posXY);
    toys.dishSprite = parkedSprite(root_, "PlayingView_dish.png", 0.8f * posX, posY);
    toys.dishShadow = parkedSprite(root_, "PlayingView_dish-sadow.png", posX, posY);
    // The dish in the puppy's mouth hangs on the skeleton, so it exists only when the skeleton
    // does. Bone and offset depend on the puppy: "neck" for 1, "mouth_up" for 2; any other number
    // gets no bone here.
    if (toys.playingPuppy) {
        toys.dishOnFace = SkeletonSprite::create("PlayingView_dish-on-face.png", toys.playingPuppy);
        if (toys.dishOnFace) {
            toys.playingPuppy->reorderChild(toys.dishOnFace, 4);
            if (frame_.puppy() == 1)
                toys.dishOnFace->AttachBone("neck", -60, -85);
            else if (frame_.puppy() == 2)
                toys.dishOnFace->AttachBone("mouth_up", -50, -115);
            // Present from the start but unseen at scale 0; catching the dish needs no new sprite,
            // just a scale.
            toys.dishOnFace->setScale(0);
            toys.dishOnFace->CanUpdateScaling(false);
            toys.dishOnFace->CanUpdateRotation(false);
        }
    }
    toys.duckSprite = parkedSprite(root_, "PlayingView_duck.png", posX, posY);
    toys.duckShadow = childSprite(toys.duckSprite, "PlayingView_duck-sadow.png", {71, 5}, -1);
    toys.waterGunSprite = parkedSprite(root_, "PlayingView_pichkari-playarea.png", posX, posY);
    toys.radioSprite = parkedSprite(root_, "PlayingView_radio.png", 0.8f * posX, posY);
    // Anchored at the middle of its base, so the radio's position is where it stands, and scaling
    // it keeps that base in place.
    toys.radioSprite->setAnchorPoint({0.5f, 0});
    toys.radioNotes = ww::ParticleSystem::create("soundParticle.plist");
    toys.radioNotes->setPosition(50, 100);
    toys.radioNotes->setScale(0);
    toys.radioSprite->addChild(toys.radioNotes);
    toys.radioShadow = childSprite(toys.radioSprite, "PlayingView_RadioSadow.png", {87, 16}, -1);
    toys.teddySprite = parkedSprite(root_, "PlayingView_teddy.png", 0.8f * posX, posY);

    // This layer goes into the frame, not into root_, so the root's scale neither shows nor hides
    // it. It needs its own scale of 0 here, and leave() has to close it separately.
    toys.cdPopupLayer = ww::Layer::create();
    toys.cdPopupLayer->setScale(0);
    // Over every activity and the frame's panels, under the wish bubble, which stays on top.
    frame_.addToFrame(toys.cdPopupLayer, PlayAreaServices::kWishBubbleZ - 1);
    toys.cdPopupBackground = childSprite(toys.cdPopupLayer, "PlayingView_Set_popup-bg-ipad.png", {512, 384});
    toys.cdPopupBackground->setScale(2 * posX, 2 * posY);
    toys.cdPopupPanel = childSprite(toys.cdPopupLayer, "PlayingView_Set_popup.png", {512, 420});
    toys.cdPopupPanel->setScale(posX, posY);
    toys.cdPopupClose = childSprite(toys.cdPopupLayer, "PlayingView_CD_PopUp_close.png", {919, 699});
    toys.cdPopupClose->setScale(0.8f * posX, posY);
    for (int i = 0; i < 8; ++i) {
        std::snprintf(name, sizeof name, "PlayingView_PopUp_cd0%d.png", i + 1);
        ww::Sprite* disc = childSprite(toys.cdPopupLayer, name, ToysState::cdSlots[i]);
        disc->setScale(posXY);
        disc->runAction(ww::RepeatForever::create(ww::RotateTo::create(20.0f, 1000)));
        toys.cdDiscs[i] = disc;
    }
    // A second loop, so that the covers are added after the discs and drawn over them. A cover
    // sits 50 below its disc's slot, which leaves the disc's upper part peeping out.
    for (int i = 0; i < 8; ++i) {
        const ww::Vec2 slot = ToysState::cdSlots[i];
        toys.cdCovers[i] = childSprite(toys.cdPopupLayer, "PlayingView_Set_cd-cover.png", {slot.x, slot.y - 50});
        toys.cdCovers[i]->setScale(posX, posY);
    }

    toys.cdPlayer = parkedSprite(root_, "PlayingView_Set_player-part03.png", 0.8f * posX, posY);
    toys.cdPlayer->setTag(0);
    toys.cdInPlayer = childSprite(toys.cdPlayer, "PlayingView_Set_cd01.png", {101, 119});
    // This visibility is also read as state: indicationPlayingView() takes a visible disc to mean
    // that the player is loaded.
    toys.cdInPlayer->setVisible(false);
    toys.cdPlayerLid = childSprite(toys.cdPlayer, "PlayingView_Set_player-part01.png", {103, 117});
    // Fully transparent and never seen; it uses the player's own picture, so its box has that
    // picture's size at scale 1.
    toys.cdTurnMarker = parkedSprite(root_, "PlayingView_Set_player-part03.png", 1, 1);
    toys.cdTurnMarker->setOpacity(0);

    toys.swipeHint = parkedSprite(root_, "PlayingView_indication-2.png", posX, posY);
    toys.swipeHint->setFlipX(true);
    toys.swipeHint->setVisible(false);
    toys.tapHint = parkedSprite(root_, "PlayingView_indication-1.png", 0.8f * posX, posY);
    toys.turnHint = parkedSprite(root_, "PlayingView_indication-3.png", 0.8f * posX, posY);

    // One call is enough: setClouds() schedules its own successor.
    setClouds();
    toys.skyParticle = ww::ParticleSystem::create("SkyParticle.plist");
    toys.skyParticle->setPosition(512, 1064);
    root_->addChild(toys.skyParticle, 20);
    toys.skyParticle->resetSystem();
}

// Adds one cloud and, 3 s later, calls itself again, without end. With crossings of 15 to 30 s and
// a new cloud every 3 s, about ten at most are in the sky together, as long as each removes
// itself.
void ToysActivity::setClouds() {
    const float posX = POSX(), posY = POSY();
    ww::Sprite* cloud = ww::Sprite::create("cloud.png");
    root_->addChild(cloud);
    const uint32_t r = ww::random::next();
    // Maps the full 32-bit random range onto 0.3 to 1.0: a draw of 0 gives 0.3, the largest draw
    // gives 1.0.
    cloud->setScale(0.3f + 0.7f * float(double(r) / 4294967295.0));
    // The remainder is 0 to 30, so the height falls between 750 and 780.
    const int y = 750 + int(ww::random::next() % 31u);
    cloud->setPosition(1500 * posX, float(y) * posY);
    // The mask leaves 0 to 15, hence a crossing of 15 to 30 s; differing speeds let clouds
    // overtake one another.
    const float seconds = float(15 + (ww::random::next() & 15u));
    // A cloud that has crossed the sky goes, so a long visit leaves nothing behind.
    cloud->runAction(ww::Sequence::create({ww::MoveTo::create(seconds, {-500 * posX, float(y)}), ww::RemoveSelf::create()}));
    // The wait runs on root_, not on the cloud, so the chain does not depend on how long a cloud
    // lives.
    root_->runAction(
        ww::Sequence::create({ww::DelayTime::create(3.0f), ww::CallFunc::create([this] { setClouds(); })}));
}

// Cancels under the same name first, so repeated calls leave one timer and not several. It is also
// the way back after sadExpression(), which cancels that timer.
void ToysActivity::P4_restartAnimTimer() {
    cancel("charAnimPlayingView");
    timer("charAnimPlayingView", 5.0f, 1000, 9.0f, [this] { charAnimPlayingView(); });
}

// Plays one random pose once, then queues the looping "idle" behind it, so the puppy does not
// freeze on the pose's last frame.
void ToysActivity::charAnimPlayingView() {
    static const char* const kAnimations[10] = {
        "action_1_EB", "action_2_EB",   "action_3_EB",
        "idle_EB",     "idle_happy",    "idle_happy_EB",
        "idle_happy_looking_left_side_EB", "idle_happy_looking_up_side_EB", "idle_normal",
        "idle_happy_looking_down_side_EB",
    };
    ww::logDebug("Random Animation");
    if (!toys.playingPuppy) return;
    // Without this the pose would be queued behind whatever track 0 is playing, instead of
    // starting at once.
    toys.playingPuppy->clearTrack(0);
    // The 10 must match the table's length, or the index could run past its end or miss entries.
    toys.playingPuppy->addAnimation(0, kAnimations[ww::random::next() % 10u], false, 0);
    toys.playingPuppy->addAnimation(0, "idle", true, 0);
}

// Chooses a hint by the toy in play. Toys 0, 2, 4 and 6, and -1 for none, have no hint. It does
// not hide a hint shown earlier for another toy; the caller has to see to that.
void ToysActivity::indicationPlayingView() {
    const float posX = POSX(), posY = POSY();
    // The old actions are stopped first because the hints' motions never end: a second call would
    // otherwise set two of them moving one sprite.
    auto start = [](ww::Sprite* hint) {
        hint->stopAllActions();
        hint->setVisible(true);
        return hint;
    };
    auto tapAt = [&](float x, float y) {
        ww::Sprite* h = start(toys.tapHint);
        h->setPosition(x * posX, y * posY);
        h->runAction(hintPulse());
    };
    switch (toys.currentToy) {
        case 1: {
            ww::Sprite* h = start(toys.swipeHint);
            auto at = [&](float x) { return ww::Vec2(x * posX, 423 * posY); };
            // A leftward swipe of 0.75 s in all. The zero-length move jumps back to x 432, then
            // the hint fades in on the way to 350, glides to 232 and fades out towards 200, so the
            // jump happens while it is transparent.
            h->runAction(ww::RepeatForever::create(ww::Sequence::create({
                ww::MoveTo::create(0, at(432)),
                ww::Spawn::create({ww::FadeIn::create(0.2f), ww::MoveTo::create(0.2f, at(350))}),
                ww::MoveTo::create(0.35f, at(232)),
                ww::Spawn::create({ww::FadeOut::create(0.2f), ww::MoveTo::create(0.2f, at(200))}),
            })));
            break;
        }
        case 3: tapAt(427.2f, 287); break;
        case 5: tapAt(346, 284); break;
        case 7: {
            ww::Sprite* h = start(toys.tapHint);
            // Taken from the gun itself, so the gun must already be in its place. The position is
            // in root_ coordinates already and must not be multiplied by posX and posY again.
            h->setPosition(toys.waterGunSprite->getPosition());
            h->runAction(hintPulse());
            break;
        }
        case 8:
            // The player has two stages: with a disc inside, the hint spins to suggest turning it;
            // with none, it pulses over the player to ask for a tap.
            if (toys.cdInPlayer->isVisible()) {
                ww::Sprite* h = start(toys.turnHint);
                h->setPosition(357 * posX, 313 * posY);
                h->runAction(ww::RepeatForever::create(ww::RotateTo::create(0.8f, -1000)));
            } else {
                tapAt(357, 311);
            }
            break;
        case 9: tapAt(345, 312); break;
        case 10: tapAt(320, 313); break;
        default: break;
    }
}

// Shows the phase and clears what the last visit left. The strip stays parked until reveal()
// brings it back, so reveal() has to follow for the buttons to be reachable.
void ToysActivity::enter() {
    frame_.playIntroVoice(4);
    root_->setScale(POSXY());
    toys.toyScrollView->setPosition(OFFSCREEN_POINT);
    // A toy stays in the room while another phase shows; it goes when the player comes back.
    if (toys.currentToy == 0 || toys.currentToy == 4)
        DestroyBody();
    else if (toys.currentToy != -1)
        P4_putAway(toys.currentToy);
    // Reset after the clean-up above, which still needs the old number to choose between
    // DestroyBody() and P4_putAway().
    toys.currentToy = -1;
    for (ww::Sprite* hint : {toys.swipeHint, toys.tapHint, toys.turnHint}) hint->setVisible(false);
    ww::audio::stopEffect(toys.toySfxId);
}

// Closes just the CD chooser, and does nothing when it is not open. The toy in play is left alone;
// enter() deals with it on the next visit.
void ToysActivity::leave() {
    if (!toys.isCdPopupOpen || !toys.cdPopupLayer) return;
    toys.isCdPopupOpen = false;
    // A scaling action still running on the popup would otherwise overwrite the 0 set next and
    // bring it back.
    toys.cdPopupLayer->stopAllActions();
    toys.cdPopupLayer->setScale(0);
    // The strip must accept scrolling again, since the popup is being closed without a choice.
    toys.toyScrollView->setTouchEnabled(true);
}

// Brings the button strip back after enter() parked it, and makes the button of a wished toy
// pulse. Without a toy wish, `wished` is -1, which sends the strip to 0 and skips the pulse.
void ToysActivity::reveal() {
    const float posXY = POSXY();
    toys.toyScrollView->setPosition(frame_.wideClass() ? ww::Vec2(-120, 0) : ww::Vec2(0, 0));
    const bool toyWish = wishes::is(frame_.currentWish(), wishes::Kind::Toy);
    const int wished = toyWish ? wishes::itemOf(frame_.currentWish()) : -1;
    // Toys 6..10 sit beyond the first screen: the strip stops further along for them.
    ww::Node* strip = toys.toyScrollView->getContainer();
    // Ends a slide still under way from build() or an earlier visit, which would compete with the
    // new one for the position.
    strip->stopAllActions();
    strip->setPosition(-kStripContentWidth, strip->getPosition().y);
    // For example, a wish for toy 7 ends the slide at -850, while toy 2 or no wish ends it at 0.
    strip->runAction(ww::MoveTo::create(1.3f, {wished >= 6 ? -850.0f : 0.0f, 0}));
    if (wished >= 0 && wished < ToysState::kToyCount) {
        const wishes::Group* g = wishes::groupOf(frame_.currentWish());
        // Every entry under the same wish would start one more endless pulse.
        toys.toyButtons[wished]->stopAllActions();
        toys.toyButtons[wished]->runAction(ww::RepeatForever::create(ww::Sequence::create(
            {ww::ScaleTo::create(0.3f, posXY * g->pulseUp), ww::ScaleTo::create(0.3f, posXY * g->pulseDown)})));
    }
}

// Null for a wish of another kind and for an item number outside the toys, so the caller must be
// ready for it. The range test also keeps the array index valid.
ww::Node* ToysActivity::wishButton(int wish) {
    if (!wishes::is(wish, wishes::Kind::Toy)) return nullptr;
    const int n = wishes::itemOf(wish);
    return n >= 0 && n < ToysState::kToyCount ? toys.toyButtons[n] : nullptr;
}

// Stops the actions of the whole row instead of working out which toy was wished, so it works even
// when the current wish has already changed.
void ToysActivity::wishWithdrawn() {
    for (ww::MenuItemImage* b : toys.toyButtons)
        if (b) b->stopAllActions();
}

void ToysActivity::sadExpression() {
    // The timer's callback clears track 0 and would cut the sad look short. Random poses stay off
    // until P4_restartAnimTimer() is called.
    cancel("charAnimPlayingView");
    ww::log("Sad Expression");
    if (toys.playingPuppy) moods::queueSadLook(toys.playingPuppy, moods::kSadTable);
}

// Unlike charAnimPlayingView(), it does not clear the track: the happy pose waits its turn behind
// what is already playing, then gives way to the looping "idle".
void ToysActivity::charHappyExp() {
    static const char* const kHappy[5] = {"idle_happy", "idle_happy_EB", "idle_happy_looking_left_side_EB",
                                          "idle_happy_looking_up_side_EB", "idle_happy_looking_down_side_EB"};
    ww::log("Happy Expression ");
    if (!toys.playingPuppy) return;
    toys.playingPuppy->addAnimation(0, kHappy[ww::random::next() % 5u], false, 0);
    toys.playingPuppy->addAnimation(0, "idle", true, 0);
}

