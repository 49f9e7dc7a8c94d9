// Animation frames, the animation cache, and the Animate action that plays them on a sprite.
#include "nodes/Animation.h"

#include <cmath>

#include "actions/Actions.h"
#include "core/Log.h"
#include "nodes/Sprite.h"
#include "pixels/SpriteFrame.h"
#include "pixels/Texture2D.h"
#include "pixels/TextureCache.h"

namespace engine {

// ---- AnimationFrame -------------------------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    // A null picture gives a null frame, which addFrame in turn ignores. The new frame is pooled,
    // so it lives on only if someone retains it, as addFrame does.
    if (!frame) return nullptr;
    auto* f = new AnimationFrame();
    f->setSpriteFrame(frame);
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (_frame) _frame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Setting the same picture again leaves the retain count untouched. Otherwise the new picture
    // is retained before the old one is released.
    if (frame == _frame) return;
    if (frame) frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
}

// The copy is a separate frame object, but both frames hold the same picture.
AnimationFrame* AnimationFrame::clone() const { return create(_frame, _delayUnits); }

// ---- Animation ------------------------------------------------------------------------------

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    auto* a = new Animation();
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    // Null entries are skipped on the way through addSpriteFrame, so the animation can end up with
    // fewer frames than the vector, or none.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->autorelease();
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* a = new Animation();
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    for (AnimationFrame* f : frames) a->addFrame(f);
    a->autorelease();
    return a;
}

Animation::~Animation() {
    // Balances the retain taken for each entry in addFrame.
    for (AnimationFrame* f : _frames) f->release();
}

// Each way of adding a frame ends here, which keeps _totalDelayUnits equal to the sum of units the
// frames had when they were added. The total is not recomputed if a frame's units change later.
void Animation::addFrame(AnimationFrame* frame) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
    _totalDelayUnits += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    addFrame(AnimationFrame::create(frame, 1));
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;  // logged by the picture loader
    // The frame covers the whole texture, from the origin to its content size.
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize())));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    auto* a = new Animation();
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    // Each frame is cloned, so changing units or pictures in the copy leaves this animation alone.
    // Going through addFrame also rebuilds the copy's total units from zero.
    for (AnimationFrame* f : _frames) a->addFrame(f->clone());
    a->autorelease();
    return a;
}

// ---- AnimationCache -------------------------------------------------------------------------

namespace {
AnimationCache* g_animationCache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!g_animationCache) g_animationCache = new AnimationCache();
    return g_animationCache;
}

void AnimationCache::destroyInstance() {
    // Deleting the cache releases its animations. Clearing the pointer lets the next getInstance
    // start with a new, empty cache.
    delete g_animationCache;
    g_animationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& a : _animations) a.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so adding the same animation again under its own
    // name cannot destroy it in between.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

// Returns null for an unknown name. The pointer is not retained for the caller, who must retain it
// to keep it past a removal or replacement.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    it->second->release();
    _animations.erase(it);
}

// ---- Animate --------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    // The action lasts for all plays together: 4 units of 0.1 s with 2 loops give 0.8 s.
    a->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    animation->retain();
    a->_animation = animation;
    // Start time of each frame as a share of one play of the list.
    float single = animation->getDuration();
    float units = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        // Frames of 1, 2 and 1 units start at 0, 0.25 and 0.75 of a play. A play of zero length
        // puts every start at 0, so the first update runs straight through to the last frame.
        a->_splitTimes.push_back(single > 0 ? units * animation->getDelayPerUnit() / single : 0.0f);
        units += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

// The animation is cloned too, so the two actions share no frame list.
Animate* Animate::clone() const { return create(_animation->clone()); }

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_originalFrame) _originalFrame->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops the picture kept from an earlier run before this run's own is remembered.
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = sprite->getSpriteFrame();
        if (_originalFrame) _originalFrame->retain();
    }
    // -1 means no frame has been shown yet, so the first update begins with frame 0.
    _lastFrame = -1;
    _executedLoops = 0;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // _originalFrame is set only when restoring was on at the start and the sprite had a picture,
    // so both the flag and the pointer are checked.
    if (sprite && _animation->getRestoreOriginalFrame() && _originalFrame)
        sprite->setSpriteFrame(_originalFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    const unsigned loops = _animation->getLoops();
    // Turns progress over the whole action into progress within one play. With 2 loops, t = 0.625
    // becomes 1.25: play 1 has begun, so the frame search restarts, and t becomes 0.25. At t = 1
    // this is skipped, because the remainder would be 0 and the action would end on the first
    // frame instead of the last.
    if (t < 1.0f && loops > 0) {
        t *= float(loops);
        unsigned loop = unsigned(t);
        if (loop > _executedLoops) {
            _lastFrame = -1;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const int n = int(frames.size());
    // Goes on from the last frame shown and sets each frame whose start has been reached, so after
    // a long step the latest one due stays visible. Start times never fall while delay units are
    // not negative, so the search can stop at the first frame still ahead.
    for (int i = _lastFrame + 1; i < n; ++i) {
        if (_splitTimes[std::size_t(i)] <= t) {
            sprite->setSpriteFrame(frames[std::size_t(i)]->getSpriteFrame());
            _lastFrame = i;
        } else {
            break;
        }
    }
}

}  // namespace engine
