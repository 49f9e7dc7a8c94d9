// The application instance, background/foreground, start-up and the headless loop.
#include "platform/Application.h"

#include <cstdlib>
#include <ctime>

#include "audio/AudioEngine.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "pixels/Renderer.h"
#include "pixels/View.h"
#include "stage/Director.h"

namespace engine {

namespace {
// Starts a game, runs its frames and tears the engine down again. runDesktop picks the window
// callback or runHeadless, which makes a view, passes through launchApplication, steps the
// director frame by frame and ends in shutdownApplication. The renderer and the fixed seed live at
// file level because the functions that set them up and those that use or release them share no
// object.
Application* g_instance = nullptr;
// A separate flag, so that 0 is a usable fixed seed.
bool g_hasFixedSeed = false;
unsigned g_fixedSeed = 0;
Renderer* g_renderer = nullptr;  // made by launchApplication
}  // namespace

Application::Application() {
    if (!g_instance) g_instance = this;
}

Application::~Application() {
    // Only the registered instance clears the pointer. Another application that is still alive
    // does not take its place; the next one constructed does.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

void Application::enterBackground() {
    // The flag makes repeated calls harmless, and it is set before the game is told, so a nested
    // call returns at once.
    if (_inBackground) return;
    _inBackground = true;
    Director::getInstance()->stopAnimation();
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    // Ignored unless enterBackground came first, so the game sees the two calls in pairs.
    if (!_inBackground) return;
    _inBackground = false;
    Director::getInstance()->startAnimation();
    applicationWillEnterForeground();
}

unsigned Application::getRandomSeed() {
    return g_hasFixedSeed ? g_fixedSeed : static_cast<unsigned>(std::time(nullptr));
}

void Application::setFixedRandomSeed(unsigned seed) {
    g_hasFixedSeed = true;
    g_fixedSeed = seed;
}

void Application::clearFixedRandomSeed() { g_hasFixedSeed = false; }

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool launchApplication(Application& app, const DesktopOptions& options, View* view) {
    FileUtils* files = FileUtils::getInstance();
    if (!options.resourceRoot.empty()) files->setDefaultResourceRootPath(options.resourceRoot);
    if (!options.writablePath.empty()) files->setWritablePath(options.writablePath);
    // Without a seed option, one left by an earlier launch in the same process is cleared.
    if (options.hasSeed)
        Application::setFixedRandomSeed(options.seed);
    else
        Application::clearFixedRandomSeed();
    // Seeded before the launch, so that random numbers drawn during it already follow the seed.
    std::srand(Application::getRandomSeed());

    Director* director = Director::getInstance();
    if (view) director->setView(view);
    if (options.render && !g_renderer) {
        g_renderer = Renderer::createDefault();
        director->setRenderer(g_renderer);
    }
    // Nothing is undone on refusal; the caller has to run shutdownApplication, as runHeadless
    // does.
    if (!app.applicationDidFinishLaunching()) {
        log("Application: the game did not finish launching");
        return false;
    }
    // A fixed seed wins over whatever the game seeded with, so that runs repeat exactly.
    if (options.hasSeed) std::srand(options.seed);
    return true;
}

void shutdownApplication() {
    // The director lets go of the renderer and is reset before the renderer is deleted, so it is
    // not left with a dangling pointer.
    Director::getInstance()->setRenderer(nullptr);
    Director::reset();
    delete g_renderer;
    g_renderer = nullptr;
    AudioEngine::end();
}

int runHeadless(Application& app, const DesktopOptions& options) {
    View* view = View::createHeadless(options.frame);
    if (!launchApplication(app, options, view)) {
        shutdownApplication();
        return 1;
    }
    Director* director = Director::getInstance();
    int frames = options.frames;
    // The default limit applies only without a hook. With one, a negative count stays negative and
    // the loop runs until the hook returns false or the director ends; a count of 0 runs no frame.
    if (frames < 0 && !options.afterFrame) frames = kDefaultHeadlessFrames;
    for (unsigned frame = 1; frames < 0 || frame <= static_cast<unsigned>(frames); ++frame) {
        director->mainLoop(director->getAnimationInterval());
        // Checked before the hook, so the frame in which the director ends is not reported to
        // afterFrame.
        if (director->isEnded()) break;
        if (options.afterFrame && !options.afterFrame(frame)) break;
    }
    shutdownApplication();
    return 0;
}

int runDesktop(Application& app, const DesktopOptions& options) {
    if (!options.headless && options.runWindow && hasDisplay()) return options.runWindow(app, options);
    return runHeadless(app, options);
}

}  // namespace engine
