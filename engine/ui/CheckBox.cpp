// Check box widget.
#include "ui/CheckBox.h"

#include "ui/Scale9Sprite.h"

namespace engine::ui {

// Shows one of three backgrounds and, while selected, one of two marks over it. The press-state
// hooks choose the background, and refreshCross() chooses the mark from _selected and _bright;
// each hook calls it too, so both parts stay in step. A pressed or disabled variant without a
// picture falls back to the normal one. init() must have created the five pictures before loads or
// hooks run, because those use them unchecked.
CheckBox* CheckBox::create() { return createPooled<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The mark is the third picture of the longer overload, after the pressed background.
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box)
        box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    _background = Scale9Sprite::create();
    _backgroundSelected = Scale9Sprite::create();
    _backgroundDisabled = Scale9Sprite::create();
    _cross = Scale9Sprite::create();
    _crossDisabled = Scale9Sprite::create();
    if (!_background || !_backgroundSelected || !_backgroundDisabled || !_cross || !_crossDisabled)
        return false;
    addProtectedChild(_background, -2);
    addProtectedChild(_backgroundSelected, -2);
    addProtectedChild(_backgroundDisabled, -2);
    // The marks sit one z level above the backgrounds, so whichever mark shows is drawn over
    // whichever background shows.
    addProtectedChild(_cross, -1);
    addProtectedChild(_crossDisabled, -1);
    setTouchEnabled(true);
    // Nothing above hides the variants; that is left to this refresh and the state hooks.
    updateLook();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    // Each load stands alone and its result is dropped, so one absent variant does not stop the
    // others from loading.
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

// Swaps the picture and nothing more. Callers must follow a success with onSizeChanged() and
// updateLook(), since the new picture needs fitting and may change which variant shows. The normal
// background does not come through here because it also sets the widget's size.
static bool loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    renderer->setSpriteFrame(frame, true);
    return true;
}

bool CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    loadTextureBackGround(frame);
    return true;
}

void CheckBox::loadTextureBackGround(SpriteFrame* frame) {
    if (!frame) return;
    _background->setSpriteFrame(frame, true);
    setContentSize(_background->getOriginalSize());
    updateLook();
}

bool CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    bool ok = loadInto(_backgroundSelected, name, type);
    if (ok) onSizeChanged(), updateLook();
    return ok;
}

bool CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    bool ok = loadInto(_cross, name, type);
    if (ok) onSizeChanged(), updateLook();
    return ok;
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    bool ok = loadInto(_backgroundDisabled, name, type);
    if (ok) onSizeChanged(), updateLook();
    return ok;
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    bool ok = loadInto(_crossDisabled, name, type);
    if (ok) onSizeChanged(), updateLook();
    return ok;
}

void CheckBox::setSelected(bool selected) {
    _selected = selected;
    refreshCross();
}

void CheckBox::releaseUpEvent() {
    // A listener may drop the last outside reference to this box; this one keeps its members valid
    // until the method ends.
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    // Flipped before the listener runs, so isSelected() already agrees with the event: an
    // unselected box turns true and reports SELECTED.
    _selected = !_selected;
    refreshCross();
    if (_selectCallback) {
        // Called through a copy, because the listener may call addEventListener(), which would
        // replace the std::function while it is running.
        auto cb = _selectCallback;
        cb(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::refreshCross() {
    // Before init() there is no mark to update; _selected still keeps the state.
    if (!_cross) return;
    // The disabled mark needs both a widget that is not bright and a picture to show. Without that
    // picture disabledLook is false and a selected box keeps its normal mark; an unselected box
    // hides both.
    bool disabledLook = !_bright && _crossDisabled->hasPicture();
    _cross->setVisible(_selected && !disabledLook);
    _crossDisabled->setVisible(_selected && disabledLook);
}

void CheckBox::onPressStateChangedToNormal() {
    _background->setVisible(true);
    _backgroundSelected->setVisible(false);
    _backgroundDisabled->setVisible(false);
    refreshCross();
}

void CheckBox::onPressStateChangedToPressed() {
    // With no pressed picture the normal background stays, so the box does not disappear while
    // held.
    bool hasPressed = _backgroundSelected->hasPicture();
    _background->setVisible(!hasPressed);
    _backgroundSelected->setVisible(hasPressed);
    _backgroundDisabled->setVisible(false);
    refreshCross();
}

void CheckBox::onPressStateChangedToDisabled() {
    bool hasDisabled = _backgroundDisabled->hasPicture();
    _background->setVisible(!hasDisabled);
    _backgroundSelected->setVisible(false);
    _backgroundDisabled->setVisible(hasDisabled);
    refreshCross();
}

void CheckBox::onSizeChanged() {
    if (!_background) return;
    const Size& s = getContentSize();
    Vec2 centre(s.width / 2, s.height / 2);
    // Hidden backgrounds are fitted too, so a change of state only has to switch visibility. A
    // 40x30 box puts the centre at (20, 15).
    for (Scale9Sprite* r : {_background, _backgroundSelected, _backgroundDisabled}) {
        r->setContentSize(s);
        r->setPosition(centre);
    }
    // The mark keeps its own size, centred on the box.
    for (Scale9Sprite* r : {_cross, _crossDisabled}) {
        // Read again on each call, since a newly loaded mark may have a different original size.
        r->setContentSize(r->getOriginalSize());
        r->setPosition(centre);
    }
}

}  // namespace engine::ui
