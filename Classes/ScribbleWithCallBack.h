// A scribble canvas that takes its own touches (one finger, swallowed) and reports each phase
// to the screen: 1 began, 2 moved, 4 ended.
#pragma once

#include <functional>

#include "common/ScribbleNode.h"

class ScribbleWithCallBack : public ScribbleNode {
public:
    static constexpr int kPhaseBegan = 1;
    static constexpr int kPhaseMoved = 2;
    static constexpr int kPhaseEnded = 4;
    using TouchCallBack = std::function<void(engine::Touch*, int phase)>;

    static ScribbleWithCallBack* create(const engine::Size& size);
    ~ScribbleWithCallBack() override;
    bool init(const engine::Size& size) override;

    // Off: new touches are not taken; a touch already taken still paints and reports to its end.
    void setEnable(bool enabled) { _enabled = enabled; }
    bool isEnable() const { return _enabled; }
    void setBeganPaint(bool on) { _beganPaint = on; }
    void setMovedPaint(bool on) { _movedPaint = on; }
    void setEndedPaint(bool on) { _endedPaint = on; }
    bool isBeganPaint() const { return _beganPaint; }
    bool isMovedPaint() const { return _movedPaint; }
    bool isEndedPaint() const { return _endedPaint; }
    void setTouchCallBack(TouchCallBack callBack) { _callBack = std::move(callBack); }
    engine::EventListenerTouchOneByOne* getListener() const { return _listener; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

private:
    void report(engine::Touch* touch, int phase);

    engine::EventListenerTouchOneByOne* _listener = nullptr;  // retained
    bool _enabled = true;
    bool _beganPaint = true, _movedPaint = true, _endedPaint = true;
    TouchCallBack _callBack;
};
