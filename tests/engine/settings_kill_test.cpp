// A game killed (SIGKILL) in the middle of saving its settings, a thousand times at random moments:
// the file on disk is always a whole save, the last one or the one before, and the next launch
// reads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Random.h"
#include "engine/platform/Headless.h"
#include "engine/platform/Settings.h"

namespace fs = std::filesystem;
using namespace ww;

namespace {

// The child saves forever: each save holds its number and a filler whose length the number fixes,
// so a save cut short or mixed with another cannot pass for a whole one.
[[noreturn]] void saveForever(const std::string& path, int from) {
    settings::open(path);
    for (int n = from;; ++n) {
        settings::setInt("MyMultiLanguageID", n);
        settings::setString("filler", std::string(size_t(n % 997) * 40, char('a' + n % 26)));
        settings::flush();
    }
}

// The save number in the file, or -1 when the file is not a whole save.
int wholeSave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("MyMultiLanguageID") || !j.contains("filler")) return -1;
    const int n = j["MyMultiLanguageID"].get<int>();
    const std::string filler = j["filler"].get<std::string>();
    if (filler != std::string(size_t(n % 997) * 40, char('a' + n % 26))) return -1;
    return n;
}

}  // namespace

TEST(SettingsKillTest, AThousandKillsDuringSavesLeaveTheOldOrTheNewFileAndItReadsBack) {
    Headless h;
    const std::string path = (fs::path(h.dataDir()) / "settings.json").string();
    // A first whole save, so every kill has an old file to keep.
    settings::open(path);
    settings::setInt("MyMultiLanguageID", 0);
    settings::setString("filler", "");
    ASSERT_TRUE(settings::flush());

    random::seed(2026);
    int last = 0, torn = 0, went_back = 0;
    for (int kill = 0; kill < 1000; ++kill) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) saveForever(path, last + 1);
        ::usleep(useconds_t(500 + random::next() % 5000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const int n = wholeSave(path);
        if (n < 0) ++torn;
        if (n >= 0 && n < last) ++went_back;
        if (n >= 0) last = n;
    }
    EXPECT_EQ(torn, 0) << "a kill left a half-written settings file";
    EXPECT_EQ(went_back, 0) << "a kill brought back an older save than one already on disk";
    EXPECT_GT(last, 0) << "the children got to save";

    int temporaries = 0;
    for (auto& e : fs::directory_iterator(h.dataDir()))
        temporaries += e.path().filename().string().rfind("settings.json.", 0) == 0;
    EXPECT_LE(temporaries, 1);

    // The next launch reads what is there.
    settings::open(path);
    EXPECT_EQ(settings::getInt("MyMultiLanguageID", -1), last);
    settings::close();
}
