// Frame pictures of the picture changers.
#include "common/FramePictures.h"

#include <algorithm>

#include "nodes/Sprite.h"
#include "pixels/SpriteFrame.h"

namespace framepictures {

// Each list made here owns one extra reference to each of its frames, so it must end in release or
// in a handOver that returns true, or the frames leak. Between the two, addTo puts the frames
// under the owner, where the name "changing" tells them apart from the children that decorations
// returns.
std::vector<engine::Sprite*> make(const std::vector<std::string>& paths) {
    std::vector<engine::Sprite*> frames;
    frames.reserve(paths.size());
    for (const auto& path : paths) {
        engine::Sprite* sprite = engine::Sprite::create(path);
        if (!sprite) sprite = engine::Sprite::create();
        if (!sprite) continue;
        sprite->setName("changing");
        sprite->setOpacity(0);
        sprite->retain();
        frames.push_back(sprite);
    }
    return frames;
}

void addTo(engine::Node* owner, const std::vector<engine::Sprite*>& frames) {
    if (!owner) return;
    const engine::Size& size = owner->getContentSize();
    for (auto* frame : frames) {
        if (frame->getParent()) continue;
        frame->setPosition(size.width / 2, size.height / 2);
        owner->addChild(frame, 1);
    }
}

void release(std::vector<engine::Sprite*>& frames) {
    std::vector<engine::Sprite*> old;
    // The list is emptied before a frame is detached, so code reached through removeFromParent
    // finds nothing here to release twice.
    old.swap(frames);
    for (auto* frame : old) {
        if (frame->getParent()) frame->removeFromParent();
        frame->release();
    }
}

bool handOver(engine::Node* owner, std::vector<engine::Sprite*>& frames) {
    auto* picture = dynamic_cast<engine::Sprite*>(owner);
    if (!picture) return false;
    if (!frames.empty()) {
        engine::Sprite* last = frames.back();
        // The picture is taken over before release drops the last frame. An empty last frame
        // clears the owner's texture, while an empty list leaves it as it was.
        if (last->getTexture())
            picture->setSpriteFrame(last->getSpriteFrame());
        else
            picture->setTexture(static_cast<engine::Texture2D*>(nullptr));
    }
    release(frames);
    return true;
}

std::vector<engine::Node*> decorations(engine::Node* owner) {
    std::vector<engine::Node*> result;
    if (!owner) return result;
    for (engine::Node* child : owner->getChildren())
        if (child->getName() != "changing") result.push_back(child);
    return result;
}

unsigned char toOpacity(float value) {
    // The negated test also catches NaN, which fails every comparison; 254.9 gives 254.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<unsigned char>(static_cast<int>(value));
}

}  // namespace framepictures
