// Shared helpers of the picture changers: making the frame pictures and handing the last one
// over to the owner.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace framepictures {

// One picture per path, named "changing", at opacity 0, each held once by the list. A missing
// picture becomes an empty picture so that the frame indices stay as given.
std::vector<engine::Sprite*> make(const std::vector<std::string>& paths);
// Adds the pictures that have no parent yet to the owner (z-order 1, centred on its content).
void addTo(engine::Node* owner, const std::vector<engine::Sprite*>& frames);
// A picture owner takes the last frame's picture; then every frame leaves its parent and is
// released. Returns whether the owner was a picture node (otherwise nothing is changed).
bool handOver(engine::Node* owner, std::vector<engine::Sprite*>& frames);
// Takes every frame off its parent and releases it.
void release(std::vector<engine::Sprite*>& frames);
// The owner's children that are not frame pictures.
std::vector<engine::Node*> decorations(engine::Node* owner);
// Opacity from a computed value, by truncation, kept in 0..255.
unsigned char toOpacity(float value);

}  // namespace framepictures
