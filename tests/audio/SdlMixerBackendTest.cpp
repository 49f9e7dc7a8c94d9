// The SDL2_mixer backend on SDL's silent "dummy" audio device: real decoding of WAV files made
// in the test, channels per effect, pause/resume/stop, music, and files it cannot decode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "SdlMixerAudioBackend.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "platform/Headless.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone.
std::vector<uint8_t> makeWav(float seconds) {
    const uint32_t rate = 22050;
    // 2.0 s at 22050 samples per second gives 44100 samples, each two bytes long.
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> out;
    // WAV stores numbers with the low byte first. Shifting the bytes out one by one gives that
    // order on any host.
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size excludes the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header make 36. A 2 s tone gives 36 + 88200 = 88236.
    u32(36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: 22050 samples of two bytes make 44100. The next two fields, 2 bytes per
    // frame and 16 bits per sample, must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    // The peak of 8000 stays well inside the 16-bit range. The value goes through int16_t first
    // because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    return out;
}

class SdlMixerTest : public ::testing::Test {
protected:
    // The driver variable has to be set before create() opens the audio device.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        char pattern[] = "/tmp/mixer-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        files = FileUtils::getInstance();
        savedRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root);
        ASSERT_TRUE(files->writeDataToFile(makeWav(2.0f), root + "sound/tone.wav"));
        ASSERT_TRUE(files->writeDataToFile(makeWav(3.0f), root + "sound/music.wav"));
        ASSERT_TRUE(files->writeStringToFile("this is not a sound", root + "sound/broken.mp3"));
        files->purgeCachedEntries();
        auto backend = SdlMixerAudioBackend::create();
        // Skipping leaves SetUp early with mixer null and log empty. TearDown still runs, so it
        // must cope with both.
        if (!backend) GTEST_SKIP() << "SDL's dummy audio driver is not available";
        // The pointer is taken before the move, after which the engine owns the backend. It is
        // used only to query channels directly.
        mixer = backend.get();
        AudioEngine::setBackend(std::move(backend));
        log.emplace();
    }
    void TearDown() override {
        // Does nothing if the capture was never started, as after a skip.
        log.reset();
        AudioEngine::reset();  // closes the device
        files->setDefaultResourceRootPath(savedRoot);
        files->purgeCachedEntries();
        const std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ::unsetenv("SDL_AUDIODRIVER");
    }

    Headless headless;
    std::string root, savedRoot;
    FileUtils* files = nullptr;
    SdlMixerAudioBackend* mixer = nullptr;
    std::optional<testkit::LogCapture> log;
};

}  // namespace

TEST_F(SdlMixerTest, EffectsPlayOnTheirOwnChannelsUntilStopped) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(AudioEngine::playEffect("sound/tone.wav", true));  // more than 32
    for (int id : ids) EXPECT_TRUE(mixer->isEffectActive(id)) << id;
    AudioEngine::stopEffect(ids[3]);
    EXPECT_FALSE(mixer->isEffectActive(ids[3]));
    EXPECT_TRUE(mixer->isEffectActive(ids[4]));
    // The freed channel goes to the next effect; the stopped id stays stopped.
    const int next = AudioEngine::playEffect("sound/tone.wav");
    EXPECT_TRUE(mixer->isEffectActive(next));
    // If ids were matched to channels by number alone, the stopped id would look active again once
    // its channel was reused.
    EXPECT_FALSE(mixer->isEffectActive(ids[3]));
    AudioEngine::stopAllEffects();
    for (int id : ids) EXPECT_FALSE(mixer->isEffectActive(id));
}

TEST_F(SdlMixerTest, PausedEffectsStayAliveAndResume) {
    const int id = AudioEngine::playEffect("sound/tone.wav", false, 1, 0.5f, 0.7f);
    ASSERT_GE(id, 1);
    AudioEngine::pauseEffect(id);
    EXPECT_TRUE(AudioEngine::isEffectPaused(id));
    // The mixer still holds the channel of a paused effect, although the engine no longer reports
    // it as playing.
    EXPECT_TRUE(mixer->isEffectActive(id));
    AudioEngine::resumeEffect(id);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(id));
    AudioEngine::setEffectsVolume(0.2f);
    // Unloading must stop the effect first, since its channel plays from the loaded data.
    AudioEngine::unloadEffect("sound/tone.wav");
    EXPECT_FALSE(AudioEngine::isEffectPlaying(id));
    // Unloaded files load again on their next play.
    EXPECT_GE(AudioEngine::playEffect("sound/tone.wav"), 1);
}

TEST_F(SdlMixerTest, MusicPlaysPausesAndStops) {
    AudioEngine::playBackgroundMusic("sound/music.wav");
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_TRUE(mixer->isMusicActive());
    AudioEngine::pauseBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::resumeBackgroundMusic();
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    // Replaces music that is still playing, this time without looping, and with a file also used
    // for effects.
    AudioEngine::playBackgroundMusic("sound/tone.wav", false);
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "sound/tone.wav");
    AudioEngine::stopBackgroundMusic();
    EXPECT_FALSE(mixer->isMusicActive());
}

TEST_F(SdlMixerTest, AFileThatIsNoSoundPlaysNothingAndIsLoggedOnce) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AudioEngine::playEffect("sound/broken.mp3"), AudioEngine::INVALID_ID);
    AudioEngine::playBackgroundMusic("sound/broken.mp3");
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    // Three effect plays and one music play fail on the same path, yet a single line is logged:
    // the memory of reported files is shared by effects and music.
    EXPECT_EQ(log->count("sound/broken.mp3"), 1);
}
