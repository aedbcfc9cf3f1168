/*
 * Plays the game as a small child would, making up touches, keys and host calls from a seeded
 * random generator while the run goes on. The driver asks next() for one command at a time; when
 * the queue is empty, plan() first tries to steer towards the wanted puppy and activity, then
 * picks a weighted gesture whose commands all pass through push(). Targets come from walking the
 * live scene tree at planning time, while fingersDown_ tracks the fingers as the queue will leave
 * them. The same calls book time per scene, gather memory ranges and write a replayable script.
 * unboundedGrowth() and reportJson() judge and report the collected data at the end.
 */
#include "tools/soak/child_player.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Classes/Globals.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace wwsoak {

using wwhost::Command;
using K = wwhost::Command::Kind;

namespace {

constexpr double kFrame = 1.0 / 60.0;

Command make(K kind) {
    Command c{};
    c.kind = kind;
    return c;
}

// Down, move and up use the first point alone; x2 and y2 stay zero and matter just for drags.
Command fingerAt(K kind, int id, float x, float y) {
    Command c = make(kind);
    c.id = id;
    c.x1 = x;
    c.y1 = y;
    return c;
}

// The second number in statm is the resident set in pages, so with 4096-byte pages 1000 pages give
// 4000 kB. The result is 0 when the file can't be read.
long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The node itself counts, so a scene holding one childless layer gives 2.
int countNodes(const ww::Node* n) {
    int c = 1;
    for (const ww::Node* k : n->getChildren()) c += countNodes(k);
    return c;
}

// The pictures the child steers by, as the scenes name them.
std::string puppyPicture(int puppy) { return puppy == 1 ? "Character_2.png" : "Character_1.png"; }
std::string phaseButton(int phase) { return "Side_panel_" + std::to_string(phase) + ".png"; }

// One decimal for every coordinate. push() rounds through this same function, which keeps the
// played command equal to its script line.
std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", double(v));
    return b;
}

// The number of decimals here, four for a wait and three for a drag, must match the rounding in
// push(), or a replay would run on slightly different times.
std::string scriptLine(const Command& c) {
    switch (c.kind) {
        case K::Wait: {
            char b[48];
            std::snprintf(b, sizeof b, "wait %.4f", c.seconds);
            return b;
        }
        case K::Tap: return "tap " + fmt(c.x1) + " " + fmt(c.y1);
        case K::Down: return "down " + std::to_string(c.id) + " " + fmt(c.x1) + " " + fmt(c.y1);
        case K::Move: return "move " + std::to_string(c.id) + " " + fmt(c.x1) + " " + fmt(c.y1);
        case K::Up: return "up " + std::to_string(c.id) + " " + fmt(c.x1) + " " + fmt(c.y1);
        case K::Drag: {
            char b[48];
            std::snprintf(b, sizeof b, " %.3f", c.seconds);
            return "drag " + std::to_string(c.id) + " " + fmt(c.x1) + " " + fmt(c.y1) + " " + fmt(c.x2) + " " +
                   fmt(c.y2) + b;
        }
        case K::Back: return "back";
        case K::Background: return "background";
        case K::Foreground: return "foreground";
        case K::Host: return "host " + c.name + (c.arg.empty() ? "" : " " + c.arg);
        case K::Shot: return c.file.empty() ? "# draw" : "shot " + c.file;
        case K::Dump: return "dump " + c.file;
    }
    return "#";
}

}  // namespace

// The first value sets both ends, so the initial contents of least and most don't matter: adding 5
// and then 3 gives 3 to 5.
void Range::add(size_t v) {
    least = empty ? v : std::min(least, v);
    most = empty ? v : std::max(most, v);
    empty = false;
}

// A scene goes by the type of its first child that is a layer, and by its own type when it has
// none. During a transition the answer is "transition", so neither scene's time or node count is
// mixed with the other's.
std::string runningSceneName() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    if (!s) return "none";
    if (ww::Director::get().isInTransition()) return "transition";
    for (ww::Node* c : s->getChildren())
        if (dynamic_cast<ww::Layer*>(c)) return c->typeName();
    return s->typeName();
}

int runningSceneNodes() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    return s ? countNodes(s) : 0;
}

// The header is a line of the script too, so counting starts at 1 and scriptLines_ stays equal to
// the number of lines written.
ChildPlayer::ChildPlayer(ChildPlayerConfig config) : cfg_(config), rng_(config.seed) {
    script_ = "# a child's play, seed " + std::to_string(cfg_.seed) + "\n";
    scriptLines_ = 1;
}

// Both callbacks hold a bare pointer to this player, so it must stay alive and in place for as
// long as the driver uses the script.
wwhost::LiveScript ChildPlayer::liveScript() {
    wwhost::LiveScript s;
    s.next = [this](double t, Command* c) { return next(t, c); };
    s.observe = [this](const nlohmann::json& e) { observe(e); };
    return s;
}

