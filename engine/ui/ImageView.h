// The image widget: one picture, scaled as a whole to the widget's size or stretched by nine
// slices ("scale9"). Loading a picture gives the widget the picture's size unless nine-slice
// stretching is on; setting a size afterwards stretches the picture.
#pragma once

#include <string>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

class Scale9Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool init() override;

    // False when the picture is missing (the widget keeps its size and draws nothing).
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::AUTO);
    void loadTexture(SpriteFrame* frame);
    void loadTexture(Texture2D* texture);
    const std::string& getTextureFile() const { return _textureFile; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const;
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const;
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const;
    bool isFlippedY() const;

    // The stretchable picture that draws the image.
    Scale9Sprite* getVirtualRenderer() const { return _renderer; }

    ImageView() = default;

protected:
    void onSizeChanged() override;

    Scale9Sprite* _renderer = nullptr;  // protected child
    std::string _textureFile;
};

}  // namespace engine::ui
