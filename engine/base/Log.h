// The engine log (plain developer lines) and the assertion log, which reports and lets execution go on.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace ww {

// In rising order: a line is kept when its level is at least the threshold.
enum class LogLevel { Debug, Info, Warning, Error };
// "debug", "info", "warning" or "error".
const char* logLevelName(LogLevel level);
// The level of one of those names; false (and `level` untouched) for anything else.
bool logLevelFromName(const std::string& name, LogLevel* level);

// Lines below the threshold are dropped before they are formatted or reach a sink or stderr.
// Info unless a host sets it (`--log debug`); the headless test recorder lowers it to debug.
void setLogThreshold(LogLevel level);
LogLevel logThreshold();
bool logEnabled(LogLevel level);

// A trace-only line (bare counters, positions, layout dumps, per-frame or per-touch lines): hidden
// unless the threshold is debug.
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// printf-style developer line to the engine log (level info).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A recoverable problem: a missing or broken file, a clamped value, a refused request.
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Something that should never happen in a healthy build (assertions report at this level).
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line, LogLevel level = LogLevel::Info);

// Replaces where log lines go (stderr by default, every level but info prefixed by its name:
// "debug: ", "warning: ", "error: "); the headless driver records them with their level.
using LogSink = std::function<void(const std::string& line, LogLevel level)>;
void setLogSink(LogSink sink);
// A sink that takes the line only.
void setLogSink(std::function<void(const std::string& line)> sink);
void setLogSink(std::nullptr_t);
// The line as stderr shows it: prefixed by its level unless it is info.
std::string logLinePrefixed(const std::string& line, LogLevel level);

// Writes "Assert failed: <msg>" and a line naming the file, the operation and the line (level error).
void assertFailed(const char* msg, const char* file, const char* function, int line);

}  // namespace ww

#define WW_ASSERT(cond, msg)                                                     \
    do {                                                                         \
        if (!(cond)) ::ww::assertFailed((msg), __FILE__, __func__, __LINE__);    \
    } while (0)
