// The game's entry interface (launch, background, foreground), one process-wide instance, and
// the desktop loop that runs it: in a window when there is a display, headless otherwise.
#pragma once

#include <functional>
#include <string>

#include "core/Math.h"
#include "events/Events.h"

namespace engine {

class View;

class Application {
public:
    // The first application made becomes the process-wide instance.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* getInstance();

    // The view exists (window or headless) when this runs; false ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The game is hidden (window minimised or unfocused) and shown again.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Called by the platform: stops the director's frame loop, then tells the game (once, until
    // the next enterForeground).
    void enterBackground();
    // Restarts the frame loop, then tells the game.
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

    // The seed the game should give the C random generator at launch: the one fixed on the
    // command line, else the current time in seconds.
    static unsigned getRandomSeed();
    static void setFixedRandomSeed(unsigned seed);
    static void clearFixedRandomSeed();

private:
    bool _inBackground = false;
};

// One input the desktop window handed to the game (for recording sessions).
struct DesktopInput {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, BackKey, Tilt };
    Kind kind = Kind::TouchBegan;
    unsigned frame = 0;                      // frames run before this input reached the game
    Vec2 point;                              // touches: world (design) point
    double tiltX = 0, tiltY = 0, tiltZ = 0;  // Tilt: the accelerometer sample (sent when it changes)
};

struct DesktopOptions {
    bool headless = false;  // headless even when a display is present
    bool hasSeed = false;   // a fixed random seed was given
    unsigned seed = 0;
    Size frame{640, 960};      // frame (drawing) size in pixels
    std::string writablePath;  // "" = the default writable folder
    std::string resourceRoot;  // "" = the working folder
    int frames = -1;           // frames to run; -1: until the game ends (headless: kDefaultHeadlessFrames)
    bool render = true;        // draw every frame (headless runs may switch it off)
    std::string title = "Splashmoor";

    // The windowed loop (platform/SdlWindow.cpp); null: always headless.
    std::function<int(Application&, const DesktopOptions&)> runWindow;
    // Called after every frame with the frame number (from 1); false ends the run.
    std::function<bool(unsigned)> afterFrame;
    // Called with every input the window hands to the game, before it is queued.
    std::function<void(const DesktopInput&)> onInput;
};

// Headless runs without an explicit frame count or a frame hook stop after this many frames.
constexpr int kDefaultHeadlessFrames = 600;

// A display server is reachable (DISPLAY or WAYLAND_DISPLAY is set).
bool hasDisplay();
// Windowed when allowed and possible, else headless. Returns the process exit code.
int runDesktop(Application& app, const DesktopOptions& options);
// The headless loop: exact frames of game time as fast as the CPU allows, no sleeping.
int runHeadless(Application& app, const DesktopOptions& options);

// Shared start-up of both loops: folders, seed, the given view (retained by the director), a
// renderer, then the game's launch. False when the game refused to launch.
bool launchApplication(Application& app, const DesktopOptions& options, View* view);
// Tears down what launchApplication set up (scenes, renderer, audio).
void shutdownApplication();

}  // namespace engine
