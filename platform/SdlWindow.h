// The desktop window of the game executable (SDL2).
#pragma once

#include "platform/Application.h"

namespace splash {

// Runs the game in a window until it is closed, the game ends or `options.frames` have run.
// Falls back to the headless loop when no window can be opened.
int runSdlWindow(engine::Application& app, const engine::DesktopOptions& options);

}  // namespace splash
