// Decorating the cone: the entrance (the stand, then the panels and the category boxes, last box
// first), toppings kept over the scoop, candies dropped by taps that start and end on the ice cream,
// cream pieces that fly on and are dragged only up to 30 points above the scoop, the no-decoration
// icon of one category, syrup bottles sharing a painter, next ignored right after a shake, the
// saved picture and the eating screen over this one, and nothing left behind.
#include <set>

#include "AddSauce.h"
#include "AddSprinkle.h"
#include "common/FilePathUtil.h"
#include "common/MyScollView.h"
#include "common/TouchMoveComponent.h"
#include "common/TramaHelper.h"
#include "icecream/IcecreamConeDecorationLayer.h"
#include "icecream/IcecreamFoodData.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

class IcecreamConeDecorationLayerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Candy, fruit and sprinkle pictures of our own, in front of the game's.
        FileUtils* files = FileUtils::getInstance();
        // Taken before the extra folder is added and captured by value, so the clean-up puts back
        // exactly the old list.
        const std::vector<std::string> paths = files->getSearchPaths();
        files->addSearchPath(std::string(SPLASH_RES_DIR) + "/../fixtures/icecream-decoration", true);
        // File counts are cached, and a count made with the old search paths would hide the test's
        // own pictures. The clean-up clears the cache again for the same reason in reverse.
        FilePathUtil::clearFileNumCache();
        // The next button writes a picture of the ice cream. A folder of its own keeps a picture
        // from elsewhere from passing for the one saved here.
        useOwnWritableFolder("icecream_dec");
        restoreAfter([paths] {
            FileUtils::getInstance()->setSearchPaths(paths);
            FilePathUtil::clearFileNumCache();
            IcecreamFoodData::setFlavor("vanilla");
        });
    }
    // Opens the screen for a strawberry ice cream and waits until the boxes are in.
    IcecreamConeDecorationLayer* start() {
        dec = open<IcecreamConeDecorationLayer>([] { IcecreamFoodData::setFlavor("strawberry"); });
        // The first box, which pops last, is in at about 2.2 s, so 3.0 s leaves some room and
        // input is on again.
        runUntil(openedAt() + 3.0);
        return dec;
    }
    KDS::MyScollView* row() { return dec->getItemList(); }
    void chooseBox(const std::string& category) {
        tap(category);
        step(1.2);  // the row slides in
    }
    // A box must have been chosen first, as the row is empty until then and the index is not
    // checked. In the candy and cream rows item 0 clears the toppings and the pieces begin at 1.
    void chooseItem(int i) {
        tap(worldCentre(row()->getItems()[std::size_t(i)]));
        step(0.1);
    }
    Sprite* iceCream() { return dec->getIceCream(); }
    // Takes fractions of the picture's size: (0, 0) is the lower-left corner and (1, 1) the
    // upper-right. Values outside 0 to 1 give points off the ice cream, so 2.5 lies one and a half
    // widths beyond its right edge.
    Vec2 iceCreamAt(float fx, float fy) {
        const Size s = iceCream()->getContentSize();
        return iceCream()->convertToWorldSpace(Vec2(s.width * fx, s.height * fy));
    }
    float iceCreamTop() { return iceCreamAt(0, 1).y; }
    // Searches the whole screen and not just the topping holder, so it also finds pieces still in
    // flight, which hang on the screen itself. The result is a snapshot and has to be fetched
    // again after anything is added or removed.
    std::vector<Node*> named(const std::string& name) {
        std::vector<Node*> found;
        TramaHelper::visitAllNode(dec, [&](Node* n) {
            if (n->getName() == name) found.push_back(n);
        });
        return found;
    }
    // The sauce pictures of the drops a painter has made.
    std::set<std::string> dropPictures(AddSauce* painter) {
        // A set, so that many drops with the same picture count once and its size tells how many
        // different sauces were used.
        std::set<std::string> pictures;
        TramaHelper::visitAllNode(painter, [&](Node* n) {
            if (auto* s = dynamic_cast<Sprite*>(n); s && s->getTexture())
                pictures.insert(s->getTexture()->getPath());
        });
        return pictures;
    }

    // Not owned. The reset test points it at the new screen, because the helpers above search
    // whatever it refers to.
    IcecreamConeDecorationLayer* dec = nullptr;
};

