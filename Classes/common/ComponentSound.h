// How components reach their sound: the audio component named "Audio" on the first node named
// "Audio" under the owner, played and controlled through the layout's audio components.
#pragma once

#include <string>

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace componentsound {

// The owner itself counts as the first node of its subtree. Null when there is none.
engine::Component* find(engine::Node* owner);
bool isLoop(engine::Component* sound);
// The id of the started sound, or -1.
int play(engine::Component* sound);
// Control of the sound `id` that `sound` started.
void pause(engine::Component* sound, int id);
void resume(engine::Component* sound, int id);
void stop(engine::Component* sound, int id);
void setFile(engine::Component* sound, const std::string& path);

}  // namespace componentsound
