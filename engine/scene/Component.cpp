// Behaviour attached to a node.
#include "scene/Component.h"

#include "scene/Scheduler.h"
#include "stage/Director.h"

namespace engine {

Component* Component::create() { return createPooled<Component>(); }

bool Component::init() { return true; }

// A component may use itself as a scheduler target; nothing of it may fire once it is gone.
Component::~Component() {
    if (auto* s = Director::getInstance()->getScheduler()) s->unscheduleAllForTarget(this);
}

}  // namespace engine
