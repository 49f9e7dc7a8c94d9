// Finding pictures for widgets and layout files by name: a picture file on the search path, or
// a frame of the loaded atlases. Missing pictures are reported to the caller, never fatal.
#pragma once

#include <string>

namespace engine {
class Node;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

// Where a picture name is looked up.
enum class TextureResType {
    LOCAL,  // a picture file
    PLIST,  // a frame of the loaded atlases (SpriteFrameCache)
    AUTO,   // a file of that name if there is one, otherwise an atlas frame
};

// The frame for a picture name (pooled, or owned by the frame cache), or null when there is no
// such file or frame. Silent: callers decide what to report.
SpriteFrame* findSpriteFrame(const std::string& name, TextureResType type = TextureResType::AUTO);

// Shows the named picture on a picture node, an image widget, the normal state of a button or a
// loading bar. False when the picture or a suitable node is missing (the node is left as it is).
bool setNodePicture(Node* node, const std::string& name, TextureResType type = TextureResType::AUTO);
bool setNodePicture(Node* node, SpriteFrame* frame);

}  // namespace engine::ui
