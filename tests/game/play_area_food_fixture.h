// The eating view under test: a play area whose eating touch step is the real one, entered on the
// kitchen with its curtain closed and the panel slid in, and a stand-in puppy that knows the eating
// animations (each 0.1 s long), so tests see what is set and queued, in order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Classes/MenuTouchDown.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/ScrollView.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/game/activity_seams.h"
#include "tests/game/play_area_fixture.h"

namespace foodtest {

class EatingPlayArea : public playtest::RecordingPlayArea {
public:
    EatingPlayArea() { beganReaches[5] = true; }
    FoodActivityTestSeam food() { return FoodActivityTestSeam(playtest::activityOf<FoodActivity>(this, 5)); }
};

// The plate's five bite spots, in design units.
constexpr ww::Vec2 kSpots[5] = {{344, 315}, {362, 315}, {394, 315}, {352, 290}, {377, 290}};
// Where food i sits on the plate.
constexpr ww::Vec2 kPlaces[12] = {{364, 289}, {364, 289}, {370, 315}, {371, 315}, {387, 300}, {369, 320},
                                  {373, 325}, {374, 310}, {370, 300}, {375, 325}, {375, 311}, {371, 320}};
const char* const kYummy[3] = {"GOOD 1.mp3", "HMM DELICIOUS .mp3", "SO TASTY .mp3"};

inline ww::SkeletonAnimation* makePuppy(ww::Node* parent) {
    static const char* const kNames[] = {
        "idle", "idle_EB", "idle_normal", "idle_happy", "idle_happy_EB", "idle_happy_looking_left_side_EB",
        "idle_happy_looking_right_side_EB", "idle_happy_looking_down_side_EB", "idle_happy_looking_up_side_EB",
        "idle_sad", "idle_sad_EB", "idle_sad_looking_left_side_EB", "idle_sad_looking_up_side_EB",
        "idle_sad_looking_down_side_EB", "idle_eating_EB"};
    std::string json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"slots":[],"animations":{)";
    for (size_t i = 0; i < std::size(kNames); ++i)
        json += std::string(i ? "," : "") + "\"" + kNames[i] +
                R"(":{"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":0.1,"angle":10}]}}})";
    json += "}}";
    auto data = ww::SkeletonData::parse(json, std::make_shared<ww::Atlas>(), 1, "puppy.json");
    if (!data) return nullptr;
    ww::SkeletonAnimation* puppy = ww::SkeletonAnimation::createWithData(data);
    parent->addChild(puppy, 6);
    return puppy;
}

struct FoodTest : playtest::PlayAreaTest {
    EatingPlayArea* eating = nullptr;
    ww::SkeletonAnimation* puppy = nullptr;

    // The play area entered on `phase` with the eating touch step live; the curtain stays up.
    void openWith(int phase, int puppyNo = 1, ww::Size frame = {1024, 768}, uint64_t seed = 1) {
        area = nullptr;
        eating = nullptr;
        h.reset();
        h = playtest::freshLaunch(frame, seed);
        eating = playtest::enterPlayArea(*h, phase, puppyNo, [] { return ww::makeAutoreleased<EatingPlayArea>(); });
        area = eating;
        puppy = makePuppy(eating->activity(5).root());
        eating->food().state().eatingPuppy = puppy;
    }
    // The kitchen shown, its curtain closed and the panel at rest; no first wish comes by itself.
    void openKitchen(int puppyNo = 1, ww::Size frame = {1024, 768}, uint64_t seed = 1) {
        openWith(5, puppyNo, frame, seed);
        ASSERT_TRUE(closeCurtain());
        eating->unschedule(&PlayArea::setThinkPopup);
        h->advance(1.5);
    }
    // Switches with the side panel and closes the curtain.
    void switchTo(int phase) {
        tapOn(eating->sidePanelButtons[phase]);
        h->step();
        h->advance(0.6);
        ASSERT_TRUE(closeCurtain());
    }

    FoodState& food() { return eating->food().state(); }
    ww::MenuItemImage* button(int i) { return food().foodButtons[i - 1]; }
    // Taps food button i, first scrolling the panel to it when it lies past the right edge.
    void pick(int i) {
        ww::ScrollView* panel = food().foodScrollView;
        if (centre(button(i)).x > panel->viewRectInWorld().maxX() - 40) panel->getContainer()->setPositionX(-750);
        tapOn(button(i));
        h->step();
    }
    // A tap at a point of the play area's own space (design units on the tablet).
    void tapAt(ww::Vec2 layerPoint) {
        h->tap(eating->convertToWorldSpace(layerPoint));
        h->step();
    }
    void biteSpots(std::initializer_list<int> spots) {
        for (int s : spots) tapAt(kSpots[s]);
    }
    int yummies() const {
        int n = 0;
        for (const char* f : kYummy) n += sounds(f);
        return n;
    }
    bool served() { return food().foodHitArea->getScaleX() > 0; }
    std::string playing() const { return puppy->currentAnimationName(0); }
    size_t queued() const { return puppy->state().queuedCount(0); }
    // Plays track 0 out frame by frame: the names in the order they start, up to the looping last one.
    std::vector<std::string> playOut() {
        std::vector<std::string> seen;
        ww::TrackEntry* e = puppy->getCurrent(0);
        if (!e) return seen;
        seen.push_back(playing());
        float last = e->trackTime;
        for (int frame = 0; frame < 900 && !(e->loop && queued() == 0); ++frame) {
            h->step();
            e = puppy->getCurrent(0);
            if (!e) break;
            if (e->trackTime < last) seen.push_back(playing());
            last = e->trackTime;
        }
        return seen;
    }
    // Seeds the source so that the next draw, mod `n`, is `r`.
    static void seedFor(unsigned r, unsigned n) {
        for (uint64_t s = 1;; ++s) {
            ww::random::seed(s);
            if (ww::random::next() % n == r) {
                ww::random::seed(s);
                return;
            }
        }
    }
};

}  // namespace foodtest
