// Event dispatch: listeners ranked by fixed priority or by the drawing order of their nodes,
// touch claiming and swallowing, and the input queue that turns platform input into events.
#include "events/Events.h"

#include <algorithm>
#include <map>
#include <new>
#include <unordered_map>

#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneContext.h"

namespace engine {

// ---- Touch -------------------------------------------------------------------------------------

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    // On the first call the previous position equals the current one, so getDelta() is zero when
    // the touch begins. A repeated call with a new position keeps the old location as the previous
    // one and leaves the start untouched.
    _previous = _started ? _location : location;
    _location = location;
    if (!_started) {
        _start = location;
        _started = true;
    }
}

// After a start at (10, 20), a move to (13, 20) gives previous (10, 20) and delta (3, 0), while
// the start stays (10, 20). The old location has to be saved before it is overwritten.
void Touch::setLocation(const Vec2& location) {
    _previous = _location;
    _location = location;
}

// ---- listener factories ------------------------------------------------------------------------

template <typename T>
static T* pooled(T* listener) {
    // The caller gets a listener it does not own: unless it is added to a dispatcher or retained,
    // the autorelease takes it away. A failed allocation passes through as null, so every create()
    // built on this can return null.
    if (listener) listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return pooled(new (std::nothrow) EventListenerTouchOneByOne());
}
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return pooled(new (std::nothrow) EventListenerTouchAllAtOnce());
}
EventListenerKeyboard* EventListenerKeyboard::create() {
    return pooled(new (std::nothrow) EventListenerKeyboard());
}
EventListenerAcceleration* EventListenerAcceleration::create(
    std::function<void(Acceleration*, Event*)> callback) {
    auto* l = pooled(new (std::nothrow) EventListenerAcceleration());
    if (l) l->onAcceleration = std::move(callback);
    return l;
}
EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> callback) {
    auto* l = pooled(new (std::nothrow) EventListenerCustom());
    if (l) {
        l->_eventName = name;
        l->onEvent = std::move(callback);
    }
    return l;
}

// ---- dispatcher --------------------------------------------------------------------------------

struct EventDispatcher::Impl {
    // Compared with a listener's owner in alive(). An entry whose listener was removed here and
    // then added to another dispatcher is registered again, but not with this one, so this list
    // must treat it as gone.
    EventDispatcher* self = nullptr;
    // Registered here (not removed, not moved to another dispatcher since).
    bool alive(const EventListener* l) const { return l->isRegistered() && l->getOwnerDispatcher() == self; }
    std::vector<EventListener*> listeners;  // retained, in registration order
    std::vector<EventListener*> pending;    // added during a dispatch, retained
    // Nesting depth, not a flag: a callback may dispatch again, and the lists may only be
    // compacted when the outermost dispatch is over.
    unsigned dispatching = 0;
    unsigned registrationCounter = 0;
    // Has an entry for each listener held in either list, including removed ones not yet dropped.
    // add() relies on this to tell a new listener from one coming back.
    std::unordered_map<const EventListener*, unsigned> registrationOrder;

    // Drawing order of the nodes that have listeners: later drawn = larger number, 0 = not
    // in the running scene.
    std::unordered_map<const Node*, unsigned> drawOrder;

    // Without a running scene all ranks stay 0, and ordered() then leaves out the scene-graph
    // listeners. Numbers start at 1 because walk() increments before it stores.
    void computeDrawOrder() {
        Scene* scene = sceneContext().runningScene;
        if (!scene) return;
        unsigned counter = 0;
        walk(scene, counter);
    }

