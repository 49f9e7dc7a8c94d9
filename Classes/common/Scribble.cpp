// The scribble painter and its painting program.
#include "common/Scribble.h"

#include <cmath>
#include <cstring>

using namespace engine;

namespace {

inline uint32_t mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// Per span: brush texel gate, target look-up, colour from the target.
void scribbleSpan(const FragmentProgram& p, const FragmentSpan& span, uint32_t* out, uint8_t* keep) {
    const Texture2D* target = p.getUniformTexture(Scribble::kTargetTexture);
    const Texture2D* brush = span.texture ? span.texture : p.getUniformTexture(Scribble::kBrushTexture);
    if (!target || !brush || target->getPixelsWide() < 1 || target->getPixelsHigh() < 1) {
        std::memset(keep, 0, std::size_t(span.count));
        return;
    }
    const float brushThreshold = p.getUniformFloat(Scribble::kBrushAlphaThreshold);
    const float targetThreshold = p.getUniformFloat(Scribble::kTargetAlphaThreshold);
    const Vec2 offset = p.getUniformVec2(Scribble::kTargetOffset);
    const Vec2 brushSize = p.getUniformVec2(Scribble::kBrushSize);
    Vec2 targetSize = p.getUniformVec2(Scribble::kTargetSize);
    if (targetSize.x <= 0 || targetSize.y <= 0)
        targetSize = Vec2(float(target->getPixelsWide()), float(target->getPixelsHigh()));
    const bool solid = p.getUniformInt(Scribble::kSolid, 1) != 0;
    const bool antiAlias = p.getUniformInt(Scribble::kAntiAlias) != 0;
    const float rate = p.getUniformFloat(Scribble::kSolidRate, 1.0f);
    const uint32_t dim = makeTexel(0, 0, 0, uint8_t(std::lround(std::clamp(1.0f - rate, 0.0f, 1.0f) * 255)));
    const bool targetSmooth = target->isAntialias();
    const float invTW = 1.0f / targetSize.x, invTH = 1.0f / targetSize.y;
    for (int i = 0; i < span.count; ++i) {
        const uint32_t b = FragmentProgram::sample(brush, span.u[i], span.v[i], span.bilinear);
        const uint32_t ba = texelA(b);
        if (float(ba) <= brushThreshold * 255.0f) {
            keep[i] = 0;
            continue;
        }
        const float tu = (offset.x + span.u[i] * brushSize.x) * invTW;
        const float tv = (offset.y + span.v[i] * brushSize.y) * invTH;
        const uint32_t t = FragmentProgram::sample(target, tu, tv, targetSmooth);
        if (float(texelA(t)) < targetThreshold * 255.0f) {
            keep[i] = 0;
            continue;
        }
        if (!solid) {
            out[i] = dim;
            continue;
        }
        const uint32_t v = span.color[i];
        uint32_t r = mul255(texelR(v), texelR(t)), g = mul255(texelG(v), texelG(t));
        uint32_t bl = mul255(texelB(v), texelB(t)), a = mul255(texelA(v), texelA(t));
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
    _brush = brush;
    if (!brush) return;
    brush->setAnchorPoint(Vec2(0.5f, 0.5f));
    brush->setFragmentProgram(_program.get());
    if (_program) _program->setUniformTexture(kBrushTexture, texture);
    applyBlend();
}

void Scribble::setBrushType(int type) {
    _type = type;
    applyBlend();
}

void Scribble::setTarget(Sprite* target) {
    _target = target;
    if (!_program) return;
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
    const Vec2 t = _target->getPosition();
    const Size ts = _target->getContentSize();
    const float bw = _brush->getContentSize().width * _brush->getScaleX();
    const float bh = _brush->getContentSize().height * _brush->getScaleY();
    return Vec2((p.x - t.x) + ts.width / 2 - bw / 2, ts.height - ((p.y - t.y) + ts.height / 2 + bh / 2));
}

void Scribble::paint(RenderTexture* canvas, const std::vector<Vec2>& canvasPoints) {
    if (!canvas || canvasPoints.empty() || !canPaint() || !_program) return;
    Sprite* brush = _brush.get();
    const Vec2 brushSize(brush->getContentSize().width * brush->getScaleX(),
                         brush->getContentSize().height * brush->getScaleY());
    _program->setUniformVec2(kBrushSize, brushSize);
    canvas->begin();
    for (const Vec2& p : canvasPoints) {
        brush->setPosition(p);
        _program->setUniformVec2(kTargetOffset, targetOffset(p));
        canvas->visitNode(brush);
    }
    canvas->end();
}
