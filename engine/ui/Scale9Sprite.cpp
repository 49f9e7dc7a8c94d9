// Whole or nine-slice stretched pictures for widgets.
#include "ui/Scale9Sprite.h"

#include "nodes/Sprite.h"
#include "pixels/Renderer.h"
#include "pixels/SpriteFrame.h"
#include "pixels/Texture2D.h"

namespace engine::ui {

Scale9Sprite* Scale9Sprite::create() { return createPooled<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Scale9Sprite* s = create();
    if (s) s->setSpriteFrame(frame);
    return s;
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Scale9Sprite::~Scale9Sprite() {
    if (_sprite) _sprite->release();
    if (_frame) _frame->release();
}

// Setting the frame already shown returns at once, so the content size is not reset in that case
// even without keepSize.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, bool keepSize) {
    if (frame == _frame) return;
    // The new frame is retained before the old one is released, so it cannot die as a side effect
    // of that release.
    if (frame) frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    // Clearing the picture drops the helper sprite too but leaves the content size as it was.
    if (!_frame) {
        if (_sprite) _sprite->release();
        _sprite = nullptr;
        return;
    }
    if (!_sprite) {
        _sprite = Sprite::createWithSpriteFrame(_frame);
        // The sprite is not added as a child, so this reference keeps it alive until the picture
        // is cleared or the destructor runs.
        if (_sprite) _sprite->retain();
    } else {
        _sprite->setSpriteFrame(_frame);
    }
    if (_sprite) {
        // The flips may have been set while there was no sprite, so the stored values are applied
        // again here.
        _sprite->setFlippedX(_flippedX);
        _sprite->setFlippedY(_flippedY);
    }
    if (!keepSize) setContentSize(getOriginalSize());
}

void Scale9Sprite::setTexture(Texture2D* texture, bool keepSize) {
    if (!texture) {
        setSpriteFrame(nullptr, keepSize);
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())),
                   keepSize);
}

Texture2D* Scale9Sprite::getTexture() const { return _frame ? _frame->getTexture() : nullptr; }

Size Scale9Sprite::getOriginalSize() const {
    if (!_frame) return Size::ZERO;
    Size s = _frame->getOriginalSize();
    // A frame without a usable original size falls back to its rectangle in the texture.
    if (s.width <= 0 || s.height <= 0) s = _frame->getRect().size;
    return s;
}

void Scale9Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    if (_sprite) _sprite->setFlippedX(flipped);
}

void Scale9Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    if (_sprite) _sprite->setFlippedY(flipped);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_frame || !_sprite || !_frame->getTexture()) return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Slices are cut along the texture's axes, so a frame stored rotated takes the whole-picture
    // path below.
    if (_scale9 && !_frame->isRotated()) {
        drawSlices(renderer, nodeToWorld);
        return;
    }
    Size original = getOriginalSize();
    if (original.width <= 0 || original.height <= 0) return;
    // The sprite is outside the node tree, so the displayed colour and opacity are handed over
    // before each draw.
    _sprite->updateDisplayedColor(getDisplayedColor());
    _sprite->updateDisplayedOpacity(getDisplayedOpacity());
    // A 100x50 picture on a 200x50 node is scaled by 2 across and 1 up.
    AffineTransform stretch =
        AffineTransform::scaling(size.width / original.width, size.height / original.height);
    _sprite->draw(renderer, nodeToWorld * stretch);
}

void Scale9Sprite::drawSlices(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Rect& r = _frame->getRect();  // texels, top-left origin
    const float pw = r.size.width, ph = r.size.height;
    if (pw <= 0 || ph <= 0) return;
    // Borders in picture pixels.
    float left = pw / 3, right = pw / 3, top = ph / 3, bottom = ph / 3;
    if (_capInsets.size.width > 0 || _capInsets.size.height > 0 || _capInsets.origin.x > 0 ||
        _capInsets.origin.y > 0) {
        // Left and top are clamped first, and right and bottom to what remains, so opposite
        // borders cannot add up to more than the picture. With a width of 30, an inset x of 10 and
        // width 8 give left 10 and right 12.
        left = clampf(_capInsets.origin.x, 0, pw);
        top = clampf(_capInsets.origin.y, 0, ph);
        right = clampf(pw - left - _capInsets.size.width, 0, pw - left);
        bottom = clampf(ph - top - _capInsets.size.height, 0, ph - top);
    }
    const Size& size = getContentSize();
    // Borders on screen: shrink them proportionally when the node is smaller than both borders.
    float dl = left, dr = right, db = bottom, dt = top;
    // Borders of 20 and 20 on a node 30 wide give k = 0.75, so both become 15 and the centre
    // column vanishes.
    if (dl + dr > size.width && dl + dr > 0) {
        float k = size.width / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (db + dt > size.height && db + dt > 0) {
        float k = size.height / (db + dt);
        db *= k;
        dt *= k;
    }
    // Columns: source u ranges and destination x ranges; rows: source v (down) and destination y (up).
    const float su[4] = {0, left, pw - right, pw};
    // With thirds of a 30 wide picture on a node 100 wide this is 0, 10, 90, 100: the centre's 10
    // texels cover 80 units.
    const float dx[4] = {0, dl, size.width - dr, size.width};
    const float sv[4] = {0, top, ph - bottom, ph};
    const float dy[4] = {size.height, size.height - dt, db, 0};  // y of the slice's top, then bottom

    DrawParams params;
    params.texture = _frame->getTexture();
    params.color = Renderer::modulateColor(getDisplayedColor(), getDisplayedOpacity());
    for (int row = 0; row < 3; ++row) {
        float sh = sv[row + 1] - sv[row];
        float dh = dy[row] - dy[row + 1];
        // Empty rows and columns are skipped, which also keeps the divisions by sh and sw below
        // away from zero.
        if (sh <= 0 || dh <= 0) continue;
        for (int col = 0; col < 3; ++col) {
            float sw = su[col + 1] - su[col];
            float dw = dx[col + 1] - dx[col];
            if (sw <= 0 || dw <= 0) continue;
            Rect source(r.origin.x + su[col], r.origin.y + sv[row], sw, sh);
            // texel (u, v) → node: x = dx + (u - u0) * dw / sw; y = yTop - (v - v0) * dh / sh
            AffineTransform map;
            map.a = dw / sw;
            map.b = 0;
            map.c = 0;
            // Negative because texel rows run down while node y runs up.
            map.d = -dh / sh;
            // The source is given in texture coordinates, so its origin has to be taken out again.
            // For a frame at x = 100 in the example above, the centre column has a = 8 and tx = 10
            // - 110 * 8 = -870, which sends texel 110 to 10 and texel 120 to 90.
            map.tx = dx[col] - source.origin.x * map.a;
            map.ty = dy[row] + source.origin.y * dh / sh;
            renderer.drawQuad(params, source, nodeToWorld * map);
        }
    }
}

}  // namespace engine::ui
