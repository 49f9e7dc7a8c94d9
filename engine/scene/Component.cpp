// Behaviour attached to a node.
#include "scene/Component.h"

#include "scene/SceneContext.h"
#include "scene/Scheduler.h"

namespace engine {

Component* Component::create() { return createPooled<Component>(); }

bool Component::init() { return true; }

// A component may use itself as a scheduler target; nothing of it may fire once it is gone.
Component::~Component() {
    if (auto* s = sceneContext().scheduler) s->unscheduleAllForTarget(this);
}

}  // namespace engine
