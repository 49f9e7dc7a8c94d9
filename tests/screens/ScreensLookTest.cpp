// The loading, home and food choice screens drawn by the renderer, as a child sees them: the
// screenshots are saved into build/screenshots/ to look at, and a few pixels are checked (the
// treats, the play button and the cards are there and in their colours).
#include <filesystem>

#include "ChooseLayer.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "common/FocusRing.h"
#include "common/ParentalGate.h"
#include "pixels/Image.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

class ScreensLook : public ScreenTest {
protected:
    explicit ScreensLook(Size frame = Size(640, 960)) : ScreenTest(true, frame) {}

    // Frames are not drawn while time runs (only the screenshots are): big frames stay quick.
    void SetUp() override {
        ScreenTest::SetUp();
        _renderer = director()->getRenderer();
        director()->setRenderer(nullptr);
    }
    void TearDown() override {
        director()->setRenderer(_renderer);
        ScreenTest::TearDown();
    }

    // Draws the running scene and keeps it as build/screenshots/<name>.png.
    void shoot(const std::string& name) {
        director()->setRenderer(_renderer);
        image.reset(game().screenshot());  // (pooled: kept by this reference)
        director()->setRenderer(nullptr);
        ASSERT_NE(image.get(), nullptr);
        const std::filesystem::path folder =
            std::filesystem::path(SPLASH_RES_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(image->saveToFile((folder / (name + ".png")).string()));
    }
    struct Rgb {
        int r, g, b;
    };
    // The colour drawn at a world point (design and frame are both 640 x 960 here).
    Rgb at(float x, float y) {
        uint32_t p = image->getPixelRGBA(static_cast<int>(x), image->getHeight() - 1 - static_cast<int>(y));
        return {static_cast<int>(p & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>((p >> 16) & 0xff)};
    }
    Rgb atNode(Node* node) {
        Vec2 c = worldCentre(node);
        return at(c.x, c.y);
    }
    RefPtr<Image> image;

private:
    Renderer* _renderer = nullptr;
};

TEST_F(ScreensLook, TheLoadingScreenWithItsFullShelves) {
    LoadingLayer* loading = LoadingLayer::create();
    const double t0 = runFirst(loading);
    runUntil(t0 + 7.0);
    shoot("loading");
    // a pink donut on the top shelf, the girl's face beside the stand, the red-and-white stripes
    Node* donut = loading->findDescendant("donut0");
    Vec2 ring = donut->convertToWorldSpace(
        Vec2(donut->getContentSize().width * 0.2f, donut->getContentSize().height / 2));
    Rgb pink = at(ring.x, ring.y);
    EXPECT_GT(pink.r, 200);
    EXPECT_GT(pink.r, pink.g + 40);
    Rgb sky = at(320, 955);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
}

TEST_F(ScreensLook, TheHomeScreenAfterItsEntrance) {
    HomeLayer* home = HomeLayer::create();
    const double t0 = runFirst(home);
    runUntil(t0 + 6.0);
    shoot("home");
    Node* play = home->findDescendant("btn_play");
    Vec2 c = worldCentre(play);
    Rgb face = at(c.x + 100, c.y + 25);
    EXPECT_GT(face.g, face.r) << "a mint play button";
    Rgb cookie = atNode(home->findDescendant("food0"));
    EXPECT_GT(cookie.r, cookie.b + 40) << "a baked cookie";
}

TEST_F(ScreensLook, TheGrownUpGateWithItsRingHalfFilled) {
    HomeLayer* home = HomeLayer::create();
    runUntil(runFirst(home) + 5.0);
    tap("btn_privacy");
    const Vec2 hold = pointOf(ParentalGate::kHold);
    game().touchDown(hold);
    step(1.5);
    shoot("home-gate");
    game().touchUp(hold);  // let go early: the gate closes
    Rgb star = at(hold.x + 60, hold.y);
    EXPECT_GT(star.r, star.b + 60) << "a yellow star button";
    Rgb top = at(320, 480 + 5 + ParentalGate::kRingRadius);
    EXPECT_GT(top.r, top.b + 60) << "the ring's first dot is filled (orange)";
    Rgb last = at(320 - 0.26f * ParentalGate::kRingRadius, 485 + 0.966f * ParentalGate::kRingRadius);
    EXPECT_GT(last.b + 20, last.r) << "the ring's last dot is still pale";
}

TEST_F(ScreensLook, TheFocusRingAroundThePlayButton) {
    HomeLayer* home = HomeLayer::create();
    runUntil(runFirst(home) + 5.0);
    while (FocusRing::next() && FocusRing::focused()->getName() != "btn_play") {
    }
    step(0.5);  // the ring's pulse at full strength
    shoot("home-focus");
    const Rect ring = node(FocusRing::kRingName)->getBoundingBox();
    Rgb edge = at(ring.getMidX(), ring.getMaxY() - 4);
    EXPECT_GT(edge.r, 180) << "an orange ring above the button";
    EXPECT_LT(edge.b, 120);
}

TEST_F(ScreensLook, TheChoiceScreenWithItsThreeCards) {
    ChooseLayer* choose = ChooseLayer::create();
    const double t0 = runFirst(choose);
    runUntil(t0 + 3.2);
    shoot("choose");
    const char* modules[] = {"Cookie", "Icecream", "Slushy"};
    Rgb cards[3];
    for (int i = 0; i < 3; ++i) {
        Node* card = choose->findDescendant(modules[i]);
        cards[i] = at(card->convertToWorldSpace(Vec2(card->getContentSize().width * 0.5f, 30)).x,
                      card->convertToWorldSpace(Vec2(0, 30)).y);
    }
    EXPECT_GT(cards[0].r + cards[0].g, 2 * cards[0].b + 100) << "a lemon card for the cookies";
    EXPECT_GT(cards[1].r, cards[1].g + 80) << "a strawberry card for the ice cream";
    EXPECT_GT(cards[2].b, cards[2].r) << "a sky card for the slushy";
}

TEST_F(ScreensLook, ThePickWithItsCelebration) {
    ChooseLayer* choose = ChooseLayer::create();
    const double t0 = runFirst(choose);
    runUntil(t0 + 3.0);
    tapNode(choose->findDescendant("Icecream"));
    runUntil(now() + 1.3);
    shoot("choose_pick");
    Rgb middle = at(320, 480 - 60);
    EXPECT_GT(middle.r, middle.b) << "the ice-cream card in the middle";
}

// Phones taller than 2:3 and 3:4 tablets: the layouts are fitted to the visible area, so every
// node the screens show stays on screen; the pictures are kept to look at.
class ScreensOnOtherFrames : public ScreensLook, public ::testing::WithParamInterface<Size> {
protected:
    ScreensOnOtherFrames() : ScreensLook(GetParam()) {}
    std::string frameName() const {
        return std::to_string(int(GetParam().width)) + "x" + std::to_string(int(GetParam().height));
    }
    void expectOnScreen(Node* root, const std::vector<std::string>& names) {
        const Rect visible(director()->getVisibleOrigin(), director()->getVisibleSize());
        for (const std::string& name : names) {
            Node* node = root->findDescendant(name);
            ASSERT_NE(node, nullptr) << name;
            Vec2 c = worldCentre(node);
            EXPECT_TRUE(visible.containsPoint(c)) << name << " at " << c.x << "," << c.y;
        }
    }
};

TEST_P(ScreensOnOtherFrames, EveryScreenFitsTheVisibleArea) {
    LoadingLayer* loading = LoadingLayer::create();
    double t0 = runFirst(loading);
    runUntil(t0 + 7.0);
    shoot("loading_" + frameName());
    expectOnScreen(loading, {"tent", "girl", "logo", "donut0", "cupcake2", "loading_text"});

    director()->replaceScene([] {
        Scene* s = Scene::create();
        s->addChild(HomeLayer::create());
        return s;
    }());
    game().step();
    t0 = now();
    runUntil(t0 + 6.0);
    shoot("home_" + frameName());
    expectOnScreen(findOfType<HomeLayer>(running()),
                   {"logo", "girl1", "food0", "food1", "food2", "btn_play", "btn_more", "btn_privacy"});

    director()->replaceScene([] {
        Scene* s = Scene::create();
        s->addChild(ChooseLayer::create());
        return s;
    }());
    game().step();
    t0 = now();
    runUntil(t0 + 3.2);
    shoot("choose_" + frameName());
    expectOnScreen(findOfType<ChooseLayer>(running()), {"title", "Cookie", "Icecream", "Slushy"});
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreensOnOtherFrames, ::testing::Values(Size(1080, 1920), Size(1536, 2048)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
