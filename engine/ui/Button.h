// The button widget: normal, pressed and disabled pictures (whole or nine-slice), an optional
// title label, and a small zoom of its picture while pressed when it has no pressed picture.
#pragma once

#include <string>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

class Scale9Sprite;

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::AUTO);
    bool init() override;

    // Pictures by name (false when missing; the state then shows the normal picture) or frame.
    // The button takes the normal picture's size unless nine-slice stretching is on.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureResType type = TextureResType::AUTO);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::AUTO);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::AUTO);
    void loadTextureNormal(SpriteFrame* frame);
    void loadTexturePressed(SpriteFrame* frame);
    void loadTextureDisabled(SpriteFrame* frame);
    // File names of the pictures as loaded by name ("" for frames given directly).
    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getPressedFile() const { return _pressedFile; }
    const std::string& getDisabledFile() const { return _disabledFile; }
    bool isPressedTextureLoaded() const { return _pressedLoaded; }
    bool isDisabledTextureLoaded() const { return _disabledLoaded; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets);

    // Zoom of the picture while pressed (used only without a pressed picture).
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // Title, drawn centred over the picture.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    Label* getTitleRenderer() const { return _title; }

    Scale9Sprite* getRendererNormal() const { return _normal; }
    Scale9Sprite* getRendererClicked() const { return _pressed; }
    Scale9Sprite* getRendererDisabled() const { return _disabled; }
    Size getNormalTextureSize() const;

    Button() = default;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void createTitle();
    void showOnly(Scale9Sprite* renderer);

    Scale9Sprite* _normal = nullptr;  // protected children
    Scale9Sprite* _pressed = nullptr;
    Scale9Sprite* _disabled = nullptr;
    Label* _title = nullptr;  // protected child, made on first use
    std::string _normalFile, _pressedFile, _disabledFile;
    bool _normalLoaded = false, _pressedLoaded = false, _disabledLoaded = false;
    bool _scale9 = false;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
};

}  // namespace engine::ui
