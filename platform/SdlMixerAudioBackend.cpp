// SDL2_mixer playback. Effects are decoded once per file and kept until unloaded; each playing
// effect owns one mixer channel (more are allocated when all are busy). Pitch is not supported
// by the mixer and plays as 1.
#include "SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Log.h"

namespace engine {

namespace {
// Channel counts given to Mix_AllocateChannels: playEffect doubles from the first towards the
// second, 32, 64, 128, 256, and then stops growing.
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Whether a sound server or a sound card may be there. Without one SDL would try every driver and
// some print pages of errors; SDL_AUDIODRIVER set by the user always gets its try.
bool audioDeviceLikely() {
    // Any non-empty value counts; whether the driver works is left to SDL_InitSubSystem in
    // create().
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
    if (const char* pulse = std::getenv("PULSE_SERVER"); pulse && *pulse) return true;
    struct stat st;
    if (::stat("/dev/snd", &st) == 0) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        // With XDG_RUNTIME_DIR=/run/user/1000 this looks for /run/user/1000/pulse/native and then
        // /run/user/1000/pipewire-0.
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (::stat((std::string(run) + socket).c_str(), &st) == 0) return true;
    }
    return false;
}

// Maps 0..1 to the mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and 1.7 is
// clamped to 128.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create() {
    if (!audioDeviceLikely()) {
        log("audio: no sound device or sound server found; sounds are recorded, not played");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // Audio may already be running for someone else; only a subsystem started here is shut down
    // again by this object.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no audio device (%s); sounds are recorded, not played", SDL_GetError());
            return nullptr;
        }
        backend->_ownsAudioSubsystem = true;
    }
    Mix_Init(MIX_INIT_MP3);
    // 44.1 kHz stereo with 1024 sample frames per buffer, about 23 ms of sound at a time.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the audio device (%s); sounds are recorded, not played", Mix_GetError());
        Mix_Quit();
        if (backend->_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Returning null destroys the backend, and its destructor would quit the subsystem a
        // second time if the flag stayed set.
        backend->_ownsAudioSubsystem = false;
        return nullptr;
    }
    const int channels = Mix_AllocateChannels(kInitialChannels);
    // One entry per channel the mixer really granted, so that an index in this vector is the
    // mixer's channel number.
    backend->_channelOwner.assign(static_cast<std::size_t>(std::max(channels, 0)), 0);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops before the chunks and the music are freed, and both are freed while the mixer
    // is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    if (_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The map owns the chunk and callers only borrow it until unloadEffect or destruction. A failed
// load is not remembered, so the next request tries the file again.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
    auto it = _chunks.find(fullPath);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) return nullptr;  // the engine logs the path once
    _chunks[fullPath] = chunk;
    return chunk;
}

int SdlMixerAudioBackend::channelOf(int id) const {
    // 0 marks a free channel, so looking it up would match the first idle entry.
    if (id <= 0) return -1;
    for (std::size_t c = 0; c < _channelOwner.size(); ++c)
        if (_channelOwner[c] == id) return static_cast<int>(c);
    return -1;
}

bool SdlMixerAudioBackend::playEffect(int id, const std::string& fullPath, bool loop, float /*pitch*/,
                                      float pan, float volume) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return false;
    // Channel -1 asks for the first free one. The last argument counts repeats after the first
    // pass: 0 plays once, -1 loops without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The second attempt follows only if the pool could still grow; at 256 channels the effect is
    // refused and the caller gets false.
    if (channel < 0 && static_cast<int>(_channelOwner.size()) < kMaxChannels) {
        const int more = Mix_AllocateChannels(static_cast<int>(
            std::clamp<std::size_t>(_channelOwner.size() * 2, kInitialChannels, kMaxChannels)));
        _channelOwner.resize(static_cast<std::size_t>(std::max(more, 0)), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(_channelOwner.size())) return false;
    // An effect that ended by itself keeps its entry until its channel is reused here; from then
    // on channelOf no longer finds the old id.
    _channelOwner[static_cast<std::size_t>(channel)] = id;
    Mix_Volume(channel, mixVolume(volume));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0 gives 255/255, pan 0.5 gives 128 left and 255 right,
    // pan -1 gives 255 left and 0 right.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return true;
}

void SdlMixerAudioBackend::stopEffect(int id) {
    const int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // Once the entry is cleared, later calls with this id find no channel and do nothing.
    _channelOwner[static_cast<std::size_t>(channel)] = 0;
}

void SdlMixerAudioBackend::pauseEffect(int id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(int id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::setEffectVolume(int id, float volume) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

bool SdlMixerAudioBackend::isEffectActive(int id) const {
    const int channel = channelOf(id);
    // Owning a channel is not enough, as a finished effect still has its entry. SDL_mixer counts a
    // paused channel as playing, so a paused effect stays active.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& fullPath) { chunkFor(fullPath); }

void SdlMixerAudioBackend::unloadEffect(const std::string& fullPath) {
    auto it = _chunks.find(fullPath);
    if (it == _chunks.end()) return;
    // Freeing a chunk halts the channels that play it.
    Mix_FreeChunk(it->second);
    // The entry must go with the chunk, or chunkFor would hand out a freed pointer; the next play
    // decodes the file again.
    _chunks.erase(it);
}

bool SdlMixerAudioBackend::playMusic(const std::string& fullPath, bool loop, float volume) {
    // There is a single music stream, so the old track is halted and freed before the new one is
    // loaded, even if that load then fails.
    stopMusic();
    _music = Mix_LoadMUS(fullPath.c_str());
    if (!_music) return false;
    Mix_VolumeMusic(mixVolume(volume));
    // Unlike for effects, the number here counts whole plays: 1 is once, -1 is endless.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        Mix_FreeMusic(_music);
        // A null _music is how the other music methods know that there is nothing to control.
        _music = nullptr;
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    if (!_music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
}

void SdlMixerAudioBackend::pauseMusic() {
    if (_music) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (_music) Mix_ResumeMusic();
}

// Works without a loaded track too, but playMusic sets its own volume when the next one starts.
void SdlMixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

// _music stays set after a track has run out, so the mixer has to be asked as well.
bool SdlMixerAudioBackend::isMusicActive() const { return _music && Mix_PlayingMusic() != 0; }

}  // namespace engine
