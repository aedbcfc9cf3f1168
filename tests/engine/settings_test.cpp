/*
 * Checks that settings survive a trip through the disk and that asset lookup honours its folder
 * order. The settings functions act on one shared store, and the cases rely on the `Headless`
 * member of the fixture having it write to `path()`. Most set values, flush, then open the same
 * path again, so that what they read comes from the file and not from memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/platform/Settings.h"

using namespace ww;
namespace fs = std::filesystem;

namespace {

struct SettingsTest : ::testing::Test {
    Headless h;
    std::string path() const { return h.dataDir() + "/settings.json"; }
    void write(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
};

TEST_F(SettingsTest, ValuesSurviveAReopenAndEveryWriteIsTraced) {
    settings::setBool("IsLocalAppLanguage", true);
    settings::setInt("MyMultiLanguageID", 6);
    settings::setString("name", "Wiggle");
    ASSERT_TRUE(settings::flush());
    settings::open(path());
    EXPECT_TRUE(settings::getBool("IsLocalAppLanguage"));
    EXPECT_EQ(settings::getInt("MyMultiLanguageID"), 6);
    EXPECT_EQ(settings::getString("name"), "Wiggle");
    // The flush, the reopen and the reads add no events, so the three here are the set calls in
    // their order.
    auto ev = h.events("setting");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[1]["key"], "MyMultiLanguageID");
    EXPECT_EQ(ev[1]["value"], 6);
    EXPECT_EQ(ev[0]["value"], true);
}

TEST_F(SettingsTest, DamagedFilesGiveDefaultsAndALogLine) {
    // Some entries are valid JSON of the wrong shape: an array at the top, a string or object in
    // place of a number or bool, and 1e300, which no int can hold.
    for (std::string text : {"{\"MyMultiLanguageID\": 6", "", "\x00\xff garbage", "[1,2,3]",
                             "{\"MyMultiLanguageID\": \"six\", \"IsLocalAppLanguage\": {}}",
                             "{\"MyMultiLanguageID\": 1e300}"}) {
        SCOPED_TRACE(text);
        write(text);
        h.clearRecords();
        settings::open(path());
        EXPECT_EQ(settings::getInt("MyMultiLanguageID"), 0);
        EXPECT_FALSE(settings::getBool("IsLocalAppLanguage"));
    }
    write("{broken");
    // Cleared so that the line found below comes from this open, not from the loop.
    h.clearRecords();
    settings::open(path());
    EXPECT_TRUE(h.logged("damaged"));
}

TEST_F(SettingsTest, FailedFlushKeepsTheOldFileWholeAndReportsIt) {
    settings::setInt("MyMultiLanguageID", 3);
    ASSERT_TRUE(settings::flush());
    // A directory squatting on the temporary name makes the write fail, even for root.
    std::string tmp = files::temporaryName(path());
    fs::create_directory(tmp);
    settings::setInt("MyMultiLanguageID", 4);
    EXPECT_FALSE(settings::flush());
    fs::remove(tmp);
    EXPECT_TRUE(h.logged("cannot write"));
    // Reopening drops the 4 held in memory; the 3 must come from the first flush.
    settings::open(path());
    EXPECT_EQ(settings::getInt("MyMultiLanguageID"), 3);
}

TEST_F(SettingsTest, FlushLeavesNoTemporaryFilesBehind) {
    for (int i = 0; i < 20; ++i) {
        settings::setInt("k", i);
        ASSERT_TRUE(settings::flush());
    }
    int files = 0;
    for (auto& e : fs::directory_iterator(h.dataDir())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsTest, UnwritablePlaceStillLetsTheGameGoOn) {
    // Even root cannot create a folder under /proc, so the flush has to fail while the value stays
    // readable in memory.
    settings::open("/proc/wigglewoof-cannot-exist/settings.json");
    settings::setBool("isAdColonyAdAvailable", true);
    EXPECT_FALSE(settings::flush());
    EXPECT_TRUE(settings::getBool("isAdColonyAdAvailable"));
}

TEST(FileUtilsTest, OverrideFolderComesFirstAndNamesCannotClimbOut) {
    fs::path root = fs::temp_directory_path() / ("ww-files-" + std::to_string(::getpid()));
    fs::create_directories(root / "art");
    fs::create_directories(root / "gen");
    std::ofstream(root / "gen" / "a.png") << "gen";
    std::ofstream(root / "gen" / "b.png") << "gen";
    std::ofstream(root / "art" / "a.png") << "art";
    files::setSearchPaths({(root / "art").string(), (root / "gen").string()});
    EXPECT_EQ(*files::readAssetText("a.png"), "art");
    EXPECT_EQ(*files::readAssetText("b.png"), "gen");
    // This path leads to a real file from either folder, so a miss means the name was refused.
    EXPECT_FALSE(files::readAsset("../gen/a.png"));
    EXPECT_FALSE(files::readAsset("missing.png"));
    fs::remove_all(root);
}

}  // namespace
