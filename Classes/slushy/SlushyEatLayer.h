// Drinking the slushy: the decorated drink (the picture the decoration screen saved) stands in
// its cup with the chosen straw and pattern; holding a finger on the straw area lowers the drink,
// lifting it pauses. When the drink is gone the next and eat-again buttons come in. The camera
// button puts a photo of the screen into the photo panel; back returns to the decorated cup.
#pragma once

#include <string>
#include <vector>

#include "common/BaseEatLayer.h"
#include "common/DynObject.h"
#include "common/ShadeSprite.h"
#include "engine.h"

class SlushyEatLayer : public BaseEatLayer {
    DYN_DECLARE_CLASS(SlushyEatLayer)

public:
    static constexpr char kLayout[] = "Slushy/EatLayer.csb";
    static constexpr char kFoodPicture[] = "fileImage.png";
    // Points the drink sinks in all (at the drinking picture's 30 points a second).
    static constexpr float kDrinkDistance = 400.0f;

    static SlushyEatLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void initFood();
    void checkEnd();

    bool isEaten() const { return _eaten; }
    const std::vector<engine::RefPtr<KDS::ShadeSprite>>& getDrinks() const { return _drinks; }

private:
    const char* screenName() const override { return "SlushyEatLayer"; }
    void cupIn();
    void listenToStraw();
    void pourDrinks();
    void pauseDrinks();

    bool _eaten = false;
    std::vector<engine::RefPtr<KDS::ShadeSprite>> _drinks;
};
