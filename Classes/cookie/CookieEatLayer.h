// Eating the cookie: the decorated cookie (the picture the decoration screen saved) lies on a plate
// and goes bite by bite; a voice cheers every eighth bite. When most of it is eaten the eat-again
// and next buttons come in. The camera button puts a photo of the screen into the photo panel; the
// back button returns to the decorated cookie; next starts a new game at the food choice.
#pragma once

#include <string>

#include "common/BaseEatLayer.h"
#include "common/DynObject.h"

class EatSprite;

class CookieEatLayer : public BaseEatLayer {
    DYN_DECLARE_CLASS(CookieEatLayer)

public:
    static constexpr char kLayout[] = "Cookie/EatLayer.csb";
    static constexpr char kFoodPicture[] = "fileImage.png";
    static constexpr char kBitePicture[] = "Cookie/PNG/eat.png";
    static constexpr char kBiteSound[] = "sound/eat 2.mp3";
    // Share eaten after which the buttons come.
    static constexpr float kEatenEnough = 0.85f;

    static CookieEatLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void playVoice();
    void checkEnd();

    EatSprite* getEatSprite() const { return _eatSprite; }
    int getVoiceCounter() const { return _voiceCounter; }

private:
    const char* screenName() const override { return "CookieEatLayer"; }
    void beforeNewGame() override;
    void buttonsIn();
    void plateIn();

    int _voiceCounter = 1;
    EatSprite* _eatSprite = nullptr;  // a child of "plate"
};
