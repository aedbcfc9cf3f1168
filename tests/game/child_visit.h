// A scripted child's visit: the game launched, the main screen, a puppy picked, the activities
// played and the wishes granted (as the Policy says), until the meter is full and the reward hands
// back to the puppy selection.
// The child plays with its fingers only (taps, slow drags, a throw, a two-finger turn) and finds what
// to touch from the scenes' members. Every frame it notes the meter's changes and the wishes drawn.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace ww {
class Action;
class GLRenderer;
class Headless;
class Node;
class Scene;
class ScrollView;
}  // namespace ww
class PlayArea;

namespace childvisit {

enum class Entry { Curtain, SidePanel, Bubble };

enum class Policy {
    // Plays every activity once, entering each by the side panel and granting only the wishes of
    // the activity at hand; then follows the bubble until the meter is full.
    RoundFirst,
    // Does what the puppy wishes, each wish as soon as it shows, and waits for the next one in
    // between. The wishes are steered so that the bubble leads into every activity.
    WishesOnly,
};

// One change of the meter: the values it runs between, and where it was when it ended.
struct MeterStep {
    double t = 0;
    float from = 0, to = 0, seconds = 0;
    float reached = 0;
};

struct WishDrawn {
    double t = 0;
    int wish = 0;
    bool steered = false;  // the visit chose which wish it was (Policy::WishesOnly)
};

struct VisitRecord {
    int puppy = 0;
    Policy policy = Policy::RoundFirst;
    double pickedAt = 0, fullAt = -1, rewardAt = -1, backAt = -1;
    // When every activity had been played once, and the meter then; -1 when the reward came first.
    double roundDoneAt = -1;
    float meterAfterRound = -1;
    std::vector<MeterStep> meter;
    std::vector<std::pair<int, Entry>> entries;  // phase, and how it was entered
    std::vector<WishDrawn> wishesDrawn;
    std::vector<int> wishesGranted;
    std::vector<std::string> voiceLines;  // heard from the pick to the reward
    int rewardPuppy = 0;                  // the puppy the reward scene was made for
    int kisses = 0;                       // kiss sounds during the reward
    // What was played.
    std::set<int> categoriesWorn;  // wardrobe categories 1..5
    bool hatTurned = false;
    bool bathed = false;
    bool curtainChosen = false, pictureTaken = false, pictureDownloaded = false;
    std::set<int> toysTried;
    bool ballThrown = false, cdTurned = false;
    int foodsEaten = 0;

    bool entered(int phase, Entry how) const;
    // From the pick to the reward.
    double seconds() const { return rewardAt < 0 ? -1 : rewardAt - pickedAt; }
};

struct Options {
    ww::Size frame{1024, 768};
    std::string className = "tablet";
    // Seconds the child takes between two actions.
    float pace = 1.0f;
    // Where a picture of every step goes; empty for none.
    std::string shotDir;
};

class Child {
public:
    Child(ww::Headless& h, Options o);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Launches the game as a device's host does and goes on to the puppy selection.
    bool launch();
    // Picks `puppy` and plays until the reward has handed back to the puppy selection.
    bool visit(int puppy, Policy policy);

    const std::vector<VisitRecord>& visits() const { return visits_; }
    // Every picture written, in order.
    const std::vector<std::string>& shots() const { return shots_; }

private:
    // --- time and fingers ------------------------------------------------------------------
    void step();
    // Steps for `seconds`; false once the play area is gone (the reward has begun).
    bool wait(double seconds);
    bool tap(ww::Vec2 at);
    bool tapOn(const ww::Node* n);
    // A slow drag that leaves no glide behind.
    bool drag(ww::Vec2 from, ww::Vec2 to, int frames);
    // Drags a horizontal panel until `item` lies well inside it, the window and [lo, hi] (design x).
    bool bringIntoView(ww::ScrollView* panel, const ww::Node* item, float lo = -1e9f, float hi = 1e9f);
    static ww::Vec2 centre(const ww::Node* n);
    template <class T>
    static T* runningLayer();

    // --- the play area ---------------------------------------------------------------------
    bool live() const;
    int shownPhase() const;
    bool curtainUp() const;
    bool closeCurtain();
    // Into `phase` by its side-panel button, unless it is already shown.
    bool enterBySidePanel(int phase);
    bool bubbleTappable() const;
    // Between two actions: a wish that shows is granted first.
    bool checkpoint();
    bool grantWish();
    void observe();
    void onWishDrawn();
    void shot(const std::string& what);

    // --- the activities --------------------------------------------------------------------
    bool dressUp();
    bool putOn(int category, int item);
    bool turnHat();
    bool bath();
    // Dirty, foamed, rinsed, wet, dry.
    bool wholeBath();
    bool photoStudio();
    bool chooseCurtain(int k);
    bool takeAndDownloadPicture();
    bool toyRoom();
    bool pickToy(int n);
    bool playWithToy(int n);
    bool throwBall();
    bool turnCd();
    bool feed();
    bool eat(int food);
    // Grants every wish that shows, waiting in between, until the meter is full.
    bool followWishes();

    ww::Headless& h_;
    Options o_;
    std::unique_ptr<ww::GLRenderer> gl_;
    std::vector<VisitRecord> visits_;
    std::vector<std::string> shots_;
    VisitRecord* rec_ = nullptr;
    int shotNumber_ = 0;

    ww::RefPtr<PlayArea> area_;
    ww::Scene* playScene_ = nullptr;
    // In the play area: waits and taps end early once it has gone.
    bool playing_ = false;
    ww::RefPtr<ww::Action> meterAction_;
    int lastOpacity_ = -1;
    int lastWish_ = 100;
    bool roundDone_ = false;
    int steerSeed_ = 1;
};

}  // namespace childvisit
