// Picture look-up by name for widgets and layout files.
#include "ui/Picture.h"

#include "core/FileUtils.h"
#include "nodes/Sprite.h"
#include "pixels/SpriteFrame.h"
#include "pixels/SpriteFrameCache.h"
#include "pixels/Texture2D.h"
#include "pixels/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"

namespace engine::ui {

// PLIST goes straight to the frame cache. LOCAL and AUTO try the disk first, and a file that loads
// becomes a frame covering its whole texture. AUTO falls back to the atlas both when there is no
// file and when the file exists but gives no texture; LOCAL returns null in both cases.
SpriteFrame* findSpriteFrame(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    if (type != TextureResType::PLIST) {
        FileUtils* fu = FileUtils::getInstance();
        std::string full = fu->fullPathForFilename(name);
        if (!full.empty() && fu->isFileExist(full)) {
            Texture2D* texture = TextureCache::getInstance()->addImage(full);
            if (texture) {
                return SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
            }
            if (type == TextureResType::LOCAL) return nullptr;
        } else if (type == TextureResType::LOCAL) {
            return nullptr;
        }
    }
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// A null frame is refused before the casts, so the result of a failed look-up can be passed
// straight in and the node keeps its old picture.
bool setNodePicture(Node* node, SpriteFrame* frame) {
    if (!node || !frame) return false;
    if (auto* image = dynamic_cast<ImageView*>(node)) {
        image->loadTexture(frame);
        return true;
    }
    if (auto* button = dynamic_cast<Button*>(node)) {
        button->loadTextureNormal(frame);
        return true;
    }
    if (auto* bar = dynamic_cast<LoadingBar*>(node)) {
        bar->loadTexture(frame);
        return true;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
        return true;
    }
    return false;
}

// The node is checked before the look-up so that a null node does not cause a texture to be
// loaded.
bool setNodePicture(Node* node, const std::string& name, TextureResType type) {
    if (!node) return false;
    return setNodePicture(node, findSpriteFrame(name, type));
}

}  // namespace engine::ui
