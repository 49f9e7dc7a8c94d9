// The picture the game's window shows as its icon (the taskbar, the window list): the content's
// icons/splashmoor-64.png, drawn by the content tool like the menu entry's icons.
#pragma once

#include <string>

#include "pixels/Image.h"

namespace splash {

constexpr const char* kWindowIconPicture = "icons/splashmoor-64.png";

// Loads the icon from `contentFolder` (the window opens before the game has set its search
// paths, so the folder is named, not searched); false (and `icon` left empty) when it is missing
// or cannot be read, with one log line, and the window then keeps the desktop's default icon.
bool loadWindowIcon(const std::string& contentFolder, engine::Image& icon);

}  // namespace splash
