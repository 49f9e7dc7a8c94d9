// The scribble painter and its painting program.
#include "common/Scribble.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace engine;

namespace {

// Product of two 0..255 values scaled back to 0..255; a factor of 255 leaves the other value
// unchanged.
inline uint32_t mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// a + (b - a) × f / 256 on all four channels at once (two 16-bit lanes per word).
inline uint32_t lerpTexel(uint32_t a, uint32_t b, uint32_t f) {
    // f runs from 0 to 256 inclusive. The largest lane sum is 255 * 256 + 128 = 65408, which fits
    // 16 bits, so no channel carries into its neighbour.
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    // Alpha and green were shifted down before the multiplication, so their results already sit in
    // the right bytes and need no shift back.
    const uint32_t ag =
        ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u)) & 0xFF00FF00u;
    return rb | ag;
}

// floor() without the library call (SSE2 has no rounding instruction).
inline int floorInt(float x) {
    // The conversion truncates towards zero, so negative fractions need one less: -0.3 becomes 0
    // and then -1, while 2.7 stays 2. x must fit in an int.
    const int i = int(x);
    return i - (float(i) > x);
}

// Texel fetches at texel-space points (x right, y down the rows; texel centres at +0.5),
// clamped to the edge, nearest or bilinear.
struct Sampler {
    const uint32_t* texels = nullptr;
    int w = 0, h = 0;
    bool smooth = false;

    // The texture must not be null, and only its texel pointer is kept, so it has to outlive the
    // sampler.
    explicit Sampler(const Texture2D* t, bool bilinear)
        : texels(t->getTexels()), w(t->getPixelsWide()), h(t->getPixelsHigh()), smooth(bilinear) {}

    [[gnu::always_inline]] uint32_t at(float x, float y) const {
        if (!smooth) {
            const int i = std::clamp(floorInt(x), 0, w - 1), j = std::clamp(floorInt(y), 0, h - 1);
            return texels[std::size_t(j) * w + i];
        }
        // Moves texel centres onto whole numbers: x = 2.75 gives fx 2.25, so texel 2 is mixed with
        // a quarter (64/256) of texel 3.
        const float fx = x - 0.5f, fy = y - 0.5f;
        const int x0 = floorInt(fx), y0 = floorInt(fy);
        const uint32_t wx = uint32_t((fx - float(x0)) * 256.0f + 0.5f),
                       wy = uint32_t((fy - float(y0)) * 256.0f + 0.5f);
        const int i0 = std::clamp(x0, 0, w - 1), i1 = std::clamp(x0 + 1, 0, w - 1);
        const int j0 = std::clamp(y0, 0, h - 1), j1 = std::clamp(y0 + 1, 0, h - 1);
        const uint32_t* r0 = texels + std::size_t(j0) * w;
        const uint32_t* r1 = texels + std::size_t(j1) * w;
        // Skips blends that would change nothing, either because a weight is 0 or because clamping
        // made both rows the same.
        if (wy == 0 || j0 == j1) return wx == 0 ? r0[i0] : lerpTexel(r0[i0], r0[i1], wx);
        if (wx == 0) return lerpTexel(r0[i0], r1[i0], wy);
        return lerpTexel(lerpTexel(r0[i0], r0[i1], wx), lerpTexel(r1[i0], r1[i1], wx), wy);
    }
};

