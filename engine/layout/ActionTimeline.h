// The animation timeline of a layout file: key frames of node properties on one frame axis,
// tracks (one node and one property each), named animations (ranges of frames), and the action
// that plays them on the layout's root: play a named animation once or looping, go to a frame
// and play or pause, and a callback each time the end frame of the played range is reached.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "core/Math.h"
#include "core/Ref.h"

namespace engine {
class Node;
}

namespace engine::layout {

// Easing of the change from one key frame to the next.
enum class Ease {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};
// Progress t in [0, 1] eased.
float applyEase(Ease ease, float t);
// "backOut" → Ease::BackOut; unknown names give Linear.
Ease easeFromName(const std::string& name);

// The node property a key frame sets.
enum class FrameProperty {
    Position,
    Rotation,
    RotationSkew,
    Scale,
    Skew,
    Visible,
    Opacity,
    Color,
    Picture,
    ZOrder
};
const char* propertyName(FrameProperty property);
// False for unknown names.
bool propertyFromName(const std::string& name, FrameProperty& out);
// Visible, Picture and ZOrder jump from key to key; the others may be tweened.
bool isTweenable(FrameProperty property);

class Timeline;

// One key: a frame index and a value of the property of its track.
class KeyFrame : public Ref {
public:
    static KeyFrame* create(FrameProperty property, int frameIndex);
    KeyFrame(FrameProperty property, int frameIndex) : _property(property), _frameIndex(frameIndex) {}

    FrameProperty getProperty() const { return _property; }
    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int index) { _frameIndex = index; }
    // Interpolate towards the next key (false: hold this value until the next key).
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    Ease getEase() const { return _ease; }
    void setEase(Ease ease) { _ease = ease; }
    // The node of this key's track (null when the track has none or was detached).
    Node* getNode() const;
    Timeline* getTimeline() const { return _timeline; }

    // --- values (the one matching the property is meaningful) ---------------------------------
    // Position: (x, y); Scale: (sx, sy); Skew: (skewX, skewY); RotationSkew: (rx, ry).
    const Vec2& getVec2() const { return _vec; }
    void setVec2(const Vec2& v) { _vec = v; }
    Vec2 getPosition() const { return _vec; }
    float getScaleX() const { return _vec.x; }
    float getScaleY() const { return _vec.y; }
    float getSkewX() const { return _vec.x; }
    float getSkewY() const { return _vec.y; }
    float getRotationSkewX() const { return _vec.x; }
    float getRotationSkewY() const { return _vec.y; }
    // Rotation: degrees; Opacity: 0..255.
    float getNumber() const { return _number; }
    void setNumber(float v) { _number = v; }
    float getRotation() const { return _number; }
    uint8_t getOpacity() const;
    bool isVisible() const { return _flag; }
    void setVisible(bool v) { _flag = v; }
    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& c) { _color = c; }
    const std::string& getPicture() const { return _picture; }
    void setPicture(const std::string& p) { _picture = p; }
    int getZOrder() const { return _z; }
    void setZOrder(int z) { _z = z; }

    // Sets the value on a node (null: nothing).
    void apply(Node* node) const;
    // Sets the value on the key's own node.
    void apply() const { apply(getNode()); }
    // Sets the value between this key and `next` at eased progress t (0..1).
    void applyTween(Node* node, const KeyFrame& next, float t) const;

    KeyFrame* clone() const;

private:
    friend class Timeline;
    FrameProperty _property;
    int _frameIndex;
    bool _tween = true;
    Ease _ease = Ease::Linear;
    Vec2 _vec;
    float _number = 0;
    bool _flag = true;
    Color3B _color;
    std::string _picture;
    int _z = 0;
    Timeline* _timeline = nullptr;  // owner, not retained
};

// One track: the key frames of one property of one node, sorted by frame index.
class Timeline : public Ref {
public:
    static Timeline* create(FrameProperty property);
    explicit Timeline(FrameProperty property) : _property(property) {}
    ~Timeline() override;

    FrameProperty getProperty() const { return _property; }
    // How the track finds its node when the timeline starts on a root: by name (first node of
    // that name, depth first, a node before its children) or by action tag (when not -1).
    const std::string& getNodeName() const { return _nodeName; }
    void setNodeName(const std::string& name) { _nodeName = name; }
    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }
    // The animated node (retained). Setting null detaches the track for good: it animates
    // nothing, and starting the timeline again does not bind it again.
    Node* getNode() const { return _node; }
    void setNode(Node* node);
    bool isBound() const { return _bound; }

    // Adds a key (retained), keeping the keys sorted; a key at an existing frame replaces it.
    void addFrame(KeyFrame* frame);
    const std::vector<KeyFrame*>& getFrames() const { return _frames; }
    // The key at exactly this frame index, or null.
    KeyFrame* getFrameAt(int frameIndex) const;

    // Sets the node to the track's value at a frame (nothing before the first key).
    void apply(int frameIndex) const;

    // Playback of a range of frames: the track takes part when it has a key in the range or
    // tweens across it; it then sets a key's value when playback enters that key, and the
    // tweened values between keys. Tracks that take no part leave their node alone, so a node
    // the game has moved stays where it is while other animations play.
    void beginRange(int start, int end);
    void update(int frameIndex);
    // The next update sets the key in effect again (a new pass of a looping range).
    void restartPass() { _currentKey = -2; }

    Timeline* clone() const;

private:
    FrameProperty _property;
    std::string _nodeName;
    int _actionTag = -1;
    // Index of the last key at or before a frame, or -1.
    int keyIndexAt(int frameIndex) const;

    Node* _node = nullptr;
    bool _bound = false;
    std::vector<KeyFrame*> _frames;  // retained
    bool _inRange = false;
    int _currentKey = -2;  // key in effect during playback (-1: before the first; -2: none yet)
};

// A named range of frames (inclusive).
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

class ActionTimeline : public Action {
public:
    static constexpr float kDefaultFrameRate = 60.0f;

    static ActionTimeline* create();
    ActionTimeline() = default;
    ~ActionTimeline() override;

    // --- model --------------------------------------------------------------------------------
    void addTimeline(Timeline* timeline);  // retained
    const std::vector<Timeline*>& getTimelines() const { return _timelines; }
    // Frames per second (default 60, so one frame per game frame).
    void setFrameRate(float fps);
    float getFrameRate() const { return _fps; }
    // Last frame of the timeline.
    void setDuration(int frames) { _duration = frames < 0 ? 0 : frames; }
    int getDuration() const { return _duration; }
    // A later animation of an existing name is ignored.
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool IsAnimationInfoExists(const std::string& name) const;
    // The named animation, or an empty one (name "", 0..0) when there is none.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return _animations; }

    // --- playback (on the node it runs on: root->runAction(timeline)) --------------------------
    // Plays the named animation from its start frame; unknown names change nothing.
    void play(const std::string& animationName, bool loop);
    // From `start` to the end of the timeline / to `end`, beginning at `current`.
    void gotoFrameAndPlay(int start);
    void gotoFrameAndPlay(int start, bool loop);
    void gotoFrameAndPlay(int start, int end, bool loop);
    void gotoFrameAndPlay(int start, int end, int current, bool loop);
    // Shows the frame and stops playing.
    void gotoFrameAndPause(int frame);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    void setTimeSpeed(float speed) { _timeSpeed = speed < 0 ? 0 : speed; }
    float getTimeSpeed() const { return _timeSpeed; }

    // Called each time playback reaches the end frame of the range (once per pass when
    // looping). The callback may clear itself or start another animation.
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallFunc = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallFunc = nullptr; }
    bool hasLastFrameCallFunc() const { return bool(_lastFrameCallFunc); }

    // Sets every track to its value at the frame.
    void applyFrame(int frame) const;

    // --- action -------------------------------------------------------------------------------
    // Binds the tracks that have no node yet to nodes under the target.
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionTimeline* clone() const override;

private:
    void bindTracks(Node* root);
    void reachedFrame();
    void beginRange(int start, int end);
    void updateTracks(int frame);

    std::vector<Timeline*> _timelines;  // retained
    std::vector<AnimationInfo> _animations;
    float _fps = kDefaultFrameRate;
    int _duration = 0;
    float _timeSpeed = 1;

    bool _playing = false;
    bool _loop = false;
    int _startFrame = 0, _endFrame = 0, _currentFrame = 0;
    double _time = 0;           // seconds into the current frame
    bool _endNotified = false;  // the end-frame callback ran for the current arrival
    unsigned _generation = 0;   // bumped by every play/goto (callbacks may start another one)
    std::function<void()> _lastFrameCallFunc;
};

}  // namespace engine::layout