bool endsWith(const std::string& s, const std::string& tail) {
    // The length is compared first: for a string shorter than the tail the unsigned subtraction
    // would wrap round to a huge position and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(IcecreamConeDecorationLayerTest, TheStandJumpsInThenThePanelsAndTheBoxesPopLastFirst) {
    dec = open<IcecreamConeDecorationLayer>([] { IcecreamFoodData::setFlavor("mint"); });
    EXPECT_TRUE(dec->getSlideButtons().empty());
    EXPECT_EQ(dec->getCategories(),
              (std::vector<std::string>{"candy", "cream", "fruit", "sprinkle", "syrup"}));
    EXPECT_NE(iceCream()->getTexture()->getPath().find("icecream _make3/mint3.png"), std::string::npos);
    EXPECT_EQ(node("cone_1")->getLocalZOrder(), 300) << "the cone's front covers the toppings";
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(node("stand")->isVisible());
    for (const char* name : {"btn_next", "btn_reset", "decBg", "icon_bg"})
        EXPECT_FALSE(node(name)->isVisible()) << name;
    step(0.4 + kFrame);
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_TRUE(node("decBg")->isVisible());
    runUntil(openedAt() + 1.4 + kFrame);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled()) << "the stand has landed";
    // The boxes pop once the panel is in, the last one first.
    runUntil(openedAt() + 1.3 + 0.3 + 2 * kFrame);
    // At 1.6 s the last box has had its 0.3 s to pop while the first has barely begun. The first
    // starts 0.6 s later than the last and is therefore full size at 2.2 s, the next moment
    // checked.
    EXPECT_FLOAT_EQ(node("syrup")->getScale(), 1.0f);
    EXPECT_LT(node("candy")->getScale(), 0.1f);
    EXPECT_FALSE(node("icon_bg")->isVisible());
    runUntil(openedAt() + 1.3 + 0.6 + 0.3 + 2 * kFrame);
    EXPECT_TRUE(node("icon_bg")->isVisible()) << "with the first box";
    EXPECT_TRUE(row()->getItems().empty()) << "no category chosen yet";
}

TEST_F(IcecreamConeDecorationLayerTest, ToppingsShowOverTheScoopAndTheBandAboveIt) {
    start();
    auto* clip = findOfType<ClippingNode>(iceCream());
    ASSERT_NE(clip, nullptr);
    // A pixel of the stencil counts once its alpha is above this value, so even the faint edge of
    // the scoop's picture lets toppings show.
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);
    Node* stencil = clip->getStencil();
    ASSERT_NE(stencil, nullptr);
    // Slightly smaller than the scoop, which keeps toppings a little inside its outline.
    EXPECT_FLOAT_EQ(stencil->getScale(), 0.97f);
    ASSERT_EQ(stencil->getChildrenCount(), 1u);
    Node* band = stencil->getChildren()[0];
    EXPECT_EQ(band->getPosition(), Vec2(-559.5f, 103.02f));
    // Content size times scale gives the band's real extent in the stencil's units, whatever the
    // size of the picture it is made from.
    EXPECT_NEAR(band->getContentSize().width * band->getScaleX(), 1400, 0.01);
    EXPECT_NEAR(band->getContentSize().height * band->getScaleY(), 700, 0.01);
    // Being inside the clip is what cuts the toppings to the scoop; a piece that hangs on the
    // screen itself, as during its flight, is not cut.
    EXPECT_EQ(dec->getDecorationHolder()->getParent(), clip);
}

