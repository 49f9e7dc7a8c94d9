// Layout timelines: easing, key frames, tracks and the playing action.
#include "layout/ActionTimeline.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "actions/Actions.h"
#include "core/Log.h"
#include "layout/LayoutPass.h"
#include "scene/Node.h"
#include "ui/Picture.h"

namespace engine::layout {

// --- easing -------------------------------------------------------------------------------------

namespace {
// easeFromName searches this table from the top for an exact match. An easing missing here still
// works through applyEase but cannot be chosen by name.
const std::pair<const char*, Ease> kEaseNames[] = {
    {"linear", Ease::Linear},
    {"sineIn", Ease::SineIn},
    {"sineOut", Ease::SineOut},
    {"sineInOut", Ease::SineInOut},
    {"quadIn", Ease::QuadIn},
    {"quadOut", Ease::QuadOut},
    {"quadInOut", Ease::QuadInOut},
    {"cubicIn", Ease::CubicIn},
    {"cubicOut", Ease::CubicOut},
    {"cubicInOut", Ease::CubicInOut},
    {"quartIn", Ease::QuartIn},
    {"quartOut", Ease::QuartOut},
    {"quartInOut", Ease::QuartInOut},
    {"quintIn", Ease::QuintIn},
    {"quintOut", Ease::QuintOut},
    {"quintInOut", Ease::QuintInOut},
    {"expoIn", Ease::ExpoIn},
    {"expoOut", Ease::ExpoOut},
    {"expoInOut", Ease::ExpoInOut},
    {"circIn", Ease::CircIn},
    {"circOut", Ease::CircOut},
    {"circInOut", Ease::CircInOut},
    {"elasticIn", Ease::ElasticIn},
    {"elasticOut", Ease::ElasticOut},
    {"elasticInOut", Ease::ElasticInOut},
    {"backIn", Ease::BackIn},
    {"backOut", Ease::BackOut},
    {"backInOut", Ease::BackInOut},
    {"bounceIn", Ease::BounceIn},
    {"bounceOut", Ease::BounceOut},
    {"bounceInOut", Ease::BounceInOut},
};
}  // namespace

// A layout's curves are the engine's; the power curves take the power from the name, and
// the elastic ones the usual period.
float applyEase(Ease ease, float t) {
    // NaN compares false with everything, so it is caught before the clamp and counts as the start
    // of the tween.
    if (std::isnan(t)) return 0;
    // This bounds the input, not the result: back and elastic curves go outside 0..1 on purpose,
    // so code that uses the result must cope with overshoot.
    t = clampf(t, 0, 1);
    constexpr float kElasticPeriod = 0.3f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::SineIn:
            return tween::sineIn(t);
        case Ease::SineOut:
            return tween::sineOut(t);
        case Ease::SineInOut:
            return tween::sineInOut(t);
        case Ease::QuadIn:
            return tween::rateIn(t, 2);
        case Ease::QuadOut:
            return tween::powerOut(t, 2);
        case Ease::QuadInOut:
            return tween::rateInOut(t, 2);
        case Ease::CubicIn:
            return tween::rateIn(t, 3);
        case Ease::CubicOut:
            return tween::powerOut(t, 3);
        case Ease::CubicInOut:
            return tween::rateInOut(t, 3);
        case Ease::QuartIn:
            return tween::rateIn(t, 4);
        case Ease::QuartOut:
            return tween::powerOut(t, 4);
        case Ease::QuartInOut:
            return tween::rateInOut(t, 4);
        case Ease::QuintIn:
            return tween::rateIn(t, 5);
        case Ease::QuintOut:
            return tween::powerOut(t, 5);
        case Ease::QuintInOut:
            return tween::rateInOut(t, 5);
        case Ease::ExpoIn:
            return tween::exponentialIn(t);
        case Ease::ExpoOut:
            return tween::exponentialOut(t);
        case Ease::ExpoInOut:
            return tween::exponentialInOut(t);
        case Ease::CircIn:
            return tween::circleIn(t);
        case Ease::CircOut:
            return tween::circleOut(t);
        case Ease::CircInOut:
            return tween::circleInOut(t);
        case Ease::ElasticIn:
            return tween::elasticIn(t, kElasticPeriod);
        case Ease::ElasticOut:
            return tween::elasticOut(t, kElasticPeriod);
        case Ease::ElasticInOut:
            return tween::elasticInOut(t, kElasticPeriod);
        case Ease::BackIn:
            return tween::backIn(t);
        case Ease::BackOut:
            return tween::backOut(t);
        case Ease::BackInOut:
            // Layouts back up by the same amount on both halves (no wider in-out overshoot).
            return tween::mirrored(tween::backIn, t);
        case Ease::BounceIn:
            return tween::bounceIn(t);
        case Ease::BounceOut:
            return tween::bounceOut(t);
        case Ease::BounceInOut:
            return tween::bounceInOut(t);
    }
    // Reached when the value is none of the enumerators, for example one cast from an integer; it
    // then behaves as linear.
    return t;
}

