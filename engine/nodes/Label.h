// The text label node: UTF-8 text drawn with FreeType from a font file (or a family name that
// maps to the shipped DejaVu fonts), with a text colour, an optional box (dimensions) that the
// text is aligned in and clipped to, line breaking at the box width, and line spacing. The
// bitmap-font style label draws the same way from the default font (there are no bitmap fonts
// in our content). The anchor is the middle; the content size is the box, or the text's size.
#pragma once

#include <string>

#include "pixels/BlendFunc.h"
#include "pixels/Font.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;

class Label : public Node {
public:
    enum class LabelType { TTF, SYSTEM_FONT, BMFONT };
    static constexpr float kDefaultFontSize = 24.0f;

    // An empty label with the default font.
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A family name ("Arial", "Marker Felt", ...): always drawn with DejaVu Sans (Bold when the
    // name says so).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // Bitmap-font style: `fntFile` only names the style; the text is drawn with the default font
    // at the size the file declares ("info ... size=N") or kDefaultFontSize.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0);

    bool init() override;
    ~Label() override;

    // --- text and font ----------------------------------------------------------------------
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontFile(const std::string& fontFile);  // a TTF file (falls back to DejaVuSans.ttf)
    const std::string& getFontFile() const { return _fontFile; }
    // The font file actually used ("" if none could be opened).
    const std::string& getResolvedFontPath() const { return _fontPath; }
    void setFontSize(float points);
    float getFontSize() const { return _fontSize; }
    // Aliases used by system-font and bitmap-font labels.
    void setSystemFontName(const std::string& name);
    void setSystemFontSize(float points) { setFontSize(points); }
    float getSystemFontSize() const { return _fontSize; }
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return _bmFontFile; }
    void setBMFontSize(float points) { setFontSize(points); }
    float getBMFontSize() const { return _fontSize; }
    LabelType getLabelType() const { return _type; }
    bool isBMFont() const { return _type == LabelType::BMFONT; }

    // --- look -------------------------------------------------------------------------------
    // Colour of the glyphs (with alpha), multiplied by the node's displayed colour and opacity.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // --- box and alignment ------------------------------------------------------------------
    // 0 in a direction fits the text; a width breaks lines, a height clips what does not fit.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getWidth() const { return _dimensions.width; }
    float getHeight() const { return _dimensions.height; }
    // Line breaking without a box (0 = only at '\n'); a box width takes precedence.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    void setLineSpacing(float points);
    float getLineSpacing() const { return _lineSpacing; }
    float getLineHeight() const { return _layout.lineHeight; }
    int getStringNumLines() const { return _layout.lineCount; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // The coverage texture of the last draw (white, premultiplied), for tests; may be null.
    Texture2D* getTextTexture() const { return _texture; }

private:
    void relayout();
    void rasterize(float scale);

    LabelType _type = LabelType::TTF;
    std::string _text;
    std::string _fontFile;
    std::string _bmFontFile;
    std::string _fontPath;
    float _fontSize = kDefaultFontSize;
    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    Size _dimensions;
    float _maxLineWidth = 0;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    float _lineSpacing = 0;

    text::TextLayout _layout;
    Texture2D* _texture = nullptr;  // owned
    float _textureScale = 0;        // scale the texture was rasterised at (0 = stale)
};

}  // namespace engine
