/*
 * Builds the shared animations from engine actions and, for most of them, runs them on the given
 * node. The slide-in variants differ only in their easing: each wraps a MoveTo and hands it to
 * slideIn, which places the node outside the screen and then runs it. hide uses the same outside
 * point as its destination. The create functions only return an action, which the caller has to
 * run. No state is kept here; the title's idle motion is found again by its tag.
 */
#include "common/ActionHelper.h"

#include <algorithm>

using namespace engine;

// Changes one coordinate only, so the node travels straight in or out. The anchor decides how far
// out it must stand: with the origin at 0, a visible height of 640, a node 100 high and an anchor
// of 0.5, top gives y = 640 + 50 = 690 and bottom gives -50, so the node just touches the edge. An
// unknown direction leaves the target as it is.
Vec2 ActionHelper::outsidePoint(Node* node, const Vec2& target, int direction) {
    auto* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Size content = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    Node* parent = node->getParent();
    // Computed in world space so that a moved or scaled parent still starts outside the screen.
    Vec2 p = parent ? parent->convertToWorldSpace(target) : target;
    switch (direction) {
        case show_from_top:
            p.y = origin.y + visible.height + anchor.y * content.height;
            break;
        case show_from_bottom:
            p.y = origin.y - (1 - anchor.y) * content.height;
            break;
        case show_from_left:
            p.x = origin.x - (1 - anchor.x) * content.width;
            break;
        case show_from_right:
            p.x = origin.x + visible.width + anchor.x * content.width;
            break;
        default:
            break;
    }
    // Back to the parent's space, which is what setPosition and MoveTo work in.
    return parent ? parent->convertToNodeSpace(p) : p;
}

void ActionHelper::setStartPostion(Node* node, const Vec2& target, int direction) {
    if (!node) return;
    node->setPosition(outsidePoint(node, target, direction));
}

void ActionHelper::slideIn(Node* node, const Vec2& targetIn, int direction, ActionInterval* eased,
                           std::function<void()> callback) {
    const Vec2 target = targetIn;  // a copy: the caller may pass the node's own position
    setStartPostion(node, target, direction);
    node->runAction(Sequence::create({eased, callback ? CallFunc::create(std::move(callback)) : nullptr}));
}

void ActionHelper::showBackInOut(Node* node, const Vec2& target, int direction,
                                 std::function<void()> callback, float duration) {
    if (!node) return;
    // The MoveTo is built while the arguments are evaluated, before slideIn moves the node, so it
    // still gets the right target when the caller passes the node's own position.
    slideIn(node, target, direction, EaseBackInOut::create(MoveTo::create(duration, target)),
            std::move(callback));
}

void ActionHelper::showBouce(Node* node, const Vec2& target, int direction, std::function<void()> callback,
                             float duration) {
    if (!node) return;
    slideIn(node, target, direction, EaseBounceOut::create(MoveTo::create(duration, target)),
            std::move(callback));
}

void ActionHelper::show(Node* node, const Vec2& target, int direction, std::function<void()> callback,
                        float duration, float period) {
    if (!node) return;
    slideIn(node, target, direction, EaseElasticInOut::create(MoveTo::create(duration, target), period),
            std::move(callback));
}

void ActionHelper::showBezier(Node* node, const Vec2& targetIn, int direction, std::function<void()> callback,
                              float duration) {
    if (!node) return;
    const Vec2 target = targetIn;  // a copy: the caller may pass the node's own position
    const Size content = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    const float visibleWidth = Director::getInstance()->getVisibleSize().width;
    const bool ignoresAnchor = node->isIgnoreAnchorPointForPosition();
    Vec2 start;
    // Starts beyond a lower corner; every direction other than left counts as right. With a
    // visible width of 960, a 100x100 node and an anchor of 0.5, left starts at (-50, -50) and
    // right at (1010, -50). A node that ignores its anchor is placed by its lower left corner,
    // hence the separate offsets.
    if (direction == show_from_left)
        start = ignoresAnchor ? Vec2(-content.width, -content.height)
                              : Vec2(-(1 - anchor.x) * content.width, -(1 - anchor.y) * content.height);
    else
        start = ignoresAnchor
                    ? Vec2(content.width + visibleWidth, -content.height)
                    : Vec2(visibleWidth + anchor.x * content.width, -(1 - anchor.y) * content.height);
    node->setPosition(start);
    // One point serves as both controls, halfway across and 80 above the target, so the node comes
    // in over an arc. From (-50, -50) to (480, 300) it is (215, 380).
    const Vec2 control((start.x + target.x) / 2, target.y + 80);
    node->runAction(Sequence::create({BezierTo::create(duration, BezierConfig{target, control, control}),
                                      callback ? CallFunc::create(std::move(callback)) : nullptr}));
}

void ActionHelper::hide(Node* node, int direction, std::function<void()> callback, bool remove,
                        float duration) {
    if (!node) return;
    // Taken from the current position, so the node leaves level with where it stands now. Without
    // `remove` it stays in its parent, outside the screen.
    const Vec2 end = outsidePoint(node, node->getPosition(), direction);
    FiniteTimeAction* finish = nullptr;
    if (remove || callback) {
        finish = CallFunc::create([node, remove, callback = std::move(callback)] {
            // Removing stops this very sequence, so the callback is called from here.
            node->retain();
            if (remove) node->removeFromParent();
            if (callback) callback();
            node->release();
        });
    }
    node->runAction(Sequence::create({EaseExponentialIn::create(MoveTo::create(duration, end)), finish}));
}