    // Numbers the tree in drawing order: children with negative z, the node itself, then the other
    // children. With children A (z -1) and B (z 0) under N, the ranks are A 1, N 2, B 3, so B
    // hears an event first and A last. The split at zero needs the children in ascending z order,
    // hence the sort before the loops.
    void walk(Node* node, unsigned& counter) {
        node->sortAllChildren();
        const auto& children = node->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i], counter);
        ++counter;
        // Every visited node advances the counter, but only nodes that ordered() put in the map
        // get their number stored.
        if (auto it = drawOrder.find(node); it != drawOrder.end()) it->second = counter;
        for (; i < children.size(); ++i) walk(children[i], counter);
    }

    // Listeners of one kind that may receive an event now, in dispatch order: fixed priorities
    // below zero, then scene-graph listeners from the top-most node down, then fixed priorities
    // above zero. Equal fixed priorities keep their registration order.
    // `onlyClaimers`: just the one-by-one listeners that hold one of these touches (moves and
    // ends go to nobody else).
    std::vector<EventListener*> ordered(EventListener::Kind kind, const std::string* customName,
                                        const std::vector<Touch*>* onlyClaimers = nullptr) {
        std::vector<EventListener*> candidates;
        // Ranks are rebuilt for each call, as nodes may have moved, changed z order or gone away
        // since the last one.
        drawOrder.clear();
        for (auto* l : listeners) {
            if (l->getKind() != kind || !alive(l) || !l->isEnabled() || l->isPaused()) continue;
            if (onlyClaimers) {
                // The cast holds because dispatchEvent passes onlyClaimers together with the
                // one-by-one kind only. The same goes for customName and the custom kind below.
                const auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->claimedTouches;
                if (claimed.empty()) continue;
                bool holds = false;
                for (Touch* t : *onlyClaimers)
                    if (std::find(claimed.begin(), claimed.end(), t) != claimed.end()) holds = true;
                if (!holds) continue;
            }
            if (customName && static_cast<EventListenerCustom*>(l)->getEventName() != *customName) continue;
            if (Node* n = l->getAssociatedNode()) {
                if (!n->isRunning()) continue;
                // Enters the node with rank 0 so that walk() knows to number it. Several listeners
                // on one node share the entry.
                drawOrder.emplace(n, 0u);
            }
            candidates.push_back(l);
        }
        // The walk covers the whole scene tree, so it is skipped when no candidate is bound to a
        // node.
        if (!drawOrder.empty()) computeDrawOrder();

        // (group, order) keys computed once: group -1 / 0 / 1 as above.
        struct Keyed {
            int group;
            long long order;
            EventListener* listener;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(candidates.size());
        for (auto* l : candidates) {
            if (const Node* n = l->getAssociatedNode()) {
                const unsigned rank = drawOrder[n];
                if (rank == 0) continue;  // running, but not in the running scene
                // The rank is negated because the sort is ascending: rank 3 becomes -3 and comes
                // before rank 1 as -1, which puts the top-most node first.
                keyed.push_back({0, -static_cast<long long>(rank), l});
            } else {
                const int p = l->getFixedPriority();
                // Priority fills the upper part of the key and the registration number the lower
                // 32 bits, so the number only decides between equal priorities. Priority 1
                // registered fifth gives 4294967301 and priority 2 registered first gives
                // 8589934593, so priority 1 still goes first. The multiplication is done in long
                // long, since an int would overflow.
                keyed.push_back(
                    {p < 0 ? -1 : 1, static_cast<long long>(p) * 0x100000000LL + registrationOrder[l], l});
            }
        }
        // Listeners on the same node have equal keys. The stable sort keeps them in the order in
        // which they stand in the listener list.
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return a.group != b.group ? a.group < b.group : a.order < b.order;
        });
        std::vector<EventListener*> result;
        result.reserve(keyed.size());
        for (auto& k : keyed) {
            // Each entry of the result carries a reference that the caller must give back through
            // releaseAll(). Without it, a callback that drops another listener could leave a
            // dangling pointer later in the list.
            k.listener->retain();  // kept alive for the dispatch
            result.push_back(k.listener);
        }
        return result;
    }

    static void releaseAll(std::vector<EventListener*>& list) {
        for (auto* l : list) l->release();
        list.clear();
    }

    void add(EventListener* l) {
        l->setRegistered(true);
        l->setOwnerDispatcher(self);
        // Removed earlier but not yet dropped from the lists: it only comes back to life (no
        // second entry, no second reference).
        const bool present = registrationOrder.count(l) > 0;
        // A listener that comes back gets a fresh number too, so among equal fixed priorities it
        // ranks as the newest although its list entry keeps the old place.
        registrationOrder[l] = ++registrationCounter;
        // Reads the associated node, so the public add methods must set the node before they call
        // add().
        index(l);
        if (present) return;
        // One reference per list entry, whichever list it lands in; dropListener() or the
        // dispatcher's destructor releases it.
        l->retain();
        // Additions wait in pending so that neither a nested dispatch nor the later all-at-once
        // pass of the same touch event picks up a listener added by a callback.
        if (dispatching)
            pending.push_back(l);
        else
            listeners.push_back(l);
    }

    // Listeners by node, so that a node entering, leaving or going away touches only its own.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    // Counts removals since the last compaction; settle() weighs it against the list length.
    std::size_t removedSinceCompaction = 0;

    // Does nothing for fixed-priority listeners, which have no node. The search keeps a listener
    // from being entered twice under one node.
    void index(EventListener* l) {
        if (const Node* n = l->getAssociatedNode()) {
            auto& list = byNode[n];
            if (std::find(list.begin(), list.end(), l) == list.end()) list.push_back(l);
        }
    }

    // Finds the entry through the listener's associated node, so it must run while that node is
    // still set. An emptied list is erased so that no key remains for a node that may be going
    // away.
    void unindex(EventListener* l) {
        const Node* n = l->getAssociatedNode();
        if (!n) return;
        auto it = byNode.find(n);
        if (it == byNode.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), l), list.end());
        if (list.empty()) byNode.erase(it);
    }

    void markRemoved(EventListener* l) {
        // Only marks the listener; its list entry and reference stay until the next compaction, so
        // this can be called while the lists are being iterated. The order matters: unindex()
        // needs the node that is cleared two lines below.
        unindex(l);
        l->setRegistered(false);
        // The entry may outlive the node, and the recursive pause, resume and remove calls still
        // visit it. With a null node they skip it instead of following a stale pointer.
        l->setAssociatedNode(nullptr);
        ++removedSinceCompaction;
    }

    // Removed listeners are dropped in batches, so that freeing a screen of many widgets
    // stays linear.
    void settle() {
        if (dispatching) return;
        // With 40 listeners, the 17th removal does not compact (34 < 40), but the 20th does (40 >=
        // 40). Smaller leftovers wait for the end of the next dispatch, which compacts without
        // regard to the count.
        if (removedSinceCompaction > 16 && removedSinceCompaction * 2 >= listeners.size()) finishDispatch();
    }

    // Rebuilds the list from the listeners still alive, then appends the pending ones, so
    // additions keep their order behind the existing entries. Nested dispatches return at once and
    // leave the work to the outermost.
    void finishDispatch() {
        if (dispatching) return;
        // Drop removed listeners and take in the ones added meanwhile.
        std::vector<EventListener*> keep;
        keep.reserve(listeners.size() + pending.size());
        for (auto* l : listeners) {
            if (alive(l))
                keep.push_back(l);
            else
                dropListener(l);
        }
        for (auto* l : pending) {
            if (alive(l))
                keep.push_back(l);
            else
                dropListener(l);
        }
        pending.clear();
        listeners.swap(keep);
        removedSinceCompaction = 0;
    }

    // Keeps the dispatch depth and settles additions and removals when the outermost dispatch ends.
    struct Scope {
        Impl* impl;
        std::vector<EventListener*> listeners;
        explicit Scope(Impl* i) : impl(i) { ++impl->dispatching; }
        // The snapshot's references go first, then the depth drops, and only then can
        // finishDispatch() act, because it returns early while the depth is above zero. As a
        // destructor it also runs when a callback throws.
        ~Scope() {
            releaseAll(listeners);
            --impl->dispatching;
            impl->finishDispatch();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // A finished touch is forgotten by every listener, so a later touch object at the same
    // address is never mistaken for it.
    void forgetTouch(Touch* t) {
        // Both lists are searched without testing for alive, so paused, disabled and removed
        // listeners lose the claim as well.
        for (auto* list : {&listeners, &pending})
            for (auto* l : *list)
                if (l->getKind() == EventListener::Kind::TouchOneByOne) {
                    auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->claimedTouches;
                    claimed.erase(std::remove(claimed.begin(), claimed.end(), t), claimed.end());
                }
    }

    void dropListener(EventListener* l) {
        // The entry must go together with the reference. If it stayed, a new listener allocated at
        // the same address would look present to add() and would not be put in a list.
        registrationOrder.erase(l);
        l->release();
    }

    template <typename Pred>
    void removeIf(Pred pred) {
        // The predicate sees live listeners only, so it may read their node or name. Marking
        // leaves both lists unchanged during the loops; the compaction follows once at the end.
        for (auto* list : {&listeners, &pending})
            for (auto* l : *list)
                if (alive(l) && pred(l)) markRemoved(l);
        settle();
    }
};

EventDispatcher::EventDispatcher() : _impl(new Impl()) { _impl->self = this; }

EventDispatcher::~EventDispatcher() {
    for (auto* l : _impl->listeners) l->release();
    for (auto* l : _impl->pending) l->release();
    delete _impl;
}

// A registered listener is refused, whichever dispatcher holds it; it must be removed before it
// can be bound to another node.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logDebug("EventDispatcher: a listener needs a listener and a node");
        return;
    }
    if (listener->isRegistered()) {
        logDebug("EventDispatcher: listener is registered already");
        return;
    }
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    // A listener added to a node that is not running yet starts paused and receives nothing until
    // resumeEventListenersForTarget() clears the flag.
    listener->setPaused(!node->isRunning());
    _impl->add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (listener->isRegistered()) {
        logDebug("EventDispatcher: listener is registered already");
        return;
    }
    if (fixedPriority == 0) {
        logDebug("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; using 1");
        fixedPriority = 1;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setPaused(false);
    _impl->add(listener);
}