TEST_F(IcecreamConeDecorationLayerTest, CandiesDropWhereATapStartsAndEndsOnTheIceCream) {
    start();
    chooseBox("candy");
    chooseItem(1);
    EXPECT_TRUE(node("down")->isVisible());
    EXPECT_TRUE(dec->getFinger()->isVisible());
    tap(iceCreamAt(0.5f, 0.6f));
    EXPECT_FALSE(node("down")->isVisible()) << "the prompt goes at the first candy";
    // The candy is given time to finish its drop, since its scale is read below.
    step(0.2 + kFrame);
    std::vector<Node*> candies = named("candydec");
    ASSERT_EQ(candies.size(), 1u);
    EXPECT_EQ(candies[0]->getParent(), dec->getDecorationHolder());
    // The candy hangs under the ice cream and is scaled with it, so the two scales are multiplied
    // to get the size seen. One of three sizes is used, hence the three-way check.
    const float size = candies[0]->getScale() * iceCream()->getScale();
    EXPECT_TRUE(std::abs(size - 0.6f) < 1e-4 || std::abs(size - 0.7f) < 1e-4 || std::abs(size - 0.8f) < 1e-4)
        << size;
    EXPECT_EQ(effectTimes("sound/general/decoration_tap.mp3").size(), 1u);

    // Each of the two drags has just one end on the ice cream. Neither may drop a candy, so the
    // count stays at 1.
    drag(iceCreamAt(0.5f, 0.6f), iceCreamAt(2.5f, 0.6f));   // ends off it
    drag(iceCreamAt(-1.0f, 0.6f), iceCreamAt(0.5f, 0.6f));  // starts off it
    EXPECT_EQ(named("candydec").size(), 1u);

    chooseItem(0);  // no candies
    EXPECT_TRUE(named("candydec").empty());
    EXPECT_EQ(effectTimes("sound/7.reset.mp3").size(), 1u);
    // Item 0 clears the candies but does not become the chosen one: the tap drops item 1 again.
    tap(iceCreamAt(0.5f, 0.6f));
    EXPECT_EQ(named("candydec").size(), 1u) << "taps still drop the candy chosen last";
}

TEST_F(IcecreamConeDecorationLayerTest, ACreamPieceFliesOnAndIsDraggedNoHigherThanThirtyPointsAboveTheScoop) {
    start();
    // A candy goes on first so that clearing the creams at the end has another kind of topping to
    // spare.
    chooseBox("candy");
    chooseItem(1);
    tap(iceCreamAt(0.5f, 0.6f));
    chooseBox("cream");
    chooseItem(1);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "one piece at a time";
    ASSERT_EQ(named("creamdec").size(), 1u);
    Node* piece = named("creamdec")[0];
    // In flight the piece belongs to the screen. Only on landing is it moved into the holder, and
    // input stays off until then.
    EXPECT_EQ(piece->getParent(), dec);
    step(0.7 + kFrame);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(piece->getParent(), dec->getDecorationHolder());
    EXPECT_FLOAT_EQ(piece->getScale(), 1.2f);
    EXPECT_NEAR(worldCentre(piece).y, iceCreamTop() - 180, 1);
    EXPECT_NE(findOfType<ParticleSystem>(dec), nullptr);
    EXPECT_EQ(effectTimes("sound/general/decoration_others.mp3").size(), 1u);
    EXPECT_EQ(effectTimes("sound/general/draw_success.mp3").size(), 1u);
    ASSERT_NE(piece->getComponent("TouchMoveComponent"), nullptr);

    // The piece starts 180 points below the top, so 400 points up would take it 220 above, far
    // past the limit of 30.
    drag(worldCentre(piece), worldCentre(piece) + Vec2(0, 400), 80);
    EXPECT_LE(worldCentre(piece).y, iceCreamTop() + 30 + 0.01);
    // The drag goes in 80 moves of 5 points, so the last allowed move ends less than 5 points
    // short of the limit; 6 leaves a little for rounding.
    EXPECT_GT(worldCentre(piece).y, iceCreamTop() + 30 - 6) << "it went as far as it may";

    chooseItem(0);  // no creams
    EXPECT_TRUE(named("creamdec").empty());
    EXPECT_EQ(named("candydec").size(), 1u) << "the other toppings stay";
}

