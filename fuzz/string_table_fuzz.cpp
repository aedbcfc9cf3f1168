// Feeds arbitrary bytes to the string-table reader as "MultiLanguage.plist" and looks texts up in
// every language: each lookup gives a text (the key itself when the table cannot say), never a
// crash, a throw or a null.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Classes/MultiLanguage.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

namespace {
std::string tempDir() {
    static std::string d = [] {
        char tmpl[] = "/tmp/ww-strings-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        if (!dir) std::abort();
        return std::string(dir);
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (ww::setLogSink([](const std::string&) {}), ww::settings::open(tempDir() + "/settings.json"), true);
    (void)ready;
    // Two folders in turn: the reader parses again whenever the table's path changes.
    static int turn = 0;
    const std::string dir = tempDir() + "/" + std::to_string(turn ^= 1);
    ::mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/MultiLanguage.plist", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ww::files::setSearchPaths({dir});
    // The lookup settles the language anew each time: the player's choice picks the column.
    ww::settings::setBool("IsLocalAppLanguage", true);
    for (int id : {0, 3, 8, 10, 11}) {
        ww::settings::setInt("MyMultiLanguageID", id);
        for (const char* key : {"Share", "Hold", "", "a key nobody wrote"}) {
            const char* text = VyxMultiLanguageString(key);
            if (!text) __builtin_trap();
            (void)std::string(text).size();
        }
    }
    resetMultiLanguageLog();
    return 0;
}
