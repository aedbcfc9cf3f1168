#include "engine/platform/Settings.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"

namespace ww::settings {

namespace {
nlohmann::json values = nlohmann::json::object();
std::string filePath;
bool loaded = false;

void ensureLoaded() {
    if (loaded) return;
    open(files::writablePath() + "settings.json");
}

template <class T>
void put(const std::string& key, const T& v) {
    ensureLoaded();
    values[key] = v;
    trace::emit("setting", {{"key", key}, {"value", v}});
}
}  // namespace

void open(const std::string& p) {
    filePath = p;
    loaded = true;
    values = nlohmann::json::object();
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) return;
    auto data = files::readFile(p);
    if (!data) {
        logWarning("[settings] cannot read \"%s\": using defaults", p.c_str());
        return;
    }
    auto parsed = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        logWarning("[settings] \"%s\" is damaged: using defaults", p.c_str());
        return;
    }
    values = std::move(parsed);
}

void close() {
    values = nlohmann::json::object();
    filePath.clear();
    loaded = false;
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
    if (it->is_number()) return it->get<double>() != 0;
    return fallback;
}

int getInt(const std::string& key, int fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end() || !it->is_number()) return fallback;
    double d = it->get<double>();
    // A hand-edited file may hold anything; keep it inside int before converting.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return fallback;
    return int(d);
}

float getFloat(const std::string& key, float fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

std::string getString(const std::string& key, const std::string& fallback) {
    ensureLoaded();
    auto it = values.find(key);
    if (it == values.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

void setBool(const std::string& key, bool v) { put(key, v); }
void setInt(const std::string& key, int v) { put(key, v); }
void setFloat(const std::string& key, float v) { put(key, v); }
void setString(const std::string& key, const std::string& v) { put(key, v); }

bool flush() {
    ensureLoaded();
    std::string text = values.dump(2) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(filePath).parent_path(), ec);
    std::string why;
    if (!files::writeFileAtomically(filePath, text.data(), text.size(), &why)) {
        logWarning("[settings] cannot write \"%s\": %s", filePath.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace ww::settings
