// The blender: the containers each flavour group brings, pieces that stay inside the glass's
// chain (poured fruit passing through poured fruit only), gravity that tilting never changes,
// the summed holding time of the blend button, crushing every cube and half, the hand-over to
// pouring, and a screen closed half-way leaving no objects or bodies behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/DragFall.h"
#include "common/TouchMoveComponent.h"
#include "engine.h"
#include "particleLayer.h"
#include "slushy/SlushyBlenderLayer.h"
#include "slushy/SlushyFoodData.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::findOfType;
using testkit::worldCentre;

namespace {

const char* const kContainers[] = {"ice", "fruit", "cola", "water", "colorBottle"};

class SlushyBlenderTest : public testkit::ScreenTest {
protected:
    SlushyBlenderTest() : testkit::ScreenTest(false) {}
    void TearDown() override {
        InputQueue::instance().setAccelerometerEnabled(false);
        testkit::ScreenTest::TearDown();
    }
    SlushyBlenderLayer* openWith(const std::string& flavor) {
        restoreAfter([] { SlushyFoodData::resetAll(); });
        screen = openWithPhysics<SlushyBlenderLayer>([flavor] { SlushyFoodData::setFlavor(flavor); });
        return screen;
    }
    // The container waiting to be dragged (it has arrived and its drag is on), or null.
    Node* waitingContainer() {
        for (const char* name : kContainers) {
            Node* n = node(name);
            if (!n || !n->isVisible()) continue;
            auto* fall = dynamic_cast<DragFall*>(n->getComponent("DragFall"));
            if (fall && fall->getMover()->isEnabled()) return n;
        }
        return nullptr;
    }
    bool lidWaiting() {
        Node* lid = node("lid");
        return lid && lid->getComponent("TouchMoveComponent");
    }
    // Drags every container over the glass and tips it with a tap, until the lid comes; the
    // names (a colouring bottle as its colour) in the order they came.
    std::vector<std::string> pourAll() {
        std::vector<std::string> order;
        for (int frames = 0; frames < 60 * 120 && !lidWaiting(); ++frames) {
            Node* container = waitingContainer();
            if (!container) {
                stepFrames();
                continue;
            }
            const std::string name = container->getName();
            order.push_back(name == "colorBottle" ? screen->getCurrentColor() : name);
            drag(worldCentre(container), worldCentre(node("limit")), 10);
            step(0.5);
            tap(worldCentre(container));
            step(0.5);
        }
        return order;
    }
    // The lid dropped on the glass and the blender settled.
    void closeLid() {
        ASSERT_TRUE(lidWaiting());
        drag(worldCentre(node("lid")), worldCentre(node("limit")), 10);
        step(0.8 + 0.8 + 0.1);
    }
    std::vector<Node*> piecesInGlass() {
        std::vector<Node*> pieces;
        for (Node* child : node("cup")->getChildren()) {
            PhysicsBody* body = PhysicsBody::getBody(child);
            if (body && body->isDynamic()) pieces.push_back(child);
        }
        return pieces;
    }

    SlushyBlenderLayer* screen = nullptr;
};

struct Flow {
    const char* flavor;
    std::vector<std::string> containers;
};

TEST_F(SlushyBlenderTest, EachFlavourGroupBringsItsContainersThenTheLid) {
    const Flow flows[] = {
        {"cola", {"ice", "cola"}},
        {"kiwi", {"ice", "fruit"}},
        {"grape", {"ice", "fruit"}},
        {"rainbow", {"ice", "water", "cyan", "blue", "red", "yellow", "green"}},
        {"love", {"ice", "water", "red", "green", "orange", "blue"}},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.flavor);
        openWith(flow.flavor);
        EXPECT_EQ(pourAll(), flow.containers);
        EXPECT_TRUE(lidWaiting());
    }
}

TEST_F(SlushyBlenderTest, PiecesStayInTheGlassAndOnlyPouredFruitPassesThroughFruit) {
    openWith("strawberry");
    step(2.0);
    Node* bowl = waitingContainer();
    ASSERT_NE(bowl, nullptr);
    ASSERT_EQ(bowl->getName(), "ice");
    drag(worldCentre(bowl), worldCentre(node("limit")), 10);
    step(0.5);
    tap(worldCentre(bowl));
    step(0.5);
    // The tipped bowl's own chain keeps holding only what is still in a bowl.
    PhysicsBody* chain = nullptr;
    for (Node* child : bowl->getChildren())
        if (PhysicsBody* body = PhysicsBody::getBody(child); body && !body->isDynamic()) chain = body;
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getCategoryBitmask(), SlushyBlenderLayer::kInBowlMask);
    for (Node* cube : piecesInGlass())
        EXPECT_FALSE(PhysicsBody::shouldCollide(*chain, *PhysicsBody::getBody(cube)));
    pourAll();
    std::vector<Node*> pieces = piecesInGlass();
    std::vector<PhysicsBody*> ice, fruit;
    for (Node* piece : pieces) {
        PhysicsBody* body = PhysicsBody::getBody(piece);
        (piece->getName().rfind("ice", 0) == 0 ? ice : fruit).push_back(body);
    }
    ASSERT_EQ(ice.size(), 6u);
    ASSERT_GE(fruit.size(), 2u);
    // Everything has settled inside the glass's walls, above its bottom.
    Node* cup = node("cup");
    const Size size = cup->getContentSize();
    for (Node* piece : pieces) {
        const Vec2 p = cup->convertToNodeSpace(piece->convertToWorldSpaceAR(Vec2::ZERO)) -
                       Vec2(size.width / 2, size.height / 2);
        EXPECT_GT(p.x, -146) << piece->getName();
        EXPECT_LT(p.x, 73) << piece->getName();
        EXPECT_GT(p.y, -130) << piece->getName();
        EXPECT_LT(p.y, 150) << piece->getName();
    }
    EXPECT_FALSE(PhysicsBody::shouldCollide(*fruit[0], *fruit[1]));
    EXPECT_TRUE(PhysicsBody::shouldCollide(*fruit[0], *ice[0]));
    EXPECT_TRUE(PhysicsBody::shouldCollide(*ice[0], *ice[1]));
    EXPECT_EQ(fruit[0]->getCategoryBitmask(),
              SlushyBlenderLayer::kInBowlMask * SlushyBlenderLayer::kPouredFactor);
    tilt(0.8, 0.2, -0.5);
    step(0.5);
    EXPECT_EQ(screen->getWorld()->getGravity(), Vec2(0, -250));
}

