// The cookie stirring screen, shown after each ingredient stage: the spoon comes in, the child
// drags it into the bowl and stirs; the faster the spoon, the faster the batter gets smooth.
// Stirring far too fast for too long makes the bowl wobble, then a voice warns, and if the child
// keeps going the bowl flies off, batter splashes on the screen and the screen starts again.
// Fully mixed, the plain dough goes back for the flavour ingredients and the flavoured dough on
// to rolling.
#pragma once

#include <string>
#include <vector>

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "common/InertiaComponent.h"
#include "common/MoveHideShade.h"
#include "common/PercentChangeComponent.h"
#include "cookie/CookieFoodData.h"

class MixPoint;

class CookieMixLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(CookieMixLayer)

public:
    static constexpr char kLayoutPlain[] = "Cookie/MixLayer.csb";
    static constexpr char kLayoutFlavour[] = "Cookie/MixLayer2.csb";
    static constexpr char kMixPointName[] = "mixPointName";
    static constexpr char kStirringSpoon[] = "Cookie/PNG/1/spoon1.png";
    // Tags: the bowl's wobble, the spoon's "operating" fade, and the three pending checks.
    static constexpr int kWobbleTag = 101010101;
    static constexpr int kOperatingTag = 20;
    static constexpr int kShakeTimerTag = 7301;
    static constexpr int kFastShakeTimerTag = 7302;
    static constexpr int kFailureCheckTag = 7303;

    static CookieMixLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override {
        return {CookieFoodData::getIngredientsCount() != 0 ? "Cookie/rollStep.csb"
                                                           : "Cookie/AddIngredients2.csb"};
    }
    void onEnterTransitionDidFinish() override;

    // One speed report of the inertia tracker while the spoon moves.
    void inertiaInvoking(float speed);
    // One coasting report after the finger has let go.
    void inertiaing(float speed);
    void shake(float amplitude, float time);
    // Stirring far too fast for too long: the bowl flies off and the screen starts again.
    void caculateShakeBad();
    // The batter is fully mixed.
    void finish();

    float getProgress() const { return _progress; }
    bool isWarned() const { return _warned; }
    bool isShaking() const { return _shaking; }
    bool isFastShaking() const { return _fastShaking; }
    bool isOver() const { return _over; }
    MoveHideShade* getSpoonMover() const { return _spoonMover; }
    bool isPending(int tag) const { return getActionByTag(tag) != nullptr; }

private:
    engine::Node* node(const std::string& name) const;
    void spoonWaiting();
    void spoonEntersBowl();
    void stirringSetUp();
    void stirringMove(engine::Vec2 delta);
    void stirringEnd();
    MixPoint* mixPoint();
    void removeMixPoint();
    void scheduleOnce(int tag, float delay, std::function<void()> callback);
    void cancel(int tag);

    bool _warned = false;
    bool _shaking = false;
    bool _fastShaking = false;
    bool _over = false;
    engine::Vec2 _bowlRest;
    MoveHideShade* _spoonMover = nullptr;  // attached to the spoon
    float _progress = 0;
    // The batter, drop and splash pictures, read with the screen so that neither the first
    // stroke nor the bowl flying off waits for a picture file.
    std::vector<engine::RefPtr<engine::Texture2D>> _pictures;
};
