// The base of the three eating screens: what they do alike around the food. The entrance starts
// with touch off, the eat-again place remembered and the fly-in sound; the photo button puts a
// picture of the screen (without "uiLayer") into the photo panel; back returns to the decoration
// screen, eat again makes the same screen afresh, next starts a new game at the food choice; the
// next and eat-again buttons come in when the food is gone; the girl, where there is one, walks
// in. Each screen keeps its food.
#pragma once

#include <string>
#include <vector>

#include "common/BaseStepLayer.h"

class BaseEatLayer : public BaseStepLayer {
public:
    static constexpr char kFlyInSound[] = "sound/general/ingredients_fly_in.mp3";
    static constexpr char kCameraSound[] = "sound/camera.mp3";
    static constexpr char kPanelSound[] = "sound/general/pop_up_open.mp3";

    // The food choice of a new game, and the photo panel and its message box.
    std::vector<std::string> nextLayouts() const override;
    // Touch off, the eat-again place taken from the layout, the fly-in sound.
    void onEnterTransitionDidFinish() override;
    // "btn_pre", "btn_camer", "eat_again" and "btn_next".
    void touchEnd(engine::ui::Widget* widget) override;

    // Touch off; the screen without "uiLayer" drawn into a picture of the visible size; the
    // photo panel over the screen with it (the panel turns touch on again when it closes).
    void saveAbumle();

protected:
    // The class name the eat-again button makes afresh.
    virtual const char* screenName() const = 0;
    // Called by "btn_next" before the scene stack is cut back for a new game.
    virtual void beforeNewGame() {}

    // "girl", when the layout has one: in front of her neighbours, shown, and walking in from
    // beyond the right edge to her layout place in 1.4 s.
    void girlIn();
    // "btn_next" slides in from the right to its layout place and is shown.
    void nextIn();
    // When "eat_again" exists and is hidden: its sound, it slides in from the top to the
    // eat-again place, shown and enabled. False when there was nothing to bring in.
    bool eatAgainIn();

private:
    engine::Vec2 _againPlace;
};
