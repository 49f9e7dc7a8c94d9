// The desktop window of the game executable (SDL2).
#pragma once

#include "platform/Application.h"

namespace splash {

// How the window opens (--window WxH, --fullscreen); set before runSdlWindow.
struct WindowStart {
    bool fullscreen = false;
    int width = 0, height = 0;  // 0: from the frame size
};
WindowStart& windowStart();

// Runs the game in a window until it is closed, the game ends or `options.frames` have run.
// Falls back to the headless loop when no window can be opened.
int runSdlWindow(engine::Application& app, const engine::DesktopOptions& options);

}  // namespace splash
