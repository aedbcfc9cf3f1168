/*
 * Plays the game through its screens as a child would, with taps, drags and two-finger turns on a
 * headless host, and notes what happened in a VisitRecord. launch() has to come first; after that
 * visit() can be repeated, because a successful visit starts and ends on the puppy selection.
 * Actions advance time through step(), which runs one frame and then observe(), so meter changes
 * and wishes are recorded whatever the child is doing. Once the play area stops being the running
 * scene, actions return false and the nested calls unwind. That is the normal end of play, so real
 * errors are reported separately with ADD_FAILURE.
 */
#include "tests/game/child_visit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <box2d/box2d.h>

#include "Classes/CharacterSelection.h"
#include "Classes/CompleteScreen.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/MainScreen.h"
#include "Classes/playarea/PlayArea.h"
#include "tests/game/activity_seams.h"
#include "Classes/Wishes.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Transition.h"
#include "host/EntryPoints.h"
#include "tests/support/needs_assets.h"

namespace childvisit {

namespace {

constexpr double kFrame = 1.0 / 60;
// The meter counts as full from this reading on, without waiting for exactly 100.
constexpr float kFullAt = 99;
using S = DressUpState;

// The voice lines the game can speak, by file name: the "[name.mp3]" heads of their source.
const std::set<std::string>& voiceFiles() {
    // Read once, on the first call. If the file cannot be opened the set stays empty, and no sound
    // is then counted as a voice line.
    static const std::set<std::string> files = [] {
        std::set<std::string> out;
        std::ifstream in(std::string(WW_SOURCE_DIR) + "/tools/assetgen/sources/voices/lines.txt");
        // A line "[hello.mp3]" yields "hello.mp3"; an empty pair of brackets is skipped by the
        // length test.
        for (std::string line; std::getline(in, line);)
            if (line.size() > 2 && line.front() == '[' && line.back() == ']') out.insert(line.substr(1, line.size() - 2));
        return out;
    }();
    return files;
}

// Positive angles turn counter-clockwise with y pointing up. For example, (-110, 0) turned by -45
// becomes about (-78, 78), so a finger on the left moves up, which is clockwise.
ww::Vec2 rotated(ww::Vec2 v, float degrees) {
    const float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Both halves must match: reaching phase 3 through the side panel does not count as reaching it
// through the bubble.
bool VisitRecord::entered(int phase, Entry how) const {
    return std::find(entries.begin(), entries.end(), std::pair{phase, how}) != entries.end();
}

Child::Child(ww::Headless& h, Options o) : h_(h), o_(std::move(o)) {
    // Without a picture directory gl_ stays null and shot() returns at once, so the same visit can
    // run with no renderer.
    if (!o_.shotDir.empty()) {
        std::filesystem::create_directories(o_.shotDir);
        gl_ = ww::GLRenderer::createOffscreen(o_.frame);
        if (!gl_) ADD_FAILURE() << "pictures asked for, but no offscreen GL renderer";
    }
}

Child::~Child() {
    area_ = {};
    meterAction_ = {};
}

// --- time and fingers ------------------------------------------------------------------------

void Child::step() {
    h_.step();
    // Has to follow every frame. A loop that called h_.step() directly could miss a bubble at
    // opacity 0 or a short meter change.
    observe();
}

// Rounds to whole frames, at least one: 0.3 s becomes 18. During play it stops early with false
// when the play area goes away; in the menus and the reward, where playing_ is false, it runs its
// full length and returns true.
bool Child::wait(double seconds) {
    const int frames = std::max(1, int(seconds / kFrame + 0.5));
    for (int i = 0; i < frames; ++i) {
        step();
        if (playing_ && !live()) return false;
    }
    return !playing_ || live();
}

// Finger down and finger up fall in separate frames, so a tap costs two frames and the game sees
// the press before the release.
bool Child::tap(ww::Vec2 at) {
    h_.down(1, at);
    step();
    h_.up(1, at);
    step();
    return !playing_ || live();
}

// A bounding box is in the parent's coordinates, so it is the parent, not the node itself, that
// converts the middle to world space. A node without a parent is taken to be in world space
// already.
ww::Vec2 Child::centre(const ww::Node* n) {
    const ww::Rect b = n->boundingBox();
    const ww::Vec2 mid(b.midX(), b.midY());
    return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
}

bool Child::tapOn(const ww::Node* n) { return tap(centre(n)); }

// Each position is worked out from the start point, so rounding does not add up and the last move
// lands exactly on the target. The result is live() alone, without regard to playing_, so this is
// for the play area only.
bool Child::drag(ww::Vec2 from, ww::Vec2 to, int frames) {
    h_.down(1, from);
    step();
    for (int i = 1; i <= frames; ++i) {
        h_.move(1, from + (to - from) * (float(i) / float(frames)));
        step();
    }
    // Held still before lifting, so the panel stops where the finger left it.
    for (int i = 0; i < 12; ++i) step();
    h_.up(1, to);
    step();
    return live();
}

// Drags the panel until the item's centre lies in the band where a tap will reach it. The band is
// the overlap of the panel's view, the window and lo to hi, less 15 on both sides: a view from 100
// to 900 in a 1024 wide window gives 115 to 885.
bool Child::bringIntoView(ww::ScrollView* panel, const ww::Node* item, float lo, float hi) {
    constexpr float kMargin = 15;
    const float winWidth = ww::Director::get().getWinSize().width;
    auto band = [&] {
        const ww::Rect view = panel->viewRectInWorld();
        return std::pair{std::max({view.minX(), 0.0f, lo}) + kMargin, std::min({view.maxX(), winWidth, hi}) - kMargin};
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto [a, b] = band();
        const float x = centre(item).x;
        if (x >= a && x <= b) return true;
        // One drag covers at most 350, centred on the band so both ends stay on the panel. With
        // the band 115 to 885 and an item at 1200, the wish is -700, cut to -350: the finger goes
        // from 675 to 325. A panel that follows the finger then has the item at 850, inside the
        // band.
        const float dx = std::clamp((a + b) / 2 - x, -350.0f, 350.0f);
        const ww::Vec2 from((a + b) / 2 - dx / 2, panel->viewRectInWorld().midY());
        if (!drag(from, from + ww::Vec2(dx, 0), 30)) return false;
        // The panel may still glide or spring back after release. Measuring before it rests would
        // aim the next drag, or the tap, at a place the item is leaving. The wait ends after 120
        // frames at the latest.
        for (int i = 0; i < 120 && panel->isSettling(); ++i) step();
    }
    const auto [a, b] = band();
    ADD_FAILURE() << "could not bring an item at x " << centre(item).x << " between " << a << " and " << b;
    return false;
}

// Looks for a T among the direct children of the running scene. During a transition the result is
// null, so callers that loop on it also wait for the fade to finish before they tap.
template <class T>
T* Child::runningLayer() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    if (!s || dynamic_cast<ww::TransitionScene*>(s)) return nullptr;
    for (ww::Node* c : s->getChildren())
        if (auto* l = dynamic_cast<T*>(c)) return l;
    return nullptr;
}

// --- pictures --------------------------------------------------------------------------------

void Child::shot(const std::string& what) {
    // Draws the present state without running a step, so taking pictures adds no frames to the
    // visit.
    if (!gl_) return;
    char name[160];
    // The third picture for puppy 1 in a class named "small" could be
    // "visit-small-puppy1-03-wish-41.png". Before the first visit there is no record and the puppy
    // number is 0.
    std::snprintf(name, sizeof name, "visit-%s-puppy%d-%02d-%s.png", o_.className.c_str(), rec_ ? rec_->puppy : 0,
                  ++shotNumber_, what.c_str());
    h_.notePicture(name);
    const std::string path = o_.shotDir + "/" + name;
    gl_->beginFrame();
    ww::Director::get().drawScene(*gl_);
    gl_->endFrame();
    if (ww::captureScreenshot(*gl_, path)) shots_.push_back(path);
    else ADD_FAILURE() << "no picture written to " << path;
}

// --- launch and the menus ----------------------------------------------------------------------

bool Child::launch() {
    // Paths, entry points and globals are all put in place before the library loads and the
    // renderer starts, so the game begins from a fresh state and finds its assets in the test's
    // directory.
    ww::files::setSearchPaths({wwtest::assetDir()});
    wwhost::resetEntryPoints();
    resetGlobals();
    ww_host_library_load(nullptr);
    ww_host_renderer_init(int(o_.frame.width), int(o_.frame.height));
    step();
    shot("splash");
    // Waits for the layer instead of a fixed time, with a limit of 600 frames, about 10 s. The
    // other scene changes are awaited in the same way.
    for (int i = 0; i < 600 && !runningLayer<MainScreen>(); ++i) step();
    MainScreen* main = runningLayer<MainScreen>();
    if (!main) {
        ADD_FAILURE() << "no main screen after the splash";
        return false;
    }
    // The title is spoken 3 s in; the play button has jumped into place by then.
    wait(3.5);
    shot("main-screen");
    tapOn(main->getPlayButton());
    for (int i = 0; i < 600 && !runningLayer<CharacterSelection>(); ++i) step();
    if (!runningLayer<CharacterSelection>()) {
        ADD_FAILURE() << "the play button did not lead to the puppy selection";
        return false;
    }
    return true;
}

// Plays one whole visit: pick a puppy, play until the meter sends the game to the reward, and
// return to the selection. It returns false only when a scene does not come up as expected;
// failures inside the activities are reported where they occur, and the visit still waits for the
// reward.
bool Child::visit(int puppy, Policy policy) {
    visits_.emplace_back();
    // Taken after the new record is added, because growing the list may move the older ones. A
    // pointer kept from an earlier visit could then be stale.
    rec_ = &visits_.back();
    rec_->puppy = puppy;
    rec_->policy = policy;
    roundDone_ = false;
    shotNumber_ = 0;

    // The puppies drop in during the first second; taps before it do nothing.
    wait(1.5);
    CharacterSelection* sel = runningLayer<CharacterSelection>();
    if (!sel) {
        ADD_FAILURE() << "not on the puppy selection";
        return false;
    }
    shot("selection");
    tapOn(puppy == 1 ? sel->getLeftPuppy() : sel->getRightPuppy());
    rec_->pickedAt = h_.now();
    for (int i = 0; i < 600 && !runningLayer<PlayArea>(); ++i) step();
    PlayArea* pa = runningLayer<PlayArea>();
    if (!pa) {
        ADD_FAILURE() << "picking puppy " << puppy << " did not open the play area";
        return false;
    }
    area_ = pa;
    // live() compares the running scene with this one, so it must be set together with area_
    // before the next step. Otherwise observe() would take the play area for gone and drop it.
    playScene_ = ww::Director::get().getRunningScene();
    playing_ = true;
    // No real opacity is -1, so a bubble found at 0 in the very first frame still counts as a new
    // wish.
    lastOpacity_ = -1;
    lastWish_ = wishes::kNone;
    meterAction_ = {};
    if (characterSelected != puppy) ADD_FAILURE() << "picked puppy " << puppy << ", playing " << characterSelected;

    shot("curtain");
    if (wait(o_.pace) && closeCurtain()) {
        rec_->entries.emplace_back(shownPhase(), Entry::Curtain);
        // The chain stops at the first activity that returns false. If the meter fills halfway
        // through, the rest is skipped, roundDone_ stays false and the round's end time is not
        // set.
        if (policy == Policy::RoundFirst && wait(0.5) && bath() && photoStudio() && toyRoom() && feed() && dressUp()) {
            roundDone_ = true;
            rec_->roundDoneAt = h_.now();
            rec_->meterAfterRound = area_->progressValue();
            shot("round-done");
        }
        // Under the wishes-only policy this is the whole of the play. The result is ignored
        // because followWishes() returns false however it ends; leaving the play area is the
        // expected way out.
        if (live()) followWishes();
    }
    // From here wait() must run its full time although the play area is no longer live.
    playing_ = false;

    // The reward: two kisses, then back to the selection 12 s later.
    for (int i = 0; i < 600 && !runningLayer<CompleteScreen>(); ++i) step();
    if (!runningLayer<CompleteScreen>()) {
        ADD_FAILURE() << "no reward scene";
        return false;
    }
    // The reward begins when the play area hands over to it, with the fade.
    for (const auto& e : h_.events("scene"))
        if (e.value("name", "") == "CompleteScreen") rec_->rewardAt = e.value("t", 0.0);
    rec_->rewardPuppy = characterSelected;
    // The first kiss and its mark.
    wait(0.6);
    shot("reward");
    // The limit of 30 s leaves ample room for a reward of about 12 s.
    for (int i = 0; i < 60 * 30 && !runningLayer<CharacterSelection>(); ++i) step();
    if (!runningLayer<CharacterSelection>()) {
        ADD_FAILURE() << "the reward did not hand back to the puppy selection";
        return false;
    }
    rec_->backAt = h_.now();
    shot("selection-again");

    // The time limits keep out sounds from before the pick or after the return. Voice lines count
    // from the pick up to the reward, kisses from the reward up to the selection.
    for (const auto& e : h_.events("sound")) {
        const double t = e.value("t", 0.0);
        const std::string file = e.value("file", "");
        if (t >= rec_->pickedAt && t <= rec_->rewardAt && voiceFiles().count(file)) rec_->voiceLines.push_back(file);
        if (t >= rec_->rewardAt && t <= rec_->backAt && file == "KISS.mp3") ++rec_->kisses;
    }
    return true;
}

// --- the play area -----------------------------------------------------------------------------

bool Child::live() const { return area_ && ww::Director::get().getRunningScene() == playScene_; }

// Gives 0 when the play area is not running or none of its five activities is shown, so the result
// never matches a real phase by accident.
int Child::shownPhase() const {
    if (!live()) return 0;
    for (int n = 1; n <= 5; ++n)
        if (isPhaseShown(area_->activity(n).root())) return n;
    return 0;
}

bool Child::curtainUp() const { return live() && area_->loadingClose; }

bool Child::closeCurtain() {
    if (!curtainUp()) {
        ADD_FAILURE() << "no curtain to close";
        return false;
    }
    // The close button exists only while the curtain is up, and curtainUp() relies on that: a null
    // loadingClose means the curtain is gone.
    tapOn(area_->loadingClose);
    if (curtainUp()) {
        ADD_FAILURE() << "the curtain's close button did not close it";
        return false;
    }
    return wait(0.3);
}

// Leaves the child in the wanted activity with the curtain closed. If that activity is already on
// screen, it does nothing and records no entry, so callers can use it freely to get back after a
// wish has led elsewhere.
bool Child::enterBySidePanel(int phase) {
    if (!live()) return false;
    if (shownPhase() == phase) return true;
    tapOn(area_->sidePanelButtons[phase]);
    if (!wait(0.6)) return false;
    // A side-panel button must bring both the right activity and a curtain. This is the difference
    // from the bubble, which must switch without one.
    if (!curtainUp() || shownPhase() != phase) {
        ADD_FAILURE() << "side-panel button " << phase << " showed phase " << shownPhase()
                      << (curtainUp() ? " behind the curtain" : " without the curtain");
        return false;
    }
    shot("curtain-" + std::to_string(phase));
    if (!wait(o_.pace) || !closeCurtain()) return false;
    rec_->entries.emplace_back(phase, Entry::SidePanel);
    return true;
}

bool Child::bubbleTappable() const {
    if (!live() || curtainUp() || PhotoActivityTestSeam(area_.get()).state().isPopupOpen || ToysActivityTestSeam(area_.get()).state().isCdPopupOpen) return false;
    // A bubble can exist but be hidden, squeezed to zero width or still fading. Only a fully
    // opaque one that holds a real wish is worth tapping.
    const ww::Sprite* b = area_->thinkPopup;
    return b->isVisible() && b->getScaleX() != 0 && b->getOpacity() == 255 && wishes::phaseOf(area_->thinkPopupNo) != 0;
}

// Called between the steps of the round to grant a wish that has turned up. True means carry on,
// whether or not there was one; false means the play area is gone or the wish failed. A granted
// wish may already have done the caller's next step, so callers look at the record again
// afterwards.
bool Child::checkpoint() {
    if (!live()) return false;
    if (!bubbleTappable()) return true;
    // In the middle of the round only a wish of the activity at hand is granted.
    if (rec_->policy == Policy::RoundFirst && !roundDone_ && wishes::phaseOf(area_->thinkPopupNo) != shownPhase())
        return true;
    return grantWish();
}

void Child::onWishDrawn() {
    const int drawn = area_->thinkPopupNo;
    // The draw is recorded for both policies, first as the game's own. Steering replaces this
    // entry further down.
    rec_->wishesDrawn.push_back({h_.now(), drawn, false});
    if (rec_->policy != Policy::WishesOnly) return;
    // The next activity the bubble has not led into, other than the one on screen.
    int want = 0;
    // With phase 1 on screen and only phase 2 entered by bubble so far, want becomes 3. It stays 0
    // when nothing is left to visit, and the game's own draw then stands.
    for (int p : {2, 3, 4, 5, 1})
        if (!want && p != shownPhase() && !rec_->entered(p, Entry::Bubble)) want = p;
    if (!want || wishes::phaseOf(drawn) == want) return;

    // The wish comes when the game draws one; only which wish is the visit's choice. The draw is
    // made again with the source seeded for the wanted number.
    int wanted = 0;
    switch (want) {
        case 1: {
            // An item of a category the puppy does not wear yet, else other shoes.
            const int items[5] = {DressUpActivityTestSeam(area_.get()).state().wornDressNo, DressUpActivityTestSeam(area_.get()).state().wornGlassesNo, DressUpActivityTestSeam(area_.get()).state().wornBeltNo,
                                  DressUpActivityTestSeam(area_.get()).state().wornHatNo, DressUpActivityTestSeam(area_.get()).state().wornShoesNo};
            // Same order as items, since one index picks from both arrays.
            static constexpr wishes::Kind kinds[5] = {wishes::Kind::Dress, wishes::Kind::Glasses, wishes::Kind::Belt,
                                                      wishes::Kind::Hat, wishes::Kind::Shoes};
            // Stops at the first bare category, or at the shoes if the first four are worn. With a
            // dress and glasses on and no belt, c is 2 and the wish is belt 2. Shoes number 2
            // already worn lead to a wish for number 3, so the wish asks for a change.
            int c = 0;
            while (c < 4 && items[c] != 0) ++c;
            wanted = wishes::wishFor(kinds[c], items[c] == 2 ? 3 : 2);
            break;
        }
        case 2: wanted = wishes::wishFor(wishes::Kind::Bath, 1); break;
        case 3: wanted = wishes::wishFor(wishes::Kind::Picture, 1); break;
        case 4: wanted = wishes::wishFor(wishes::Kind::Toy, 0); break;
        // Puppy 1 wishes for food 4, puppy 2 for food 7.
        case 5: wanted = wishes::wishFor(wishes::Kind::Food, 1 + rec_->puppy * 3); break;
        default: return;
    }
    // Tries seeds until the first number drawn, taken as 1 to 80, is the wanted wish. The formula
    // has to agree with the first draw in setThinkPopup(), and a wanted number outside 1 to 80
    // would never end the search.
    for (;; ++steerSeed_) {
        ww::random::seed(uint64_t(steerSeed_));
        if (int(ww::random::next() % 80u) + 1 == wanted) break;
    }
    // The trial above used up the first number, so the same seed is set again for the game to draw
    // it. Moving on by one afterwards makes the next search start from a different seed.
    ww::random::seed(uint64_t(steerSeed_++));
    area_->setThinkPopup();
    if (area_->thinkPopupNo != wanted) {
        ADD_FAILURE() << "steering the wish to " << wanted << " drew " << area_->thinkPopupNo;
        return;
    }
    // Overwrites the entry instead of adding one, so a steered wish is counted once.
    rec_->wishesDrawn.back() = {h_.now(), wanted, true};
}

// Compares each frame with the one before and records what changed. It does nothing until visit()
// has set area_, and again after the play area has gone.
void Child::observe() {
    if (!area_) return;
    if (!live()) {
        // The last meter change has no successor to close it, so its reached value is read here,
        // while area_ is still held. Clearing area_ first would lose it.
        if (meterAction_ && !rec_->meter.empty()) rec_->meter.back().reached = area_->progressValue();
        meterAction_ = {};
        area_ = {};
        playScene_ = nullptr;
        return;
    }
    const float v = area_->progressValue();
    auto* change = dynamic_cast<ww::ProgressFromTo*>(area_->progressBar->getActionByTag(-1));
    if (change != meterAction_.get()) {
        // A change that is replaced midway ends where its successor starts. If 0 to 20 is cut off
        // by a change from 12 to 30, its reached value is 12. With no successor, the current
        // reading is used.
        if (meterAction_ && !rec_->meter.empty()) rec_->meter.back().reached = change ? change->fromPercentage() : v;
        if (change)
            rec_->meter.push_back({h_.now(), change->fromPercentage(), change->toPercentage(),
                                   float(change->getDuration()), v});
        meterAction_ = change;
    }
    // fullAt is negative until the first full reading, so later frames do not move the time.
    if (rec_->fullAt < 0 && v >= kFullAt) rec_->fullAt = h_.now();

    // Whoever fulfilled it, a granted wish leaves no wish behind.
    if (wishes::phaseOf(lastWish_) != 0 && area_->thinkPopupNo == wishes::kNone) rec_->wishesGranted.push_back(lastWish_);
    // Only a new wish leaves the bubble at opacity 0.
    const int opacity = area_->thinkPopup->getOpacity();
    // Fires on the change to 0, not on every frame the bubble stays there.
    if (opacity == 0 && lastOpacity_ != 0) onWishDrawn();
    // Read again, as onWishDrawn() may have redrawn the bubble. The wish on the next line must
    // likewise be the steered one, or the wrong number would later be recorded as granted.
    lastOpacity_ = area_->thinkPopup->getOpacity();
    lastWish_ = area_->thinkPopupNo;
}

// Does what the bubble asks, from tapping it to checking that the wish is cleared. It must be
// called only when the bubble is tappable, because a wish number without a group would leave g
// with nothing to read.
bool Child::grantWish() {
    const int wish = area_->thinkPopupNo;
    const wishes::Group* g = wishes::groupOf(wish);
    // The phase on screen is noted before the tap, since tapping the bubble may switch activities
    // and the later waits depend on where the child came from.
    const int owner = g->phase, from = shownPhase(), item = wishes::itemOf(wish);
    shot("wish-" + std::to_string(wish));
    if (!tapOn(area_->thinkPopup)) return false;
    if (owner != from) {
        if (!wait(0.6)) return false;
        if (shownPhase() != owner || curtainUp()) {
            ADD_FAILURE() << "the bubble with wish " << wish << " showed phase " << shownPhase()
                          << (curtainUp() ? " behind the curtain" : "");
            return false;
        }
        rec_->entries.emplace_back(owner, Entry::Bubble);
    }
    bool ok = true;
    switch (g->kind) {
        case wishes::Kind::Dress:
        case wishes::Kind::Belt:
        case wishes::Kind::Shoes:
        case wishes::Kind::Glasses:
        case wishes::Kind::Hat: {
            // The bubble opens the wished item's panel and slides to it.
            if (!wait(1.6)) return false;
            // Categories and items count from 1, the arrays from 0: item 3 of category 2 is
            // [1][2].
            ww::MenuItemImage* button = DressUpActivityTestSeam(area_.get()).state().wardrobeItems[g->wardrobeCategory - 1][item - 1];
            ok = bringIntoView(DressUpActivityTestSeam(area_.get()).state().wardrobePanels[g->wardrobeCategory - 1], button) && tapOn(button);
            if (ok) rec_->categoriesWorn.insert(g->wardrobeCategory);
            break;
        }
        case wishes::Kind::Bath: ok = wholeBath(); break;
        case wishes::Kind::Picture: ok = takeAndDownloadPicture(); break;
        case wishes::Kind::Curtain: ok = chooseCurtain(item); break;
        case wishes::Kind::Toy:
            // The strip needs time to slide in only after a switch; when the child was in the toy
            // room already, it is in place.
            if (owner != from && !wait(1.4)) return false;
            ok = pickToy(item) && playWithToy(item);
            break;
        case wishes::Kind::Food:
            if (owner != from && !wait(1.4)) return false;
            ok = eat(item);
            break;
    }
    // Checked before ok and before the wish itself: granting it may fill the meter and end the
    // play area, and that is no failure.
    if (!live()) return false;
    if (!ok) return false;
    if (area_->thinkPopupNo != wishes::kNone) {
        ADD_FAILURE() << "wish " << wish << " was not granted";
        return false;
    }
    return wait(o_.pace);
}

// --- dressing up -------------------------------------------------------------------------------

bool Child::putOn(int category, int n) {
    ww::ScrollView* panel = DressUpActivityTestSeam(area_.get()).state().wardrobePanels[category - 1];
    ww::MenuItemImage* button = DressUpActivityTestSeam(area_.get()).state().wardrobeItems[category - 1][n - 1];
    if (!bringIntoView(panel, button) || !tapOn(button)) return false;
    // The item must be visible on the puppy; a tap alone proves nothing. Only then is the category
    // noted as worn.
    if (DressUpActivityTestSeam(area_.get()).wornSprite(category) == nullptr || !DressUpActivityTestSeam(area_.get()).wornSprite(category)->isVisible()) {
        ADD_FAILURE() << "item " << n << " of category " << category << " is not worn";
        return false;
    }
    rec_->categoriesWorn.insert(category);
    if (!wait(o_.pace)) return false;
    shot("wearing-" + std::to_string(category) + "-" + std::to_string(n));
    return true;
}

bool Child::dressUp() {
    const int puppy = rec_->puppy;
    for (int c : {S::kDress, S::kGlasses, S::kBelt, S::kHat, S::kShoes}) {
        if (!checkpoint() || !enterBySidePanel(1)) return false;
        // Comes after checkpoint(), which may just have put on an item of this category for a
        // wish.
        if (rec_->categoriesWorn.count(c)) continue;
        // Its wardrobe button opens the category's panel, which slides in and then takes taps.
        if (!tapOn(DressUpActivityTestSeam(area_.get()).state().wardrobeButtons[c - 1]) || !wait(2.1)) return false;
        // Stays within 1 to 3 and varies with puppy and category: puppy 1 and category 2 give 1 +
        // 3 % 3 = 1.
        if (!putOn(c, 1 + (puppy + c) % 3)) return false;
    }
    // The hat may have come with a wish; either way it is turned once it is on.
    if (!rec_->hatTurned && (!checkpoint() || !enterBySidePanel(1) || !DressUpActivityTestSeam(area_.get()).state().isHatWorn || !turnHat()))
        return false;
    shot("dressed");
    return true;
}

// Holds one finger on the hat and moves a second one around it. A hat must be worn, as wornHat is
// used without a check.
bool Child::turnHat() {
    ww::Sprite* hat = DressUpActivityTestSeam(area_.get()).state().wornHat;
    const ww::Rect box = hat->boundingBox();
    // On the crown, clear of the glasses below it.
    const ww::Vec2 a = hat->getParent()->convertToWorldSpace({box.midX(), box.minY() + box.size.height * 0.75f});
    const ww::Vec2 arm(-110, 0);
    const float before = hat->getRotation();
    h_.down(1, a);
    step();
    h_.down(2, a + arm);
    step();
    // Fifteen moves of 3 degrees make 45 in all. The second finger starts 110 to the left and
    // circles clockwise at that distance, so the gesture is a pure turn.
    for (int i = 1; i <= 15; ++i) {
        h_.move(2, a + rotated(arm, -3.0f * float(i)));
        step();
    }
    shot("hat-turned");
    // Lifted where the last move ended, so the release adds no turn of its own.
    h_.up(2, a + rotated(arm, -45));
    step();
    h_.up(1, a);
    step();
    const float turned = std::abs(hat->getRotation() - before);
    // At least 30 of the 45 degrees must arrive. The direction is not checked.
    if (turned < 30) {
        ADD_FAILURE() << "two fingers turned the hat by only " << turned << " degrees";
        return false;
    }
    rec_->hatTurned = true;
    return wait(o_.pace);
}

// --- bath ----------------------------------------------------------------------------------------

bool Child::bath() {
    if (!checkpoint()) return false;
    // The wish granted at the checkpoint may have been the bath itself.
    if (rec_->bathed) return true;
    return enterBySidePanel(2) && wait(o_.pace) && wholeBath();
}

// Takes the puppy through foam, rinse, drops and drying. The order is fixed, because each tool
// works on the state the one before has left, and that state is checked before going on.
bool Child::wholeBath() {
    BathState& b = BathActivityTestSeam(area_.get()).state();
    // The bath compares the play area's touch point with its own layer's boxes as they are.
    ww::Vec2 finger;
    // finger keeps the last world position, so lift() releases the tool exactly where it was moved
    // to.
    auto press = [&](const ww::Node* n) {
        const ww::Rect box = n->boundingBox();
        finger = area_->convertToWorldSpace({box.midX(), box.midY()});
        h_.down(1, finger);
        step();
    };
    auto moveTo = [&](ww::Vec2 p) {
        finger = area_->convertToWorldSpace(p);
        h_.move(1, finger);
        step();
    };
    auto lift = [&] {
        h_.up(1, finger);
        step();
        return live();
    };
    auto marker = [&](int i) { return b.dirtMarkers[i]->getPosition(); };

    // Dirty to foamed: the sponge (its probe hangs 20 left of and 30 above the finger) over every
    // marker of the dirt map; the complete foam drops it by itself.
    press(b.sponge);
    // For a marker at (400, 300) the finger goes to (420, 270), which puts the probe on the
    // marker. The loop ends as soon as bathTool is no longer 1, because the sponge has then been
    // dropped.
    for (int i = 0; i < BathState::kMarkers && b.bathTool == 1; ++i) moveTo(marker(i) + ww::Vec2(20, -30));
    if (!lift() || !wait(1.1)) return false;
    if (!b.shampooDone) {
        ADD_FAILURE() << "the sponge left the foam incomplete";
        return false;
    }
    shot("bath-foam");

    // Foamed to rinsed: the shower swept over the puppy, each place wetted long enough.
    press(b.showerHead);
    // The limits start inside out, so the first point sets all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    auto grow = [&](ww::Vec2 p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    };
    for (int i = 0; i < BathState::kMarkers; ++i) grow(marker(i));
    for (int n = 1; n < BathState::kSlots; ++n)
        if (n != 4) grow(b.washRects[n].origin);
    // The wet area hangs down-left of the finger.
    const ww::Rect spray = b.showerSpray->boundingBox();
    // The offset from the finger to the middle of the wet area. Subtracting it from a target puts
    // the water, not the finger, on that spot.
    const ww::Vec2 hang = ww::Vec2(spray.midX(), spray.midY()) - b.showerSpray->getPosition() + ww::Vec2(-50, 150);
    bool shot1 = false;
    // The grid runs up to one step past the far edge so the border gets wet too. From 100 to 250,
    // the rows are 100, 160, 220 and 280.
    for (float y = y0; y <= y1 + 60; y += 60)
        for (float x = x0; x <= x1 + 60; x += 60) {
            // Holds each place for 52 frames, nearly 0.9 s. The finger shifts by one unit every
            // frame, so it keeps sending real moves.
            for (int k = 0; k < 52; ++k) moveTo(ww::Vec2(x + float(k % 2), y) - hang);
            if (!shot1 && y > (y0 + y1) / 2) {
                shot("bath-shower");
                shot1 = true;
            }
        }
    if (!lift()) return false;

    // Rinsed to wet: the drops come, and the dryer may be used.
    for (int i = 0; i < 5 * 60 && b.hairDryer->getOpacity() != 255; ++i) step();
    if (!wait(0.5)) return false;
    // The dryer turning fully opaque is taken as the sign that the drops are there; drying before
    // that would have nothing to work on.
    if (b.hairDryer->getOpacity() != 255) {
        ADD_FAILURE() << "no drops after the rinse";
        return false;
    }
    shot("bath-wet");

    // Wet to dry: the dryer (its probe 180 right of and 180 below the finger) over every drop.
    press(b.hairDryer);
    // A drop at (500, 400) sends the finger to (680, 220). The loop ends early once the dryer is
    // no longer the tool in hand.
    for (int k = 0; k < BathState::kDrops && b.bathTool == 3; ++k) moveTo(b.dropPoints[k] - ww::Vec2(-180, 180));
    if (!lift()) return false;
    // Dry means both: no drops left, and the foam flag cleared for the next bath.
    if (b.dropState != 0 || b.shampooDone) {
        ADD_FAILURE() << "the dryer left the puppy wet";
        return false;
    }
    rec_->bathed = true;
    if (!wait(o_.pace)) return false;
    shot("bath-dry");
    return true;
}

// --- photo studio --------------------------------------------------------------------------------

bool Child::chooseCurtain(int k) {
    if (!tapOn(PhotoActivityTestSeam(area_.get()).state().curtainButtons[k])) return false;
    if (PhotoActivityTestSeam(area_.get()).state().curtainNumber != k) {
        ADD_FAILURE() << "curtain button " << k << " did not choose its curtain";
        return false;
    }
    rec_->curtainChosen = true;
    return wait(o_.pace);
}

bool Child::takeAndDownloadPicture() {
    // Counted beforehand, because the host's log also holds pictures saved earlier in the run.
    // Exactly one more call is expected.
    const int shares = h_.count("host", "method", "SaveImageAndroidJNI");
    if (!tapOn(PhotoActivityTestSeam(area_.get()).state().cameraHitArea) || !wait(1.1)) return false;
    if (!PhotoActivityTestSeam(area_.get()).state().isPopupOpen || !PhotoActivityTestSeam(area_.get()).state().downloadButton->isVisible()) {
        ADD_FAILURE() << "the camera showed no preview";
        return false;
    }
    rec_->pictureTaken = true;
    shot("picture");
    if (!wait(o_.pace) || !tapOn(PhotoActivityTestSeam(area_.get()).state().downloadButton)) return false;
    // The one tap must both save the picture and close the preview. An open preview would also
    // keep the bubble from being tapped.
    if (h_.count("host", "method", "SaveImageAndroidJNI") != shares + 1 || PhotoActivityTestSeam(area_.get()).state().isPopupOpen) {
        ADD_FAILURE() << "the download button did not save and share the picture";
        return false;
    }
    rec_->pictureDownloaded = true;
    if (!wait(o_.pace)) return false;
    shot("downloaded");
    return true;
}

bool Child::photoStudio() {
    if (!checkpoint() || !enterBySidePanel(3) || !wait(o_.pace)) return false;
    // Gives 2 to 5. The visit count includes the present visit, so puppy 1 on the first visit gets
    // 2 + 2 % 4 = 4.
    const int k = 2 + (rec_->puppy + int(visits_.size())) % 4;
    if (!chooseCurtain(k == PhotoActivityTestSeam(area_.get()).state().curtainNumber ? 5 : k)) return false;
    shot("studio");
    // A wish may have come up while the curtain was being admired, so the checks are repeated
    // before the camera is used.
    if (!checkpoint() || !enterBySidePanel(3)) return false;
    return takeAndDownloadPicture();
}

// --- toy room ------------------------------------------------------------------------------------

bool Child::pickToy(int n) {
    // Taps at the strip's very edges do nothing.
    const float posX = POSX();
    ww::ScrollView* strip = ToysActivityTestSeam(area_.get()).state().toyScrollView;
    ww::MenuItemImage* button = ToysActivityTestSeam(area_.get()).state().toyButtons[n];
    // With posX at 1 and the margin of 15, the button's centre has to lie between 55 and 960.
    if (!bringIntoView(strip, button, 40 * posX, 975 * posX)) return false;
    if (!tapOn(button)) return false;
    if (ToysActivityTestSeam(area_.get()).state().currentToy != n) {
        ADD_FAILURE() << "toy button " << n << " did not bring its toy";
        return false;
    }
    rec_->toysTried.insert(n);
    return true;
}

bool Child::throwBall() {
    // It falls in and bounces; the child catches it where it lies and flings it up and right.
    if (!wait(2.5)) return false;
    const ww::Sprite* ball = ToysActivityTestSeam(area_.get()).state().ballSprite;
    // Read only after the wait, since the ball has moved since it was dropped in.
    const ww::Vec2 at = ball->getParent()->convertToWorldSpace(ball->getPosition());
    h_.down(1, at);
    step();
    if (!ToysActivityTestSeam(area_.get()).state().isBallDragged) {
        ADD_FAILURE() << "the ball was not caught";
        // The finger is lifted on failure too, so it does not stay down for whatever comes next.
        h_.up(1, at);
        step();
        return false;
    }
    // Six quick moves of (30, 25) end at (180, 150), the point of release, so the ball leaves the
    // finger while still in motion.
    for (int i = 1; i <= 6; ++i) {
        h_.move(1, at + ww::Vec2(30.f * i, 25.f * i));
        step();
    }
    h_.up(1, at + ww::Vec2(180, 150));
    step();
    const bool flying = ToysActivityTestSeam(area_.get()).state().ballBody && ToysActivityTestSeam(area_.get()).state().ballBody->GetLinearVelocity().Length() > 5;
    shot("ball-thrown");
    if (!flying) {
        ADD_FAILURE() << "the ball did not fly";
        return false;
    }
    rec_->ballThrown = true;
    return wait(2.0);
}

bool Child::turnCd() {
    ToysState& t = ToysActivityTestSeam(area_.get()).state();
    // The player opens its chooser once it has landed.
    if (!wait(0.7) || !tapOn(t.cdPlayer) || !wait(1.1)) return false;
    if (!t.isCdPopupOpen) {
        ADD_FAILURE() << "the CD player did not open its chooser";
        return false;
    }
    shot("cd-chooser");
    // Gives 1 to 8: puppy 1 on the first visit takes disc 1 + 4 % 8 = 5, whose cover is at index
    // 4.
    const int disc = 1 + (rec_->puppy * 3 + int(visits_.size())) % 8;
    if (!tapOn(t.cdCovers[disc - 1]) || !wait(0.6)) return false;
    if (t.selectedCd != disc || !t.cdInPlayer->isVisible()) {
        ADD_FAILURE() << "cover " << disc << " did not put its disc in the player";
        return false;
    }
    // A finger on the disc going round it.
    const ww::Vec2 mid = t.cdPlayer->getParent()->convertToWorldSpace(t.cdPlayer->getPosition());
    const ww::Vec2 arm(0, 24);
    // Counted before the finger goes down, as the same tune may have played on an earlier visit.
    const int tunes = h_.count("sound", "file", "Music " + std::to_string(disc) + ".mp3");
    h_.down(1, mid + arm);
    step();
    float turned = 0;
    // Forty moves of 9 degrees make one full clockwise circle, 24 from the disc's centre.
    for (int i = 1; i <= 40; ++i) {
        h_.move(1, mid + rotated(arm, -9.0f * float(i)));
        step();
        // The largest angle counts, since the final one may be near 0 again after a full circle.
        turned = std::max(turned, std::abs(t.cdInPlayer->getRotation()));
    }
    h_.up(1, mid + rotated(arm, -360));
    step();
    if (h_.count("sound", "file", "Music " + std::to_string(disc) + ".mp3") == tunes ||
        turned < 90) {
        ADD_FAILURE() << "turning the disc played no tune";
        return false;
    }
    rec_->cdTurned = true;
    return wait(o_.pace);
}

// Expects toy n to have just been picked. The first wait in each case covers the toy's entrance,
// as a touch before it lands would miss it. Toys without a case of their own, such as 2, 4 and 6,
// are just given time.
bool Child::playWithToy(int n) {
    ToysState& t = ToysActivityTestSeam(area_.get()).state();
    auto tapToy = [&](ww::Node* toy, double entrance) { return wait(entrance) && tapOn(toy) && wait(o_.pace); };
    switch (n) {
        case 0: return throwBall();
        case 1: {
            // Swept left, the dish flies and the puppy fetches it.
            if (!wait(0.3)) return false;
            const ww::Vec2 at = centre(t.dishSprite);
            return drag(at, at - ww::Vec2(120, 0), 6) && wait(3.0);
        }
        case 3: return tapToy(t.carSprite, 0.3) && wait(2.5);
        case 5: return tapToy(t.duckSprite, 0.6);
        case 7: {
            if (!wait(1.1)) return false;
            const ww::Vec2 at = centre(t.waterGunSprite);
            return drag(at, at + ww::Vec2(20, 10), 10) && wait(o_.pace);
        }
        case 8: return turnCd();
        case 9: return tapToy(t.radioSprite, 1.1) && wait(1.0);
        case 10: return tapToy(t.teddySprite, 1.1);
        default: return wait(o_.pace + 0.5);
    }
}

bool Child::toyRoom() {
    for (int n = 0; n < ToysState::kToyCount; ++n) {
        if (!checkpoint()) return false;
        // A wish granted at the checkpoint, now or earlier, may have covered this toy.
        if (rec_->toysTried.count(n)) continue;
        // Asked here, although the side-panel call would return at once, to save the 1.4 s wait
        // for each further toy.
        if (shownPhase() != 4) {
            // The strip slides in after the curtain.
            if (!enterBySidePanel(4) || !wait(1.4)) return false;
        }
        if (!pickToy(n) || !playWithToy(n)) return false;
        shot("toy-" + std::to_string(n));
    }
    return true;
}

// --- feeding -------------------------------------------------------------------------------------

bool Child::eat(int i) {
    // Foods count from 1, unlike the toys, which count from 0.
    FoodState& f = FoodActivityTestSeam(playtest::activityOf<FoodActivity>(area_.get(), 5)).state();
    ww::MenuItemImage* button = f.foodButtons[i - 1];
    if (!bringIntoView(f.foodScrollView, button) || !tapOn(button) || !wait(o_.pace)) return false;
    // A positive width of the hit area means there is food on the plate. The same test after the
    // last bite shows that it is empty.
    if (f.foodHitArea->getScaleX() <= 0) {
        ADD_FAILURE() << "food " << i << " was not served";
        return false;
    }
    shot("food-served");
    // Five bites in the right places empty the plate.
    for (int s = 0; s < FoodState::kBiteSpots; ++s) {
        // The spots are taken in order, with half a second for each bite to take effect before the
        // next.
        if (!tapOn(f.biteSpots[s]) || !wait(0.5)) return false;
        if (s == 2) shot("food-half-eaten");
    }
    if (f.foodHitArea->getScaleX() > 0) {
        ADD_FAILURE() << "five bites did not empty the plate of food " << i;
        return false;
    }
    ++rec_->foodsEaten;
    if (!wait(o_.pace)) return false;
    shot("food-eaten");
    return true;
}

bool Child::feed() {
    if (!checkpoint()) return false;
    if (rec_->foodsEaten > 0) return true;
    if (!enterBySidePanel(5) || !wait(1.4)) return false;
    // Gives 1 to 12: puppy 1 on the first visit eats food 1 + 6 % 12 = 7.
    return eat(1 + (rec_->puppy * 5 + int(visits_.size())) % 12);
}

// --- after the round ----------------------------------------------------------------------------

bool Child::followWishes() {
    // Half an hour of game time, not real time. The usual way out is checkpoint() or wait()
    // returning false when the full meter ends the play area; only running out of time is a
    // failure here.
    for (double until = h_.now() + 30 * 60; h_.now() < until;) {
        if (!checkpoint() || !wait(0.5)) return false;
    }
    ADD_FAILURE() << "half an hour of wishes and the meter is not full";
    return false;
}

}  // namespace childvisit