// The match is case-sensitive: "backOut" is found, but "BackOut" gives Linear. A caller cannot
// tell an unknown name from "linear" by the result.
Ease easeFromName(const std::string& name) {
    for (const auto& [n, e] : kEaseNames) {
        if (name == n) return e;
    }
    return Ease::Linear;
}

// --- properties ---------------------------------------------------------------------------------

namespace {
// Read in both directions, by propertyName and propertyFromName, so a name written with one is
// understood by the other. A new property needs a row here.
const std::pair<const char*, FrameProperty> kPropertyNames[] = {
    {"position", FrameProperty::Position},
    {"rotation", FrameProperty::Rotation},
    {"rotationSkew", FrameProperty::RotationSkew},
    {"scale", FrameProperty::Scale},
    {"skew", FrameProperty::Skew},
    {"visible", FrameProperty::Visible},
    {"opacity", FrameProperty::Opacity},
    {"color", FrameProperty::Color},
    {"picture", FrameProperty::Picture},
    {"z", FrameProperty::ZOrder},
};
}  // namespace

// The result points to a string literal, so it stays valid and must not be freed. A value without
// a row gives an empty string, not null.
const char* propertyName(FrameProperty property) {
    for (const auto& [n, p] : kPropertyNames) {
        if (p == property) return n;
    }
    return "";
}

// `out` is written only on a match, so a default set by the caller survives an unknown name.
bool propertyFromName(const std::string& name, FrameProperty& out) {
    for (const auto& [n, p] : kPropertyNames) {
        if (name == n) {
            out = p;
            return true;
        }
    }
    return false;
}

// The exceptions are listed, so a property added to the enum counts as tweenable until it is named
// here.
bool isTweenable(FrameProperty property) {
    return property != FrameProperty::Visible && property != FrameProperty::Picture &&
           property != FrameProperty::ZOrder;
}

// --- key frames ---------------------------------------------------------------------------------

KeyFrame* KeyFrame::create(FrameProperty property, int frameIndex) {
    // A failed allocation gives null instead of throwing, so callers check the result. The key is
    // autoreleased: whoever wants to keep it must retain it, as addFrame does.
    auto* k = new (std::nothrow) KeyFrame(property, frameIndex);
    if (k) k->autorelease();
    return k;
}

Node* KeyFrame::getNode() const { return _timeline ? _timeline->getNode() : nullptr; }

uint8_t KeyFrame::getOpacity() const {
    // NaN has no meaningful rounding, so it becomes fully transparent.
    if (std::isnan(_number)) return 0;
    // Clamping comes before the narrowing, because 256 would wrap to 0 in a uint8_t. Halves round
    // up here: 127.5 gives 128.
    return uint8_t(std::lround(clampf(_number, 0, 255)));
}

void KeyFrame::apply(Node* node) const {
    if (!node) return;
    switch (_property) {
        case FrameProperty::Position:
            node->setPosition(_vec);
            break;
        case FrameProperty::Rotation:
            node->setRotation(_number);
            break;
        case FrameProperty::RotationSkew:
            node->setRotationSkewX(_vec.x);
            node->setRotationSkewY(_vec.y);
            break;
        case FrameProperty::Scale:
            node->setScaleX(_vec.x);
            node->setScaleY(_vec.y);
            break;
        case FrameProperty::Skew:
            node->setSkewX(_vec.x);
            node->setSkewY(_vec.y);
            break;
        case FrameProperty::Visible:
            node->setVisible(_flag);
            break;
        case FrameProperty::Opacity:
            node->setOpacity(getOpacity());
            break;
        case FrameProperty::Color:
            node->setColor(_color);
            break;
        case FrameProperty::Picture:
            ui::setNodePicture(node, _picture);
            break;
        case FrameProperty::ZOrder:
            // An unchanged order is skipped, so repeated passes of a loop do not ask the parent to
            // reorder again. With a parent the change goes through it, since it holds the list of
            // children; a lone node just stores the value.
            if (node->getLocalZOrder() != _z) {
                if (Node* parent = node->getParent()) {
                    parent->reorderChild(node, _z);
                } else {
                    node->setLocalZOrder(_z);
                }
            }
            break;
    }
}