bool ChildPlayer::warmingUp() const { return now_ < cfg_.warmUp; }

// Time that counts towards cfg_.seconds. With no phase and no puppy asked for it is the whole run;
// otherwise it is the sum over the matching play area keys, so phase 2 with puppy 0 adds
// "PlayArea/2 puppy 1" and "PlayArea/2 puppy 2". The keys must be spelled as account() builds
// them, or the goal is not reached.
double ChildPlayer::goalSeconds() const {
    if (cfg_.phase == 0 && cfg_.puppy == 0) return report_.simulatedSeconds;
    double sum = 0;
    for (int puppy = 1; puppy <= 2; ++puppy)
        for (int phase = 1; phase <= 5; ++phase) {
            if ((cfg_.phase && phase != cfg_.phase) || (cfg_.puppy && puppy != cfg_.puppy)) continue;
            auto it = report_.seconds.find("PlayArea/" + std::to_string(phase) + " puppy " + std::to_string(puppy));
            if (it != report_.seconds.end()) sum += it->second;
        }
    return sum;
}

// Charges the time since the last call to the place found at that call, then looks where the game
// is now. Refreshing where_ first would book the interval to the wrong place.
void ChildPlayer::account(double now) {
    double dt = now - lastTime_;
    if (dt > 0 && !where_.empty()) {
        report_.seconds[where_] += dt;
        auto slash = where_.find('/');
        // Play area time is booked twice, under "PlayArea/3 puppy 1" and under plain "PlayArea",
        // because unboundedGrowth() looks scenes up by their plain name. Adding up all the entries
        // therefore gives more than the run's length.
        if (slash != std::string::npos) report_.seconds[where_.substr(0, slash)] += dt;
    }
    lastTime_ = now;
    report_.simulatedSeconds = now;
    // Time in the background gets its own key, so it does not bring an activity closer to its
    // goal.
    if (away_) {
        where_ = "background";
        return;
    }
    where_ = runningSceneName();
    if (where_ == "PlayArea")
        where_ += "/" + std::to_string(whichPhase) + " puppy " + std::to_string(characterSelected);
}

// Closes one sampling interval: the ranges gathered by next() move into the sample and start empty
// again, so each sample describes just the time since the one before.
void ChildPlayer::sample(double now) {
    MemorySample s;
    s.t = now;
    s.scene = runningSceneName();
    s.nodes = std::move(nodesSinceSample_);
    nodesSinceSample_.clear();
    s.textureBytes = std::move(texturesSinceSample_);
    texturesSinceSample_.clear();
    s.textures = ww::TextureCache::get().count();
    s.rssKb = residentKb();
    // The peaks are folded in from the ranges here, so values seen after the last sample don't
    // reach them.
    for (const auto& [scene, r] : s.nodes) report_.peakNodes = std::max(report_.peakNodes, r.most);
    for (const auto& [scene, r] : s.textureBytes) report_.peakTextureBytes = std::max(report_.peakTextureBytes, r.most);
    report_.samples.push_back(s);
    // The sample also leaves a "#" line in the script as a landmark, at 125 s for instance "#
    // 02:05" with the scene and its nodes. It counts as a line, which keeps the recorded line
    // numbers right.
    char b[96];
    std::snprintf(b, sizeof b, "# %02d:%02d %s, %d nodes\n", int(now) / 60, int(now) % 60, s.scene.c_str(),
                  runningSceneNodes());
    script_ += b;
    ++scriptLines_;
}

void ChildPlayer::observe(const nlohmann::json& e) {
    const std::string kind = e.value("kind", "");
    if (kind == "scene") {
        report_.sceneVisits[e.value("name", "?")]++;
    } else if (kind == "log" && e.value("level", "info") != "info") {
        std::string text = e.value("text", "");
        // Problems are grouped by their exact text. The first sighting keeps the time and the
        // number of script lines written so far, which tells how much of the script leads up to
        // it.
        auto& p = report_.problems[text];
        if (p.count++ == 0) {
            p.firstAt = now_;
            p.firstScriptLine = scriptLines_;
        }
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        if (text.rfind("Assert failed", 0) == 0) report_.assertions++;
    }
}

