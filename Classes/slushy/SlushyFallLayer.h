// Pouring into the cup: the blender glass full of the blended drink comes in, is dragged over
// the cup and tilted; the stream flows while the drink sinks in the glass and rises in the cup.
// Then the lid is dragged onto the cup, the cup is lifted with a burst of confetti and the
// screen fades through white to the decoration.
#pragma once

#include <string>
#include <vector>

#include "common/BaseMakeLayer.h"
#include "engine.h"

class TouchMoveComponent;

class SlushyFallLayer : public BaseMakeLayer {
    DYN_DECLARE_CLASS(SlushyFallLayer)

public:
    static constexpr char kLayout[] = "Slushy/FallLayer.csb";
    static constexpr char kJugMask[] = "Slushy/PNG/5/blender_cup_mask.png";
    static constexpr char kNextScreen[] = "SlushyDecorationLayer";
    // Seconds the pour lasts once it has begun.
    static constexpr float kPourTime = 6.0f;

    static SlushyFallLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/DecorationLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void startFall(LQComponent* component, OperateListner* listener) override;
    void fallEnd(LQComponent* component, OperateListner* listener) override;
    void touchEnd(engine::ui::Widget* widget) override {}
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    // On (the default): each drink and its mask are drawn only where they overlap, which looks
    // the same and costs far less than the whole pictures every frame. Off: the whole pictures.
    void setDrawOverlapOnly(bool on);

private:
    // A drink picture clipped by a mask picture (both unturned and unscaled in the clip).
    struct ClippedDrink {
        engine::RefPtr<engine::Sprite> mask;
        engine::RefPtr<engine::Sprite> drink;
        bool trimmable = false;  // whole pictures at creation: their drawn parts can be cut
    };
    engine::ClippingNode* clipDrink(engine::Node* parent, int z, engine::Sprite* mask, engine::Sprite* drink);
    void trimDrinks(bool overlapOnly);

    void jugArrived();
    void showLid();
    void lidDropped();
    void closeCup();
    engine::Sprite* picture(const std::string& file) const;

    TouchMoveComponent* _lidMover = nullptr;  // attached to the lid
    std::vector<ClippedDrink> _drinks;
    bool _overlapOnly = true;
};
