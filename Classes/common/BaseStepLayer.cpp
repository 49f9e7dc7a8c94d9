/*
 * Carries a screen through its life: making it by name, entering, routing clicks and leaving.
 * onEnter prepares the background and hides the corner buttons, and onEnterTransitionDidFinish
 * then binds the back key and the click callback and starts the button motions. Clicks go through
 * a table shared by the whole process before they reach the screen's own touchEnd. Input is
 * switched at the global dispatcher, so each screen remembers whether it turned it off.
 */
#include "common/BaseStepLayer.h"

#include <algorithm>

#include "common/ActionHelper.h"
#include "common/KeyBackEvent.h"
#include "common/SoundPlayer.h"
#include "layout/LayoutReader.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"

using namespace engine;

std::function<bool()> BaseStepLayer::keyBack;

BaseStepLayer::ClickTable& BaseStepLayer::clickBtns() {
    static ClickTable* table = [] {
        auto* t = new ClickTable();  // kept for the process
        t->max_load_factor(1.0f);
        return t;
    }();
    return *table;
}

void BaseStepLayer::insertBtnClick(const std::string& name, ClickHandler handler) {
    // dispatchClick calls whatever it finds in the table without testing it, so an empty handler
    // must not get in.
    if (!handler) return;
    clickBtns()[name] = std::move(handler);
}

BaseStepLayer* BaseStepLayer::createByName(const std::string& name) {
    DynObject* object = DynObject::createDynObject(name);
    if (!object) return nullptr;
    auto* screen = dynamic_cast<BaseStepLayer*>(object);
    // Anything else made by name is pooled (engine objects) and goes away with the pool.
    if (!screen && !dynamic_cast<Ref*>(object)) delete object;
    return screen;
}

bool BaseStepLayer::replaceByName(const std::string& name, const std::function<Scene*(Scene*)>& transition) {
    // The screen and its scene are made before the director is touched, so a failure leaves the
    // running scene in place.
    BaseStepLayer* screen = createByName(name);
    if (!screen) return false;
    Scene* scene = Scene::create();
    if (!scene) return false;
    scene->addChild(screen);
    Scene* shown = transition ? transition(scene) : scene;
    // A transition function that returns null falls back to the plain scene.
    Director::getInstance()->replaceScene(shown ? shown : scene);
    return true;
}

BaseStepLayer::BaseStepLayer() = default;

BaseStepLayer::~BaseStepLayer() {
    // -1 means that no loop is playing.
    if (loopSoundId != -1) {
        SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
        loopSoundId = -1;
    }
}

bool BaseStepLayer::init() {
    if (!Layer::init()) return false;
    // The layout's own finger is found only if the layout was created before this runs. Otherwise
    // "hand.png" serves, added at order 300 to lie over the layout. If that picture fails to load
    // too, finger stays null, which stopPrompt allows for.
    if (studioLayer) finger = studioLayer->getNodeByName("finger");
    if (!finger) {
        if (Sprite* hand = Sprite::create("hand.png")) {
            hand->setVisible(false);
            addChild(hand, 300);
            finger = hand;
        }
    }
    return true;
}

StudioLayer* BaseStepLayer::createStudioLayer(const std::string& file) {
    StudioLayer* layer = StudioLayer::create(file);
    if (!layer) return nullptr;
    addChild(layer);
    studioLayer = layer;
    return layer;
}

void BaseStepLayer::touchEnd(ui::Widget*) {}

bool BaseStepLayer::isScreen() const { return dynamic_cast<const Scene*>(getParent()) != nullptr; }

