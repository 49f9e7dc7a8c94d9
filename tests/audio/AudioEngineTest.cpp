// The audio engine over the recording backend and over a scripted backend: ids, stop, pause and
// resume, volumes, music, missing files logged once, and misuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "platform/Headless.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Remembers what reached the backend, and lets a test end one-shot effects and music.
class ScriptedBackend : public AudioBackend {
public:
    // What the test backend knows about one effect. Tests read these fields to see what the engine
    // sent.
    struct Playing {
        std::string path;
        bool loop = false;
        float pan = 0, volume = 1;
        bool paused = false;
        // No sound is decoded here, so an effect counts as active until a test clears this flag or
        // stopEffect erases the entry.
        bool active = true;
    };
    // Keyed by the id the engine passes in. Indexing with [] inserts a default entry for an
    // unknown id, so absence has to be checked with count() or empty().
    std::map<int, Playing> effects;
    // Only play, stop, pause and resume of effects are written here. Music and volume calls leave
    // no line, so an empty log says nothing about them.
    std::vector<std::string> log;  // "op id" lines
    std::string musicPath;
    float musicVolume = -1;
    bool musicActive = false;
    bool failDecoding = false;

    const char* getName() const override { return "scripted"; }
    // The engine chooses the id and passes it in. The pitch is dropped, so tests on this backend
    // cannot check it. A failed decode returns before anything is stored or logged.
    bool playEffect(int id, const std::string& fullPath, bool loop, float, float pan, float volume) override {
        if (failDecoding) return false;
        // Filled in declaration order: path, loop, pan, volume, paused, active. Reordering the two
        // floats in Playing would swap pan and volume without a compile error.
        effects[id] = Playing{fullPath, loop, pan, volume, false, true};
        log.push_back("play " + std::to_string(id));
        return true;
    }
    void stopEffect(int id) override {
        effects.erase(id);
        log.push_back("stop " + std::to_string(id));
    }
    void pauseEffect(int id) override {
        effects[id].paused = true;
        log.push_back("pause " + std::to_string(id));
    }
    void resumeEffect(int id) override {
        effects[id].paused = false;
        log.push_back("resume " + std::to_string(id));
    }
    void setEffectVolume(int id, float volume) override { effects[id].volume = volume; }
    // Inactive covers two cases: the entry was erased by a stop, or a test cleared its flag.
    // find() is used because [] would insert and cannot be called in a const method.
    bool isEffectActive(int id) const override {
        auto it = effects.find(id);
        return it != effects.end() && it->second.active;
    }
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    bool playMusic(const std::string& fullPath, bool, float volume) override {
        musicPath = fullPath;
        musicVolume = volume;
        musicActive = true;
        return true;
    }
    // Clears the path but leaves musicActive set, so when the engine reports no music after a
    // stop, that answer comes from its own state.
    void stopMusic() override { musicPath.clear(); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float volume) override { musicVolume = volume; }
    bool isMusicActive() const override { return musicActive; }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/audio-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        files = FileUtils::getInstance();
        // FileUtils is shared by the whole process, so its root and search paths are saved here
        // and put back in TearDown.
        savedRoot = files->getDefaultResourceRootPath();
        savedPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(root);
        files->setSearchPaths({});
        // The files only have to exist: the tests of this fixture never decode them, so plain text
        // will do.
        for (const char* name :
             {"sound/click.mp3", "sound/loop.mp3", "sound/1.music.mp3", "sound/slushy.mp3"})
            ASSERT_TRUE(files->writeStringToFile("not really an mp3", root + name));
        // Lookups cached under the earlier root must go before the engine resolves the names
        // written above.
        files->purgeCachedEntries();
        AudioEngine::reset();
        // Capture starts last, so messages logged during the set-up are not counted by the tests.
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        AudioEngine::reset();
        // The paths are restored before the purge, so no cached entry still points into the
        // directory that is deleted below.
        files->setSearchPaths(savedPaths);
        files->setDefaultResourceRootPath(savedRoot);
        files->purgeCachedEntries();
        const std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Valid only while the recording backend is installed. After installScripted() getRecorder()
    // returns null, and this must not be called.
    RecordingAudioBackend& recorder() { return *AudioEngine::getRecorder(); }
    // Hands ownership to the engine and returns a plain pointer for inspection. The pointer must
    // not be used after the backend is replaced or the engine is reset.
    ScriptedBackend* installScripted() {
        auto backend = std::make_unique<ScriptedBackend>();
        ScriptedBackend* raw = backend.get();
        AudioEngine::setBackend(std::move(backend));
        return raw;
    }
    std::size_t logsMentioning(const std::string& text) const { return std::size_t(log->count(text)); }

