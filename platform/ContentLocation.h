// Where the game's content is: found from the game's own executable, so that the same binary
// runs from the build tree (bin/../res) and from an installed prefix (bin/../share/splashmoor).
#pragma once

#include <string>

namespace splash {

// The folder of the running executable ("" when it cannot be told).
std::string executableFolder();
// The content folder beside `exeFolder`: the installed data folder, else the build's content
// folder; the installed place when neither exists (its check then names it).
std::string contentFolderBeside(const std::string& exeFolder);
// The game's version ("1.0.0").
const char* gameVersion();

}  // namespace splash
