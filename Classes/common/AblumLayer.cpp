/*
 * Shows a captured picture in a pop-up and passes it to the host for saving or mailing. Opening
 * and closing switch touch input off around the "in" and "out" animations. A tap on save or share
 * first goes through requestPermission; a granted answer comes back to onPermissionResult, which
 * starts the work one frame later. The permission service holds one callback, so a file-wide
 * pointer records which panel owns it. setRender has to supply the picture before sharing can send
 * anything.
 */
#include "common/AblumLayer.h"

#include "common/FileUtility.h"
#include "common/MyDialog.h"
#include "common/RuntimePermission/RuntimePermissionManager.h"

using namespace engine;

DYN_DEFINE_CLASS(AblumLayer)

std::string AblumLayer::mailTitle = "Splashmoor";
std::string AblumLayer::mailcontent =
    "Let\u2019s make cookies,ice cream and slushy for a summer party, let's play Splashmoor together!";

namespace {

// Schedule keys: the answer key gets the request code appended, so a pending save and a pending
// share do not share one key.
constexpr const char* kShowKey = "AblumLayer.show";
constexpr const char* kAnswerKey = "AblumLayer.answer";

// The panel whose callback the permission service holds, so that a closing panel clears only
// its own.
AblumLayer*& askingPanel() {
    static AblumLayer* panel = nullptr;
    return panel;
}

// Switches the dispatcher as a whole, so other screens' listeners go quiet too. Each path that
// turns input off has to turn it on again.
void setTouchInput(bool on) {
    if (auto* dispatcher = Director::getInstance()->getEventDispatcher()) dispatcher->setEnabled(on);
}

}  // namespace

AblumLayer* AblumLayer::create() { return dynamic_cast<AblumLayer*>(createObject()); }

AblumLayer::AblumLayer() = default;

// The service's callback captures a bare `this`, so it must not outlive the panel. This covers a
// panel destroyed without an exit transition.
AblumLayer::~AblumLayer() {
    if (askingPanel() == this) {
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
        askingPanel() = nullptr;
    }
}

bool AblumLayer::init() {
    if (!BaseStepLayer::init()) return false;
    createStudioLayer(_layoutFile);
    return true;
}

void AblumLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // Input stays off until "in" has ended, so a button cannot be tapped while the panel is still
    // moving.
    setTouchInput(false);
    scheduleOnce(
        [this](float) {
            if (studioLayer) studioLayer->playNodeSound("showAudio");
            playThen("in", [] { setTouchInput(true); });
        },
        0.01f, kShowKey);
}

void AblumLayer::onExitTransitionDidStart() {
    // A panel on its way out gives up its pending request, so a late answer no longer reaches it.
    // If another panel has asked since, that panel's callback is left alone.
    if (askingPanel() == this) {
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
        askingPanel() = nullptr;
    }
    BaseStepLayer::onExitTransitionDidStart();
}

void AblumLayer::playThen(const std::string& name, std::function<void()> done) {
    // A layout without the animation must not leave the input switched off for good.
    if (!studioLayer || !studioLayer->getAction() || !studioLayer->getAction()->IsAnimationInfoExists(name)) {
        done();
        return;
    }
    studioLayer->playAction(name, std::move(done), false);
}

void AblumLayer::setRender(RenderTexture* renderTexture) {
    if (!renderTexture) return;
    Image* image = renderTexture->newImage(true);
    // When no image can be made, the earlier one is kept.
    if (image) _image = image;
    Node* container = studioLayer ? studioLayer->getNodeByName("container") : nullptr;
    if (!container || !renderTexture->getSprite()) return;
    Sprite* picture = Sprite::createWithSpriteFrame(renderTexture->getSprite()->getSpriteFrame());
    if (!picture) return;
    // A repeated call replaces the picture instead of stacking a second one on top.
    if (Node* earlier = container->getChildByName(kPictureName)) earlier->removeFromParent();
    picture->setName(kPictureName);
    // The texture keeps its bottom row first.
    picture->setFlippedY(true);
    const Size box = container->getContentSize();
    const Size size = picture->getContentSize();
    // The larger ratio makes the picture cover the box, and the check avoids dividing by zero. A
    // 960x640 picture in a 400x300 box takes max(0.469, 0.417) = 0.469, giving 450x300 with 25
    // overhanging on the left and right.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::max(box.height / size.height, box.width / size.width));
    picture->setPosition(Vec2(box.width / 2, box.height / 2));
    container->addChild(picture);
}

void AblumLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_ablum") {
        requestPermission(kRequestSave);
    } else if (name == "btn_share") {
        requestPermission(kRequestShare);
    } else if (name == "btn_close") {
        // Blocks a second tap on any button while "out" plays.
        setTouchInput(false);
        playThen("out", [this] {
            removeFromParent();  // released with the frame's pool, not at once
            setTouchInput(true);
        });
    }
}

void AblumLayer::requestPermission(int requestCode) {
    RuntimePermissionManager* permissions = RuntimePermissionManager::getInstance();
    // Owner and callback are set before the request, because the answer may arrive inside that
    // call.
    askingPanel() = this;
    permissions->onPermissionGrantedResult = [this](int code, bool granted) {
        if (askingPanel() == this) onPermissionResult(code, granted);
    };
    permissions->requestRuntimePermissions(requestCode, kPermissions);
}

void AblumLayer::onPermissionResult(int requestCode, bool granted) {
    // A refusal is only logged; the panel stays open and the user can tap again.
    if (!granted) {
        log("-------->anroid runtime permisson was not  granted,requestcode = %d", requestCode);
        return;
    }
    // The answer may come from inside the host's call: carry it out at the next frame.
    scheduleOnce(
        [this, requestCode](float) {
            log("-------->anroid runtime permisson was granted,requestcode = %d", requestCode);
            if (requestCode == kRequestSave)
                saveToAlbum();
            else if (requestCode == kRequestShare)
                share();
        },
        0.0f, std::string(kAnswerKey) + std::to_string(requestCode));
}

void AblumLayer::saveToAlbum() {
    setTouchInput(false);
    // The result callback captures nothing of the panel, so it does not depend on the panel still
    // being there. Input returns whether or not the message box could be created.
    systemFunction.saveToAlbum(
        _image.get(),
        [](bool saved) {
            if (MyDialog* box =
                    MyDialog::create(saved ? kSavedMessage : kFailedMessage, MyDialog::oneBtnPath)) {
                if (Scene* scene = Director::getInstance()->getRunningScene()) scene->addChild(box);
            }
            setTouchInput(true);
        },
        mailTitle);
}

void AblumLayer::share() {
    // The file is written at the first share; later shares send the same path again.
    if (_sharePath.empty()) {
        if (!_image) {
            log("album: there is no picture to share");
            return;
        }
        const std::string path = newSharePath();
        // Only a written file is kept for later shares and sent.
        if (!_image->saveToFile(path, false)) {
            log("album: cannot write the picture to share to \"%s\"", path.c_str());
            return;
        }
        _sharePath = path;
    }
    systemFunction.sendEmailAndFilePic(mailTitle, mailcontent, _sharePath);
}

std::string AblumLayer::newSharePath() {
    const std::string storage = FileUtility::getStoragePath();
    const std::string cache = storage + "/" + "shareCache";
    // The outer folder is made before the one inside it.
    FileUtility::createDirectory(cache);
    const std::string folder = cache + "/" + "share";
    FileUtility::createDirectory(folder);
    return folder + "/" + std::to_string(FileUtility::currentTimeMillis()) + ".png";
}