// Per span: brush texel gate, target look-up, colour from the target.
void scribbleSpan(const FragmentProgram& p, const FragmentSpan& span, uint32_t* out, uint8_t* keep) {
    // The span's own texture goes before the brush uniform. Dropped pixels get a 0 in keep; for
    // painted ones keep is left as the caller set it.
    const Texture2D* target = p.getUniformTexture(Scribble::kTargetTexture);
    const Texture2D* brush = span.texture ? span.texture : p.getUniformTexture(Scribble::kBrushTexture);
    if (!target || !brush || !target->getTexels() || !brush->getTexels()) {
        std::memset(keep, 0, std::size_t(span.count));
        return;
    }
    const float brushThreshold = p.getUniformFloat(Scribble::kBrushAlphaThreshold) * 255.0f;
    const float targetThreshold = p.getUniformFloat(Scribble::kTargetAlphaThreshold) * 255.0f;
    const Vec2 offset = p.getUniformVec2(Scribble::kTargetOffset);
    const Vec2 brushSize = p.getUniformVec2(Scribble::kBrushSize);
    Vec2 targetSize = p.getUniformVec2(Scribble::kTargetSize);
    if (targetSize.x <= 0 || targetSize.y <= 0)
        targetSize = Vec2(float(target->getPixelsWide()), float(target->getPixelsHigh()));
    const bool solid = p.getUniformInt(Scribble::kSolid, 1) != 0;
    const bool antiAlias = p.getUniformInt(Scribble::kAntiAlias) != 0;
    const float rate = p.getUniformFloat(Scribble::kSolidRate, 1.0f);
    // Black with alpha 1 - rate: a rate of 0.75 gives 64.
    const uint32_t dim = makeTexel(0, 0, 0, uint8_t(std::lround(std::clamp(1.0f - rate, 0.0f, 1.0f) * 255)));
    const Sampler brushTexels(brush, span.bilinear), targetTexels(target, target->isAntialias());
    const float bw = float(brushTexels.w), bh = float(brushTexels.h);
    // Target texels per target point.
    const float sx = float(targetTexels.w) / targetSize.x, sy = float(targetTexels.h) / targetSize.y;
    for (int i = 0; i < span.count; ++i) {
        const float u = span.u[i], v = span.v[i];
        const uint32_t b = brushTexels.at(u * bw, v * bh);
        const uint32_t ba = texelA(b);
        // The brush test includes equality, so a fully transparent brush texel is dropped even at
        // threshold 0. The target test below is strict, so at threshold 0 it drops nothing.
        if (float(ba) <= brushThreshold) {
            keep[i] = 0;
            continue;
        }
        // From brush coordinates to target points, then to texels: offset 10, brush width 40, u
        // 0.5 and sx 2 give 60. Beyond the target's edge the sampler repeats the edge texel.
        const uint32_t t =
            targetTexels.at((offset.x + u * brushSize.x) * sx, (offset.y + v * brushSize.y) * sy);
        if (float(texelA(t)) < targetThreshold) {
            keep[i] = 0;
            continue;
        }
        if (!solid) {
            out[i] = dim;
            continue;
        }
        const uint32_t c = span.color[i];
        uint32_t r = mul255(texelR(c), texelR(t)), g = mul255(texelG(c), texelG(t));
        uint32_t bl = mul255(texelB(c), texelB(t)), a = mul255(texelA(c), texelA(t));
        // Brush alpha scales all four channels together, which suits the (one, one minus source
        // alpha) blend that blendFor picks for an anti-aliased eBrush.
        if (antiAlias) {
            r = mul255(r, ba);
            g = mul255(g, ba);
            bl = mul255(bl, ba);
            a = mul255(a, ba);
        }
        out[i] = makeTexel(uint8_t(r), uint8_t(g), uint8_t(bl), uint8_t(a));
    }
}

}  // namespace

Scribble::Scribble() : _program(createProgram()) {}

Scribble::~Scribble() = default;

FragmentProgram* Scribble::createProgram() {
    FragmentProgram* program = FragmentProgram::createWithSpanFunction(kProgramName, scribbleSpan);
    if (!program) return nullptr;
    // Attached: nothing is held back by alpha, and the brush paints the target's colour.
    program->setUniformFloat(kBrushAlphaThreshold, 0);
    program->setUniformFloat(kTargetAlphaThreshold, 0);
    program->setUniformInt(kSolid, 1);
    program->setUniformFloat(kSolidRate, 1);
    program->setUniformInt(kAntiAlias, 0);
    return program;
}

BlendFunc Scribble::blendFor(int type, bool antiAliasing) {
    using F = BlendFactor;
    switch (type) {
        case eBrushOver:
            return BlendFunc(F::ONE, F::ONE_MINUS_SRC_ALPHA);
        case eBrushAlpha:
            return BlendFunc(F::SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA);
        case eBrushKeep:
            return BlendFunc(F::ZERO, F::SRC_ALPHA);
        case eEraser:
            return BlendFunc(F::ZERO, F::ZERO);
        // eBrush and any value outside the enum end here.
        default:
            return antiAliasing ? BlendFunc(F::ONE, F::ONE_MINUS_SRC_ALPHA) : BlendFunc(F::ONE, F::ZERO);
    }
}

