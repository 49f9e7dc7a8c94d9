// Component sounds through the layout's audio components.
#include "common/ComponentSound.h"

#include "scene/Component.h"
#include "scene/Node.h"

namespace componentsound {

namespace {

engine::Node* findAudioNode(engine::Node* node) {
    if (node->getName() == "Audio") return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findAudioNode(child)) return found;
    return nullptr;
}

}  // namespace

engine::Component* find(engine::Node* owner) {
    if (!owner) return nullptr;
    engine::Node* node = findAudioNode(owner);
    return node ? node->getComponent("Audio") : nullptr;
}

bool isLoop(engine::Component* /*sound*/) { return false; }

int play(engine::Component* /*sound*/) { return -1; }

void pause(int /*id*/) {}

void resume(int /*id*/) {}

void stop(int /*id*/) {}

void setFile(engine::Component* /*sound*/, const std::string& /*path*/) {}

}  // namespace componentsound
