// Design fitting: the real design size for any frame, resolution policies and pixel mapping.
#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "pixels/View.h"
#include "stage/Director.h"

using namespace engine;

// The cases check how a 640 by 960 design is fitted to frames of other shapes. The first calls the
// fitting function directly; the others mostly create a Headless app of a given size, take the
// View from the Director, change it and read the results back. Design points count from the
// bottom-left corner and window pixels from the top, which is why the mapping checks turn y round.
TEST(DesignFit, RealDesignSizeCoversTheFrame) {
    // The scale is the smaller of the two ratios. For 1280 by 2048 these are 2 and 2.13, so the
    // scale is 2, the real height is 2048 / 2 = 1024, and the offset is half of the 64 extra
    // points, 32.
    struct Case {
        Size frame;
        float scale;
        Size real;
        Vec2 offset;
    } cases[] = {
        {{1280, 2048}, 2.0f, {640, 1024}, {0, 32}},
        {{1440, 1920}, 2.0f, {720, 960}, {40, 0}},
        {{640, 960}, 1.0f, {640, 960}, {0, 0}},
        {{320, 480}, 0.5f, {640, 960}, {0, 0}},
        {{750, 1334}, 750.0f / 640, {640, 1334 / (750.0f / 640)}, {0, (1334 / (750.0f / 640) - 960) / 2}},
        {{1920, 1080}, 1.125f, {1920 / 1.125f, 960}, {(1920 / 1.125f - 640) / 2, 0}},
    };
    for (const auto& c : cases) {
        auto fit = View::computeDesignFit(c.frame, Size(640, 960));
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        EXPECT_FLOAT_EQ(fit.realDesignScale, 1.0f / c.scale);
        EXPECT_NEAR(fit.realDesignSize.width, c.real.width, 1e-3);
        EXPECT_NEAR(fit.realDesignSize.height, c.real.height, 1e-3);
        EXPECT_NEAR(fit.designOffset.x, c.offset.x, 1e-3);
        EXPECT_NEAR(fit.designOffset.y, c.offset.y, 1e-3);
        // The real design size may grow beyond the design in one direction but must not shrink
        // below it in either.
        EXPECT_GE(fit.realDesignSize.width, 640 - 1e-3);
        EXPECT_GE(fit.realDesignSize.height, 960 - 1e-3);
    }
}

TEST(DesignFit, FittedViewNeitherCropsNorBorders) {
    Headless app(Size(1280, 2048));
    View* view = Director::getInstance()->getView();
    auto fit = view->fitDesignResolution(640, 960);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 1024));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(640, 1024));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(640, 1024));
    EXPECT_EQ(Director::getInstance()->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_TRUE(view->getViewportRect() == Rect(0, 0, 1280, 2048));
    // The visible area starts at zero; the offset alone tells where the 960 points sit centred
    // within the 1024.
    EXPECT_EQ(fit.designOffset, Vec2(0, 32));
}

TEST(DesignFit, PoliciesOnAWideFrame) {
    // The ratios are 800 / 640 = 1.25 and 960 / 960 = 1. ShowAll takes the smaller and leaves (800
    // - 640) / 2 = 80 pixels at each side. NoBorder takes the larger: 1200 pixels high, 120 cut
    // off at top and bottom, so 960 / 1.25 = 768 points stay visible from y 96.
    struct Case {
        ResolutionPolicy policy;
        float sx, sy;
        Size design, visible;
        Vec2 origin;
        Rect viewport;
    } cases[] = {
        {ResolutionPolicy::ShowAll, 1, 1, {640, 960}, {640, 960}, {0, 0}, {80, 0, 640, 960}},
        {ResolutionPolicy::NoBorder, 1.25f, 1.25f, {640, 960}, {640, 768}, {0, 96}, {0, -120, 800, 1200}},
        {ResolutionPolicy::ExactFit, 1.25f, 1, {640, 960}, {640, 960}, {0, 0}, {0, 0, 800, 960}},
        {ResolutionPolicy::FixedHeight, 1, 1, {800, 960}, {800, 960}, {0, 0}, {0, 0, 800, 960}},
        {ResolutionPolicy::FixedWidth, 1.25f, 1.25f, {640, 768}, {640, 768}, {0, 0}, {0, 0, 800, 960}},
    };
    for (const auto& c : cases) {
        Headless app(Size(800, 960));
        View* v = Director::getInstance()->getView();
        v->setDesignResolutionSize(640, 960, c.policy);
        EXPECT_FLOAT_EQ(v->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(v->getScaleY(), c.sy);
        EXPECT_EQ(v->getDesignResolutionSize(), c.design);
        EXPECT_EQ(v->getVisibleSize(), c.visible);
        EXPECT_EQ(v->getVisibleOrigin(), c.origin);
        EXPECT_TRUE(v->getViewportRect() == c.viewport) << static_cast<int>(c.policy);
    }
}

TEST(DesignFit, PixelsAndDesignPointsMapBothWays) {
    Headless app(Size(800, 960));  // letterboxed: 80 pixels left and right
    View* v = Director::getInstance()->getView();
    EXPECT_EQ(v->frameToDesign(80, 960), Vec2(0, 0));  // bottom-left of the design area
    EXPECT_EQ(v->frameToDesign(720, 0), Vec2(640, 960));
    // Render-target pixels count rows from the bottom.
    AffineTransform t = Director::getInstance()->getDesignToFrameTransform();
    EXPECT_EQ(t.apply(Vec2(0, 0)), Vec2(80, 0));
    EXPECT_EQ(t.apply(Vec2(640, 960)), Vec2(720, 960));
    Vec2 p = v->frameToDesign(123, 456);  // a window pixel, counted from the top
    // Row 456 from the top is row 504 from the bottom. The tolerance allows for float rounding on
    // the way there and back.
    EXPECT_TRUE(t.apply(p).fuzzyEquals(Vec2(123, 960 - 456), 1e-3f));
}

TEST(DesignFit, BadSizesAreIgnored) {
    Headless app(Size(640, 960));
    View* v = Director::getInstance()->getView();
    // One bad dimension is enough for the whole size to be ignored, so the earlier values stay.
    v->setFrameSize(Size(0, 100));
    v->setDesignResolutionSize(-1, 960, ResolutionPolicy::ShowAll);
    EXPECT_EQ(v->getFrameSize(), Size(640, 960));
    EXPECT_EQ(v->getDesignResolutionSize(), Size(640, 960));
    // A scale of 0 from an empty frame would have no inverse, so the fit falls back to 1.
    auto fit = View::computeDesignFit(Size(0, 0), Size(640, 960));
    EXPECT_EQ(fit.scale, 1.0f);
}
