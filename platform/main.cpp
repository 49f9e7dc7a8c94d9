// The game executable: reads the command line and runs the game in a window, or headless when
// there is no display or --headless is given; plays scenario scripts, traces and records sessions.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "ContentLocation.h"
#include "GameHooks.h"
#include "LoadingLayer.h"
#include "Monkey.h"
#include "Recorder.h"
#include "ScenarioRunner.h"
#include "ScenarioScript.h"
#include "SdlWindow.h"
#include "Trace.h"
#include "common/DataRegistry.h"
#include "common/systemfunction/UserSettings.h"
#include "engine.h"

namespace {

// The stream is the caller's choice: asked-for help goes to stdout, help after an unknown option
// to stderr.
void usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: splashmoor [options]\n"
        "  --headless        run without a window even when a display is present\n"
        "  --seed N          fixed random seed (runs repeat exactly)\n"
        "  --frame WxH       frame size in pixels (default 640x960)\n"
        "  --writable DIR    folder for saved files (default under the user's data folder)\n"
        "  --res DIR         content folder (default: beside the game, installed or in the build)\n"
        "  --frames N        run N frames, then exit\n"
        "  --threads N       threads drawing each frame (default: the cores, at most 8)\n"
        "  --screen NAME     open a screen of the development screen list directly\n"
        "  --data KEY=VALUE  set a value of a recipe's data class first (repeatable)\n"
        "  --scenario FILE   play a scenario script headless in virtual time (see README)\n"
        "  --frame-times     with --scenario: draw every frame and print each screen's frame times\n"
        "  --frame-log FILE  with --frame-times: also write every frame to FILE, a line each\n"
        "  --trace FILE      write one line per event (scene, sound, music, saved, host, dialog)\n"
        "  --shots DIR       folder for the scenario's screenshots (default: the trace's folder)\n"
        "  --keep-going      a failed scenario line (or go-home step) is told and play goes on (exit 1)\n"
        "  --repeat N        play the scenario N times over, telling each round's peak memory\n"
        "  --record FILE     write the session's input (window or --monkey) as a scenario for replay\n"
        "  --monkey N        play N seeded random inputs headless, going home every 400 (see README)\n"
        "  --mute            no sound this run (M switches sound in the window)\n"
        "  --version         the game's version\n"
        "  --fullscreen      start full screen (F11 or Alt+Enter switches in the window)\n"
        "  --window WxH      the window's size in pixels, apart from the frame size\n"
        "  --help            this text\n");
}

// The part before the last slash: "out/run.trace" gives "out", "/run.trace" gives "/", and a bare
// "run.trace" or an empty path gives "".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads the whole text as a decimal number up to `max`. A null text is refused too, so a caller
// can pass the value of an option that came last on the command line. On failure `out` is left as
// it was.
bool parseUnsigned(const char* text, unsigned long max, unsigned long* out) {
    // strtoul takes a minus sign and wraps the number round to a large one, so a leading minus is
    // refused first.
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 10);
    // Three separate faults: a number too large for the type, text left over (for "12x", `end`
    // stops at the x), and a number above the caller's limit.
    if (errno != 0 || *end != '\0' || v > max) return false;
    *out = v;
    return true;
}

// Screens are drawn into a picture for screenshots: a frame is at most as large as a picture.
constexpr unsigned long kMaxFrameSide = static_cast<unsigned long>(engine::Image::kMaxDimension);

// Splits at the first x: "640x960" gives 640 and 960, while "640x960x2" fails because "960x2" is
// not a number. A capital X counts only when there is no small one. `out` is written only when
// both sides are good.
bool parseFrame(const char* text, engine::Size* out) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) x = std::strchr(text, 'X');
    if (!x) return false;
    unsigned long w = 0, h = 0;
    const std::string ws(text, x);
    if (!parseUnsigned(ws.c_str(), kMaxFrameSide, &w) || !parseUnsigned(x + 1, kMaxFrameSide, &h) || w == 0 ||
        h == 0)
        return false;
    *out = engine::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// A content folder the game can read and that holds something; "" when it does, else why not.
