// The one place where the game starts sounds: effects once or looping (with ids to stop them),
// a delayed effect start, and the background music, which keeps playing when the same music is
// asked for again.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/Ref.h"

class SoundPlayer : public engine::Ref {
public:
    // The process-wide player, made on first use and kept for the rest of the process.
    static SoundPlayer* getInstance();

    // Plays the effect once at normal pitch, centre pan and full gain; its id, or -1.
    int playEffect(const std::string& path);
    // Queues the path; after `delay` seconds the first queued path is played once.
    void playEffect(const std::string& path, float delay);
    // The same, looping until stopEffectLoop(id). A screen keeps the id in its loopSoundId.
    int playEffectLoop(const std::string& path);
    void stopEffectLoop(int id);

    // Starts the music looping at the music volume, unless that music is already playing.
    void playBackGroundMusic(const std::string& path);
    void pauseBackGroundMusic();
    void resumeBackGroundMusic();
    // Going to the background: the effects playing now (a looping one would go on for ever)
    // pause with the music; coming back resumes just those, not one a screen paused itself.
    void pauseEffects();
    void resumeEffects();
    // The music asked for last ("" before any).
    const std::string& getBackGroundMusicPath() const { return _musicPath; }

    // Muted, everything still starts (the trace shows it) but at volume 0.
    void setMuted(bool muted);
    bool isMuted() const { return _muted; }

    float getEffectsVolume() const { return _effectsVolume; }
    float getMusicVolume() const { return _musicVolume; }

private:
    SoundPlayer() = default;
    void playQueued();

    std::string _musicPath;
    float _effectsVolume = 1.0f;
    float _musicVolume = 0.8f;
    bool _muted = false;
    std::deque<std::string> _queue;
    unsigned _delayedCount = 0;       // keys of the delayed starts
    std::vector<int> _pausedEffects;  // paused by pauseEffects()
};
