// The decoration screen base: switching the item list to a category (moved out by 400 points),
// sliding it back after the show-icon animation, the selection marker and sound of a tapped
// item, the reset question, the prompt and the next button.
#include <gtest/gtest.h>

#include "BasesStage.h"
#include "common/BaseDecorationLayer.h"
#include "common/MyDialog.h"

using namespace testkit;

namespace {

// A decoration screen on the test layout; its categories are the names of the check boxes of
// the layout's "ScrollView".
class DecorationProbe : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(DecorationProbe)

public:
    // createObject takes no arguments, so the orientation reaches init through this static. It
    // must be set before the object is created; later changes do not affect a screen that already
    // exists.
    static bool horizontal;
    // The base is initialised first because the layout, the list and the marker are all handed to
    // it. A missing layout fails the whole creation instead of leaving a screen without nodes.
    bool init() override {
        if (!BaseDecorationLayer::init()) return false;
        if (!createStudioLayer("bases/DecorationLayer.csb")) return false;
        // The categories keep the child order of the layout, and creatIcon takes an index into
        // this order. Without a "ScrollView" they stay empty.
        if (auto* tabs = studioLayer->getNodeByName<engine::ui::ScrollView*>("ScrollView"))
            for (engine::Node* tab : tabs->getChildren()) categories.push_back(tab->getName());
        // The long side of 500 follows the scroll direction, so the three candy icons, each 100 x
        // 80, fit in the view without scrolling and can all be tapped.
        KDS::MyScollView* list =
            horizontal ? KDS::MyScollView::create(500, 120) : KDS::MyScollView::create(120, 500);
        list->setDirection(horizontal ? KDS::MyScollView::Direction::HORIZONTAL
                                      : KDS::MyScollView::Direction::VERTICAL);
        list->setSpace(10);
        list->setPosition(horizontal ? engine::Vec2(320, 200) : engine::Vec2(100, 400));
        addChild(list);
        setItemList(list);
        setSelectMarker(engine::Sprite::create("bases/marker.png"));
        return true;
    }
    // A tapped item is only recorded here, in tap order. The item pointer is not retained, so
    // compare it before creatIcon replaces the items.
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override {
        clicks.push_back({item, index, list});
    }
    void reset() override { ++resets; }
    void showEnd() override { ++shows; }
    void hideEnd() override { ++hides; }

    std::vector<Click> clicks;
    // Counters rather than flags, so that a hook called twice fails a test just as a missing call
    // does.
    int resets = 0, shows = 0, hides = 0;
};

DYN_DEFINE_CLASS(DecorationProbe)
bool DecorationProbe::horizontal = true;

}  // namespace

