// The scene graph node: transform, colour, children in z-order, lifecycle, components,
// actions and timers of one object on the screen.
#include "scene/Node.h"

#include <algorithm>
#include <new>

#include "actions/Action.h"
#include "core/Log.h"
#include "events/Events.h"
#include "scene/Component.h"
#include "scene/Scene.h"
#include "scene/SceneContext.h"
#include "scene/Scheduler.h"

namespace engine {

namespace {

// Shared by all nodes, so arrival numbers rise across parents. They break ties between children of
// equal z: a child added or reordered later sorts, and so draws, after its equals.
unsigned gOrderOfArrival = 0;

Scheduler* scheduler() { return sceneContext().scheduler; }
ActionManager* actionManager() { return sceneContext().actionManager; }
EventDispatcher* dispatcher() { return sceneContext().eventDispatcher; }

// A retained copy of a child list: callbacks may add and remove children while we walk it.
struct Snapshot {
    // Holds one reference per node for the life of the snapshot, so a node removed by a callback
    // is still valid memory when the loop reaches it. It may have a new parent by then, so loops
    // that care check _parent again.
    std::vector<Node*> nodes;
    explicit Snapshot(const std::vector<Node*>& list) : nodes(list) {
        for (auto* n : nodes) n->retain();
    }
    ~Snapshot() {
        for (auto* n : nodes) n->release();
    }
    // A copy would release every node a second time in its destructor without having retained it.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
};

}  // namespace

Node::Node() = default;

Node* Node::create() { return createPooled<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    SceneContext& context = sceneContext();
    if (auto* d = context.eventDispatcher) d->removeEventListenersForTarget(this);
    if (auto* s = context.scheduler) s->unscheduleAllForTarget(this);
    if (auto* a = context.actionManager) a->removeAllActionsFromTarget(this);
    std::vector<Node*> children;
    children.swap(_children);
    for (auto* child : children) {
        child->_parent = nullptr;
        child->release();
    }
    std::vector<Component*> components;
    components.swap(_components);
    for (auto* c : components) {
        c->onRemove();
        c->setOwner(nullptr);
        c->release();
    }
    if (_userObject) _userObject->release();
}

// ---- transform ---------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { _position = p; }

void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }

// Scales the anchor fraction by the content size: anchor (0.5, 0.5) on a 100 x 50 node gives (50,
// 25), measured from the lower-left corner.
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }

// Moves the anchor in points, and with it where the content lands, but leaves the children's own
// positions and sizes as they are.
void Node::setContentSize(const Size& size) { _contentSize = size; }

void Node::setScale(float s) {
    _scaleX = s;
    _scaleY = s;
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) { _scaleX = sx; }

void Node::setScaleY(float sy) { _scaleY = sy; }

// Both axes turn by the same angle, which keeps them perpendicular. Setting only one of the two
// through the skew setters shears the node.
void Node::setRotation(float degrees) {
    _rotationX = degrees;
    _rotationY = degrees;
}

void Node::setRotationSkewX(float degrees) { _rotationX = degrees; }

void Node::setRotationSkewY(float degrees) { _rotationY = degrees; }

void Node::setSkewX(float degrees) { _skewX = degrees; }

void Node::setSkewY(float degrees) { _skewY = degrees; }

