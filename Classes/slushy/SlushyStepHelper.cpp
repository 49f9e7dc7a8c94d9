/*
 * Shared pieces of the slushy screens, built from listeners and actions on the nodes passed in.
 * The class keeps no state, so the calling screen holds the order of steps.
 */
#include "slushy/SlushyStepHelper.h"

#include "common/ActionHelper.h"
#include "common/BaseStepLayer.h"
#include "common/DragFall.h"
#include "common/FrameStatus.h"
#include "common/LQPolygon.h"
#include "common/StudioLayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TramaHelper.h"
#include "particleLayer.h"

using namespace engine;

// Mover and "limit" are both checked before the lid is touched. `dropped` runs wherever the lid is
// let go, so the caller has to check the place itself.
TouchMoveComponent* SlushyStepHelper::makeLidDraggable(Node* lid, StudioLayer* layout, Node* finger,
                                                       const std::function<void()>& dropped) {
    auto* mover = createComponent<TouchMoveComponent>();
    Node* limit = layout ? layout->getNodeByName("limit") : nullptr;
    if (!mover || !limit) return nullptr;
    mover->setMoveType(0);
    mover->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(limit)));
    mover->setBrintTop(true);
    lid->addComponent(mover);
    mover->addListners(ComponentTouchEnd, [dropped](LQComponent*, OperateListner*) { dropped(); });
    ActionHelper::runBezierMoveHideAction(finger, lid->convertToWorldSpaceAR(Vec2::ZERO),
                                          layout->getPosinWord("limit"), 1.3f);
    return mover;
}

// The pose can only be searched once the layout's action is set on the status.
Vec2 SlushyStepHelper::lidPlace(Node* lid, StudioLayer* layout) {
    Vec2 place = lid->getPosition();
    if (FrameStatus* status = FrameStatus::create("lid")) {
        status->setSearchAction(layout->getAction());
        place = status->searchPostion(DragFall::fallingAnimation);
    }
    return place;
}

// The page turn hangs on the food's own actions, 0.9 + 1.5 = 2.4 s after the call: stopping them
// or removing the food earlier would leave the screen standing. `next` is copied into the callback
// because it is used long after this returns.
void SlushyStepHelper::finishStep(BaseStepLayer* screen, Node* food, const std::string& next) {
    Node* parent = food->getParent();
    // Half the parent's size, in the space of the food's position: a 640 by 960 parent gives (320,
    // 480).
    const Vec2 centre =
        parent ? Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2) : Vec2();
    food->runAction(Sequence::create({ScaleTo::create(0.9f, 1.25f), CallFunc::create([screen] {
                                          if (particleLayer* burst = particleLayer::create())
                                              screen->addChild(burst, 10);
                                      }),
                                      DelayTime::create(1.5f), CallFunc::create([next] {
                                          BaseStepLayer::replaceByName(next, [](Scene* scene) -> Scene* {
                                              return TransitionPageTurn::create(1.2f, scene, false);
                                          });
                                      })}));
    food->runAction(JumpTo::create(0.9f, centre, 200, 1));
}
