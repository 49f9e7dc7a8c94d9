// Cutting the cookies: a row of four cookie cutters (one per shape) drops in from the top; the
// child drags one onto a marked spot of the flat dough, which chooses the shape, and then presses
// the same cutter onto every other spot. The cut cookies spread apart, pulse, and the baking
// screen follows.
#pragma once

#include <string>
#include <vector>

#include "common/BaseDecorationLayer.h"
#include "common/DynObject.h"

class CookieCutStep : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(CookieCutStep)

public:
    static constexpr char kLayout[] = "Cookie/CutStep.csb";
    static constexpr float kListScale = 0.65f;
    static constexpr float kListWidth = 640.0f / kListScale;
    static constexpr float kListHeight = 194.0f;

    static CookieCutStep* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Cookie/BakeLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void touchEnd(engine::ui::Widget*) override {}

    std::vector<std::string> getIconPath(const std::string& category) override;
    KDS::MyBaseAdapter* createAdapter(const std::string& category) override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;

    // The cutting spots (world rectangles in spot order; a used one is empty) and the cuts made.
    const std::vector<engine::Rect>& getSpots() const { return _spots; }
    int getCutCount() const { return _cutCount; }

private:
    void makeCut(KDS::EventSprite* cutter, std::size_t spot);
    void spreadPieces();
    void piecesSpread();

    std::vector<engine::Rect> _spots;
    std::vector<engine::Node*> _spotNodes;  // in the layout
    std::vector<engine::Node*> _pieces;     // the cut-out pieces, in the layout
    int _cutCount = 0;
};
