// The eating picture on real renderings: bite holes of the bite picture's shape with a darker rim,
// which touches bite, crumbs and sounds, and the eaten share from both measurers.
#include <gtest/gtest.h>

#include <vector>

#include "EatStage.h"
#include "common/CheckEatPercent.h"
#include "common/EatSprite.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

// Taps food on a rendering stage and reads the result back as pixel colours, child nodes, sounds
// and measured shares. A bite adds one shape to each of two stencil layers: the full-size one cuts
// the food, the one at 0.85 cuts a darker copy behind it, and the difference shows as the rim. The
// measurers take their first count as a reference and from then on report 1 - current / reference.
// Pictures must be on disk before sprites are made from them, and food must be added before
// `CloneSprite` copies it.
const Color4B kFood(200, 100, 50, 255);
const Color4B kDark(160, 80, 40, 255);  // 80 % of the food, truncated
// The colour of the layer `RenderStage` puts behind the scene; seeing it means both the food and
// its darker copy are cut through.
const Color4B kBackground(0, 0, 255, 255);

class EatSpriteTest : public EatStage {
protected:
    void SetUp() override {
        EatStage::SetUp();
        picture("food.png", 100, 100, solid(kFood));
        picture("bite_disc.png", 40, 40, disc(20));
        picture("bite_square.png", 40, 40, solid(Color4B(255, 255, 255, 255)));
    }

    // An eating picture with one 100 × 100 food picture centred at `foodAt` (its own coordinates),
    // added to `parent` (the scene when null).
    EatSprite* makeEat(const std::string& bite, const Vec2& foodAt = Vec2(200, 300), Node* parent = nullptr) {
        EatSprite* eat = EatSprite::create();
        eat->eatPath = bite;
        food = Sprite::create("food.png");
        food->setPosition(foodAt);
        eat->addSprite(food);
        // Makes the darker copies from the sprites added so far, so it has to follow `addSprite`.
        eat->CloneSprite();
        (parent ? parent : scene)->addChild(eat);
        harness.step();
        return eat;
    }

    Sprite* food = nullptr;
};

// What a probed pixel shows: Hole is cut through both layers, Rim is cut in front only so the
// darker copy appears, Food is not cut at all.
enum class Shown { Hole, Rim, Food };

}  // namespace

