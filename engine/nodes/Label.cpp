// The text label node (see Label.h).
#include "nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "pixels/Renderer.h"
#include "pixels/ResourceFiles.h"
#include "pixels/Texture2D.h"

namespace engine {

namespace {

// Sizes from content are taken only when they make sense.
constexpr float kMaxFontSize = 1024.0f;
// The finite test comes first because infinity and NaN must never reach layout. createWithTTF
// answers a rejected size with kDefaultFontSize, while setFontSize keeps the size it had.
bool usableFontSize(float points) { return std::isfinite(points) && points > 0 && points <= kMaxFontSize; }
// Zero means "no limit" in the box and line-width fields, so NaN, infinite and negative lengths
// all become that. A width of 10000 is cut to 8192.
float usableLength(float v) { return std::isfinite(v) && v > 0 ? std::min(v, 8192.0f) : 0.0f; }
// Largest text texture, in pixels (the rasterising scale drops to stay below it).
constexpr float kMaxTexturePixels = 4.0f * 1024 * 1024;
constexpr float kMaxTextureSide = 8192.0f;

// The point size a bitmap-font file declares in its "info" line, or 0.
float declaredBMFontSize(const std::string& fntFile) {
    if (fntFile.empty()) return 0;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (render_detail::resolvePath(fntFile).empty()) return 0;
    if (!render_detail::readFile(fntFile, bytes, reason)) return 0;
    // Only the first 4096 bytes are searched, so an "info" line further into the file counts as
    // missing.
    std::string text(bytes.begin(), bytes.begin() + long(std::min<std::size_t>(bytes.size(), 4096)));
    auto info = text.find("info ");
    if (info == std::string::npos) return 0;
    auto size = text.find(" size=", info);
    auto eol = text.find('\n', info);
    // A " size=" found past the line's end belongs to some other line and must not be taken for
    // the font size.
    if (size == std::string::npos || (eol != std::string::npos && size > eol)) return 0;
    // The 6 skips the characters of " size=". A negative number counts by its magnitude, so
    // size=-32 gives 32; text that is no number parses as 0 and fails the range test below.
    float v = std::abs(std::strtof(text.c_str() + size + 6, nullptr));
    return v >= 1 && v <= 512 ? v : 0;
}

}  // namespace

Label* Label::create() { return createPooled<Label>(); }

// Writes the fields directly and lays out once at the end, where going through the setters would
// repeat the layout for each value.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = create();
    if (!label) return nullptr;
    label->_type = LabelType::TTF;
    label->_fontFile = fontFile;
    label->_fontPath = text::resolveFontFile(fontFile);
    label->_fontSize = usableFontSize(fontSize) ? fontSize : kDefaultFontSize;
    label->_dimensions = Size(usableLength(dimensions.width), usableLength(dimensions.height));
    label->_hAlign = hAlign;
    label->_vAlign = vAlign;
    label->_text = text;
    label->relayout();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The empty font name is a placeholder: setSystemFontName below picks the real font and lays
    // the text out again.
    Label* label = createWithTTF(text, "", fontSize, dimensions, hAlign, vAlign);
    if (!label) return nullptr;
    label->_type = LabelType::SYSTEM_FONT;
    label->setSystemFontName(fontName);
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    Label* label = createWithTTF(text, "", kDefaultFontSize, Size::ZERO, hAlign, TextVAlignment::TOP);
    if (!label) return nullptr;
    label->_type = LabelType::BMFONT;
    // Must be set before setBMFontFilePath, whose relayout is the last one here and has to see the
    // line width.
    label->_maxLineWidth = usableLength(maxLineWidth);
    label->setBMFontFilePath(fntFile);
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _fontPath = text::resolveFontFile(_fontFile);
    relayout();
    return true;
}

Label::~Label() {
    if (_texture) _texture->release();
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs nothing: no layout, and the texture stays valid.
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    _fontFile = fontFile;
    _fontPath = text::resolveFontFile(fontFile);
    relayout();
}