// The dispatcher's reference keeps the listener alive after the autorelease. The returned pointer
// serves to remove it later, and is null if the allocation failed, in which case nothing was
// added.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
    auto* l = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The alive test makes a second removal do nothing, and ignores a listener that belongs to
    // another dispatcher.
    if (!listener || !_impl->alive(listener)) return;
    _impl->markRemoved(listener);
    _impl->settle();
}

// Climbs the parent chain from node; a node counts as its own descendant, and a null node gives
// false.
static bool isDescendantOrSelf(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (!recursive) {
        auto it = _impl->byNode.find(node);
        if (it == _impl->byNode.end()) return;
        const auto own = it->second;  // markRemoved edits the index
        for (auto* l : own) _impl->markRemoved(l);
        _impl->settle();
        return;
    }
    // The node index knows only direct owners, so a subtree needs a scan of all listeners with a
    // climb up the parents for each.
    _impl->removeIf([node, recursive](EventListener* l) {
        Node* n = l->getAssociatedNode();
        return n && (n == node || (recursive && isDescendantOrSelf(n, node)));
    });
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    _impl->removeIf([&name](EventListener* l) {
        return l->getKind() == EventListener::Kind::Custom &&
               static_cast<EventListenerCustom*>(l)->getEventName() == name;
    });
}

