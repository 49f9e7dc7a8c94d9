// The eating picture keeps its bites as a mask picture and its clipped food as pictures between
// frames: every frame it draws must be the very pixels of the bites drawn one by one as the
// clipping nodes' stencils over the food, frame after frame while bites come, when it moves or
// changes colour, and on several drawing threads at a scaled frame size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/EatSprite.h"
#include "engine.h"
#include "support/Pictures.h"

using namespace engine;

namespace {

// A soft-edged disc (alpha falling off over its outer 6 pixels), so that edges are partly covered.
testkit::PixelFn softDisc(int w, int h, Color4B c) {
    return [w, h, c](int x, int y) {
        const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
        const float r = std::sqrt(dx * dx + dy * dy) * (w / 2.0f);
        const float edge = std::clamp((w / 2.0f - r) / 6.0f, 0.0f, 1.0f);
        return Color4B(c.r, c.g, c.b, uint8_t(edge * c.a));
    };
}

struct Case {
    const char* name;
    Size frame;
    int threads;
};

class EatSpriteMask : public ::testing::TestWithParam<Case> {};

// The eating picture as it is drawn without a mask: two inverted clipping nodes with plain layers
// of bites as stencils.
struct PlainEat {
    Node* root = nullptr;
    Node* bites = nullptr;
    Node* rims = nullptr;
    Sprite* food = nullptr;
};

PlainEat makePlain(Texture2D* food) {
    PlainEat p;
    p.root = Node::create();
    p.bites = Layer::create();
    p.rims = Layer::create();
    auto* front = ClippingNode::create(p.bites);
    auto* back = ClippingNode::create(p.rims);
    for (ClippingNode* clip : {front, back}) {
        clip->setInverted(true);
        clip->setAlphaThreshold(EatSprite::kAlphaThreshold);
    }
    p.root->addChild(front, 3);
    p.root->addChild(back, 2);
    auto* shown = Sprite::createWithTexture(food);
    auto* dark = Sprite::createWithTexture(food);
    for (Sprite* s : {shown, dark}) {
        s->setPosition(Vec2(250.3f, 333.7f));
        s->setRotation(11.0f);
        s->setScale(1.15f);
    }
    dark->setColor(Color3B(204, 204, 204));
    front->addChild(shown);
    back->addChild(dark);
    p.food = shown;
    return p;
}

}  // namespace

TEST_P(EatSpriteMask, FramesAreThoseOfTheBitesDrawnAsStencils) {
    const Case c = GetParam();
    const int threadsBefore = Renderer::getDefaultThreadCount();
    Renderer::setDefaultThreadCount(c.threads);
    {
        Headless harness(c.frame, true);
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 2000, 2000), -10);
        RefPtr<Texture2D> food =
            testkit::makeTexture(220, 170, softDisc(220, 170, Color4B(210, 150, 90, 255)));
        RefPtr<Texture2D> bite = testkit::makeTexture(41, 41, softDisc(41, 41, Color4B(255, 255, 255, 255)));
        food->release();
        bite->release();

        // Both pictures under a scaled, turned parent at a fractional place.
        auto holder = [&] {
            Node* n = Node::create();
            n->setPosition(Vec2(31.25f, 17.5f));
            n->setRotation(-4.0f);
            n->setScale(1.07f);
            scene->addChild(n);
            return n;
        };
        Node* eatHolder = holder();
        Node* plainHolder = holder();
        EatSprite* eat = EatSprite::create();
        eat->setCheckEnable(false);
        Sprite* shown = Sprite::createWithTexture(food.get());
        shown->setPosition(Vec2(250.3f, 333.7f));
        shown->setRotation(11.0f);
        shown->setScale(1.15f);
        eat->addSprite(shown);
        eat->CloneSprite();
        eatHolder->addChild(eat);
        PlainEat plain = makePlain(food.get());
        plainHolder->addChild(plain.root);

        auto addBite = [&](const Vec2& at) {
            for (Node* layer : {eat->getBiteLayer(), plain.bites, eat->getRimLayer(), plain.rims}) {
                auto* b = Sprite::createWithTexture(bite.get());
                b->setPosition(at);
                if (layer == eat->getRimLayer() || layer == plain.rims) b->setScale(EatSprite::kRimScale);
                layer->addChild(b);
            }
        };
        auto shot = [&](bool withMask) {
            eatHolder->setVisible(withMask);
            plainHolder->setVisible(!withMask);
            harness.step();
            RefPtr<Image> image(harness.screenshot());
            return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
        };
        // Three frames after each change: the first one after it, one partly drawn through the mask,
        // and one drawn from the kept pictures.
        auto expectSame = [&](const std::string& when) {
            const std::vector<uint8_t> want = shot(false);
            for (int frame = 0; frame < 3; ++frame)
                EXPECT_TRUE(shot(true) == want) << when << ", frame " << frame;
        };

        expectSame("no bites");
        addBite(Vec2(210.4f, 300.2f));
        expectSame("one bite");
        addBite(Vec2(250.0f, 330.0f));
        addBite(Vec2(236.6f, 372.9f));
        addBite(Vec2(300.1f, 290.5f));
        expectSame("three more bites at once");
        eatHolder->setPosition(Vec2(40.5f, 20.125f));
        plainHolder->setPosition(Vec2(40.5f, 20.125f));
        expectSame("moved");
        addBite(Vec2(190.0f, 350.0f));
        expectSame("a bite after moving");
        shown->setColor(Color3B(250, 200, 120));
        plain.food->setColor(Color3B(250, 200, 120));
        expectSame("food recoloured");
        eat->getBiteLayer()->getChildren().front()->setVisible(false);
        plain.bites->getChildren().front()->setVisible(false);
        expectSame("a bite hidden again");
    }
    Renderer::setDefaultThreadCount(threadsBefore);
}

// On a tablet a frame-sized picture (a mask, the drawing scratch) costs megabytes to make: the kept
// food pictures follow one a frame after the last of them, never in the same frame.
TEST(EatSpriteFrames, KeptPicturesComeOneAFrameAfterTheFrameSizedOnes) {
    const int threadsBefore = Renderer::getDefaultThreadCount();
    Renderer::setDefaultThreadCount(4);
    {
        Headless harness(Size(1536, 2048), true);
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        RefPtr<Texture2D> food =
            testkit::makeTexture(220, 170, softDisc(220, 170, Color4B(210, 150, 90, 255)));
        food->release();
        EatSprite* eat = EatSprite::create();
        eat->setCheckEnable(false);
        Sprite* shown = Sprite::createWithTexture(food.get());
        shown->setPosition(Vec2(250, 330));
        eat->addSprite(shown);
        eat->CloneSprite();
        scene->addChild(eat);
        std::vector<std::size_t> kept;
        for (int frame = 0; frame < 8; ++frame) {
            harness.step();
            kept.push_back(eat->getKeptPictureCount());
        }
        // 1: both masks waiting for a second drawing, 2 and 3: one mask each, 4: the scratch,
        // then the rim's picture and the food's, one a frame.
        EXPECT_EQ(kept, (std::vector<std::size_t>{0, 0, 0, 0, 1, 2, 2, 2}));
    }
    Renderer::setDefaultThreadCount(threadsBefore);
}

INSTANTIATE_TEST_SUITE_P(Frames, EatSpriteMask,
                         ::testing::Values(Case{"phone_one_thread", Size(640, 960), 1},
                                           Case{"tablet_four_threads", Size(1536, 2048), 4}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
