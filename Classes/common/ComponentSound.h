// How components reach their sound: the audio component named "Audio" on the first node named
// "Audio" under the owner, played and controlled through the engine's audio.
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
void pause(int id);
void resume(int id);
void stop(int id);
void setFile(engine::Component* sound, const std::string& path);

}  // namespace componentsound