TEST_F(IcecreamConeDecorationLayerTest, AFruitPieceFliesOnAtHalfACreamsSizeAndMovesOnlyWhileFruitIsChosen) {
    start();
    chooseBox("fruit");
    chooseItem(1);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "one piece at a time";
    ASSERT_EQ(named("fruitdec").size(), 1u);
    Node* piece = named("fruitdec")[0];
    EXPECT_EQ(piece->getParent(), dec);
    step(0.7 + kFrame);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(piece->getParent(), dec->getDecorationHolder());
    // A cream piece lands at 1.2, so this is half of it.
    EXPECT_FLOAT_EQ(piece->getScale(), 0.6f);
    EXPECT_NEAR(worldCentre(piece).x, worldCentre(iceCream()).x, 1);
    EXPECT_NEAR(worldCentre(piece).y, iceCreamTop() - 180, 1);
    EXPECT_EQ(effectTimes("sound/general/decoration_others.mp3").size(), 1u);

    Vec2 at = worldCentre(piece);
    drag(at, at + Vec2(40, 30), 10);
    EXPECT_NEAR(worldCentre(piece).x, at.x + 40, 1);
    EXPECT_NEAR(worldCentre(piece).y, at.y + 30, 1);
    // The piece keeps its place in the holder when the box changes, but no longer answers to
    // touches. Choosing fruit again makes the same piece movable without placing a new one.
    chooseBox("candy");  // another box: the fruit stays put
    at = worldCentre(piece);
    drag(at, at + Vec2(-40, 0), 10);
    // Compared exactly and not within a point, since a piece that ignores the drag must not shift
    // at all.
    EXPECT_EQ(worldCentre(piece), at);
    chooseBox("fruit");
    drag(at, at + Vec2(-40, 0), 10);
    EXPECT_NEAR(worldCentre(piece).x, at.x - 40, 1);
}

TEST_F(IcecreamConeDecorationLayerTest, ASecondBottleFeedsTheSamePainterAndTheSyrupBoxAgainStartsANewOne) {
    start();
    chooseBox("syrup");
    chooseItem(1);  // banana
    step(0.7 + kFrame);
    ASSERT_EQ(named("syrupspen").size(), 1u);
    Node* bottle = named("syrupspen")[0];
    EXPECT_FLOAT_EQ(bottle->getScale(), 0.7f);
    EXPECT_FLOAT_EQ(bottle->getRotation(), 180);
    AddSauce* painter = dec->getSyrupPainter();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->getName(), "syrupdec");
    EXPECT_EQ(painter->getParent(), dec->getDecorationHolder());
    EXPECT_TRUE(endsWith(painter->getSaucePath(), "syrup/banana1.png"));
    // The bottle is dragged to the left of the middle here and to the right with the second sauce,
    // so that both leave drops of their own.
    drag("syrupspen", worldCentre(iceCream()) + Vec2(-60, 120), 20);
    const std::set<std::string> first = dropPictures(painter);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(endsWith(*first.begin(), "syrup/banana1.png"));

    chooseItem(2);  // blueberry
    EXPECT_EQ(named("syrupspen").size(), 1u) << "the first bottle is gone";
    step(0.7 + kFrame);
    // The same painter goes on with a new sauce path. The path applies to new drops only, which is
    // why both pictures are found below.
    EXPECT_EQ(dec->getSyrupPainter(), painter);
    EXPECT_TRUE(endsWith(painter->getSaucePath(), "syrup/blueberry1.png"));
    drag("syrupspen", worldCentre(iceCream()) + Vec2(60, 120), 20);
    const std::set<std::string> both = dropPictures(painter);
    EXPECT_EQ(both.size(), 2u) << "the banana drops keep their picture";

    chooseBox("cream");
    EXPECT_TRUE(named("syrupspen").empty());
    chooseBox("syrup");
    // Pressing the syrup box lets go of the painter without removing it: its drops stay in the
    // holder, and the next bottle has to make another one.
    EXPECT_EQ(dec->getSyrupPainter(), nullptr);
    chooseItem(1);
    step(0.7 + kFrame);
    ASSERT_NE(dec->getSyrupPainter(), nullptr);
    // The old painter is still alive in the holder, so two different addresses do mean two
    // painters.
    EXPECT_NE(dec->getSyrupPainter(), painter);
    EXPECT_EQ(painter->getParent(), dec->getDecorationHolder()) << "the old trace stays";
}

