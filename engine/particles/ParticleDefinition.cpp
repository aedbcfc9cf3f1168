// Reading the designer's plist: a flat dictionary of numbers and strings, where the same key may be
// written as <real>, <integer>, <string> or a boolean, and any key but the pool size and life may be missing.
#include "engine/particles/ParticleDefinition.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace ww {

namespace {

// Keeps a small compressed payload from filling memory. The check follows each block of output, so
// the buffer can pass the limit by at most one block before inflating stops.
constexpr size_t kMaxInflated = 32u << 20;
constexpr int kMaxEmbeddedSide = 4096;

// One value of the dictionary. num counts only when kind is Number; tag is kept so that errors can
// name the element and a quoted number can still be read as a string.
struct Value {
    enum Kind { Number, Text, Other } kind = Other;
    double num = 0;
    std::string text;
    std::string tag;
};

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text has to be a number, so "12px" is refused, as is a value out of double's
// range.
bool parseNumber(std::string_view s, double* out) {
    s = trim(s);
    if (s.empty()) {
        *out = 0;  // an empty <integer></integer> counts as 0
        return true;
    }
    // from_chars does not accept a leading plus sign.
    if (s.front() == '+') s.remove_prefix(1);
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // Older libc++ (the browser build's) has no from_chars for double. Its C library has only the
    // "C" locale, so strtod reads the same decimals; hexadecimal, which from_chars refuses, is refused.
    if (s.find_first_of("xXpP") != std::string_view::npos) return false;
    std::string text(s);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    *out = std::strtod(text.c_str(), &end);
    return errno != ERANGE && end == text.c_str() + text.size();
#else
    // Needs no terminated copy, since from_chars takes the end of the text; stopping before that
    // end means trailing characters.
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
#endif
}

// Does not fail by itself. An element that cannot be used becomes Other, and it matters only if a
// reader later asks for its key, so unknown keys may hold arrays or nested dictionaries.
Value readValue(const pugi::xml_node& n) {
    Value v;
    v.tag = n.name();
    std::string_view body = n.child_value();
    if (v.tag == "real" || v.tag == "integer") {
        v.kind = parseNumber(body, &v.num) ? Value::Number : Value::Other;
        // The bad text is kept for num() to quote in its error.
        if (v.kind == Value::Other) v.text = std::string(body);
    } else if (v.tag == "true" || v.tag == "false") {
        v.kind = Value::Number;
        v.num = v.tag == "true" ? 1 : 0;
    } else if (v.tag == "string" || v.tag == "data") {
        // The text stays even when it also reads as a number, so a texture named "12" works. A
        // blank body has to be ruled out below because parseNumber takes it as 0, which would turn
        // an empty string into a number.
        v.text = std::string(body);
        // Some hand-made files quote numbers as strings.
        v.kind = parseNumber(body, &v.num) && !trim(body).empty() ? Value::Number : Value::Text;
    }
    return v;
}

// Compares exactly, so 770.5 is refused and the later cast of an accepted factor to int loses
// nothing.
bool validBlendFactor(double f) {
    static const int kFactors[] = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775, 776};
    for (int k : kFactors)
        if (f == k) return true;
    return false;
}

// Takes both the standard and the URL-safe alphabet; -1 marks everything else, including the
// padding sign, which the caller handles first.
int8_t base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return int8_t(c - 'A');
    if (c >= 'a' && c <= 'z') return int8_t(c - 'a' + 26);
    if (c >= '0' && c <= '9') return int8_t(c - '0' + 52);
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Every exit after a successful start has to call inflateEnd, or zlib's state leaks. On failure
// out may hold part of the data, so callers must go by the return value.
bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>* out, std::string* why) {
    z_stream z{};
    // 15 + 32: accept both gzip and zlib headers.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        *why = "cannot start inflating";
        return false;
    }
    out->clear();
    // zlib declares its input pointer without const by default, but inflate only reads through it.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        // Also catches a call that can make no progress, so the loop cannot spin on a stream that
        // stops exactly where a block was filled.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            *why = std::string("corrupt compressed data") + (z.msg ? std::string(": ") + z.msg : "");
            inflateEnd(&z);
            return false;
        }
        out->insert(out->end(), buf, buf + (sizeof buf - z.avail_out));
        if (out->size() > kMaxInflated) {
            *why = "compressed data inflates past 32 MB";
            inflateEnd(&z);
            return false;
        }
        // Room left in the block with no input left means the stream wants bytes that do not
        // exist. A full block is different: more output may be pending, so the loop goes round
        // again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            *why = "compressed data ends early";
            inflateEnd(&z);
            return false;
        }
    }
    inflateEnd(&z);
    return true;
}

