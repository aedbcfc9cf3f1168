// Feeding: a food picked from the panel goes on the dish as the canvas's pixels, every tap bites a
// hole out of them, and five bitten spots finish the meal; the eating puppy's idle schedule.
#include <cstdio>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/food/FoodActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/MenuItem.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Serves a picked food as pixels and lets touches eat it. P5_ScrollAction arms the hit area and
// the five spots and schedules p5_ForEat, which draws the food sprite into the plate canvas.
// Touches then erase holes and set the spots they reach to scale 0; the last spot clears the
// plate, fills the meter, checks the wish and schedules the happy look and the voice line. The
// busy flag raised at the pick holds the idle schedule back until 0.2 + 2 = 2.2 s after the meal
// ends.
struct FoodLook {
    ww::Vec2 position;  // on the dish
    float scaleX;       // the picture's width on the dish; its height is always 1
    ww::Color4F crumbs; // start colour of the eating particles, on the particle scale (clamped to 1)
};

constexpr ww::Color4F kBlueish{20, 20, 255, 1};
// Food i is at index i - 1, so the rows must keep the order of the panel buttons and of the
// use_food pictures.
constexpr FoodLook kFoods[FoodState::kFoods] = {
    {{364, 289}, 1.0f, kBlueish},          {{364, 289}, 1.0f, kBlueish},
    {{370, 315}, 1.0f, kBlueish},          {{371, 315}, 1.0f, kBlueish},
    {{387, 300}, 1.0f, kBlueish},          {{369, 320}, 1.0f, kBlueish},
    {{373, 325}, 1.0f, {0, 255, 0, 1}},    {{374, 310}, 1.0f, {100, 100, 100, 1}},
    {{370, 300}, 1.0f, kBlueish},          {{375, 325}, 0.8f, {255, 0, 0, 1}},
    {{375, 311}, 0.8f, {0, 255, 0, 1}},    {{371, 320}, 0.8f, {255, 0, 0, 1}},
};

// Where the pick and the finish burst their sparkles, in the play area's units.
constexpr ww::Vec2 kSparklePoint{358, 293};
// FoodActivity.cpp has its own constant of this name for the panel. The two must agree, since this
// one chooses which buttons bounce with separate width and height.
constexpr int kFirstNarrowFood = 10;

// A spot or the hit area counts only while it is shown at a scale above 0: a bitten spot, or the
// hit area of a finished food, keeps a zero-sized box on its centre that must not answer taps.
bool live(const ww::Node* n, ww::Vec2 p) { return n && n->getScaleX() > 0 && n->boundingBox().containsPoint(p); }

}  // namespace