// Node space → parent space: take the anchor to the origin, skew, rotate and scale, then move to
// the position (the anchor lands on the position unless the anchor is ignored for positioning,
// in which case the lower-left corner does).
//  - rotation: clockwise for positive degrees; rotation-skew X turns the node's y axis and
//    rotation-skew Y its x axis, so that equal values are a plain rotation;
//  - skew X leans the y axis clockwise (the top moves right), skew Y leans the x axis clockwise
//    (the right side moves down).
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    float x = _position.x, y = _position.y;
    // The anchor stays the pivot for rotation and scale even when it is ignored for positioning.
    // Adding it here cancels the subtraction at the end: with position (200, 100) and anchor (50,
    // 25), an unscaled, unrotated node has its corner at (200, 100) instead of (150, 75).
    if (_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    // Degrees count clockwise while y points up, hence the minus sign on the x axis image. At 90
    // degrees the x axis maps to (0, -1) and the y axis to (1, 0), before scale.
    float rx = degToRad(_rotationX), ry = degToRad(_rotationY);
    // Axis images after rotation and scale.
    float ax = std::cos(ry) * _scaleX, bx = -std::sin(ry) * _scaleX;  // x axis
    float cy = std::sin(rx) * _scaleY, dy = std::cos(rx) * _scaleY;   // y axis
    AffineTransform m{ax, bx, cy, dy, x, y};
    if (_skewX != 0 || _skewY != 0) {
        // Skew is multiplied on the right, so it acts on node points before rotation and scale.
        // With skew X at 45 degrees the tangent is 1 and the point (0, 1) goes to (1, 1). Angles
        // near 90 degrees make the tangent grow without bound.
        AffineTransform skew{1, -std::tan(degToRad(_skewY)), std::tan(degToRad(_skewX)), 1, 0, 0};
        m = m * skew;
    }
    // Applied to points first, as the rightmost factor: the anchor moves to the origin, so skew,
    // rotation and scale leave it in place and the translation then carries it to the position.
    if (anchor.x != 0 || anchor.y != 0) m = m * AffineTransform::translation(-anchor.x, -anchor.y);
    return m;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

// Walks up to the root, putting each ancestor's matrix on the left so that it applies after the
// ones below it. Nothing is cached, so each call recomputes the whole chain; visit() avoids this
// by handing the product down.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor instead of the lower-left corner: a world point lying exactly on the
// anchor gives (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The result is in the parent's space and covers this node's content rectangle only; children that
// stick out of it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- visibility, colour and opacity ------------------------------------------------------------

void Node::setVisible(bool visible) { _visible = visible; }

// Keeps the value asked for in _realOpacity and derives the displayed one from it, so a parent
// fading out and back in loses nothing. Without a cascading parent the factor is 255, which
// changes nothing.
void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so 255 * 255 does not overflow, and the division rounds
    // down: 128 under a parent at 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    // With cascading off, the children get 255 and show their own opacity. The walk still goes
    // down, since their displayed values may have been computed under another setting.
    const uint8_t passOn = _cascadeOpacity ? _displayedOpacity : 255;
    for (auto* child : _children) child->updateDisplayedOpacity(passOn);
}

// Works like the opacity cascade, channel by channel, with white as the neutral factor.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    const Color3B passOn = _cascadeColor ? _displayedColor : Color3B::WHITE;
    for (auto* child : _children) child->updateDisplayedColor(passOn);
}

// Switching the cascade leaves this node's own displayed opacity alone; only what is passed to the
// children changes, so the update starts with them.
void Node::setCascadeOpacityEnabled(bool on) {
    if (_cascadeOpacity == on) return;
    _cascadeOpacity = on;
    const uint8_t passOn = on ? _displayedOpacity : 255;
    for (auto* child : _children) child->updateDisplayedOpacity(passOn);
}

void Node::setCascadeColorEnabled(bool on) {
    if (_cascadeColor == on) return;
    _cascadeColor = on;
    const Color3B passOn = on ? _displayedColor : Color3B::WHITE;
    for (auto* child : _children) child->updateDisplayedColor(passOn);
}

// ---- tree --------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logDebug("Node: addChild with a null child");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logDebug("Node: addChild with a null child");
        return;
    }
    // Checked here as well as in insertChild(), because the tag is written before the insertion
    // and a refused child must not be changed.
    if (!canAdopt(child)) return;  // leaves the child's tag alone
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        logDebug("Node: addChild with a null child");
        return;
    }
    if (!canAdopt(child)) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

// Expects a non-null child. A node has at most one parent and must be removed from it before it
// can be added elsewhere.
bool Node::canAdopt(const Node* child) const {
    if (child->_parent) {
        logDebug("Node: addChild of a node that has a parent already (\"%s\")", child->_name.c_str());
        return false;
    }
    // Starts at this node itself, so adding a node to itself is refused too. A cycle would make
    // the walks up the _parent chain, such as getNodeToWorldTransform(), run forever.
    for (const Node* n = this; n; n = n->_parent)
        if (n == child) {
            logDebug("Node: addChild would make a cycle (\"%s\")", child->_name.c_str());
            return false;
        }
    return true;
}

void Node::insertChild(Node* child, int z) {
    if (!canAdopt(child)) return;
    // This is the parent's own reference. detachChild() gives it back through the release pool,
    // and the destructor releases it directly.
    child->retain();
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = ++gOrderOfArrival;
    child->_parent = this;
    // The child is only appended here, so it may be out of z-order until sortAllChildren() runs on
    // the next visit.
    _reorderDirty = true;
    // Opacity and colour are brought in line with the new parent before onEnter(), so the hook
    // already sees the displayed values.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    childrenChanged();
    // Links and z-order are complete before any hook runs. If this node is not running, the child
    // waits and is entered by this node's onEnter().
    if (_running) {
        child->onEnter();
        // Entering-finished now, unless this node's own entrance is still under way (it will
        // pass the hook on when it gets it).
        if (_isTransitionFinished && child->_parent == this && child->_running)
            child->onEnterTransitionDidFinish();
    }
}

void Node::childrenChanged() {}