// Checks the length before comparing, so short data is simply no match. A match also guarantees
// that the data is not empty, which textureFromEmbedded relies on when it reads the first byte.
bool imageSignature(const std::vector<uint8_t>& d) {
    auto starts = [&](std::initializer_list<uint8_t> sig) {
        return d.size() >= sig.size() && std::equal(sig.begin(), sig.end(), d.begin());
    };
    return starts({0x89, 'P', 'N', 'G'}) || starts({0xFF, 0xD8, 0xFF}) || starts({'I', 'I', 0x2A, 0}) ||
           starts({'M', 'M', 0, 0x2A});
}

// Checks from cheap to costly: text to bytes, signature, size, then pixels. Each failure returns
// null with the reason in why, which the caller turns into a warning rather than a failed
// definition.
Texture* textureFromEmbedded(const std::string& data, const std::string& name, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!decodeEmbeddedImage(data, &bytes, why)) return nullptr;
    if (!imageSignature(bytes)) {
        *why = "embedded image is neither PNG, JPEG nor TIFF";
        return nullptr;
    }
    int w = 0, h = 0;
    // A PNG states its size up front, so an oversized one is refused before its pixels are
    // unpacked. At four bytes a pixel the largest side allowed already needs 64 MB. For the other
    // formats w and h are still 0 here and pass the next check.
    if (bytes[0] == 0x89 && !readImageSize(bytes, &w, &h, why)) return nullptr;
    if (w > kMaxEmbeddedSide || h > kMaxEmbeddedSide) {
        *why = "embedded image larger than 4096 pixels";
        return nullptr;
    }
    std::vector<uint8_t> rgba;
    if (!decodeImage(bytes, &rgba, &w, &h, why)) return nullptr;
    // The real check for JPEG and TIFF, whose size is known only now, and it also refuses an empty
    // image of whatever format.
    if (w <= 0 || h <= 0 || w > kMaxEmbeddedSide || h > kMaxEmbeddedSide) {
        *why = "embedded image size out of range";
        return nullptr;
    }
    return Texture::createFromPixels(w, h, std::move(rgba), name);
}

Texture* textureFromFile(const std::string& fileName, const std::string& baseDir) {
    // Designers write bare names; anything with folders is reduced to its last part.
    std::string bare = fileName.substr(fileName.find_last_of('/') == std::string::npos
                                           ? 0
                                           : fileName.find_last_of('/') + 1);
    // These are names of folders, or of nothing, and never of an image.
    if (bare.empty() || bare == "." || bare == "..") return nullptr;
    // The definition's own folder comes before the general lookup: "art/star.png" with the base
    // folder "fx" tries "fx/star.png", then "star.png". Without a base folder the first entry is
    // empty and skipped.
    std::string candidates[2] = {baseDir.empty() ? std::string() : baseDir + "/" + bare, bare};
    // A file that exists but does not load is passed over, so the second place still gets its
    // chance.
    for (const auto& c : candidates)
        if (!c.empty() && files::exists(c))
            if (Texture* t = TextureCache::get().addImage(c)) return t;
    return nullptr;
}

}  // namespace

// Turns base64 text into bytes and unpacks them if they are compressed. White space is skipped
// anywhere, since plists wrap long data over lines. Padding is optional and its count is not
// checked; bits left over at the end are dropped.
bool decodeEmbeddedImage(std::string_view text, std::vector<uint8_t>* bytes, std::string* why) {
    std::vector<uint8_t> raw;
    raw.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padded = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        int8_t d = base64Digit(c);
        // Once padding has been seen, only white space and more padding may follow.
        if (d < 0 || padded) {
            *why = "embedded image is not base64";
            return false;
        }
        // Each digit adds six bits, and a byte leaves from the top as soon as eight are waiting.
        // For "TW" the digits are 19 and 22, so acc is 1238 with 12 bits; shifting by 4 gives 77,
        // the letter M, and 4 bits wait for the next digit. Older bits run off the top of acc
        // harmlessly, because the cast keeps only the low eight.
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            raw.push_back(uint8_t(acc >> bits));
        }
    }
    if (raw.empty()) {
        *why = "embedded image is empty";
        return false;
    }
    bool gzip = raw.size() >= 2 && raw[0] == 0x1F && raw[1] == 0x8B;
    // A zlib header read as a big-endian 16-bit number is a multiple of 31: 0x789C is 30876, or 31
    // * 996. The test keeps other data that happens to start with 0x78 from being inflated.
    bool zlib = raw.size() >= 2 && raw[0] == 0x78 && ((raw[0] << 8) | raw[1]) % 31 == 0;
    if (!gzip && !zlib) {
        *bytes = std::move(raw);
        return true;
    }
    return inflateAll(raw, bytes, why);
}

