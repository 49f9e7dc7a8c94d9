// Text shaping and rasterising with FreeType: font files by name (falling back to the shipped
// DejaVu fonts), UTF-8 decoding, line breaking inside a width, alignment inside a box, and the
// coverage bitmap of the laid-out text at any scale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

namespace text {

// The font file to use for `fontFile` (a path through the file search paths, a bare name of a
// system font folder file, or a family name such as "Arial"). Missing fonts fall back to
// DejaVuSans.ttf (DejaVuSans-Bold.ttf when the name asks for bold); the fallback is logged once
// per name. "" only when even the fallback font is missing.
std::string resolveFontFile(const std::string& fontFile);

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);

struct LayoutOptions {
    float fontSize = 24;     // points
    float maxLineWidth = 0;  // points; 0 = lines break only at '\n'
    Size box;                // points; 0 in a direction = fit the text
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    float lineSpacing = 0;  // extra points between lines
};

// One placed glyph: font glyph index and pen position (points, origin top-left of the content,
// y down to the baseline).
struct PlacedGlyph {
    unsigned glyph = 0;
    float x = 0, baseline = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Size contentSize;  // points
    int lineCount = 0;
    float lineHeight = 0;
};

// Lays `utf8` out with the font at `fontPath`. False when the font cannot be opened.
bool layoutText(const std::string& fontPath, const std::string& utf8, const LayoutOptions& options,
                TextLayout& out);

// 8-bit coverage of a laid-out text, top row first, `width` × `height` pixels for the content
// size times `scale`. Ink outside the content rectangle is cut off.
struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
bool rasterizeText(const std::string& fontPath, const TextLayout& layout, float fontSize, float scale,
                   Coverage& out);

}  // namespace text
}  // namespace engine