TEST_F(EatSpriteTest, BiteCutsTheBitePicturesShapeWithARimOfTheDarkerCopy) {
    EatSprite* eat = makeEat("bite_disc.png");
    EXPECT_EQ(eat->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(shownAt(200.5f, 300.5f), kFood);
    harness.tap(Vec2(200, 300));
    ASSERT_EQ(eat->getBiteLayer()->getChildrenCount(), 1u);
    ASSERT_EQ(eat->getRimLayer()->getChildrenCount(), 1u);
    // The crumbs fall over the bite for a moment and then go away by themselves.
    auto crumbsLeft = [&] {
        int n = 0;
        for (Node* child : scene->getChildren()) n += dynamic_cast<ParticleSystem*>(child) != nullptr;
        return n;
    };
    EXPECT_EQ(crumbsLeft(), 1);
    harness.advance(4.0f);
    EXPECT_EQ(crumbsLeft(), 0);

    // Offsets from the bite centre (pixel centres): the disc has radius 20, the rim's disc 17.
    struct Probe {
        float dx, dy;
        Shown shown;
    };
    const std::vector<Probe> probes = {
        {0.5f, 0.5f, Shown::Hole},   {10.5f, 0.5f, Shown::Hole}, {0.5f, -15.5f, Shown::Hole},
        {11.5f, 11.5f, Shown::Hole}, {18.5f, 0.5f, Shown::Rim},  {-18.5f, 0.5f, Shown::Rim},
        {0.5f, 18.5f, Shown::Rim},   {13.5f, 13.5f, Shown::Rim}, {15.5f, 15.5f, Shown::Food},
        {19.5f, 19.5f, Shown::Food}, {24.5f, 0.5f, Shown::Food}, {-40.5f, 40.5f, Shown::Food},
    };
    for (const Probe& p : probes) {
        const Color4B c = shownAt(200 + p.dx, 300 + p.dy);
        const Color4B want = p.shown == Shown::Hole ? kBackground : p.shown == Shown::Rim ? kDark : kFood;
        EXPECT_EQ(c, want) << "at offset (" << p.dx << ", " << p.dy << ")";
    }
}

TEST_F(EatSpriteTest, DarkerCopyKeepsFramePoseAndEightyPercentOfTheColour) {
    EatSprite* eat = EatSprite::create();
    Sprite* tinted = Sprite::create("food.png");
    tinted->setPosition(Vec2(120, 140));
    tinted->setRotation(30);
    tinted->setScaleX(1.5f);
    tinted->setScaleY(0.5f);
    tinted->setAnchorPoint(Vec2(0.25f, 0.75f));
    // Times 0.8 this gives 204, 80.8 and 7.2. Green tells truncation from rounding: 80 against 81.
    tinted->setColor(Color3B(255, 101, 9));
    eat->addSprite(tinted);
    eat->CloneSprite();
    ASSERT_EQ(eat->getBackClipping()->getChildrenCount(), 1u);
    auto* copy = dynamic_cast<Sprite*>(eat->getBackClipping()->getChildren()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), tinted->getTexture());
    EXPECT_EQ(copy->getContentSize(), tinted->getContentSize());
    EXPECT_EQ(copy->getPosition(), tinted->getPosition());
    EXPECT_FLOAT_EQ(copy->getRotation(), 30);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 0.5f);
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(copy->getColor(), Color3B(204, 80, 7));  // truncated, not rounded
    // The layers: food in front (z 3), copies behind (z 2), both clipped inverted at 0.05.
    EXPECT_EQ(eat->getFrontClipping()->getLocalZOrder(), 3);
    EXPECT_EQ(eat->getBackClipping()->getLocalZOrder(), 2);
    for (ClippingNode* clip : {eat->getFrontClipping(), eat->getBackClipping()}) {
        EXPECT_TRUE(clip->isInverted());
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    }
    // Each clipping node has its own stencil layer. With one layer shared, food and copy would be
    // cut alike and no rim would remain.
    EXPECT_EQ(eat->getFrontClipping()->getStencil(), eat->getBiteLayer());
    EXPECT_EQ(eat->getBackClipping()->getStencil(), eat->getRimLayer());
}