TEST_F(IcecreamConeDecorationLayerTest, AReadySyrupPutsTheBottleAwayDropsOntoTheTopAndCanBeDragged) {
    start();
    chooseBox("syrup");
    chooseItem(1);  // a bottle
    step(0.7 + kFrame);
    ASSERT_NE(dec->getSyrupPainter(), nullptr);
    ASSERT_EQ(named("syrupspen").size(), 1u);

    chooseItem(3);  // the first ready syrup
    EXPECT_TRUE(named("syrupspen").empty()) << "the bottle is put away";
    EXPECT_EQ(dec->getSyrupPainter(), nullptr) << "the next bottle paints afresh";
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    Sprite* syrup = nullptr;
    for (Node* n : named("syrupdec"))
        if (n->getParent() == dec) syrup = dynamic_cast<Sprite*>(n);
    ASSERT_NE(syrup, nullptr);
    EXPECT_TRUE(endsWith(syrup->getTexture()->getPath(), "dec/syrup/syrup1.png"));
    // In flight the syrup is placed by a point at 85 % of its height, so that its upper part meets
    // the top of the scoop. Once landed it is anchored at its centre like the other movable
    // pieces.
    EXPECT_EQ(syrup->getAnchorPoint(), Vec2(0.5f, 0.85f));
    EXPECT_LT(syrup->getScale(), 0.5f) << "it comes small and grows";
    step(0.5 + kFrame);
    // Its 85 % point lands 80 points below the middle of the ice cream's top edge.
    const Size size = iceCream()->getContentSize();
    const Vec2 top = iceCream()->convertToWorldSpace(Vec2(size.width / 2, size.height - 80));
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(syrup->getParent(), dec->getDecorationHolder());
    EXPECT_EQ(syrup->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Measured in world units, so that any scale of the ice cream is included, as it is in the
    // positions compared below.
    const float height = syrup->convertToWorldSpace(Vec2(0, syrup->getContentSize().height)).y -
                         syrup->convertToWorldSpace(Vec2::ZERO).y;
    EXPECT_FLOAT_EQ(syrup->getScale(), 1.0f);
    EXPECT_NEAR(worldCentre(syrup).x, top.x, 1);
    // From the 85 % point down to the centre is 0.85 - 0.5 = 0.35 of the height: a syrup 200
    // points tall has its centre 70 below the landing point. A different value would mean that the
    // picture jumped when its anchor changed.
    EXPECT_NEAR(worldCentre(syrup).y, top.y - 0.35f * height, 1);
    EXPECT_EQ(effectTimes("sound/general/draw_success.mp3").size(), 2u)
        << "the bottle's stars, then the syrup's";

    const Vec2 at = worldCentre(syrup);
    drag(at, at + Vec2(-30, -20), 10);
    EXPECT_NEAR(worldCentre(syrup).x, at.x - 30, 1);
    EXPECT_NEAR(worldCentre(syrup).y, at.y - 20, 1);
}

TEST_F(IcecreamConeDecorationLayerTest,
       NextRightAfterAShakeDoesNothingThenSavesTheIceCreamAndBringsTheEatingScreen) {
    start();
    chooseBox("sprinkle");
    chooseItem(1);
    AddSprinkle* shaker = dec->getShaker();
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->getName(), "sprinkledec");
    EXPECT_TRUE(shaker->isEnable());
    EXPECT_EQ(shaker->getSprinklePath().size(), 4u);
    tap(iceCreamAt(0.5f, 0.8f));
    EXPECT_TRUE(dec->isSprinkling());
    EXPECT_EQ(effectTimes("sound/general/decoration_sprinkle.mp3").size(), 1u);
    // Pressed while the sprinkles are still falling. Neither a picture nor a second scene may come
    // of it, and the press is not kept for later: next has to be tapped again once the shake is
    // over.
    tap("btn_next");
    step(0.1);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(foodPicture()));
    EXPECT_EQ(director()->getSceneCount(), 1u);
    step(0.9);
    EXPECT_FALSE(dec->isSprinkling());

    // Noted before saving, because the ice cream's position and anchor must be the same afterwards
    // for the player who comes back to this screen.
    const Vec2 place = iceCream()->getPosition();
    tap("btn_next");
    // No time is stepped in between: the picture has to be on disk by the end of the tap, before
    // the eating screen runs. It must exist, or loading it below would fail.
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(foodPicture()));
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(foodPicture()));
    const Size size = iceCream()->getContentSize();
    // The picture is 200 larger than the ice cream in both directions, which leaves room for
    // toppings that reach past its edge, such as a cream piece above the top.
    EXPECT_EQ(saved.getWidth(), int(size.width) + 200);
    EXPECT_EQ(saved.getHeight(), int(size.height) + 200);
    EXPECT_EQ(iceCream()->getPosition(), place) << "back in its place";
    EXPECT_EQ(iceCream()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    expectFade(Color3B(47, 150, 180), 0.8f);
    EXPECT_EQ(director()->getSceneCount(), 2u) << "the eating screen goes over this one";
    // With this flag off the screen skips its entrance when the eating screen is popped.
    EXPECT_FALSE(dec->isFirstEntry());
    step(1.0);
    EXPECT_EQ(classNameOf(screen()), "IcecreamEatLayer");
}

