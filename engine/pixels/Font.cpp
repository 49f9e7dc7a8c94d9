// Text shaping and rasterising with FreeType (see Font.h).
#include "pixels/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "core/Log.h"
#include "pixels/ResourceFiles.h"

#ifndef SPLASH_FONT_DIR
// Turns strings into positioned glyphs and then into an 8-bit coverage bitmap. resolveFontFile
// picks a font path, layoutText decodes, wraps and aligns text into a TextLayout in points, and
// rasterizeText draws that layout at a chosen scale. The last two fetch the same FT_Face from one
// process-wide cache keyed by path, so they must be given the same font path: the layout stores
// glyph indices, which mean nothing in another font. Layout measures in unscaled font units and so
// does not depend on the pixel size that rasterizing sets on the shared face.
#define SPLASH_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine::text {

namespace {

// The FreeType library and the faces opened so far (one per font file, kept for the process).
struct FontLibrary {
    // Stays null until the first face is requested; after a failed start, failed stops further
    // attempts, so the message is logged once.
    FT_Library library = nullptr;
    bool failed = false;
    std::map<std::string, FT_Face> faces;
    // Paths that could not be used are never tried again in this process, even if the file changes
    // later.
    std::set<std::string> badFiles;

    // Faces go first because they belong to the library, and FT_Done_FreeType would destroy them
    // itself.
    ~FontLibrary() {
        for (auto& [path, face] : faces) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Returns a face the cache keeps owning, so callers must not free it, or null when the path is
    // empty or unusable. A success and a failure are both remembered, so a file is opened at most
    // once.
    FT_Face face(const std::string& path) {
        if (path.empty()) return nullptr;
        if (auto it = faces.find(path); it != faces.end()) return it->second;
        if (badFiles.count(path)) return nullptr;
        if (!library && !failed) {
            if (FT_Init_FreeType(&library) != 0) {
                failed = true;
                log("text: FreeType could not be started");
            }
        }
        if (!library) return nullptr;
        FT_Face f = nullptr;
        // Bitmap-only fonts are refused as well: layout needs design units and rasterizing needs
        // outlines. In that case the face did open, so it has to be closed before giving up.
        if (FT_New_Face(library, path.c_str(), 0, &f) != 0 || !f ||
            !(f->face_flags & FT_FACE_FLAG_SCALABLE)) {
            if (f) FT_Done_Face(f);
            badFiles.insert(path);
            log("text: %s is not a usable font file", path.c_str());
            return nullptr;
        }
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        faces[path] = f;
        return f;
    }
};

// Built on first use, so no FreeType work happens at program start.
FontLibrary& fonts() {
    static FontLibrary instance;
    return instance;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lower(std::string s) {
    // The cast to unsigned char is required because tolower is undefined for negative values,
    // which bytes above 127 would give where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isBreakable(char32_t c) {
    // Ideographs and kana may break anywhere.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

}  // namespace

// Tries the name as given, then the resource search paths, then its last path component in the
// system font folder, so "fonts/a.ttf" can be met by "a.ttf" there. After that it falls back to a
// DejaVu face.
std::string resolveFontFile(const std::string& fontFile) {
    // Found files are remembered; misses are looked up again (the search paths may change) but
    // logged only once per name.
    static std::map<std::string, std::string> found;
    static std::set<std::string> reported;
    if (auto it = found.find(fontFile); it != found.end()) return it->second;

    const std::string dir = SPLASH_FONT_DIR;
    std::string result;
    if (!fontFile.empty()) {
        if (isRegularFile(fontFile)) result = fontFile;
        if (result.empty()) result = render_detail::resolvePath(fontFile);
        if (result.empty() && isRegularFile(dir + "/" + baseName(fontFile)))
            result = dir + "/" + baseName(fontFile);
        if (!result.empty()) {
            found[fontFile] = result;
            return result;
        }
    }
    const std::string name = lower(fontFile);
    // The search covers the whole lowercased string, so "Arial-BOLD" and a folder called "bold"
    // both select the bold face.
    const bool bold = name.find("bold") != std::string::npos;
    result = dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    if (!isRegularFile(result)) result = dir + "/DejaVuSans.ttf";
    if (!isRegularFile(result)) {
        if (reported.insert("").second) log("text: no fallback font in %s", dir.c_str());
        return "";
    }
    // Family names ("Arial") are expected to map to the shipped font; a missing file is a fault.
    const bool looksLikeFile = name.find('.') != std::string::npos || name.find('/') != std::string::npos;
    if (looksLikeFile && reported.insert(fontFile).second)
        log("text: font %s not found, using %s", fontFile.c_str(), baseName(result).c_str());
    // Family names keep their fallback for good, while names that look like files are searched
    // again on the next call and can be found once the file exists.
    if (!looksLikeFile) found[fontFile] = result;
    return result;
}

// Reads the lead byte for the sequence length, then adds six bits per continuation byte: C3 A9
// gives (3 << 6) | 0x29 = 0xE9. Every failure emits one U+FFFD and moves on one byte only, so a
// valid character after a broken sequence is kept.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first so that a sequence cut off by the end of the string is
            // not read past it.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point allowed for each count of extra bytes, which rejects overlong forms:
        // C0 80 decodes to 0, below 0x80, and ends up as two U+FFFD.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;  // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

// Works in three passes: break the text into lines of measured items, find each line's visible
// width, then place the glyphs once the content size is known. Alignment needs that size, so
// glyphs cannot be placed while breaking.
bool layoutText(const std::string& fontPath, const std::string& utf8, const LayoutOptions& options,
                TextLayout& out) {
    out = TextLayout();
    FT_Face face = fonts().face(fontPath);
    if (!face) return false;
    const float size = std::isfinite(options.fontSize) ? clampf(options.fontSize, 0.0f, 4096.0f) : 0.0f;
    // Points per font design unit: at size 24 with 2048 units per em, an advance of 1024 units
    // becomes 12 points.
    const float unit = face->units_per_EM > 0 ? size / float(face->units_per_EM) : 0.0f;
    const float ascender = float(face->ascender) * unit;
    const float spacing = std::isfinite(options.lineSpacing) ? options.lineSpacing : 0.0f;
    const float lineHeight = std::max(0.0f, float(face->height) * unit + spacing);
    out.lineHeight = lineHeight;
    const bool kerning = FT_HAS_KERNING(face);

    struct Item {
        char32_t c;
        unsigned glyph;
        float advance;  // including kerning with the previous item of the line
    };
    // Lives for one call only, because the stored advances already include this call's font size.
    std::map<char32_t, std::pair<unsigned, float>> metrics;  // per code point: glyph, advance
    auto glyphOf = [&](char32_t c) -> std::pair<unsigned, float> {
        if (auto it = metrics.find(c); it != metrics.end()) return it->second;
        unsigned g = FT_Get_Char_Index(face, c);
        float adv = 0;
        // FT_LOAD_NO_SCALE returns design units whatever pixel size was last set on the shared
        // face. If loading fails, the advance stays 0 and the glyph takes no room.
        if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) == 0)
            adv = float(face->glyph->metrics.horiAdvance) * unit;
        metrics[c] = {g, adv};
        return {g, adv};
    };
    auto kern = [&](unsigned left, unsigned right) -> float {
        // Index 0 is the missing-glyph box, which takes no part in kerning.
        if (!kerning || !left || !right) return 0.0f;
        FT_Vector k{};
        if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &k) != 0) return 0.0f;
        return float(k.x) * unit;
    };

    // Break into lines.
    std::vector<std::vector<Item>> lines;
    const std::u32string text = decodeUtf8(utf8);
    const float maxWidth = options.maxLineWidth > 0 ? options.maxLineWidth : 0.0f;
    std::vector<Item> line;
    float lineWidth = 0;
    auto pushLine = [&]() {
        lines.push_back(std::move(line));
        line.clear();
        lineWidth = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == '\r') continue;
        if (c == '\n') {
            pushLine();
            continue;
        }
        if (c == '\t') c = ' ';
        auto [g, adv] = glyphOf(c);
        float advance = adv + (line.empty() ? 0.0f : kern(line.back().glyph, g));
        // Spaces never start a break; they may hang past the edge and are left out of the width
        // later. The check for an empty line guarantees at least one character per line, however
        // narrow the limit. With 10-point characters and a limit of 40, "ab cde" overflows at "d":
        // the cut falls after the space, "ab " is pushed and "c" is carried over.
        if (maxWidth > 0 && !line.empty() && !isSpace(c) && lineWidth + advance > maxWidth) {
            // Break after the last space (or before a breakable character); a word longer than
            // the line is broken where it overflows.
            std::size_t cut = line.size();
            for (std::size_t k = line.size(); k-- > 0;) {
                if (isSpace(line[k].c)) {
                    cut = k + 1;
                    break;
                }
                // If c itself may break, this holds on the first pass and the cut falls directly
                // before c, with nothing carried over.
                if (isBreakable(line[k].c) || isBreakable(c)) {
                    cut = k + 1;
                    break;
                }
            }
            std::vector<Item> rest(line.begin() + long(cut), line.end());
            line.resize(cut);
            pushLine();
            // Leading spaces of the new line are dropped.
            std::size_t skip = 0;
            while (skip < rest.size() && isSpace(rest[skip].c)) ++skip;
            for (std::size_t k = skip; k < rest.size(); ++k) {
                Item it = rest[k];
                // Advances are measured again because the first carried item has lost its left
                // neighbour and must drop its kerning.
                it.advance = glyphOf(it.c).second + (line.empty() ? 0.0f : kern(line.back().glyph, it.glyph));
                line.push_back(it);
                lineWidth += it.advance;
            }
            // The item before c may have changed or gone, so the kerning computed above no longer
            // holds.
            advance = adv + (line.empty() ? 0.0f : kern(line.back().glyph, g));
        }
        line.push_back({c, g, advance});
        lineWidth += advance;
    }
    // The last line is pushed even when empty, so "a\n" counts as two lines. Empty text also
    // yields one line here, which is why it is handled separately below.
    pushLine();

    // Widths without trailing spaces.
    std::vector<float> widths(lines.size(), 0.0f);
    float widest = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::size_t end = lines[l].size();
        while (end > 0 && isSpace(lines[l][end - 1].c)) --end;
        float w = 0;
        for (std::size_t k = 0; k < end; ++k) w += lines[l][k].advance;
        widths[l] = w;
        widest = std::max(widest, w);
    }

    const bool empty = text.empty();
    out.lineCount = empty ? 0 : int(lines.size());
    // Spacing lies between lines only, so one is taken off: three lines of height 30 with spacing
    // 4 give 86.
    const float textHeight = empty ? 0.0f : std::max(0.0f, lineHeight * float(lines.size()) - spacing);
    // An explicit box wins over the wrapping width, which wins over the widest line.
    const float width = options.box.width > 0 ? options.box.width : (maxWidth > 0 ? maxWidth : widest);
    const float height = options.box.height > 0 ? options.box.height : textHeight;
    out.contentSize = Size(std::ceil(width), std::ceil(height));
    if (options.box.width <= 0 && maxWidth <= 0) out.contentSize.width = std::ceil(widest);

    float top = 0;
    // Text taller than the box gives a negative top, so centred text overflows equally above and
    // below.
    if (options.vAlign == TextVAlignment::CENTER)
        top = (out.contentSize.height - textHeight) * 0.5f;
    else if (options.vAlign == TextVAlignment::BOTTOM)
        top = out.contentSize.height - textHeight;
    for (std::size_t l = 0; l < lines.size() && !empty; ++l) {
        float x = 0;
        if (options.hAlign == TextHAlignment::CENTER)
            x = (out.contentSize.width - widths[l]) * 0.5f;
        else if (options.hAlign == TextHAlignment::RIGHT)
            x = out.contentSize.width - widths[l];
        const float baseline = top + float(l) * lineHeight + ascender;
        for (const Item& it : lines[l]) {
            const float own = glyphOf(it.c).second;
            // The kerning part of the advance moves the pen before the glyph is placed, and the
            // glyph's own advance moves it afterwards.
            x += it.advance - own;  // kerning with the previous glyph
            out.glyphs.push_back({it.glyph, x, baseline});
            x += own;
        }
    }
    return true;
}

