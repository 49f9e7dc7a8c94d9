// Layout sound components.
#include "layout/AudioComponent.h"

#include <cmath>

#include "audio/AudioEngine.h"
#include "core/Ref.h"

namespace engine::layout {

namespace {
// The engine's audio engine: effects at normal pitch, centre pan, the component's gain.
AudioComponent::Player defaultPlayer() {
    AudioComponent::Player p;
    // Pitch stays at 1.0 and pan at 0.0; the component's own volume is passed through as the gain.
    p.play = [](const std::string& file, bool loop, float volume) {
        return AudioEngine::playEffect(file, loop, 1.0f, 0.0f, volume);
    };
    p.stop = [](int id) { AudioEngine::stopEffect(id); };
    p.pause = [](int id) { AudioEngine::pauseEffect(id); };
    p.resume = [](int id) { AudioEngine::resumeEffect(id); };
    return p;
}

AudioComponent::Player& player() {
    // Built on first use, so a setPlayer call made during static initialisation still finds a
    // constructed object.
    static AudioComponent::Player p = defaultPlayer();
    return p;
}
}  // namespace

// An empty play function swaps in the whole default player, so its stop, pause and resume are not
// mixed with the rejected ones.
void AudioComponent::setPlayer(const Player& p) { player() = p.play ? p : defaultPlayer(); }

AudioComponent* AudioComponent::create() { return createPooled<AudioComponent>(); }

AudioComponent* AudioComponent::create(const std::string& file, bool loop) {
    AudioComponent* c = create();
    if (!c) return nullptr;
    c->setFileName(file);
    c->setLoop(loop);
    return c;
}

bool AudioComponent::init() {
    if (!Component::init()) return false;
    setName(kDefaultName);
    return true;
}

AudioComponent::~AudioComponent() = default;

void AudioComponent::setVolume(float volume) {
    // NaN becomes full volume, 1.7 becomes 1 and -0.2 becomes 0. The new gain is handed over at
    // the next play().
    _volume = std::isnan(volume) ? 1.0f : std::fmin(1.0f, std::fmax(0.0f, volume));
}

int AudioComponent::play() {
    if (_file.empty()) return -1;
    const Player& p = player();
    if (!p.play) return -1;
    // Replaces the id of an earlier sound, so stop, pause and resume then act on the newest one.
    _soundId = p.play(_file, _loop, _volume);
    return _soundId;
}

void AudioComponent::stop() {
    if (_soundId < 0) return;
    if (player().stop) player().stop(_soundId);
    // With the id cleared, a second stop, or a pause or resume after it, does nothing.
    _soundId = -1;
}

void AudioComponent::pause() {
    if (_soundId >= 0 && player().pause) player().pause(_soundId);
}

void AudioComponent::resume() {
    if (_soundId >= 0 && player().resume) player().resume(_soundId);
}

}  // namespace engine::layout
