// The second ice-cream screen: milk, vanilla, two eggs, sugar and the flavour fly in one after the
// other; the child drags each to the bowl and tilts it to pour (the eggs are tapped to crack them),
// then stirs with the spoon until the mix is smooth. The bowl then leaps up with a burst of
// particles and the page turns to the ice-cream machine.
#pragma once

#include <string>
#include <vector>

#include "common/BaseMakeLayer.h"

class IcecreamAddIngredients : public BaseMakeLayer {
    DYN_DECLARE_CLASS(IcecreamAddIngredients)

public:
    static constexpr float kFlyInGap = 0.4f;
    static constexpr float kFlyInTime = 0.95f;
    static constexpr char kArriveSound[] = "sound/ingredients_fly_in.mp3";
    static constexpr char kEggAtlas[] = "Icecream/PNG/icecream _make1/eggcrack.plist";
    // Tag of the batter's squeeze while the spoon stirs.
    static constexpr int kSqueezeTag = 3030;

    static IcecreamAddIngredients* create();
    static engine::Scene* createScene();
    // The ingredient nodes for a flavour, in the order they fly in.
    static std::vector<std::string> ingredientsFor(const std::string& flavor);

    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Icecream/MachineLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void startFall(LQComponent* component, OperateListner* listener) override;
    void fallEnd(LQComponent* component, OperateListner* listener) override;
    void showSpoon() override;
    void mixEnd(LQComponent* component, OperateListner* listener) override;
    void touchEnd(engine::ui::Widget* widget) override {}

    const std::vector<std::vector<std::string>>& getIngredientGroups() const { return _groups; }

private:
    void bringIn(const std::string& name, float delay, int direction, bool last);
    void crackEgg(engine::Node* egg, DragFall* fall);
    void pour(engine::Node* ingredient, DragFall* fall);
    // The jug's contents drawn only inside the jug: a clipped copy named "inner".
    void clipToParent(const std::string& name);

    std::vector<std::vector<std::string>> _groups;
};
