// The splash screen shown at start-up: the treat stand grows up, the girl jumps in, the shelves
// fill row by row and the name fades in; after 8 seconds it turns the page to the home screen and
// installs the common meaning of the home button, the cross-promotion button and the back key.
#pragma once

#include <string>

#include "common/BaseStepLayer.h"

class LoadingLayer : public BaseStepLayer {
    // Its record names the screen (traces, checked downcasts); it is not in the class registry.
    DYN_DECLARE_CLASS(LoadingLayer)

public:
    static LoadingLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"HomeLayer.csb"}; }

    // Fills the shelves row by row and fades the name in (the argument is not used).
    void showFood(const std::string& name);
    // The hand-over to the home screen.
    void enCallBack();

    // The common meaning of "btn_more" (the maker's other games), "btn_home" and the back key
    // (the start-over question) on every later screen. Installed once; later calls do nothing.
    static void installCommonButtons();
    // Asks "start over?" over the running scene; "yes" goes back to a new home screen.
    static void askStartOver();
    static const char* const kStartOverQuestion;

    // How long the splash screen stays before it hands over, in seconds.
    static constexpr float kShowTime = 8.0f;

private:
    void showGirl();

    engine::Node* _tent = nullptr;
};
