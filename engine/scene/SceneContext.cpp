/*
 * Answers size queries from the view when one is set, else from a fixed design size, and creates
 * and releases the three services. The first sceneContext() call starts them before handing the
 * context out.
 */
#include "scene/SceneContext.h"

#include "actions/Action.h"
#include "events/Events.h"
#include "pixels/View.h"
#include "scene/Scheduler.h"

namespace engine {

namespace {
const Size kDefaultDesign(640, 960);
}

Size SceneContext::winSize() const { return view ? view->getDesignResolutionSize() : kDefaultDesign; }
Size SceneContext::visibleSize() const { return view ? view->getVisibleSize() : kDefaultDesign; }
Vec2 SceneContext::visibleOrigin() const { return view ? view->getVisibleOrigin() : Vec2::ZERO; }

void SceneContext::startServices() {
    if (!scheduler) scheduler = new Scheduler();
    if (!actionManager) actionManager = new ActionManager();
    if (!eventDispatcher) eventDispatcher = new EventDispatcher();
}

void SceneContext::stopServices() {
    // All three pointers become null before the first release, so a destructor that looks at the
    // context finds null instead of a dying service.
    auto* am = actionManager;
    auto* s = scheduler;
    auto* d = eventDispatcher;
    actionManager = nullptr;
    scheduler = nullptr;
    eventDispatcher = nullptr;
    if (am) am->release();
    if (s) s->release();
    if (d) d->release();
}

SceneContext& sceneContext() {
    static SceneContext* context = [] {
        auto* c = new SceneContext();  // lives for the whole process
        c->startServices();
        return c;
    }();
    return *context;
}

}  // namespace engine