void Label::setFontSize(float points) {
    if (!usableFontSize(points)) return;
    _fontSize = points;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    // Family names never name a file; map them onto the shipped font by weight only.
    const bool bold = name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos;
    // The requested family name is kept for getFontFile, while _fontPath points at the shipped
    // font. "Arial Bold" is reported back as such but drawn with DejaVuSans-Bold.
    _fontFile = name;
    _fontPath = text::resolveFontFile(bold ? "DejaVuSans-Bold" : "DejaVuSans");
    relayout();
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    _bmFontFile = fntFile;
    float size = declaredBMFontSize(fntFile);
    // A file without a usable size leaves the current size alone; in createWithBMFont that is
    // kDefaultFontSize.
    if (size > 0) _fontSize = size;
    _fontPath = text::resolveFontFile("");
    relayout();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(usableLength(width), usableLength(height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = usableLength(width);
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlign && v == _vAlign) return;
    _hAlign = h;
    _vAlign = v;
    relayout();
}

void Label::setLineSpacing(float points) {
    // Negative spacing is allowed and pulls lines together; a non-finite value resets it to none.
    _lineSpacing = std::isfinite(points) ? clampf(points, -1024.0f, 1024.0f) : 0.0f;
    relayout();
}

// Recomputes glyph placement and content size from the current fields; each setter that affects
// them ends here. Pixels are not made yet, because the scale they need is known only in draw.
void Label::relayout() {
    text::LayoutOptions options;
    options.fontSize = _fontSize;
    options.maxLineWidth = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    options.box = _dimensions;
    options.hAlign = _hAlign;
    options.vAlign = _vAlign;
    options.lineSpacing = _lineSpacing;
    if (!text::layoutText(_fontPath, _text, options, _layout)) {
        // A failed layout leaves no glyphs, which makes draw return at once, but the node keeps
        // its box size so that anchoring and parent layout do not shift.
        _layout = text::TextLayout();
        _layout.contentSize = _dimensions;
    }
    // Zero never equals a scale that draw accepts (at least 1/64), so the next draw that has
    // something to show rasterises again. The old texture is kept until then.
    _textureScale = 0;
    setContentSize(_layout.contentSize);
}

void Label::rasterize(float scale) {
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    // Recorded before anything can fail. A blank or failed result then has a matching scale and a
    // null texture, so draw gives up quietly instead of rasterising again each frame.
    _textureScale = scale;
    text::Coverage coverage;
    if (!text::rasterizeText(_fontPath, _layout, _fontSize, scale, coverage) || coverage.pixels.empty())
        return;
    std::vector<uint8_t> rgba(coverage.pixels.size() * 4);
    bool ink = false;
    for (std::size_t i = 0; i < coverage.pixels.size(); ++i) {
        const uint8_t c = coverage.pixels[i];
        ink |= c != 0;
        // Equal coverage in the four channels is premultiplied white, so one texture serves any
        // text colour; draw applies the tint.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = c;
    }
    // Text that leaves no marks, such as spaces, gets no texture.
    if (!ink) return;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    if (!texture->initWithData(rgba.data(), coverage.width, coverage.height)) {
        texture->release();
        return;
    }
    // The reference from new passes to _texture; the next rasterize or the destructor releases it.
    _texture = texture;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_layout.glyphs.empty() || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    // Rasterise at the scale the label is shown at (in quarter steps) so text stays sharp.
    const float sx = std::sqrt(nodeToWorld.a * nodeToWorld.a + nodeToWorld.b * nodeToWorld.b);
    const float sy = std::sqrt(nodeToWorld.c * nodeToWorld.c + nodeToWorld.d * nodeToWorld.d);
    // The larger axis decides, rounded up: shown at 1.1, 4.4 becomes 5 quarters, so 1.25. During a
    // smooth zoom the texture is rebuilt only when a quarter step is crossed.
    float scale = std::ceil(std::max(sx, sy) * 4.0f) / 4.0f;
    scale = clampf(scale, 0.25f, 4.0f);
    // Huge texts are rasterised coarser rather than into huge textures.
    const float limit =
        std::min({std::sqrt(kMaxTexturePixels / (_contentSize.width * _contentSize.height)),
                  kMaxTextureSide / _contentSize.width, kMaxTextureSide / _contentSize.height});
    // A 4096 × 2048 label has twice the allowed pixels at scale 1, so its limit is sqrt(0.5),
    // about 0.71. The result need not be a quarter step, nor stay above 0.25.
    if (scale > limit) scale = limit;
    // Written as a negation so that a NaN scale is refused as well.
    if (!(scale >= 1.0f / 64)) return;
    if (scale != _textureScale) rasterize(scale);
    if (!_texture) return;

    // Adding 127 rounds to the nearest value: 99 × 100 / 255 is 38.8 and gives 39, where plain
    // division would give 38.
    const uint8_t alpha = uint8_t((unsigned(_textColor.a) * _displayedOpacity + 127) / 255);
    const Color3B tint(uint8_t((unsigned(_textColor.r) * _displayedColor.r + 127) / 255),
                       uint8_t((unsigned(_textColor.g) * _displayedColor.g + 127) / 255),
                       uint8_t((unsigned(_textColor.b) * _displayedColor.b + 127) / 255));
    if (alpha == 0) return;
    DrawParams params;
    params.texture = _texture;
    params.color = Renderer::modulateColor(tint, alpha);
    params.blend = _blend;
    // Texel space (y down the rows, `scale` texels per point) to node space (y up from the bottom).
    const float inv = 1.0f / _textureScale;
    // With scale 2 and height 30, texel row 0 lands at y = 30 and row 60 at y = 0.
    AffineTransform texelToNode{inv, 0, 0, -inv, 0, _contentSize.height};
    const float w = float(_texture->getPixelsWide()), h = float(_texture->getPixelsHigh());
    renderer.drawQuad(params, Rect(0, 0, w, h), nodeToWorld * texelToNode);
}

}  // namespace engine
