/*
 * Turns the text of a script into a list of Commands without running any of them. parseScript goes
 * line by line: it strips a comment, splits the rest into words, and the first word picks the
 * branch that checks the arguments and fills one Command. Problems go through fail, which adds the
 * line number. In each branch the word count must be checked before num, point or id, which index
 * the words without a bounds test. On failure, commands from earlier lines stay in the output
 * list.
 */
#include "host/Script.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace wwhost {

namespace {

// Kept apart so that num can tell a typing error from a number too large to use.
enum class Number { Ok, NotANumber, OutOfRange };

// A finite number; an underflow (1e-320) is a number too, the nearest double or zero.
Number toNumber(const std::string& s, double* out) {
    if (s.empty()) return Number::NotANumber;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would be taken for this call's.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') return Number::NotANumber;
    // ERANGE may come from either end of the range: 1e999 gives HUGE_VAL and is refused, 1e-320
    // gives a tiny value and goes on.
    if (errno == ERANGE && std::fabs(v) > 1) return Number::OutOfRange;  // overflow: HUGE_VAL
    if (std::isnan(v)) return Number::NotANumber;
    if (!std::isfinite(v)) return Number::OutOfRange;  // "inf"
    *out = v;
    return Number::Ok;
}

// Goes through toNumber, so 3.0 and 1e3 are accepted as ids while 2.5 is not. The limit of 1000000
// keeps the cast to int in range.
bool toId(const std::string& s, int* out) {
    double v;
    if (toNumber(s, &v) != Number::Ok || v != std::floor(v) || v < 0 || v > 1000000) return false;
    *out = int(v);
    return true;
}

bool endsWith(const std::string& f, const std::string& ext) {
    // The strict size test refuses a bare .png with no name before it; case matters, so a.PNG
    // fails too.
    return f.size() > ext.size() && f.compare(f.size() - ext.size(), ext.size(), ext) == 0;
}

}  // namespace

bool parseScript(const std::string& text, std::vector<Command>* out, std::string* error) {
    // A byte-order mark some editors put first is no part of the first command.
    std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNo;
        // Lines ending in CR LF leave the CR behind, which would otherwise end up in a host
        // argument.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A # cuts the line wherever it stands, even inside a word: shot a#1.png becomes shot a,
        // which then fails the extension check.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        const std::string& verb = w[0];
        Command c{};
        c.line = lineNo;
        auto want = [&](size_t n, const char* usage) {
            if (w.size() != n) return fail(std::string("expected \"") + usage + "\"");
            return true;
        };
        auto num = [&](size_t i, float* v) {
            double d = 0;
            Number n = toNumber(w[i], &d);
            if (n == Number::NotANumber) return fail("\"" + w[i] + "\" is not a number");
            // Coordinates are floats: beyond their range they would become infinities.
            if (n == Number::OutOfRange || std::fabs(d) > double(FLT_MAX))
                return fail("\"" + w[i] + "\" is out of range (coordinates are within ±3.4e38)");
            *v = float(d);
            return true;
        };
        auto point = [&](size_t i, float* x, float* y) { return num(i, x) && num(i + 1, y); };
        auto id = [&](size_t i) {
            if (!toId(w[i], &c.id)) return fail("\"" + w[i] + "\" is not a touch id (a whole number from 0)");
            return true;
        };
        if (verb == "wait") {
            if (!want(2, "wait SECONDS")) return false;
            if (toNumber(w[1], &c.seconds) != Number::Ok || c.seconds < 0 || c.seconds > 86400)
                return fail("\"" + w[1] + "\" is not a duration in seconds (0 to 86400)");
            c.kind = Command::Kind::Wait;
        } else if (verb == "tap") {
            if (!want(3, "tap X Y") || !point(1, &c.x1, &c.y1)) return false;
            c.kind = Command::Kind::Tap;
        } else if (verb == "down" || verb == "move" || verb == "up") {
            std::string usage = verb + " ID X Y";
            if (!want(4, usage.c_str()) || !id(1) || !point(2, &c.x1, &c.y1)) return false;
            c.kind = verb == "down" ? Command::Kind::Down : verb == "move" ? Command::Kind::Move : Command::Kind::Up;
        } else if (verb == "drag") {
            if (!want(7, "drag ID X1 Y1 X2 Y2 SECONDS") || !id(1) || !point(2, &c.x1, &c.y1) ||
                !point(4, &c.x2, &c.y2))
                return false;
            if (toNumber(w[6], &c.seconds) != Number::Ok || c.seconds < 0 || c.seconds > 3600)
                return fail("\"" + w[6] + "\" is not a duration in seconds (0 to 3600)");
            c.kind = Command::Kind::Drag;
        } else if (verb == "back" || verb == "background" || verb == "foreground") {
            if (!want(1, verb.c_str())) return false;
            c.kind = verb == "back" ? Command::Kind::Back
                     : verb == "background" ? Command::Kind::Background : Command::Kind::Foreground;
        } else if (verb == "host") {
            if (w.size() < 2) return fail("expected \"host NAME [ARG]\"");
            c.kind = Command::Kind::Host;
            c.name = w[1];
            // The argument is the rest of the line as written, blanks included (" +42x" is a test case).
            auto pos = raw.find(w[1]) + w[1].size();
            // One blank after the name is the separator and is dropped: in host ScaleMyView 90 the
            // name ends just before position 16 and the argument starts at 17.
            if (pos < raw.size() && (raw[pos] == ' ' || raw[pos] == '\t')) c.arg = raw.substr(pos + 1);
        } else if (verb == "shot" || verb == "dump") {
            const char* ext = verb == "shot" ? ".png" : ".json";
            std::string usage = verb + " FILE" + ext;
            if (!want(2, usage.c_str())) return false;
            if (!endsWith(w[1], ext)) return fail("the file name must end in " + std::string(ext));
            c.kind = verb == "shot" ? Command::Kind::Shot : Command::Kind::Dump;
            c.file = w[1];
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        out->push_back(std::move(c));
    }
    return true;
}

}  // namespace wwhost
