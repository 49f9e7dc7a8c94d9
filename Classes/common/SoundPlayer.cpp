/*
 * Wraps the audio engine behind one process-wide object that keeps the wanted volumes, the mute
 * flag, the last requested music and the effects it has paused. Every start first sets the
 * engine's volume from that state, so a sound begun while muted still runs at 0 and becomes
 * audible when the mute is lifted. Delayed effects go through a queue: a timer fires, takes the
 * front path and starts it like an immediate one.
 */
#include "common/SoundPlayer.h"

#include "audio/AudioEngine.h"
#include "scene/Scheduler.h"
#include "stage/Director.h"

using engine::AudioEngine;

SoundPlayer* SoundPlayer::getInstance() {
    // Never released: the player lives as long as the process.
    static SoundPlayer* player = new SoundPlayer();
    return player;
}

int SoundPlayer::playEffect(const std::string& path) {
    AudioEngine::setEffectsVolume(_muted ? 0.0f : _effectsVolume);
    return AudioEngine::playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void SoundPlayer::playEffect(const std::string& path, float delay) {
    _queue.push_back(path);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler) return;
    // The counter gives each delayed start its own key ("SoundPlayer.delayed.1", then 2), since
    // all of them are scheduled for the same target and must not be taken for one timer. A
    // negative delay counts as 0.
    const std::string key = "SoundPlayer.delayed." + std::to_string(++_delayedCount);
    scheduler->schedule([this](float) { playQueued(); }, this, 0.0f, 0, delay < 0 ? 0 : delay, false, key);
}

void SoundPlayer::playQueued() {
    if (_queue.empty()) return;
    const std::string path = _queue.front();
    _queue.pop_front();
    playEffect(path);
}

int SoundPlayer::playEffectLoop(const std::string& path) {
    AudioEngine::setEffectsVolume(_muted ? 0.0f : _effectsVolume);
    return AudioEngine::playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void SoundPlayer::stopEffectLoop(int id) { AudioEngine::stopEffect(id); }

void SoundPlayer::playBackGroundMusic(const std::string& path) {
    // The same music keeps playing without a restart. Music that something else stopped (the
    // audio engine no longer names it) is started again.
    if (path == _musicPath && AudioEngine::getBackgroundMusicPath() == path) return;
    _musicPath = path;
    AudioEngine::stopBackgroundMusic();
    AudioEngine::setBackgroundMusicVolume(_muted ? 0.0f : _musicVolume);
    AudioEngine::playBackgroundMusic(path, true);
}

void SoundPlayer::setMuted(bool muted) {
    _muted = muted;
    // Sounds and music already playing fall silent (or come back) at once.
    AudioEngine::setEffectsVolume(_muted ? 0.0f : _effectsVolume);
    AudioEngine::setBackgroundMusicVolume(_muted ? 0.0f : _musicVolume);
}

void SoundPlayer::pauseBackGroundMusic() { AudioEngine::pauseBackgroundMusic(); }

void SoundPlayer::resumeBackGroundMusic() { AudioEngine::resumeBackgroundMusic(); }

void SoundPlayer::pauseEffects() {
    for (int id : AudioEngine::getPlayingEffects()) {
        AudioEngine::pauseEffect(id);
        _pausedEffects.push_back(id);
    }
}

void SoundPlayer::resumeEffects() {
    for (int id : _pausedEffects) AudioEngine::resumeEffect(id);
    // Emptied so that the next resume does not touch ids from an earlier pause.
    _pausedEffects.clear();
}
