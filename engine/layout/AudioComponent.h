// A sound attached to a layout node: the file and loop flag from the layout file, played
// through the audio engine. By the game's convention a node named "Audio" carries one named
// "Audio", usually as a child of the button or object that makes the sound.
#pragma once

#include <functional>
#include <string>

#include "scene/Component.h"

namespace engine::layout {

class AudioComponent : public Component {
public:
    static constexpr const char* kDefaultName = "Audio";

    // Named "Audio".
    static AudioComponent* create();
    static AudioComponent* create(const std::string& file, bool loop = false);
    bool init() override;
    ~AudioComponent() override;

    void setFileName(const std::string& file) { _file = file; }
    const std::string& getFileName() const { return _file; }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    // Gain 0..1.
    void setVolume(float volume);
    float getVolume() const { return _volume; }

    // Starts the sound; returns its id, or -1 when nothing plays (no file, no audio engine).
    int play();
    // Stops / pauses / resumes the sound this component started last.
    void stop();
    void pause();
    void resume();
    int getSoundId() const { return _soundId; }

    // How sounds are played. By default the engine's audio engine; tests and tools may install
    // their own (an empty `play` restores the default).
    struct Player {
        std::function<int(const std::string& file, bool loop, float volume)> play;
        std::function<void(int id)> stop, pause, resume;
    };
    static void setPlayer(const Player& player);

    AudioComponent() = default;

private:
    std::string _file;
    bool _loop = false;
    float _volume = 1;
    int _soundId = -1;
};

}  // namespace engine::layout
