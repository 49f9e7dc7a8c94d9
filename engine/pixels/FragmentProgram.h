// Pluggable per-pixel programs for drawing (what a fragment shader is on a GPU): a C++
// function run for every covered pixel of a draw, with named uniforms (float, int, vec2, vec4,
// texture). A program is written either per pixel (simple) or per span (a run of pixels on one
// row, for speed: look uniforms up once and loop). The output colour is premultiplied; a
// fragment can be discarded. The renderer then blends kept fragments with the draw's blend
// function and stencil state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace engine {

class Texture2D;
class FragmentProgram;

// A run of `count` pixels of one draw on row `y` (row 0 = bottom of the target), from `x` on.
struct FragmentSpan {
    int x = 0, y = 0, count = 0;
    // Normalised texture coordinates of each pixel centre (0..1 across the draw's texture;
    // v = 0 is texel row 0, the picture's top row).
    const float* u = nullptr;
    const float* v = nullptr;
    // The draw's colour per pixel (premultiplied, packed like texels).
    const uint32_t* color = nullptr;
    // The draw's texture (may be null) and whether it is sampled bilinearly.
    const Texture2D* texture = nullptr;
    bool bilinear = true;
};

// One pixel, for per-pixel programs.
struct Fragment {
    int x = 0, y = 0;
    float u = 0, v = 0;  // normalised texture coordinates
    Color4F color;       // the draw's colour (premultiplied)
    Color4F texel;       // the draw's texture sampled at (u, v), premultiplied (white if none)
    const Texture2D* texture = nullptr;
};

class FragmentProgram : public Ref {
public:
    // Writes `span.count` premultiplied results into `out` and 1 (keep) / 0 (discard) into `keep`.
    using SpanFunction = std::function<void(const FragmentProgram& program, const FragmentSpan& span,
                                            uint32_t* out, uint8_t* keep)>;
    // Returns false to discard the pixel; otherwise writes the premultiplied result.
    using PixelFunction =
        std::function<bool(const FragmentProgram& program, const Fragment& in, Color4F& out)>;

    static FragmentProgram* createWithSpanFunction(const std::string& name, SpanFunction function);
    static FragmentProgram* createWithPixelFunction(const std::string& name, PixelFunction function);
    ~FragmentProgram() override;

    const std::string& getName() const { return _name; }

    // Uniforms by name; setting replaces the value (and its kind). Textures are retained.
    void setUniformFloat(const std::string& name, float value);
    void setUniformInt(const std::string& name, int value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec4(const std::string& name, const Color4F& value);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    // Missing uniforms read as `fallback` (floats and ints convert into each other).
    float getUniformFloat(const std::string& name, float fallback = 0) const;
    int getUniformInt(const std::string& name, int fallback = 0) const;
    Vec2 getUniformVec2(const std::string& name, const Vec2& fallback = Vec2()) const;
    Color4F getUniformVec4(const std::string& name, const Color4F& fallback = Color4F(0, 0, 0, 0)) const;
    Texture2D* getUniformTexture(const std::string& name) const;
    bool hasUniform(const std::string& name) const;

    // Runs the program over one span (the renderer calls this).
    void run(const FragmentSpan& span, uint32_t* out, uint8_t* keep) const;

    // Texture sampling helpers for programs. Coordinates are normalised (0..1, v down the
    // texel rows); outside the texture the edge texel is used (clamp). Results premultiplied.
    static uint32_t sampleNearest(const Texture2D* texture, float u, float v);
    static uint32_t sampleBilinear(const Texture2D* texture, float u, float v);
    static uint32_t sample(const Texture2D* texture, float u, float v, bool bilinear) {
        return bilinear ? sampleBilinear(texture, u, v) : sampleNearest(texture, u, v);
    }

    // A process-wide registry of programs by name (for content that names its program).
    static void registerProgram(FragmentProgram* program);  // retained; replaces the same name
    static FragmentProgram* getProgram(const std::string& name);
    static void removeAllPrograms();

    FragmentProgram() = default;

private:
    struct Uniform {
        enum class Kind { FLOAT, INT, VEC2, VEC4, TEXTURE } kind = Kind::FLOAT;
        float f[4] = {0, 0, 0, 0};
        int i = 0;
        Texture2D* texture = nullptr;  // retained
    };
    Uniform& slot(const std::string& name);
    const Uniform* find(const std::string& name) const;

    std::string _name;
    SpanFunction _span;
    PixelFunction _pixel;
    std::vector<std::pair<std::string, Uniform>> _uniforms;
};

// Colour conversions between packed premultiplied texels and Color4F.
Color4F texelToColor4F(uint32_t texel);
uint32_t color4FToTexel(const Color4F& c);

}  // namespace engine
