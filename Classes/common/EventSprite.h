// A picture that handles its own touches and reports them through four callbacks (began, moved,
// ended, cancelled). The scrolling item lists are made of these; the list sets the callbacks.
// The touch listener is made the first time the picture has finished entering the running
// scene, taken off when it starts leaving and put back (the same listener, so a touch it holds
// goes on) when it enters again.
#pragma once

#include <functional>
#include <new>
#include <string>

#include "engine.h"

namespace KDS {

class EventSprite;

using EventSpriteTouchBegan = std::function<bool(EventSprite*, int, engine::Touch*)>;
using EventSpriteTouch = std::function<void(EventSprite*, int, engine::Touch*)>;
using EventSpriteBackEnd = std::function<void(EventSprite*)>;

class EventSprite : public engine::Sprite {
public:
    // A picture from a file (through the texture cache), a frame or a texture; null when the
    // picture is missing.
    static EventSprite* create(const std::string& path);
    static EventSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static EventSprite* createWithTex(engine::Texture2D* texture);
    // A picture decoded from the file for this item alone (not kept in the texture cache).
    static EventSprite* createWithNoCache(const std::string& path);
    // An empty picture (no texture) that still takes part in a list.
    static EventSprite* createEmpty();

    ~EventSprite() override;

    virtual void setEnable(bool enabled);
    // Whether the item wants to follow the finger itself (lists then stop scrolling).
    virtual bool isRequsetMove();
    // Remembers the current position (draggable items glide back there).
    virtual void savePosition();
    // The touch point lies in the picture's rectangle (0, 0, width, height) in its own space.
    virtual bool isContain(engine::Touch* touch);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancle(engine::Touch* touch, engine::Event* event);
    // Makes the listener (once) and registers it ranked by this picture's drawing order.
    virtual void createListner();

    bool isEnable() const { return _enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallow; }
    void setLockMove(bool locked) { _moveLocked = locked; }
    bool isLockMove() const { return _moveLocked; }
    // Serves the listener at a fixed priority (lower first) instead of the drawing order.
    void setTouchProtity(int priority);
    void removeListener();
    void reAddListner();
    engine::EventListenerTouchOneByOne* getListener() const { return _listener; }

    void setTouchBeganCallback(EventSpriteTouchBegan callback) { _began = std::move(callback); }
    void setTouchMovedCallback(EventSpriteTouch callback) { _moved = std::move(callback); }
    void setTouchEndedCallback(EventSpriteTouch callback) { _ended = std::move(callback); }
    void setTouchCancelledCallback(EventSpriteTouch callback) { _cancelled = std::move(callback); }
    // Called by draggable items when they have glided back into their list.
    void setBackEndCallback(EventSpriteBackEnd callback) { _backEnd = std::move(callback); }
    const EventSpriteBackEnd& getBackEndCallback() const { return _backEnd; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    EventSprite() = default;

protected:
    // A new pooled T whose set-up step `init` succeeded, or null.
    template <typename T, typename Init>
    static T* build(Init&& init) {
        T* sprite = new (std::nothrow) T();
        if (!sprite) return nullptr;
        if (!init(sprite)) {
            delete sprite;
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }
    // The touch point in the picture's own space.
    engine::Vec2 localPoint(engine::Touch* touch) const;

    EventSpriteTouchBegan _began;
    EventSpriteTouch _moved, _ended, _cancelled;
    EventSpriteBackEnd _backEnd;
    bool _swallow = false;
    bool _enabled = true;
    bool _moveLocked = false;
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // held
    bool _fixedPriority = false;
    int _priority = 0;
};

}  // namespace KDS