void ActionHelper::showTitle(Node* node, int direction) {
    if (!node) return;
    // Drops the idle motion of an earlier call, which would otherwise move the node while it
    // slides in.
    node->stopActionByTag(titleActionTag);
    node->setVisible(true);
    showBackInOut(
        node, node->getPosition(), direction,
        [node] {
            // The steps -5, +10, -10 and +5 add up to 0, so the title does not drift however often
            // it bobs. One bob takes 0.6 s; with the 5 s pause and two bobs, a round lasts 6.2 s.
            auto* bob =
                Sequence::create({MoveBy::create(0.1f, Vec2(0, -5)), MoveBy::create(0.2f, Vec2(0, 10)),
                                  MoveBy::create(0.2f, Vec2(0, -10)), MoveBy::create(0.1f, Vec2(0, 5))});
            auto* idle =
                RepeatForever::create(Sequence::create({DelayTime::create(5.0f), Repeat::create(bob, 2)}));
            idle->setTag(titleActionTag);
            node->runAction(idle);

            auto* listener = EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(false);
            // The first touch anywhere sends the title off to the right and removes it. The
            // listener disables itself first so that a second touch cannot start another hide, and
            // returning false while not swallowing leaves the touch to the other listeners.
            listener->onTouchBegan = [node, listener](Touch*, Event*) {
                listener->setEnabled(false);
                node->stopActionByTag(titleActionTag);
                hide(node, show_from_right, nullptr, true, 0.6f);
                return false;
            };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  node);
        },
        0.9f);
}

// The wait is an action on the node, so stopping the node's actions also cancels the callback.
void ActionHelper::delayFunc(float delay, Node* node, std::function<void()> callback) {
    if (!node) return;
    node->runAction(Sequence::create(
        {DelayTime::create(delay), callback ? CallFunc::create(std::move(callback)) : nullptr}));
}

ActionInterval* ActionHelper::createShakeAction(float d, float t) {
    return Sequence::create({MoveBy::create(t, Vec2(-d, -d)), MoveBy::create(2 * t, Vec2(2 * d, 2 * d)),
                             MoveBy::create(2 * t, Vec2(-2 * d, -2 * d)), MoveBy::create(t, Vec2(d, d))});
}

// The angles are absolute, so the node ends at rotation 0 whatever it had before. One wobble takes
// four durations and runs twice.
ActionInterval* ActionHelper::createRoteAction(float angle, float duration) {
    auto* wobble = Sequence::create({RotateTo::create(duration, angle),
                                     RotateTo::create(2 * duration, -angle), RotateTo::create(duration, 0)});
    return Repeat::create(wobble, 2);
}

ActionInterval* ActionHelper::createUpDownPrompt() {
    return RepeatForever::create(
        Sequence::create({MoveBy::create(0.35f, Vec2(0, 10)), MoveBy::create(0.35f, Vec2(0, -10))}));
}

// These scales are absolute too: a node whose normal scale is not 1 would be brought to 1 in each
// round.
ActionInterval* ActionHelper::createRollScaleAction() {
    return RepeatForever::create(
        Sequence::create({ScaleTo::create(0.2f, 1.08f, 0.9f), ScaleTo::create(0.2f, 0.9f, 1.08f),
                          ScaleTo::create(0.2f, 1, 1)}));
}

// Squeezes height and width in turn by less and less, in 0.58 s altogether.
ActionInterval* ActionHelper::getScaleBtnAction() {
    return Sequence::create({ScaleTo::create(0.13f, 1.0f, 0.9f), ScaleTo::create(0.11f, 0.92f, 1.0f),
                             ScaleTo::create(0.1f, 1.0f, 0.96f), ScaleTo::create(0.09f, 0.98f, 1.0f),
                             ScaleTo::create(0.08f, 1.0f, 0.99f), ScaleTo::create(0.07f, 0.99f, 1.0f)});
}

// Place brings the node back to `from` at the start of each round, since MoveTo leaves it at `to`.
// It stays hidden for 2.7 s between rounds.
void ActionHelper::runMoveHideAction(Node* node, const Vec2& from, const Vec2& to, float duration) {
    if (!node) return;
    node->runAction(RepeatForever::create(
        Sequence::create({Place::create(from), Show::create(), MoveTo::create(duration, to), Hide::create(),
                          DelayTime::create(2.7f)})));
}

void ActionHelper::runBezierMoveHideAction(Node* node, const Vec2& from, const Vec2& to, float duration) {
    if (!node) return;
    // The loop below changes only the opacity, so a node hidden by setVisible would never appear
    // without this.
    node->setVisible(true);
    // The control point lies 160 above the higher end. From (100, 50) to (300, 200) it is (200,
    // 360), and the path passes about y = 301 halfway.
    const Vec2 control((from.x + to.x) / 2, std::max(from.y, to.y) + 160);
    node->runAction(RepeatForever::create(
        Sequence::create({Place::create(from), CallFunc::create([node] { node->setOpacity(255); }),
                          BezierTo::create(duration, BezierConfig{to, control, control}),
                          CallFunc::create([node] { node->setOpacity(0); }), DelayTime::create(2.7f)})));
}
