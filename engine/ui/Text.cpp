// Text widgets over the engine's label.
#include "ui/Text.h"

#include "nodes/Label.h"

namespace engine::ui {

// Shows text by forwarding settings to an inner label and taking the label's size as the widget's
// own. A text or font setter changes the label, then updateSizeFromLabel hands the new size to
// setContentSize, which calls onSizeChanged to centre the label. The setters use the label without
// a null check, so init must have succeeded first. The bitmap-font widget follows the same path
// with its own label.
Text* Text::create() { return createPooled<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _label = Label::create();
    if (!_label) return false;
    _label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_label, -1);
    updateSizeFromLabel();
    return true;
}

void Text::setString(const std::string& text) {
    _label->setString(text);
    updateSizeFromLabel();
}

const std::string& Text::getString() const { return _label->getString(); }

void Text::setFontSize(float size) {
    // The negated test refuses NaN as well as zero and negative sizes; the old size then stays.
    if (!(size > 0)) return;
    _label->setFontSize(size);
    updateSizeFromLabel();
}

float Text::getFontSize() const { return _label->getFontSize(); }

void Text::setFontName(const std::string& name) {
    _fontName = name;
    if (!name.empty()) _label->setFontFile(name);
    updateSizeFromLabel();
}

void Text::setTextColor(const Color4B& color) { _label->setTextColor(color); }
const Color4B& Text::getTextColor() const { return _label->getTextColor(); }

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    _label->setDimensions(size.width, size.height);
    updateSizeFromLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) { _label->setHorizontalAlignment(alignment); }
TextHAlignment Text::getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }
void Text::setTextVerticalAlignment(TextVAlignment alignment) { _label->setVerticalAlignment(alignment); }
TextVAlignment Text::getTextVerticalAlignment() const { return _label->getVerticalAlignment(); }

void Text::updateSizeFromLabel() {
    // A label of 80 by 20 makes the widget 80 by 20, and onSizeChanged then puts the label at (40,
    // 10). This cannot loop, since onSizeChanged only moves the label.
    if (_label) setContentSize(_label->getContentSize());
}

// Also runs when the size is set from outside: at 200 by 50 the label's centre goes to (100, 25),
// until the next updateSizeFromLabel replaces that size.
void Text::onSizeChanged() {
    if (!_label) return;
    const Size& s = getContentSize();
    _label->setPosition(Vec2(s.width / 2, s.height / 2));
}

TextBMFont* TextBMFont::create() { return createPooled<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    _label = Label::createWithBMFont("", "");
    if (!_label) return false;
    _label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_label, -1);
    updateSizeFromLabel();
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    _fntFile = fntFile;
    _label->setBMFontFilePath(fntFile);
    // The same text can measure differently in another font, so the size is taken again.
    updateSizeFromLabel();
}

void TextBMFont::setString(const std::string& text) {
    _label->setString(text);
    updateSizeFromLabel();
}

const std::string& TextBMFont::getString() const { return _label->getString(); }

void TextBMFont::updateSizeFromLabel() {
    if (_label) setContentSize(_label->getContentSize());
}

void TextBMFont::onSizeChanged() {
    if (!_label) return;
    const Size& s = getContentSize();
    _label->setPosition(Vec2(s.width / 2, s.height / 2));
}

}  // namespace engine::ui
