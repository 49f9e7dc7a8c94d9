// The audio engine's bookkeeping: ids, paused states, volumes, the music track and the
// once-per-path log of missing files. The backend only makes (or records) the sound.
#include "audio/AudioEngine.h"

#include <climits>
#include <cmath>
#include <map>
#include <set>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Math.h"

namespace engine {

namespace {

// The path is kept as the game named it, since unloadEffect matches on that. The gain is stored
// without the effects volume, so a volume change can compute the loudness afresh.
struct Effect {
    std::string path;
    bool loop = false;
    bool paused = false;
    float gain = 1;
};

// One-shot effects are forgotten (as finished) once this many are remembered; the recording
// backend cannot tell when they end.
constexpr std::size_t kMaxRememberedEffects = 256;

// Shared by all the static functions of AudioEngine. An entry in effects exists only for a sound
// the backend agreed to play.
struct State {
    std::unique_ptr<AudioBackend> backend;
    std::function<void(const AudioCall&)> observer;
    std::map<int, Effect> effects;  // ordered by id, i.e. by start
    int nextId = 1;
    float effectsVolume = 1;
    float musicVolume = 1;
    // Emptied by a stop or a new start, but kept when non-looping music ends by itself.
    std::string musicPath;
    bool musicLoop = true;
    bool musicPlaying = false;  // started and not stopped
    bool musicPaused = false;
    std::set<std::string> reported;  // paths already logged as missing or unplayable
};

// A function-local static is built on first use, so audio calls work whatever the order in which
// other globals are initialised.
State& state() {
    static State s;
    return s;
}

// Creates a recording backend when none is set, so callers never see null and a call made after
// end() still works.
AudioBackend& backend() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<RecordingAudioBackend>();
    return *s.backend;
}

// NaN and infinity give the fallback, other values are clamped. The volume setters pass the
// current volume, so a bad value changes nothing, while 1.7 becomes 1.
float clamp01(float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return clampf(v, 0.0f, 1.0f);
}

// The game clock the calls are stamped with; the director sets it.
std::function<double()>& clock() {
    static std::function<double()> c;
    return c;
}

double gameTime() { return clock() ? clock()() : 0.0; }

// Callers update the state first and notify last, so an observer that queries the engine sees the
// result of the call. The backend hears of it before the observer.
void notify(AudioCall call) {
    call.time = gameTime();
    backend().onCall(call);
    if (state().observer) state().observer(call);
}

AudioCall makeCall(AudioCall::Op op, const std::string& path = std::string(), int id = -1) {
    AudioCall call;
    call.op = op;
    call.path = path;
    call.id = id;
    return call;
}

// The file for a path, or "" after logging (once per path) that it is missing.
std::string resolve(const std::string& path, const char* what) {
    std::string full = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    // insert().second is true only the first time a path is added. The set is shared with
    // reportUnplayable and by effects and music, so each path is logged once in total until
    // reset().
    if (full.empty() && state().reported.insert(path).second)
        log("audio: %s \"%s\" not found, nothing plays", what, path.c_str());
    return full;
}

void reportUnplayable(const std::string& path, const char* what) {
    if (state().reported.insert(path).second)
        log("audio: %s \"%s\" could not be decoded by the %s backend, nothing plays", what, path.c_str(),
            backend().getName());
}

// Drops effects the backend reports finished, and the oldest one-shots beyond the limit.
void pruneEffects() {
    State& s = state();
    for (auto it = s.effects.begin(); it != s.effects.end();) {
        // Looping effects are not asked about; they stay until something stops them.
        if (!it->second.loop && !backend().isEffectActive(it->first))
            it = s.effects.erase(it);
        else
            ++it;
    }
    // The map is ordered by id, so the lowest ids go first. With 300 entries, 10 of them looping,
    // the 44 oldest one-shots are dropped. Loops are skipped, so more than 256 of them can remain.
    // The entries are only forgotten, with no stop sent to the backend.
    for (auto it = s.effects.begin(); s.effects.size() > kMaxRememberedEffects && it != s.effects.end();) {
        if (!it->second.loop)
            it = s.effects.erase(it);
        else
            ++it;
    }
}

// The effect for an id if it is still alive (finished one-shots are forgotten here).
Effect* findEffect(int id) {
    State& s = state();
    auto it = s.effects.find(id);
    if (it == s.effects.end()) return nullptr;
    // A finished one-shot is removed on lookup, so its id then behaves like an unknown one. The
    // returned pointer is valid only until that entry is erased.
    if (!it->second.loop && !backend().isEffectActive(id)) {
        s.effects.erase(it);
        return nullptr;
    }
    return &it->second;
}

void stopEverything() {
    State& s = state();
    // Uses s.backend directly, because backend() would create one just to stop nothing. Volumes,
    // the next id, the observer and the logged paths are left alone, and no call is reported.
    if (!s.backend) return;
    for (auto& [id, effect] : s.effects) s.backend->stopEffect(id);
    s.effects.clear();
    if (s.musicPlaying) s.backend->stopMusic();
    s.musicPlaying = false;
    s.musicPaused = false;
    s.musicPath.clear();
}

}  // namespace