// Does the bookkeeping, then hands out one command; false ends the run. Finishing begins when the
// goal is met or after three times the goal plus 600 s, so a goal of 600 s gives up past 2400 s.
// It stops new plans but lets the queue run out, so a gesture under way still lifts its fingers.
bool ChildPlayer::next(double simSeconds, Command* out) {
    now_ = simSeconds;
    account(simSeconds);
    const std::string scene = runningSceneName();
    // Counted at every call rather than at sampling time, so a sample holds the lowest and highest
    // count since the last one.
    nodesSinceSample_[scene].add(size_t(runningSceneNodes()));
    if (simSeconds - lastTextureCheck_ >= 1) {
        lastTextureCheck_ = simSeconds;
        // What the cache keeps depends on which pictures the child happened to see since the game
        // last emptied it (a shared or taken picture does); let go of the unused ones, as those do,
        // and what is left is what the game holds.
        ww::TextureCache::get().removeUnusedTextures();
        // Must follow the removal above, or pictures nobody uses any more would count as held
        // memory.
        texturesSinceSample_[scene].add(ww::TextureCache::get().decodedBytes() + ww::TextureCache::get().gpuBytes());
    }
    // When one call steps over several due times, a sample is taken for each. The first empties
    // the ranges, so the others carry none and add nothing to unboundedGrowth().
    while (cfg_.sampleEvery > 0 && simSeconds >= nextSample_) {
        sample(simSeconds);
        nextSample_ += cfg_.sampleEvery;
    }
    // A child who never gets where it should (a stuck scene) still stops in the end.
    if (!finishing_ && (goalSeconds() >= cfg_.seconds || simSeconds > cfg_.seconds * 3 + 600)) finishing_ = true;
    // A draw request goes straight to the driver, past the queue and the script, so drawing
    // changes neither the replay nor the line numbers. The gesture in the queue goes on at the
    // next call.
    if (cfg_.drawEvery > 0 && simSeconds >= nextDraw_ && !away_) {
        nextDraw_ = simSeconds + cfg_.drawEvery;
        *out = Command{};
        out->kind = K::Shot;
        return true;
    }
    // The front() below relies on plan() having queued something. Each gesture therefore has to
    // push at least one command; even the shortest pause, 0.1 s, is long enough for wait() to keep
    // it.
    if (queue_.empty()) {
        if (finishing_) return false;
        plan();
    }
    *out = queue_.front();
    queue_.pop_front();
    // Set when the command is handed out, not when it is planned, since commands queued ahead of
    // it are still played in the foreground.
    if (out->kind == K::Background) away_ = true;
    if (out->kind == K::Foreground) away_ = false;
    script_ += scriptLine(*out) + "\n";
    ++scriptLines_;
    return true;
}

// --- what the child sees -------------------------------------------------------------------------

namespace {

// Walks the tree in drawing order; a picture over most of the screen hides what was drawn before it.
struct TargetWalk {
    ww::Size win;
    std::vector<TouchTarget>* out;

    // A hidden node hides its whole subtree. Children with a negative z-order are drawn before
    // their parent and the rest after it; the split in two loops expects the children sorted by
    // z-order. This order decides what a backdrop in self() clears.
    void visit(ww::Node* n, const ww::AffineTransform& parent) {
        if (!n->isVisible()) return;
        ww::AffineTransform world = n->nodeToParentTransform().concat(parent);
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getZOrder() < 0; ++i) visit(kids[i], world);
        self(n, world);
        for (; i < kids.size(); ++i) visit(kids[i], world);
    }

    void self(ww::Node* n, const ww::AffineTransform& world) {
        if (auto* sk = dynamic_cast<ww::SkeletonAnimation*>(n)) {
            // The puppy's body: a few of its bones, spread over the skeleton.
            const auto& bones = sk->skeleton().bones;
            // About eight bones whatever the skeleton: 40 bones give a stride of 5 and 8 targets,
            // while 5 bones give a stride of 1 and 5 targets. Eight targets at 0.5 weigh 4
            // together, as much as one menu item.
            size_t stride = std::max<size_t>(1, bones.size() / 8);
            for (size_t i = 0; i < bones.size(); i += stride) {
                ww::Vec2 p = world.apply({bones[i].worldX(), bones[i].worldY()});
                // Written as a negated "inside" test so that a NaN position, for which every
                // comparison is false, is dropped as well.
                if (!(p.x >= 0 && p.y >= 0 && p.x <= win.width && p.y <= win.height)) continue;
                out->push_back({p.x - 25, p.y - 25, p.x + 25, p.y + 25, sk->dumpImage(), 0.5f});
            }
            // A skeleton offers its bones alone; its content box would add a second target over
            // the same body.
            return;
        }
        std::string image = n->dumpImage();
        ww::Size cs = n->getContentSize();
        if (image.empty() || cs.width <= 0 || cs.height <= 0) return;
        std::string type = n->typeName();
        if (type == "ParticleSystem") return;
        // The upright box around the transformed picture, so a rotated one also takes in empty
        // corners. It is then cut to the screen.
        ww::Rect box = world.applyRect({0, 0, cs.width, cs.height});
        float x0 = std::max(0.0f, box.minX()), y0 = std::max(0.0f, box.minY());
        float x1 = std::min(win.width, box.maxX()), y1 = std::min(win.height, box.maxY());
        if (!(x1 - x0 >= 4 && y1 - y0 >= 4)) return;  // off screen, squashed to nothing, or NaN
        float weight = type.rfind("MenuItem", 0) == 0 ? 4.0f : 2.0f;
        // On a 1024 by 768 screen the limit is about 629,000 square units: a full-width picture
        // 620 high counts as a backdrop, one 600 high does not. A faint one, with opacity up to
        // 100, leaves the targets below it in the list. Either way the backdrop stays a target
        // itself, with a small weight.
        if ((x1 - x0) * (y1 - y0) > 0.8f * win.width * win.height) {
            // A backdrop, a curtain or a popup's dim: the child sees only what lies on it.
            if (n->getOpacity() > 100) out->clear();
            weight = 0.2f;
        }
        out->push_back({x0, y0, x1, y1, image, weight});
    }
};

}  // namespace

