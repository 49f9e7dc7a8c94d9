// The cookie ingredients screen, shown once per dough stage: the ingredients of the stage fly in
// and the child drags each one to the bowl. Tilted ones pour when the device is tilted; the
// butter and the eggs wait for a tap (the egg cracks, the butter melts in). After the last pour
// the screen goes on to stirring.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "common/BaseMakeLayer.h"
#include "common/DynObject.h"
#include "cookie/CookieFoodData.h"

class CookieAddIngredients : public BaseMakeLayer {
    DYN_DECLARE_CLASS(CookieAddIngredients)

public:
    static constexpr char kLayoutPlain[] = "Cookie/AddIngredients.csb";
    static constexpr char kLayoutFlavour[] = "Cookie/AddIngredients2.csb";

    static CookieAddIngredients* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override {
        return {CookieFoodData::getIngredientsCount() != 0 ? "Cookie/MixLayer2.csb" : "Cookie/MixLayer.csb"};
    }
    // The mixing screen reads its batter pictures as it is made.
    std::vector<std::string> laterPictures() const override { return CookieFoodData::getMixPictures(); }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void startFall(LQComponent* component, OperateListner* listener) override;
    void fallEnd(LQComponent* component, OperateListner* listener) override;
    void touchEnd(engine::ui::Widget* widget) override {}

    // Makes the ingredient draggable and flies it in from a lower corner after `delay`.
    void showThing(const std::string& name, float delay, int direction);

    const std::vector<std::string>& getIngredients() const { return _ingredients; }

private:
    void startWaterPrompt();
    // The finger pulses on a node that waits for a tap.
    void pulseFingerOn(engine::Node* target);
    void crackEgg(DragFall* fall, engine::Node* egg, engine::Node* inBowl);
    void meltButter(DragFall* fall, engine::Node* butter, engine::Node* inBowl);
    // The pour of every tilted ingredient, as an action for its "Inbowl" node.
    engine::FiniteTimeAction* pourOf(const std::string& name, engine::Node* ingredient, engine::Node* inBowl);
    void setInputEnabled(bool on);

    std::vector<std::string> _ingredients;
    std::unordered_map<std::string, engine::Vec2> _places;  // layout positions of the ingredients
    bool _inputOff = false;
};
