// The game's sound starter: effects at normal pitch, centre pan and full gain, looping effects
// with ids, a delayed effect, and background music that is not restarted for the same path.
#include "ShellStage.h"
#include "common/SoundPlayer.h"

using namespace engine;
using namespace testkit;

namespace {
class Sounds : public ShellStage {
protected:
    SoundPlayer* player = SoundPlayer::getInstance();
};
}  // namespace

TEST_F(Sounds, OneInstanceWithTheDefaultVolumes) {
    EXPECT_EQ(SoundPlayer::getInstance(), player);
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player->getMusicVolume(), 0.8f);
}

TEST_F(Sounds, EffectsPlayOnceOrLoopUntilStopped) {
    const int once = player->playEffect("shell/own.mp3");
    EXPECT_GE(once, 1);
    const int loop = player->playEffectLoop("shell/loop.mp3");
    EXPECT_GE(loop, 1);
    EXPECT_NE(loop, once);
    const auto plays = recorder()->getCalls(AudioCall::Op::PlayEffect);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_TRUE(plays[1].loop);
    for (const AudioCall& c : plays) {
        EXPECT_EQ(c.pitch, 1.0f);
        EXPECT_EQ(c.pan, 0.0f);
        EXPECT_EQ(c.gain, 1.0f);
        EXPECT_EQ(c.volume, 1.0f);
    }
    player->stopEffectLoop(loop);
    const auto stops = recorder()->getCalls(AudioCall::Op::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, loop);
    EXPECT_EQ(player->playEffect("shell/missing.mp3"), -1);  // nothing plays, nothing breaks
}

TEST_F(Sounds, TheSameMusicKeepsPlayingAnotherRestartsAtEightTenths) {
    player->playBackGroundMusic("shell/loop.mp3");
    player->playBackGroundMusic("shell/loop.mp3");
    auto music = recorder()->getCalls(AudioCall::Op::PlayMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 0.8f);
    EXPECT_EQ(player->getBackGroundMusicPath(), "shell/loop.mp3");

    player->playBackGroundMusic("shell/own.mp3");
    music = recorder()->getCalls(AudioCall::Op::PlayMusic);
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[1].path, "shell/own.mp3");
    EXPECT_FLOAT_EQ(music[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getBackgroundMusicVolume(), 0.8f);
    EXPECT_EQ(callCount(AudioCall::Op::StopMusic), 2u);  // a stop before each start

    // Paused music is still the same music: asking for it again does not restart it.
    player->pauseBackGroundMusic();
    player->playBackGroundMusic("shell/own.mp3");
    EXPECT_EQ(callCount(AudioCall::Op::PlayMusic), 2u);
    player->resumeBackGroundMusic();
    EXPECT_EQ(callCount(AudioCall::Op::ResumeMusic), 1u);

    // Music that something else stopped is started again.
    AudioEngine::stopBackgroundMusic();
    player->playBackGroundMusic("shell/own.mp3");
    EXPECT_EQ(callCount(AudioCall::Op::PlayMusic), 3u);
}

TEST_F(Sounds, ADelayedEffectPlaysTheFirstQueuedPathAfterTheDelay) {
    show(nullptr);
    player->playEffect("shell/own.mp3", 0.5f);
    player->playEffect("shell/node.mp3", 0.2f);
    app->advance(0.15f);
    EXPECT_TRUE(effectsPlayed().empty());
    app->advance(0.1f);  // the 0.2 s timer plays the first path queued
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"shell/own.mp3"});
    app->advance(0.3f);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"shell/own.mp3", "shell/node.mp3"}));
}
