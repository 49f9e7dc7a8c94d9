// FragmentProgram: uniforms, sampling helpers and the program registry.
#include "pixels/FragmentProgram.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pixels/Texture2D.h"

namespace engine {

// Runs a user-supplied function over spans of pixels, with named uniforms and texture sampling
// available to it. A program holds either a span function, which run hands the whole span, or a
// pixel function, which run calls per pixel after unpacking the colour and sampling the draw's
// texture. Both report through the same out and keep arrays. Uniform setters go through slot,
// which creates missing entries, and getters through find, which does not. The registry and the
// texture uniforms each hold their own reference, balanced on replacement and removal.
Color4F texelToColor4F(uint32_t t) {
    return Color4F(texelR(t) / 255.0f, texelG(t) / 255.0f, texelB(t) / 255.0f, texelA(t) / 255.0f);
}

uint32_t color4FToTexel(const Color4F& c) {
    // Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
    // which truncates to 255.
    auto q = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return makeTexel(q(c.r), q(c.g), q(c.b), q(c.a));
}

namespace {
// A function-local static, so it exists before first use even if a program is registered during
// static initialisation.
std::unordered_map<std::string, FragmentProgram*>& registry() {
    static std::unordered_map<std::string, FragmentProgram*> programs;
    return programs;
}
}  // namespace

// The result is autoreleased: a caller that wants to keep it must retain it or register it.
FragmentProgram* FragmentProgram::createWithSpanFunction(const std::string& name, SpanFunction function) {
    auto* p = new FragmentProgram();
    p->_name = name;
    p->_span = std::move(function);
    p->autorelease();
    return p;
}

FragmentProgram* FragmentProgram::createWithPixelFunction(const std::string& name, PixelFunction function) {
    auto* p = new FragmentProgram();
    p->_name = name;
    p->_pixel = std::move(function);
    p->autorelease();
    return p;
}

FragmentProgram::~FragmentProgram() {
    for (auto& u : _uniforms)
        if (u.second.texture) u.second.texture->release();
}

// Finds the entry by linear search or appends a new one. The reference is valid only until the
// next append, since the vector may then move its elements.
FragmentProgram::Uniform& FragmentProgram::slot(const std::string& name) {
    for (auto& u : _uniforms)
        if (u.first == name) return u.second;
    _uniforms.emplace_back(name, Uniform());
    return _uniforms.back().second;
}

const FragmentProgram::Uniform* FragmentProgram::find(const std::string& name) const {
    for (const auto& u : _uniforms)
        if (u.first == name) return &u.second;
    return nullptr;
}

// Drops any texture held under this name before the reset, which would otherwise lose the pointer
// and leak its reference. The value is stored as an int as well; the other scalar setter does the
// same.
void FragmentProgram::setUniformFloat(const std::string& name, float value) {
    Uniform& u = slot(name);
    if (u.texture) u.texture->release();
    u = Uniform();
    u.kind = Uniform::Kind::FLOAT;
    u.f[0] = value;
    u.i = int(value);
}

void FragmentProgram::setUniformInt(const std::string& name, int value) {
    Uniform& u = slot(name);
    if (u.texture) u.texture->release();
    u = Uniform();
    u.kind = Uniform::Kind::INT;
    u.i = value;
    u.f[0] = float(value);
}

void FragmentProgram::setUniformVec2(const std::string& name, const Vec2& value) {
    Uniform& u = slot(name);
    if (u.texture) u.texture->release();
    u = Uniform();
    u.kind = Uniform::Kind::VEC2;
    u.f[0] = value.x;
    u.f[1] = value.y;
}

void FragmentProgram::setUniformVec4(const std::string& name, const Color4F& value) {
    Uniform& u = slot(name);
    if (u.texture) u.texture->release();
    u = Uniform();
    u.kind = Uniform::Kind::VEC4;
    u.f[0] = value.r;
    u.f[1] = value.g;
    u.f[2] = value.b;
    u.f[3] = value.a;
}

void FragmentProgram::setUniformTexture(const std::string& name, Texture2D* texture) {
    Uniform& u = slot(name);
    // Retained before the old texture is released, so setting the same texture again cannot
    // destroy it in between.
    if (texture) texture->retain();
    if (u.texture) u.texture->release();
    u = Uniform();
    u.kind = Uniform::Kind::TEXTURE;
    u.texture = texture;
}

float FragmentProgram::getUniformFloat(const std::string& name, float fallback) const {
    const Uniform* u = find(name);
    return u && u->kind != Uniform::Kind::TEXTURE ? u->f[0] : fallback;
}

int FragmentProgram::getUniformInt(const std::string& name, int fallback) const {
    const Uniform* u = find(name);
    if (!u || u->kind == Uniform::Kind::TEXTURE) return fallback;
    // Any kind other than INT is read from its first float and truncated towards zero, so a float
    // of 2.9 reads as 2 and a vector gives its first component.
    return u->kind == Uniform::Kind::INT ? u->i : int(u->f[0]);
}

Vec2 FragmentProgram::getUniformVec2(const std::string& name, const Vec2& fallback) const {
    const Uniform* u = find(name);
    return u && u->kind != Uniform::Kind::TEXTURE ? Vec2(u->f[0], u->f[1]) : fallback;
}

Color4F FragmentProgram::getUniformVec4(const std::string& name, const Color4F& fallback) const {
    const Uniform* u = find(name);
    return u && u->kind != Uniform::Kind::TEXTURE ? Color4F(u->f[0], u->f[1], u->f[2], u->f[3]) : fallback;
}

// Returns null both for a missing uniform and for one of another kind, since the other setters
// clear the pointer. The texture is not retained for the caller.
Texture2D* FragmentProgram::getUniformTexture(const std::string& name) const {
    const Uniform* u = find(name);
    return u ? u->texture : nullptr;
}

bool FragmentProgram::hasUniform(const std::string& name) const { return find(name) != nullptr; }

// keep is written for every pixel on the per-pixel path, but out only for kept ones, so discarded
// entries of out hold whatever was there before. A program with neither function discards the
// whole span.
void FragmentProgram::run(const FragmentSpan& span, uint32_t* out, uint8_t* keep) const {
    if (_span) {
        _span(*this, span, out, keep);
        return;
    }
    if (!_pixel) {
        for (int i = 0; i < span.count; ++i) keep[i] = 0;
        return;
    }
    Fragment f;
    f.y = span.y;
    f.texture = span.texture;
    for (int i = 0; i < span.count; ++i) {
        f.x = span.x + i;
        f.u = span.u[i];
        f.v = span.v[i];
        f.color = texelToColor4F(span.color[i]);
        f.texel = span.texture ? texelToColor4F(sample(span.texture, f.u, f.v, span.bilinear))
                               : Color4F(1, 1, 1, 1);
        Color4F result;
        if (_pixel(*this, f, result)) {
            out[i] = color4FToTexel(result);
            keep[i] = 1;
        } else {
            keep[i] = 0;
        }
    }
}

// Returns 0, transparent black, without a usable texture or with non-finite coordinates. With
// width 4, u = 0.5 picks texel 2, and u = 1 gives 4, clamped to 3.
uint32_t FragmentProgram::sampleNearest(const Texture2D* texture, float u, float v) {
    if (!texture || !texture->getTexels() || !std::isfinite(u) || !std::isfinite(v)) return 0;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    float fx = std::clamp(u * float(w), 0.0f, float(w - 1));
    float fy = std::clamp(v * float(h), 0.0f, float(h - 1));
    return texture->texelAt(int(fx), int(fy));
}

uint32_t FragmentProgram::sampleBilinear(const Texture2D* texture, float u, float v) {
    if (!texture || !texture->getTexels() || !std::isfinite(u) || !std::isfinite(v)) return 0;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    // Texel centres lie at half positions, hence the 0.5: with width 4, u = 0.5 gives x = 1.5, an
    // even mix of texels 1 and 2.
    float x = std::clamp(u * float(w) - 0.5f, 0.0f, float(w - 1));
    float y = std::clamp(v * float(h) - 0.5f, 0.0f, float(h - 1));
    int x0 = int(x), y0 = int(y);
    // On the last column or row the second texel is the edge texel itself, so no read goes outside
    // the texture.
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    // Weights run from 0 to 256 rather than 255, so that 256 selects the second texel completely.
    uint32_t fx = uint32_t((x - float(x0)) * 256.0f + 0.5f), fy = uint32_t((y - float(y0)) * 256.0f + 0.5f);
    uint32_t t00 = texture->texelAt(x0, y0), t10 = texture->texelAt(x1, y0);
    uint32_t t01 = texture->texelAt(x0, y1), t11 = texture->texelAt(x1, y1);
    auto lerp = [](uint32_t a, uint32_t b, uint32_t f) {
        uint32_t out = 0;
        for (int s = 0; s < 32; s += 8) {
            uint32_t ca = (a >> s) & 255, cb = (b >> s) & 255;
            // The two weights add up to 256 and 128 rounds the shift: mixing 0 and 255 at f = 128
            // gives 32768 >> 8 = 128. A channel peaks at 255, so nothing spills into the next one.
            out |= ((ca * (256 - f) + cb * f + 128) >> 8) << s;
        }
        return out;
    };
    return lerp(lerp(t00, t10, fx), lerp(t01, t11, fx), fy);
}

void FragmentProgram::registerProgram(FragmentProgram* program) {
    if (!program) return;
    // Retaining comes before the release below, so registering the same program twice does not
    // destroy it.
    program->retain();
    auto& r = registry();
    auto it = r.find(program->getName());
    if (it != r.end()) {
        it->second->release();
        it->second = program;
    } else {
        r.emplace(program->getName(), program);
    }
}

// The pointer is borrowed from the registry: replacing the name or clearing the registry may
// destroy the program unless the caller has retained it.
FragmentProgram* FragmentProgram::getProgram(const std::string& name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void FragmentProgram::removeAllPrograms() {
    auto& r = registry();
    for (auto& p : r) p.second->release();
    r.clear();
}

}  // namespace engine