// `t` is already eased by the caller and may lie outside 0..1. At 0 the result is this key's
// value, at 1 that of `next`.
void KeyFrame::applyTween(Node* node, const KeyFrame& next, float t) const {
    if (!node) return;
    // Values that jump, or two keys of different properties, have nothing in between, so this
    // key's value is held.
    if (!isTweenable(_property) || next._property != _property) {
        apply(node);
        return;
    }
    // From 10 to 30, t = 0.25 gives 15, and an overshooting t = 1.1 gives 32.
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    Vec2 v(lerp(_vec.x, next._vec.x), lerp(_vec.y, next._vec.y));
    switch (_property) {
        case FrameProperty::Position:
            node->setPosition(v);
            break;
        case FrameProperty::Rotation:
            node->setRotation(lerp(_number, next._number));
            break;
        case FrameProperty::RotationSkew:
            node->setRotationSkewX(v.x);
            node->setRotationSkewY(v.y);
            break;
        case FrameProperty::Scale:
            node->setScaleX(v.x);
            node->setScaleY(v.y);
            break;
        case FrameProperty::Skew:
            node->setSkewX(v.x);
            node->setSkewY(v.y);
            break;
        case FrameProperty::Opacity: {
            float o = lerp(_number, next._number);
            // Overshoot can leave the byte range: from 200 to 255 at t = 1.1 the value is 260.5,
            // which without the clamp would round to 261 and wrap to 5.
            node->setOpacity(uint8_t(std::lround(clampf(std::isnan(o) ? 0 : o, 0, 255))));
            break;
        }
        case FrameProperty::Color: {
            // Each channel is blended by itself and clamped for the same reason as opacity: from
            // 200 to 0 at t = 1.1 gives -20, which becomes 0.
            auto c = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(clampf(lerp(a, b), 0, 255))); };
            node->setColor(
                Color3B(c(_color.r, next._color.r), c(_color.g, next._color.g), c(_color.b, next._color.b)));
            break;
        }
        // The jumping properties have returned above, so this serves a tweenable property that has
        // no case of its own: it holds the key's value.
        default:
            apply(node);
            break;
    }
}

// The copy carries the value and easing but no track, so addFrame can take it as it is.
KeyFrame* KeyFrame::clone() const {
    KeyFrame* k = create(_property, _frameIndex);
    if (!k) return nullptr;
    k->_tween = _tween;
    k->_ease = _ease;
    k->_vec = _vec;
    k->_number = _number;
    k->_flag = _flag;
    k->_color = _color;
    k->_picture = _picture;
    k->_z = _z;
    return k;
}

// --- tracks -------------------------------------------------------------------------------------

Timeline* Timeline::create(FrameProperty property) {
    auto* t = new (std::nothrow) Timeline(property);
    if (t) t->autorelease();
    return t;
}

Timeline::~Timeline() {
    for (KeyFrame* k : _frames) {
        // Others may still hold the key after the track is gone. The back pointer is not retained,
        // so it is cleared to keep getNode from following a dead track.
        k->_timeline = nullptr;
        k->release();
    }
    if (_node) _node->release();
}

void Timeline::setNode(Node* node) {
    // Retain first, then release: when the same node is set again, the other order could destroy
    // it in between.
    if (node) node->retain();
    if (_node) _node->release();
    _node = node;
    // Set for null as well. bindTracks skips bound tracks, and that is what makes a detached track
    // stay detached.
    _bound = true;
}

void Timeline::addFrame(KeyFrame* frame) {
    if (!frame || frame->_timeline == this) return;
    if (frame->_timeline) {
        // A key belongs to one track: another track gets a copy.
        frame = frame->clone();
        if (!frame) return;
    }
    frame->retain();
    frame->_timeline = this;
    // Finds the first key at or after the new index. With keys at 0, 10 and 20, a key at 10
    // replaces the second one and a key at 15 goes in before 20. setFrameIndex does not sort
    // again, so the index must be final before a key is added.
    auto it = std::lower_bound(_frames.begin(), _frames.end(), frame->getFrameIndex(),
                               [](KeyFrame* k, int index) { return k->getFrameIndex() < index; });
    if (it != _frames.end() && (*it)->getFrameIndex() == frame->getFrameIndex()) {
        (*it)->_timeline = nullptr;
        (*it)->release();
        *it = frame;
    } else {
        _frames.insert(it, frame);
    }
}

