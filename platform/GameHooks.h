// What the executable's tools (trace, --screen) need to know about the game itself: its
// screens, its question boxes, its host requests and its development screen list.
#pragma once

#include <string>
#include <vector>

#include "Trace.h"

namespace splash {

// Host requests become "host" lines, question boxes "dialog" lines, step screens name scenes.
void installGameTraceHooks(Trace& trace);
void removeGameTraceHooks();

// The names of the development screen list, in name order.
std::vector<std::string> developmentScreenNames();

}  // namespace splash
