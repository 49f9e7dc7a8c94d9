// The eating screens' fixture: a writable folder of the test's own, where the decoration screen's
// picture of the food is saved, and the eating screen pushed over a screen below, the way the
// decoration screen pushes it. Also the checks that are the same on every eating screen.
//
//   class CookieEatLayerTest : public testkit::EatScreenTest<CookieEatLayer> {
//   protected:
//       CookieEatLayerTest() : EatScreenTest("cookie_eat") {}
//   };
//
//   TEST_F(CookieEatLayerTest, ...) {
//       saveFood(200, 200, Color4B(200, 140, 60, 255));
//       start();                                        // `eat`, `below`, `opened` are set
//       ...
//   }
#pragma once

#include <string>
#include <utility>

#include "common/AblumLayer.h"
#include "engine.h"
#include "support/Nodes.h"
#include "support/Pictures.h"
#include "support/ScreenTest.h"

namespace testkit {

template <typename Eat>
class EatScreenTest : public ScreenTest {
protected:
    explicit EatScreenTest(std::string folder) : _folder(std::move(folder)) {}

    void SetUp() override {
        ScreenTest::SetUp();
        useOwnWritableFolder(_folder);
    }

    // A picture of the decorated food, one colour, saved where the decoration screen saves it.
    void saveFood(int width, int height, engine::Color4B colour) {
        ASSERT_TRUE(writePng(foodPicture(), width, height, solid(colour)));
    }

    // Shows a screen below, then a new eating screen pushed over it; one frame on.
    Eat* start() {
        below = engine::Layer::create();
        show(below);
        eat = Eat::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(eat);
        director()->pushScene(scene);
        stepFrames(1);
        opened = now();
        return eat;
    }

    // After a tap on "btn_camer": the photo panel over the screen (z-order 30) holds a picture of
    // the whole screen, the buttons are back, and the camera and panel sounds have played.
    void expectPhotoOfTheScreen() {
        auto* panel = findOfType<AblumLayer>(eat);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLocalZOrder(), 30);
        ASSERT_NE(panel->getImage(), nullptr);
        EXPECT_EQ(panel->getImage()->getWidth(), 640);
        EXPECT_EQ(panel->getImage()->getHeight(), 960);
        EXPECT_TRUE(node("uiLayer")->isVisible()) << "the buttons are hidden only for the picture";
        EXPECT_EQ(effectTimes("sound/camera.mp3").size(), 1u);
        EXPECT_EQ(effectTimes("sound/general/pop_up_open.mp3").size(), 1u);
    }

    // After a tap on "btn_next": a page turn of 1.2 s to the food choice, with no scene left below.
    void expectANewGameAtTheFoodChoice() {
        auto* turn = dynamic_cast<engine::TransitionPageTurn*>(running());
        ASSERT_NE(turn, nullptr);
        EXPECT_FLOAT_EQ(turn->getDuration(), 1.2f);
        EXPECT_EQ(director()->getSceneCount(), 1u) << "a new game: nothing stays below";
        step(1.3);
        EXPECT_EQ(classNameOf(screen()), "ChooseLayer");
    }

    engine::Node* below = nullptr;
    Eat* eat = nullptr;
    double opened = 0;

private:
    std::string _folder;
};

}  // namespace testkit
