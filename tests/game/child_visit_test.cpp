// A child's whole visit on each device class: the game launched, the main screen, one puppy played
// with every activity until the reward, then the other puppy played by following its wishes.
// With WW_SHOT_DIR=/some/folder every step is also pictured there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "Classes/Globals.h"
#include "engine/platform/Headless.h"
#include "host/EntryPoints.h"
#include "tests/game/child_visit.h"
#include "tests/support/needs_assets.h"

namespace {

using childvisit::Entry;
using childvisit::MeterStep;
using childvisit::Policy;
using childvisit::VisitRecord;

struct Device {
    const char* name;
    ww::Size frame;
    int firstPuppy;  // played every activity first; the other one follows its wishes
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

struct ChildVisitTest : ::testing::TestWithParam<Device> {
    void TearDown() override {
        wwhost::resetEntryPoints();
        resetGlobals();
    }
};

bool near(float a, float b) { return std::abs(a - b) < 1e-3f; }
bool isFill(const MeterStep& m) { return near(m.to - m.from, 3) && near(m.seconds, 0.5f); }
bool isWishFill(const MeterStep& m) { return near(m.to - m.from, 15) && near(m.seconds, 1.0f); }
bool isDrain(const MeterStep& m) { return near(m.to - m.from, -1) && near(m.seconds, 0.5f); }

// The figures of a visit, for the log.
std::string figures(const std::string& device, const VisitRecord& v) {
    int fills = 0, drains = 0;
    for (const MeterStep& m : v.meter) {
        if (v.roundDoneAt >= 0 && m.t > v.roundDoneAt) break;
        fills += isFill(m);
        drains += isDrain(m);
    }
    char line[400];
    if (v.policy == Policy::RoundFirst)
        std::snprintf(line, sizeof line,
                      "%s, puppy %d, every activity once: round %.0f s (%d fills, %d drains, meter %.0f), "
                      "reward %.0f s after the pick, %zu wishes granted, %zu voice lines",
                      device.c_str(), v.puppy, v.roundDoneAt - v.pickedAt, fills, drains, v.meterAfterRound,
                      v.seconds(), v.wishesGranted.size(), v.voiceLines.size());
    else
        std::snprintf(line, sizeof line,
                      "%s, puppy %d, only the wishes: reward %.0f s after the pick, %zu wishes granted, %zu voice lines",
                      device.c_str(), v.puppy, v.seconds(), v.wishesGranted.size(), v.voiceLines.size());
    return line;
}

// What every visit shows, however it was played: the meter moved only by its three steps, from
// empty to full, the reward within a second of it, for the puppy played, and back 12 s later.
void expectMeterAndReward(const VisitRecord& v) {
    SCOPED_TRACE("puppy " + std::to_string(v.puppy));
    ASSERT_FALSE(v.meter.empty());
    EXPECT_FLOAT_EQ(v.meter.front().from, 0) << "the meter starts empty on every visit";
    int wishFills = 0;
    float reached = 0;
    for (const MeterStep& m : v.meter) {
        SCOPED_TRACE("meter change at " + std::to_string(m.t) + " s from " + std::to_string(m.from));
        EXPECT_TRUE(isFill(m) || isWishFill(m) || isDrain(m)) << "to " << m.to << " in " << m.seconds << " s";
        EXPECT_NEAR(m.from, reached, 1e-3) << "each change starts where the last one left the meter";
        EXPECT_FALSE(isDrain(m) && m.from <= 0) << "no drain below empty";
        EXPECT_GE(m.reached, 0);
        EXPECT_LE(m.reached, 100);
        wishFills += isWishFill(m);
        reached = m.reached;
    }
    EXPECT_GE(reached, 99);
    EXPECT_EQ(wishFills, int(v.wishesGranted.size())) << "one large fill for each wish granted";

    // Checked once a second; the reward lasts 12 s from the start of its fade, then fades out in 3 s.
    ASSERT_GE(v.fullAt, 0);
    EXPECT_GE(v.rewardAt, v.fullAt);
    EXPECT_LE(v.rewardAt - v.fullAt, 1.05);
    EXPECT_NEAR(v.backAt - v.rewardAt, 15.0, 0.1);
    EXPECT_EQ(v.rewardPuppy, v.puppy);
    EXPECT_EQ(v.kisses, 2);
    EXPECT_FALSE(v.voiceLines.empty());
}

TEST_P(ChildVisitTest, OnePuppyPlaysEveryActivityTheOtherFollowsItsWishesBothUntilTheReward) {
    WW_NEEDS_ASSETS();
    const Device d = GetParam();
    ww::Headless h(d.frame, 7);
    childvisit::Options o;
    o.frame = d.frame;
    o.className = d.name;
    if (const char* dir = std::getenv("WW_SHOT_DIR"); dir && *dir) o.shotDir = dir;
    childvisit::Child child(h, o);
    ASSERT_TRUE(child.launch());
    ASSERT_TRUE(child.visit(d.firstPuppy, Policy::RoundFirst));
    ASSERT_TRUE(child.visit(3 - d.firstPuppy, Policy::WishesOnly));
    for (const VisitRecord& v : child.visits()) std::printf("%s\n", figures(d.name, v).c_str());
    // WW_VISIT_TRACE=DIR keeps the visit's trace there, one JSON line per event, for comparing runs.
    if (const char* dir = std::getenv("WW_VISIT_TRACE"); dir && *dir) {
        std::ofstream out(std::string(dir) + "/visit-" + d.name + ".jsonl");
        for (const auto& e : h.events()) out << e.dump() << "\n";
    }

    std::vector<std::string> scenes;
    for (const auto& e : h.events("scene")) scenes.push_back(e.value("name", ""));
    const std::vector<std::string> expected = {"SplashScreen", "MainScreen",   "CharacterSelection",
                                               "PlayArea",     "CompleteScreen", "CharacterSelection",
                                               "PlayArea",     "CompleteScreen", "CharacterSelection"};
    EXPECT_EQ(scenes, expected);

    for (const VisitRecord& v : child.visits()) expectMeterAndReward(v);

    // Every activity played properly, each entered by its side-panel button, before the reward.
    const VisitRecord& round = child.visits()[0];
    EXPECT_GE(round.roundDoneAt, 0) << "the reward came before every activity was played";
    EXPECT_EQ(round.categoriesWorn, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(round.hatTurned);
    EXPECT_TRUE(round.bathed);
    EXPECT_TRUE(round.curtainChosen);
    EXPECT_TRUE(round.pictureTaken);
    EXPECT_TRUE(round.pictureDownloaded);
    EXPECT_EQ(round.toysTried.size(), 11u);
    EXPECT_TRUE(round.ballThrown);
    EXPECT_TRUE(round.cdTurned);
    EXPECT_GE(round.foodsEaten, 1);
    for (int phase = 1; phase <= 5; ++phase) EXPECT_TRUE(round.entered(phase, Entry::SidePanel)) << phase;

    // The wish bubble led into every activity, each wish granted there.
    const VisitRecord& wishes = child.visits()[1];
    for (int phase = 1; phase <= 5; ++phase) EXPECT_TRUE(wishes.entered(phase, Entry::Bubble)) << phase;
    EXPECT_TRUE(wishes.bathed);
    EXPECT_TRUE(wishes.pictureDownloaded);
    EXPECT_GE(wishes.foodsEaten, 1);

    EXPECT_TRUE(h.problems().empty()) << ::testing::PrintToString(h.problems());
    for (const std::string& line : h.logLines()) EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;

    // At the default level a grown-up reads what happened; the trace-only lines (bare numbers,
    // positions, layout dumps, per-touch counters) are kept at debug.
    auto starts = [](const std::string& line, const char* head) { return line.rfind(head, 0) == 0; };
    for (size_t i = 0; i < h.logLines().size(); ++i) {
        const std::string& line = h.logLines()[i];
        const bool number = !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
        if (number || line.find("->setPosition(") != std::string::npos || starts(line, "ccp(") ||
            starts(line, "Layer ") || starts(line, "SampooNo = ")) {
            EXPECT_EQ(h.logLevels()[i], ww::LogLevel::Debug) << line;
        }
        if (starts(line, "Phase No : ") || starts(line, "Go To choose Character Scene") ||
            starts(line, "Replace Level Screen") || starts(line, "Image Captured Successfully")) {
            EXPECT_EQ(h.logLevels()[i], ww::LogLevel::Info) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, ChildVisitTest,
                         ::testing::Values(Device{"tablet", {1024, 768}, 1}, Device{"wide", {1136, 640}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
