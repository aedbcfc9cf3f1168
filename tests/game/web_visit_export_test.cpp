// The child's visit, recorded for the browser: every touch with the step it came before, the
// pictures taken on the way, and the scenes the game went through. The browser's test plays the
// recording in the page, step for step, and compares its scenes and pictures with these.
// Writes only when WW_WEB_VISIT_DIR names a folder; without it the test checks the recording alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Globals.h"
#include "Classes/LanguageSelection.h"
#include "Classes/MainScreen.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/platform/Headless.h"
#include "host/EntryPoints.h"
#include "tests/game/child_visit.h"
#include "tests/support/needs_assets.h"

namespace {

// One run's parameters. The name ends up in the test's own name as well as in the output paths, so
// it has to be unique and made only of letters, digits and underscores, as GoogleTest requires of
// parameter names.
struct Shape {
    const char* name;
    ww::Size frame;
    int puppy;
};

struct WebVisitExport : ::testing::TestWithParam<Shape> {
    // Entry points and globals outlive a test body, so they are reset here, or the next shape
    // would start from the state this one left. The Headless object is local to the body and
    // already gone by now.
    void TearDown() override {
        wwhost::resetEntryPoints();
        resetGlobals();
    }
};

TEST_P(WebVisitExport, TheRoundVisitIsRecordedStepForStep) {
    WW_NEEDS_ASSETS();
    const Shape s = GetParam();
    const char* dir = std::getenv("WW_WEB_VISIT_DIR");
    // An unset variable and an empty one both give an empty string, which from here on means
    // "check only, write nothing".
    const std::string out = dir && *dir ? dir : "";

    ww::Headless h(s.frame, 7);
    std::vector<nlohmann::json> inputs;
    // Installed before the launch so that the recording also holds any touch made while the game
    // starts.
    h.setInputRecorder([&](const nlohmann::json& in) { inputs.push_back(in); });
    childvisit::Options o;
    o.frame = s.frame;
    o.className = s.name;
    if (!out.empty()) o.shotDir = out + "/desktop-" + s.name;
    childvisit::Child child(h, o);
    ASSERT_TRUE(child.launch());
    ASSERT_TRUE(child.visit(s.puppy, childvisit::Policy::RoundFirst));

    // In order of steps, as the page plays them; two fingers may share a step.
    ASSERT_FALSE(inputs.empty());
    // The loop begins at 1 because each entry is compared with the one before it. Equal steps
    // pass, so steps 40, 40, 41 are in order while 41, 40 fails.
    int touches = 0;
    for (size_t i = 1; i < inputs.size(); ++i) {
        EXPECT_LE(inputs[i - 1]["f"].get<long long>(), inputs[i]["f"].get<long long>()) << "input " << i;
        touches += inputs[i]["p"] == "down";
    }
    EXPECT_GT(touches, 50) << "a whole visit is many touches";
    nlohmann::json scenes = nlohmann::json::array();
    for (const auto& e : h.events("scene")) scenes.push_back({{"t", e.value("t", 0.0)}, {"name", e.value("name", "")}});
    // Stops the test before back() below can be called on an empty array.
    ASSERT_GE(scenes.size(), 5u);
    EXPECT_EQ(scenes.back()["name"], "CharacterSelection") << "the reward hands back to the selection";
    if (out.empty()) return;

    std::filesystem::create_directories(out);
    std::ofstream visit(out + "/visit-" + s.name + ".jsonl");
    for (const auto& in : inputs) visit << in.dump() << "\n";
    nlohmann::json sounds = nlohmann::json::array();
    for (const auto& e : h.events("sound")) sounds.push_back({{"t", e.value("t", 0.0)}, {"file", e.value("file", "")}});
    nlohmann::json music = nlohmann::json::array();
    for (const auto& e : h.events("music")) music.push_back({{"t", e.value("t", 0.0)}, {"file", e.value("file", "")}});
    // A time in seconds. The summary divides it by the step length and rounds, since plain
    // truncation could lose a whole step when the quotient lands just under an integer.
    const double roundDone = child.visits()[0].roundDoneAt;
    // The seed here repeats the literal given to Headless above. Change both together, or a replay
    // would start from a different seed than the recording did.
    nlohmann::json summary = {{"shape", s.name},       {"width", s.frame.width}, {"height", s.frame.height},
                              {"seed", 7},             {"puppy", s.puppy},       {"scenes", scenes},
                              {"steps", std::llround(h.now() / ww::Headless::kStep)},
                              {"sounds", sounds},       {"music", music},
                              {"round_done_step", std::llround(roundDone / ww::Headless::kStep)},
                              {"design", {ww::Director::get().getWinSize().width, ww::Director::get().getWinSize().height}}};
    std::ofstream(out + "/visit-" + s.name + ".json") << summary.dump(1) << "\n";
    ASSERT_TRUE(visit.good());
}

// A bounding box is in the parent's coordinates, so its middle is converted through the parent,
// not the node itself. A node without a parent keeps its middle unchanged.
ww::Vec2 centre(const ww::Node* n) {
    const ww::Rect b = n->boundingBox();
    const ww::Vec2 mid(b.midX(), b.midY());
    return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
}

// Looks only at the scene's direct children and returns the first of type T, or null when there is
// no running scene or no match.
template <class T>
T* runningLayer() {
    ww::Scene* s = ww::Director::get().getRunningScene();
    if (!s) return nullptr;
    for (ww::Node* c : s->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

// A language picked on the main screen, for the browser's reload to keep.
TEST_P(WebVisitExport, ALanguagePickIsRecorded) {
    WW_NEEDS_ASSETS();
    const Shape s = GetParam();
    ww::Headless h(s.frame, 7);
    std::vector<nlohmann::json> inputs;
    h.setInputRecorder([&](const nlohmann::json& in) { inputs.push_back(in); });
    ww::files::setSearchPaths({wwtest::assetDir()});
    ww_host_library_load(nullptr);
    ww_host_renderer_init(int(s.frame.width), int(s.frame.height));
    // Steps until the main screen appears, giving up after 600 steps so that a failed start ends
    // in the assertion below instead of an endless loop.
    for (int i = 0; i < 600 && !runningLayer<MainScreen>(); ++i) h.step();
    ASSERT_NE(runningLayer<MainScreen>(), nullptr);
    h.advance(3.5);
    h.tap(centre(runningLayer<MainScreen>()->getLanguageButton()));
    h.advance(1.5);
    ASSERT_NE(multyLanguageMainScreen, nullptr);
    // The item's index is also the language id expected below: picking item 6 must leave
    // LanguageID at 6.
    h.tap(centre(multyLanguageMainScreen->getLanguageItem(6)));
    h.advance(1);
    ASSERT_EQ(LanguageID, 6);
    const char* dir = std::getenv("WW_WEB_VISIT_DIR");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    std::ofstream out(std::string(dir) + "/language-" + s.name + ".jsonl");
    for (const auto& in : inputs) out << in.dump() << "\n";
    ASSERT_TRUE(out.good());
}

// Both tests run once per shape, and the name function replaces the numeric suffix, giving for
// example ALanguagePickIsRecorded/tablet.
INSTANTIATE_TEST_SUITE_P(Shapes, WebVisitExport,
                         ::testing::Values(Shape{"tablet", {1024, 768}, 1}, Shape{"wide", {1136, 640}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
