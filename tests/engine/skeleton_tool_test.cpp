// The artists' asset check, run as they run it: poses of the test rigs printed with --pose.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    // Stays -1 when popen fails, and run() also sets it when the command did not exit normally, so
    // it never matches an expected exit code.
    int status = -1;
    std::string out;
};

// Runs the tool built beside this test program; empty path when it was not built (sanitizer builds
// make only the tests and the game).
std::string toolPath() {
    std::error_code ec;
    // Resolving the running binary's own link makes the lookup independent of the working
    // directory; the error-code overloads turn a failure into an empty result instead of an
    // exception.
    fs::path p = fs::read_symlink("/proc/self/exe", ec).parent_path() / "wigglewoof-assetcheck";
    return fs::exists(p, ec) ? p.string() : std::string();
}

ToolRun run(const std::string& args) {
    ToolRun r;
    // stderr is dropped so that out holds stdout alone, which the tests parse as JSON.
    std::string cmd = toolPath() + " " + args + " 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.out.append(buf, n);
    // Called only after reading to end of file, so the tool can finish writing; it waits for the
    // child and returns a wait status, which still has to be decoded.
    int st = pclose(f);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The result points into pose, so it is valid only until pose is reassigned or destroyed; null
// when no bone has that name.
const nlohmann::json* bone(const nlohmann::json& pose, const std::string& name) {
    for (const auto& b : pose["bones"])
        if (b["name"] == name) return &b;
    return nullptr;
}

std::string rig(const char* stem) { return std::string(WW_TEST_DATA_DIR) + "/skeleton/" + stem + ".json"; }

}  // namespace

TEST(AssetCheckPose, PrintsConstrainedBonesDeformedVerticesAndCrossfades) {
    // With an empty path, run() would hand the shell the bare arguments as a command.
    if (toolPath().empty()) GTEST_SKIP() << "wigglewoof-assetcheck is not built here";
    for (const char* stem : {"constraints38", "constraints4"}) {
        SCOPED_TRACE(stem);
        ToolRun r = run("--pose reach 1 " + rig(stem));
        ASSERT_EQ(r.status, 0) << r.out;
        auto pose = nlohmann::json::parse(r.out);
        const auto* lower = bone(pose, "lower");
        ASSERT_NE(lower, nullptr);
        // x and y together are a point 100 units from the origin at 30 degrees: 100 cos 30 =
        // 86.6025, 100 sin 30 = 50.
        EXPECT_NEAR(lower->at("x").get<double>(), 86.6025, 1e-3);
        EXPECT_NEAR(lower->at("y").get<double>(), 50, 1e-3);
        EXPECT_NEAR(lower->at("rotation").get<double>(), 150, 1e-2);
        EXPECT_NEAR(bone(pose, "dst")->at("rotation").get<double>(), 30, 1e-3);
        EXPECT_NEAR(bone(pose, "p2")->at("x").get<double>(), 80, 1e-3);

        r = run("--pose bulge 0.5 " + rig(stem));
        ASSERT_EQ(r.status, 0);
        pose = nlohmann::json::parse(r.out);
        // Without this flag the loop would pass silently if no slot were called sheet.
        bool sheet = false;
        for (const auto& s : pose["slots"])
            if (s["name"] == "sheet") {
                sheet = true;
                EXPECT_EQ(s["vertices"], nlohmann::json({0, 0, 10, 0, 15, 10, 0, 10}));
            }
        EXPECT_TRUE(sheet);

        // Half a second into a one-second fade gives equal weights: rotation 40 + (-40 - 40) x 0.5
        // = 0, and wagLeft's y of 20 drops to 10.
        r = run("--pose wagRight 0.5 --from wagLeft 1 " + rig(stem));
        ASSERT_EQ(r.status, 0);
        pose = nlohmann::json::parse(r.out);
        EXPECT_NEAR(bone(pose, "tail")->at("rotation").get<double>(), 0, 1e-3);
        EXPECT_NEAR(bone(pose, "tail")->at("y").get<double>(), 10, 1e-3);
    }
    // A well-formed command naming an unknown animation exits with 1; a malformed one, such as a
    // duration that is not a number, exits with 2.
    EXPECT_EQ(run("--pose wagRight 0.5 --from nothing 1 " + rig("constraints38")).status, 1);
    EXPECT_EQ(run("--from wagLeft 1 " + rig("constraints38")).status, 2);  // --from needs --pose
    EXPECT_EQ(run("--pose wagRight 0.5 --from wagLeft soon " + rig("constraints38")).status, 2);
    // The plain listing names the constraints.
    ToolRun list = run(rig("constraints4"));
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("ik leg"), std::string::npos);
    EXPECT_NE(list.out.find("path orbit"), std::string::npos);
}

TEST(AssetCheckPose, ShowsHitAreasPointsClippingSequenceFramesAndDarkColours) {
    if (toolPath().empty()) GTEST_SKIP() << "wigglewoof-assetcheck is not built here";
    ToolRun r = run("--pose flip 0.5 " + rig("attachments4"));
    ASSERT_EQ(r.status, 0) << r.out;
    auto pose = nlohmann::json::parse(r.out);
    // Keyed by name so the checks do not depend on slot order; a slot missing from the output
    // reads as null and fails its type check.
    std::map<std::string, nlohmann::json> slots;
    for (const auto& s : pose["slots"]) slots[s["name"].get<std::string>()] = s;
    EXPECT_EQ(slots["mask"]["type"], "clipping");
    EXPECT_EQ(slots["mask"]["end"], "pic");
    EXPECT_EQ(slots["hit"]["type"], "boundingbox");
    EXPECT_EQ(slots["hit"]["vertices"].size(), 8u);
    // Vertices are flat x, y pairs, so index 3 is the second corner's y: a quarter turn takes (40,
    // -5) to (5, 40).
    EXPECT_NEAR(slots["hit"]["vertices"][3].get<double>(), 40, 1e-3);  // (40, -5) on a bone turned upright
    EXPECT_EQ(slots["mark"]["type"], "point");
    EXPECT_NEAR(slots["mark"]["x"].get<double>(), 100, 1e-3);
    EXPECT_NEAR(slots["mark"]["y"].get<double>(), 10, 1e-3);
    EXPECT_NEAR(slots["mark"]["rotation"].get<double>(), 135, 1e-3);
    EXPECT_EQ(slots["seq"]["frame"], 1);  // a frame every half second from 0
    // The tolerance admits a half stored in eight bits, 128/255 = 0.502, which 1e-3 would reject.
    EXPECT_NEAR(slots["pic"]["dark"][2].get<double>(), 0.5, 0.01);
}
