// The one way tests and benchmarks reach inside each activity: its state and the steps the frame
// does not call itself. Everything else goes through the frame's entry points.
#pragma once
#include "Classes/playarea/PlayArea.h"
#include "Classes/playarea/food/FoodActivity.h"

namespace playtest {

// A test's stand-in that wraps an activity the frame made.
struct ActivityWrapper {
    virtual ~ActivityWrapper() = default;
    // The wrapped activity must live as long as a seam made from this reference, since seams keep
    // only the reference.
    virtual Activity& inner() = 0;
};

// Activity n of a play area as the frame made it, seen through a test's wrapper.
template <class A>
A& activityOf(PlayArea* area, int n) {
    Activity* a = &area->activity(n);
    // ActivityWrapper is no Activity itself, so this cross-cast finds a wrapper only if its class
    // derives from both. One layer is taken off: a wrapper inside a wrapper would fail the cast
    // below.
    if (auto* w = dynamic_cast<ActivityWrapper*>(a)) a = &w->inner();
    // A reference cast throws std::bad_cast when activity n is not an A, so a wrong number stops
    // the test here.
    return dynamic_cast<A&>(*a);
}

}  // namespace playtest

struct FoodActivityTestSeam {
    explicit FoodActivityTestSeam(FoodActivity& a) : a(a) {}
    // The reference leads into the activity, not the seam, so it outlasts a temporary seam and
    // writes through it change the live activity.
    FoodState& state() { return a.food; }
    void serve(ww::MenuItem* item) { a.P5_ScrollAction(item); }
    void biteCanvas(ww::Vec2 at) { a.p5_biteCanvas(at); }
    void idleTick() { a.p5_idelRandom(); }
    void lookDownHappy() { a.p5_ideldown(); }
    void yummyLine() { a.p5_EatingVocal(); }
    FoodActivity& a;
};

#include "Classes/playarea/photo/PhotoActivity.h"

struct PhotoActivityTestSeam {
    // The number and the type must agree: 3 is the place that holds the PhotoActivity.
    explicit PhotoActivityTestSeam(PlayArea* area) : a(playtest::activityOf<PhotoActivity>(area, 3)) {}
    PhotoState& state() { return a.photo; }
    void cameraStep() { a.P3_cameraStep(); }
    // Runs the step directly, so a test can read the preview's nodes as soon as this returns,
    // without advancing the clock.
    void openPreview() { a.Delay_action_call(); }
    void closePreview(bool withSound) { a.P3_closePreview(withSound); }
    void download() { a.P3_download(); }
    void idleStep() { a.Idel_Animation(); }
    void actionStep() { a.Action_Animation(); }
    void praiseLine() { a.Sound_random_call(); }
    PhotoActivity& a;
};

#include "Classes/playarea/bath/BathActivity.h"

struct BathActivityTestSeam {
    explicit BathActivityTestSeam(PlayArea* area) : a(playtest::activityOf<BathActivity>(area, 2)) {}
    // Takes the activity as given; only the PlayArea constructor looks through a wrapper.
    explicit BathActivityTestSeam(BathActivity& a) : a(a) {}
    BathState& state() { return a.bath; }
    void spongeMove() { a.P2_spongeMove(); }
    void showerMove() { a.P2_showerMove(); }
    void showDirtMap(bool on) { a.P2_showDirtMap(on); }
    void idleTick() { a.idelRandom(); }
    BathActivity& a;
};

#include "Classes/playarea/toys/ToysActivity.h"

struct ToysActivityTestSeam {
    explicit ToysActivityTestSeam(PlayArea* area) : a(playtest::activityOf<ToysActivity>(area, 4)) {}
    explicit ToysActivityTestSeam(ToysActivity& a) : a(a) {}
    ToysState& state() { return a.toys; }
    // No touch precedes this call, so a test sets the area's touchPoint itself first.
    void choose(ww::MenuItem* item) { a.scrollActionPlayingView(item); }
    void launchBall(ww::Sprite* sprite) { a.P4_launchBall(sprite); }
    void destroyBody() { a.DestroyBody(); }
    void playSound() { a.setSFX(); }
    void happyLook() { a.charHappyExp(); }
    ToysActivity& a;
};

#include "Classes/playarea/dressup/DressUpActivity.h"
#include "Classes/playarea/dressup/DressUpWardrobe.h"

struct DressUpActivityTestSeam {
    explicit DressUpActivityTestSeam(PlayArea* area) : a(playtest::activityOf<DressUpActivity>(area, 1)) {}
    explicit DressUpActivityTestSeam(DressUpActivity& a) : a(a) {}
    DressUpState& state() { return a.dress; }
    void choose(ww::MenuItem* item) { a.P1_ScrollAction(item); }
    ww::Sprite* wornSprite(int category) const { return a.P1_wornSprite(category); }
    // The pointer from byCategory is used unchecked, so category must be one the wardrobe has,
    // such as DressUpState::kHat.
    ww::Vec2 panelPlace(int category) const { return a.P1_panelPlace(*wardrobe::byCategory(category)); }
    DressUpActivity& a;
};
