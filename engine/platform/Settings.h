// Persistent key/value settings in one JSON file in the writable directory. A flush writes the whole
// file atomically; a missing, corrupt, unreadable, oversized or deeply nested file gives defaults and
// a log line (never an exception), and a stored value of the wrong type gives the fallback and a log line.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace ww::settings {

// A settings file is a few hundred bytes; larger files are refused (defaults and a log line).
constexpr size_t kMaxFileBytes = 64 * 1024;
// The game's settings are flat; text nesting deeper than this is refused before it is parsed.
constexpr int kMaxDepth = 8;

// Loads (or reloads) the file; called at start-up and by tests.
void open(const std::string& path);
// Forgets everything in memory without touching the file (tests).
void close();
std::string path();

bool getBool(const std::string& key, bool fallback = false);
int getInt(const std::string& key, int fallback = 0);
float getFloat(const std::string& key, float fallback = 0);
std::string getString(const std::string& key, const std::string& fallback = {});
void setBool(const std::string& key, bool v);
void setInt(const std::string& key, int v);
void setFloat(const std::string& key, float v);
void setString(const std::string& key, const std::string& v);
// Returns false (and logs) when the file cannot be written; the values stay in memory.
bool flush();

}  // namespace ww::settings
