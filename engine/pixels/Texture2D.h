// A picture ready for drawing: premultiplied RGBA8 texels (R, G, B, A bytes, texel row 0 first),
// its size, the filtering used when it is drawn transformed (bilinear "antialias" or nearest),
// and the key it is cached under. Render targets draw straight into their texture's texels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace engine {

class Image;

// A box of texels [x0, x1) × [y0, y1) (texel rows downwards); empty when x0 >= x1 or y0 >= y1.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The largest box of texels all of alpha 255 and the largest all transparent (zero), each empty
// if there is none: drawing skips what an opaque picture hides and where a picture is clear.
struct TexelBoxes {
    TexelBox opaque, clear;
};
// Found in one pass over the texels (`hasAlpha` false: all opaque, nothing to look at).
TexelBoxes findTexelBoxes(const uint32_t* texels, int width, int height, bool hasAlpha);

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // A new pooled texture from a picture (premultiplies), or null for an empty picture.
    static Texture2D* createWithImage(Image* image);
    // A new pooled texture of premultiplied RGBA8 texels (copied), or null on bad sizes.
    static Texture2D* createWithData(const uint8_t* premultipliedRGBA, int width, int height);

    bool initWithImage(Image* image);
    bool initWithData(const uint8_t* premultipliedRGBA, int width, int height);
    // Takes premultiplied texels made elsewhere (width × height of them); false on bad sizes.
    bool initWithTexels(std::vector<uint32_t>&& texels, int width, int height, bool hasAlpha);
    // Transparent black texels of the given size.
    bool initWithSize(int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Size in points (one texel is one point).
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    Size getContentSizeInPixels() const { return getContentSize(); }

    // Texels as packed 32-bit values: byte order R, G, B, A in memory (R in the low byte on
    // little-endian machines), premultiplied, `width` texels per row, row 0 first.
    const uint32_t* getTexels() const { return _texels.empty() ? nullptr : _texels.data(); }
    uint32_t* getMutableTexels() { return _texels.empty() ? nullptr : _texels.data(); }
    uint32_t texelAt(int x, int y) const { return _texels[std::size_t(y) * _width + x]; }

    // Bilinear filtering when scaled or rotated (the default) / nearest texel.
    void setAntiAliasTexParameters() { _antialias = true; }
    void setAliasTexParameters() { _antialias = false; }
    bool isAntialias() const { return _antialias; }

    bool hasPremultipliedAlpha() const { return true; }
    // False when made from a picture without alpha (all texels opaque): drawing may skip blending.
    bool hasAlpha() const { return _hasAlpha; }
    void setHasAlpha(bool hasAlpha) { _hasAlpha = hasAlpha; }
    // The opaque and clear boxes of the texels, found when they are made from a picture or data;
    // both empty when unknown (texels changed since, as a render target's are).
    TexelBoxes getTexelBoxes() const { return _boxesGeneration == _generation ? _boxes : TexelBoxes(); }
    // The same, but texels left unknown are looked at when asked about in a later frame (the
    // caller's frame numbers) while they stay the same: a render texture drawn once and shown
    // from then on gets its boxes, one drawn into every frame costs nothing, and one drawn into
    // again soon after it was looked at waits longer each time. Game thread only.
    TexelBoxes texelBoxes(unsigned frame) const;
    // The boxes of the texels as they are now (found where they were made, e.g. while decoding).
    void setTexelBoxes(const TexelBoxes& boxes);

    // The path (or key) it was loaded from; empty for made-up textures.
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // Straight-alpha picture of the texels (row 0 becomes the top row), pooled; null if empty.
    Image* newImage() const;

    // Changes whenever the texels change (loaded, or drawn into through a render target), to a
    // value no other texture has had in this process: the same texture with the same generation
    // has the same texels (users cache derived data; the renderer tells unchanged draws by it).
    unsigned getGeneration() const { return _generation; }
    void touch();

private:
    std::vector<uint32_t> _texels;
    int _width = 0, _height = 0;
    bool _antialias = true;
    bool _hasAlpha = true;
    unsigned _generation = 0;
    std::string _path;
    // The boxes and the version of the texels they are for; the version last asked about.
    mutable TexelBoxes _boxes;
    mutable unsigned _boxesGeneration = ~0u, _boxesAsked = ~0u, _boxesAskedFrame = 0;
    mutable unsigned _boxesFoundFrame = 0, _boxesPatience = 1;  // frames to wait before looking
    void findBoxes() const;
};

// Packs straight RGBA into a premultiplied texel, and back.
uint32_t premultiplyRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void unpremultiplyTexel(uint32_t texel, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a);
// A row of texels to straight RGBA bytes (4 per texel).
void unpremultiplyRow(const uint32_t* src, uint8_t* dst, int count);
inline uint8_t texelR(uint32_t t) { return uint8_t(t); }
inline uint8_t texelG(uint32_t t) { return uint8_t(t >> 8); }
inline uint8_t texelB(uint32_t t) { return uint8_t(t >> 16); }
inline uint8_t texelA(uint32_t t) { return uint8_t(t >> 24); }
inline uint32_t makeTexel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

}  // namespace engine