// The list runs from back to front and holds for the moment of the call. It is empty without a
// scene and during a transition; the gestures then fall back on random points.
std::vector<TouchTarget> touchTargets() {
    std::vector<TouchTarget> out;
    ww::Scene* scene = ww::Director::get().getRunningScene();
    if (!scene || ww::Director::get().isInTransition()) return out;
    TargetWalk walk{ww::Director::get().getWinSize(), &out};
    walk.visit(scene, ww::AffineTransform::identity());
    return out;
}

// Gives the middle of the visible part of the first match in drawing order. When nothing matches,
// x and y are left unset, so the result must be checked before they are used.
bool ChildPlayer::findImage(const std::string& image, float* x, float* y) const {
    for (const TouchTarget& t : touchTargets())
        if (t.image == image) {
            *x = (t.x0 + t.x1) / 2;
            *y = (t.y0 + t.y1) / 2;
            return true;
        }
    return false;
}

// --- planning ------------------------------------------------------------------------------------

void ChildPlayer::plan() {
    // The turn moves to the next activity every 20 s when all are wanted. With a fixed phase it
    // does so every 60 s, and just during the warm-up, so that the other activities are visited
    // first.
    if ((cfg_.phase == 0 && now_ - turnStarted_ > 20) || (warmingUp() && now_ - turnStarted_ > 60)) {
        turnStarted_ = now_;
        turnPhase_ = turnPhase_ % 5 + 1;
        // Phase 5 wraps to 1 (5 % 5 + 1), and the puppies swap at that point, so each gets a round
        // of all five. 3 - puppy turns 1 into 2 and 2 into 1.
        if (turnPhase_ == 1 && cfg_.puppy == 0) turnPuppy_ = 3 - turnPuppy_;
    }
    // With a fixed phase and either puppy allowed, they swap every 90 s, so both get time in that
    // activity.
    if (cfg_.puppy == 0 && cfg_.phase != 0 && now_ - turnStarted_ > 90) {
        turnStarted_ = now_;
        turnPuppy_ = 3 - turnPuppy_;
    }
    // steer() returns nothing; a longer queue is the sign that it acted, and then no random
    // gesture is added.
    size_t before = queue_.size();
    steer();
    if (queue_.size() != before) return;

    // In the play area the back key is five times rarer, since going back leaves it and time there
    // is what the goal usually counts.
    bool settled = where_.rfind("PlayArea/", 0) == 0;
    struct Choice {
        double weight;
        void (ChildPlayer::*gesture)();
        const char* name;
    };
    // The weights are relative shares. In the play area they add up to 67.9, and with 16 for the
    // pauses to 83.9, so a plain tap comes up in about 36 % of the draws.
    const Choice choices[] = {
        {30, &ChildPlayer::tapSomething, "tap"},
        {6, &ChildPlayer::tapAnywhere, "tap anywhere"},
        {14, &ChildPlayer::dragSomething, "drag"},
        {8, &ChildPlayer::fingers, "fingers"},
        {5, &ChildPlayer::holdAndWiggle, "hold"},
        {2, &ChildPlayer::mash, "mash"},
        {settled ? 0.4 : 2.0, &ChildPlayer::backKey, "back"},
        {1, &ChildPlayer::awayAndBack, "background"},
        {1.5, &ChildPlayer::hostCallback, "host"},
    };
    // The name is the key both for the count and for the time of the last use. The loop below
    // reads that time to force mash, background or host when one is overdue; the first overdue one
    // in table order wins and the others wait for a later plan.
    auto play = [&](const Choice& c) {
        report_.gestures[c.name]++;
        lastDone_[c.name] = now_;
        (this->*c.gesture)();
    };
    // The rare gestures come at least every minute, so even a short run has them all.
    for (const Choice& c : choices)
        if (c.weight <= 2 && c.gesture != &ChildPlayer::backKey && now_ - lastDone_[c.name] > 60) return play(c);
    double idleShort = 14, idleLong = 2, total = idleShort + idleLong;
    for (const Choice& c : choices) total += c.weight;
    // A weighted draw: each weight is taken off until r falls inside one. 40 becomes 10 after tap
    // and 4 after tap anywhere, which is below 14, so it drags. What is left past the table lies
    // within the 16 of the pauses.
    double r = uniform(0, total);
    for (const Choice& c : choices) {
        if (r < c.weight) return play(c);
        r -= c.weight;
    }
    if (r < idleShort) {
        report_.gestures["pause"]++;
        idle(0.1, 2);
    } else {
        report_.gestures["long pause"]++;
        idle(5, 40);
    }
}