KeyFrame* Timeline::getFrameAt(int frameIndex) const {
    auto it = std::lower_bound(_frames.begin(), _frames.end(), frameIndex,
                               [](KeyFrame* k, int index) { return k->getFrameIndex() < index; });
    if (it != _frames.end() && (*it)->getFrameIndex() == frameIndex) return *it;
    return nullptr;
}

// upper_bound finds the first key after the frame, and the one before it is in effect. With keys
// at 0, 10 and 20, frame 15 gives 1, frame 10 gives 1 and frame -1 gives -1.
int Timeline::keyIndexAt(int frameIndex) const {
    auto it = std::upper_bound(_frames.begin(), _frames.end(), frameIndex,
                               [](int index, KeyFrame* k) { return index < k->getFrameIndex(); });
    return int(it - _frames.begin()) - 1;
}

namespace {
// Whether the tween from `key` to `next` changes anything.
bool changesBetween(const KeyFrame& key, const KeyFrame& next) {
    if (!key.isTween() || !isTweenable(key.getProperty())) return false;
    // All the value fields are compared whatever the property is; those that do not belong to it
    // normally keep equal defaults. With equal values every eased progress gives the same result,
    // so there is nothing to write.
    return key.getVec2() != next.getVec2() || key.getNumber() != next.getNumber() ||
           key.getColor() != next.getColor();
}
}  // namespace

// Works from the frame alone: it neither reads nor changes the playback state, so it also sets
// tracks that take no part in the played range.
void Timeline::apply(int frameIndex) const {
    if (!_node || _frames.empty()) return;
    int k = keyIndexAt(frameIndex);
    if (k < 0) return;  // before the first key
    const KeyFrame* key = _frames[std::size_t(k)];
    // The key's value is held after the last key, without a tween, and exactly on a key, where it
    // is set directly rather than through the easing.
    if (std::size_t(k) + 1 >= _frames.size() || !key->isTween() || !isTweenable(_property) ||
        key->getFrameIndex() == frameIndex) {
        key->apply(_node);
        return;
    }
    const KeyFrame* next = _frames[std::size_t(k) + 1];
    float span = float(next->getFrameIndex() - key->getFrameIndex());
    // Keys at 10 and 30 give frame 15 a progress of 5 / 20 = 0.25. The test on span avoids a
    // division by zero.
    float t = span > 0 ? float(frameIndex - key->getFrameIndex()) / span : 1.0f;
    key->applyTween(_node, *next, applyEase(key->getEase(), t));
}

// Must run before update for a new range, since it decides whether the track takes part and
// forgets the key in effect.
void Timeline::beginRange(int start, int end) {
    _currentKey = -2;
    _inRange = false;
    if (_frames.empty()) return;
    // `before` is the last key ahead of the range and `last` the last key up to its end, so they
    // differ exactly when a key lies inside. With keys at 0 and 30, range 10..30 gives 0 and 1, so
    // the track takes part. Range 10..20 gives 0 and 0, and the tween across it decides.
    int before = keyIndexAt(start - 1);
    int last = keyIndexAt(end);
    if (last > before) {
        _inRange = true;  // a key inside the range
    } else if (before >= 0 && std::size_t(before) + 1 < _frames.size()) {
        _inRange = changesBetween(*_frames[std::size_t(before)], *_frames[std::size_t(before) + 1]);
    }
}

void Timeline::update(int frameIndex) {
    if (!_inRange || !_node) return;
    int k = keyIndexAt(frameIndex);
    if (k < 0) {
        // The node keeps its state until the first key. Entering key 0 later differs from -1, so
        // that key is then applied.
        _currentKey = -1;
        return;
    }
    const KeyFrame* key = _frames[std::size_t(k)];
    // A key is written once, on entry. While it is held, later frames do not write it again, so a
    // change made to the node by other code lasts until the next key.
    if (k != _currentKey) {
        _currentKey = k;
        key->apply(_node);
    }
    // On the key's own frame the entry above has set the value. After a jump into the middle of a
    // tween, the tweened value replaces the key's value within this same call.
    if (std::size_t(k) + 1 < _frames.size() && key->getFrameIndex() != frameIndex) {
        const KeyFrame* next = _frames[std::size_t(k) + 1];
        if (changesBetween(*key, *next)) {
            float span = float(next->getFrameIndex() - key->getFrameIndex());
            float t = span > 0 ? float(frameIndex - key->getFrameIndex()) / span : 1.0f;
            key->applyTween(_node, *next, applyEase(key->getEase(), t));
        }
    }
}

