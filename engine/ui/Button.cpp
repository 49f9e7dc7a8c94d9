// Button widget.
#include "ui/Button.h"

#include "nodes/Label.h"
#include "pixels/SpriteFrame.h"
#include "ui/Scale9Sprite.h"

namespace engine::ui {

// Draws a button from three stacked pictures, one visible at a time, with an optional title above
// them. Loading by name finds a frame and passes it to the frame overload, which marks that state
// as loaded, updates the layout and calls updateLook(). The press-state handlers choose the
// picture from those marks, falling back to the normal one. init() has to succeed before any
// picture is loaded, because the loaders use the renderers without checking them.
Button* Button::create() { return createPooled<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    // The load results are dropped, so a button is returned even when some or all of the pictures
    // are missing.
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    _normal = Scale9Sprite::create();
    _pressed = Scale9Sprite::create();
    _disabled = Scale9Sprite::create();
    if (!_normal || !_pressed || !_disabled) return false;
    // All three pictures share one z order, so visibility alone decides which is seen; the title
    // goes in at 1, above them.
    addProtectedChild(_normal, -2);
    addProtectedChild(_pressed, -2);
    addProtectedChild(_disabled, -2);
    _pressed->setVisible(false);
    _disabled->setVisible(false);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    loadTextureNormal(frame);
    // Stored after the frame overload has run, because that overload clears the file name.
    _normalFile = name;
    return true;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    loadTexturePressed(frame);
    _pressedFile = name;
    return true;
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    loadTextureDisabled(frame);
    _disabledFile = name;
    return true;
}

void Button::loadTextureNormal(SpriteFrame* frame) {
    if (!frame) return;
    _normal->setSpriteFrame(frame, true);
    _normalLoaded = true;
    _normalFile.clear();
    // With nine-slice on, the button keeps its size and the new picture is fitted to it; otherwise
    // the button takes the picture's original size.
    if (_scale9) {
        onSizeChanged();
    } else {
        setContentSize(_normal->getOriginalSize());
    }
    updateLook();
}

void Button::loadTexturePressed(SpriteFrame* frame) {
    if (!frame) return;
    _pressed->setSpriteFrame(frame, true);
    _pressedLoaded = true;
    _pressedFile.clear();
    // Unlike the normal picture, this one never resizes the button; it is fitted to the size
    // already set.
    onSizeChanged();
    updateLook();
}

void Button::loadTextureDisabled(SpriteFrame* frame) {
    if (!frame) return;
    _disabled->setSpriteFrame(frame, true);
    _disabledLoaded = true;
    _disabledFile.clear();
    onSizeChanged();
    updateLook();
}

void Button::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    _normal->setScale9Enabled(enabled);
    _pressed->setScale9Enabled(enabled);
    _disabled->setScale9Enabled(enabled);
    // Turning nine-slice off drops a custom size and returns to the normal picture's own; turning
    // it on leaves the size alone.
    if (!enabled && _normalLoaded) setContentSize(_normal->getOriginalSize());
}

void Button::setCapInsets(const Rect& insets) {
    _normal->setCapInsets(insets);
    _pressed->setCapInsets(insets);
    _disabled->setCapInsets(insets);
}

void Button::setPressedActionEnabled(bool enabled) {
    _pressedActionEnabled = enabled;
    updateLook();
}

Size Button::getNormalTextureSize() const { return _normal->getOriginalSize(); }

void Button::showOnly(Scale9Sprite* renderer) {
    _normal->setVisible(renderer == _normal);
    _pressed->setVisible(renderer == _pressed);
    _disabled->setVisible(renderer == _disabled);
}

void Button::onPressStateChangedToNormal() {
    showOnly(_normal);
    _normal->setScale(1.0f);
    if (_title) _title->setScale(1.0f);
}

void Button::onPressStateChangedToPressed() {
    if (_pressedLoaded) {
        showOnly(_pressed);
        // Clears a zoom left from an earlier press made before a pressed picture was loaded.
        _normal->setScale(1.0f);
        return;
    }
    showOnly(_normal);
    // With the default _zoomScale of 0.1 the picture and title grow to 1.1 times their size; with
    // the action disabled the factor is 1, which also undoes an earlier zoom.
    float zoom = _pressedActionEnabled ? 1.0f + _zoomScale : 1.0f;
    _normal->setScale(zoom);
    if (_title) _title->setScale(zoom);
}

void Button::onPressStateChangedToDisabled() {
    showOnly(_disabledLoaded ? _disabled : _normal);
    _normal->setScale(1.0f);
    if (_title) _title->setScale(1.0f);
}

void Button::onSizeChanged() {
    // Does nothing until init() has created the pictures, so a size change before that is
    // harmless.
    if (!_normal) return;
    const Size& s = getContentSize();
    Vec2 centre(s.width / 2, s.height / 2);
    for (Scale9Sprite* r : {_normal, _pressed, _disabled}) {
        r->setContentSize(s);
        r->setPosition(centre);
    }
    if (_title) _title->setPosition(centre);
}

void Button::createTitle() {
    if (_title) return;
    _title = Label::create();
    if (!_title) return;
    _title->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_title, 1);
    // The size has not changed here; the call is made to centre the new title, e.g. at (100, 40)
    // in a 200 by 80 button.
    onSizeChanged();
}

void Button::setTitleText(const std::string& text) {
    // Empty text creates no label, but it still goes through to an existing one and clears its
    // string.
    if (text.empty() && !_title) return;
    createTitle();
    if (_title) _title->setString(text);
}

std::string Button::getTitleText() const { return _title ? _title->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
    createTitle();
    if (_title) _title->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!_title) return Color3B::WHITE;
    const Color4B& c = _title->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    createTitle();
    if (_title) _title->setFontSize(size);
}

float Button::getTitleFontSize() const { return _title ? _title->getFontSize() : Label::kDefaultFontSize; }

void Button::setTitleFontName(const std::string& fontName) {
    createTitle();
    // An empty name keeps the current font, though the label has been created by then.
    if (_title && !fontName.empty()) _title->setFontFile(fontName);
}

std::string Button::getTitleFontName() const { return _title ? _title->getFontFile() : std::string(); }

}  // namespace engine::ui
