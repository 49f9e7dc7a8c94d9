// The game's sound: effects (once or looping, with ids to stop, pause and resume them) and one
// background music track, played through a backend (SDL2_mixer on the desktop, a recording
// backend in tests and headless runs). Paths are looked up through FileUtils.
//
// A missing file plays nothing: the call returns -1 (an id that every stop/pause/resume call
// ignores) and logs one line the first time that path is asked for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static constexpr int INVALID_ID = -1;

    // --- effects ----------------------------------------------------------------------------
    // Starts an effect and returns its id (>= 1), or -1 when nothing plays. `pitch` 1 is normal
    // (the desktop backend plays every pitch as 1), `pan` −1 left .. 1 right, `gain` 0..1 is
    // multiplied with the effects volume.
    static int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                          float gain = 1.0f);
    // The same with centre pan and normal pitch.
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    // Unknown or finished ids are ignored.
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
    // True while the effect plays (started, not stopped, not finished, not paused).
    static bool isEffectPlaying(int id);
    static bool isEffectPaused(int id);
    // The ids of the effects playing now (not paused, not stopped, not finished), by id.
    static std::vector<int> getPlayingEffects();
    // 0..1, applies to playing effects too. Default 1.
    static void setEffectsVolume(float volume);
    static float getEffectsVolume();
    // Decodes the file ahead of its first play (a missing file logs once as a play would).
    static void preloadEffect(const std::string& path);
    static void unloadEffect(const std::string& path);

    // --- background music -------------------------------------------------------------------
    // Starts `path` from the beginning, replacing whatever music played (even the same path:
    // not restarting the same music is the caller's rule). A missing file stops the old music.
    static void playBackgroundMusic(const std::string& path, bool loop = true);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // Started, not stopped, not paused (and not finished, for music that does not loop).
    static bool isBackgroundMusicPlaying();
    // The path of the music started last and not stopped since (paused music keeps it); "" if none.
    static const std::string& getBackgroundMusicPath();
    // 0..1, applies to the playing music too. Default 1.
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();

    // --- backends and observers -------------------------------------------------------------
    // Replaces the backend (everything playing is stopped first). Null installs a recording one.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* getBackend();
    // The recording backend when it is the one installed, else null.
    static RecordingAudioBackend* getRecorder();
    // The game time every call is stamped with (the director's clock; 0 without one). Stays
    // over reset().
    static void setClock(std::function<double()> gameClock);
    // Called with every call after it was carried out, whatever the backend (tracing).
    static void setObserver(std::function<void(const AudioCall&)> observer);
    // Stops everything and starts afresh: a new recording backend, volumes 1, no ids, and the
    // missing-file memory cleared (tests). The observer stays.
    static void reset();
    // Stops everything and drops the backend (process end).
    static void end();
};

}  // namespace engine