// A pick during an unfinished meal simply replaces it: the canvas is cleared, all five spots are
// armed again, and the meal starts over with the new food.
void FoodActivity::P5_ScrollAction(ww::MenuItem* item) {
    if (!item) return;
    const int tag = item->getTag();
    const int i = tag - FoodState::kFoodTagBase;
    // Keeps the table lookup below in range: tag 1012 gives 12 and reads kFoods[11], while 1013
    // gives 13 and is turned away before any state changes.
    if (i < 1 || i > FoodState::kFoods) {
        ww::logWarning("[eating] a food button with tag %d names no food; nothing served", tag);
        return;
    }
    const FoodLook& look = kFoods[i - 1];

    food.foodHitArea->setScale(1.0f);
    // Only remembered here. It is compared with the current wish when the fifth spot is bitten, so
    // picking the wished food is not enough to fulfil it.
    food.currentFoodWish = wishes::wishFor(wishes::Kind::Food, i);

    // Only a new food makes the puppy look down at it.
    if (tag != food.lastFoodTag) {
        food.lastFoodTag = tag;
        // The flag stays up for 2 s, until dogDownAnimation clears it, so quick changes of food do
        // not restart the look each time.
        if (!food.isLookingAtFood) {
            food.isLookingAtFood = true;
            if (food.eatingPuppy) {
                // Added animations wait for those before them, so the track is emptied first to
                // let the look start now; the looping idle then follows it.
                food.eatingPuppy->clearTrack(0);
                food.eatingPuppy->addAnimation(0, "idle_sad_looking_down_side_EB", false, 0);
                food.eatingPuppy->addAnimation(0, "idle", true, 0);
            }
            after("dogDownAnimation", 2.0f, [this] { dogDownAnimation(); });
        }
    }

    for (ww::Sprite* spot : food.biteSpots) spot->setScale(0.7f);

    // The tap sound plays once a meal: changing the food halfway is silent, and finishing one
    // lowers the flag again.
    if (!food.toolPicked) {
        food.toolPicked = true;
        ww::audio::playEffect("tap button.mp3");
    }

    if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, kSparklePoint, 0.1f);

    // Also ends the endless pulse of a wished food, which would fight the press bounce over the
    // button's scale.
    item->stopAllActions();
    if (i < kFirstNarrowFood)
        item->runAction(ww::Sequence::create({ww::ScaleTo::create(0.2f, 0.95f), ww::ScaleTo::create(0.2f, 0.8f)}));
    else
        item->runAction(ww::Sequence::create(
            {ww::ScaleTo::create(0.2f, 0.75f, 0.95f), ww::ScaleTo::create(0.2f, 0.55f, 0.75f)}));

    food.foodSprite->setScale(look.scaleX, 1.0f);
    frame_.setPuppyBusy(true);
    food.eatParticle->setVisible(true);

    // The drawing waits for the timer because the sprite gets its new texture and position only
    // further down; drawing right here would put the previous food on the plate.
    after("p5_ForEat", 0, [this] { p5_ForEat(); });

    food.foodSprite->setVisible(true);
    // Drops what is left of the last food, which would otherwise show around and under the new
    // one.
    if (food.plateCanvas) food.plateCanvas->clear(0, 0, 0, 0);

    char name[32];
    std::snprintf(name, sizeof name, "use_food%d.png", i);
    food.foodSprite->setTexture(name);
    food.foodSprite->setPosition(look.position);
    // The hit area takes the same picture and place as the sprite, so the box that answers taps
    // moves with the food.
    food.foodHitArea->setTexture(name);
    food.foodHitArea->setPosition(look.position);
    food.eatParticle->setStartColor(look.crumbs);
}

// Turns the sprite into canvas pixels, which bites can erase. The canvas is window-sized and
// centred, and the transform is the identity, so a food at (364, 289) lands at the same point of
// the layer. The sprite is hidden only after the visit, because a hidden one would leave nothing
// in the canvas.
void FoodActivity::p5_ForEat() {
    if (!food.plateCanvas) {
        food.foodSprite->setVisible(false);
        return;
    }
    food.plateCanvas->begin();
    food.foodSprite->visit(food.plateCanvas->renderer(), ww::AffineTransform::identity());
    food.foodSprite->setVisible(false);
    food.plateCanvas->end();
}

// Bites first, then tests the spots, then the chewing. The bite that ends a meal sets the hit area
// to 0 before the last test, so it plays no chewing.
bool FoodActivity::touchesBegan(const Touches&) {
    food.eatIdleCounter = 0;

    // Every touch bites, wherever it lands.
    p5_biteCanvas(frame_.touchAt());

    for (ww::Sprite* spot : food.biteSpots) {
        if (!live(spot, frame_.touchAt())) continue;
        spot->setScale(0);
        // One touch can reach several spots whose boxes overlap. The block below still runs once a
        // meal: it needs all five at 0, and from then on live() turns every spot away.
        bool finished = true;
        for (ww::Sprite* s : food.biteSpots) finished = finished && s->getScaleX() <= 0;
        if (!finished) continue;

        food.toolPicked = false;
        food.foodHitArea->setScale(0);
        if (food.plateCanvas) food.plateCanvas->clear(0, 0, 0, 0);
        after("p5_ideldown", 1.5f, [this] { p5_ideldown(); });
        if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, kSparklePoint, 0.1f);
        frame_.fillMeterIn(0.5f);
        if (frame_.currentWish() == food.currentFoodWish) frame_.fulfilWish();
        after("p5_EatingVocal", 0.2f, [this] { p5_EatingVocal(); });
        food.eatParticle->setVisible(false);
    }

    if (live(food.foodHitArea, frame_.touchAt())) {
        // Queued behind whatever track 0 is playing, without clearing it, so the chewing does not
        // cut off the animation before it.
        if (food.eatingPuppy) food.eatingPuppy->addAnimation(0, "idle_eating_EB", false, 0);
        ww::audio::playEffect("tap on eat.mp3");
        food.eatParticle->setPosition(frame_.touchAt());
        food.eatParticle->resetSystem();
    }
    return false;
}

