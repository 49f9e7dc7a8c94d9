// The shade swap of dragged nodes.
#include "common/MoveHideShade.h"

#include "actions/Actions.h"
#include "scene/Node.h"

// Swaps looks through two listeners that init adds to the base drag component. Both look the
// children up by name on each event, so children added after init are found too.
DYN_DEFINE_CLASS(MoveHideShade)

bool MoveHideShade::init() {
    if (!TouchMoveComponent::init()) return false;
    addListners(ComponentTouchMove, [](LQComponent* component, OperateListner*) {
        engine::Node* node = component->getOwner();
        if (!node) return;
        engine::Node* noshade = node->getChildByName("noshade");
        engine::Node* moving = node->getChildByName("moving");
        if (!noshade && !moving) return;
        // With cascading off, opacity 0 hides only the node's own picture; its children would
        // otherwise vanish with it.
        node->setCascadeOpacityEnabled(false);
        node->setOpacity(0);
        if (moving) moving->setOpacity(255);
    });
    addListners(ComponentTouchCancle, [](LQComponent* component, OperateListner*) {
        engine::Node* node = component->getOwner();
        if (!node) return;
        // With a "noshade" child the node's own picture fades back in over kShowTime.
        if (node->getChildByName("noshade")) {
            node->setCascadeOpacityEnabled(false);
            node->runAction(engine::FadeTo::create(kShowTime, 255));
        }
        if (engine::Node* moving = node->getChildByName("moving")) {
            moving->setOpacity(0);
            node->setOpacity(255);
        }
    });
    return true;
}
