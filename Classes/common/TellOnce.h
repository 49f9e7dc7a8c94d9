// Content faults told once per file: screens open again and again and ask for the same missing
// or broken file, and one line naming it says all there is to say (as the engine's picture,
// atlas and layout loaders do).
#pragma once

#include <string>

// Logs the printf-style line the first time `path` is told in this process; later calls for
// the same path stay silent. True when the line was logged.
bool tellOnce(const std::string& path, const char* format, ...) __attribute__((format(printf, 2, 3)));