void BaseStepLayer::setAllInputEnabled(bool on) {
    _allInputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void BaseStepLayer::onExit() {
    // The dispatcher serves every scene, so leaving it off would block touches on the next screen
    // as well. A screen that did not switch it off leaves it alone.
    if (_allInputOff) setAllInputEnabled(true);
    Layer::onExit();
}

bool BaseStepLayer::onBack() { return keyBack ? keyBack() : false; }

void BaseStepLayer::stopPrompt() {
    if (!finger) return;
    finger->stopAllActions();
    finger->setVisible(false);
    // A prompt may be stopped halfway through a fade or turn, so opacity and rotation go back to
    // their defaults for the next one.
    finger->setOpacity(255);
    finger->setRotation(0);
}

namespace {

// The picture file a node shows, or "".
std::string picturePath(Node* node) {
    Texture2D* texture = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        texture = sprite->getTexture();
    else if (auto* image = dynamic_cast<ui::ImageView*>(node))
        texture = image->getVirtualRenderer() ? image->getVirtualRenderer()->getTexture() : nullptr;
    return texture ? texture->getPath() : std::string();
}

}  // namespace

void BaseStepLayer::changeHDPic(const std::string& nodeName, const std::string& suffix) {
    View* view = Director::getInstance()->getView();
    if (!view || !studioLayer) return;
    const Size frame = view->getFrameSize();
    // The longer side decides, so orientation does not matter: a 1536 x 2048 frame qualifies, a
    // 1080 x 1920 one does not.
    if (std::max(frame.width, frame.height) < 2048) return;
    Node* node = studioLayer->getNodeByName(nodeName);
    if (!node) return;
    std::string path = picturePath(node);
    // The suffix goes in front of the extension: "bg.png" with "_h" becomes "bg_h.png". A node
    // without a picture gives an empty path, which has no dot and ends here.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return;
    path.insert(dot, suffix);
    // Entering again (a scene pushed over this one was popped) must not stack a second overlay.
    const std::string overlayName = nodeName + suffix;
    if (node->getChildByName(overlayName)) return;
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    Sprite* overlay = Sprite::create(path);
    if (!overlay) return;
    overlay->setName(overlayName);
    // At half scale, a picture with twice the node's width and height covers it exactly.
    overlay->setScale(0.5f);
    const Size size = node->getContentSize();
    overlay->setPosition(size.width / 2, size.height / 2);
    node->addChild(overlay);
}

void BaseStepLayer::onEnter() {
    Layer::onEnter();
    changeHDPic("bg", "_h");
    if (!studioLayer) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    if (Node* bg = studioLayer->getNodeByName("bg")) {
        const Size size = bg->getContentSize();
        // Enlarges a background that is too short, keeping its proportions: 960 high in a visible
        // height of 1136 gives a scale of about 1.18.
        if (size.height > 0 && size.height < visible.height) bg->setScale(visible.height / size.height);
        if (size.width > 0 && size.width < visible.width) bg->setScale(visible.width / size.width);
    }
    // Hidden before the transition ends, so that the buttons are not seen at their final places
    // before they slide in.
    for (const std::string& name : slideBtns)
        if (Node* button = studioLayer->getNodeByName(name)) button->setVisible(false);
}

void BaseStepLayer::dispatchClick(ui::Widget* widget) {
    if (!widget) return;
    ClickTable& table = clickBtns();
    // An override replaces the screen's handling entirely: touchEnd runs only when the name has no
    // entry.
    auto it = table.find(widget->getName());
    if (it != table.end()) {
        ClickHandler handler = it->second;  // the handler may replace its own entry
        handler(widget);
    } else {
        touchEnd(widget);
    }
}

void BaseStepLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The texture housekeeping belongs to the screen itself. An overlay added over it (a
    // celebration burst, a pop-up) must not forget the pictures decoding for the next screen.
    if (isScreen()) {
        // Unused textures are dropped before the new decoding is requested, so this clean-up
        // cannot throw away what the prefetch brings in.
        TextureCache::getInstance()->removeUnusedTextures();
        for (const std::string& file : nextLayouts()) layout::LayoutReader::prefetch(file);
        TextureCache::getInstance()->prefetch(laterPictures());
    }
    // Entering again after a pushed scene was popped must not bind the back key twice.
    KeyBackEvent::removeEvent(this);
    KeyBackEvent::addBackEvent([this] { return onBack(); }, this);
    if (!studioLayer) return;
    // A callback that is already set is kept, whether a screen supplied its own or this one was
    // bound on an earlier entry.
    if (!studioLayer->clickCallback)
        studioLayer->clickCallback = [this](ui::Widget* widget) { dispatchClick(widget); };

    const float halfWidth = Director::getInstance()->getVisibleSize().width / 2;
    float delay = 0;
    for (const std::string& name : slideBtns) {
        Node* button = studioLayer->getNodeByName(name);
        if (!button) continue;
        const Vec2 target = button->getPosition();
        Node* parent = button->getParent();
        // The side is judged in world coordinates, because a button's position is relative to its
        // parent. With a visible width of 640, a button at x 60 comes from the left and one at 580
        // from the right.
        const float worldX = parent ? parent->convertToWorldSpace(target).x : target.x;
        const int direction =
            worldX <= halfWidth ? ActionHelper::show_from_left : ActionHelper::show_from_right;
        auto slide = [button, target, direction] {
            ActionHelper::showBackInOut(button, target, direction, nullptr, kSlideDuration);
            button->setVisible(true);
        };
        if (delay <= 0)
            slide();
        else
            ActionHelper::delayFunc(delay, button, slide);
        // Only buttons that exist take a turn: with both default names present the first slides at
        // once and the second after 0.15 s, and if the first is missing the second starts at once.
        delay += kSlideStep;
    }

    if (Node* light = studioLayer->getNodeByName("btn_next_light")) {
        // This runs on every entry, so the old rotation is stopped first; two at once would turn
        // the light at double speed.
        light->stopAllActions();
        light->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    }
    if (Node* next = studioLayer->getNodeByName("btn_next")) {
        next->stopAllActions();
        // Stopping the old pulse can leave the button partly enlarged, so it is reset before the
        // new one starts. One round takes 3.15 s: 2 s of rest, 0.65 s growing to 1.1 and 0.5 s
        // shrinking back.
        next->setRotation(0);
        next->setScale(1.0f);
        next->runAction(RepeatForever::create(Sequence::create({
            DelayTime::create(2.0f),
            EaseExponentialOut::create(
                Sequence::create({ScaleTo::create(0.65f, 1.1f), ScaleTo::create(0.5f, 1.0f)})),
        })));
    }
}
