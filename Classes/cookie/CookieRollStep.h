// Rolling the dough: the bowl of mixed batter comes in, the batter drops onto the table as a ball
// of dough, the rolling pin comes in and wiggles until the child drags it onto the dough. The dough
// flattens picture by picture only while the pin moves on it; when it is flat the pin leaves, the
// celebration plays and the cutting screen follows.
#pragma once

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"
#include "cookie/CookieFoodData.h"

class TimerChangeComponent;

class CookieRollStep : public BaseStepLayer {
    DYN_DECLARE_CLASS(CookieRollStep)

public:
    static constexpr char kLayout[] = "Cookie/rollStep.csb";
    // Tag of the rolling pin's hint wiggle.
    static constexpr int kHintTag = 210;
    // Seconds the whole dough takes to roll flat (shared by its pictures).
    static constexpr float kRollTime = 8.0f;

    static CookieRollStep* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Cookie/CutStep.csb"}; }
    // The dough pictures, shown once the bowl has arrived.
    std::vector<std::string> laterPictures() const override { return CookieFoodData::getRollPaths(); }
    void onEnterTransitionDidFinish() override;
    void touchEnd(engine::ui::Widget*) override {}

    TimerChangeComponent* getRollChanger() const { return _rollChanger; }

private:
    void bowlArrived();
    void toolArrived();
    void startHint();
    void toucComponetCallback(LQComponent* component, OperateListner* listener);
    void TimerChangeCallBack(LQComponent* component, OperateListner* listener);

    TimerChangeComponent* _rollChanger = nullptr;  // attached to "dough"
};