    // Declared first, so it is built before SetUp runs and destroyed after the other members.
    Headless headless;
    std::string root, savedRoot;
    std::vector<std::string> savedPaths;
    FileUtils* files = nullptr;
    // Optional, so that capturing can begin at the end of SetUp and finish at the start of
    // TearDown, rather than span the fixture's whole life.
    std::optional<testkit::LogCapture> log;
};

}  // namespace

TEST_F(AudioTest, EffectsAreRecordedWithGameTimeAndHowTheyWerePlayed) {
    headless.step(30);  // 0.5 s of game time
    const int once = AudioEngine::playEffect("sound/click.mp3", false, 1.5f, -0.5f, 0.25f);
    headless.step(30);
    const int loop = AudioEngine::playEffect("sound/loop.mp3", true);
    EXPECT_GE(once, 1);
    EXPECT_GE(loop, 1);
    EXPECT_NE(once, loop);

    const auto plays = recorder().getCalls(AudioCall::Op::PlayEffect);
    // ASSERT rather than EXPECT, because the lines below index the list and would read past its
    // end if a call were absent.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, "sound/click.mp3");
    EXPECT_EQ(plays[0].id, once);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.25f);
    EXPECT_NEAR(plays[0].time, 0.5, 1e-6);
    EXPECT_TRUE(plays[0].found);
    EXPECT_EQ(plays[1].path, "sound/loop.mp3");
    EXPECT_TRUE(plays[1].loop);
    // 30 + 30 steps of 1/60 s make 1.0 s, so the time stamp follows the stepped frames and not the
    // wall clock.
    EXPECT_NEAR(plays[1].time, 1.0, 1e-6);
    EXPECT_EQ(recorder().getPlayedEffects(), (std::vector<std::string>{"sound/click.mp3", "sound/loop.mp3"}));
}

// A long headless run plays sounds by the hundred thousand: the recording keeps only the
// latest calls, in order, so its memory stays flat (a few hundred KiB at most).
TEST_F(AudioTest, ALongRunKeepsOnlyTheLatestCallsInOrder) {
    // More than three times the limit, so old calls have to be dropped repeatedly. A limit of
    // 1000, for example, would give 3007 plays.
    const int plays = static_cast<int>(RecordingAudioBackend::kMaxCalls) * 3 + 7;
    // Only the last play uses the loop file, so finding that path at the back proves that the
    // newest call was kept.
    for (int i = 0; i < plays; ++i)
        AudioEngine::playEffect(i + 1 == plays ? "sound/loop.mp3" : "sound/click.mp3");
    const auto& calls = recorder().getCalls();
    EXPECT_LE(calls.size(), RecordingAudioBackend::kMaxCalls);
    // Old calls may be dropped in blocks, but at least half the limit must still be there
    // afterwards.
    EXPECT_GE(calls.size(), RecordingAudioBackend::kMaxCalls / 2);
    // Measures capacity, not size, since the vector's reserved buffer is what occupies memory.
    // Text that the strings keep on the heap is not included.
    EXPECT_LE(calls.capacity() * sizeof(AudioCall), 512u * 1024u);
    EXPECT_EQ(calls.back().path, "sound/loop.mp3");
    // Strictly rising ids show that trimming neither reorders nor repeats calls. ASSERT ends the
    // test at the first bad pair instead of printing thousands.
    for (std::size_t i = 1; i < calls.size(); ++i) ASSERT_LT(calls[i - 1].id, calls[i].id);
}

TEST_F(AudioTest, EveryPlayGetsItsOwnIdAndStoppingOneLeavesTheOthers) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(AudioEngine::playEffect("sound/loop.mp3", true));
    // Compares each pair once: five ids give ten comparisons.
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);

    AudioEngine::stopEffect(ids[2]);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(AudioEngine::isEffectPlaying(ids[i]), i != 2) << i;
    const auto stops = recorder().getCalls(AudioCall::Op::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, ids[2]);
    // The stop was requested by id alone, so the engine has to remember which path belongs to it.
    EXPECT_EQ(stops[0].path, "sound/loop.mp3");

    AudioEngine::stopAllEffects();
    for (int id : ids) EXPECT_FALSE(AudioEngine::isEffectPlaying(id));
}