const char* toString(AudioCall::Op op) {
    switch (op) {
        case AudioCall::Op::PlayEffect:
            return "playEffect";
        case AudioCall::Op::StopEffect:
            return "stopEffect";
        case AudioCall::Op::PauseEffect:
            return "pauseEffect";
        case AudioCall::Op::ResumeEffect:
            return "resumeEffect";
        case AudioCall::Op::StopAllEffects:
            return "stopAllEffects";
        case AudioCall::Op::PauseAllEffects:
            return "pauseAllEffects";
        case AudioCall::Op::ResumeAllEffects:
            return "resumeAllEffects";
        case AudioCall::Op::SetEffectsVolume:
            return "setEffectsVolume";
        case AudioCall::Op::PreloadEffect:
            return "preloadEffect";
        case AudioCall::Op::UnloadEffect:
            return "unloadEffect";
        case AudioCall::Op::PlayMusic:
            return "playMusic";
        case AudioCall::Op::StopMusic:
            return "stopMusic";
        case AudioCall::Op::PauseMusic:
            return "pauseMusic";
        case AudioCall::Op::ResumeMusic:
            return "resumeMusic";
        case AudioCall::Op::SetMusicVolume:
            return "setMusicVolume";
    }
    return "?";
}

// --- effects --------------------------------------------------------------------------------

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    State& s = state();
    // Zero, negative and non-finite pitches become the normal 1; there is no upper limit.
    pitch = std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f;
    pan = std::isfinite(pan) ? clampf(pan, -1.0f, 1.0f) : 0.0f;
    gain = clamp01(gain, 1.0f);

    AudioCall call = makeCall(AudioCall::Op::PlayEffect, path);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.volume = s.effectsVolume;

    const std::string full = resolve(path, "effect");
    if (!full.empty()) {
        // Pruning comes before the new entry is added, so the map may briefly hold 257 one-shots.
        pruneEffects();
        const int id = s.nextId;
        // The id is used up even if the backend then refuses the file. Wrapping from INT_MAX to 1
        // avoids signed overflow and keeps ids positive.
        s.nextId = s.nextId == INT_MAX ? 1 : s.nextId + 1;
        // The backend gets the product: gain 0.5 at effects volume 0.8 plays at 0.4. The reported
        // call keeps the two factors apart.
        if (backend().playEffect(id, full, loop, pitch, pan, gain * s.effectsVolume)) {
            s.effects[id] = Effect{path, loop, false, gain};
            call.id = id;
        } else {
            reportUnplayable(path, "effect");
        }
    }
    // The id is set only when the backend accepted the effect, so a missing file and an
    // undecodable one both report found = false. The call is reported either way.
    call.found = call.id != INVALID_ID;
    notify(call);
    return call.id;
}

// The volume is used as the effect's gain, so the global effects volume still applies on top.
int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    return playEffect(path, loop, 1.0f, 0.0f, volume);
}

void AudioEngine::stopEffect(int id) {
    if (id == INVALID_ID) return;
    AudioCall call = makeCall(AudioCall::Op::StopEffect, std::string(), id);
    // Path and loop flag are copied before the erase, because e points into the map. An id that is
    // no longer alive is still reported, just with an empty path.
    if (Effect* e = findEffect(id)) {
        call.path = e->path;
        call.loop = e->loop;
        backend().stopEffect(id);
        state().effects.erase(id);
    }
    notify(call);
}

void AudioEngine::pauseEffect(int id) {
    if (id == INVALID_ID) return;
    AudioCall call = makeCall(AudioCall::Op::PauseEffect, std::string(), id);
    if (Effect* e = findEffect(id)) {
        call.path = e->path;
        call.loop = e->loop;
        // The flag keeps a second pause from reaching the backend, though every request is
        // reported.
        if (!e->paused) backend().pauseEffect(id);
        e->paused = true;
    }
    notify(call);
}

void AudioEngine::resumeEffect(int id) {
    if (id == INVALID_ID) return;
    AudioCall call = makeCall(AudioCall::Op::ResumeEffect, std::string(), id);
    if (Effect* e = findEffect(id)) {
        call.path = e->path;
        call.loop = e->loop;
        if (e->paused) backend().resumeEffect(id);
        e->paused = false;
    }
    notify(call);
}