void Scribble::setBrush(Texture2D* texture) {
    if (!texture) {
        _brush.reset();
        if (_program) _program->setUniformTexture(kBrushTexture, nullptr);
        return;
    }
    Sprite* brush = Sprite::createWithTexture(texture);
    // If no sprite could be made this clears the old brush, and canPaint turns false.
    _brush = brush;
    if (!brush) return;
    brush->setAnchorPoint(Vec2(0.5f, 0.5f));
    brush->setFragmentProgram(_program.get());
    if (_program) {
        // Attaching the program: nothing held back by alpha, the target's own colour.
        _program->setUniformTexture(kBrushTexture, texture);
        // Only these four settings go back to their defaults; the target, its size and the
        // anti-aliasing flag stay in the program.
        _program->setUniformFloat(kBrushAlphaThreshold, 0);
        _program->setUniformFloat(kTargetAlphaThreshold, 0);
        _program->setUniformInt(kSolid, 1);
        _program->setUniformFloat(kSolidRate, 1);
    }
    // The sprite is new, so the blending of the current type has to be set on it again.
    applyBlend();
}

void Scribble::setBrushType(int type) {
    _type = type;
    applyBlend();
}

void Scribble::setTarget(Sprite* target) {
    _target = target;
    if (!_program) return;
    // The texture and size are read only here, so after either changes on the sprite, setTarget
    // must be called again.
    _program->setUniformTexture(kTargetTexture, target ? target->getTexture() : nullptr);
    if (target) {
        const Size size = target->getContentSize();
        _program->setUniformVec2(kTargetSize, Vec2(size.width, size.height));
    }
}

void Scribble::setAntiAliasingBrush(bool on) {
    _antiAliasing = on;
    if (_program) _program->setUniformInt(kAntiAlias, on ? 1 : 0);
    applyBlend();
}

void Scribble::setBrushAlphaThreshold(float threshold) {
    if (_program) _program->setUniformFloat(kBrushAlphaThreshold, threshold);
}

void Scribble::setTargetAlphaThreshold(float threshold) {
    if (_program) _program->setUniformFloat(kTargetAlphaThreshold, threshold);
}

void Scribble::setTargetSolid(bool solid) {
    if (_program) _program->setUniformInt(kSolid, solid ? 1 : 0);
}

void Scribble::setTargetSolidRate(float rate) {
    if (_program) _program->setUniformFloat(kSolidRate, rate);
}

void Scribble::applyBlend() {
    if (_brush) _brush->setBlendFunc(blendFor(_type, _antiAliasing));
}

Vec2 Scribble::targetOffset(const Vec2& p) const {
    if (!_target || !_brush) return Vec2::ZERO;
    // Takes the target as centred on its position and unscaled, in the same coordinates as p. A
    // 200x100 target at (100, 50) with a 40x40 brush stamped at (100, 50) gives (80, 30); y is
    // flipped because rows count from the top.
    const Vec2 t = _target->getPosition();
    const Size ts = _target->getContentSize();
    const float bw = _brush->getContentSize().width * _brush->getScaleX();
    const float bh = _brush->getContentSize().height * _brush->getScaleY();
    return Vec2((p.x - t.x) + ts.width / 2 - bw / 2, ts.height - ((p.y - t.y) + ts.height / 2 + bh / 2));
}

void Scribble::paint(RenderTexture* canvas, const std::vector<Vec2>& canvasPoints) {
    if (!canvas || canvasPoints.empty() || !canPaint() || !_program) return;
    Sprite* brush = _brush.get();
    // Uses the scaled size, as targetOffset does, so that the colours line up with the stamp.
    const Vec2 brushSize(brush->getContentSize().width * brush->getScaleX(),
                         brush->getContentSize().height * brush->getScaleY());
    _program->setUniformVec2(kBrushSize, brushSize);
    canvas->begin();
    for (const Vec2& p : canvasPoints) {
        brush->setPosition(p);
        // Differs for each stamp, so it must be set before the brush is drawn.
        _program->setUniformVec2(kTargetOffset, targetOffset(p));
        canvas->visitNode(brush);
    }
    canvas->end();
}
