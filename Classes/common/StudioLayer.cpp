/*
 * Loads a layout file into a node tree under the layer and turns touches on its widgets into
 * clicks. loadFile builds the tree and parks its timeline at frame 0; when the entering transition
 * finishes, the widgets are bound to touchBtn and the lock is lifted, and the exit transition
 * reverses both. A completed touch runs clickBtn, then the sound, then clickCallback. Node sounds
 * and picture swaps look their node up by name and do nothing when it is missing. A set of living
 * layers lets a handler tell whether its layer still exists.
 */
#include "common/StudioLayer.h"

#include <unordered_set>

#include "common/TellOnce.h"
#include "core/Log.h"
#include "layout/AudioComponent.h"
#include "layout/LayoutPass.h"
#include "layout/LayoutReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Picture.h"

using namespace engine;

DYN_DEFINE_CLASS(StudioLayer)

std::string StudioLayer::generalBtnSound = "sound/general/button_general.mp3";

namespace {

// Layers alive now. A widget's touch handler names its layer; a widget that was moved out of
// the layout's tree may outlive the layer, and its handler then does nothing.
std::unordered_set<const StudioLayer*>& liveLayers() {
    static std::unordered_set<const StudioLayer*> layers;
    return layers;
}

bool isButton(Ref* widget) {
    return dynamic_cast<ui::Button*>(widget) || dynamic_cast<ui::CheckBox*>(widget);
}

// The sound component of the first node named "Audio" below `node` (not `node` itself).
layout::AudioComponent* ownClickSound(Node* node) {
    // Depth first, so the earliest sound in child order wins. An "Audio" node without a sound
    // component does not end the search; its own children are tried next.
    for (Node* child : node->getChildren()) {
        if (child->getName() == "Audio") {
            if (auto* sound = dynamic_cast<layout::AudioComponent*>(child->getComponent("Audio")))
                return sound;
        }
        if (auto* sound = ownClickSound(child)) return sound;
    }
    return nullptr;
}

template <typename F>
void forEachWidget(Node* node, const F& f) {
    if (!node) return;
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) f(widget);
    const std::vector<Node*> children = node->getChildren();
    for (Node* child : children) forEachWidget(child, f);
}

}  // namespace

StudioLayer::StudioLayer() { liveLayers().insert(this); }

StudioLayer::~StudioLayer() { liveLayers().erase(this); }

bool StudioLayer::init() { return Layer::init(); }

StudioLayer* StudioLayer::create(const std::string& file) {
    auto* layer = new (std::nothrow) StudioLayer();
    if (!layer) return nullptr;
    layer->_fileName = file;
    if (!layer->init() || !layer->initWithFile(file)) {
        delete layer;
        return nullptr;
    }
    // The pool now owns the first reference, so a caller must add the layer to a parent or retain
    // it to keep it.
    layer->autorelease();
    return layer;
}

StudioLayer* StudioLayer::createNoLayout(const std::string& file) {
    auto* layer = new (std::nothrow) StudioLayer();
    if (!layer) return nullptr;
    layer->_fileName = file;
    if (!layer->init() || !layer->initWithFileNoLayout(file)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool StudioLayer::initWithFile(const std::string& file) { return loadFile(file, true); }

bool StudioLayer::initWithFileNoLayout(const std::string& file) { return loadFile(file, false); }

bool StudioLayer::loadFile(const std::string& file, bool fitted) {
    _fileName = file;
    // A second load replaces the first: the old timeline and root go before the new file is read,
    // so look-ups cannot find nodes of both.
    _timeline.reset();
    if (_root) {
        _root->removeFromParent();
        _root = nullptr;
    }
    Node* root = layout::LayoutReader::createNode(file);
    if (!root) return true;  // an empty layer: look-ups find nothing
    _root = root;
    if (fitted) {
        const Size visible = Director::getInstance()->getVisibleSize();
        root->setContentSize(visible);
        layout::LayoutPass::apply(root, visible);
    } else {
        setContentSize(root->getContentSize());
    }
    addChild(root);
    if (layout::ActionTimeline* timeline = layout::LayoutReader::createTimeline(file)) {
        _timeline = timeline;
        root->runAction(timeline);
        // The timeline runs as an action of the root, but is held at frame 0 so the screen shows
        // its first pose until playAction.
        timeline->gotoFrameAndPause(0);
    }
    return true;
}

Node* StudioLayer::getNodeByName(const std::string& name) const { return findDescendant(name); }

Vec2 StudioLayer::getPosinWord(const std::string& name) const {
    Node* node = getNodeByName(name);
    if (!node) return Vec2::ZERO;
    // The anchor is taken in the node's own space: for a 100 x 50 node anchored at its middle,
    // (50, 25) is converted.
    return node->convertToWorldSpace(node->getAnchorPointInPoints());
}

void StudioLayer::playAction(const std::string& name, std::function<void()> callback, bool loop) {
    layout::ActionTimeline* timeline = _timeline.get();
    if (!timeline) return;
    if (callback) {
        _actionEndCallback = std::move(callback);
        timeline->setLastFrameCallFunc([this, timeline] {
            timeline->clearLastFrameCallFunc();
            // The callback is moved out and the member emptied before the call, so it can start
            // another animation with a callback of its own without that one being wiped
            // afterwards.
            std::function<void()> done = std::move(_actionEndCallback);
            _actionEndCallback = nullptr;
            if (done) done();
        });
    }
    timeline->play(name, loop);
}

int StudioLayer::playNodeSound(const std::string& name) {
    Node* node = getNodeByName(name);
    if (!node) return -1;
    Node* holder = node->getChildByName("Audio");
    if (!holder) return -1;
    auto* sound = dynamic_cast<layout::AudioComponent*>(holder->getComponent("Audio"));
    return sound ? sound->play() : -1;
}

void StudioLayer::changeNode(const std::string& name, const std::string& picture) {
    Node* node = getNodeByName(name);
    if (!node) return;
    SpriteFrame* frame = nullptr;
    if (FileUtils::getInstance()->isFileExist(picture)) {
        // A file of that name wins over an atlas frame. The sprite is made only to get a frame for
        // the picture and is never shown.
        if (Sprite* sprite = Sprite::create(picture)) frame = sprite->getSpriteFrame();
    } else {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
        // Neither a file nor an atlas frame: told once, the node keeps the picture it has.
        if (!frame)
            tellOnce(picture, "StudioLayer: %s: no picture \"%s\" (the node keeps its own)",
                     _fileName.c_str(), picture.c_str());
    }
    if (frame) changeNode(name, frame);
}

void StudioLayer::changeNode(const std::string& name, SpriteFrame* frame) {
    Node* node = getNodeByName(name);
    if (!node || !frame) return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        image->loadTexture(frame);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        Texture2D* texture = frame->getTexture();
        if (!texture || texture->getPath().empty()) return;
        button->loadTextureNormal(texture->getPath(), ui::TextureResType::LOCAL);
        button->loadTexturePressed(texture->getPath(), ui::TextureResType::LOCAL);
    }
}

void StudioLayer::changeNode(const std::string& name, Sprite* picture) {
    if (!picture) return;
    changeNode(name, picture->getSpriteFrame());
}

void StudioLayer::changeNode(const std::string& name, Texture2D* texture) {
    Node* node = getNodeByName(name);
    if (!node || !texture) return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setTexture(texture);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        image->loadTexture(texture);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        // Buttons are loaded by file path, so a texture without one cannot be used and the button
        // keeps its pictures.
        if (texture->getPath().empty()) return;
        button->loadTextureNormal(texture->getPath(), ui::TextureResType::LOCAL);
        button->loadTexturePressed(texture->getPath(), ui::TextureResType::LOCAL);
    }
}

