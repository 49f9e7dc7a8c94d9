// The running scene on the screen target: design-to-frame fitting, drawing order, screenshots.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Ref.h"
#include "platform/Headless.h"
#include "nodes/LayerColor.h"
#include "nodes/Sprite.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

TEST(Screen, ScreenshotShowsTheSceneFittedToTheFrameTopRowFirst) {
    Headless headless(Size(320, 480), true);  // half the 640 × 960 design
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 640, 960));
    RefPtr<Texture2D> tex = solidTexture(40, 40, Color4B::WHITE);
    tex->release();
    Sprite* high = Sprite::createWithTexture(tex);
    high->setColor(Color3B(255, 0, 0));
    high->setPosition(100, 900);  // near the top left in design points
    scene->addChild(high);
    // Drawing order: z-order first, then order of arrival.
    Sprite* under = Sprite::createWithTexture(tex);
    under->setColor(Color3B(0, 255, 0));
    under->setPosition(320, 480);
    scene->addChild(under, 2);
    Sprite* over = Sprite::createWithTexture(tex);
    over->setColor(Color3B(255, 255, 0));
    over->setPosition(330, 480);
    scene->addChild(over, 1);
    Director::getInstance()->runWithScene(scene);
    headless.step();

    Image* shot = headless.screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 320);
    EXPECT_EQ(shot->getHeight(), 480);
    auto at = [&](int x, int yFromTop) { return shot->getPixelRGBA(x, yFromTop); };
    EXPECT_EQ(at(5, 470), 0xFFFF0000u);    // blue background
    EXPECT_EQ(at(50, 30), 0xFF0000FFu);    // the red sprite: design (100, 900) -> frame (50, 30 from the top)
    EXPECT_EQ(at(160, 240), 0xFF00FF00u);  // z 2 drawn over z 1
    EXPECT_EQ(at(172, 240), 0xFF00FFFFu);  // only the yellow one reaches this far right

    const std::string path = tempPath("screenshot.png");
    ASSERT_TRUE(shot->saveToFile(path, false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getPixelRGBA(50, 30), 0xFF0000FFu);
    std::remove(path.c_str());
}

TEST(Screen, HiddenNodesAndTheirChildrenAreNotDrawn) {
    Headless headless(Size(64, 96), true);
    Scene* scene = Scene::create();
    LayerColor* hidden = LayerColor::create(Color4B(255, 0, 0, 255), 640, 960);
    hidden->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 640, 960));
    hidden->setVisible(false);
    scene->addChild(hidden);
    Director::getInstance()->runWithScene(scene);
    headless.step();
    Image* shot = headless.screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getPixelRGBA(10, 10), 0xFF000000u);  // the opaque black clear colour
}