namespace {

using engine::Vec2;

class DecorationBase : public BasesStage {
protected:
    // Returns a screen that has already run one frame in the scene. The sound recorder is cleared
    // last, so that a test counts only the sounds it causes itself.
    DecorationProbe* open(bool horizontal = true) {
        DecorationProbe::horizontal = horizontal;
        auto* screen = dynamic_cast<DecorationProbe*>(DecorationProbe::createObject());
        scene->addChild(screen);
        harness.step();
        engine::AudioEngine::getRecorder()->clear();
        return screen;
    }
    // creatIcon and showCatagore are followed through the list's inner container; this is its
    // position inside the list, not on the screen.
    engine::Vec2 containerPosition(DecorationProbe* screen) {
        return screen->getItemList()->getInnerContainer()->getPosition();
    }
    // Looks only at the direct children of the scene and returns the first dialog, or null when
    // none is open. Fetch it again after each opening, as an earlier pointer may be gone.
    MyDialog* dialog() {
        for (engine::Node* child : scene->getChildren())
            if (auto* box = dynamic_cast<MyDialog*>(child)) return box;
        return nullptr;
    }
    void tapNode(engine::Node* node) {
        // A fatal assertion leaves only this helper: with a null node the tap is skipped and the
        // test is marked failed, but the calling test runs on.
        ASSERT_NE(node, nullptr);
        harness.tap(worldAnchor(node));
        harness.step();
    }
};

TEST_F(DecorationBase, CategoriesComeFromTheLayoutsCheckBoxes) {
    DecorationProbe* screen = open();
    EXPECT_EQ(screen->getCategories(), (std::vector<std::string>{"candy", "sprinkle", "cake"}));
    screen->creatIcon(0);
    EXPECT_EQ(screen->getCurrentCategory(), "candy");
    EXPECT_EQ(screen->getItemList()->getItems().size(), 3u);
    screen->creatIcon(1);
    EXPECT_EQ(screen->getCurrentCategory(), "sprinkle");
    EXPECT_EQ(screen->getItemList()->getItems().size(), 5u);
    screen->creatIcon(2);  // no icon folder: an empty list
    EXPECT_EQ(screen->getCurrentCategory(), "cake");
    EXPECT_TRUE(screen->getItemList()->getItems().empty());
    screen->creatIcon(7);  // past the last: nothing changes
    EXPECT_EQ(screen->getCurrentCategory(), "cake");
}

TEST_F(DecorationBase, CreatIconMovesTheListOutAndShowCatagoreBringsItBackInHalfASecond) {
    struct Case {
        bool horizontal;
        Vec2 out;
    };
    // The list leaves along its own scroll direction: a row goes 400 to the left, a column 400 up,
    // as y grows upwards.
    for (const Case c : {Case{true, Vec2(-400, 0)}, Case{false, Vec2(0, 400)}}) {
        DecorationProbe* screen = open(c.horizontal);
        screen->creatIcon(0);
        harness.step();
        // The resting place is worked back from the moved-out one: a row found at (-400, 0) rests
        // at (0, 0). The end of the slide is checked against this value further down.
        const Vec2 rest = containerPosition(screen) - c.out;
        EXPECT_EQ(containerPosition(screen), rest + c.out);
        screen->showCatagore();
        // The show-icon animation runs 29 frames first; only then does the list slide.
        harness.step(28);
        EXPECT_EQ(screen->shows, 0);
        EXPECT_EQ(containerPosition(screen), rest + c.out);
        // 28 + 2 frames pass the 29th with one to spare, so showEnd must have been called by now,
        // and only once.
        harness.step(2);
        EXPECT_EQ(screen->shows, 1);  // at once, not after the slide
        // This is half of the slide's half second. The bounds of 50 and 350 out of 400 only demand
        // that the list is clearly on its way, which leaves room for easing and for the frame
        // already spent.
        harness.advance(0.25f);
        const Vec2 midway = containerPosition(screen);
        EXPECT_GT((midway - rest).length(), 50);
        EXPECT_LT((midway - rest).length(), 350);
        harness.advance(0.25f);
        EXPECT_NEAR(containerPosition(screen).x, rest.x, 0.01f);
        EXPECT_NEAR(containerPosition(screen).y, rest.y, 0.01f);
        // Then every item plays the button wobble once, ending at x scale 0.99.
        harness.advance(0.6f);
        for (KDS::EventSprite* item : screen->getItemList()->getItems())
            EXPECT_NEAR(item->getScaleX(), 0.99f, 1e-4f);
        // Both cases share one scene, so the first screen has to leave before the second is
        // opened.
        screen->removeFromParent();
    }
}

TEST_F(DecorationBase, TappingTwoItemsLeavesTheMarkerOnlyBehindTheSecond) {
    DecorationProbe* screen = open();
    screen->creatIcon(0);
    screen->showCatagore();
    // The 29 frames take about 0.48 s and the slide 0.5 s, so after 1.2 s the list is back in
    // place. Tapped earlier, the items would still be away from their resting places.
    harness.advance(1.2f);
    const auto& items = screen->getItemList()->getItems();
    engine::Node* marker = screen->getSelectMarker();
    tapNode(items[0]);
    EXPECT_EQ(marker->getParent(), items[0]);
    // A negative z-order draws the child before its parent, which puts the marker behind the
    // item's picture.
    EXPECT_EQ(marker->getLocalZOrder(), -1);
    EXPECT_EQ(marker->getPosition(), Vec2(50, 40));  // the centre of a 100 x 80 icon
    tapNode(items[2]);
    EXPECT_EQ(marker->getParent(), items[2]);
    // There is one marker node that moves from item to item. The first item being without children
    // shows that it was taken off and not copied.
    EXPECT_EQ(items[0]->getChildrenCount(), 0u);
    ASSERT_EQ(screen->clicks.size(), 2u);
    EXPECT_EQ(screen->clicks[0].index, 0);
    EXPECT_EQ(screen->clicks[1].index, 2);
    EXPECT_EQ(screen->clicks[1].item, items[2]);
    EXPECT_EQ(screen->clicks[1].list, screen->getItemList());
    // One sound for each tap. Filling and showing the list must not play it, as the recorder has
    // been running since open().
    EXPECT_EQ(engine::AudioEngine::getRecorder()->countEffectPlays(BaseDecorationLayer::kSelectionSound), 2u);
    // Switching the category takes the marker off until the next tap.
    engine::RefPtr<engine::Node> keep(marker);
    // The item carrying the marker is dropped here. The extra reference keeps the marker alive so
    // that its parent can still be read, and items must not be used from here on.
    screen->creatIcon(1);
    EXPECT_EQ(marker->getParent(), nullptr);
}

TEST_F(DecorationBase, ResetQuestionNoLeavesTheScreenYesResetsOnce) {
    DecorationProbe* screen = open();
    StudioLayer* layout = screen->getStudioLayer();
    tapNode(layout->getNodeByName("btn_reset"));
    MyDialog* box = dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMessage(), "Are you sure you want to reset?");
    // The dialog gets half a second before its button is tapped and another half to close. After
    // that box may point to a deleted node, so only dialog() is asked.
    harness.advance(0.5f);
    tapNode(box->getNodeByName("btn_no"));
    harness.advance(0.5f);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screen->resets, 0);

    // Asking a second time also shows that the answer "no" leaves the reset button working.
    tapNode(layout->getNodeByName("btn_reset"));
    box = dialog();
    ASSERT_NE(box, nullptr);
    harness.advance(0.5f);
    tapNode(box->getNodeByName("btn_yes"));
    harness.advance(0.5f);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screen->resets, 1);
    // Other buttons open nothing.
    tapNode(layout->getNodeByName("btn_next"));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DecorationBase, PromptNextButtonAndHiding) {
    DecorationProbe* screen = open();
    StudioLayer* layout = screen->getStudioLayer();
    // The step base pulses "btn_next"; the decoration base stops it once entered.
    EXPECT_EQ(layout->getNodeByName("btn_next")->getNumberOfRunningActions(), 0u);
    engine::Node* down = layout->getNodeByName("down");
    // An endless action guarantees that something is running, so the count of zero below can only
    // come from stopPrompt.
    down->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, Vec2(0, 10))));
    screen->stopPrompt();
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(down->getNumberOfRunningActions(), 0u);
    // Hiding is timed like showing: nothing after 28 frames, and exactly one hideEnd once the 29th
    // has passed.
    screen->hideCatagore();
    harness.step(28);
    EXPECT_EQ(screen->hides, 0);
    harness.step(2);
    EXPECT_EQ(screen->hides, 1);
}

}  // namespace