void AudioEngine::stopAllEffects() {
    State& s = state();
    // One StopAllEffects call is reported for the whole group, not one per effect.
    for (auto& [id, effect] : s.effects) backend().stopEffect(id);
    s.effects.clear();
    notify(makeCall(AudioCall::Op::StopAllEffects));
}

void AudioEngine::pauseAllEffects() {
    // Finished one-shots are dropped first, so the backend is not asked to pause them.
    pruneEffects();
    for (auto& [id, effect] : state().effects) {
        if (!effect.paused) backend().pauseEffect(id);
        effect.paused = true;
    }
    notify(makeCall(AudioCall::Op::PauseAllEffects));
}

void AudioEngine::resumeAllEffects() {
    pruneEffects();
    // Effects paused one by one are resumed too, since the flag does not record which call paused
    // them.
    for (auto& [id, effect] : state().effects) {
        if (effect.paused) backend().resumeEffect(id);
        effect.paused = false;
    }
    notify(makeCall(AudioCall::Op::ResumeAllEffects));
}

// False for paused, finished and unknown ids alike. The lookup may also remove a finished effect
// from the state.
bool AudioEngine::isEffectPlaying(int id) {
    const Effect* e = findEffect(id);
    return e && !e->paused;
}

std::vector<int> AudioEngine::getPlayingEffects() {
    pruneEffects();
    std::vector<int> ids;
    for (const auto& [id, effect] : state().effects)
        if (!effect.paused) ids.push_back(id);
    return ids;
}

bool AudioEngine::isEffectPaused(int id) {
    const Effect* e = findEffect(id);
    return e && e->paused;
}

void AudioEngine::setEffectsVolume(float volume) {
    State& s = state();
    s.effectsVolume = clamp01(volume, s.effectsVolume);
    pruneEffects();
    // Each loudness is computed from the stored gain, so repeated changes do not add up rounding
    // errors and effects come back after a volume of 0. With gain 0.5, a new volume of 0.4 gives
    // 0.2.
    for (auto& [id, effect] : s.effects) backend().setEffectVolume(id, effect.gain * s.effectsVolume);
    AudioCall call = makeCall(AudioCall::Op::SetEffectsVolume);
    call.volume = s.effectsVolume;
    notify(call);
}

float AudioEngine::getEffectsVolume() { return state().effectsVolume; }

void AudioEngine::preloadEffect(const std::string& path) {
    const std::string full = resolve(path, "effect");
    if (!full.empty()) backend().preloadEffect(full);
    AudioCall call = makeCall(AudioCall::Op::PreloadEffect, path);
    call.found = !full.empty();
    notify(call);
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Looks the file up directly rather than through resolve(), so unloading a missing file logs
    // nothing and does not use up its one log line.
    const std::string full =
        path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty()) {
        // Effects of that file stop with it.
        State& s = state();
        for (auto it = s.effects.begin(); it != s.effects.end();) {
            if (it->second.path == path) {
                // Playing effects are stopped and forgotten before the backend drops the file, so
                // no live id refers to unloaded sound.
                backend().stopEffect(it->first);
                it = s.effects.erase(it);
            } else {
                ++it;
            }
        }
        backend().unloadEffect(full);
    }
    AudioCall call = makeCall(AudioCall::Op::UnloadEffect, path);
    call.found = !full.empty();
    notify(call);
}

// --- background music -------------------------------------------------------------------

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    State& s = state();
    // The old track stops before the new path is looked up, so a missing or unplayable file leaves
    // silence. This stop is not reported as a StopMusic call.
    if (s.musicPlaying) backend().stopMusic();
    s.musicPlaying = false;
    s.musicPaused = false;
    s.musicPath.clear();

    AudioCall call = makeCall(AudioCall::Op::PlayMusic, path);
    call.loop = loop;
    call.volume = s.musicVolume;
    const std::string full = resolve(path, "music");
    // AudioCall starts with found = true, so it is cleared here and set again only once the
    // backend has accepted the track.
    call.found = false;
    if (!full.empty()) {
        if (backend().playMusic(full, loop, s.musicVolume)) {
            s.musicPlaying = true;
            s.musicPath = path;
            s.musicLoop = loop;
            call.found = true;
        } else {
            reportUnplayable(path, "music");
        }
    }
    notify(call);
}