// Works in stages: XML into a key map, the map into a local emitter, range limits, then the
// texture. Broken XML and wrongly typed keys fail the parse with a reason in why; odd but usable
// values only add a warning, and warnings may be null. After a failure out may already carry its
// name and texture name, but its emitter and texture are untouched.
bool parseParticleDefinition(std::string_view xml, const std::string& name, const std::string& baseDir,
                             ParticleDefinition* out, std::string* why, std::vector<std::string>* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(w);
    };
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res) {
        *why = std::string("not XML (") + res.description() + " at byte " + std::to_string(res.offset) + ")";
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A bare <dict> without the <plist> around it is accepted as well.
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        *why = "no <plist><dict> at the top";
        return false;
    }

    std::unordered_map<std::string, Value> kv;
    // Keys and values are siblings in turn, so each round takes two elements. Anything that is not
    // an element is stepped over.
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "key") != 0) {
            *why = std::string("<") + n.name() + "> where a <key> belongs";
            return false;
        }
        pugi::xml_node v = n.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        // Two keys in a row are an error; taking the second as a value would shift every pair
        // after it.
        if (!v || std::strcmp(v.name(), "key") == 0) {
            *why = std::string("key \"") + n.child_value() + "\" has no value";
            return false;
        }
        // A key given twice keeps its last value.
        kv[std::string(trim(n.child_value()))] = readValue(v);
        // The loop's own step then moves from the value to the next key.
        n = v;
    }

    bool failed = false;
    // Keeps the first reason only. Reading goes on with defaults after a failure, so the readers
    // below need no check of their own; failed is tested once, when all keys have been read.
    auto fail = [&](const std::string& w) {
        if (!failed) *why = w;
        failed = true;
    };
    auto has = [&](const char* k) { return kv.count(k) != 0; };
    // A missing key quietly gives the default, while a key that is there but holds no number fails
    // the definition.
    auto num = [&](const char* k, double def) -> double {
        auto it = kv.find(k);
        if (it == kv.end()) return def;
        const Value& v = it->second;
        if (v.kind != Value::Number) {
            fail(std::string("key \"") + k + "\" holds <" + v.tag + ">" +
                 (v.text.empty() ? "" : " \"" + v.text.substr(0, 20) + "\"") + ", not a number");
            return def;
        }
        // Both number parsers read "inf" and "nan" as valid, so they have to be stopped here; a
        // NaN would fail both comparisons in the clamps below.
        if (!std::isfinite(v.num)) {
            fail(std::string("key \"") + k + "\" is not a finite number");
            return def;
        }
        return v.num;
    };
    // Floats that would overflow become errors rather than infinities.
    auto f = [&](const char* k, double def) -> float {
        double d = num(k, def);
        if (std::fabs(d) > 1e9) {
            fail(std::string("key \"") + k + "\" is out of range");
            return float(def);
        }
        return float(d);
    };
    auto text = [&](const char* k) -> std::string {
        auto it = kv.find(k);
        if (it == kv.end()) return {};
        // Tests the element and not the kind, because a <string> holding digits was stored as a
        // Number.
        if (it->second.tag != "string" && it->second.tag != "data") {
            fail(std::string("key \"") + k + "\" holds <" + it->second.tag + ">, not a string");
            return {};
        }
        return it->second.text;
    };

    for (const char* k : {"maxParticles", "particleLifespan"})
        if (!has(k)) fail(std::string("no \"") + k + "\" key");

    ParticleEmitterDef e;
    // Stays a double until it has been limited, since casting something like 1e12 straight to int
    // would be undefined.
    double maxP = num("maxParticles", 0);
    if (maxP < 0) fail("maxParticles is negative");
    if (maxP > kMaxParticlesCap) {
        // The cut to 1e15 is for the message only: it keeps the cast defined even for 1e300.
        warn("maxParticles " + std::to_string(int64_t(std::min(maxP, 1e15))) + " clamped to " +
             std::to_string(kMaxParticlesCap));
        maxP = kMaxParticlesCap;
    }
    e.maxParticles = maxP > 0 ? int(maxP) : 0;

    double type = num("emitterType", 0);
    if (type == 1) e.mode = EmitterMode::Radius;
    else if (type != 0) warn("emitterType " + std::to_string(type) + " unknown, using gravity");

    e.duration = f("duration", -1);
    // All negative durations become the one marker -1, so -0.25 and -30 mean the same from here
    // on.
    if (e.duration < 0) e.duration = -1;
    e.emissionRate = std::max(0.0f, f("emissionRate", 0));
    e.life = std::max(0.0f, f("particleLifespan", 0));
    e.lifeVar = f("particleLifespanVariance", 0);
    e.angle = f("angle", 0);
    e.angleVar = f("angleVariance", 0);
    e.sourcePosition = {f("sourcePositionx", 0), f("sourcePositiony", 0)};
    e.positionVar = {f("sourcePositionVariancex", 0), f("sourcePositionVariancey", 0)};

    // positionType wins when both keys are present; absolutePosition is consulted only without it.
    // An unknown number leaves the emitter's default in place.
    if (has("positionType")) {
        double pt = num("positionType", 0);
        if (pt == 1) e.positionType = PositionType::Relative;
        else if (pt == 2) e.positionType = PositionType::Grouped;
        else if (pt != 0) warn("positionType " + std::to_string(pt) + " unknown, using free");
    } else if (has("absolutePosition")) {
        e.positionType = num("absolutePosition", 0) != 0 ? PositionType::Free : PositionType::Grouped;
    }
    // Only the sign counts: -3 gives -1, while 0 and a missing key give 1.
    e.yFlip = num("yCoordFlipped", 1) < 0 ? -1.0f : 1.0f;

    e.speed = f("speed", 0);
    e.speedVar = f("speedVariance", 0);
    e.gravity = {f("gravityx", 0), f("gravityy", 0)};
    e.radialAccel = f("radialAcceleration", 0);
    e.radialAccelVar = f("radialAccelVariance", 0);
    e.tangentialAccel = f("tangentialAcceleration", 0);
    e.tangentialAccelVar = f("tangentialAccelVariance", 0);
    e.rotationIsDir = num("rotationIsDir", 0) != 0;

    // maxRadius feeds the start and minRadius the end, and nothing demands that the first be the
    // larger.
    e.startRadius = f("maxRadius", 0);
    e.startRadiusVar = f("maxRadiusVariance", 0);
    e.endRadius = f("minRadius", 0);
    e.endRadiusVar = f("minRadiusVariance", 0);
    e.rotatePerSecond = f("rotatePerSecond", 0);
    e.rotatePerSecondVar = f("rotatePerSecondVariance", 0);

    e.startSize = f("startParticleSize", 0);
    e.startSizeVar = f("startParticleSizeVariance", 0);
    // A missing end size is stored as -1, a marker that the clamp below has to leave alone.
    e.endSize = f("finishParticleSize", -1);
    e.endSizeVar = f("finishParticleSizeVariance", 0);
    e.startSpin = f("rotationStart", 0);
    e.startSpinVar = f("rotationStartVariance", 0);
    e.endSpin = f("rotationEnd", 0);
    e.endSpinVar = f("rotationEndVariance", 0);

    // Joins prefix and channel, so "startColor" reads startColorRed and its three companions. Each
    // joined string is a temporary that lives until its f() call returns, which is long enough.
    auto colour = [&](const std::string& prefix, Color4F def) {
        return Color4F{f((prefix + "Red").c_str(), def.r), f((prefix + "Green").c_str(), def.g),
                       f((prefix + "Blue").c_str(), def.b), f((prefix + "Alpha").c_str(), def.a)};
    };
    e.startColor = colour("startColor", {1, 1, 1, 1});
    e.startColorVar = colour("startColorVariance", {0, 0, 0, 0});
    e.endColor = colour("finishColor", {1, 1, 1, 1});
    e.endColorVar = colour("finishColorVariance", {0, 0, 0, 0});

    // Sane ranges, so no definition can stall a frame (see kMaxParticleCoverage).
    auto clampKey = [&](float* v, float lo, float hi, const char* key) {
        // A value outside goes to the nearer limit with a warning, so a startParticleSize of -4
        // becomes 0. This runs after all keys are read, so defaults pass through it too.
        if (*v >= lo && *v <= hi) return;
        float to = *v < lo ? lo : hi;
        char text[160];
        std::snprintf(text, sizeof text, "%s %g clamped to %g", key, double(*v), double(to));
        warn(text);
        *v = to;
    };
    // For values that may point either way, variances included: the limit holds on both sides of
    // zero.
    auto spread = [&](float* v, float limit, const char* key) { clampKey(v, -limit, limit, key); };
    clampKey(&e.startSize, 0, kMaxParticleSize, "startParticleSize");
    spread(&e.startSizeVar, kMaxParticleSize, "startParticleSizeVariance");
    // Only exactly -1 is the marker; -5, say, is an ordinary bad size and is clamped to 0.
    if (e.endSize != -1) clampKey(&e.endSize, 0, kMaxParticleSize, "finishParticleSize");
    spread(&e.endSizeVar, kMaxParticleSize, "finishParticleSizeVariance");
    clampKey(&e.life, 0, kMaxParticleLife, "particleLifespan");
    spread(&e.lifeVar, kMaxParticleLife, "particleLifespanVariance");
    clampKey(&e.emissionRate, 0, kMaxEmissionRate, "emissionRate");
    spread(&e.speed, kMaxParticleSpeed, "speed");
    spread(&e.speedVar, kMaxParticleSpeed, "speedVariance");
    spread(&e.gravity.x, kMaxParticleAccel, "gravityx");
    spread(&e.gravity.y, kMaxParticleAccel, "gravityy");
    spread(&e.radialAccel, kMaxParticleAccel, "radialAcceleration");
    spread(&e.radialAccelVar, kMaxParticleAccel, "radialAccelVariance");
    spread(&e.tangentialAccel, kMaxParticleAccel, "tangentialAcceleration");
    spread(&e.tangentialAccelVar, kMaxParticleAccel, "tangentialAccelVariance");
    spread(&e.startRadius, kMaxParticleRadius, "maxRadius");
    spread(&e.startRadiusVar, kMaxParticleRadius, "maxRadiusVariance");
    spread(&e.endRadius, kMaxParticleRadius, "minRadius");
    spread(&e.endRadiusVar, kMaxParticleRadius, "minRadiusVariance");
    spread(&e.rotatePerSecond, kMaxParticleTurn, "rotatePerSecond");
    spread(&e.rotatePerSecondVar, kMaxParticleTurn, "rotatePerSecondVariance");
    // The pool times the largest particle it can hold stays within the coverage budget.
    float endMax = e.endSize == -1 ? 0.0f : e.endSize + std::fabs(e.endSizeVar);
    // A size plus its variance can pass the largest size allowed, so the sum is capped again. The
    // variance counts by its absolute value because it may be negative.
    double biggest = std::min(double(kMaxParticleSize), double(std::max(e.startSize + std::fabs(e.startSizeVar), endMax)));
    if (biggest > 0 && double(e.maxParticles) * biggest * biggest > kMaxParticleCoverage) {
        // Drawing cost is taken as count times side squared. With a budget of 1000000, for
        // example, particles 100 points across would be cut to 100. At least one is kept, however
        // large it is. The cast cannot overflow, since the quotient is below maxParticles in this
        // branch.
        int fit = std::max(1, int(kMaxParticleCoverage / (biggest * biggest)));
        warn("maxParticles " + std::to_string(e.maxParticles) + " of up to " + std::to_string(int(biggest)) +
             " points across reduced to " + std::to_string(fit) + ", to bound what one frame draws");
        e.maxParticles = fit;
    }

    // One of the two keys is enough, as the other then takes its default. Explicit factors win
    // over blendAdditive, which is not even read when either is present.
    if (has("blendFuncSource") || has("blendFuncDestination")) {
        double s = num("blendFuncSource", blend::SrcAlpha), d = num("blendFuncDestination", blend::OneMinusSrcAlpha);
        // Both factors have to be known; one bad one leaves the whole pair at the default instead
        // of mixing the two.
        if (validBlendFactor(s) && validBlendFactor(d)) e.blend = {int(s), int(d)};
        else warn("blend factors " + std::to_string(s) + "/" + std::to_string(d) + " unknown, using alpha blending");
    } else if (num("blendAdditive", 0) != 0) {
        e.blend = BlendFunc::additive();
    }

    out->name = name;
    out->textureFileName = text("textureFileName");
    std::string data = text("textureImageData");
    // Has to come after both text() calls, as they can fail too, and before the emitter is copied
    // out.
    if (failed) return false;
    out->emitter = e;

    // The texture is optional: without one the particles draw as plain squares of their colour.
    Texture* tex = nullptr;
    // Kept apart from why, because an unusable picture must not fail the definition.
    std::string dataWhy;
    bool embeddedFirst = particles::textureSource() == ParticleTextureSource::PreferEmbedded;
    // Called before or after the file lookup depending on the preference. The test of tex makes
    // the first source that works win, so the embedded image is not even decoded when the file was
    // found first.
    auto tryData = [&] {
        if (!tex && !data.empty()) tex = textureFromEmbedded(data, out->textureFileName, &dataWhy);
    };
    if (embeddedFirst) tryData();
    if (!tex && !out->textureFileName.empty()) tex = textureFromFile(out->textureFileName, baseDir);
    if (!embeddedFirst) tryData();
    if (!tex) {
        // The reason the embedded data failed is reported ahead of a missing file, even when both
        // went wrong.
        if (!dataWhy.empty()) warn("embedded texture unusable: " + dataWhy);
        else if (!out->textureFileName.empty()) warn("texture \"" + out->textureFileName + "\" not found");
        else warn("no texture; drawing plain squares");
    }
    out->texture = tex;
    return true;
}

