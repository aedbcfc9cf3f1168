/*
 * Formats developer lines and passes them to one replaceable sink, or to stderr when none is set.
 * The printf-style functions go through logFormatted to logLine, the one place that chooses the
 * destination. A sink gets the bare line and its level; only stderr output is prefixed.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ww {

namespace {
LogSink& sink() {
    // Created on first use, so logging from another file's static initialiser finds it
    // constructed.
    static LogSink s;
    return s;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Info: break;
    }
    return "info";
}

std::string logLinePrefixed(const std::string& line, LogLevel level) {
    return level == LogLevel::Info ? line : std::string(logLevelName(level)) + ": " + line;
}

void setLogSink(LogSink s) { sink() = std::move(s); }

void setLogSink(std::function<void(const std::string&)> s) {
    // An empty function must be caught here: wrapped in the lambda it would look like a set sink
    // and throw when called.
    if (!s) return setLogSink(nullptr);
    sink() = [s = std::move(s)](const std::string& line, LogLevel) { s(line); };
}

// A plain nullptr converts to both function types, so without this overload the call would be
// ambiguous.
void setLogSink(std::nullptr_t) { sink() = nullptr; }

void logLine(const std::string& line, LogLevel level) {
    if (sink()) {
        sink()(line, level);
    } else {
        std::fprintf(stderr, "%s\n", logLinePrefixed(line, level).c_str());
    }
}

namespace {
void logFormatted(LogLevel level, const char* fmt, va_list ap) {
    va_list ap2;
    // The measuring pass uses up ap, so the writing pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    std::string s(n > 0 ? size_t(n) : 0, '\0');
    // n leaves out the terminator: for "%d" with 42 it is 2, and this pass writes 3 bytes, the
    // last over the string's own null. A formatting error gives a negative n and an empty line.
    if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
    va_end(ap2);
    logLine(s, level);
}
}  // namespace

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
