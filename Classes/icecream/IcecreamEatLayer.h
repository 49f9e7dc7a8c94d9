// Eating the ice cream: the decorated ice cream (the picture the cone decoration saved) stands in
// its cone on a stand and goes bite by bite, cone and all. A checker measures what is left every
// half second; when most of it is gone the next and eat-again buttons come in. The camera puts a
// photo of the screen into the photo panel; back returns to the decorated cone; next starts a new
// game at the food choice.
#pragma once

#include <string>
#include <vector>

#include "common/BaseEatLayer.h"
#include "common/DynObject.h"

class CheckEatPercent;
class EatSprite;

class IcecreamEatLayer : public BaseEatLayer {
    DYN_DECLARE_CLASS(IcecreamEatLayer)

public:
    static constexpr char kLayout[] = "Icecream/EatLayer.csb";
    static constexpr char kFoodPicture[] = "fileImage.png";
    static constexpr char kConeBack[] = "Icecream/PNG/icecream _make3/icecone0.png";
    static constexpr char kConeFront[] = "Icecream/PNG/icecream _make3/icecone1.png";
    static constexpr char kBitePicture[] = "Icecream/PNG/eat.png";
    static constexpr char kBiteSound[] = "sound/eat 2.mp3";
    // The saved ice cream's height in the eating area (its centre).
    static constexpr float kIceCreamY = 405.5f;
    static constexpr float kCheckInterval = 0.5f;
    // The buttons come at the first measurement above this share.
    static constexpr float kEatenEnough = 0.86f;

    static IcecreamEatLayer* create();
    ~IcecreamEatLayer() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void initFood();
    void checkEnd();
    // What the checker reports: the buttons at the first share above kEatenEnough.
    void eatenShare(float eaten);

    bool isEaten() const { return _eaten; }
    CheckEatPercent* getChecker() const { return _checker; }
    EatSprite* getEatSprite() const { return _eatSprites.empty() ? nullptr : _eatSprites.front(); }

private:
    const char* screenName() const override { return "IcecreamEatLayer"; }
    void beforeNewGame() override;
    void standIn();

    bool _eaten = false;
    CheckEatPercent* _checker = nullptr;  // a component of the screen
    std::vector<EatSprite*> _eatSprites;  // each held once
};