void StudioLayer::clickBtn(ui::Widget*) {}

void StudioLayer::touchBtn(Ref* sender, ui::Widget::TouchEventType type) {
    // The lock is checked once per report; a click that sets it in clickBtn still gets its sound
    // and callback.
    if (getIsChange()) return;
    auto* widget = dynamic_cast<ui::Widget*>(sender);
    if (!widget) return;
    if (type == ui::Widget::TouchEventType::BEGAN) {
        if (!isButton(widget)) return;
        // A quick second press can arrive in mid-squash. The old run is stopped and the scale put
        // back to 1 so the new one starts from rest; the six steps take 0.696 s in total and end
        // at 1 again.
        widget->stopActionByTag(kPressActionTag);
        widget->setScale(1.0f, 1.0f);
        Action* squash = Sequence::create({
            ScaleTo::create(0.156f, 1.0f, 0.8f),
            ScaleTo::create(0.132f, 0.82f, 1.0f),
            ScaleTo::create(0.12f, 1.0f, 0.86f),
            ScaleTo::create(0.108f, 0.88f, 1.0f),
            ScaleTo::create(0.096f, 1.0f, 0.89f),
            ScaleTo::create(0.084f, 1.0f, 1.0f),
        });
        if (!squash) return;
        squash->setTag(kPressActionTag);
        widget->runAction(squash);
    } else if (type == ui::Widget::TouchEventType::ENDED) {
        // The click may close this layer (a dialog) or change the screen: keep both alive.
        RefPtr<StudioLayer> keepSelf(this);
        RefPtr<ui::Widget> keepWidget(widget);
        clickBtn(widget);
        if (isButton(widget)) {
            if (layout::AudioComponent* own = ownClickSound(widget))
                own->play();
            else
                AudioEngine::playEffect(generalBtnSound, false, 1.0f, 0.0f, 1.0f);
        }
        if (clickCallback) {
            auto callback = clickCallback;  // the callback may replace itself
            callback(widget);
        }
    }
}

void StudioLayer::registLisnter(Node* node) {
    const StudioLayer* self = this;
    forEachWidget(node, [this, self](ui::Widget* widget) {
        // self is only compared with the set of living layers, never dereferenced; the check must
        // come before touchBtn, as the layer may already be gone.
        widget->addTouchEventListener([this, self](Ref* sender, ui::Widget::TouchEventType type) {
            if (liveLayers().count(self)) touchBtn(sender, type);
        });
    });
}

void StudioLayer::removeLesner(Node* node) {
    forEachWidget(node, [](ui::Widget* widget) { widget->addTouchEventListener(nullptr); });
}

void StudioLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Only the tree under _root is bound. Widgets added to it, or a root loaded, after this point
    // need a registLisnter call or wait for the next entrance.
    registLisnter(_root);
    setIsChange(false);
}

void StudioLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // Locked as well as unbound, so a touch during the exit is ignored even on a widget that was
    // bound from outside _root.
    setIsChange(true);
    removeLesner(_root);
}
