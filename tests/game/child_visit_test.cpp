// A child's whole visit on each device class: launch, main screen, the first puppy played until the
// reward, then the other one. Pictures of every step with WW_SHOT_DIR=/some/folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/Globals.h"
#include "engine/platform/Headless.h"
#include "host/EntryPoints.h"
#include "tests/game/child_visit.h"
#include "tests/support/needs_assets.h"

namespace {

using childvisit::Entry;

struct Device {
    const char* name;
    ww::Size frame;
};

struct ChildVisitTest : ::testing::TestWithParam<Device> {
    void TearDown() override {
        wwhost::resetEntryPoints();
        resetGlobals();
    }
};

std::string describe(const childvisit::VisitRecord& v) {
    std::string s = "puppy " + std::to_string(v.puppy) + ": " + std::to_string(v.seconds()) + " s, round " + std::to_string(v.roundDoneAt - v.pickedAt) + " at " + std::to_string(v.meterAfterRound) + ", meter";
    for (const auto& m : v.meter)
        s += " " + std::to_string(int(m.t)) + ":" + std::to_string(int(m.to - m.from)) + "=" + std::to_string(int(m.reached));
    s += "\n wishes";
    for (const auto& w : v.wishesDrawn) s += " " + std::to_string(int(w.t)) + ":" + std::to_string(w.wish) + (w.steered ? "*" : "");
    s += "\n granted";
    for (int w : v.wishesGranted) s += " " + std::to_string(w);
    s += "\n entries";
    for (const auto& [p, how] : v.entries) s += " " + std::to_string(p) + (how == Entry::Bubble ? "b" : how == Entry::SidePanel ? "s" : "c");
    s += "\n voices " + std::to_string(v.voiceLines.size());
    return s;
}

TEST_P(ChildVisitTest, BothPuppiesPlayEveryActivityUntilTheReward) {
    WW_NEEDS_ASSETS();
    const Device d = GetParam();
    ww::Headless h(d.frame, 7);
    childvisit::Options o;
    o.frame = d.frame;
    o.className = d.name;
    if (const char* dir = std::getenv("WW_SHOT_DIR"); dir && *dir) o.shotDir = dir;
    childvisit::Child child(h, o);
    ASSERT_TRUE(child.launch());
    const int first = d.frame.width == 1024 ? 1 : 2;
    ASSERT_TRUE(child.visit(first, childvisit::Policy::RoundFirst));
    ASSERT_TRUE(child.visit(3 - first, childvisit::Policy::WishesOnly));
    for (const auto& v : child.visits()) std::printf("%s\n", describe(v).c_str());
    EXPECT_TRUE(h.problems().empty()) << ::testing::PrintToString(h.problems());
}

INSTANTIATE_TEST_SUITE_P(Classes, ChildVisitTest,
                         ::testing::Values(Device{"tablet", {1024, 768}}, Device{"wide", {1136, 640}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
