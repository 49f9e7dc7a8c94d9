// The scenario runner: one command after the other, game time advanced frame by frame.
#include "ScenarioRunner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameHooks.h"
#include "core/FileUtils.h"
#include "events/Events.h"
#include "platform/View.h"
#include "pixels/Image.h"
#include "pixels/Renderer.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "stage/Transition.h"

namespace splash {

using engine::Director;
using engine::Node;
using engine::Vec2;
using Kind = ScenarioCommand::Kind;

namespace {

float frameInterval() {
    const float interval = Director::getInstance()->getAnimationInterval();
    return interval > 0 ? interval : 1.0f / 60.0f;
}

Node* findDepthFirst(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findDepthFirst(child, name)) return found;
    return nullptr;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

ScenarioRunner::ScenarioRunner(const ScenarioScript& script, Trace& trace, Options options)
    : _script(script), _trace(trace), _options(std::move(options)) {}

ScenarioRunner::~ScenarioRunner() {
    if (_renderer) {
        if (Director::getInstance()->getRenderer() == _renderer)
            Director::getInstance()->setRenderer(nullptr);
        delete _renderer;
    }
}

int ScenarioRunner::framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    // The small slack keeps 0.3 s at 18 frames despite float rounding.
    return static_cast<int>(std::ceil(seconds / static_cast<double>(frameInterval()) - 1e-3));
}

int ScenarioRunner::run() {
    _failure.clear();
    _trace.poll();
    for (const ScenarioCommand& command : _script.commands) {
        if (gameEnded()) {
            fail(command, "the game has ended before this line");
            return 1;
        }
        if (!execute(command)) return 1;
    }
    return 0;
}

bool ScenarioRunner::fail(const ScenarioCommand& command, const std::string& why) {
    _failure = (_script.name.empty() ? std::string("scenario") : _script.name) + ":" +
               std::to_string(command.line) + ": " + command.source + ": " + why;
    return false;
}

bool ScenarioRunner::gameEnded() const {
    Director* director = Director::getInstance();
    return director->isEnded() || !director->getRunningScene();
}

bool ScenarioRunner::step(int count) {
    Director* director = Director::getInstance();
    for (int i = 0; i < count; ++i) {
        if (gameEnded()) return false;
        // Like a device with its sensor on: a sample before every frame.
        engine::Acceleration sample;
        sample.x = _tilt[0];
        sample.y = _tilt[1];
        sample.z = _tilt[2];
        sample.timestamp = director->getTotalTime();
        engine::InputQueue::instance().acceleration(sample);
        director->mainLoop(frameInterval());
        ++_frames;
        _trace.poll();
    }
    return !gameEnded();
}

bool ScenarioRunner::touchDown(const Vec2& p) {
    if (_touching) return false;
    _touching = true;
    _finger = p;
    engine::InputQueue::instance().touchBegan(0, p);
    return true;
}

void ScenarioRunner::touchMove(const Vec2& p) {
    _finger = p;
    engine::InputQueue::instance().touchMoved(0, p);
}

void ScenarioRunner::touchUp(const Vec2& p, bool cancelled) {
    _touching = false;
    _finger = p;
    if (cancelled)
        engine::InputQueue::instance().touchCancelled(0, p);
    else
        engine::InputQueue::instance().touchEnded(0, p);
}

Node* ScenarioRunner::findNode(const std::string& name) {
    return findDepthFirst(Trace::currentScene(), name);
}

bool ScenarioRunner::resolveTarget(const ScenarioTarget& target, Vec2& world, std::string& why) {
    if (target.isPoint) {
        world = target.point;
        return true;
    }
    Node* node = findNode(target.node);
    if (!node) {
        why = "no node named \"" + target.node + "\" on screen";
        return false;
    }
    const engine::Size& size = node->getContentSize();
    world = node->convertToWorldSpace(Vec2(size.width * target.fraction.x, size.height * target.fraction.y));
    return true;
}

bool ScenarioRunner::isShown(const Node* node) {
    if (!node || node->getScene() != Trace::currentScene() || !node->getScene()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (node->getDisplayedOpacity() == 0) return false;
    const engine::AffineTransform toWorld = node->getNodeToWorldTransform();
    if (std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-6f) return false;  // shrunk to nothing
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const engine::Rect screen(origin, visible);
    const engine::Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        const engine::Rect box = toWorld.applyRect(engine::Rect(0, 0, size.width, size.height));
        return box.getMaxX() > screen.getMinX() && box.getMinX() < screen.getMaxX() &&
               box.getMaxY() > screen.getMinY() && box.getMinY() < screen.getMaxY();
    }
    const Vec2 p = toWorld.apply(Vec2());
    return p.x >= screen.getMinX() && p.x <= screen.getMaxX() && p.y >= screen.getMinY() &&
           p.y <= screen.getMaxY();
}

bool ScenarioRunner::screenshot(const std::string& file, std::string& why) {
    Director* director = Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    const bool borrowed = !renderer;
    if (borrowed) {
        if (!_renderer) _renderer = engine::Renderer::createDefault();
        renderer = _renderer;
        director->setRenderer(renderer);
    }
    director->drawScene();
    engine::Image* picture = renderer->captureFrame();
    if (borrowed) director->setRenderer(nullptr);
    if (!picture) {
        why = "there is nothing to draw";
        return false;
    }
    std::string path = file;
    if (!engine::FileUtils::isAbsolutePath(path) && !_options.screenshotDir.empty())
        path = _options.screenshotDir + "/" + path;
    const std::string parent = parentFolder(path);
    if (!parent.empty()) engine::FileUtils::getInstance()->createDirectory(parent);
    _trace.setIgnoreSaves(true);
    const bool saved = picture->saveToFile(path, false);
    _trace.setIgnoreSaves(false);
    if (!saved) {
        why = "cannot save " + path;
        return false;
    }
    return true;
}

bool ScenarioRunner::execute(const ScenarioCommand& c) {
    std::string why;
    Vec2 p, q;
    switch (c.kind) {
        case Kind::Wait:
            step(framesFor(c.seconds));
            return true;

        case Kind::WaitScene: {
            const int limit = framesFor(c.seconds);
            for (int waited = 0;; ++waited) {
                Director* director = Director::getInstance();
                engine::Scene* running = director->getRunningScene();
                if (running && !director->isInTransition() &&
                    !dynamic_cast<engine::TransitionScene*>(running) && Trace::screenName(running) == c.text)
                    return true;
                if (gameEnded()) return fail(c, "the game ended while waiting");
                if (waited >= limit) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%g", c.seconds);
                    return fail(c, std::string("not reached within ") + buf + " s (the screen is " +
                                       Trace::screenName(Trace::currentScene()) + ")");
                }
                step(1);
            }
        }

        case Kind::Tap:
            if (!resolveTarget(c.target, p, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            step(1);
            touchUp(p, false);
            step(1);
            return true;

        case Kind::Press:
            if (!resolveTarget(c.target, p, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            return true;

        case Kind::Move: {
            if (!_touching) return fail(c, "no finger is down (press first)");
            if (!resolveTarget(c.target, p, why)) return fail(c, why);
            const int n = framesFor(c.seconds);
            if (n == 0) {
                touchMove(p);
                return true;
            }
            const Vec2 from = _finger;
            for (int i = 1; i <= n && _touching; ++i) {
                touchMove(from + (p - from) * (static_cast<float>(i) / static_cast<float>(n)));
                step(1);
            }
            return true;
        }

        case Kind::Release:
        case Kind::Cancel:
            if (!_touching) return fail(c, "no finger is down");
            p = _finger;
            if (c.hasTarget && !resolveTarget(c.target, p, why)) return fail(c, why);
            touchUp(p, c.kind == Kind::Cancel);
            return true;

        case Kind::Drag: {
            if (!resolveTarget(c.target, p, why) || !resolveTarget(c.to, q, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            step(1);
            const int n = std::max(1, framesFor(c.seconds));
            for (int i = 1; i <= n; ++i) {
                touchMove(p + (q - p) * (static_cast<float>(i) / static_cast<float>(n)));
                step(1);
            }
            touchUp(q, false);
            step(1);
            return true;
        }

        case Kind::Hold:
            if (!resolveTarget(c.target, p, why)) return fail(c, why);
            if (!touchDown(p)) return fail(c, "a finger is already down (release it first)");
            step(std::max(1, framesFor(c.seconds)));
            touchUp(p, false);
            step(1);
            return true;

        case Kind::Tilt: {
            const int n = framesFor(c.seconds);
            const double from[3] = {_tilt[0], _tilt[1], _tilt[2]};
            if (n == 0) {
                for (int k = 0; k < 3; ++k) _tilt[k] = c.tilt[k];
                return true;
            }
            for (int i = 1; i <= n; ++i) {
                const double t = static_cast<double>(i) / n;
                for (int k = 0; k < 3; ++k) _tilt[k] = from[k] + (c.tilt[k] - from[k]) * t;
                step(1);
            }
            return true;
        }

        case Kind::Back:
            engine::InputQueue::instance().keyPressed(engine::KeyCode::Back);
            engine::InputQueue::instance().keyReleased(engine::KeyCode::Back);
            return true;

        case Kind::Screenshot:
            if (!screenshot(c.text, why)) return fail(c, why);
            return true;

        case Kind::ExpectScene: {
            const std::string name = Trace::screenName(Trace::currentScene());
            if (name != c.text)
                return fail(c, "the screen is " + (name.empty() ? std::string("none") : name));
            return true;
        }

        case Kind::ExpectVisible: {
            Node* node = findNode(c.text);
            if (!node) return fail(c, "no node named \"" + c.text + "\" on screen");
            if (!isShown(node)) return fail(c, "\"" + c.text + "\" is not visible");
            return true;
        }

        case Kind::ExpectHidden: {
            Node* node = findNode(c.text);
            if (node && isShown(node)) return fail(c, "\"" + c.text + "\" is visible");
            return true;
        }

        case Kind::ExpectSound: {
            const std::vector<std::string>& sounds = _trace.sounds();
            const std::size_t from = std::min(_soundsChecked, sounds.size());
            const bool played = std::find(sounds.begin() + static_cast<std::ptrdiff_t>(from), sounds.end(),
                                          c.text) != sounds.end();
            if (!played) {
                std::string heard;
                for (std::size_t i = from; i < sounds.size() && i < from + 8; ++i)
                    heard += (heard.empty() ? "" : ", ") + sounds[i];
                if (sounds.size() > from + 8) heard += ", ...";
                return fail(c, "not played since the previous expect-sound (played: " +
                                   (heard.empty() ? std::string("nothing") : heard) + ")");
            }
            _soundsChecked = sounds.size();
            return true;
        }

        case Kind::ExpectFile: {
            std::string path = c.text;
            if (!engine::FileUtils::isAbsolutePath(path))
                path = engine::FileUtils::getInstance()->getWritablePath() + path;
            if (!isRegularFile(path)) return fail(c, "there is no file " + path);
            return true;
        }
    }
    return fail(c, "unknown command");
}

std::string playScenario(const std::string& text, const PlayOptions& options) {
    ScenarioScript script;
    script.name = options.name;
    int line = 0;
    std::string error;
    if (!parseScenario(text, script, line, error))
        return options.name + ":" + std::to_string(line) + ": " + error;
    ScenarioRunner::Options runnerOptions;
    runnerOptions.screenshotDir = options.screenshotDir;
    if (options.trace) {
        ScenarioRunner runner(script, *options.trace, runnerOptions);
        return runner.run() == 0 ? std::string() : runner.failure();
    }
    Trace trace;
    installGameTraceHooks(trace);
    trace.attach();
    std::string failure;
    {
        ScenarioRunner runner(script, trace, runnerOptions);
        if (runner.run() != 0) failure = runner.failure();
    }
    trace.detach();
    removeGameTraceHooks();
    return failure;
}

int runScenarioHeadless(engine::Application& app, const engine::DesktopOptions& options,
                        const ScenarioScript& script, Trace& trace,
                        const ScenarioRunner::Options& runnerOptions) {
    engine::DesktopOptions headless = options;
    headless.render = false;  // frames are drawn only for screenshots: runs go as fast as the CPU allows
    engine::View* view = engine::View::createHeadless(headless.frame);
    if (!engine::launchApplication(app, headless, view)) {
        std::fprintf(stderr, "%s: the game did not launch\n", script.name.c_str());
        engine::shutdownApplication();
        return 1;
    }
    int code = 0;
    {
        ScenarioRunner runner(script, trace, runnerOptions);
        code = runner.run();
        if (code != 0) std::fprintf(stderr, "%s\n", runner.failure().c_str());
    }
    engine::shutdownApplication();
    return code;
}

}  // namespace splash
