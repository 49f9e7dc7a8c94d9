// The window's icon: the content tool's picture, found through the content folder like every
// other picture; without it the window keeps the desktop's default, with one log line.
#include <gtest/gtest.h>

#include "WindowIcon.h"
#include "engine.h"
#include "support/LogCapture.h"

using namespace engine;

// (The search paths are the ones a window has before the game set any: the working folder.)
TEST(WindowIcon, IsTheContentsRoundIconWithClearCorners) {
    const std::vector<std::string> kept = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({});
    Image icon;
    ASSERT_TRUE(splash::loadWindowIcon(SPLASH_RES_DIR, icon));
    EXPECT_EQ(icon.getWidth(), 64);
    EXPECT_EQ(icon.getHeight(), 64);
    EXPECT_EQ(icon.getPixelRGBA(0, 0) >> 24, 0u) << "a clear corner";
    EXPECT_EQ(icon.getPixelRGBA(32, 32) >> 24, 0xFFu) << "an opaque middle";

    testkit::LogCapture log;
    Image none;
    EXPECT_FALSE(splash::loadWindowIcon(SPLASH_TEST_FIXTURES, none));
    EXPECT_TRUE(none.isEmpty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(SPLASH_TEST_FIXTURES "/icons/splashmoor-64.png"), std::string::npos);
    FileUtils::getInstance()->setSearchPaths(kept);
}
