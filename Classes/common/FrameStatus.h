// Stored poses of a layout: the key frames that a named animation of the layout's timeline
// holds at its first frame for one node, read as target points, applied at once, turned into
// an action, or detached so that the timeline no longer moves that node.
#pragma once

#include <string>
#include <vector>

#include "engine.h"
#include "layout/ActionTimeline.h"

class FrameStatus : public engine::Ref {
public:
    static FrameStatus* create(const std::string& nodeName);
    bool init(const std::string& nodeName);

    void setSearchAction(engine::layout::ActionTimeline* timeline) { _timeline = timeline; }
    engine::layout::ActionTimeline* getSearchAction() const { return _timeline.get(); }
    const std::string& getNodeName() const { return _nodeName; }

    // The keys of this node at the animation's start frame, in track order; empty when the
    // timeline has no animation of that name.
    std::vector<engine::layout::KeyFrame*> searchFrame(const std::string& animationName) const;
    // The first position key's point, or (0, 0).
    engine::Vec2 searchPostion(const std::string& animationName) const;
    // Puts the node into the stored pose at once.
    void applayAnimation(const std::string& animationName) const;
    // One move / rotation / scale / skew per key, all together, each lasting `duration`; null
    // when there is no key.
    engine::ActionInterval* createAction(float duration, const std::string& animationName) const;
    // Detaches the node from every track of the timeline.
    void remove();

    FrameStatus() = default;

private:
    bool isThisNode(const engine::layout::Timeline* track) const;

    engine::RefPtr<engine::layout::ActionTimeline> _timeline;
    std::string _nodeName;
};