// The node and the bound flag are not copied, so the clone looks for its own node by name or tag
// when its timeline starts.
Timeline* Timeline::clone() const {
    Timeline* t = create(_property);
    if (!t) return nullptr;
    t->_nodeName = _nodeName;
    t->_actionTag = _actionTag;
    // Keys are copied too, so editing the clone leaves this track alone. A key that could not be
    // copied is null, and addFrame ignores it.
    for (KeyFrame* k : _frames) t->addFrame(k->clone());
    return t;
}

// --- the action ---------------------------------------------------------------------------------

ActionTimeline* ActionTimeline::create() {
    auto* t = new (std::nothrow) ActionTimeline();
    if (t) t->autorelease();
    return t;
}

ActionTimeline::~ActionTimeline() {
    for (Timeline* t : _timelines) t->release();
}

void ActionTimeline::addTimeline(Timeline* timeline) {
    // A track listed twice would be updated twice per frame, so a repeat is ignored.
    if (!timeline || std::find(_timelines.begin(), _timelines.end(), timeline) != _timelines.end()) return;
    timeline->retain();
    _timelines.push_back(timeline);
}

void ActionTimeline::setFrameRate(float fps) {
    // An unusable rate leaves the old one in place, so step can divide by it. The upper limit
    // keeps a frame at 1 ms or longer, which bounds how many frames one step has to run.
    if (std::isfinite(fps) && fps > 0) _fps = std::min(fps, 1000.0f);
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    if (IsAnimationInfoExists(info.name)) return;
    AnimationInfo a = info;
    // Repairs the range so that 0 <= start <= end: -5..3 becomes 0..3, and 10..4 becomes the
    // single frame 10..10.
    a.startIndex = std::max(0, a.startIndex);
    a.endIndex = std::max(a.startIndex, a.endIndex);
    _animations.push_back(a);
}

void ActionTimeline::removeAnimationInfo(const std::string& name) {
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(),
                                     [&](const AnimationInfo& a) { return a.name == name; }),
                      _animations.end());
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const {
    return std::any_of(_animations.begin(), _animations.end(),
                       [&](const AnimationInfo& a) { return a.name == name; });
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : _animations) {
        if (a.name == name) return a;
    }
    return AnimationInfo{};
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    for (const AnimationInfo& a : _animations) {
        if (a.name == animationName) {
            gotoFrameAndPlay(a.startIndex, a.endIndex, a.startIndex, loop);
            return;
        }
    }
    logDebug("timeline: no animation named \"%s\"", animationName.c_str());
}

void ActionTimeline::gotoFrameAndPlay(int start) { gotoFrameAndPlay(start, true); }

void ActionTimeline::gotoFrameAndPlay(int start, bool loop) {
    // The duration is read now; changing it later does not move the end of a range already
    // playing.
    gotoFrameAndPlay(start, _duration, start, loop);
}

void ActionTimeline::gotoFrameAndPlay(int start, int end, bool loop) {
    gotoFrameAndPlay(start, end, start, loop);
}

void ActionTimeline::gotoFrameAndPlay(int start, int end, int current, bool loop) {
    // The three values are settled in this order because each limits the next: start -3, end 40
    // and current 90 give the range 0..40 at frame 40.
    _startFrame = std::max(0, start);
    _endFrame = std::max(_startFrame, end);
    _currentFrame = std::clamp(current, _startFrame, _endFrame);
    _loop = loop;
    _playing = true;
    _time = 0;
    _endNotified = false;
    // step compares this number around the callback to notice that the callback has started
    // something else.
    ++_generation;
    // The range is set up first, because updateTracks skips tracks that take no part. The frame
    // shows at once on bound tracks; a track bound later still has no key in effect, so its next
    // update applies one.
    beginRange(_startFrame, _endFrame);
    updateTracks(_currentFrame);
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    _currentFrame = std::max(0, frame);
    _playing = false;
    _time = 0;
    ++_generation;
    // A range of one frame: tracks with a key there or a changing tween across it are set. A track
    // merely holding an earlier key is left alone; applyFrame sets those as well.
    beginRange(_currentFrame, _currentFrame);
    updateTracks(_currentFrame);
}

void ActionTimeline::applyFrame(int frame) const {
    for (Timeline* t : _timelines) t->apply(frame);
}

