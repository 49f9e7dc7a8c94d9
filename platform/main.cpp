// The game executable: reads the command line and runs the game in a window, or headless when
// there is no display or --headless is given.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SdlWindow.h"
#include "platform/Application.h"

#if defined(SPLASH_HAS_APP_DELEGATE) || __has_include("AppDelegate.h")
#include "AppDelegate.h"
using GameApplication = AppDelegate;
#else
#include "events/Events.h"
#include "render/LayerColor.h"
#include "scene/Director.h"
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
                 "  --help            this text\n");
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

    GameApplication app;
    return engine::runDesktop(app, options);
}