TEST_F(AudioTest, PauseAndResumeReachTheBackendOnlyOnChanges) {
    ScriptedBackend* backend = installScripted();
    const int id = AudioEngine::playEffect("sound/loop.mp3", true);
    AudioEngine::pauseEffect(id);
    AudioEngine::pauseEffect(id);
    EXPECT_TRUE(AudioEngine::isEffectPaused(id));
    // A paused effect is still known to the engine but does not count as playing.
    EXPECT_FALSE(AudioEngine::isEffectPlaying(id));
    AudioEngine::resumeEffect(id);
    AudioEngine::resumeEffect(id);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(id));
    const std::string sid = std::to_string(id);
    // Five calls leave three lines: the second pause and the second resume change nothing and are
    // not passed on.
    EXPECT_EQ(backend->log, (std::vector<std::string>{"play " + sid, "pause " + sid, "resume " + sid}));

    const int other = AudioEngine::playEffect("sound/click.mp3");
    AudioEngine::pauseAllEffects();
    EXPECT_TRUE(backend->effects[id].paused);
    EXPECT_TRUE(backend->effects[other].paused);
    AudioEngine::resumeAllEffects();
    EXPECT_FALSE(backend->effects[id].paused);
    EXPECT_FALSE(backend->effects[other].paused);
}

TEST_F(AudioTest, AFinishedOneShotIsForgottenAndItsIdIgnored) {
    ScriptedBackend* backend = installScripted();
    const int once = AudioEngine::playEffect("sound/click.mp3");
    const int loop = AudioEngine::playEffect("sound/loop.mp3", true);
    backend->effects[once].active = false;  // played to its end
    EXPECT_FALSE(AudioEngine::isEffectPlaying(once));
    // Removes the two play lines, so that whatever appears afterwards comes from the stop and
    // pause below.
    backend->log.clear();
    AudioEngine::stopEffect(once);
    AudioEngine::pauseEffect(once);
    EXPECT_TRUE(backend->log.empty());
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop));
}

TEST_F(AudioTest, EffectsVolumeScalesGainAndReachesPlayingEffects) {
    ScriptedBackend* backend = installScripted();
    AudioEngine::setEffectsVolume(0.5f);
    const int id = AudioEngine::playEffect("sound/loop.mp3", true, 1, 0, 0.5f);
    // The engine multiplies its own volume by the gain of the play: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(backend->effects[id].volume, 0.25f);
    AudioEngine::setEffectsVolume(1.0f);
    // 1.0 * 0.5 = 0.5. The effect's own gain must be kept apart from the product, because scaling
    // the 0.25 already sent would give the wrong result.
    EXPECT_FLOAT_EQ(backend->effects[id].volume, 0.5f);

    struct Case {
        float set, expect;
    };
    // Values outside 0 to 1 are clamped and NaN becomes 0. The closing 0.7 shows that an ordinary
    // value still works after the bad ones.
    for (const Case& c :
         {Case{0.3f, 0.3f}, Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{NAN, 0.0f}, Case{0.7f, 0.7f}}) {
        AudioEngine::setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(AudioEngine::getEffectsVolume(), c.expect) << c.set;
    }
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStops) {
    AudioEngine::setBackgroundMusicVolume(0.8f);
    AudioEngine::playBackgroundMusic("sound/1.music.mp3");
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "sound/1.music.mp3");
    AudioEngine::pauseBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "sound/1.music.mp3");  // paused music keeps its path
    AudioEngine::resumeBackgroundMusic();
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());

    // Starts the second piece without stopping the first. The engine replaces the current music by
    // itself.
    AudioEngine::playBackgroundMusic("sound/slushy.mp3");
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "sound/slushy.mp3");
    AudioEngine::stopBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "");

    const auto plays = recorder().getCalls(AudioCall::Op::PlayMusic);
    ASSERT_EQ(plays.size(), 2u);
    // No loop argument was given, so this also fixes that music loops by default.
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    EXPECT_EQ(plays[1].path, "sound/slushy.mp3");
    EXPECT_EQ(recorder().getCalls(AudioCall::Op::PauseMusic).size(), 1u);
    EXPECT_EQ(recorder().getCalls(AudioCall::Op::ResumeMusic).size(), 1u);
}