// Towards the wanted puppy and activity, now and then, as a child who knows what it wants.
void ChildPlayer::steer() {
    // A fixed phase gives way to the rotating one during the warm-up, whereas a fixed puppy holds
    // from the start.
    const int wantPhase = cfg_.phase && !warmingUp() ? cfg_.phase : turnPhase_;
    const int wantPuppy = cfg_.puppy ? cfg_.puppy : turnPuppy_;
    const std::string scene = runningSceneName();
    float x, y;
    // The roll comes before the search, so the tree is walked just when a tap may follow. A failed
    // roll or a missing picture queues nothing, and plan() goes on to a random gesture.
    auto go = [&](const std::string& image, double p) {
        if (chance(p) && findImage(image, &x, &y)) {
            report_.gestures["steer"]++;
            tap(x + float(uniform(-15, 15)), y + float(uniform(-15, 15)));
            wait(uniform(0.2, 1.0));
        }
    };
    if (scene == "MainScreen") go("play.png", 0.35);
    else if (scene == "CharacterSelection") go(puppyPicture(wantPuppy), 0.4);
    else if (scene == "PlayArea") {
        size_t before = queue_.size();
        // Tried before the puppy and the phase, and a tap on it ends this round of steering: what
        // to do next is decided afresh once the tap has been played.
        go("loading_close.png", 0.4);
        if (queue_.size() != before) return;
        // When the puppy is wrong but the roll fails, control falls through to the phase test, so
        // the child may still switch activity with the wrong puppy.
        if (characterSelected != wantPuppy && chance(0.1)) {
            report_.gestures["steer"]++;
            push(make(K::Back));
            wait(uniform(0.5, 2));
        } else if (whichPhase != wantPhase) {
            go(phaseButton(wantPhase), 0.3);
        }
    }
}

// --- gestures ------------------------------------------------------------------------------------

void ChildPlayer::tapSomething() {
    std::vector<TouchTarget> ts = touchTargets();
    float x, y;
    if (ts.empty()) {
        randomPoint(&x, &y);
    } else {
        double total = 0;
        for (auto& t : ts) total += t.weight;
        // The same kind of weighted draw over the targets: with weights 2, 4 and 0.2, r = 3 leaves
        // 1 after the first and picks the second. The loop stops at the last index, so rounding
        // can't run it past the end.
        double r = uniform(0, total);
        size_t i = 0;
        while (i + 1 < ts.size() && r >= ts[i].weight) r -= ts[i++].weight;
        pointIn(ts[i], &x, &y);
    }
    tap(x, y);
    // Children often tap the same thing again and again.
    for (int n = chance(0.25) ? 1 + below(4) : 0; n > 0; --n) {
        wait(uniform(0.05, 0.4));
        tap(x + float(uniform(-8, 8)), y + float(uniform(-8, 8)));
    }
    wait(uniform(0, 0.8));
}

void ChildPlayer::tapAnywhere() {
    float x, y;
    randomPoint(&x, &y);
    tap(x, y);
    wait(uniform(0, 0.8));
}

void ChildPlayer::dragSomething() {
    std::vector<TouchTarget> ts = touchTargets();
    float x0, y0, x1, y1;
    // Three times in ten the point has nothing to do with a target, so drags also start and end on
    // empty ground.
    auto somewhere = [&](float* x, float* y) {
        if (ts.empty() || chance(0.3)) randomPoint(x, y);
        else pointIn(ts[size_t(below(int(ts.size())))], x, y);
    };
    somewhere(&x0, &y0);
    int id = below(5);
    if (chance(0.35)) {
        // Scrubbing: back and forth over one spot, as with a sponge.
        down(id, x0, y0);
        // A random walk of 20 to 219 moves, with steps of up to 25 each way. The clamp keeps it
        // within 150 of the start, so the finger rubs one spot instead of wandering off.
        float x = x0, y = y0;
        for (int i = 0, n = 20 + below(200); i < n; ++i) {
            x = std::clamp(x + float(uniform(-25, 25)), x0 - 150, x0 + 150);
            y = std::clamp(y + float(uniform(-25, 25)), y0 - 150, y0 + 150);
            move(id, x, y);
        }
        up(id, x, y);
    } else {
        somewhere(&x1, &y1);
        // One command covers the whole drag, so it goes to push() directly and its finger is not
        // entered in fingersDown_.
        Command c = make(K::Drag);
        c.id = id;
        c.x1 = x0;
        c.y1 = y0;
        c.x2 = x1;
        c.y2 = y1;
        // Quick flicks throw; slow drags carry.
        c.seconds = chance(0.3) ? uniform(0.05, 0.2) : uniform(0.2, 2.0);
        push(c);
    }
    wait(uniform(0, 0.8));
}

