// Something to draw into: premultiplied RGBA8 colour (a texture, so a render target can be shown
// as a picture) and an 8-bit stencil buffer. Rows are stored bottom row first (row 0 is y = 0,
// as world y grows upwards), so a picture shown straight from the texture appears upside down
// (flip it vertically); newImage() reads back top row first.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace engine {

class Image;
class Texture2D;

class RenderTarget : public Ref {
public:
    // A pooled target of whole pixels (sizes below 1 become 1); null for absurd sizes.
    static RenderTarget* create(int width, int height);
    ~RenderTarget() override;
    bool init(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Texture2D* getTexture() const { return _texture; }

    // Colour texels of row y (0 = bottom), `width` of them.
    uint32_t* row(int y);
    const uint32_t* row(int y) const;
    uint32_t* pixels();
    const uint32_t* pixels() const;
    uint32_t pixelAt(int x, int y) const { return row(y)[x]; }
    uint8_t* stencil() { return _stencil.data(); }
    const uint8_t* stencil() const { return _stencil.data(); }
    uint8_t stencilAt(int x, int y) const { return _stencil[std::size_t(y) * _width + x]; }

    // Colour from 0..1 components (straight; premultiplied on the way in).
    void clear(const Color4F& color);
    void clear(float r, float g, float b, float a) { clear(Color4F(r, g, b, a)); }
    void clearStencil(uint8_t value = 0);
    // Colour of rows [y0, y1) only, or of the box [x0, x1) × [y0, y1) (the renderer's bands, each
    // on its own thread: the texture's generation is left to the caller).
    void clearRows(const Color4F& color, int y0, int y1) { clearBox(color, 0, y0, _width, y1); }
    void clearBox(const Color4F& color, int x0, int y0, int x1, int y1);

    // Straight-alpha picture, top row first; pooled.
    Image* newImage() const;

private:
    Texture2D* _texture = nullptr;  // retained; its texels are the colour buffer
    std::vector<uint8_t> _stencil;
    int _width = 0, _height = 0;
};

}  // namespace engine
