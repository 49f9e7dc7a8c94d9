// Decorating the ice cream in its cone: five categories of toppings, each a check box with its own
// row of icons. Candies drop where the ice cream is tapped; cream and fruit pieces fly on and can
// be dragged about; the sprinkle shaker scatters sprinkles at each tap; a syrup is either a ready
// picture that drops onto the top or a bottle dragged over the ice cream to paint a running trace.
// Toppings show only over the scoop and above it, never over the cone's sides. "btn_next" saves a
// picture of the decorated ice cream and brings the eating screen over this one.
#pragma once

#include <string>
#include <vector>

#include "common/BaseDecorationLayer.h"
#include "common/CheckBoxListView.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"

class AddSauce;
class AddSprinkle;

class IcecreamConeDecorationLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(IcecreamConeDecorationLayer)

public:
    static constexpr char kLayout[] = "Icecream/DecorationLayer.csb";
    static constexpr char kParticle[] = "particles/decorateParticle.plist";
    // Tag of the wait after a sprinkle shake during which "btn_next" is ignored.
    static constexpr int kSprinklingTag = 1010;
    static constexpr float kSprinklingTime = 0.9f;
    // The saved picture is this much wider and taller than the ice cream, which sits half of it in.
    static constexpr float kPictureMargin = 200.0f;

    static IcecreamConeDecorationLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Icecream/EatLayer.csb"}; }
    void onEnterTransitionDidFinish() override;

    void touchEnd(engine::ui::Widget* widget) override;
    KDS::MyBaseAdapter* createAdapter(const std::string& category) override;
    void reset() override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;
    void select(engine::ui::CheckBox* box, int index);
    void unSelect(engine::ui::CheckBox* box, int index);

    void addParicle(const engine::Vec2& point);
    void showTouchPrompt();
    void showNode();

    engine::Sprite* getIceCream() const { return _iceCream; }
    engine::Node* getDecorationHolder() const { return _holder; }
    CheckBoxListView& getBoxes() { return _boxes; }
    AddSauce* getSyrupPainter() const { return _painter; }
    AddSprinkle* getShaker() const { return _shaker; }
    bool isSprinkling() const { return _sprinkling; }
    bool isFirstEntry() const { return _firstEntry; }
    // The rectangle (world) a cream, fruit or ready-syrup piece may be dragged in.
    engine::Rect limitArea();

private:
    void panelsIn();
    void enableCategoryPieces();
    void removeBottle();
    void removeIceCreamTap();
    void dropCandy(const engine::Vec2& worldPoint);
    void flyPiece(KDS::EventSprite* icon, const std::string& picture);
    void dropReadySyrup(KDS::EventSprite* icon, const std::string& picture);
    void flyBottle(KDS::EventSprite* icon, const std::vector<std::string>& paths);
    void bottleArrived(engine::Sprite* bottle, const std::string& trace);
    void makeDraggable(engine::Node* piece);
    void sprinkled();
    bool saveFoodPicture();

    engine::Sprite* _iceCream = nullptr;  // layout node "eatSprite"
    engine::Node* _cone = nullptr;        // layout node "cone_0"
    CheckBoxListView _boxes;
    bool _firstEntry = true;
    AddSauce* _painter = nullptr;       // a child of the holder
    engine::Sprite* _holder = nullptr;  // inside the clipping node on the ice cream
    AddSprinkle* _shaker = nullptr;     // a child of the holder
    bool _sprinkling = false;
    std::vector<std::string> _candy;  // pictures of the candy chosen last
};