namespace particles {

namespace {
// Keyed by the name as requested, not by the path it resolved to, so two spellings of one file
// give two entries.
std::unordered_map<std::string, std::shared_ptr<const ParticleDefinition>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const ParticleDefinition>> c;
    return c;
}
ParticleTextureSource gSource = ParticleTextureSource::PreferFile;
}  // namespace

// Affects only definitions parsed from now on. Those already cached keep the texture they found
// until purgeCache() makes them load again.
void setTextureSource(ParticleTextureSource s) { gSource = s; }
ParticleTextureSource textureSource() { return gSource; }
// Definitions still held elsewhere stay alive through their shared pointers; the next load of the
// same name makes a new object.
void purgeCache() { cache().clear(); }
size_t cachedCount() { return cache().size(); }

// A hit returns the shared object without touching the disk. Failures return null and are not
// remembered, so asking again for a broken file reads it and logs the warning again.
std::shared_ptr<const ParticleDefinition> loadDefinition(const std::string& file) {
    auto it = cache().find(file);
    if (it != cache().end()) return it->second;
    std::string path = files::fullPath(file);
    if (path.empty()) {
        logWarning("[particles] cannot load \"%s\": no such file in the asset folders", file.c_str());
        return nullptr;
    }
    std::string readWhy;
    auto bytes = files::readFile(path, files::kMaxFileBytes, &readWhy);
    if (!bytes) {
        logWarning("[particles] cannot load \"%s\": cannot read the file (%s)", file.c_str(), readWhy.c_str());
        return nullptr;
    }
    // The folder of the resolved path, where the texture is looked for first: "data/fx/fire.plist"
    // gives "data/fx". A path without a slash gives an empty string, which skips that place.
    std::string baseDir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    auto def = std::make_shared<ParticleDefinition>();
    std::string why;
    std::vector<std::string> warnings;
    bool ok = parseParticleDefinition(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file, baseDir, def.get(),
        &why, &warnings);
    // Logged before the result is checked, so the warnings gathered ahead of a failure are seen as
    // well.
    for (const auto& w : warnings) logWarning("[particles] \"%s\": %s", file.c_str(), w.c_str());
    if (!ok) {
        logWarning("[particles] cannot load \"%s\": %s", file.c_str(), why.c_str());
        return nullptr;
    }
    // Stored only once it is complete, as the pointer to const lets no user change it afterwards.
    cache()[file] = def;
    return def;
}

}  // namespace particles

}  // namespace ww
