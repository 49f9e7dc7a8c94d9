/*
 * Keeps the sound and full screen settings in one process-wide state and mirrors them to a text
 * file. useFile fills the state through parse; the setters change it first and then write it with
 * save, which uses format. Sound changes made by useFile and setSoundOn also pass through apply,
 * which mutes the player and tells the listeners. While no file is named, changes hold in memory
 * only.
 */
#include "common/systemfunction/UserSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/SoundPlayer.h"
#include "engine.h"

namespace {

// The values and their file sit together so that reset() can replace both in one step.
struct State {
    UserSettings::Values values;
    std::string file;
};

State& state() {
    static State s;
    return s;
}

// "\r" is cut too, so a file with CR LF line ends reads the same. Text of blanks only returns
// early, as substr would throw on npos.
std::string trimmed(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

bool makeFolders(const std::string& folder) {
    std::string partial;
    std::stringstream parts(folder);
    std::string part;
    if (!folder.empty() && folder[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part;
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        partial += "/";
    }
    return true;
}

// The player is switched before the event goes out, and callers store the value before calling, so
// a listener that asks soundOn() gets the new state.
void apply(bool soundOn) {
    SoundPlayer::getInstance()->setMuted(!soundOn);
    if (auto* dispatcher = engine::Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchCustomEvent(UserSettings::kSoundSwitched);
}

}  // namespace

// A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is tried instead.
std::string UserSettings::defaultFile() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/splashmoor/settings";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/splashmoor/settings";
    return "";
}

void UserSettings::useFile(const std::string& path) {
    State& s = state();
    s.file = path;
    // Back to the defaults first, so nothing from an earlier file stays when the new one is
    // missing or damaged.
    s.values = Values();
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            Values read;
            std::string fault;
            if (parse(text.str(), read, fault))
                s.values = read;
            else
                engine::log("settings: %s ignored: %s", path.c_str(), fault.c_str());
        }
    }
    // Runs in every case, even with an empty path, so the event is sent although the sound may not
    // have changed.
    apply(s.values.sound);
}

const std::string& UserSettings::file() { return state().file; }

bool UserSettings::soundOn() { return state().values.sound; }

// The switch takes effect before the file is written, and a failed save does not undo it.
void UserSettings::setSoundOn(bool on, bool remember) {
    state().values.sound = on;
    apply(on);
    if (remember) save();
}

void UserSettings::toggleSound() { setSoundOn(!soundOn()); }

bool UserSettings::fullscreen() { return state().values.fullscreen; }

void UserSettings::setFullscreen(bool on) {
    state().values.fullscreen = on;
    save();
}

bool UserSettings::parse(const std::string& text, Values& out, std::string& fault) {
    // Filled apart and copied to `out` only at the end, so a fault in any line leaves `out` as it
    // was. When a key appears twice, the later line wins.
    Values values;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a fault matches what an editor
        // shows.
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            fault = "line " + std::to_string(number) + " is not KEY=VALUE";
            return false;
        }
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        // An unknown key gives null and its value is not checked: "volume=7" passes, while
        // "sound=7" is a fault.
        bool* flag = key == "sound" ? &values.sound : key == "fullscreen" ? &values.fullscreen : nullptr;
        if (flag) {
            if (value != "on" && value != "off") {
                fault = "line " + std::to_string(number) + ": " + key + " is \"on\" or \"off\", not \"" +
                        value + "\"";
                return false;
            }
            *flag = value == "on";
        }
        // Keys of a later version are left alone.
    }
    out = values;
    return true;
}

std::string UserSettings::format(const Values& values) {
    return std::string("# Splashmoor settings\nsound=") + (values.sound ? "on" : "off") +
           "\nfullscreen=" + (values.fullscreen ? "on" : "off") + "\n";
}

bool UserSettings::save() {
    const std::string& path = state().file;
    if (path.empty()) return false;
    const auto slash = path.find_last_of('/');
    // A bare file name belongs to the working folder, written as ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!makeFolders(folder)) {
        engine::log("settings: cannot make the folder %s", folder.c_str());
        return false;
    }
    // The temporary file lies beside the real one because rename replaces a file in one step only
    // within a file system. mkstemp puts the final name into `temp`.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        engine::log("settings: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string text = format(state().values);
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync comes before the rename, so the new name does not point at data still unwritten after
    // a crash. `ok` stands last in both lines so that fsync and close run even after a failed
    // write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        engine::log("settings: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
    }
    return ok;
}

void UserSettings::reset() {
    // The player is unmuted directly and not through apply(), so no event is sent.
    state() = State();
    SoundPlayer::getInstance()->setMuted(false);
}