void AudioEngine::stopBackgroundMusic() {
    State& s = state();
    // The call is built before the path is cleared, so it names the track that was stopped.
    AudioCall call = makeCall(AudioCall::Op::StopMusic, s.musicPath);
    if (s.musicPlaying) backend().stopMusic();
    s.musicPlaying = false;
    s.musicPaused = false;
    s.musicPath.clear();
    notify(call);
}

void AudioEngine::pauseBackgroundMusic() {
    State& s = state();
    // The backend is told only on a real change from playing to paused; the request is reported
    // regardless.
    if (s.musicPlaying && !s.musicPaused) {
        backend().pauseMusic();
        s.musicPaused = true;
    }
    notify(makeCall(AudioCall::Op::PauseMusic, s.musicPath));
}

void AudioEngine::resumeBackgroundMusic() {
    State& s = state();
    if (s.musicPlaying && s.musicPaused) {
        backend().resumeMusic();
        s.musicPaused = false;
    }
    notify(makeCall(AudioCall::Op::ResumeMusic, s.musicPath));
}

bool AudioEngine::isBackgroundMusicPlaying() {
    State& s = state();
    // The natural end of non-looping music is noticed only here, when someone asks. Until then
    // musicPlaying stays true.
    if (s.musicPlaying && !s.musicLoop && !backend().isMusicActive()) s.musicPlaying = false;
    return s.musicPlaying && !s.musicPaused;
}

const std::string& AudioEngine::getBackgroundMusicPath() { return state().musicPath; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    State& s = state();
    s.musicVolume = clamp01(volume, s.musicVolume);
    // Sent even when no music plays.
    backend().setMusicVolume(s.musicVolume);
    AudioCall call = makeCall(AudioCall::Op::SetMusicVolume, s.musicPath);
    call.volume = s.musicVolume;
    notify(call);
}

float AudioEngine::getBackgroundMusicVolume() { return state().musicVolume; }

// --- backends -------------------------------------------------------------------------------

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> newBackend) {
    State& s = state();
    // Must run before the swap, so the old backend gets the stop calls for the ids it was playing.
    // Ids continue from nextId with the new one.
    stopEverything();
    s.backend = newBackend ? std::move(newBackend) : std::make_unique<RecordingAudioBackend>();
    // A new backend has not heard the current music volume. The effects volume needs no such step,
    // as it is passed with each effect.
    s.backend->setMusicVolume(s.musicVolume);
}

// The pointer becomes invalid when setBackend(), reset() or end() replaces or destroys the
// backend.
AudioBackend* AudioEngine::getBackend() { return &backend(); }

// Null when the current backend is of another kind.
RecordingAudioBackend* AudioEngine::getRecorder() { return dynamic_cast<RecordingAudioBackend*>(&backend()); }

void AudioEngine::setClock(std::function<double()> gameClock) { clock() = std::move(gameClock); }

void AudioEngine::setObserver(std::function<void(const AudioCall&)> observer) {
    state().observer = std::move(observer);
}

void AudioEngine::reset() {
    State& s = state();
    stopEverything();
    // A fresh recorder starts with an empty call list, and ids begin at 1 again, so repeated runs
    // give the same ids. The observer stays installed.
    s.backend = std::make_unique<RecordingAudioBackend>();
    s.nextId = 1;
    s.effectsVolume = 1;
    s.musicVolume = 1;
    s.musicLoop = true;
    s.reported.clear();
}

void AudioEngine::end() {
    State& s = state();
    stopEverything();
    // Volumes, the next id and the observer survive; the next call that needs a backend creates a
    // recording one.
    s.backend.reset();
}

// --- the recording backend ------------------------------------------------------------------

void RecordingAudioBackend::onCall(const AudioCall& call) {
    // Erasing at the front shifts all later entries, so half go at once instead of one per call:
    // at 100000 calls the oldest 50000 are dropped and 50001 remain after the push.
    if (_calls.size() >= kMaxCalls) _calls.erase(_calls.begin(), _calls.begin() + kMaxCalls / 2);
    _calls.push_back(call);
}

std::vector<AudioCall> RecordingAudioBackend::getCalls(AudioCall::Op op) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : _calls)
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingAudioBackend::getPlayedEffects() const {
    std::vector<std::string> out;
    for (const AudioCall& c : _calls)
        if (c.op == AudioCall::Op::PlayEffect) out.push_back(c.path);
    return out;
}

// Counts attempts, including those where nothing played. The path must match exactly what the game
// passed.
std::size_t RecordingAudioBackend::countEffectPlays(const std::string& path) const {
    std::size_t n = 0;
    for (const AudioCall& c : _calls)
        if (c.op == AudioCall::Op::PlayEffect && c.path == path) ++n;
    return n;
}

}  // namespace engine
