/*
 * Logs a formatted line the first time a path is seen, remembering told paths for the whole
 * process; text beyond 1023 characters is cut.
 */
#include "common/TellOnce.h"

#include <cstdarg>
#include <cstdio>
#include <set>

#include "engine.h"

bool tellOnce(const std::string& path, const char* format, ...) {
    static std::set<std::string> told;
    if (!told.insert(path).second) return false;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    engine::log("%s", line);
    return true;
}
