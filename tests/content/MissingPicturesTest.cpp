// Content that is missing: a step that needs a missing picture or layout does nothing and the
// screen goes on, and each missing file is told in one log line naming it, once however often
// the screen is opened. (Optional content, probed for on purpose, is tested silent beside the
// screens that probe for it.) The recipes are given made-up flavours whose pictures no content
// has, so no other test asks for the same files first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cookie/CookieFoodData.h"
#include "cookie/CookieMixLayer.h"
#include "engine.h"
#include "slushy/SlushyFallLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyTouchFallLayer.h"
#include "support/LogCapture.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::worldCentre;

namespace {

class MissingPictures : public testkit::ScreenTest {
protected:
    void TearDown() override {
        InputQueue::instance().setAccelerometerEnabled(false);
        SlushyFoodData::resetAll();
        CookieFoodData::resetAll();
        testkit::ScreenTest::TearDown();
    }
};

TEST_F(MissingPictures, EachMissingFileIsToldOnceAndTheScreenGoesOn) {
    struct Case {
        const char* screen;
        std::function<void()> play;     // opens the screen and plays it as far as it asks for the files
        std::vector<std::string> told;  // the missing files, each to be named in one line
    };
    const Case cases[] = {
        {"SlushyFallLayer",
         [this] {
             open<SlushyFallLayer>([] { SlushyFoodData::setFlavor("no-such-drink"); });
             step(1.3);
             drag(worldCentre(node("bigcup")), worldCentre(node("limit")), 10);
             step(0.5);
             tap(worldCentre(node("bigcup")));
             // No drink sinks in the glass nor rises in the cup, but the pour lasts its time
             // and the lid comes.
             step(0.6 + 6.0 + 0.4 + 1.5);
             EXPECT_EQ(node("flavorInBigCup"), nullptr);
             ASSERT_NE(node("lid"), nullptr);
             EXPECT_TRUE(node("lid")->isVisible());
         },
         {"Slushy/PNG/5/Slushy_animation/no-such-drink2.png", "Slushy/PNG/fallsprite/no-such-drink0.png",
          "Slushy/PNG/fallsprite/no-such-drink1.png", "Slushy/PNG/6/no-such-drink_down.png",
          "Slushy/PNG/6/no-such-drink_on.png"}},
        {"CookieMixLayer",
         [this] {
             open<CookieMixLayer>([] {
                 CookieFoodData::setFlavor("no-such-cookie");
                 CookieFoodData::setAddIngredientsCount(1);
             });
             step(1.0);
             EXPECT_NE(node("spoon"), nullptr);
         },
         {"Cookie/PNG/cookiepng/2_make4/bowl_no-such-cookie0.png",
          "Cookie/PNG/cookiepng/2_make4/bowl_no-such-cookie3.png", "Cookie/PNG/mix/no-such-cookie_drop.png",
          "Cookie/PNG/mix/no-such-cookie_splatter.png"}},
        {"SlushyTouchFallLayer",
         [] {
             SlushyFoodData::setFlavor("no-such-fruit");
             EXPECT_EQ(SlushyTouchFallLayer::create(), nullptr);
         },
         {"Slushy/cutLayer/no-such-fruit.csb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        testkit::LogCapture logs;
        c.play();
        c.play();  // opened again: nothing more to tell
        for (const std::string& file : c.told) EXPECT_EQ(logs.count("\"" + file + "\""), 1) << file;
        // Each line names its file and why.
        for (const std::string& line : logs.lines) {
            if (line.find("no-such-") == std::string::npos) continue;
            EXPECT_TRUE(line.find("not found") != std::string::npos ||
                        line.find("no layout") != std::string::npos)
                << line;
        }
    }
}

}  // namespace