void EventDispatcher::removeAllEventListeners() {
    _impl->removeIf([](EventListener*) { return true; });
}

// Pausing also works in the middle of a dispatch, because the flag is tested again before each
// callback. The listener stays registered and keeps its place in the order.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (!recursive) {
        auto it = _impl->byNode.find(node);
        if (it != _impl->byNode.end())
            for (auto* l : it->second) l->setPaused(true);
        return;
    }
    // Pending listeners are included, so one added and paused within the same callback is still
    // paused when it joins the main list.
    for (auto* list : {&_impl->listeners, &_impl->pending})
        for (auto* l : *list) {
            Node* n = l->getAssociatedNode();
            if (n && (n == node || (recursive && isDescendantOrSelf(n, node)))) l->setPaused(true);
        }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (!recursive) {
        auto it = _impl->byNode.find(node);
        if (it != _impl->byNode.end())
            for (auto* l : it->second) l->setPaused(false);
        return;
    }
    for (auto* list : {&_impl->listeners, &_impl->pending})
        for (auto* l : *list) {
            Node* n = l->getAssociatedNode();
            if (n && (n == node || (recursive && isDescendantOrSelf(n, node)))) l->setPaused(false);
        }
}

// Entries that wait to be dropped do not count, while pending additions do: 10 listed, 2 of them
// removed and 1 added during a dispatch give 9.
std::size_t EventDispatcher::getListenerCount() const {
    std::size_t count = 0;
    for (auto* list : {&_impl->listeners, &_impl->pending})
        for (auto* l : *list)
            if (_impl->alive(l)) ++count;
    return count;
}