// Draws the brush into the canvas with the erasing blend, so its shape takes pixels away instead
// of adding them. An even random number picks the first shape, an odd one the other.
void FoodActivity::p5_biteCanvas(ww::Vec2 at) {
    if (!food.plateCanvas) return;
    food.plateCanvas->begin();
    food.biteBrush->setPosition(at);
    food.biteBrush->setTexture(ww::random::next() % 2u == 0 ? "Shape1_1.png" : "Shape1_3.png");
    // Set again after the texture change, so that the visit erases whatever blend the new texture
    // might bring.
    food.biteBrush->setBlendFunc(ww::BlendFunc::erase());
    food.biteBrush->visit(food.plateCanvas->renderer(), ww::AffineTransform::identity());
    food.plateCanvas->end();
}

// A touch anywhere restarts the eating puppy's idle ticks (the sad look stops them).
void FoodActivity::wake() {
    // Cancelling first leaves one timer under this name, however many touches arrive.
    cancel("p5_idelRandom");
    every("p5_idelRandom", 0.2f, [this] { p5_idelRandom(); });
}

// Counts ticks of 0.2 s and queues an animation at certain counts. c is the count before the tick,
// so c == 2 is the third tick after a touch (0.6 s), while eatIdleCounter == 15 is the fifteenth
// (3 s). At 40, after 8 s, it starts over. A busy puppy returns before the count, which pauses the
// schedule.
void FoodActivity::p5_idelRandom() {
    if (frame_.puppyBusy()) return;
    const int c = food.eatIdleCounter;
    food.eatIdleCounter = c + 1;
    if (ww::SkeletonAnimation* puppy = food.eatingPuppy) {
        if (c == 2 || c == 9) puppy->addAnimation(0, "idle_EB", true, 0);
        if (food.eatIdleCounter == 6) puppy->addAnimation(0, "idle", true, 0);
        if (food.eatIdleCounter == 15) {
            static const char* const kLongIdle[20] = {
                "idle", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB",
                "idle", "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal",
                "idle_happy_looking_left_side_EB", "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB",
                "idle_normal", "idle_happy_looking_left_side_EB", "idle", "idle_normal", "idle_normal",
                "idle_happy_looking_right_side_EB", "idle", "idle_happy_looking_left_side_EB"};
            // The clear drops what earlier ticks queued, or the twenty looks would wait behind it.
            // The looping idle at the end keeps the puppy moving once they have played.
            puppy->stopAllActions();
            puppy->clearTrack(0);
            puppy->setToSetupPose();
            for (const char* name : kLongIdle) puppy->addAnimation(0, name, false, 0);
            puppy->addAnimation(0, "idle", true, 0);
        }
    }
    if (food.eatIdleCounter == 40) food.eatIdleCounter = 0;
}

// Clears the track so that chewing still in the queue does not delay the happy look. Nothing is
// queued behind it; the idle ticks take over once the puppy is no longer busy.
void FoodActivity::p5_ideldown() {
    static const char* const kHappy[3] = {"idle_happy_looking_down_side_EB", "idle_happy", "idle_happy_EB"};
    const char* look = kHappy[ww::random::next() % 3u];
    if (!food.eatingPuppy) return;
    food.eatingPuppy->stopAllActions();
    food.eatingPuppy->clearTrack(0);
    food.eatingPuppy->setToSetupPose();
    food.eatingPuppy->addAnimation(0, look, false, 0);
}

// The 2 s run from the start of the line, so the puppy is freed after that time whatever the
// length of the recording.
void FoodActivity::p5_EatingVocal() {
    static const char* const kYummy[3] = {"GOOD 1.mp3", "HMM DELICIOUS .mp3", "SO TASTY .mp3"};
    food.bathSoundId = ww::audio::playEffect(kYummy[ww::random::next() % 3u]);
    after("p5_forlidelreset", 2.0f, [this] { p5_forlidelreset(); });
}

void FoodActivity::p5_forlidelreset() { frame_.setPuppyBusy(false); }

// Lets the next new food draw a look again.
void FoodActivity::dogDownAnimation() { food.isLookingAtFood = false; }

void FoodActivity::sadExpression() {
    ww::log("Sad Expression");
    // The ticks stop first, since they would go on queuing cheerful idles behind the sad look.
    cancel("p5_idelRandom");
    if (food.eatingPuppy) moods::queueSadLook(food.eatingPuppy, moods::kSadTable);
}
