// One-line diagnostics. The game never depends on them; tests may capture them.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style line to standard error (or to the installed sink).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Debug builds only: misuse reports ("removing a node that has no parent").
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Replaces the output of log(); an empty sink restores standard error. Tests capture lines with it.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
