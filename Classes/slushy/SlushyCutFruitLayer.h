// Fruit cutting for the strawberry, orange and kiwi slushies. One fruit after another lies on the
// board: the knife is dragged onto it and saws down each guide line until the fruit falls apart,
// then the pieces are dragged into the bowl, where each flies to its own place. After the last
// piece of the last fruit the bowl is lifted with the celebration and the page turns to ice
// making.
#pragma once

#include <string>
#include <vector>

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "engine.h"

class SlushyCutFruitLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(SlushyCutFruitLayer)

public:
    static constexpr char kLayout[] = "Slushy/ChooseFruit.csb";
    static constexpr char kFlyInSound[] = "sound/general/ingredients_fly_in.mp3";
    static constexpr char kParticle[] = "particles/decorateParticle.plist";
    static constexpr char kParticleSound[] = "sound/general/draw_success.mp3";
    static constexpr char kGuideLine[] = "ui/line1.png";
    static constexpr char kNextScreen[] = "SlushyMakeIce";

    static SlushyCutFruitLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/MakeIce.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void touchEnd(engine::ui::Widget* widget) override {}

    // Replaces the fruit on the board by a new one from `path`.
    void createFood(const std::string& path);
    // Brings the fruit's pieces in, then the knife.
    void show();
    // A burst of sparkles at a world point.
    void addParicle(const engine::Vec2& point);
    // The bowl lifted with the celebration, then ice making.
    void cutAllEnd();

    StudioLayer* getFruitLayout() const { return _fruitLayout; }
    const std::vector<std::string>& getRemainingFruits() const { return _remaining; }
    const std::vector<engine::Node*>& getPieces() const { return _pieces; }
    const std::vector<engine::Node*>& getGuideLines() const { return _guideLines; }
    bool isKnifeMirrored() const;

private:
    void knifeStep();
    void cutSetup();
    void onCut(int n);
    void onAllCut();
    void landPiece(int i, int fruit);
    void landEnd(int i);
    void setInputEnabled(bool on);
    engine::Node* knife() const;
    int pieceZ(int i) const;

    std::vector<std::string> _remaining;     // fruit layouts still to cut, the current one first
    StudioLayer* _fruitLayout = nullptr;     // a child of the main layout's "optionLayer"
    std::vector<engine::Node*> _pieces;      // children of the fruit layout; null once landed
    std::vector<engine::Node*> _guideLines;  // one per cut; null once its cut is done
    std::vector<engine::Vec2> _cutPoints;
    bool _inputOff = false;
};