// Searches direct children only and returns the first match in the current list order, which
// sorting can change when several share a tag. INVALID_TAG finds nothing, even if children carry
// it.
Node* Node::getChildByTag(int tag) const {
    if (tag == INVALID_TAG) return nullptr;
    for (auto* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (auto* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

Node* Node::findDescendant(const std::string& name) const {
    if (_name == name) return const_cast<Node*>(this);
    for (auto* child : _children)
        if (Node* found = child->findDescendant(name)) return found;
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (!_parent) {
        logDebug("Node: removeFromParent of a node without parent (\"%s\")", _name.c_str());
        return;
    }
    _parent->removeChild(this, cleanup);
}

// Checks membership in the list first, so a null or foreign node changes nothing.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) {
        logDebug("Node: removeChild of a node that is not a child (\"%s\")", child->_name.c_str());
        return;
    }
    detachChild(child, static_cast<std::size_t>(it - _children.begin()), cleanup);
}

// The parent's reference goes to the release pool rather than being dropped at once: code that
// removes a node (often the node itself, from its own callback) may still be running on it.
void Node::detachChild(Node* child, std::size_t /*index*/, bool cleanup) {
    child->retain();  // alive through the exit hooks
    // The exit hooks run while the child is still linked, so they can still reach the parent and
    // the scene. They are skipped if the child never entered, for example under a parent that is
    // not running.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and timers stay registered, paused by onExit(), and go on when
    // the node is added to a running parent again.
    if (cleanup) child->cleanup();
    // The hooks may have moved things around: look the child up again.
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a hook has already removed the child or given it to another parent, this parent's
    // reference is gone too, and handing it back again would release it once too often.
    if (it != _children.end() && child->_parent == this) {
        _children.erase(it);
        child->_parent = nullptr;
        // With no parent left, the displayed values fall back to the node's own opacity and
        // colour.
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::WHITE);
        child->autorelease();  // the parent's reference
        childrenChanged();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        logDebug("Node: removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = getChildByName(name);
    if (!child) {
        logDebug("Node: removeChildByName: no child named \"%s\"", name.c_str());
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Each removal erases from _children, so the loop walks a copy. Children already removed by an
    // earlier hook are skipped, and new ones added by a hook stay.
    Snapshot snapshot(_children);
    for (auto* child : snapshot.nodes)
        if (child->_parent == this) removeChild(child, cleanup);
}

// Does nothing unless a child was added or reordered since the last sort. Arrival numbers decide
// between equal z values, so the order does not depend on where children stood before.
void Node::sortAllChildren() {
    if (!_reorderDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        logDebug("Node: reorderChild of a node that is not a child");
        return;
    }
    // An unchanged z returns early and keeps the child's place among its equals, so this cannot be
    // used to bring a child to the front of its own z level.
    if (child->_localZOrder == localZOrder) return;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++gOrderOfArrival;  // last among its new equals
    _reorderDirty = true;
}

// Goes through the parent so that its list is marked for sorting. Without a parent the value is
// just stored, and addChild(child) uses it later.
void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::setUserObject(Ref* object) {
    // Retaining the new object before releasing the old one keeps it alive when both are the same
    // object.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// The root of the tree counts as the scene only if it really is a Scene; for a detached subtree
// the result is null.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    // Cleared first so that children added during the entrance get only onEnter() from
    // insertChild(). Their finishing hook comes later, when this node passes its own on.
    _isTransitionFinished = false;
    // Set before the hooks run: a child added by a component's onEnter() is then entered at once
    // by insertChild(), and the loop below skips it because it is already running.
    _running = true;
    resume();
    {
        // A retained copy, since a component may remove itself or others in its hook. The owner
        // check leaves out those that were removed meanwhile.
        std::vector<Component*> components = _components;
        for (auto* c : components) c->retain();
        for (auto* c : components) {
            if (c->getOwner() == this) c->onEnter();
            c->release();
        }
    }
    Snapshot snapshot(_children);
    for (auto* child : snapshot.nodes)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the children are told, so a child added from one of their hooks gets its own call
    // from insertChild(). It is not in the snapshot, so it is not told twice.
    _isTransitionFinished = true;
    Snapshot snapshot(_children);
    for (auto* child : snapshot.nodes)
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    _isTransitionFinished = false;
    Snapshot snapshot(_children);
    for (auto* child : snapshot.nodes)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

// Mirrors onEnter(): children leave first, then this node's timers, actions and listeners are
// paused, then its components exit. Pausing removes nothing, so a node that enters again picks up
// where it stopped.
void Node::onExit() {
    {
        Snapshot snapshot(_children);
        for (auto* child : snapshot.nodes)
            if (child->_parent == this && child->_running) child->onExit();
    }
    pause();
    std::vector<Component*> components = _components;
    for (auto* c : components) c->retain();
    for (auto* c : components) {
        if (c->getOwner() == this) c->onExit();
        c->release();
    }
    _running = false;
}

// Drops actions and timers for the whole subtree, running or not. Event listeners are not touched
// here; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Snapshot snapshot(_children);
    for (auto* child : snapshot.nodes) child->cleanup();
}

// ---- components --------------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    if (!component) {
        logDebug("Node: addComponent with a null component");
        return false;
    }
    if (component->getOwner()) {
        logDebug("Node: component \"%s\" has an owner already", component->getName().c_str());
        return false;
    }
    // Names must be unique within a node so that getComponent() is unambiguous. Unnamed components
    // are exempt, and a node can hold several.
    if (!component->getName().empty() && getComponent(component->getName())) {
        logDebug("Node: a component named \"%s\" is attached already", component->getName().c_str());
        return false;
    }
    component->retain();
    _components.push_back(component);
    component->setOwner(this);
    component->onAdd();
    // On a running node onEnter() has already passed, so the component is entered here, unless its
    // onAdd() has just removed it again.
    if (_running && component->getOwner() == this) component->onEnter();
    return true;
}

Component* Node::getComponent(const std::string& name) const {
    for (auto* c : _components)
        if (c->getName() == name) return c;
    return nullptr;
}

bool Node::removeComponent(const std::string& name) {
    Component* c = getComponent(name);
    return c ? removeComponent(c) : false;
}

// Like children, a removed component's reference goes to the release pool: it is often removed
// from inside its own callbacks.
bool Node::removeComponent(Component* component) {
    auto it = std::find(_components.begin(), _components.end(), component);
    if (!component || it == _components.end()) return false;
    // Taken off the list before the hooks run, so a removal of the same component from inside them
    // finds nothing and returns false. The owner stays set until both hooks are done.
    _components.erase(it);
    if (_running) component->onExit();
    component->onRemove();
    component->setOwner(nullptr);
    component->autorelease();
    return true;
}

// Takes components from the back, the last added first, and reads the list anew each round, so
// removals made by the hooks do no harm.
void Node::removeAllComponents() {
    while (!_components.empty()) removeComponent(_components.back());
}

// ---- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logDebug("Node: runAction with a null action");
        return nullptr;
    }
    // On a node that is not running the action is added paused; resume() in onEnter() starts it.
    if (auto* am = actionManager()) am->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (auto* am = actionManager()) am->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (auto* am = actionManager(); am && action) am->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (auto* am = actionManager()) am->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (auto* am = actionManager()) am->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    auto* am = actionManager();
    return am ? am->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    auto* am = actionManager();
    return am ? am->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::pauseActions() {
    if (auto* am = actionManager()) am->pauseTarget(this);
}

