// The scene graph's one global. Nodes, widgets and components reach the scheduler, action
// manager and event dispatcher they belong to through it, and read from it the little they
// must know of the stage above them (the running scene, the view's sizes). The director owns
// the services and fills in the rest; nothing below the director includes the director.
#pragma once

#include "core/Math.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class View;

struct SceneContext {
    Scheduler* scheduler = nullptr;
    ActionManager* actionManager = nullptr;
    EventDispatcher* eventDispatcher = nullptr;
    Scene* runningScene = nullptr;  // not retained here; the director holds it
    View* view = nullptr;           // not retained here; the director holds it

    // Without a view: a 640 x 960 design with nothing cut off.
    Size winSize() const;  // the design resolution
    Size visibleSize() const;
    Vec2 visibleOrigin() const;

    // Creates the missing services (done at first use, and by the director after a reset).
    void startServices();
    // Releases the services (the director empties them first).
    void stopServices();
};

// Created with its services at first use, for the whole process.
SceneContext& sceneContext();

}  // namespace engine