void ChildPlayer::fingers() {
    std::vector<TouchTarget> ts = touchTargets();
    auto somewhere = [&](float* x, float* y) {
        if (ts.empty() || chance(0.4)) randomPoint(x, y);
        else pointIn(ts[size_t(below(int(ts.size())))], x, y);
    };
    float cx, cy;
    somewhere(&cx, &cy);
    // The second finger is 1 to 4 places further on, modulo 5, so it can't be the first again: a =
    // 3 with an offset of 3 gives 1.
    if (chance(0.4)) {
        // Two fingers pinching or turning something.
        int a = below(5), b = (a + 1 + below(4)) % 5;
        float r = float(uniform(20, 120)), angle = float(uniform(0, 6.28));
        // Puts a point on the circle round the middle; sign -1 gives the opposite point, so the
        // two fingers stay mirrored.
        auto at = [&](float rr, float ang, int sign, float* x, float* y) {
            *x = cx + sign * rr * std::cos(ang);
            *y = cy + sign * rr * std::sin(ang);
        };
        float x, y;
        at(r, angle, 1, &x, &y);
        down(a, x, y);
        at(r, angle, -1, &x, &y);
        down(b, x, y);
        float dr = float(uniform(-4, 4)), da = float(uniform(-0.08, 0.08));
        for (int i = 0, n = 10 + below(90); i < n; ++i) {
            // The change per step is fixed for the gesture, so it either opens or closes
            // throughout. The lower limit keeps the fingers apart, as a radius that went through
            // zero would swap their sides.
            r = std::clamp(r + dr, 5.0f, 400.0f);
            angle += da;
            at(r, angle, 1, &x, &y);
            move(a, x, y);
            at(r, angle, -1, &x, &y);
            move(b, x, y);
        }
        liftAllFingers();
    } else {
        // Several fingers coming and going at random.
        for (int i = 0, n = 5 + below(40); i < n; ++i) {
            // What the random finger does depends on its state: one that is up goes down, one that
            // is down moves or lifts where it last was. That keeps down, move and up in a valid
            // order for each id.
            int id = below(5);
            auto f = fingersDown_.find(id);
            if (f == fingersDown_.end()) {
                float x, y;
                somewhere(&x, &y);
                down(id, x, y);
            } else if (chance(0.6)) {
                move(id, f->second.first + float(uniform(-60, 60)), f->second.second + float(uniform(-60, 60)));
            } else {
                up(id, f->second.first, f->second.second);
            }
            if (chance(0.2)) wait(uniform(0.02, 0.3));
            if (chance(0.03)) interruption();
        }
        // No finger may stay down after a gesture, since down() ignores an id that is still held
        // and the next gesture would lose its touch.
        liftAllFingers();
    }
    wait(uniform(0, 0.8));
}

void ChildPlayer::holdAndWiggle() {
    std::vector<TouchTarget> ts = touchTargets();
    float x, y;
    if (ts.empty()) randomPoint(&x, &y);
    else pointIn(ts[size_t(below(int(ts.size())))], &x, &y);
    int id = below(5);
    down(id, x, y);
    // Now and then a finger rests long enough for the puppy to turn sad under it.
    int n = chance(0.1) ? 50 + below(100) : 2 + below(15), interruptAt = chance(0.15) ? below(n) : -1;
    // A long hold has 50 to 149 steps with waits of 0.05 to 0.3 s, so it lasts from a few seconds
    // to about 45. With interruptAt at -1 no step matches and nothing interrupts.
    for (int i = 0; i < n; ++i) {
        wait(uniform(0.05, 0.3));
        // The offset is from the first point, not the last one, so the finger trembles in place
        // and doesn't drift.
        move(id, x + float(uniform(-6, 6)), y + float(uniform(-6, 6)));
        if (i == interruptAt) interruption();
    }
    up(id, x, y);
    wait(uniform(0, 0.8));
}

