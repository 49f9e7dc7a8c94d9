// Image widget.
#include "ui/ImageView.h"

#include "pixels/SpriteFrame.h"
#include "pixels/Texture2D.h"
#include "ui/Scale9Sprite.h"

namespace engine::ui {

// Shows one picture through a single nine-slice renderer held as a protected child. Each way of
// loading ends in the frame overload, which sets the picture and either resizes the widget to it
// or, with nine-slice on, fits it to the current size. onSizeChanged() keeps the renderer filling
// the widget and centred. init() has to succeed first, since the loaders and forwarding setters
// use the renderer unchecked.
ImageView* ImageView::create() { return createPooled<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* image = create();
    if (image) image->loadTexture(name, type);
    return image;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _renderer = Scale9Sprite::create();
    if (!_renderer) return false;
    addProtectedChild(_renderer, -1);
    return true;
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    loadTexture(frame);
    // Has to follow the frame overload, which clears the stored name.
    _textureFile = name;
    return true;
}

void ImageView::loadTexture(SpriteFrame* frame) {
    if (!frame) return;
    _renderer->setSpriteFrame(frame, true);
    _textureFile.clear();
    if (_renderer->isScale9Enabled()) {
        onSizeChanged();
    } else {
        setContentSize(_renderer->getOriginalSize());
    }
}

void ImageView::loadTexture(Texture2D* texture) {
    if (!texture) return;
    // Wraps the whole texture in a frame, from the origin to its full content size.
    loadTexture(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
    _textureFile = texture->getPath();
}

// Only the renderer's mode is switched; the widget's size is not reset to the picture's here, as
// Button does when turning the mode off.
void ImageView::setScale9Enabled(bool enabled) { _renderer->setScale9Enabled(enabled); }
bool ImageView::isScale9Enabled() const { return _renderer->isScale9Enabled(); }
void ImageView::setCapInsets(const Rect& insets) { _renderer->setCapInsets(insets); }
const Rect& ImageView::getCapInsets() const { return _renderer->getCapInsets(); }
void ImageView::setFlippedX(bool flipped) { _renderer->setFlippedX(flipped); }
void ImageView::setFlippedY(bool flipped) { _renderer->setFlippedY(flipped); }
bool ImageView::isFlippedX() const { return _renderer->isFlippedX(); }
bool ImageView::isFlippedY() const { return _renderer->isFlippedY(); }

void ImageView::onSizeChanged() {
    // The renderer is null until init() creates it, and a size change may come earlier.
    if (!_renderer) return;
    const Size& s = getContentSize();
    _renderer->setContentSize(s);
    _renderer->setPosition(Vec2(s.width / 2, s.height / 2));
}

}  // namespace engine::ui
