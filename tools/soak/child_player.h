// A seeded player that plays the game the way a small child does, through the headless driver: taps
// and drags mostly on what is on screen, several fingers at once, mashing, the back key, trips to the
// background and host callbacks at random times. It writes what it played as a script and keeps the
// figures a long run is judged by.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HeadlessDriver.h"

namespace wwsoak {

// Something on screen a child may touch: its box in design units, its picture, how much it draws
// the eye (menu items most, backdrops least).
struct TouchTarget {
    float x0, y0, x1, y1;
    std::string image;
    float weight;
};

// What the running scene shows that can be touched, in drawing order; what a picture over most of
// the screen covers (a curtain, a popup's dim) is left out. Empty during a transition.
std::vector<TouchTarget> touchTargets();

struct ChildPlayerConfig {
    uint64_t seed = 1;
    // The activity (1..5) the child keeps coming back to; 0 takes each in turn.
    int phase = 0;
    // The puppy (1 or 2) it picks; 0 takes each in turn.
    int puppy = 0;
    // Simulated seconds to play: in the chosen activity with the chosen puppy when both are set,
    // else in all.
    double seconds = 180;
    // Simulated seconds between frames drawn offscreen, so pictures are decoded as on a device; 0 never.
    double drawEvery = 0;
    // Simulated seconds at first in which the child tries every activity before keeping to its own,
    // as children do, so the early memory samples already hold what the whole run shows.
    double warmUp = 0;
    // Simulated seconds between memory samples.
    double sampleEvery = 60;
};

// The fewest and the most of something within a minute.
struct Range {
    size_t least = 0, most = 0;
    void add(size_t v);
    bool empty = true;
};

struct MemorySample {
    double t = 0;
    std::string scene;
    // Since the last sample, in each scene shown: nodes in the running scene's tree, and the decoded
    // pixels the texture cache held, on the CPU or uploaded, once it let go of the pictures nothing
    // uses (checked every simulated second). The fewest is what the scene settles to; effects that
    // come and go (hearts, drops, clouds) only raise the most.
    std::map<std::string, Range> nodes, textureBytes;
    size_t textures = 0;  // cached textures at the sample
    long rssKb = 0;
};

struct PlayReport {
    double simulatedSeconds = 0;
    // Where the time went: scene names, and "PlayArea/N puppy P" for activity N with puppy P.
    std::map<std::string, double> seconds;
    std::map<std::string, int> sceneVisits;
    // Lines logged at level warning or error, with how often each came and when first.
    struct Problem {
        int count = 0;
        double firstAt = 0;
        size_t firstScriptLine = 0;
    };
    std::map<std::string, Problem> problems;
    int assertions = 0;
    std::map<std::string, int> gestures;
    std::vector<MemorySample> samples;
    size_t peakNodes = 0;
    size_t peakTextureBytes = 0;
};

class ChildPlayer {
public:
    explicit ChildPlayer(ChildPlayerConfig config);

    // The driver's live script; the player must outlive the run.
    wwhost::LiveScript liveScript();

    const PlayReport& report() const { return report_; }
    // Everything played so far, for `wigglewoof --headless --script` with the same --seed and --size
    // (the drawn frames are comments there).
    const std::string& script() const { return script_; }
    // Seconds spent in the chosen activity with the chosen puppy (or all, when not both are chosen).
    double goalSeconds() const;

    // Growth that looks like a leak: in each scene where a quarter of the run went, what the node
    // count or the texture bytes settled to in the last sample above the most of the first ten
    // samples that saw the scene. Empty when bounded.
    std::vector<std::string> unboundedGrowth() const;

    // The report as JSON.
    nlohmann::json reportJson() const;

private:
    bool next(double simSeconds, wwhost::Command* out);
    void observe(const nlohmann::json& e);
    void account(double now);
    void sample(double now);
    void plan();
    void steer();
    bool warmingUp() const;
    bool findImage(const std::string& image, float* x, float* y) const;

    // Gestures, each a few commands put on the queue.
    void tapSomething();
    void tapAnywhere();
    void dragSomething();
    void fingers();
    void holdAndWiggle();
    void mash();
    void idle(double lo, double hi);
    void backKey();
    void awayAndBack();
    void hostCallback();
    void interruption();

    void push(wwhost::Command c);
    void tap(float x, float y);
    void down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id, float x, float y);
    void wait(double s);
    void liftAllFingers();
    void pointIn(const TouchTarget& t, float* x, float* y);
    void randomPoint(float* x, float* y);
    double uniform(double lo, double hi);
    int below(int n);
    bool chance(double p);

    ChildPlayerConfig cfg_;
    std::mt19937_64 rng_;
    std::deque<wwhost::Command> queue_;
    // Fingers on the glass as the commands planned so far leave them: id -> last point.
    std::map<int, std::pair<float, float>> fingersDown_;
    PlayReport report_;
    std::string script_;
    size_t scriptLines_ = 0;
    double lastTime_ = 0, nextDraw_ = 0, nextSample_ = 0, now_ = 0;
    std::string where_;  // the state the time since the last call is counted for
    int turnPhase_ = 1, turnPuppy_ = 1;
    double turnStarted_ = 0;
    bool finishing_ = false;
    bool away_ = false;  // between a background and its foreground
    std::map<std::string, double> lastDone_;  // gesture -> when last played
    std::map<std::string, Range> nodesSinceSample_, texturesSinceSample_;  // scene -> this minute's range
    double lastTextureCheck_ = -1;
};

// The scene the player sees: the running scene's layer name, "transition" during one.
std::string runningSceneName();
// Nodes in the running scene's tree.
int runningSceneNodes();

}  // namespace wwsoak