void Node::resumeActions() {
    if (auto* am = actionManager()) am->resumeTarget(this);
}

// ---- scheduling --------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare `this`, which is valid because the destructor unschedules everything
    // for this target. As with actions, the timer starts paused until the node is running.
    if (auto* s = scheduler()) s->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (auto* s = scheduler()) s->unscheduleUpdate(this);
}

// Passes the tick on to the enabled components. The scheduler calls this only after
// scheduleUpdate(), so components stand still on a node that has not asked for updates. One
// disabled or removed by an earlier component in the same tick is skipped.
void Node::update(float dt) {
    std::vector<Component*> components = _components;
    for (auto* c : components) c->retain();
    for (auto* c : components) {
        if (c->getOwner() == this && c->isEnabled()) c->update(dt);
        c->release();
    }
}

void Node::schedule(const SchedulerFunc& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!callback) {
        logDebug("Node: schedule with an empty callback (key \"%s\")", key.c_str());
        return;
    }
    if (auto* s = scheduler()) s->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    // Interval and repeat count are both zero, so the delay alone decides when the callback fires.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (auto* s = scheduler()) s->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    auto* s = scheduler();
    return s && s->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    if (auto* s = scheduler()) s->unscheduleAllForTarget(this);
}

// Affects this node only, not its children. onEnter() and onExit() reach the whole tree because
// each child runs its own. Called by hand, it leaves _running as it is.
void Node::pause() {
    if (auto* s = scheduler()) s->pauseTarget(this);
    if (auto* am = actionManager()) am->pauseTarget(this);
    if (auto* d = dispatcher()) d->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (auto* s = scheduler()) s->resumeTarget(this);
    if (auto* am = actionManager()) am->resumeTarget(this);
    if (auto* d = dispatcher()) d->resumeEventListenersForTarget(this);
}

// ---- drawing -----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // An invisible node hides its whole subtree, and its children are not sorted until it is shown
    // again.
    if (!_visible) return;
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    sortAllChildren();
    // One index runs through both loops, which relies on the sort just done. With children at z
    // -1, 0 and 2, the first is drawn behind this node, then the node itself, then the other two
    // over it.
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
