// What actually makes sound: the interface the audio engine drives, and the recording backend that
// plays nothing but remembers every call (tests and headless runs read it).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// One call the game made to the audio engine, as the backend saw it.
struct AudioCall {
    enum class Op {
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        PreloadEffect,
        UnloadEffect,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
    };
    Op op = Op::PlayEffect;
    double time = 0;   // the director's game time in seconds
    std::string path;  // as the game named it ("sound/click.mp3"); empty when the call has none
    int id = -1;       // effect id; -1 when the call has none or nothing was played
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float volume = 1;   // effects or music volume in force for the call
    bool found = true;  // false: the file was missing and nothing was played
};

const char* toString(AudioCall::Op op);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* getName() const = 0;

    // Every call the audio engine receives, after it was carried out (recording, tracing).
    virtual void onCall(const AudioCall& /*call*/) {}

    // Effects are identified by the id the engine chose. `fullPath` is the resolved file.
    // `volume` is gain × effects volume, 0..1; `pan` −1 (left) .. 1 (right).
    // False when the file cannot be played (the engine then reports nothing played).
    virtual bool playEffect(int id, const std::string& fullPath, bool loop, float pitch, float pan,
                            float volume) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseEffect(int id) = 0;
    virtual void resumeEffect(int id) = 0;
    // Changes the loudness of a playing effect (the effects volume changed).
    virtual void setEffectVolume(int id, float volume) = 0;
    // False once a one-shot effect has finished by itself (looping effects never finish).
    virtual bool isEffectActive(int id) const = 0;
    virtual void preloadEffect(const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& fullPath) = 0;

    virtual bool playMusic(const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // False once music that does not loop has played to its end.
    virtual bool isMusicActive() const = 0;
};

// Plays nothing; keeps the list of calls. Effects stay active until stopped (it has no clock
// of its own), so a one-shot effect's id stays valid for stop/pause/resume.
class RecordingAudioBackend : public AudioBackend {
public:
    const char* getName() const override { return "recording"; }
    void onCall(const AudioCall& call) override;

    bool playEffect(int, const std::string&, bool, float, float, float) override { return true; }
    void stopEffect(int) override {}
    void pauseEffect(int) override {}
    void resumeEffect(int) override {}
    void setEffectVolume(int, float) override {}
    bool isEffectActive(int) const override { return true; }
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    bool playMusic(const std::string&, bool, float) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    bool isMusicActive() const override { return true; }

    const std::vector<AudioCall>& getCalls() const { return _calls; }
    // Calls of one kind, in order.
    std::vector<AudioCall> getCalls(AudioCall::Op op) const;
    // Paths of the effects started (found or not), in order.
    std::vector<std::string> getPlayedEffects() const;
    std::size_t countEffectPlays(const std::string& path) const;
    void clear() { _calls.clear(); }

    // Largest number of calls kept; the oldest go first. Small, so that a long headless run (random
    // play, many playthroughs) keeps a flat memory: a few hundred KiB at most.
    static constexpr std::size_t kMaxCalls = 4096;

private:
    std::vector<AudioCall> _calls;
};

}  // namespace engine
