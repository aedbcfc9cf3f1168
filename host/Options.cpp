/*
 * Turns the command line into an Options value, checking numbers, sizes and names on the way so
 * that the drivers get values in range. Arguments are taken from left to right, and the first bad
 * one ends the parse with a message. Rules that tie several options together are checked once all
 * of them are read.
 */
#include "host/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Device.h"

namespace wwhost {

const char* usageText() {
    return "usage: wigglewoof [--size WxH] [--data-dir DIR] [--assets DIR] [--device-language NAME] [--stats]\n"
           "                  [--log LEVEL]\n"
           "       wigglewoof --headless [--size WxH] [--seed N] [--data-dir DIR] [--device-language NAME]\n"
           "                  [--script FILE] [--trace FILE] [--until SECONDS] [--stats] [--render] [--assets DIR]\n"
           "                  [--log LEVEL]\n"
           "log levels: debug info (the default) warning error\n"
           "languages: english chinese french italian german spanish dutch russian korean japanese\n"
           "           hungarian portuguese arabic\n";
}

// Returns false with `error` set on bad input; fields filled by earlier arguments keep their new
// values, so the caller should not use `o` then. A help request returns true at once, with later
// arguments unread and the combination check skipped.
bool parseOptions(int argc, char** argv, Options* o, std::string* error, bool* help) {
    *help = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value whatever it looks like and moves `i` past it:
        // "--trace --stats" names a trace file "--stats".
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            *help = true;
            return true;
        } else if (a == "--headless") {
            o->headless = true;
        } else if (a == "--stats") {
            o->stats = true;
        } else if (a == "--render") {
            o->render = true;
        } else if (a == "--size") {
            if (!value(&v)) return false;
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion is there to catch trailing text: "640x480" converts 3 items,
            // while "640x480p" converts 4 and is refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                *error = "--size wants WIDTHxHEIGHT in pixels (16 to 8192), not \"" + v + "\"";
                return false;
            }
            o->width = w;
            o->height = h;
        } else if (a == "--seed") {
            if (!value(&v)) return false;
            char* end = nullptr;
            // strtoull reports overflow through errno and doesn't clear it on success, so an old
            // error would look like a bad seed.
            errno = 0;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the value, hence the separate test for it.
            if (v.empty() || *end || errno || v[0] == '-') {
                *error = "--seed wants a whole number, not \"" + v + "\"";
                return false;
            }
            o->seed = s;
            o->seedGiven = true;
        } else if (a == "--until") {
            if (!value(&v)) return false;
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // `*end` refuses trailing text such as "5s", and isfinite refuses "inf" and "nan",
            // which strtod accepts.
            if (v.empty() || *end || !std::isfinite(d) || d < 0 || d > 86400) {
                *error = "--until wants seconds from 0 to 86400, not \"" + v + "\"";
                return false;
            }
            o->until = d;
        } else if (a == "--device-language") {
            if (!value(&v)) return false;
            ww::device::Language l;
            if (!ww::device::languageFromName(v, &l)) {
                *error = "unknown --device-language \"" + v + "\"";
                return false;
            }
            // Only the checked name is kept; the headless driver converts it again when it sets
            // the language.
            o->deviceLanguage = v;
        } else if (a == "--log") {
            if (!value(&v)) return false;
            if (!ww::logLevelFromName(v, &o->logLevel)) {
                *error = "--log wants debug, info, warning or error, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(&o->dataDir)) return false;
        } else if (a == "--script") {
            if (!value(&o->script)) return false;
        } else if (a == "--trace") {
            if (!value(&o->trace)) return false;
        } else if (a == "--assets") {
            if (!value(&o->assets)) return false;
        } else {
            *error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    // Done after the loop so that --headless may come after the options that need it. A negative
    // `until` stands for not given.
    if (!o->headless && (!o->script.empty() || !o->trace.empty() || o->until >= 0 || o->render)) {
        *error = "--script, --trace, --until and --render need --headless";
        return false;
    }
    return true;
}

}  // namespace wwhost
