// RenderTexture: off-screen drawing, read-back and saving.
#include "nodes/RenderTexture.h"

#include <cstring>

#include "core/Log.h"
#include "nodes/Sprite.h"
#include "pixels/RenderTarget.h"
#include "pixels/Renderer.h"
#include "pixels/ResourceFiles.h"
#include "pixels/Texture2D.h"

namespace engine {

// Draws nodes into an off-screen target and shows the result through a sprite that shares the
// target's texture. Between begin() and end() the target sits on the shared renderer's target
// stack, and visitNode() draws only inside that pair. clear(), clearStencil() and newImage() work
// on the target directly and need no open pair. Saving reads the pixels back into an Image and
// writes that. The target and sprite are retained here until destruction.
RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture* RenderTexture::create(int width, int height, int, unsigned) { return create(width, height); }

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    // Both sides may run from 1 to Image::kMaxDimension inclusive. A failure here leaves _target
    // and _sprite unset, which the other methods test for.
    if (width < 1 || height < 1 || width > Image::kMaxDimension || height > Image::kMaxDimension) {
        log("RenderTexture: size %d x %d out of range", width, height);
        return false;
    }
    RenderTarget* target = RenderTarget::create(width, height);
    if (!target) return false;
    target->retain();
    _target = target;
    _sprite = Sprite::createWithTexture(target->getTexture());
    _sprite->retain();
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    return true;
}

RenderTexture::~RenderTexture() {
    // An open begin() is closed while _target is still held, so that the renderer's stack is not
    // left with this target on top.
    if (_begun) end();
    if (_sprite) _sprite->release();
    if (_target) _target->release();
}

Renderer* RenderTexture::getRenderer() const { return Renderer::getShared(); }

void RenderTexture::begin() {
    if (!_target) return;
    if (_begun) {
        log("RenderTexture: begin() called twice without end()");
        return;
    }
    getRenderer()->pushTarget(_target);
    _begun = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (_target) _target->clear(r, g, b, a);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float) { beginWithClear(r, g, b, a); }

void RenderTexture::beginWithClear(float r, float g, float b, float a, float, int stencil) {
    beginWithClear(r, g, b, a);
    if (_target) _target->clearStencil(uint8_t(stencil));
}

void RenderTexture::visitNode(Node* node) {
    if (!node || !_target) return;
    if (!_begun) {
        log("RenderTexture: visitNode() outside begin()/end() draws nothing");
        return;
    }
    // The identity stands in for the parent's transform, so the node's ancestors do not affect
    // where it lands in the texture.
    node->visit(*getRenderer(), AffineTransform::IDENTITY);
}

void RenderTexture::end() {
    if (!_begun) return;
    Renderer* r = getRenderer();
    // Only our own target is popped (an inner begin/end pair has already closed).
    if (r->getTarget() == _target) r->popTarget();
    _begun = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (_target) _target->clear(r, g, b, a);
}

void RenderTexture::clearStencil(int value) {
    // Only the low 8 bits are kept: 255 stays 255, 256 becomes 0.
    if (_target) _target->clearStencil(uint8_t(value));
}

Image* RenderTexture::newImage(bool flipImage) const {
    if (!_target) return nullptr;
    Image* image = _target->newImage();
    if (image && !flipImage) {
        // Bottom row first, as the target stores it.
        const int w = image->getWidth(), h = image->getHeight();
        uint8_t* p = image->getMutableData();
        std::vector<uint8_t> tmp(std::size_t(w) * 4);
        // Swaps rows in pairs from the outside in, using tmp as the spare row. With h = 5, rows 0
        // and 4 then 1 and 3 change places, and middle row 2 stays.
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = p + std::size_t(y) * w * 4;
            uint8_t* b = p + std::size_t(h - 1 - y) * w * 4;
            std::memcpy(tmp.data(), a, tmp.size());
            std::memcpy(a, b, tmp.size());
            std::memcpy(b, tmp.data(), tmp.size());
        }
    }
    return image;
}

std::string RenderTexture::fullPathForSave(const std::string& fileName) {
    // A leading '/' marks an absolute path, used unchanged. Other names are appended to the
    // writable path as they are, with no separator added.
    if (!fileName.empty() && fileName[0] == '/') return fileName;
    return render_detail::writablePath() + fileName;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool withAlpha) const {
    Image* image = newImage(true);
    if (!image) {
        log("RenderTexture: cannot save \"%s\": nothing to read back", fileName.c_str());
        return false;
    }
    return image->saveToFile(fullPathForSave(fileName), withAlpha);
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool withAlpha) const {
    std::string name = fileName;
    auto hasExt = [&](const char* ext) {
        std::size_t n = std::strlen(ext);
        return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
    };
    // The format acts only through the name's ending, as it is not passed on. The match is
    // case-sensitive: "a.jpeg" is kept for JPG, while "a.PNG" becomes "a.PNG.png" for PNG.
    if (format == Image::Format::JPG && !hasExt(".jpg") && !hasExt(".jpeg")) name += ".jpg";
    if (format == Image::Format::PNG && !hasExt(".png")) name += ".png";
    return saveToFile(name, withAlpha);
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    // init does not add the sprite as a child, so it is visited here with this node's own
    // transform applied. Node::visit() gets the untouched parent transform and runs afterwards, so
    // what it draws comes after the sprite.
    if (_sprite) _sprite->visit(renderer, parentToWorld * getNodeToParentTransform());
    Node::visit(renderer, parentToWorld);
}

}  // namespace engine