std::string contentFolderFault(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string("cannot open it (") + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::string("cannot read it (") + std::strerror(errno) + ")";
    bool empty = true;
    while (dirent* entry = ::readdir(dir)) {
        // Even an empty folder lists "." and "..", so these do not count; the first other entry
        // settles the question and ends the reading.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty ? "it is empty" : "";
}

}  // namespace

// Works in a fixed order: options, content check, settings, start screen, scenario, trace, recipe
// data, checks of options against each other, then one of three ways to run, and the closing
// steps. It returns 2 for a bad command line or an output file that cannot be opened, and 1 for a
// scenario that does not load, data that is refused or a log or trace that could not be written;
// otherwise the run's own code.
int main(int argc, char** argv) {
    engine::DesktopOptions options;
    options.resourceRoot = splash::contentFolderBeside(splash::executableFolder());
    // The variable can only switch headless on: unset, empty or "0" leaves the option as it was,
    // and anything else, such as "1", sets it.
    if (const char* headless = std::getenv("SPLASH_HEADLESS");
        headless && *headless && std::strcmp(headless, "0"))
        options.headless = true;

    std::string screen, scenarioPath, tracePath, shotsDir, recordPath;
    std::vector<std::pair<std::string, std::string>> data;  // --data KEY=VALUE, in order
    // 0 means no random play, which is why --monkey refuses 0.
    long monkeyInputs = 0;
    bool keepGoing = false;
    int rounds = 1;
    bool mute = false;
    bool frameTimes = false;
    std::string frameLogPath;
    // The folder given with --res is checked while the options are read. The default folder is
    // checked only after the loop, so --help and --version work without any content.
    bool resGiven = false;
    // Options act from left to right, so a repeated one replaces its earlier value, while --data
    // adds to a list. A branch that uses `value` must step `i` once more, or the value would be
    // read as the next option.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null when the option is the last argument; each branch that needs a value has to refuse
        // that.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long n = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("splashmoor %s\n", splash::gameVersion());
            return 0;
        } else if (arg == "--mute") {
            mute = true;
        } else if (arg == "--frame-times") {
            frameTimes = true;
        } else if (arg == "--frame-log") {
            if (!value || !*value) {
                std::fprintf(stderr, "splashmoor: --frame-log needs a file\n");
                return 2;
            }
            frameLogPath = value;
            ++i;
        } else if (arg == "--fullscreen") {
            splash::windowStart().fullscreen = true;
        } else if (arg == "--window") {
            engine::Size size;
            // Shares the frame's parser, so a window side also runs from 1 to kMaxFrameSide.
            if (!parseFrame(value, &size)) {
                std::fprintf(stderr, "splashmoor: --window needs WIDTHxHEIGHT, e.g. 480x720\n");
                return 2;
            }
            splash::windowStart().width = static_cast<int>(size.width);
            splash::windowStart().height = static_cast<int>(size.height);
            ++i;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seed") {
            // The limit is the largest 32-bit value, so the cast below loses nothing where
            // unsigned has 32 bits; 4294967296 is refused.
            if (!parseUnsigned(value, 0xFFFFFFFFul, &n)) {
                std::fprintf(stderr, "splashmoor: --seed needs a whole number\n");
                return 2;
            }
            options.hasSeed = true;
            options.seed = static_cast<unsigned>(n);
            ++i;
        } else if (arg == "--frame") {
            // Can write straight into the options, since parseFrame leaves the old size alone when
            // it fails.
            if (!parseFrame(value, &options.frame)) {
                std::fprintf(stderr,
                             "splashmoor: --frame needs WIDTHxHEIGHT from 1 to %lu a side, e.g. 640x960\n",
                             kMaxFrameSide);
                return 2;
            }
            ++i;
        } else if (arg == "--writable") {
            if (!value || !*value) {
                std::fprintf(stderr, "splashmoor: --writable needs a folder\n");
                return 2;
            }
            options.writablePath = value;
            ++i;
        } else if (arg == "--res") {
            if (!value || !*value) {
                std::fprintf(stderr, "splashmoor: --res needs a folder\n");
                return 2;
            }
            // Without its content the game would run on blank screens and still pass.
            if (const std::string fault = contentFolderFault(value); !fault.empty()) {
                std::fprintf(stderr, "splashmoor: --res %s: %s\n", value, fault.c_str());
                return 2;
            }
            options.resourceRoot = value;
            resGiven = true;
            ++i;
        } else if (arg == "--screen" || arg == "--scenario" || arg == "--trace" || arg == "--shots" ||
                   arg == "--record") {
            if (!value || !*value) {
                std::fprintf(stderr, "splashmoor: %s needs a %s\n", arg.c_str(),
                             arg == "--screen"  ? "screen name"
                             : arg == "--shots" ? "folder"
                                                : "file");
                return 2;
            }
            if (arg == "--screen") screen = value;
            if (arg == "--scenario") scenarioPath = value;
            if (arg == "--trace") tracePath = value;
            if (arg == "--shots") shotsDir = value;
            if (arg == "--record") recordPath = value;
            ++i;
        } else if (arg == "--data") {
            // A missing value becomes an empty text, which has no '=' and so gets the same message
            // as a malformed one.
            const std::string pair = value ? value : "";
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "splashmoor: --data needs KEY=VALUE, e.g. module=Icecream\n");
                return 2;
            }
            // Only the first '=' separates: "a=b=c" gives the key "a" and the value "b=c", and
            // "a=" gives an empty value. The pairs are only collected here and are set once the
            // trace is listening.
            data.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
            ++i;
        } else if (arg == "--monkey") {
            if (!parseUnsigned(value, 100000000ul, &n) || n == 0) {
                std::fprintf(stderr, "splashmoor: --monkey needs a number of inputs above 0\n");
                return 2;
            }
            monkeyInputs = static_cast<long>(n);
            ++i;
        } else if (arg == "--keep-going") {
            keepGoing = true;
        } else if (arg == "--repeat") {
            if (!parseUnsigned(value, 100000ul, &n) || n == 0) {
                std::fprintf(stderr, "splashmoor: --repeat needs a number of rounds from 1 to 100000\n");
                return 2;
            }
            rounds = static_cast<int>(n);
            ++i;
        } else if (arg == "--frames") {
            // Unlike --monkey and --repeat, 0 is accepted here; it is a negative count that the
            // afterFrame hook below takes as "none given".
            if (!parseUnsigned(value, 100000000ul, &n)) {
                std::fprintf(stderr, "splashmoor: --frames needs a whole number\n");
                return 2;
            }
            options.frames = static_cast<int>(n);
            ++i;
        } else if (arg == "--threads") {
            if (!parseUnsigned(value, 64, &n) || n == 0) {
                std::fprintf(stderr, "splashmoor: --threads needs a number from 1 to 64\n");
                return 2;
            }
            // Goes to the renderer at once rather than into the options; the heading of the frame
            // times reads it back from there.
            engine::Renderer::setDefaultThreadCount(static_cast<int>(n));
            ++i;
        } else {
            std::fprintf(stderr, "splashmoor: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    options.runWindow = splash::runSdlWindow;

    // The content found beside the game is checked as --res is.
    if (const std::string fault = contentFolderFault(options.resourceRoot); !resGiven && !fault.empty()) {
        std::fprintf(stderr, "splashmoor: no content in %s: %s (--res DIR names another folder)\n",
                     options.resourceRoot.c_str(), fault.c_str());
        return 2;
    }

    // The remembered settings; --mute silences this run without changing them.
    UserSettings::useFile(UserSettings::defaultFile());
    if (mute) UserSettings::setSoundOn(false, false);

    if (!screen.empty()) {
        if (!AppDelegate::setStartScreen(screen)) {
            std::fprintf(stderr,
                         "splashmoor: no screen named %s; the development screen list has:", screen.c_str());
            // The names are listed on the same line as the message, so a mistyped one can be
            // corrected without looking elsewhere.
            for (const std::string& name : splash::developmentScreenNames())
                std::fprintf(stderr, " %s", name.c_str());
            std::fprintf(stderr, "\n");
            return 2;
        }
        // The loading screen gives the home button and the back key their meaning ("start over?");
        // a run that skips it gets them as the flow would have.
        LoadingLayer::installCommonButtons();
    }

    splash::ScenarioScript script;
    if (!scenarioPath.empty()) {
        std::string error;
        // The script is loaded before the trace file is opened, so a scenario that fails to load
        // does not touch an existing trace.
        if (!splash::loadScenarioFile(scenarioPath, script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    // The trace always listens during a scenario (expect-sound reads it); a file only when asked.
    splash::Trace trace;
    if (!tracePath.empty()) {
        std::string error;
        if (!trace.openFile(tracePath, error)) {
            std::fprintf(stderr, "splashmoor: %s\n", error.c_str());
            return 2;
        }
    }
    // A scenario or random play needs the trace's events even when no file was asked for; a plain
    // run listens only with --trace.
    const bool tracing = !tracePath.empty() || !scenarioPath.empty() || monkeyInputs > 0;
    if (tracing) {
        splash::installGameTraceHooks(trace);
        trace.attach();
    }

    // The recipe's data before its screen opens; the trace shows the values set.
    for (const auto& [key, text] : data) {
        // Pairs are set in the order given, and the first one refused ends the program. An unknown
        // key is answered with the list of keys, a bad value with the key it was meant for.
        const DataKeyResult result = setDataKey(key, text);
        if (result == DataKeyResult::Set) continue;
        if (result == DataKeyResult::UnknownKey) {
            std::string keys;
            for (const std::string& name : dataKeyNames()) keys += " " + name;
            std::fprintf(stderr, "splashmoor: --data %s=%s: no data key \"%s\"; the keys are:%s\n",
                         key.c_str(), text.c_str(), key.c_str(), keys.c_str());
        } else {
            std::fprintf(stderr, "splashmoor: --data %s=%s: \"%s\" is not a value of %s\n", key.c_str(),
                         text.c_str(), text.c_str(), key.c_str());
        }
        splash::removeGameTraceHooks();
        return 1;
    }

    // This check and the next form a chain: --frame-log needs --frame-times, which needs
    // --scenario. The scenario branch below relies on it when it gives the log to `times`.
    if (!frameLogPath.empty() && !frameTimes) {
        std::fprintf(stderr, "splashmoor: --frame-log needs --frame-times\n");
        return 2;
    }
    if (frameTimes && scenarioPath.empty()) {
        std::fprintf(stderr, "splashmoor: --frame-times needs --scenario FILE\n");
        return 2;
    }
    std::FILE* frameLog = nullptr;
    // Opened only after the two checks above, because "w" empties an existing file at once.
    // `frameLog` stays null when no log was asked for.
    if (!frameLogPath.empty() && !(frameLog = std::fopen(frameLogPath.c_str(), "w"))) {
        std::fprintf(stderr, "splashmoor: --frame-log %s: cannot write it (%s)\n", frameLogPath.c_str(),
                     std::strerror(errno));
        return 2;
    }
    // A recorded session replays exactly only with a fixed seed: pick one when none was given.
    if (monkeyInputs > 0 && !scenarioPath.empty()) {
        // Without this check the scenario would be dropped silently, as the choice of run below
        // looks at random play first.
        std::fprintf(stderr, "splashmoor: --monkey and --scenario do not go together\n");
        return 2;
    }
    // A recorded session (or random play) replays exactly only with a fixed seed.
    if ((!recordPath.empty() || monkeyInputs > 0) && !options.hasSeed) {
        // Must come before the recorder is opened and the monkey's options are filled, since both
        // are given this seed. Setting hasSeed as well makes the clock's value count like one
        // given with --seed.
        options.hasSeed = true;
        options.seed = static_cast<unsigned>(std::time(nullptr));
    }
    // Rebuilds the options that decide where the session starts, for example "--screen NAME --data
    // module=Icecream", to be handed to the recorder or the monkey. Without a screen the text
    // begins with "--data", with no space before it.
    std::string start = screen.empty() ? std::string() : "--screen " + screen;
    for (const auto& [key, text] : data) start += (start.empty() ? "--data " : " --data ") + key + "=" + text;
    splash::SessionRecorder recorder;
    // With random play the record path goes to the monkey's options instead, and this recorder
    // stays closed.
    if (!recordPath.empty() && monkeyInputs == 0) {
        std::string error;
        if (!recorder.open(recordPath, options.seed, options.frame, start, error)) {
            std::fprintf(stderr, "splashmoor: %s\n", error.c_str());
            return 2;
        }
        // Held by reference: the recorder is declared in main and outlives the run that calls
        // this.
        options.onInput = [&recorder](const engine::DesktopInput& input) { recorder.onInput(input); };
    }
    if (!tracePath.empty() || recorder.isOpen()) {
        const int frames = options.frames;
        // Returning false ends the run. The trace is polled first, so an error in writing this
        // frame's events stops the run at this frame and not the next.
        options.afterFrame = [&trace, &recorder, frames, tracing](unsigned frame) {
            if (tracing) trace.poll();
            if (!trace.writeError().empty()) return false;  // the run ends failed, below
            recorder.onFrame(frame);
            // Without a frame count a headless run stops after the usual number of frames.
            engine::View* view = engine::Director::getInstance()->getView();
            // All the conditions must hold to stop here: no frame count, a headless view and the
            // default number of frames reached. In a window this test never ends the run.
            return !(frames < 0 && view && view->isHeadless() &&
                     frame >= static_cast<unsigned>(engine::kDefaultHeadlessFrames));
        };
    }

    AppDelegate app;
    int code = 0;
    // One of three ways to run: random play, a scenario, or the ordinary game. `trace` goes to the
    // first two directly, while the third reaches it only through the hooks set above.
    if (monkeyInputs > 0) {
        splash::MonkeyOptions monkey;
        monkey.inputs = monkeyInputs;
        monkey.seed = options.seed;
        monkey.scriptPath = recordPath;
        monkey.startOptions = start;
        monkey.frame = options.frame;
        monkey.keepGoing = keepGoing;
        code = splash::runMonkeyHeadless(app, options, monkey, trace);
    } else if (!scenarioPath.empty()) {
        splash::ScenarioRunner::Options runnerOptions;
        // Without --shots the pictures go beside the trace: "out/run.trace" puts them in "out".
        // With neither option the folder is empty.
        runnerOptions.screenshotDir = !shotsDir.empty() ? shotsDir : folderOf(tracePath);
        runnerOptions.keepGoing = keepGoing;
        runnerOptions.rounds = rounds;
        splash::FrameTimes times;
        // The runner gets a pointer to the local `times`, which lives until the table has been
        // printed below.
        if (frameTimes) runnerOptions.frameTimes = &times;
        if (frameLog) times.setLog(frameLog);
        code = splash::runScenarioHeadless(app, options, script, trace, runnerOptions);
        if (frameTimes) {
            // Printed whatever the run's result, so a failed scenario still shows the times it
            // gathered.
            std::printf("frame times of %s at %gx%g, %d drawing threads\n%s", scenarioPath.c_str(),
                        options.frame.width, options.frame.height, engine::Renderer::getDefaultThreadCount(),
                        times.table().c_str());
        }
        // Buffered lines may reach the disk only on closing, so a full disk can show up here
        // first. fclose has to stand before the test of `code`: the other way round, a failed run
        // would leave the log unclosed.
        if (frameLog && std::fclose(frameLog) != 0 && code == 0) {
            std::fprintf(stderr, "splashmoor: --frame-log %s: %s\n", frameLogPath.c_str(),
                         std::strerror(errno));
            code = 1;
        }
    } else {
        code = engine::runDesktop(app, options);
    }
    // A trace that could not be written fails the run (a scenario run has said so already).
    if (!trace.writeError().empty() && code == 0) {
        // Told only when the run itself passed, so an earlier failure keeps its own exit code.
        std::fprintf(stderr, "splashmoor: %s\n", trace.writeError().c_str());
        code = 1;
    }
    recorder.finish();
    // The trace is a local of main, so it stops listening and its hooks are taken out before it is
    // destroyed on return.
    trace.detach();
    splash::removeGameTraceHooks();
    return code;
}