namespace {

// Tested before each callback because the dispatch order is a snapshot: an earlier callback may
// since have removed, disabled or paused the listener, or moved it to another dispatcher.
bool stillListening(const EventListener* l, const EventDispatcher* d) {
    return l->isRegistered() && l->getOwnerDispatcher() == d && l->isEnabled() && !l->isPaused();
}

bool claims(EventListenerTouchOneByOne* l, Touch* t) {
    return std::find(l->claimedTouches.begin(), l->claimedTouches.end(), t) != l->claimedTouches.end();
}

void unclaim(EventListenerTouchOneByOne* l, Touch* t) {
    auto it = std::find(l->claimedTouches.begin(), l->claimedTouches.end(), t);
    if (it != l->claimedTouches.end()) l->claimedTouches.erase(it);
}

}  // namespace

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    // The switch blocks touches, keys and acceleration; custom events still go through.
    if (!_enabled && event->getType() != Event::Type::Custom) return;

    // Must exist before ordered() runs: it raises the depth that sends additions to pending, and
    // it releases the listeners stored in it when the function ends.
    Impl::Scope scope(_impl);
    switch (event->getType()) {
        case Event::Type::Touch: {
            auto* te = static_cast<EventTouch*>(event);
            const auto code = te->getEventCode();
            std::vector<Touch*> remaining;
            // A beginning touch is offered to all eligible one-by-one listeners. Later phases go
            // only to those that hold a claim, so a listener that returned false at the start
            // hears no more of that touch.
            scope.listeners = _impl->ordered(EventListener::Kind::TouchOneByOne, nullptr,
                                             code == EventTouch::Code::Began ? nullptr : &te->getTouches());
            for (Touch* touch : te->getTouches()) {
                bool swallowed = false;
                for (auto* base : scope.listeners) {
                    auto* l = static_cast<EventListenerTouchOneByOne*>(base);
                    if (!stillListening(l, this)) continue;
                    event->setCurrentTarget(l->getAssociatedNode());
                    bool claimed = false;
                    if (code == EventTouch::Code::Began) {
                        if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
                            if (!claims(l, touch)) l->claimedTouches.push_back(touch);
                            claimed = true;
                        }
                    } else if (claims(l, touch)) {
                        claimed = true;
                        if (code == EventTouch::Code::Moved) {
                            if (l->onTouchMoved) l->onTouchMoved(touch, event);
                        } else {
                            // The claim is dropped before the callback, so a nested dispatch of
                            // the same touch from inside it does not reach this listener again.
                            unclaim(l, touch);
                            if (code == EventTouch::Code::Ended) {
                                if (l->onTouchEnded) l->onTouchEnded(touch, event);
                            } else if (l->onTouchCancelled) {
                                l->onTouchCancelled(touch, event);
                            }
                        }
                    }
                    // Swallowing needs both a claim and the flag, and it applies in every phase:
                    // moves and ends of a swallowed touch are also kept from later claimers and
                    // from the all-at-once listeners.
                    if (claimed && l->isSwallowTouches()) {
                        swallowed = true;
                        break;
                    }
                    if (event->isStopped()) break;
                }
                // A touch that was claimed without being swallowed still goes on to the
                // all-at-once listeners.
                if (!swallowed && !event->isStopped()) remaining.push_back(touch);
            }
            if (!remaining.empty() && !event->isStopped()) {
                // Kept in its own list because scope.listeners still owns the references of the
                // first pass; overwriting it would leak them. Ordering only now takes account of
                // what the one-by-one callbacks removed or paused.
                auto all = _impl->ordered(EventListener::Kind::TouchAllAtOnce, nullptr);
                for (auto* base : all) {
                    auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
                    if (!stillListening(l, this)) continue;
                    event->setCurrentTarget(l->getAssociatedNode());
                    switch (code) {
                        case EventTouch::Code::Began:
                            if (l->onTouchesBegan) l->onTouchesBegan(remaining, event);
                            break;
                        case EventTouch::Code::Moved:
                            if (l->onTouchesMoved) l->onTouchesMoved(remaining, event);
                            break;
                        case EventTouch::Code::Ended:
                            if (l->onTouchesEnded) l->onTouchesEnded(remaining, event);
                            break;
                        case EventTouch::Code::Cancelled:
                            if (l->onTouchesCancelled) l->onTouchesCancelled(remaining, event);
                            break;
                    }
                    if (event->isStopped()) break;
                }
                Impl::releaseAll(all);
            }
            // Needed besides unclaim(): a claimer that is paused or disabled when the touch ends
            // is not in the dispatch order, so its claim would otherwise stay.
            if (code == EventTouch::Code::Ended || code == EventTouch::Code::Cancelled)
                for (Touch* touch : te->getTouches()) _impl->forgetTouch(touch);
            break;
        }
        case Event::Type::Keyboard: {
            auto* ke = static_cast<EventKeyboard*>(event);
            scope.listeners = _impl->ordered(EventListener::Kind::Keyboard, nullptr);
            for (auto* base : scope.listeners) {
                auto* l = static_cast<EventListenerKeyboard*>(base);
                if (!stillListening(l, this)) continue;
                event->setCurrentTarget(l->getAssociatedNode());
                auto& cb = ke->isPressed() ? l->onKeyPressed : l->onKeyReleased;
                if (cb) cb(ke->getKeyCode(), event);
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::Acceleration: {
            auto* ae = static_cast<EventAcceleration*>(event);
            // A copy, because callbacks get a non-const pointer. What one listener changes is seen
            // by the listeners after it, but not by the event itself.
            Acceleration sample = ae->getAcceleration();
            scope.listeners = _impl->ordered(EventListener::Kind::Acceleration, nullptr);
            for (auto* base : scope.listeners) {
                auto* l = static_cast<EventListenerAcceleration*>(base);
                if (!stillListening(l, this)) continue;
                event->setCurrentTarget(l->getAssociatedNode());
                if (l->onAcceleration) l->onAcceleration(&sample, event);
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::Custom: {
            auto* ce = static_cast<EventCustom*>(event);
            scope.listeners = _impl->ordered(EventListener::Kind::Custom, &ce->getEventName());
            for (auto* base : scope.listeners) {
                auto* l = static_cast<EventListenerCustom*>(base);
                if (!stillListening(l, this)) continue;
                event->setCurrentTarget(l->getAssociatedNode());
                if (l->onEvent) l->onEvent(ce);
                if (event->isStopped()) break;
            }
            break;
        }
    }
}

// The event lives on the stack and is delivered before the call returns, so callbacks must not
// keep a pointer to it. The user data is handed on as a bare pointer and stays the caller's.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom event(name);
    event.setUserData(userData);
    dispatchEvent(&event);
}

// ---- input queue -------------------------------------------------------------------------------

namespace {

// Touches now down, keyed by the platform's id. Each entry owns the reference from the touch's
// creation, which finishTouch() or reset() releases.
std::map<int, Touch*>& liveTouches() {
    static std::map<int, Touch*> touches;
    return touches;
}

// Wraps one touch per event, so two moving fingers arrive as two events. Without a dispatcher the
// event is dropped, but the callers still track the touch.
void dispatchTouch(EventTouch::Code code, Touch* touch) {
    auto* dispatcher = sceneContext().eventDispatcher;
    if (!dispatcher) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    dispatcher->dispatchEvent(&event);
}

void finishTouch(int id, const Vec2& p, EventTouch::Code code) {
    auto& touches = liveTouches();
    auto it = touches.find(id);
    if (it == touches.end()) return;  // an end without a start: nothing claimed it
    Touch* touch = it->second;
    // Taken out of the map before the dispatch, so a callback that starts a touch with the same id
    // gets a fresh one, and a second end for it finds nothing. The reference taken over from the
    // map keeps the touch valid until the release below.
    touches.erase(it);
    touch->setLocation(p);
    dispatchTouch(code, touch);
    touch->release();
}

}  // namespace

InputQueue& InputQueue::instance() {
    static InputQueue queue;
    return queue;
}

void InputQueue::touchBegan(int id, const Vec2& p) {
    auto& touches = liveTouches();
    // If the id is still down, its old touch is cancelled at the new position first. Overwriting
    // the entry would leak that touch and leave its claimers without an end.
    if (touches.count(id)) finishTouch(id, p, EventTouch::Code::Cancelled);  // a lost release
    auto* touch = new Touch();
    touch->setTouchInfo(id, p);
    touches[id] = touch;
    dispatchTouch(EventTouch::Code::Began, touch);
}

void InputQueue::touchMoved(int id, const Vec2& p) {
    auto& touches = liveTouches();
    auto it = touches.find(id);
    if (it == touches.end()) return;
    Touch* touch = it->second;
    // A callback may end this very touch or reset the queue, which releases the map's reference.
    // The extra one keeps the touch valid until the dispatch is done.
    touch->retain();
    touch->setLocation(p);
    dispatchTouch(EventTouch::Code::Moved, touch);
    touch->release();
}

void InputQueue::touchEnded(int id, const Vec2& p) { finishTouch(id, p, EventTouch::Code::Ended); }

void InputQueue::touchCancelled(int id, const Vec2& p) { finishTouch(id, p, EventTouch::Code::Cancelled); }

// Key state is not tracked: each call dispatches its own event, so repeated presses without a
// release all arrive.
void InputQueue::keyPressed(KeyCode key) {
    auto* dispatcher = sceneContext().eventDispatcher;
    if (!dispatcher) return;
    EventKeyboard event(key, true);
    dispatcher->dispatchEvent(&event);
}

void InputQueue::keyReleased(KeyCode key) {
    auto* dispatcher = sceneContext().eventDispatcher;
    if (!dispatcher) return;
    EventKeyboard event(key, false);
    dispatcher->dispatchEvent(&event);
}

void InputQueue::acceleration(const Acceleration& a) {
    // The flag starts out false, so samples are dropped until setAccelerometerEnabled(true).
    if (!_accelerometer) return;
    auto* dispatcher = sceneContext().eventDispatcher;
    if (!dispatcher) return;
    EventAcceleration event(a);
    dispatcher->dispatchEvent(&event);
}

// Touches are released without dispatching an end or a cancel, and later moves or ends for their
// ids are ignored. The accelerometer has to be enabled again afterwards.
void InputQueue::reset() {
    auto& touches = liveTouches();
    for (auto& [id, touch] : touches) touch->release();
    touches.clear();
    _accelerometer = false;
}

}  // namespace engine