TEST_F(SlushyBlenderTest, TheScreenLeavesWhenTheHoldingAddsUpToTwelveSeconds) {
    openWith("cola");
    pourAll();
    closeLid();
    hold("btn", 5.0);
    EXPECT_NE(screen->getMotorSound(), -1);
    step(0.5);
    hold("btn", 0.3);  // pressed again within 1 s: the motor went on running
    EXPECT_EQ(effectTimes(SlushyBlenderLayer::kMotorSound).size(), 1u);
    step(1.5);
    EXPECT_EQ(screen->getMotorSound(), -1) << "the motor stops 1 s after a release";
    EXPECT_TRUE(screen->getFinger()->isVisible()) << "the prompt is back";
    hold("btn", 6.4);  // 11.7 s held in all, a frame or two lost to the presses
    EXPECT_FLOAT_EQ(node("cup")->getScale(), 1.0f);
    EXPECT_EQ(findOfType<particleLayer>(screen), nullptr);
    hold("btn", 0.4);
    step(0.95);
    EXPECT_GT(node("cup")->getScale(), 1.2f);
    EXPECT_NE(findOfType<particleLayer>(screen), nullptr);
    EXPECT_EQ(screen->getMotorSound(), -1);
}

TEST_F(SlushyBlenderTest, AFrameShortOfTwelveSecondsHeldItWaitsAtTwelveItFadesThroughWhiteToPouring) {
    openWith("cola");
    pourAll();
    closeLid();
    const Vec2 button = pointOf("btn");
    auto* btn = dynamic_cast<ui::Widget*>(node("btn"));
    ASSERT_NE(btn, nullptr);
    // The button held for `frames` frames: the blending runs on each of them.
    auto holdFrames = [&](int frames) {
        game().touchDown(button);
        stepFrames(frames);
        game().touchUp(button);
        stepFrames();
    };
    holdFrames(300);
    step(0.5);
    holdFrames(12 * 60 - 300 - 1);
    step(3.0);  // released, nothing goes on
    EXPECT_TRUE(btn->isEnabled());
    EXPECT_FLOAT_EQ(node("cup")->getScale(), 1.0f);
    holdFrames(1);
    EXPECT_FALSE(btn->isEnabled()) << "twelve seconds held: the blending is over";
    EXPECT_EQ(screen->getMotorSound(), -1);
    EXPECT_TRUE(btn->getComponents().empty());

    // The glass is lifted with a burst of stars, and 1.5 s later the screen fades through white.
    const double done = now();
    Scene* blending = running();
    runUntil(done + 0.9 + 1.5 - 0.05);
    EXPECT_EQ(running(), blending);
    EXPECT_NE(findOfType<particleLayer>(screen), nullptr);
    runUntil(done + 0.9 + 1.5 + 0.05);
    auto* fade = dynamic_cast<TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeColor(), Color3B::WHITE);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.2f);
    step(1.2 + 0.1);
    EXPECT_EQ(classNameOf(screenOf(running())), "SlushyFallLayer");
}

TEST_F(SlushyBlenderTest, CrushingBreaksEveryCubeThenEveryHalf) {
    openWith("rainbow");
    pourAll();
    closeLid();
    EXPECT_EQ(screen->getIceCubeCount(), 6u);
    hold("btn", 2.5);  // a cube every 0.4 s
    EXPECT_EQ(screen->getIceCubeCount(), 0u);
    EXPECT_EQ(screen->getHalfPieceCount(), 12u);
    hold("btn", 5.0);
    EXPECT_EQ(screen->getHalfPieceCount(), 0u);
    for (Node* piece : piecesInGlass()) EXPECT_NE(piece->getName().rfind("ice", 0), 0u) << piece->getName();
    hold("btn", 1.0);  // only the drink rises now
    EXPECT_EQ(screen->getIceCubeCount(), 0u);
    EXPECT_EQ(findOfType<particleLayer>(screen), nullptr);
}

TEST_F(SlushyBlenderTest, AScreenClosedHalfWayLeavesNoObjectsOrBodies) {
    auto cycle = [&] {
        openWith("kiwi");
        step(1.9);
        Node* ice = waitingContainer();
        ASSERT_NE(ice, nullptr);
        drag(worldCentre(ice), worldCentre(node("limit")), 10);
        step(0.5);
        tap(worldCentre(ice));
        step(1.5);  // cubes falling
        EXPECT_GT(screen->getWorld()->getAllBodies().size(), 6u);
        show(Layer::create());
        step(0.1);
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace
