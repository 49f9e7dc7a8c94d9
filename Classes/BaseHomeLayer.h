// The base of the title screen: the play button opens a screen made by its class name, the
// cross-promotion and privacy buttons open only behind the grown-up gate, the speaker button
// switches sound on and off, and the back key asks whether to leave the game. No corner buttons
// slide in here.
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
    void onEnter() override;

    // The grown-up links, each behind the gate: the privacy page in the browser, and the
    // friendly "more games" panel in the game.
    static void openPrivacyBehindGate();
    static void showMoreGamesBehindGate();
    static void showMoreGames();

    const std::string& getPlayTarget() const { return _playTarget; }

    static const char* const kExitQuestion;
    static const char* const kPrivacyPage;  // shipped with the content
    static const char* const kMoreGamesText;
    static constexpr const char* kSoundButton = "btn_sound";
    static constexpr const char* kSoundOffMark = "sound_off";  // a child of the speaker button
    static const engine::Color3B kFadeColor;

protected:
    // The speaker button shows whether sound is on.
    void showSoundState();

    std::string _playTarget;                          // class name of the screen the play button opens
    std::string _startSound = "sound/start.mp3";      // played when the play button is tapped
    engine::EventListener* _soundListener = nullptr;  // the speaker button follows M too
};
