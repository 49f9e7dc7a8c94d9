// Dragging a node with the finger. Move type 2 drags freely; type 1 lets the node follow the
// finger only where its check point (or check polygon) stays inside a target area; type 0
// drags freely but a drop outside every target springs the node back to where it started.
#pragma once

#include <optional>
#include <vector>

#include "common/LQPolygon.h"
#include "common/TouchComponent.h"

using MoveComponentType = int;

class TouchMoveComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchMoveComponent)

public:
    static constexpr int kBringTopZOrder = 500;
    static constexpr int kBackToStartTag = 999;
    static constexpr float kBackToStartTime = 0.2f;
    static constexpr float kStandStillDelay = 0.8f;
    static constexpr float kLongStep = 4.0f;
    static constexpr char kCheckTouchMoveKey[] = "checkTouchMove";
    static constexpr char kMoveBackKey[] = "moveBackSchedle";

    ~TouchMoveComponent() override;

    virtual bool getBrintTop() const { return _brintTop; }
    virtual void setBrintTop(bool on) { _brintTop = on; }
    virtual MoveComponentType getMoveType() const { return _moveType; }
    virtual void setMoveType(MoveComponentType type) { _moveType = type; }
    virtual LQPolygon* getCheckPolygon() const { return _checkPolygon; }
    virtual void setCheckPolygon(LQPolygon* polygon);
    virtual const engine::Vec2& getCheckPoint() const { return _checkPoint; }
    virtual void setCheckPoint(const engine::Vec2& point) { _checkPoint = point; }
    // Where the check point would be (world) if the node stood at `position` (parent space).
    virtual engine::Vec2 getCheckPointInPoints(const engine::Vec2& position);
    virtual void backToStart();
    // A timed return to the start position that subclasses can schedule under kMoveBackKey.
    virtual void moveBackSchedle(float dt);
    virtual void checkTouchMove(float dt);

    bool isCotain(engine::Touch* touch) override;
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

    void setTarget(LQPolygon* polygon);
    void setTargets(const std::vector<LQPolygon*>& polygons);
    void removeTargets(int index);
    void removeTargets(LQPolygon* polygon);
    const std::vector<LQPolygon*>& getTargets() const { return _targets; }
    // Index of the first target containing the world point, or -1.
    int getTargetIndex(const engine::Vec2& worldPoint) const;
    bool checkInlimit();
    int getOldZorder() const { return _oldZorder.value_or(0); }
    // (0, 0) while no start position is set.
    engine::Vec2 getOrnagnalPos() const { return _ornagnalPos.value_or(engine::Vec2()); }
    void setOrnagnalPos(const engine::Vec2& position) { _ornagnalPos = position; }
    bool hasOrnagnalPos() const { return _ornagnalPos.has_value(); }
    bool isTouching() const { return _touching; }
    bool isMoved() const { return _moved; }

protected:
    // Puts the node back at its remembered z-order (if any) and forgets it.
    void restoreZOrder();
    void raiseToTop();
    // The finger's movement of this step in the owner's parent's space.
    engine::Vec2 parentDelta(engine::Touch* touch) const;
    bool checkPolygonAllowed(const engine::Vec2& fingerWorld) const;
    void clearTargets();

    bool _brintTop = true;
    MoveComponentType _moveType = 2;
    LQPolygon* _checkPolygon = nullptr;  // held
    engine::Vec2 _checkPoint{0.5f, 0.5f};
    std::optional<int> _oldZorder;
    std::optional<engine::Vec2> _ornagnalPos;
    bool _touching = false;
    float _returnTime = 0;
    std::vector<LQPolygon*> _targets;  // each held
    bool _moved = false;
};