void ActionTimeline::beginRange(int start, int end) {
    for (Timeline* t : _timelines) t->beginRange(start, end);
}

void ActionTimeline::updateTracks(int frame) {
    for (Timeline* t : _timelines) t->update(frame);
}

namespace {
Node* findByActionTag(Node* node, int tag) {
    // A node without the component is passed over, as dynamic_cast turns null into null. The node
    // is tested before its children, so the first match in depth-first order wins.
    auto* info = dynamic_cast<LayoutComponent*>(node->getComponent(LayoutComponent::kName));
    if (info && info->actionTag == tag) return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = findByActionTag(child, tag)) return found;
    }
    return nullptr;
}
}  // namespace

void ActionTimeline::bindTracks(Node* root) {
    if (!root) return;
    // One search per name: layouts have many tracks for few nodes.
    std::unordered_map<std::string, Node*> byName;
    for (Timeline* t : _timelines) {
        if (t->isBound()) continue;
        Node* node = nullptr;
        // An action tag takes precedence: the name is not tried, even when the tag finds nothing.
        if (t->getActionTag() != -1) {
            node = findByActionTag(root, t->getActionTag());
        } else if (!t->getNodeName().empty()) {
            // A failed search is stored as null too, so a missing name is searched for once per
            // binding.
            auto it = byName.find(t->getNodeName());
            if (it == byName.end())
                it = byName.emplace(t->getNodeName(), root->findDescendant(t->getNodeName())).first;
            node = it->second;
        }
        // A track without a match stays unbound, so the next start tries again. Passing null to
        // setNode would mark it as detached.
        if (node) t->setNode(node);
    }
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTracks(target);
}

void ActionTimeline::reachedFrame() {
    // Set before the callback: if that starts a new range, gotoFrameAndPlay clears the flag, and
    // setting it afterwards would suppress the new range's report.
    _endNotified = true;
    if (!_lastFrameCallFunc) return;
    auto callback = _lastFrameCallFunc;  // the callback may replace or clear itself
    callback();
}

void ActionTimeline::step(float dt) {
    // Written as !(dt > 0) so that NaN is rejected along with zero and negative times.
    if (!_playing || !(dt > 0)) return;
    // The callback may drop the last reference to this action, and members are still read after it
    // returns.
    RefPtr<ActionTimeline> keep(this);
    const unsigned generation = _generation;
    if (_currentFrame >= _endFrame && !_endNotified) {
        // Arrived at the end frame by a jump (a one-frame range): report it on this frame.
        reachedFrame();
        return;
    }
    const double interval = 1.0 / _fps;
    _time += double(dt) * _timeSpeed;
    // One long step runs several frames: 0.05 s at 60 fps gives three, each one updated, so no key
    // or end frame is skipped. The tolerance of a thousandth of a frame lets a step of 16.66 ms
    // count as a full 16.667 ms frame.
    while (_time + interval * 1e-3 >= interval) {
        // Because of that tolerance the remainder can come out slightly negative, so it is held at
        // zero.
        _time = std::max(0.0, _time - interval);
        // The end frame lasts a full interval before playback stops or wraps. A looping range 0..2
        // therefore shows 0, 1, 2, 0 and takes three intervals per pass.
        if (_currentFrame >= _endFrame) {
            if (!_loop) {
                _playing = false;
                _time = 0;
                return;
            }
            _currentFrame = _startFrame;
            // A track whose key in effect is the same at the end and at the start, such as one
            // with a single key, would otherwise not write it again.
            for (Timeline* t : _timelines) t->restartPass();
        } else {
            ++_currentFrame;
        }
        updateTracks(_currentFrame);
        // Cleared for each new frame, so a looping range of one frame reports its end on every
        // pass.
        _endNotified = false;
        if (_currentFrame >= _endFrame) {
            reachedFrame();
            // If the callback started another range, paused, or left the action without a target,
            // the time left in this step must not advance it further.
            if (generation != _generation || !_playing || !getTarget()) return;
        }
    }
}

// The copy gets the model but not the playback state or the callback: it is stopped at frame 0
// with unbound tracks, and must be started and played on its own root.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* a = create();
    if (!a) return nullptr;
    for (Timeline* t : _timelines) a->addTimeline(t->clone());
    a->_animations = _animations;
    a->_fps = _fps;
    a->_duration = _duration;
    a->_timeSpeed = _timeSpeed;
    return a;
}

}  // namespace engine::layout
