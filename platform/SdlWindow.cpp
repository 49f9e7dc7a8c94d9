// The game in an SDL2 window: the rendered frame scaled into the window (letterboxed, any window
// size); what the mouse and the keys do is WindowInput's. Frames are paced to real time at the
// director's interval while game time advances by exactly one interval per frame.
#include "SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SdlMixerAudioBackend.h"
#include "WindowIcon.h"
#include "WindowInput.h"
#include "audio/AudioEngine.h"
#include "common/systemfunction/HostServices.h"
#include "common/systemfunction/UserSettings.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "events/Events.h"
#include "pixels/Image.h"
#include "pixels/Renderer.h"
#include "pixels/View.h"
#include "stage/Director.h"

namespace splash {

using namespace engine;

WindowStart& windowStart() {
    static WindowStart start;
    return start;
}

namespace {

// The names the desktop matches with the menu entry (StartupWMClass, the Wayland app id).
const char* const kWindowClass = "splashmoor";
const char* const kAppId = "org.splashmoor.Splashmoor";

// The window's view: the engine draws a frame of the view's frame size; present() shows it
// scaled into whatever size the window has.
class SdlWindowView : public View {
public:
    // Returns an autoreleased view, or null when the window or its renderer cannot be made. A
    // caller that needs the view for longer has to retain it.
    static SdlWindowView* create(const DesktopOptions& options) {
        auto* view = new (std::nothrow) SdlWindowView();
        if (!view) return nullptr;
        view->setFrameSize(options.frame);
        if (!view->open(options)) {
            // The view has not been autoreleased yet, so it is deleted directly; the destructor
            // copes with a window that was opened only halfway.
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }

    ~SdlWindowView() override {
        // Goes from the dependent object to its owner: the texture belongs to the renderer and the
        // renderer to the window. Each may be null after a failed open().
        if (_texture) SDL_DestroyTexture(_texture);
        if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
        if (_window) SDL_DestroyWindow(_window);
    }

    bool isHeadless() const override { return false; }

    void setTitle(const std::string& title) override {
        View::setTitle(title);
        if (_window) SDL_SetWindowTitle(_window, title.c_str());
    }

    // Copies the frame into a streaming texture and lets SDL scale it into frameRect(). An empty
    // frame leaves the last picture standing.
    void present(const Image& frame) override {
        if (!_sdlRenderer || frame.isEmpty()) return;
        // The texture is kept between frames and made again only when the frame size changes. If
        // creation fails the pointer stays null, so the next call tries again.
        if (!_texture || frame.getWidth() != _textureW || frame.getHeight() != _textureH) {
            if (_texture) SDL_DestroyTexture(_texture);
            _texture = SDL_CreateTexture(_sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                         frame.getWidth(), frame.getHeight());
            _textureW = frame.getWidth();
            _textureH = frame.getHeight();
            if (!_texture) return;
        }
        // The last argument is the length of a row in bytes: four per RGBA pixel, with no padding
        // between rows.
        SDL_UpdateTexture(_texture, nullptr, frame.getData(), frame.getWidth() * 4);
        // Clearing to black paints the bars beside the picture, which the copy below does not
        // cover.
        SDL_SetRenderDrawColor(_sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(_sdlRenderer);
        const SDL_Rect dst = frameRect();
        SDL_RenderCopy(_sdlRenderer, _texture, nullptr, &dst);
        SDL_RenderPresent(_sdlRenderer);
    }

    // Where the frame appears in the window (output pixels), keeping its proportions.
    SDL_Rect frameRect() const {
        int ww = 1, wh = 1;
        SDL_GetRendererOutputSize(_sdlRenderer, &ww, &wh);
        const float fw = getFrameSize().width, fh = getFrameSize().height;
        // The smaller ratio makes the whole frame fit. A 640x960 frame in a 1280x960 output gives
        // min(2, 1) = 1, so the picture is 640x960 at x = 320 with a bar on either side.
        const float s = std::min(ww / fw, wh / fh);
        const int w = std::max(1, static_cast<int>(std::lround(fw * s)));
        const int h = std::max(1, static_cast<int>(std::lround(fh * s)));
        return SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    }

    // A window point (in window coordinates, as mouse events give them) to design points.
    Vec2 windowToDesign(int x, int y) const {
        // Works in three steps: window units to output pixels, output pixels to frame pixels
        // through frameRect(), then frame to design points. In a 640-unit window with 1280 output
        // pixels, x = 100 becomes 200 before the bar is subtracted. Points on the bars are not
        // clamped, so they land outside the frame.
        int winW = 1, winH = 1, outW = 1, outH = 1;
        SDL_GetWindowSize(_window, &winW, &winH);
        SDL_GetRendererOutputSize(_sdlRenderer, &outW, &outH);
        // High-density displays: output pixels per window unit.
        const float ox = static_cast<float>(x) * outW / std::max(winW, 1);
        const float oy = static_cast<float>(y) * outH / std::max(winH, 1);
        const SDL_Rect r = frameRect();
        const float fx = (ox - r.x) * getFrameSize().width / std::max(r.w, 1);
        const float fy = (oy - r.y) * getFrameSize().height / std::max(r.h, 1);
        return frameToDesign(fx, fy);
    }

    // SDL gives no window the id 0, so the fallback matches no window's events.
    Uint32 getWindowId() const { return _window ? SDL_GetWindowID(_window) : 0; }

    // F11 and Alt+Enter: full screen on the desktop's resolution and back, remembered.
    void toggleFullscreen() {
        if (!_window) return;
        const bool on = !(SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log("window: cannot switch full screen (%s)", SDL_GetError());
            return;
        }
        UserSettings::setFullscreen(on);
    }

private:
    bool open(const DesktopOptions& options) {
        // The window starts at the frame size (or the size asked for), shrunk to fit the screen
        // when that is smaller; full screen when asked for or remembered.
        const WindowStart& start = windowStart();
        int w = start.width > 0 ? start.width : static_cast<int>(options.frame.width);
        int h = start.height > 0 ? start.height : static_cast<int>(options.frame.height);
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            const float s = std::min({1.0f, usable.w * 0.95f / w, usable.h * 0.9f / h});
            w = std::max(1, static_cast<int>(w * s));
            h = std::max(1, static_cast<int>(h * s));
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (start.fullscreen || UserSettings::fullscreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!_window) {
            log("window: cannot open a window (%s)", SDL_GetError());
            return false;
        }
        _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_sdlRenderer) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_sdlRenderer) {
            log("window: cannot draw into the window (%s)", SDL_GetError());
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        View::setTitle(options.title);
        showIcon(options.resourceRoot);
        return true;
    }

    // The game's icon from its content (the taskbar and the window list show it).
    void showIcon(const std::string& contentFolder) {
        Image icon;
        if (!loadWindowIcon(contentFolder, icon)) return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(icon.getData()), icon.getWidth(), icon.getHeight(), 32, icon.getWidth() * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(_window, surface);
        SDL_FreeSurface(surface);
    }

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureW = 0, _textureH = 0;
};

void saveScreenshot() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    Image* frame = renderer ? renderer->captureFrame() : nullptr;
    if (!frame) {
        log("window: no frame to save yet");
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "screenshot-%06u.png", Director::getInstance()->getTotalFrames());
    std::string folder = DesktopHost::defaultAlbumFolder();
    if (folder.empty() || !FileUtils::getInstance()->createDirectory(folder))
        folder = FileUtils::getInstance()->getWritablePath();
    else
        folder += "/";
    const std::string path = folder + name;
    if (frame->saveToFile(path)) log("window: screenshot saved to %s", path.c_str());
}

}  // namespace

int runSdlWindow(Application& app, const DesktopOptions& options) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kWindowClass);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kAppId);
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("window: no display (%s); running headless", SDL_GetError());
        return runHeadless(app, options);
    }
    SdlWindowView* view = SdlWindowView::create(options);
    if (!view) {
        SDL_Quit();
        return runHeadless(app, options);
    }
    view->retain();  // kept until the window closes, after the director let go
    if (auto mixer = SdlMixerAudioBackend::create()) AudioEngine::setBackend(std::move(mixer));

    int exitCode = 0;
    if (!launchApplication(app, options, view)) {
        exitCode = 1;
    } else {
        Director* director = Director::getInstance();
        InputQueue& queue = InputQueue::instance();
        unsigned frame = 0;
        // Every input goes through here: told to the recorder (if any), then queued.
        auto send = [&](DesktopInput::Kind kind, const Vec2& p) {
            if (options.onInput) {
                DesktopInput in;
                in.kind = kind;
                in.frame = frame;
                in.point = p;
                options.onInput(in);
            }
            WindowInput::queueForGame(kind, p);
        };
        Acceleration lastTilt{2, 2, 2, 0};  // no sample sent yet
        const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
        Uint64 nextFrame = SDL_GetPerformanceCounter();
        WindowInput::Hooks hooks;
        hooks.send = send;
        hooks.toDesign = [view](int x, int y) { return view->windowToDesign(x, y); };
        hooks.toggleFullscreen = [view] { view->toggleFullscreen(); };
        hooks.screenshot = saveScreenshot;
        hooks.background = [&app] { app.enterBackground(); };
        hooks.foreground = [&app, &nextFrame] {
            app.enterForeground();
            nextFrame = SDL_GetPerformanceCounter();
        };
        WindowInput input(std::move(hooks), view->getWindowId());
        Tilt& tilt = input.tilt();
        bool running = true;

        while (running) {
            SDL_Event e;
            while (running && SDL_PollEvent(&e)) running = input.handle(e);
            if (!running) break;

            if (app.isInBackground()) {
                SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw; wake on the next event
                continue;
            }

            const float interval =
                director->getAnimationInterval() > 0 ? director->getAnimationInterval() : 1 / 60.0f;
            tilt.update(interval);
            const Acceleration sample = tilt.sample(director->getTotalTime());
            if (options.onInput && (sample.x != lastTilt.x || sample.y != lastTilt.y)) {
                DesktopInput in;
                in.kind = DesktopInput::Kind::Tilt;
                in.frame = frame;
                in.tiltX = sample.x;
                in.tiltY = sample.y;
                in.tiltZ = sample.z;
                options.onInput(in);
            }
            lastTilt = sample;
            queue.acceleration(sample);
            director->mainLoop(interval);
            ++frame;
            if (Renderer* renderer = director->getRenderer()) {
                if (Image* picture = renderer->captureFrame()) view->present(*picture);
            }
            if (director->isEnded()) break;
            if (options.afterFrame && !options.afterFrame(frame)) break;
            if (options.frames >= 0 && frame >= static_cast<unsigned>(options.frames)) break;

            // Real-time pacing; a late frame does not try to catch up.
            nextFrame += static_cast<Uint64>(interval * static_cast<double>(ticksPerSecond));
            const Uint64 now = SDL_GetPerformanceCounter();
            if (nextFrame > now) {
                const double wait =
                    static_cast<double>(nextFrame - now) / static_cast<double>(ticksPerSecond);
                if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            } else {
                nextFrame = now;
            }
        }
    }
    shutdownApplication();
    view->release();
    SDL_Quit();
    return exitCode;
}

}  // namespace splash
