// What the executable's tools (trace, --screen) need to know about the game itself: its
// screens, its question boxes, its host requests and its development screen list.
#pragma once

#include <string>
#include <vector>

#include "Trace.h"

namespace splash {

// Host requests become "host" lines, question boxes "dialog" lines, data changes "data" lines,
// step screens name scenes, and the runner finds the item lists and category tabs.
void installGameTraceHooks(Trace& trace);
void removeGameTraceHooks();
// Only the lists, for a runner without the rest of the hooks.
void installGameListProbe();

// The names of the development screen list, in name order.
std::vector<std::string> developmentScreenNames();

}  // namespace splash