TEST_F(IcecreamConeDecorationLayerTest, PressingTheChosenBoxAgainPutsTheShakerAwayAndKeepsIt) {
    start();
    chooseBox("sprinkle");
    chooseItem(1);
    AddSprinkle* shaker = dec->getShaker();
    ASSERT_NE(shaker, nullptr);
    // The box is already chosen, so this press closes it instead of switching. The shaker is only
    // disabled, while choosing another box drops it altogether.
    tap("sprinkle");
    step(0.5);
    EXPECT_EQ(dec->getShaker(), shaker) << "kept for the next sprinkle";
    EXPECT_FALSE(shaker->isEnable());
    tap(iceCreamAt(0.5f, 0.8f));
    EXPECT_FALSE(dec->isSprinkling()) << "a tap scatters nothing now";
    chooseBox("candy");
    EXPECT_EQ(dec->getShaker(), nullptr) << "another box lets it go";
}

TEST_F(IcecreamConeDecorationLayerTest, BackFromEatingTheToppingsStayAndTheEntranceDoesNotRunAgain) {
    start();
    chooseBox("cream");
    chooseItem(1);
    step(0.7 + kFrame);
    tap("btn_next");
    step(1.0);
    ASSERT_EQ(classNameOf(screen()), "IcecreamEatLayer");
    // The eating screen was pushed over this one, so popping it brings back the same object with
    // its toppings and not a rebuilt screen.
    director()->popScene();
    step(kFrame);
    EXPECT_EQ(screen(), dec);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled()) << "no entrance this time";
    EXPECT_EQ(named("creamdec").size(), 1u);
    EXPECT_EQ(node("stand")->getNumberOfRunningActions(), 0) << "the stand stays where it stood";
    chooseBox("syrup");
    // Shows that the boxes really respond after the return, not just that input is switched on.
    EXPECT_EQ(row()->getItems().size(), 16u) << "the boxes answer again";
}

TEST_F(IcecreamConeDecorationLayerTest, ResetAsksAndStartsTheScreenAfresh) {
    start();
    chooseBox("cream");
    chooseItem(1);
    step(0.7 + kFrame);
    tap("btn_reset");
    answer("btn_yes");
    step(1.0);  // the question box closes
    EXPECT_EQ(effectTimes("sound/7.reset.mp3").size(), 1u);
    // The cast gives null if the question box did not lead to a screen of this type, and the test
    // then stops before using it.
    auto* fresh = dynamic_cast<IcecreamConeDecorationLayer*>(screen());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, dec);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr) << "at once";
    // From here the helpers must search the new screen; the old one may be gone already.
    dec = fresh;
    EXPECT_TRUE(named("creamdec").empty());
}

TEST_F(IcecreamConeDecorationLayerTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start();
        chooseBox("syrup");
        chooseItem(1);
        // Less than half of the bottle's 0.7 s flight, so its actions and the painter still to
        // come are pending when the screen is replaced.
        step(0.3);  // the bottle in flight
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // The texture cache keeps pictures that nobody uses any more. They are dropped here so
        // that they are not mistaken for something the screen left behind.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace
