/*
 * Reads a node's stored pose out of a layout timeline. The object keeps the node's name, not the
 * node, and needs setSearchAction() before it can find anything. searchFrame() picks the tracks
 * that belong to that name and collects their keys at the start of the named animation; the point
 * look-up, the immediate pose and the action are all built on that list. Without a timeline or a
 * matching animation the list is empty, so these give the zero point, do nothing, or return null.
 */
#include "common/FrameStatus.h"

#include <cmath>

using namespace engine;
using engine::layout::FrameProperty;
using engine::layout::KeyFrame;
using engine::layout::Timeline;

FrameStatus* FrameStatus::create(const std::string& nodeName) { return createPooled<FrameStatus>(nodeName); }

bool FrameStatus::init(const std::string& nodeName) {
    _nodeName = nodeName;
    return true;
}

bool FrameStatus::isThisNode(const Timeline* track) const {
    if (!track) return false;
    // A track that has a node is judged by that node's current name alone, whatever name the track
    // itself stores.
    if (Node* node = track->getNode()) return node->getName() == _nodeName;
    // A track not bound yet names its node.
    return !track->isBound() && track->getActionTag() == -1 && track->getNodeName() == _nodeName;
}

std::vector<KeyFrame*> FrameStatus::searchFrame(const std::string& animationName) const {
    std::vector<KeyFrame*> keys;
    layout::ActionTimeline* timeline = _timeline.get();
    if (!timeline || !timeline->IsAnimationInfoExists(animationName)) return keys;
    // Asked for only after the existence check above, so the name is known to the timeline here.
    const int start = timeline->getAnimationInfo(animationName).startIndex;
    for (Timeline* track : timeline->getTimelines()) {
        if (!isThisNode(track)) continue;
        // Tracks without a key for that frame add nothing, so the list can be shorter than the
        // number of matching tracks.
        if (KeyFrame* key = track->getFrameAt(start)) keys.push_back(key);
    }
    return keys;
}

Vec2 FrameStatus::searchPostion(const std::string& animationName) const {
    for (KeyFrame* key : searchFrame(animationName))
        if (key->getProperty() == FrameProperty::Position) return key->getPosition();
    // The same value as a key stored at (0, 0), so callers cannot tell the two cases apart from
    // the result.
    return Vec2::ZERO;
}

void FrameStatus::applayAnimation(const std::string& animationName) const {
    for (KeyFrame* key : searchFrame(animationName)) key->apply();
}

ActionInterval* FrameStatus::createAction(float duration, const std::string& animationName) const {
    std::vector<FiniteTimeAction*> actions;
    for (KeyFrame* key : searchFrame(animationName)) {
        switch (key->getProperty()) {
            case FrameProperty::Position:
                actions.push_back(MoveTo::create(duration, key->getPosition()));
                break;
            case FrameProperty::Rotation:
                actions.push_back(RotateTo::create(duration, key->getRotation()));
                break;
            case FrameProperty::Scale:
                actions.push_back(ScaleTo::create(duration, key->getScaleX(), key->getScaleY()));
                break;
            case FrameProperty::RotationSkew:
            case FrameProperty::Skew: {
                // Equal angles are a plain rotation; different ones a skew.
                const float x = key->getVec2().x, y = key->getVec2().y;
                // Angles less than 1 apart count as equal and x is used: 10 and 10.5 rotate to 10,
                // while 10 and 30 skew.
                if (std::fabs(x - y) < 1.0f)
                    actions.push_back(RotateTo::create(duration, x));
                else
                    actions.push_back(SkewTo::create(duration, x, y));
                break;
            }
            default:
                break;
        }
    }
    // Also reached when keys exist but none is of a kind handled above.
    if (actions.empty()) return nullptr;
    return Spawn::create(actions);
}

void FrameStatus::remove() {
    layout::ActionTimeline* timeline = _timeline.get();
    if (!timeline) return;
    for (Timeline* track : timeline->getTimelines())
        if (isThisNode(track)) track->setNode(nullptr);
}
