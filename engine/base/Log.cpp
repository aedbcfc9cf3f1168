/*
 * Filters, formats and routes log lines. The printf-style functions share one formatter, which
 * passes its text to logLine, and that hands it to the installed sink or, with none, to stderr.
 * The threshold and the sink are shared by the whole process.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ww {

namespace {
// Built on first use, so a line logged while other static objects are being constructed still
// finds a valid sink.
LogSink& sink() {
    static LogSink s;
    return s;
}
// Host threads log too (the host's callbacks), so the threshold is read without a lock.
std::atomic<int> threshold{int(LogLevel::Info)};
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        // Info leaves the switch, so a value outside the enum is named "info" too.
        case LogLevel::Info: break;
    }
    return "info";
}

bool logLevelFromName(const std::string& name, LogLevel* level) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (name == logLevelName(l)) {
            *level = l;
            return true;
        }
    return false;
}

void setLogThreshold(LogLevel level) { threshold.store(int(level), std::memory_order_relaxed); }
LogLevel logThreshold() { return LogLevel(threshold.load(std::memory_order_relaxed)); }
bool logEnabled(LogLevel level) { return int(level) >= threshold.load(std::memory_order_relaxed); }

std::string logLinePrefixed(const std::string& line, LogLevel level) {
    return level == LogLevel::Info ? line : std::string(logLevelName(level)) + ": " + line;
}

void setLogSink(LogSink s) { sink() = std::move(s); }

void setLogSink(std::function<void(const std::string&)> s) {
    // An empty function has to clear the sink. Wrapped in the lambda below it would look like a
    // real sink and throw on the first line.
    if (!s) return setLogSink(nullptr);
    sink() = [s = std::move(s)](const std::string& line, LogLevel) { s(line); };
}

// Without this exact match a plain nullptr would be ambiguous between the two function overloads.
void setLogSink(std::nullptr_t) { sink() = nullptr; }

void logLine(const std::string& line, LogLevel level) {
    if (!logEnabled(level)) return;
    if (sink()) {
        // The sink gets the bare line and the level; only stderr gets the prefix.
        sink()(line, level);
    } else {
        std::fprintf(stderr, "%s\n", logLinePrefixed(line, level).c_str());
    }
}

namespace {
void logFormatted(LogLevel level, const char* fmt, va_list ap) {
    if (!logEnabled(level)) return;
    va_list ap2;
    // The measuring pass uses up ap, so the writing pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    // n leaves out the terminator, which the second pass writes over the string's own: "ab%d" with
    // 7 gives n = 3 and a limit of 4. A format error gives an empty line.
    std::string s(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
    va_end(ap2);
    logLine(s, level);
}
}  // namespace

void logDebug(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logFormatted(LogLevel::Debug, fmt, ap);
    va_end(ap);
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logFormatted(LogLevel::Info, fmt, ap);
    va_end(ap);
}

void logWarning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logFormatted(LogLevel::Warning, fmt, ap);
    va_end(ap);
}

void logError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logFormatted(LogLevel::Error, fmt, ap);
    va_end(ap);
}

void assertFailed(const char* msg, const char* file, const char* function, int line) {
    logError("Assert failed: %s", msg ? msg : "");
    logError("Assertion failed in %s, function %s, line %d", file, function, line);
}

}  // namespace ww
