// The director owns the frame: input → timers → actions → physics → drawing → release pool.
// It also holds the scene stack with transitions, the view (design fitting) and the clock.
#pragma once

#include <functional>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "scene/SceneContext.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
public:
    static Director* getInstance();
    // Tears down every scene, timer and listener and forgets the view (tests start afresh).
    static void reset();

    // --- the view and design fitting ------------------------------------------------------
    void setView(View* view);  // retained
    View* getView() const { return _ctx.view; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;  // the design resolution

    // --- scenes ---------------------------------------------------------------------------
    // The first scene starts at once (onEnter and onEnterTransitionDidFinish before returning).
    // Replace, push, pop and pop-to-root change the stack now and switch the running scene at
    // the start of the next frame; the last change asked for wins. The scene that stops running
    // gets onExitTransitionDidStart and onExit, and cleanup() when it left the stack (a pushed-
    // over scene keeps its actions and timers, paused). Popping the last scene ends the
    // application. Any of them may be given a transition scene.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return _ctx.runningScene; }
    std::size_t getSceneCount() const { return _sceneStack.size(); }
    // True while a transition scene runs (input is off meanwhile).
    bool isInTransition() const;
    // True if the scene is on the scene stack (the running scene or one below it).
    bool isSceneInStack(const Scene* scene) const;
    // Ends the application after the current frame.
    void end();
    bool isEnded() const { return _ended; }

    // --- the frame ------------------------------------------------------------------------
    void setAnimationInterval(float seconds) { _animationInterval = seconds; }
    float getAnimationInterval() const { return _animationInterval; }
    // Runs one frame of `dt` seconds of game time (input already queued by the platform).
    void mainLoop(float dt);
    // Runs one frame of the standard interval.
    void mainLoop();
    // Stop/start the frame loop (the application going to the background and back).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return !_stopped; }
    void pause();  // freezes timers and actions but keeps drawing
    void resume();
    bool isPaused() const { return _paused; }
    // Game time since start, in seconds (advanced by mainLoop only).
    double getTotalTime() const { return _totalTime; }
    unsigned getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    // Drawing the running scene into the view's render target (no-op without a renderer).
    void drawScene();
    // The walk that draws a frame: `root` and its tree into the renderer's screen target.
    static void drawFrame(Renderer& renderer, Node* root, const AffineTransform& designToFrame,
                          const Size& framePixels);
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    // Root transform from design points to the pixels of the frame's render target (both with
    // the origin bottom-left and y up), with the view's fitting applied.
    AffineTransform getDesignToFrameTransform() const;

    Scheduler* getScheduler() const { return _ctx.scheduler; }
    ActionManager* getActionManager() const { return _ctx.actionManager; }
    EventDispatcher* getEventDispatcher() const { return _ctx.eventDispatcher; }

    // Hooks the platform calls after each frame (e.g. to present the picture).
    void setAfterFrameHook(std::function<void()> hook) { _afterFrame = std::move(hook); }

private:
    Director();
    ~Director();
    void init();
    void purge();
    void setNextScene();
    void purgeScenes();
    void dropFromStack(Scene* scene);

    SceneContext& _ctx = sceneContext();  // the services, the view and the running scene
    Renderer* _renderer = nullptr;        // not owned
    Scene* _nextScene = nullptr;
    std::vector<Scene*> _sceneStack;  // retained
    float _animationInterval = 1.0f / 60.0f;
    double _totalTime = 0;
    unsigned _totalFrames = 0;
    float _deltaTime = 0;
    bool _paused = false;
    bool _stopped = false;
    bool _ended = false;
    std::function<void()> _afterFrame;
};

}  // namespace engine