TEST_F(AudioTest, MusicThatDoesNotLoopEndsByItself) {
    ScriptedBackend* backend = installScripted();
    AudioEngine::playBackgroundMusic("sound/1.music.mp3", false);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    // The piece has run out on the backend's side with no stop call, so the engine has to ask the
    // backend to notice.
    backend->musicActive = false;
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(AudioTest, AMissingFilePlaysNothingAndIsLoggedOncePerPath) {
    ScriptedBackend* backend = installScripted();
    struct Case {
        const char* what;
        std::function<int(const std::string&)> call;
    };
    const std::vector<Case> cases = {
        {"effect", [](const std::string& p) { return AudioEngine::playEffect(p); }},
        {"looping effect", [](const std::string& p) { return AudioEngine::playEffect(p, true); }},
        {"play2d", [](const std::string& p) { return AudioEngine::play2d(p); }},
        {"preload",
         [](const std::string& p) {
             // Preloading yields no id, so -1 is returned to satisfy the comparison in the loop
             // below, which relies on INVALID_ID being -1.
             AudioEngine::preloadEffect(p);
             return -1;
         }},
    };
    for (const Case& c : cases) {
        // Each case needs a path of its own. The message appears once per path, so a shared one
        // would leave the later cases without a line.
        const std::string path = std::string("sound/missing ") + c.what + ".mp3";
        log->clear();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.call(path), AudioEngine::INVALID_ID) << c.what;
        // Both counts are needed: one line in total, and that line names the path.
        EXPECT_EQ(log->lines.size(), 1u) << c.what;
        EXPECT_EQ(logsMentioning(path), 1u) << c.what;
    }
    EXPECT_TRUE(backend->effects.empty());

    // Music: nothing plays, the old music is stopped, one line.
    AudioEngine::playBackgroundMusic("sound/1.music.mp3");
    log->clear();
    AudioEngine::playBackgroundMusic("sound/none.mp3");
    AudioEngine::playBackgroundMusic("sound/none.mp3");
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    // The failed start still reached stopMusic, which empties the path of the piece that played
    // before.
    EXPECT_EQ(backend->musicPath, "");
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(logsMentioning("sound/none.mp3"), 1u);

    // The empty name counts as missing too.
    log->clear();
    EXPECT_EQ(AudioEngine::playEffect(""), AudioEngine::INVALID_ID);
    EXPECT_EQ(log->lines.size(), 1u);
}

TEST_F(AudioTest, MissingFilesAreRecordedAsNotFound) {
    AudioEngine::playEffect("sound/gone.mp3");
    const auto plays = recorder().getCalls(AudioCall::Op::PlayEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FALSE(plays[0].found);
    EXPECT_EQ(plays[0].id, AudioEngine::INVALID_ID);
    // A play of a missing file still counts as a play in the recording. Only its found flag and
    // its id tell it apart.
    EXPECT_EQ(recorder().countEffectPlays("sound/gone.mp3"), 1u);
}

TEST_F(AudioTest, AFileTheBackendCannotDecodeIsReportedOnceAndPlaysNothing) {
    ScriptedBackend* backend = installScripted();
    // The file exists, so the lookup succeeds and the failure can only come from the backend
    // refusing to play it.
    backend->failDecoding = true;
    EXPECT_EQ(AudioEngine::playEffect("sound/click.mp3"), AudioEngine::INVALID_ID);
    EXPECT_EQ(AudioEngine::playEffect("sound/click.mp3"), AudioEngine::INVALID_ID);
    EXPECT_EQ(logsMentioning("sound/click.mp3"), 1u);
}

TEST_F(AudioTest, MisuseIsHarmless) {
    ScriptedBackend* backend = installScripted();
    for (int id : {AudioEngine::INVALID_ID, 0, 12345, -77}) {
        AudioEngine::stopEffect(id);
        AudioEngine::pauseEffect(id);
        AudioEngine::resumeEffect(id);
        EXPECT_FALSE(AudioEngine::isEffectPlaying(id));
    }
    AudioEngine::stopAllEffects();
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::stopBackgroundMusic();
    AudioEngine::unloadEffect("sound/never.mp3");
    EXPECT_TRUE(backend->log.empty());
    // Bad numbers do not cancel the play. The infinite pan falls back to the centre instead of
    // being clamped to a side, and the negative gain becomes 0.
    const int id = AudioEngine::playEffect("sound/click.mp3", false, NAN, INFINITY, -3);
    ASSERT_GE(id, 1);
    EXPECT_FLOAT_EQ(backend->effects[id].pan, 0.0f);
    EXPECT_FLOAT_EQ(backend->effects[id].volume, 0.0f);
}

TEST_F(AudioTest, UnloadingAFileStopsItsEffects) {
    ScriptedBackend* backend = installScripted();
    const int a = AudioEngine::playEffect("sound/loop.mp3", true);
    const int b = AudioEngine::playEffect("sound/click.mp3", true);
    AudioEngine::unloadEffect("sound/loop.mp3");
    EXPECT_FALSE(AudioEngine::isEffectPlaying(a));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(b));
    // Uses count() because [] would create the very entry whose absence is being checked.
    EXPECT_EQ(backend->effects.count(a), 0u);
}

