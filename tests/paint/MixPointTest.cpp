// Stirring sparkles: rings of ten specks (circle and flat ellipse), their life clamped to
// 0.2 .. 0.5 s, and run() starting one timer only.
#include <cmath>

#include "MixPoint.h"
#include "PaintStage.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

class MixPointTest : public PaintStage {
protected:
    void SetUp() override {
        PaintStage::SetUp();
        cacheSolid("mix_speck.png", 6, 6, Color4B(250, 230, 120, 255));
        mix = MixPoint::create();
        mix->setPointPath("mix_speck.png");
        mix->setPosition(Vec2(320, 480));
        scene->addChild(mix);
    }
    std::vector<Sprite*> specks() const {
        std::vector<Sprite*> out;
        for (Node* n : mix->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n)) out.push_back(s);
        return out;
    }
    // Angle of a point about the centre, in degrees [0, 360).
    static float angleOf(const Vec2& d) {
        float a = std::atan2(d.y, d.x) * 180.0f / kPi;
        return a < 0 ? a + 360 : a;
    }
    static float angleGap(float a, float b) {
        float g = std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f);
        return g;
    }
    MixPoint* mix = nullptr;
};

TEST_F(MixPointTest, CircleRingOfTenSpecksFliesOutward) {
    EXPECT_EQ(mix->getAnchorPoint(), Vec2(0.5f, 0.5f));
    mix->run(0.6f);  // life 0.3 s
    mix->crateFunc();
    auto ring = specks();
    ASSERT_EQ(ring.size(), 10u);
    std::vector<Vec2> start;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        Sprite* s = ring[i];
        const Vec2 p = s->getPosition();
        start.push_back(p);
        // Speck k (1-based) starts straight up from the centre turned by 36 k degrees.
        EXPECT_LT(angleGap(angleOf(p), 90.0f + 36.0f * float(i + 1)), 0.01f) << i;
        EXPECT_GE(p.length(), 150 - 10 - 1e-3);
        EXPECT_LE(p.length(), 150 + 9 + 1e-3);
        const float r = s->getRotation();
        EXPECT_EQ(r, std::floor(r));
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 359);
        const float scale = s->getScale();
        EXPECT_NEAR(std::round((scale - 0.5f) * 10), (scale - 0.5f) * 10, 1e-4);
        EXPECT_GE(scale, 0.5f - 1e-6);
        EXPECT_LE(scale, 0.9f + 1e-6);
    }
    harness.step(9);  // 0.15 s: halfway
    ring = specks();
    ASSERT_EQ(ring.size(), 10u);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 moved = ring[i]->getPosition() - start[i];
        EXPECT_NEAR(moved.length(), 12.5f, 0.05f);
        EXPECT_LT(angleGap(angleOf(moved), 90.0f + 36.0f * float(i + 1)), 0.1f);
        EXPECT_NEAR(ring[i]->getOpacity(), 128, 2);
    }
}

TEST_F(MixPointTest, CircleRingTurnsAboutTheMiddleOfTheContent) {
    mix->setContentSize(Size(40, 20));
    mix->setRadius(100);
    mix->run(0.6f);
    mix->crateFunc();
    auto ring = specks();
    ASSERT_EQ(ring.size(), 10u);
    const Vec2 centre(20, 10);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // (0, radius - 10 + j + h/2) turned about (w/2, h/2): its distance from there is
        // sqrt((w/2)^2 + (radius - 10 + j)^2).
        const float d = (ring[i]->getPosition() - centre).length();
        EXPECT_GE(d, std::sqrt(20.0f * 20 + 90.0f * 90) - 1e-3);
        EXPECT_LE(d, std::sqrt(20.0f * 20 + 109.0f * 109) + 1e-3);
    }
}

