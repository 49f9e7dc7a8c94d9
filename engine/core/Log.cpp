// One-line diagnostics to standard error, or to a sink installed by tests.
#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine {

namespace {

// Formats each message into one line and passes it to the installed sink, or to standard error
// when there is none. The sink is never destroyed, so logging still works during exit.
std::function<void(const std::string&)>& sink() {
    static auto* s = new std::function<void(const std::string&)>();
    return *s;
}

void emit(const char* format, va_list args) {
    // Longer messages are cut to 1023 characters.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string line(buffer);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (auto& s = sink())
        s(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

// With NDEBUG nothing is printed, but the arguments are still evaluated.
void logDebug(const char* format, ...) {
#ifndef NDEBUG
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
#else
    (void)format;
#endif
}

// An empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace engine