// Both hands flat on the glass, all over the screen.
void ChildPlayer::mash() {
    for (int i = 0, n = 10 + below(60); i < n; ++i) {
        // No waits lie between these touches. A finger already down jumps to the new point or
        // lifts there, half the time each.
        int id = below(5);
        float x, y;
        randomPoint(&x, &y);
        if (fingersDown_.count(id)) {
            if (chance(0.5)) up(id, x, y);
            else move(id, x, y);
        } else {
            down(id, x, y);
        }
    }
    liftAllFingers();
    wait(uniform(0, 1));
}

void ChildPlayer::idle(double lo, double hi) { wait(uniform(lo, hi)); }

// The other hand, while fingers are still on the glass: the back key, the home button, the host.
void ChildPlayer::interruption() {
    // Called from inside a gesture, so fingers may be down when the scene changes or the game goes
    // away. Their later moves and ups are still sent. This has its own count because it doesn't
    // pass through play().
    report_.gestures["interruption"]++;
    switch (below(3)) {
        case 0: push(make(K::Back)); break;
        case 1:
            push(make(K::Background));
            wait(uniform(0, 3));
            push(make(K::Foreground));
            break;
        default: hostCallback();
    }
}

void ChildPlayer::backKey() {
    push(make(K::Back));
    // The second press follows with no wait between, so it may meet whatever the first one has
    // just started.
    if (chance(0.2)) push(make(K::Back));
    wait(uniform(0.2, 2));
}

void ChildPlayer::awayAndBack() {
    for (int i = 0, n = chance(0.2) ? 2 : 1; i < n; ++i) {
        push(make(K::Background));
        // A draw under half a frame is dropped by wait(), so the return can follow the departure
        // directly.
        wait(uniform(0, 8));
        push(make(K::Foreground));
        wait(uniform(0, 1));
    }
}

void ChildPlayer::hostCallback() {
    Command c = make(K::Host);
    // Two of the four draws reach the default, so half of the calls change the scale.
    switch (below(4)) {
        case 0: c.name = "isAdColonyAdAvailable"; break;
        case 1: c.name = "AdColonyVideoShown"; break;
        default: {
            static const char* const scales[] = {"90", "99", "95", "49", "80"};  // 50 to 100 % of the height
            c.name = "ScaleMyView";
            c.arg = scales[below(5)];
        }
    }
    push(c);
    wait(uniform(0, 1));
}

// --- commands ------------------------------------------------------------------------------------

// Numbers as the script writes them, so the run and its script's replay are the same run.
void ChildPlayer::push(Command c) {
    // Rounds by printing and reading back: 123.456 is played as 123.5, just as the script will
    // say.
    for (float* v : {&c.x1, &c.y1, &c.x2, &c.y2}) *v = float(std::strtod(fmt(*v).c_str(), nullptr));
    char b[32];
    std::snprintf(b, sizeof b, c.kind == K::Drag ? "%.3f" : "%.4f", c.seconds);
    c.seconds = std::strtod(b, nullptr);
    queue_.push_back(std::move(c));
}

void ChildPlayer::tap(float x, float y) {
    // The driver taps with finger 1; another finger down on it would be a second down of one id.
    if (fingersDown_.count(1)) {
        down(0, x, y);
        up(0, x, y);
        return;
    }
    Command c = make(K::Tap);
    c.x1 = x;
    c.y1 = y;
    push(c);
}

// The three finger functions are the gatekeepers of fingersDown_: a second down, or a move or up
// without a down, is silently dropped. The map describes the state after everything queued so far,
// not what the game sees at this moment.
void ChildPlayer::down(int id, float x, float y) {
    if (fingersDown_.count(id)) return;
    push(fingerAt(K::Down, id, x, y));
    fingersDown_[id] = {x, y};
}

void ChildPlayer::move(int id, float x, float y) {
    if (!fingersDown_.count(id)) return;
    push(fingerAt(K::Move, id, x, y));
    fingersDown_[id] = {x, y};
}

void ChildPlayer::up(int id, float x, float y) {
    if (!fingersDown_.count(id)) return;
    push(fingerAt(K::Up, id, x, y));
    fingersDown_.erase(id);
}

void ChildPlayer::wait(double s) {
    // Below half a frame, about 0.0083 s, a wait is left out altogether.
    if (s < kFrame / 2) return;
    Command c = make(K::Wait);
    c.seconds = s;
    push(c);
}

void ChildPlayer::liftAllFingers() {
    // Lifts in random order. It ends because up() erases the finger; the position is passed by
    // value, so erasing the entry it came from does no harm.
    while (!fingersDown_.empty()) {
        auto it = fingersDown_.begin();
        std::advance(it, below(int(fingersDown_.size())));
        up(it->first, it->second.first, it->second.second);
    }
}

