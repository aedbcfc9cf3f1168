#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ww {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void logLine(const std::string& line, LogLevel) {
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

namespace {
void logFormatted(LogLevel level, const char* fmt, va_list ap) {
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    std::string s(n > 0 ? size_t(n) : 0, '\0');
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
    log("Assert failed: %s", msg ? msg : "");
    log("Assertion failed in %s, function %s, line %d", file, function, line);
}

}  // namespace ww
