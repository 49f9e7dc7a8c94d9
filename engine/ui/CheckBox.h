// The check box widget: a background (with pressed and disabled variants) and a cross (the
// mark shown when selected, with a disabled variant). A release inside toggles the selection
// and reports SELECTED or UNSELECTED after the touch report.
#pragma once

#include <functional>
#include <string>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace engine::ui {

class Scale9Sprite;

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::AUTO);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::AUTO);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::AUTO);
    // The check box takes the background's size.
    bool loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::AUTO);
    void loadTextureBackGround(SpriteFrame* frame);

    // Changes the state without reporting it.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void addEventListener(const ccCheckBoxCallback& callback) { _selectCallback = callback; }

    Scale9Sprite* getRendererBackground() const { return _background; }
    Scale9Sprite* getRendererFrontCross() const { return _cross; }

    CheckBox() = default;

protected:
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void refreshCross();

    Scale9Sprite* _background = nullptr;  // protected children
    Scale9Sprite* _backgroundSelected = nullptr;
    Scale9Sprite* _backgroundDisabled = nullptr;
    Scale9Sprite* _cross = nullptr;
    Scale9Sprite* _crossDisabled = nullptr;
    bool _selected = false;
    ccCheckBoxCallback _selectCallback;
};

}  // namespace engine::ui
