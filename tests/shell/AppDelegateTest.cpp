// The application entry: what start-up sets up and which screen comes first, the developers'
// start screen, and the music pausing in the background and resuming in the foreground.
#include <cstdlib>

#include "AppDelegate.h"
#include "LoadingLayer.h"
#include "ProbeStep.h"
#include "ShellStage.h"
#include "common/AblumLayer.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/systemfunction/HostServices.h"
#include "support/TestHost.h"

using namespace engine;
using namespace testkit;

namespace {

// Start-up changes settings that belong to the whole process, so the fixture puts them back after
// each test: a start screen or a fixed seed left behind would change the next test's launch.
class Launch : public ShellStage {
protected:
    void SetUp() override {
        ShellStage::SetUp();
        // The host is installed before any AppDelegate exists, so calls made during launching are
        // already counted. The pointer is kept so that a test can ask for those counts.
        host = &TestHost::install(std::string(SPLASH_RES_DIR) + "/../shell-host");
    }
    void TearDown() override {
        AppDelegate::clearStartScreen();
        Application::clearFixedRandomSeed();
        HostServices::install(nullptr);
        ShellStage::TearDown();
    }
    TestHost* host = nullptr;
};

}  // namespace

TEST_F(Launch, StartUpSetsTheGameUpAndRunsTheFirstScreen) {
    AppDelegate game;
    ASSERT_TRUE(game.applicationDidFinishLaunching());
    Director* director = Director::getInstance();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_EQ(CMVisibleRect::getDesignSize(), Size(640, 960));
    const View::Attributes& a = director->getView()->getAttributes();
    // Only the sum of the colour bits is checked: 8 + 8 + 8 + 8 gives 32, but so would another
    // split.
    EXPECT_EQ(a.red + a.green + a.blue + a.alpha, 32);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.samples, 0);
    EXPECT_EQ(host->count("cacheMoreGame"), 1);
    const auto& paths = FileUtils::getInstance()->getSearchPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("popLayer/pop_yesno.csb"));  // content by its path

    Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPhysicsWorld(), nullptr);
    // Fatal on purpose: the next line indexes the first child, which must exist.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LoadingLayer*>(scene->getChildren()[0]), nullptr);

    // The photo panel shares with the game's title and invitation.
    EXPECT_EQ(AblumLayer::mailTitle, "Splashmoor");
    EXPECT_EQ(AblumLayer::mailcontent, AppDelegate::kShareText);
}

TEST_F(Launch, WithoutAViewOneIsMade) {
    // Resetting drops the view that the stage set up, so launching has to take the path that makes
    // its own. The director is fetched anew on each line, since a pointer taken before the reset
    // would be stale.
    Director::reset();
    ASSERT_EQ(Director::getInstance()->getView(), nullptr);
    AppDelegate game;
    ASSERT_TRUE(game.applicationDidFinishLaunching());
    ASSERT_NE(Director::getInstance()->getView(), nullptr);
    EXPECT_EQ(Director::getInstance()->getView()->getFrameSize(), Size(640, 960));
    EXPECT_EQ(Director::getInstance()->getView()->getAttributes().stencil, 8);
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(Launch, TheRandomGeneratorIsSeededOnce) {
    Application::setFixedRandomSeed(77);
    AppDelegate game;
    ASSERT_TRUE(game.applicationDidFinishLaunching());
    // Drawn right after launching and replayed below from srand(77). The pairs match only if
    // start-up seeded with 77 and nothing took a number between that seeding and the first draw;
    // an extra draw would shift the sequence by one.
    const int first = std::rand(), second = std::rand();
    std::srand(77);
    EXPECT_EQ(first, std::rand());
    EXPECT_EQ(second, std::rand());
}

TEST_F(Launch, ADevelopersStartScreenComesFirstInAPhysicsScene) {
    // An unknown name is refused and leaves the start screen empty, so a later launch is not
    // affected by it.
    EXPECT_FALSE(AppDelegate::setStartScreen("NobodyRegisteredThis"));
    EXPECT_TRUE(AppDelegate::getStartScreen().empty());
    ASSERT_TRUE(AppDelegate::setStartScreen("AAShellListOnly"));  // a list entry of RegistryTest
    AppDelegate game;
    ASSERT_TRUE(game.applicationDidFinishLaunching());
    Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getPhysicsWorld(), nullptr);
    int screens = 0;
    // Each successful cast adds one. Children of other types are allowed, but the screen must be
    // there exactly once.
    for (Node* child : scene->getChildren()) screens += dynamic_cast<ProbeStep*>(child) != nullptr;
    EXPECT_EQ(screens, 1);
}

TEST_F(Launch, TheBackgroundPausesTheMusicAndTheForegroundResumesTheSameMusic) {
    AppDelegate game;
    ASSERT_TRUE(game.applicationDidFinishLaunching());
    // This has to follow the launch, which sets a search path of its own. The fixture folder goes
    // first so that the short music path is found there.
    FileUtils::getInstance()->setSearchPaths({shellFixtureDir(), SPLASH_RES_DIR});
    SoundPlayer::getInstance()->playBackGroundMusic("shell/loop.mp3");
    app->step(10);
    // Forgets the call that started the music, so the counts below cover only the trip to the
    // background and back; otherwise the expected zero for PlayMusic would not hold.
    recorder()->clear();

    game.enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(callCount(AudioCall::Op::PauseMusic), 1u);
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    game.enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(callCount(AudioCall::Op::ResumeMusic), 1u);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    // The same music goes on from where it was: never stopped or started again.
    EXPECT_EQ(callCount(AudioCall::Op::PlayMusic), 0u);
    EXPECT_EQ(callCount(AudioCall::Op::StopMusic), 0u);
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "shell/loop.mp3");
}

TEST(AppDelegateTexts, TheSharingTexts) {
    EXPECT_STREQ(AppDelegate::kShareTitle, "Splashmoor");
    const std::string text = AppDelegate::kShareText;
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // check. The opening word has the curly apostrophe, while the next line looks for a lower-case
    // one with the straight apostrophe.
    EXPECT_EQ(text.rfind("Let\u2019s", 0), 0u);
    EXPECT_NE(text.find("let's"), std::string::npos);
    EXPECT_NE(text.find("cookies,ice cream"), std::string::npos);
}
