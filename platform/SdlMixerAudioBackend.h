// The desktop's real sound through SDL2_mixer (mp3 and wav): decoded effects cached by file,
// one mixer channel per playing effect, one music stream.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the default audio device; null (after one log line) when there is none.
    static std::unique_ptr<SdlMixerAudioBackend> create();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    const char* getName() const override { return "SDL2_mixer"; }
    bool playEffect(int id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float volume) override;
    void stopEffect(int id) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void setEffectVolume(int id, float volume) override;
    bool isEffectActive(int id) const override;
    void preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    bool playMusic(const std::string& fullPath, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicActive() const override;

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    int channelOf(int id) const;  // -1 when the effect no longer owns a channel

    std::map<std::string, Mix_Chunk*> _chunks;
    std::vector<int> _channelOwner;  // effect id per mixer channel, 0 = free
    Mix_Music* _music = nullptr;
    bool _ownsAudioSubsystem = false;
};

}  // namespace engine