TEST_F(EatSpriteTest, OnlyTouchesStartingOnFoodBiteAndTheBiteGoesWhereTheFingerLifts) {
    Node* plate = Node::create();
    plate->setPosition(Vec2(50, 40));
    scene->addChild(plate);
    EatSprite* eat = makeEat("bite_disc.png", Vec2(150, 260), plate);  // world centre (200, 300)
    int bites = 0;
    eat->biteCallback = [&] { ++bites; };
    auto* recorder = AudioEngine::getRecorder();
    ASSERT_NE(recorder, nullptr);
    recorder->clear();

    // Outside every food picture: not claimed, nothing happens.
    harness.tap(Vec2(400, 600));
    EXPECT_EQ(bites, 0);
    EXPECT_EQ(eat->getBiteLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(recorder->countEffectPlays("eat.mp3"), 0u);
    EXPECT_EQ(plate->getChildrenCount(), 1u);

    // Starts on the food, lifted beyond its right edge (250): the bite is cut where it lifted.
    harness.touchDown(Vec2(240, 300));
    harness.step();
    EXPECT_EQ(bites, 1);
    // Crumbs: in the eating picture's parent at z-order 15, at the start point in its coordinates.
    ParticleSystem* crumbs = nullptr;
    for (Node* child : plate->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) crumbs = p;
    ASSERT_NE(crumbs, nullptr);
    EXPECT_EQ(crumbs->getLocalZOrder(), EatSprite::kCrumbsZOrder);
    EXPECT_EQ(crumbs->getPosition(), Vec2(190, 260));
    EXPECT_EQ(recorder->countEffectPlays("eat.mp3"), 0u);  // the sound comes with the lift
    harness.touchMove(Vec2(262, 300));
    harness.step();
    harness.touchUp(Vec2(262, 300));
    harness.step();
    EXPECT_EQ(recorder->countEffectPlays("eat.mp3"), 1u);
    ASSERT_EQ(eat->getBiteLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(eat->getBiteLayer()->getChildren()[0]->getPosition(), Vec2(212, 260));  // eat's own coordinates
    EXPECT_FLOAT_EQ(eat->getRimLayer()->getChildren()[0]->getScale(), 0.85f);
    // Distances from the lift point (262, 300): 14.5 in the hole, 17.5 on the rim, 22.5 untouched.
    EXPECT_EQ(shownAt(247.5f, 300.5f), kBackground);
    EXPECT_EQ(shownAt(244.5f, 300.5f), kDark);
    EXPECT_EQ(shownAt(239.5f, 300.5f), kFood);
}

TEST_F(EatSpriteTest, DisabledPictureTakesNoBites) {
    EatSprite* eat = makeEat("bite_disc.png");
    int bites = 0;
    eat->biteCallback = [&] { ++bites; };
    eat->setEnable(false);
    harness.tap(Vec2(200, 300));
    EXPECT_EQ(bites, 0);
    EXPECT_EQ(eat->getBiteLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(shownAt(200.5f, 300.5f), kFood);
    eat->setEnable(true);
    harness.tap(Vec2(200, 300));
    EXPECT_EQ(bites, 1);
    EXPECT_EQ(shownAt(200.5f, 300.5f), kBackground);
}

TEST_F(EatSpriteTest, MissingBitePictureTakesNoBiteAndSaysSoOnce) {
    LogCapture log;
    EatSprite* eat = makeEat("no_such_bite.png");
    harness.tap(Vec2(200, 300));
    harness.tap(Vec2(210, 300));
    EXPECT_EQ(eat->getBiteLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(shownAt(200.5f, 300.5f), kFood);
    EXPECT_EQ(log.count("no_such_bite.png"), 1);
}

TEST_F(EatSpriteTest, SelfMeasurementEvery2sReportsZeroUntouchedThenTheShareOfKnownBites) {
    EatSprite* eat = makeEat("bite_square.png");
    std::vector<float> shares;
    eat->eatPercentageCallback = [&](float share) { shares.push_back(share); };
    harness.advance(1.9f);
    EXPECT_EQ(eat->getFullCount(), 0u);
    harness.advance(0.2f);
    // The reference: the whole 100 × 100 food; nothing reported.
    EXPECT_EQ(eat->getFullCount(), 10000u);
    EXPECT_TRUE(shares.empty());
    harness.advance(2.0f);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FLOAT_EQ(shares[0], 0.0f);

    // Two square bites of 40 points: each removes its 34 × 34 inner square (the rim still shows
    // the darker copy, which counts as food).
    harness.tap(Vec2(175, 275));
    harness.tap(Vec2(225, 325));
    harness.advance(2.0f);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares[1], 2 * 34.0 * 34.0 / 10000.0, 0.002);
    EXPECT_NEAR(double(eat->getCurrentCount()), 10000 - 2 * 34 * 34, 20);
}

TEST_F(EatSpriteTest, BitesBeforeTheFirstMeasurementCountAsUneaten) {
    EatSprite* eat = makeEat("bite_square.png");
    std::vector<float> shares;
    eat->eatPercentageCallback = [&](float share) { shares.push_back(share); };
    harness.tap(Vec2(200, 300));
    harness.advance(4.1f);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FLOAT_EQ(shares[0], 0.0f);
    EXPECT_NEAR(double(eat->getFullCount()), 10000 - 34 * 34, 20);
}

TEST_F(EatSpriteTest, WithCheckingOffItNeverMeasures) {
    EatSprite* eat = EatSprite::create();
    eat->setCheckEnable(false);
    Sprite* whole = Sprite::create("food.png");
    whole->setPosition(Vec2(200, 300));
    eat->addSprite(whole);
    scene->addChild(eat);
    harness.advance(10.0f);
    EXPECT_EQ(eat->getFullCount(), 0u);
    // Switching it on while on stage starts the 2 s measurement; off again stops it.
    eat->setCheckEnable(true);
    harness.advance(2.1f);
    EXPECT_EQ(eat->getFullCount(), 10000u);
    eat->setCheckEnable(false);
    // Hidden food would count as 0 and be reported as a share of 1, so a measurement still running
    // could not go unnoticed.
    eat->getSprites()[0]->setVisible(false);
    int reports = 0;
    eat->eatPercentageCallback = [&](float) { ++reports; };
    harness.advance(6.0f);
    EXPECT_EQ(reports, 0);
}

TEST_F(EatSpriteTest, NothingToSeeAtFirstKeepsTheReferenceAtOne) {
    EatSprite* eat = EatSprite::create();
    scene->addChild(eat);
    std::vector<float> shares;
    eat->eatPercentageCallback = [&](float share) { shares.push_back(share); };
    harness.advance(2.1f);
    // An empty first count is stored as 1 because later shares are divided by it.
    EXPECT_EQ(eat->getFullCount(), 1u);
    // Food that appears later makes the share negative, never a division by zero.
    Sprite* late = Sprite::create("food.png");
    late->setPosition(Vec2(300, 300));
    eat->addSprite(late);
    harness.advance(2.0f);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FLOAT_EQ(shares[0], float(1.0 - 10000.0));
}

TEST_F(EatSpriteTest, CheckerReportsEveryIntervalAfterItsReferenceAndZeroForUntouchedFood) {
    EatSprite* eat = makeEat("bite_square.png");
    eat->setCheckEnable(false);
    CheckEatPercent* checker = CheckEatPercent::create();
    EXPECT_FLOAT_EQ(checker->getCheckPercent(), 2.0f);
    EXPECT_EQ(checker->getRenderSize(), Director::getInstance()->getVisibleSize());
    checker->setCheckPercent(0.5f);
    checker->addCheckNode(nullptr);  // ignored
    checker->addCheckNode(eat);
    std::vector<std::pair<unsigned, float>> reports;  // frame, share
    checker->eatPercentageCallback = [&](float share) {
        reports.push_back({Director::getInstance()->getTotalFrames(), share});
    };
    ASSERT_TRUE(scene->addComponent(checker));
    const unsigned start = Director::getInstance()->getTotalFrames();
    harness.step(28);
    EXPECT_EQ(checker->getFullCount(), 0u);
    harness.step(4);
    // The count starts at 1.
    EXPECT_EQ(checker->getFullCount(), 10001u);
    EXPECT_TRUE(reports.empty());
    harness.step(60);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(double(reports[0].first - start), 60, 1);
    EXPECT_NEAR(double(reports[1].first - start), 90, 1);
    EXPECT_FLOAT_EQ(reports[0].second, 0.0f);
    EXPECT_FLOAT_EQ(reports[1].second, 0.0f);

    harness.tap(Vec2(200, 300));
    harness.step(30);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_NEAR(reports.back().second, 1.0 - (1.0 + 10000 - 34 * 34) / 10001.0, 0.002);
}

TEST_F(EatSpriteTest, CheckerDrawsEachNodeAtItsPlaceInItsRenderSize) {
    Sprite* a = Sprite::create("food.png");
    a->setPosition(Vec2(50, 50));
    Sprite* b = Sprite::create("food.png");
    b->setPosition(Vec2(240, 50));  // half outside a 240-wide render
    scene->addChild(a);
    scene->addChild(b);
    CheckEatPercent* checker = CheckEatPercent::create();
    checker->setRenderSize(Size(240, 100));
    checker->addCheckNode(a);
    checker->addCheckNode(b);
    // Called by hand, as the checker is attached to no node and so has no timer running. The first
    // call sets the reference, the second reports.
    checker->checkSchedle(0);
    // `b` spans x 190 to 290 and the render ends at 240, so 50 of its 100 columns are counted:
    // 5000 pixels.
    EXPECT_EQ(checker->getFullCount(), 1u + 10000u + 5000u);
    b->setVisible(false);
    float share = -1;
    checker->eatPercentageCallback = [&](float s) { share = s; };
    checker->checkSchedle(0);
    EXPECT_EQ(checker->getCurrentCount(), 10001u);
    // The hidden `b` takes 5000 out of 15001, a share of about 0.333.
    EXPECT_NEAR(share, 1.0 - 10001.0 / 15001.0, 1e-6);
}

TEST_F(EatSpriteTest, DisabledOrEmptyCheckerMeasuresNothing) {
    // Attached and enabled, but with no node to count; four intervals pass without a reference
    // being set.
    CheckEatPercent* empty = CheckEatPercent::create();
    empty->setCheckPercent(0.5f);
    ASSERT_TRUE(scene->addComponent(empty));
    harness.advance(2.0f);
    EXPECT_EQ(empty->getFullCount(), 0u);

    Node* holder = Node::create();
    scene->addChild(holder);
    CheckEatPercent* off = CheckEatPercent::create();
    off->setCheckPercent(0.5f);
    off->addCheckNode(Sprite::create("food.png"));
    // Set before attaching, so the checker is already disabled when it comes on stage.
    off->setEnabled(false);
    ASSERT_TRUE(holder->addComponent(off));
    harness.advance(2.0f);
    EXPECT_EQ(off->getFullCount(), 0u);
    // Leaving the stage stops a running checker.
    CheckEatPercent* leaving = CheckEatPercent::create();
    leaving->setCheckPercent(0.5f);
    leaving->addCheckNode(Sprite::create("food.png"));
    Node* other = Node::create();
    scene->addChild(other);
    ASSERT_TRUE(other->addComponent(leaving));
    // The test's own reference keeps the checker readable after its node has been removed; it is
    // released at the end.
    leaving->retain();
    // Removed before the first 0.5 s is over, so a count still at 0 shows that the timer stopped.
    other->removeFromParent();
    harness.advance(2.0f);
    EXPECT_EQ(leaving->getFullCount(), 0u);
    leaving->release();
}

TEST(FoodPixels, CountsAlphaAbove10ThatIsNotBlackAcrossOddSizes) {
    // 7 × 5 = 35 texels: whole blocks of four and a tail. Packed premultiplied, R in the low byte.
    RefPtr<RenderTarget> target = RenderTarget::create(7, 5);
    ASSERT_TRUE(target);
    // The top byte is alpha, followed by blue, green and red. The first two entries sit on either
    // side of the alpha limit, the next two on either side of black.
    const uint32_t kinds[] = {
        0x0B010000u,  // alpha 11, a little blue: food
        0x0A0A0A0Au,  // alpha 10: not counted
        0xFF000000u,  // opaque black: not counted
        0xFF000001u,  // opaque, red 1: food
        0x00000000u,  // transparent
        0x80004000u,  // half alpha green: food
    };
    uint64_t want = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Seven columns against six kinds shift the pattern by one in each row, so a kind
            // doesn't stay in one column. Over 35 texels the three food kinds occur 6, 6 and 5
            // times, so `want` ends at 17.
            const uint32_t t = kinds[(y * 7 + x) % 6];
            target->row(y)[x] = t;
            // Compares with the listed values rather than repeating the alpha and colour rule, so
            // the expected number does not depend on the code under test.
            want += t == 0x0B010000u || t == 0xFF000001u || t == 0x80004000u;
        }
    EXPECT_EQ(countFoodPixels(target.get()), want);
    EXPECT_EQ(countFoodPixels(nullptr), 0u);
}

TEST_F(EatSpriteTest, ShippedBitePictureCrumbsAndSoundAreUsedByDefault) {
    EatSprite* eat = EatSprite::create();
    EXPECT_EQ(eat->eatPath, "eat.png");
    EXPECT_EQ(eat->particlePath, "biting.plist");
    EXPECT_EQ(eat->eatSound, "eat.mp3");
    for (const std::string& file : {eat->eatPath, eat->particlePath, eat->eatSound})
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(file)) << file;
    Sprite* whole = Sprite::create("food.png");
    whole->setPosition(Vec2(200, 300));
    eat->addSprite(whole);
    eat->CloneSprite();
    scene->addChild(eat);
    harness.step();
    harness.tap(Vec2(200, 300));
    EXPECT_EQ(shownAt(200.5f, 300.5f), kBackground);  // the default bite is a solid disc
    ParticleSystem* crumbs = nullptr;
    for (Node* child : scene->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) crumbs = p;
    ASSERT_NE(crumbs, nullptr);
    EXPECT_TRUE(crumbs->isActive());
    EXPECT_GT(crumbs->getTotalParticles(), 0);
}

// The food's box holds every food pixel the canvas shows: counting inside it gives the count of
// the whole canvas, for food moved, turned, scaled, nested, half outside or hidden; a kind of
// node that may draw outside its rectangle makes the whole canvas count.
TEST_F(EatSpriteTest, CountingInsideTheFoodsBoxGivesTheWholeCanvasCount) {
    struct Case {
        const char* name;
        Vec2 at;
        float rotation, scale;
        bool nested, hidden, particles;
        bool boxed;  // a box is known
    } cases[] = {
        {"in place", Vec2(120, 90), 0, 1, false, false, false, true},
        {"turned and shrunk", Vec2(150.3f, 70.6f), 33, 0.7f, false, false, false, true},
        {"nested, enlarged", Vec2(60.5f, 60.5f), -12, 1.6f, true, false, false, true},
        {"half outside", Vec2(230, 10), 0, 1, false, false, false, true},
        {"hidden", Vec2(120, 90), 0, 1, false, true, false, true},
        {"with crumbs", Vec2(120, 90), 0, 1, false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Node* holder = Node::create();
        Sprite* a = Sprite::create("food.png");
        a->setPosition(k.at);
        a->setRotation(k.rotation);
        a->setScale(k.scale);
        a->setVisible(!k.hidden);
        if (k.nested) {
            Node* inner = Node::create();
            inner->setPosition(Vec2(7, 9));
            inner->addChild(a);
            holder->addChild(inner);
        } else {
            holder->addChild(a);
        }
        if (k.particles) holder->addChild(ParticleSystem::createWithTotalParticles(4));
        scene->addChild(holder);
        RenderTexture* canvas = nullptr;
        ASSERT_TRUE(drawForCount(canvas, Size(240, 180), {holder}));
        std::array<int, 4> box{};
        const bool boxed = drawnBox({holder}, 240, 180, box);
        EXPECT_EQ(boxed, k.boxed);
        const uint64_t whole = countFoodPixels(canvas->getTarget());
        if (boxed) {
            EXPECT_EQ(countFoodPixels(canvas->getTarget(), box), whole);
            EXPECT_LT(std::size_t(box[2] - box[0]) * std::size_t(box[3] - box[1]), 240u * 180u);
        }
        EXPECT_EQ(whole == 0, k.hidden);
        canvas->release();
        holder->removeFromParent();
    }
}
