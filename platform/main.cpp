// The game executable: reads the command line and runs the game in a window, or headless when
// there is no display or --headless is given; plays scenario scripts, traces and records sessions.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "GameHooks.h"
#include "Recorder.h"
#include "ScenarioRunner.h"
#include "ScenarioScript.h"
#include "SdlWindow.h"
#include "Trace.h"
#include "platform/Application.h"
#include "pixels/View.h"
#include "stage/Director.h"

#if defined(SPLASH_HAS_APP_DELEGATE) || __has_include("AppDelegate.h")
#include "AppDelegate.h"
using GameApplication = AppDelegate;
#else
#include "events/Events.h"
#include "nodes/LayerColor.h"
#include "stage/Director.h"
#include "scene/Scene.h"

// Until the game's own application exists: the game's sky colour with a marker that follows
// the finger (and leans with the device's tilt); the back key ends the run.
class GameApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        using namespace engine;
        Director* director = Director::getInstance();
        director->setAnimationInterval(1.0f / 60.0f);
        Scene* scene = Scene::create();
        if (!scene) return false;
        if (auto* sky = LayerColor::create(Color4B(47, 150, 180, 255))) scene->addChild(sky);
        LayerColor* marker = LayerColor::create(Color4B(255, 255, 255, 255), 40, 40);
        if (marker) {
            marker->setIgnoreAnchorPointForPosition(false);
            marker->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            marker->setPosition(director->getWinSize().width / 2, director->getWinSize().height / 2);
            scene->addChild(marker);
            auto* touch = EventListenerTouchOneByOne::create();
            touch->onTouchBegan = [marker](Touch* t, Event*) {
                marker->setPosition(t->getLocation());
                marker->setColor(Color3B(255, 220, 60));
                return true;
            };
            touch->onTouchMoved = [marker](Touch* t, Event*) { marker->setPosition(t->getLocation()); };
            touch->onTouchEnded = [marker](Touch* t, Event*) {
                marker->setPosition(t->getLocation());
                marker->setColor(Color3B::WHITE);
            };
            director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, marker);
            auto* tilt = EventListenerAcceleration::create(
                [marker](Acceleration* a, Event*) { marker->setRotation(static_cast<float>(a->x) * 45.0f); });
            director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tilt, marker);
            InputQueue::instance().setAccelerometerEnabled(true);
        }
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [](KeyCode key, Event*) {
            if (key == KeyCode::Back) Director::getInstance()->end();
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
#endif

namespace {

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: splashmoor [options]\n"
                 "  --headless        run without a window even when a display is present\n"
                 "  --seed N          fixed random seed (runs repeat exactly)\n"
                 "  --frame WxH       frame size in pixels (default 640x960)\n"
                 "  --writable DIR    folder for saved files (default under the user's data folder)\n"
                 "  --res DIR         content folder (default: the build's content)\n"
                 "  --frames N        run N frames, then exit\n"
                 "  --screen NAME     open a screen of the development screen list directly\n"
                 "  --scenario FILE   play a scenario script headless in virtual time (see README)\n"
                 "  --trace FILE      write one line per event (scene, sound, music, saved, host, dialog)\n"
                 "  --shots DIR       folder for the scenario's screenshots (default: the trace's folder)\n"
                 "  --record FILE     write the window session's input as a scenario for replay\n"
                 "  --help            this text\n");
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool parseUnsigned(const char* text, unsigned long max, unsigned long* out) {
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    *out = v;
    return true;
}

bool parseFrame(const char* text, engine::Size* out) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) x = std::strchr(text, 'X');
    if (!x) return false;
    unsigned long w = 0, h = 0;
    const std::string ws(text, x);
    if (!parseUnsigned(ws.c_str(), 16384, &w) || !parseUnsigned(x + 1, 16384, &h) || w == 0 || h == 0)
        return false;
    *out = engine::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::DesktopOptions options;
#ifdef SPLASH_DEFAULT_RES_DIR
    options.resourceRoot = SPLASH_DEFAULT_RES_DIR;
#endif
    if (const char* headless = std::getenv("SPLASH_HEADLESS");
        headless && *headless && std::strcmp(headless, "0"))
        options.headless = true;

    std::string screen, scenarioPath, tracePath, shotsDir, recordPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long n = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seed") {
            if (!parseUnsigned(value, 0xFFFFFFFFul, &n)) {
                std::fprintf(stderr, "splashmoor: --seed needs a whole number\n");
                return 2;
            }
            options.hasSeed = true;
            options.seed = static_cast<unsigned>(n);
            ++i;
        } else if (arg == "--frame") {
            if (!parseFrame(value, &options.frame)) {
                std::fprintf(stderr, "splashmoor: --frame needs WIDTHxHEIGHT, e.g. 640x960\n");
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
            options.resourceRoot = value;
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
        } else if (arg == "--frames") {
            if (!parseUnsigned(value, 100000000ul, &n)) {
                std::fprintf(stderr, "splashmoor: --frames needs a whole number\n");
                return 2;
            }
            options.frames = static_cast<int>(n);
            ++i;
        } else {
            std::fprintf(stderr, "splashmoor: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    options.runWindow = splash::runSdlWindow;

    if (!screen.empty()) {
#if __has_include("AppDelegate.h")
        const bool known = AppDelegate::setStartScreen(screen);
#else
        const bool known = false;
#endif
        if (!known) {
            std::fprintf(stderr,
                         "splashmoor: no screen named %s; the development screen list has:", screen.c_str());
            for (const std::string& name : splash::developmentScreenNames())
                std::fprintf(stderr, " %s", name.c_str());
            std::fprintf(stderr, "\n");
            return 2;
        }
    }

    splash::ScenarioScript script;
    if (!scenarioPath.empty()) {
        std::string error;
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
    const bool tracing = !tracePath.empty() || !scenarioPath.empty();
    if (tracing) {
        splash::installGameTraceHooks(trace);
        trace.attach();
    }

    // A recorded session replays exactly only with a fixed seed: pick one when none was given.
    splash::SessionRecorder recorder;
    if (!recordPath.empty()) {
        if (!options.hasSeed) {
            options.hasSeed = true;
            options.seed = static_cast<unsigned>(std::time(nullptr));
        }
        std::string error;
        if (!recorder.open(recordPath, options.seed, options.frame, screen, error)) {
            std::fprintf(stderr, "splashmoor: %s\n", error.c_str());
            return 2;
        }
        options.onInput = [&recorder](const engine::DesktopInput& input) { recorder.onInput(input); };
    }
    if (!tracePath.empty() || recorder.isOpen()) {
        const int frames = options.frames;
        options.afterFrame = [&trace, &recorder, frames, tracing](unsigned frame) {
            if (tracing) trace.poll();
            recorder.onFrame(frame);
            // Without a frame count a headless run stops after the usual number of frames.
            engine::View* view = engine::Director::getInstance()->getView();
            return !(frames < 0 && view && view->isHeadless() &&
                     frame >= static_cast<unsigned>(engine::kDefaultHeadlessFrames));
        };
    }

    GameApplication app;
    int code = 0;
    if (!scenarioPath.empty()) {
        splash::ScenarioRunner::Options runnerOptions;
        runnerOptions.screenshotDir = !shotsDir.empty() ? shotsDir : folderOf(tracePath);
        code = splash::runScenarioHeadless(app, options, script, trace, runnerOptions);
    } else {
        code = engine::runDesktop(app, options);
    }
    recorder.finish();
    trace.detach();
    splash::removeGameTraceHooks();
    return code;
}