namespace {

class DecorationLifetime : public BasesStage {};

TEST_F(DecorationLifetime, AScreenWithAChosenItemLeavesNothingBehind) {
    // One full life of a screen in a scene of its own, from opening to the replacement by an empty
    // scene. The lambda leaves nothing on the fixture's scene.
    auto cycle = [&] {
        engine::Scene* next = engine::Scene::create();
        auto* screen = dynamic_cast<DecorationProbe*>(DecorationProbe::createObject());
        next->addChild(screen);
        engine::Director::getInstance()->replaceScene(next);
        // A scene replacement takes effect with the following frames, so the screen has to be
        // running before its list is filled and shown.
        harness.step(2);
        screen->creatIcon(0);
        screen->showCatagore();
        harness.advance(1.2f);
        // The tap puts the marker under the second item and the switch of category then drops that
        // item. This is the path on which a reference to either could be left over.
        harness.tap(worldAnchor(screen->getItemList()->getItems()[1]));
        screen->creatIcon(1);
        harness.step();
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        harness.step(3);
        // Textures held only by the cache count as live objects too, so they are dropped before
        // counting.
        engine::TextureCache::getInstance()->removeUnusedTextures();
    };
    cycle();
    // The count is taken after a first cycle, because things created once and kept would otherwise
    // look like a leak. The second cycle must then add nothing.
    const std::size_t live = engine::Ref::liveCount();
    cycle();
    EXPECT_EQ(engine::Ref::liveCount(), live);
}

}  // namespace
