// The base of the title screen: the play button opens a screen made by its class name, the
// cross-promotion and privacy buttons reach the host, and the back key asks whether to leave the
// game. No corner buttons slide in here.
#pragma once

#include <string>

#include "common/BaseStepLayer.h"

class BaseHomeLayer : public BaseStepLayer {
public:
    BaseHomeLayer();

    // The advertising hook of the home screen.
    virtual void showAdsCallBack() = 0;
    // The play button: opens the play-button target through a fade of 0.8 s.
    virtual void playClick();

    void touchEnd(engine::ui::Widget* widget) override;
    bool onBack() override;

    const std::string& getPlayTarget() const { return _playTarget; }

    static const char* const kExitQuestion;
    static const char* const kPrivacyUrl;
    static const engine::Color3B kFadeColor;

protected:
    std::string _playTarget;                      // class name of the screen the play button opens
    std::string _startSound = "sound/start.mp3";  // played when the play button is tapped
};
