// Text widgets: a label in a TrueType font (Text) and a label in the bitmap-font style
// (TextBMFont). The widget's size follows the text unless a text box size is given.
#pragma once

#include <string>

#include "pixels/Font.h"
#include "ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    // A TrueType file, or empty for the default font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    // Box the text is laid out, aligned and clipped in; zero fits the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    Label* getVirtualRenderer() const { return _label; }
    // Takes the label's size again after the label was changed directly.
    void updateSizeFromLabel();

    Text() = default;

protected:
    void onSizeChanged() override;

    Label* _label = nullptr;  // protected child
    std::string _fontName;
    Size _areaSize;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const;
    Label* getVirtualRenderer() const { return _label; }
    // Takes the label's size again after the label was changed directly (box, alignment).
    void updateSizeFromLabel();

    TextBMFont() = default;

protected:
    void onSizeChanged() override;

    Label* _label = nullptr;  // protected child
    std::string _fntFile;
};

}  // namespace engine::ui
