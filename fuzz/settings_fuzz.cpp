// Feeds arbitrary bytes to the settings reader as the settings file, reads and writes values, saves
// and reads the save back: every input gives values or the defaults, never a crash, a throw or an
// unbounded read, and what is saved is a flat JSON object.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {
std::string settingsPath() {
    static std::string p = [] {
        char tmpl[] = "/tmp/ww-settings-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        if (!dir) std::abort();
        return std::string(dir) + "/settings.json";
    }();
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ww::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string path = settingsPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   std::streamsize(size));
    try {
        ww::settings::open(path);
        for (const char* k : {"IsLocalAppLanguage", "MyMultiLanguageID", "isAdColonyAdAvailable", "a", ""}) {
            (void)ww::settings::getBool(k);
            (void)ww::settings::getInt(k, 7);
            float f = ww::settings::getFloat(k, 1);
            if (!(f == f)) __builtin_trap();  // never NaN from a file
            (void)ww::settings::getString(k, "x");
        }
        // A value of any bytes, as a string from elsewhere in the game might hold.
        ww::settings::setString("fuzz", std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
        ww::settings::setInt("MyMultiLanguageID", int(size));
        if (!ww::settings::flush()) __builtin_trap();
    } catch (...) {
        __builtin_trap();  // nothing may throw into the frame loop
    }
    std::ifstream in(path, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto j = nlohmann::json::parse(saved, nullptr, false);
    if (j.is_discarded() || !j.is_object()) __builtin_trap();
    for (auto& [k, v] : j.items())
        if (v.is_structured()) __builtin_trap();
    ww::settings::open(path);
    if (ww::settings::getInt("MyMultiLanguageID") != int(size)) __builtin_trap();
    ww::settings::close();
    return 0;
}