TEST_F(MixPointTest, EllipseRingLiesOnTheFlatEllipse) {
    mix->setIsEllipse(true);
    EXPECT_TRUE(mix->getIsEllipse());
    mix->setContentSize(Size(100, 50));
    const Vec2 centre(50, 25);
    mix->run(0.6f);
    mix->crateFunc();
    auto ring = specks();
    ASSERT_EQ(ring.size(), 10u);
    std::vector<Vec2> start;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 d = ring[i]->getPosition() - centre;
        start.push_back(ring[i]->getPosition());
        // Within the jitter of [-7, 6] of the ellipse point in the speck's direction.
        const float a = 36.0f * float(i + 1) * kPi / 180.0f;
        const float t = std::tan(a);
        float x = 190.0f * 60 / std::sqrt(190.0f * 190 * t * t + 60 * 60);
        if (std::cos(a) < 0) x = -x;
        const float y = x * t;
        EXPECT_GE(d.x, x - 7 - 1e-3) << i;
        EXPECT_LE(d.x, x + 6 + 1e-3) << i;
        EXPECT_GE(d.y, y - 7 - 1e-3) << i;
        EXPECT_LE(d.y, y + 6 + 1e-3) << i;
    }
    harness.step(18);  // 0.3 s: the end of the flight, gone
    EXPECT_TRUE(specks().empty());
}

TEST_F(MixPointTest, EllipseSpecksMoveAFifthOfTheirDistanceOutward) {
    mix->setIsEllipse(true);
    mix->run(0.6f);
    mix->crateFunc();
    auto ring = specks();
    std::vector<Vec2> start;
    for (Sprite* s : ring) start.push_back(s->getPosition());
    harness.step(17);  // just before the end
    ring = specks();
    ASSERT_EQ(ring.size(), 10u);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 want = start[i] * (1 + 0.2f * 17.0f / 18.0f);
        EXPECT_NEAR(ring[i]->getPositionX(), want.x, 0.05f);
        EXPECT_NEAR(ring[i]->getPositionY(), want.y, 0.05f);
    }
}

TEST_F(MixPointTest, SpeckLifeIsHalfTheIntervalWithinBounds) {
    struct Case {
        float interval;
        int lifeFrames;
    };
    const Case cases[] = {{0.2f, 12}, {0.6f, 18}, {2.0f, 30}, {0.0f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        mix->stop();
        mix->removeAllChildren();
        mix->run(c.interval);
        mix->stop();  // no more bursts: only the one thrown here
        mix->crateFunc();
        EXPECT_NEAR(mix->speckLife(), c.lifeFrames / 60.0f, 1e-5);
        harness.step(c.lifeFrames - 1);
        EXPECT_EQ(specks().size(), 10u);
        EXPECT_GT(specks()[0]->getOpacity(), 0);
        harness.step(1);
        EXPECT_TRUE(specks().empty());
    }
}

TEST_F(MixPointTest, RunTwiceKeepsOneTimerAndTakesTheNewInterval) {
    mix->run(0.26f);
    mix->run(0.26f);
    EXPECT_TRUE(mix->isRunningBursts());
    harness.step(15);  // 0.25 s: not yet beyond the interval
    EXPECT_TRUE(specks().empty());
    harness.step(1);  // one timer: one burst (two timers would have thrown two, and sooner)
    EXPECT_EQ(specks().size(), 10u);
    mix->run(1.0f);  // only the interval changes
    harness.advance(0.55f);
    EXPECT_TRUE(specks().empty());  // the first ring has died, no new one yet
    harness.advance(0.5f);
    EXPECT_EQ(specks().size(), 10u);
}

TEST_F(MixPointTest, StopEndsBurstsButThrownSpecksFinish) {
    mix->run(0.3f);
    harness.advance(0.32f);
    ASSERT_EQ(specks().size(), 10u);
    mix->stop();
    EXPECT_FALSE(mix->isRunningBursts());
    harness.advance(0.2f);  // their life of 0.2 s ends
    EXPECT_TRUE(specks().empty());
    harness.advance(1.0f);
    EXPECT_TRUE(specks().empty());
    mix->stop();  // twice is harmless
}

TEST_F(MixPointTest, MissingSpeckPictureThrowsNothingAndLogsOnce) {
    LogCapture logs;
    mix->setPointPath("mix_missing.png");
    mix->run(0.05f);
    harness.advance(0.5f);
    EXPECT_TRUE(specks().empty());
    EXPECT_EQ(logs.count("mix_missing.png"), 1);
}

}  // namespace
