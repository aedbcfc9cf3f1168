/*
 * Holds the settings as one flat JSON object in memory, backed by a file that is read on opening
 * and written only by a flush. The object, its path, the loaded flag and the set of keys already
 * warned about are shared by the functions here without a lock. Getters, setters and the flush
 * first make sure a file is open, falling back to the default path, so a caller that wants another
 * file opens it before using any of them. Setters change memory only.
 */
#include "engine/platform/Settings.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonFile.h"

namespace ww::settings {

namespace {
nlohmann::json values = nlohmann::json::object();
std::string filePath;
bool loaded = false;
std::set<std::string> warnedKeys;  // keys whose wrong type was already reported since the last open

// Opens the default file at most once, because open() sets the flag even when the file is bad;
// after close() the next access opens it again.
void ensureLoaded() {
    if (loaded) return;
    open(files::writablePath() + "settings.json");
}

template <class T>
void put(const std::string& key, const T& v) {
    // Load first: opening later would replace the whole object and lose this value.
    ensureLoaded();
    values[key] = v;
    // A later value of the wrong type under this key deserves a fresh warning.
    warnedKeys.erase(key);
    trace::emit("setting", {{"key", key}, {"value", v}});
}

const char* typeName(const nlohmann::json& v) {
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_null()) return "null";
    return "a structure";
}

// Reports a stored value the game cannot use, once per key until it is set or the file reopened.
void wrongType(const std::string& key, const nlohmann::json& v, const char* wanted) {
    if (!warnedKeys.insert(key).second) return;
    std::string shown = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    logWarning("[settings] \"%s\" holds %s (%s), not %s: using the default", key.c_str(), typeName(v),
               shown.c_str(), wanted);
}

void load(const std::string& p) {
    std::error_code ec;
    // A missing file leaves the defaults without a warning.
    if (!std::filesystem::exists(p, ec)) return;
    std::string why;
    auto data = files::readFile(p, kMaxFileBytes, &why);
    if (!data) {
        logWarning("[settings] cannot read \"%s\": %s; using defaults", p.c_str(), why.c_str());
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    if (files::jsonNestingDepth(text, kMaxDepth) > kMaxDepth) {
        logWarning("[settings] \"%s\" nests deeper than %d levels: using defaults", p.c_str(), kMaxDepth);
        return;
    }
    // With exceptions off, bad syntax comes back as a discarded value.
    auto parsed = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        logWarning("[settings] \"%s\" is damaged: using defaults", p.c_str());
        return;
    }
    // The game keeps flat values only; anything structured is not ours and is not written back.
    for (auto it = parsed.begin(); it != parsed.end();) {
        if (it->is_structured()) {
            logWarning("[settings] \"%s\": dropping \"%s\", which holds a structure", p.c_str(), it.key().c_str());
            // Erasing returns the next element, so the iterator is advanced only in the other
            // branch.
            it = parsed.erase(it);
        } else {
            ++it;
        }
    }
    // Reached only by a file that passed the checks above, so a refused one never leaves some of
    // its values behind.
    values = std::move(parsed);
}
}  // namespace

void open(const std::string& p) {
    filePath = p;
    // Set before loading, so a file that fails is not tried again on each access.
    loaded = true;
    values = nlohmann::json::object();
    warnedKeys.clear();
    // Nothing here may throw into the frame loop: any surprise leaves the defaults.
    try {
        int stale = files::removeStaleTemporaries(p);
        if (stale > 0) log("[settings] removed %d temporary files left by interrupted saves", stale);
        load(p);
    } catch (const std::exception& e) {
        values = nlohmann::json::object();
        logWarning("[settings] cannot read \"%s\": %s; using defaults", p.c_str(), e.what());
    }
}

void close() {
    values = nlohmann::json::object();
    filePath.clear();
    loaded = false;
    warnedKeys.clear();
}

std::string path() {
    ensureLoaded();
    return filePath;
}

bool getBool(const std::string& key, bool fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // Numbers count as booleans: 0 is false, 1 and 0.5 are true.
    if (it->is_number()) return it->get<double>() != 0;
    wrongType(key, *it, "a boolean");
    return fallback;
}

int getInt(const std::string& key, int fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (!it->is_number()) {
        wrongType(key, *it, "a whole number");
        return fallback;
    }
    // Read as a double first: 3.9 passes the range check and is cut to 3, while 3000000000 is
    // refused, as converting it to int would be undefined.
    double d = it->get<double>();
    // A hand-edited file may hold anything; keep it inside int before converting.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) {
        wrongType(key, *it, "a whole number within int");
        return fallback;
    }
    return int(d);
}

float getFloat(const std::string& key, float fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (!it->is_number()) {
        wrongType(key, *it, "a number");
        return fallback;
    }
    double d = it->get<double>();
    // Written as a negation so that NaN, which fails every such comparison, is refused too.
    if (!(std::fabs(d) <= double(FLT_MAX))) {
        wrongType(key, *it, "a number within float");
        return fallback;
    }
    return float(d);
}

std::string getString(const std::string& key, const std::string& fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (!it->is_string()) {
        wrongType(key, *it, "a string");
        return fallback;
    }
    return it->get<std::string>();
}

void setBool(const std::string& key, bool v) { put(key, v); }
void setInt(const std::string& key, int v) { put(key, v); }
// A finite float is stored widened to a double, so reading it back gives the same float.
void setFloat(const std::string& key, float v) { put(key, v); }
void setString(const std::string& key, const std::string& v) { put(key, v); }

bool flush() {
    ensureLoaded();
    try {
        // Invalid UTF-8 in a value (a string from anywhere) is written as U+FFFD rather than thrown.
        std::string text = values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::error_code ec;
        // The error code is not looked at; the write below is what decides and reports failure.
        std::filesystem::create_directories(std::filesystem::path(filePath).parent_path(), ec);
        std::string why;
        if (!files::writeFileAtomically(filePath, text.data(), text.size(), &why)) {
            logWarning("[settings] cannot write \"%s\": %s", filePath.c_str(), why.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        logWarning("[settings] cannot write \"%s\": %s", filePath.c_str(), e.what());
        return false;
    }
}

}  // namespace ww::settings
