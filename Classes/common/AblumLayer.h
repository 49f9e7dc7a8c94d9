// The photo panel: a pop-up over an eating screen that shows the picture taken of the screen and
// offers to save it into the device's photo album or to send it by mail, through the host's
// services. Both ask the host for the storage permission first; the answer may come later.
#pragma once

#include <string>

#include "common/BaseStepLayer.h"
#include "engine.h"

class AblumLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(AblumLayer)

public:
    // Set at start-up: the mail subject (also the album folder's name) and the mail text.
    static std::string mailTitle;
    static std::string mailcontent;

    static constexpr int kPermissions = 0x800000;  // storage access
    static constexpr int kRequestSave = 1;
    static constexpr int kRequestShare = 2;
    static constexpr const char* kSavedMessage = "Image was saved to your Camera Roll!";
    static constexpr const char* kFailedMessage = "Failed, Please enable photo access in Privacy Setting!";
    static constexpr const char* kPictureName = "albumPicture";
    static constexpr const char* kDefaultLayout = "popLayer/albumLayer.csb";

    // With the default layout "popLayer/albumLayer.csb".
    static AblumLayer* create();
    AblumLayer();
    ~AblumLayer() override;
    bool init() override;

    // Takes the picture to save from the texture and shows it, covering "container".
    void setRender(engine::RenderTexture* renderTexture);
    void touchEnd(engine::ui::Widget* widget) override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // The host's answer to a permission request of this panel.
    void onPermissionResult(int requestCode, bool granted);
    // "<storage>/shareCache/share/<ms since 1970>.png" (the two folders are made on the way).
    std::string newSharePath();

    engine::Image* getImage() const { return _image.get(); }
    const std::string& getSharePath() const { return _sharePath; }
    const std::string& getLayoutFile() const { return _layoutFile; }

private:
    void requestPermission(int requestCode);
    void saveToAlbum();
    void share();
    // Plays a layout animation and calls `done` at its end (at once when the layout lacks it).
    void playThen(const std::string& name, std::function<void()> done);

    engine::RefPtr<engine::Image> _image;
    std::string _sharePath;
    std::string _layoutFile = kDefaultLayout;
};
