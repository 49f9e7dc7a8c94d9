// The knife's behaviour on the cutting board: first the knife is dragged onto the board, then it
// follows a row of straight cut lines one after another, moving only downwards along each line
// while its blade saws. It reports the arrival on the board, each finished cut (with the count)
// and the end of the last cut.
#pragma once

#include <vector>

#include "common/LQComponent.h"
#include "common/LQPolygon.h"
#include "common/TouchMoveComponent.h"
#include "common/TouchNodeComponent.h"
#include "engine.h"

class CutComponent : public LQComponent {
    DYN_DECLARE_CLASS(CutComponent)

public:
    static constexpr char kMoveToTarget[] = "move_to_target";
    static constexpr char kCutCount[] = "cut_count";
    static constexpr char kCutEnd[] = "cut_end";
    // The blade's child name and its sawing stroke.
    static constexpr char kInnerName[] = "inner";
    static constexpr float kSawStroke = 40.0f;
    static constexpr float kSawTime = 0.2f;

    bool init() override;

    // The area the knife must be dragged into.
    void setTarget(LQPolygon* polygon);
    // Start and end point of every cut, in the knife's parent's space: (start 0, end 0, start 1, ...).
    void setCutPoints(const std::vector<engine::Vec2>& points) { _cutPoints = points; }
    // The line part's move handler: the finger's movement projected on the cut line.
    void touchMoveCut(LQComponent* component, OperateListner* listener);

    const std::vector<engine::Vec2>& getCutPoints() const { return _cutPoints; }
    const engine::Vec2& getKnifePoint() const { return _knifePoint; }
    int getCutCount() const { return _cutCount; }
    TouchMoveComponent* getMovePart() const { return _movePart.get(); }
    TouchLineComonent* getLinePart() const { return _linePart.get(); }
    // Whether the blade's sawing loop is running now (false while paused or stopped).
    bool isSawing() const;

private:
    void moveToTarget();
    // Readies the current cut; `freshLine` makes a new line part first.
    void lineSetup(bool freshLine);
    TouchLineComonent* makeLinePart();
    engine::Node* inner() const;
    void startSawLoop();
    void pauseSaw(bool paused);

    std::vector<engine::Vec2> _cutPoints;
    engine::Vec2 _knifePoint;
    int _cutCount = 0;
    engine::RefPtr<TouchMoveComponent> _movePart;
    engine::RefPtr<TouchLineComonent> _linePart;
    engine::RefPtr<engine::Action> _sawLoop;  // runs on "inner"
};
