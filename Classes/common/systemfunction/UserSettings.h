// The few settings a family changes and expects the game to remember (sound on or off, the
// window full screen or not), kept in a small text file, "$XDG_CONFIG_HOME/splashmoor/settings"
// on the desktop:
//
//   # Splashmoor settings
//   sound=on
//   fullscreen=off
//
// Nothing is read or written until the game names the file (useFile): tests and headless runs
// never touch the user's own settings. A damaged file is ignored with one log line.
#pragma once

#include <string>

class UserSettings {
public:
    struct Values {
        bool sound = true;
        bool fullscreen = false;
    };
    // Sent (a custom event of the director's dispatcher) whenever sound is switched on or off.
    static constexpr const char* kSoundSwitched = "soundSwitched";

    // $XDG_CONFIG_HOME/splashmoor/settings, else ~/.config/splashmoor/settings ("" without HOME).
    static std::string defaultFile();
    // Reads `path` (missing: the defaults) and saves every later change there; "" forgets it.
    static void useFile(const std::string& path);
    static const std::string& file();

    static bool soundOn();
    // Switches sound on or off now; `remember`: also written to the settings file.
    static void setSoundOn(bool on, bool remember = true);
    // M, and the speaker button on the home screen.
    static void toggleSound();
    // The window's full screen, switched by F11 or Alt+Enter (remembered).
    static bool fullscreen();
    static void setFullscreen(bool on);

    // The file's text and back; false (with the fault) for text that is not a settings file.
    static bool parse(const std::string& text, Values& out, std::string& fault);
    static std::string format(const Values& values);
    // Writes the file whole or not at all (a temporary file renamed over it); false on a fault.
    static bool save();

    // Back to the defaults, no file (tests).
    static void reset();
};
