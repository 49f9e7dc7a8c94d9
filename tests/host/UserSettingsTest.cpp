// The remembered settings file: what it reads, what it refuses (one log line, the defaults), and
// that a save replaces it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioEngine.h"
#include "common/SoundPlayer.h"
#include "common/systemfunction/UserSettings.h"
#include "platform/Headless.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace testkit;

namespace {

// `sound` and `fullscreen` are what a readable text must yield. For an unreadable one only the
// refusal and its reason are checked. The default for `fullscreen` lets most rows leave it out.
struct Case {
    const char* text;
    bool readable;
    bool sound;
    bool fullscreen = false;
};

class SettingsText : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsText, ReadsOrRefuses) {
    const Case c = GetParam();
    UserSettings::Values values;
    // Both values start as the opposite of what is expected, so `parse` must set them even when
    // the text does not mention them. The empty text starts with sound off and fullscreen on, and
    // must end with sound on and fullscreen off.
    values.sound = !c.sound;
    values.fullscreen = !c.fullscreen;
    std::string fault;
    EXPECT_EQ(UserSettings::parse(c.text, values, fault), c.readable) << c.text;
    if (c.readable) {
        EXPECT_EQ(values.sound, c.sound) << c.text;
        EXPECT_EQ(values.fullscreen, c.fullscreen) << c.text;
    } else {
        EXPECT_FALSE(fault.empty());
    }
}

// An unknown key is skipped, but a known key with a bad value, or a line without `=`, refuses the
// text. Spaces around key and value, a carriage return and a missing last line break are accepted.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsText,
                         ::testing::Values(Case{"", true, true}, Case{"sound=off\n", true, false},
                                           Case{"# Splashmoor settings\n  sound = on \r\n", true, true},
                                           Case{"colour=blue\nsound=off", true, false},  // a later version's
                                           Case{"fullscreen=on\n", true, true, true},
                                           Case{"fullscreen=yes\n", false, true},
                                           Case{"sound=maybe\n", false, false}, Case{"sound\n", false, false},
                                           Case{"\x89PNG\r\n\x1a\n", false, false}));

class SettingsFile : public ::testing::Test {
protected:
    // The settings are static and would otherwise carry over into the next test.
    void TearDown() override { UserSettings::reset(); }
    engine::Headless app;
    TempFolder folder{"settings"};
    // Built from `folder`, so it must be declared after it. The two folders in between do not
    // exist yet, and the first save has to make them.
    std::string file = folder.str() + "/config/splashmoor/settings";
};

TEST_F(SettingsFile, ASwitchIsWrittenWholeAndReadBackByTheNextRun) {
    UserSettings::useFile(file);
    EXPECT_TRUE(UserSettings::soundOn()) << "no file yet: sound on";
    UserSettings::toggleSound();
    // The switch saves by itself, and the file holds both settings although only the sound was
    // changed.
    EXPECT_EQ(readFile(file), "# Splashmoor settings\nsound=off\nfullscreen=off\n");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file left beside it";

    // Forgetting everything and naming the file again stands for a new start of the program, so
    // the sound can be off only because the file says so.
    UserSettings::reset();
    UserSettings::useFile(file);
    EXPECT_FALSE(UserSettings::soundOn());
    // Reading the file also reaches the sound player and the effects volume, not just the stored
    // value.
    EXPECT_TRUE(SoundPlayer::getInstance()->isMuted());
    EXPECT_EQ(engine::AudioEngine::getEffectsVolume(), 0.0f);
}

TEST_F(SettingsFile, ADamagedFileIsIgnoredWithOneLogLine) {
    // Opening a file for writing does not create its folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << "sound=loud\n";
    LogCapture log;
    UserSettings::useFile(file);
    EXPECT_TRUE(UserSettings::soundOn());
    // One line has to carry both the path and the refused value, which the next two checks look
    // for.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file), std::string::npos);
    EXPECT_NE(log.lines[0].find("loud"), std::string::npos);
}

TEST_F(SettingsFile, MutingForOneRunLeavesTheFileAlone) {
    UserSettings::useFile(file);
    // The second argument keeps the change out of the file, yet the sound player is muted all the
    // same.
    UserSettings::setSoundOn(false, false);  // --mute
    EXPECT_TRUE(SoundPlayer::getInstance()->isMuted());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsFile, WithoutAFileNothingIsWritten) {
    // No `useFile` call has been made here, so there is no place to write to: the switch is
    // accepted, and `save` reports false.
    UserSettings::toggleSound();
    EXPECT_FALSE(UserSettings::save());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SettingsPlace, FollowsTheConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old ? old : "";
    // The program's own folder and file name are added to this base, the same layout the fixture
    // builds by hand.
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(UserSettings::defaultFile(), "/tmp/cfg/splashmoor/settings");
    // As with any variable a test borrows, unset and empty are kept apart when it is put back.
    if (old)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