TEST_F(AudioTest, TheObserverSeesEveryCallWhateverTheBackend) {
    std::vector<std::string> seen;
    // The callback holds a reference to the local list, so it has to be removed before the test
    // returns.
    AudioEngine::setObserver(
        [&seen](const AudioCall& c) { seen.push_back(std::string(toString(c.op)) + " " + c.path); });
    // The observer is set before the backend is swapped and must survive the change.
    installScripted();
    AudioEngine::playEffect("sound/click.mp3");
    AudioEngine::playBackgroundMusic("sound/1.music.mp3");
    AudioEngine::stopBackgroundMusic();
    AudioEngine::setObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"playEffect sound/click.mp3", "playMusic sound/1.music.mp3",
                                              "stopMusic sound/1.music.mp3"}));
}

TEST_F(AudioTest, ReplacingTheBackendStopsWhatPlayed) {
    installScripted();
    const int id = AudioEngine::playEffect("sound/loop.mp3", true);
    AudioEngine::playBackgroundMusic("sound/1.music.mp3");
    // The first backend goes away here together with its effect and music, so the old id must no
    // longer count as playing.
    installScripted();
    EXPECT_FALSE(AudioEngine::isEffectPlaying(id));
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::getRecorder(), nullptr);
}

TEST_F(AudioTest, ResetStartsAfresh) {
    AudioEngine::setEffectsVolume(0.2f);
    // Uses up the single message for this path, so the line expected after the reset proves that
    // the engine forgot it.
    AudioEngine::playEffect("sound/gone.mp3");
    AudioEngine::playEffect("sound/loop.mp3", true);
    AudioEngine::reset();
    EXPECT_FLOAT_EQ(AudioEngine::getEffectsVolume(), 1.0f);
    EXPECT_TRUE(recorder().getCalls().empty());
    log->clear();
    AudioEngine::playEffect("sound/gone.mp3");
    EXPECT_EQ(log->lines.size(), 1u);  // the missing-file memory was cleared too
    EXPECT_EQ(recorder().getCalls(AudioCall::Op::PlayEffect).front().id, AudioEngine::INVALID_ID);
    // Numbering starts again at 1, and the failed play just before did not use up a number.
    EXPECT_EQ(AudioEngine::playEffect("sound/click.mp3"), 1);
}

TEST(AudioHeadless, EveryHeadlessRunStartsWithAnEmptyRecording) {
    {
        // The inner scope ends the first run before the second begins. This test has no fixture,
        // so Headless alone must clear the engine's state.
        Headless first;
        AudioEngine::playEffect("sound/anything.mp3");
        AudioEngine::setEffectsVolume(0.1f);
        ASSERT_FALSE(AudioEngine::getRecorder()->getCalls().empty());
    }
    Headless second;
    ASSERT_NE(AudioEngine::getRecorder(), nullptr);
    EXPECT_TRUE(AudioEngine::getRecorder()->getCalls().empty());
    EXPECT_FLOAT_EQ(AudioEngine::getEffectsVolume(), 1.0f);
}
