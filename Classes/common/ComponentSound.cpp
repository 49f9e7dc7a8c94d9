// Component sounds through the layout's audio components.
#include "common/ComponentSound.h"

#include "audio/AudioEngine.h"
#include "layout/AudioComponent.h"
#include "scene/Node.h"

using engine::layout::AudioComponent;

namespace componentsound {

namespace {

// Searches depth first, the node itself before its children in order. The first match ends the
// search even if that node carries no audio component.
engine::Node* findAudioNode(engine::Node* node) {
    if (node->getName() == "Audio") return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findAudioNode(child)) return found;
    return nullptr;
}

// Gives null for a null or different component, which is why the functions below accept either.
AudioComponent* audio(engine::Component* sound) { return dynamic_cast<AudioComponent*>(sound); }

}  // namespace

engine::Component* find(engine::Node* owner) {
    if (!owner) return nullptr;
    engine::Node* node = findAudioNode(owner);
    return node ? audio(node->getComponent("Audio")) : nullptr;
}

bool isLoop(engine::Component* sound) {
    AudioComponent* a = audio(sound);
    return a && a->isLoop();
}

int play(engine::Component* sound) {
    AudioComponent* a = audio(sound);
    return a ? a->play() : -1;
}

// The audio component controls the sound it started last; an older sound goes by its id.
void pause(engine::Component* sound, int id) {
    // A negative id is what a failed play returns, so it can be passed on here without a check by
    // the caller.
    if (id < 0) return;
    AudioComponent* a = audio(sound);
    if (a && a->getSoundId() == id)
        a->pause();
    else
        engine::AudioEngine::pauseEffect(id);
}

void resume(engine::Component* sound, int id) {
    if (id < 0) return;
    AudioComponent* a = audio(sound);
    if (a && a->getSoundId() == id)
        a->resume();
    else
        engine::AudioEngine::resumeEffect(id);
}

void stop(engine::Component* sound, int id) {
    if (id < 0) return;
    AudioComponent* a = audio(sound);
    // If one component started sound 7 and then 8, stopping 7 goes through the engine by id and
    // leaves 8 playing.
    if (a && a->getSoundId() == id)
        a->stop();
    else
        engine::AudioEngine::stopEffect(id);
}

void setFile(engine::Component* sound, const std::string& path) {
    if (AudioComponent* a = audio(sound)) a->setFileName(path);
}

}  // namespace componentsound