// The clamp to the window means a target at the edge gets more hits exactly on the border.
void ChildPlayer::pointIn(const TouchTarget& t, float* x, float* y) {
    ww::Size win = ww::Director::get().getWinSize();
    // Small fingers miss: a little past the edges too.
    *x = std::clamp(float(uniform(t.x0 - 10, t.x1 + 10)), 0.0f, win.width);
    *y = std::clamp(float(uniform(t.y0 - 10, t.y1 + 10)), 0.0f, win.height);
}

void ChildPlayer::randomPoint(float* x, float* y) {
    ww::Size win = ww::Director::get().getWinSize();
    *x = float(uniform(0, win.width));
    *y = float(uniform(0, win.height));
}

// All randomness goes through this one generator, so an added or removed draw changes everything
// the seed plays afterwards. The standard doesn't fix the output of its distributions, so with
// another library the script, not the seed, repeats a run.
double ChildPlayer::uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
// Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing a number.
int ChildPlayer::below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
bool ChildPlayer::chance(double p) { return uniform(0, 1) < p; }

// --- judging a run -------------------------------------------------------------------------------

std::vector<std::string> ChildPlayer::unboundedGrowth() const {
    std::vector<std::string> out;
    // The member pointer lets the same test run over the node ranges and the texture ranges.
    auto judge = [&](const char* what, std::map<std::string, Range> MemorySample::*measure) {
        std::map<std::string, std::vector<Range>> byScene;
        for (const auto& m : report_.samples)
            for (const auto& [scene, r] : m.*measure) byScene[scene].push_back(r);
        for (const auto& [scene, v] : byScene) {
            // A menu the child passes through is sampled at whatever moment of its visit; only a
            // scene where a quarter of the run went gives samples that compare.
            auto spent = report_.seconds.find(scene);
            // A scene needs at least eleven samples, so the last one is not among the ten it is
            // compared with.
            if (v.size() <= 10 || spent == report_.seconds.end() || spent->second < report_.simulatedSeconds / 4)
                continue;
            // What the scene settled to at the end against the most it had early on: effects that
            // come and go (a curtain, clouds, hearts) stay inside that band, growth leaves it.
            size_t peak = 0;
            for (size_t i = 0; i < 10; ++i) peak = std::max(peak, v[i].most);
            // The low end of the last sample is compared with the high end of the early ones. With
            // an early peak of 300, a last range of 280 to 420 passes, while 310 to 420 is
            // reported, since the scene no longer came back down.
            if (v.back().least > peak)
                out.push_back(std::string(what) + " in " + scene + ": last sample " + std::to_string(v.back().least) +
                              " > peak of the first ten " + std::to_string(peak));
        }
    };
    judge("nodes", &MemorySample::nodes);
    judge("decoded texture bytes", &MemorySample::textureBytes);
    return out;
}

nlohmann::json ChildPlayer::reportJson() const {
    nlohmann::json j;
    j["seed"] = cfg_.seed;
    j["phase"] = cfg_.phase;
    j["puppy"] = cfg_.puppy;
    j["simulated_seconds"] = report_.simulatedSeconds;
    j["goal_seconds"] = goalSeconds();
    j["seconds"] = report_.seconds;
    j["scene_visits"] = report_.sceneVisits;
    j["gestures"] = report_.gestures;
    j["assertions"] = report_.assertions;
    j["peak_nodes"] = report_.peakNodes;
    j["peak_texture_bytes"] = report_.peakTextureBytes;
    long rss = 0;
    // Resident memory is read just when a sample is taken, so a spike between two samples doesn't
    // show here.
    for (const auto& m : report_.samples) rss = std::max(rss, m.rssKb);
    j["peak_sampled_rss_kb"] = rss;
    // Starts as an explicit object so that a run without problems reports {} and not null; the
    // sample list below starts as an array for the same reason.
    nlohmann::json problems = nlohmann::json::object();
    for (const auto& [text, p] : report_.problems)
        problems[text] = {{"count", p.count}, {"first_at", p.firstAt}, {"first_script_line", p.firstScriptLine}};
    j["problems"] = problems;
    // Writes each range as a two-number array, least first.
    auto ranges = [](const std::map<std::string, Range>& in) {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [scene, r] : in) o[scene] = {r.least, r.most};
        return o;
    };
    nlohmann::json samples = nlohmann::json::array();
    for (const auto& m : report_.samples)
        samples.push_back({{"t", m.t}, {"scene", m.scene}, {"nodes", ranges(m.nodes)},
                           {"texture_bytes", ranges(m.textureBytes)}, {"textures", m.textures}, {"rss_kb", m.rssKb}});
    j["samples"] = samples;
    j["unbounded_growth"] = unboundedGrowth();
    return j;
}

}  // namespace wwsoak