// Returns false only when the font cannot be opened. Other unusable input returns true with an
// empty or blank bitmap, so callers must check the width and height before using the pixels.
bool rasterizeText(const std::string& fontPath, const TextLayout& layout, float fontSize, float scale,
                   Coverage& out) {
    out = Coverage();
    FT_Face face = fonts().face(fontPath);
    if (!face) return false;
    if (!(scale > 0) || !(fontSize > 0)) return true;
    const double w = std::ceil(double(layout.contentSize.width) * scale);
    const double h = std::ceil(double(layout.contentSize.height) * scale);
    // Written as a negated test so that NaN sizes are refused too; the limit of 16 × 1024 × 1024
    // pixels bounds the allocation.
    if (!(w >= 1 && h >= 1) || w * h > 16.0 * 1024 * 1024) return true;
    out.width = int(w);
    out.height = int(h);
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    const double pixelSize = double(fontSize) * scale;
    if (pixelSize < 1 || pixelSize > 4096) return true;
    // Sizes are in 1/64 units, and at 72 dpi one point is one pixel: font size 24 at scale 2 gives
    // 48 pixels, passed as 3072.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64.0)), 72, 72) != 0) return true;

    for (const PlacedGlyph& g : layout.glyphs) {
        const double px = double(g.x) * scale;
        const double py = double(g.baseline) * scale;
        // The whole part selects the target pixel and the fraction shifts the outline: a pen at
        // 10.25 gives pixel 10 and a shift of 16/64. The vertical shift is negated because
        // FreeType's y axis points up.
        const double fx = std::floor(px), fy = std::floor(py);
        // Hinting stays off to match the unhinted advances used by the layout, and embedded
        // bitmaps are refused because only outlines can be shifted.
        if (FT_Load_Glyph(face, g.glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        // Sub-pixel placement: shift the outline by the fractional pen position.
        FT_Outline_Translate(&slot->outline, FT_Pos(std::lround((px - fx) * 64.0)),
                             FT_Pos(-std::lround((py - fy) * 64.0)));
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer) continue;
        const int left = int(fx) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline to the first row, while rows here run
        // downwards, hence the subtraction.
        const int topRow = int(fy) - slot->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r) {
            const int y = topRow + int(r);
            if (y < 0 || y >= out.height) continue;
            const unsigned char* src = bm.buffer + long(r) * bm.pitch;
            uint8_t* dst = out.pixels.data() + std::size_t(y) * std::size_t(out.width);
            for (unsigned c = 0; c < bm.width; ++c) {
                const int x = left + int(c);
                if (x < 0 || x >= out.width) continue;
                // Neighbouring glyphs can overlap, so coverage is added and capped (200 + 100
                // gives 255) rather than overwritten.
                const unsigned v = unsigned(dst[x]) + src[c];
                dst[x] = uint8_t(std::min(v, 255u));
            }
        }
    }
    return true;
}

}  // namespace engine::text
