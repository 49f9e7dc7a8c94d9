/*
 * Turns the release of the back key into a custom event and lets one handler consume it. A single
 * keyboard listener, kept in a static, calls dispatchBack(), which clears the shared flag and
 * sends the event. Each handler sits in its own event listener tied to a node and is skipped once
 * the flag is set. A second static list pairs those listeners with their nodes so that they can be
 * removed by node.
 */
#include "common/KeyBackEvent.h"

#include <algorithm>
#include <vector>

#include "engine.h"

using namespace engine;

bool KeyBackEvent::onBackFalag = false;

namespace {

struct Binding {
    // Held here so that isRegistered() can still be asked after the dispatcher has let go of the
    // listener.
    RefPtr<EventListenerCustom> listener;
    Node* node;  // compared only, never followed (the node may be gone)
};

std::vector<Binding>& bindings() {
    static std::vector<Binding> list;
    return list;
}

RefPtr<EventListenerKeyboard>& keyListener() {
    static RefPtr<EventListenerKeyboard> listener;
    return listener;
}

// Listeners that the dispatcher dropped (their node went away, or the director was reset).
void prune() {
    auto& list = bindings();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Binding& b) { return !b.listener->isRegistered(); }),
               list.end());
}

}  // namespace

void KeyBackEvent::install() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    auto& listener = keyListener();
    // A director reset drops every listener: install it again then.
    if (listener && listener->isRegistered()) return;
    listener = EventListenerKeyboard::create();
    if (!listener) return;
    listener->onKeyReleased = [](KeyCode key, Event*) {
        if (key == KeyCode::Back) dispatchBack();
    };
    dispatcher->addEventListenerWithFixedPriority(listener.get(), 1);
}

void KeyBackEvent::dispatchBack() {
    // Without this reset, a press consumed earlier would block every handler from then on.
    onBackFalag = false;
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchCustomEvent(kEventName);
}

void KeyBackEvent::addBackEvent(std::function<bool()> handler, Node* node) {
    if (!handler || !node) return;
    install();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    // Dead entries go before a new one is added, which keeps the list from growing as screens come
    // and go.
    prune();
    EventListenerCustom* listener = EventListenerCustom::create(kEventName, [handler](EventCustom*) {
        // The event still reaches the remaining listeners after one has consumed it; this check is
        // what keeps their handlers from running.
        if (onBackFalag) return;
        onBackFalag = handler();
    });
    if (!listener) return;
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    bindings().push_back({RefPtr<EventListenerCustom>(listener), node});
}

void KeyBackEvent::removeEvent(Node* node) {
    if (!node) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto& list = bindings();
    for (auto it = list.begin(); it != list.end();) {
        // The loop runs to the end because a node may have several handlers.
        if (it->node == node) {
            // A node's address can be reused after it is gone, so a matching entry may be an old
            // one that the dispatcher has already dropped.
            if (dispatcher && it->listener->isRegistered())
                dispatcher->removeEventListener(it->listener.get());
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    prune();
}
