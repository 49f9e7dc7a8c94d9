#include "common/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "common/MyDialog.h"
#include "common/ParentalGate.h"
#include "ui/Widget.h"

using namespace engine;

namespace {

constexpr float kMargin = 14.0f;                   // the ring sits this far outside the button
constexpr int kStretchedRing = 0, kRoundRing = 1;  // the ring's tag: the picture it shows
// The round ring's band as a share of its picture's width (border= in content/desktop/focus.manifest):
// the band goes around the button, a few points clear of it, not over its edge.
constexpr float kRoundBand = 0.09f;
constexpr float kRoundGap = 6.0f;

struct Focus {
    RefPtr<Node> node;
    Scene* scene = nullptr;
};

Focus& focus() {
    static Focus f;
    return f;
}

bool shown(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible() || n->getDisplayedOpacity() == 0) return false;
    return true;
}

Rect worldBox(Node* node) {
    const Size size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2::ZERO),
               b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

Vec2 centreOf(Node* node) {
    const Rect box = worldBox(node);
    return Vec2(box.getMidX(), box.getMidY());
}

// The part of the scene that takes touches now: the topmost box or gate, else the whole scene.
Node* touchableRoot(Scene* scene) {
    Node* root = scene;
    int top = -1 << 30;
    for (Node* child : scene->getChildren()) {
        const bool modal = dynamic_cast<MyDialog*>(child) || dynamic_cast<ParentalGate*>(child);
        if (modal && child->isVisible() && child->getLocalZOrder() >= top) {
            root = child;
            top = child->getLocalZOrder();
        }
    }
    return root;
}

void collect(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        if (widget->isEnabled() && widget->isTouchEnabled()) out.push_back(widget);
    } else if (node->getName() == ParentalGate::kHold || node->getName() == ParentalGate::kClose) {
        out.push_back(node);  // the gate's sprites take touches through the gate
    }
    for (Node* child : node->getChildren()) collect(child, out);
}

void fitRing(Scene* scene, Node* ring, Node* target);

void placeRing(Scene* scene, Node* target) {
    Node* ring = scene->getChildByName(FocusRing::kRingName);
    if (!ring) {
        Sprite* sprite = Sprite::create(FocusRing::kRingPicture);
        if (!sprite) return;  // no picture: the focus still moves, unseen
        sprite->setName(FocusRing::kRingName);
        scene->addChild(sprite, FocusRing::kZOrder);
        sprite->runAction(
            RepeatForever::create(Sequence::create({FadeTo::create(0.5f, 150), FadeTo::create(0.5f, 255)})));
        // The ring goes with its button as it moves, and away when the button does (a closed
        // gate or box, a button hidden or switched off): never a ring around nothing.
        sprite->schedule(
            [scene, sprite](float) {
                if (Node* button = FocusRing::focused())
                    fitRing(scene, sprite, button);
                else
                    sprite->setVisible(false);
            },
            "follow");
        ring = sprite;
    }
    fitRing(scene, ring, target);
}

bool isRoundish(const Rect& box) {
    return box.size.height > 0 && box.size.width > 0 && box.size.width < box.size.height * 1.25f &&
           box.size.height < box.size.width * 1.25f;
}

void fitRing(Scene* scene, Node* ring, Node* target) {
    const Rect box = worldBox(target);
    const bool round = isRoundish(box);
    const int shape = round ? kRoundRing : kStretchedRing;
    if (auto* sprite = dynamic_cast<Sprite*>(ring); sprite && ring->getTag() != shape) {
        // (a missing round picture is told once and leaves the stretched one: the ring is still seen)
        sprite->setTexture(round ? FocusRing::kRoundRingPicture : FocusRing::kRingPicture);
        ring->setTag(shape);
    }
    const Size size = ring->getContentSize();
    ring->setPosition(scene->convertToNodeSpace(Vec2(box.getMidX(), box.getMidY())));
    if (size.width > 0 && size.height > 0) {
        float w = box.size.width + 2 * kMargin, h = box.size.height + 2 * kMargin;
        if (round) w = h = (std::max(box.size.width, box.size.height) + 2 * kRoundGap) / (1 - 2 * kRoundBand);
        ring->setScaleX(w / size.width);
        ring->setScaleY(h / size.height);
    }
    ring->setVisible(true);
}

}  // namespace

std::vector<Node*> FocusRing::focusable() {
    std::vector<Node*> nodes;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nodes;
    collect(touchableRoot(scene), nodes);
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](Node* n) { return !shown(n); }), nodes.end());
    // Reading order: rows from the top, left to right within a row.
    std::stable_sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) {
        const Vec2 ca = centreOf(a), cb = centreOf(b);
        if (std::fabs(ca.y - cb.y) > 40) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return nodes;
}

Node* FocusRing::focused() {
    Focus& f = focus();
    if (f.scene != Director::getInstance()->getRunningScene()) return nullptr;
    const std::vector<Node*> nodes = focusable();
    return std::find(nodes.begin(), nodes.end(), f.node.get()) != nodes.end() ? f.node.get() : nullptr;
}

bool FocusRing::next(bool backwards) {
    Scene* scene = Director::getInstance()->getRunningScene();
    const std::vector<Node*> nodes = focusable();
    if (!scene || nodes.empty()) return false;
    Node* current = focused();
    auto at = std::find(nodes.begin(), nodes.end(), current);
    std::size_t index = 0;
    if (at != nodes.end()) {
        const std::size_t i = static_cast<std::size_t>(at - nodes.begin());
        index = backwards ? (i + nodes.size() - 1) % nodes.size() : (i + 1) % nodes.size();
    } else if (backwards) {
        index = nodes.size() - 1;
    }
    focus().node = nodes[index];
    focus().scene = scene;
    placeRing(scene, nodes[index]);
    return true;
}

bool FocusRing::focusedPoint(Vec2& point) {
    Node* node = focused();
    if (!node) return false;
    point = centreOf(node);
    return true;
}

bool FocusRing::answerPoint(bool yes, Vec2& point) {
    for (Node* node : focusable()) {
        const std::string& name = node->getName();
        const bool match = yes ? name == MyDialog::kYes || name == MyDialog::kOk
                               : name == MyDialog::kNo || name == MyDialog::kClose;
        if (match && dynamic_cast<MyDialog*>(touchableRoot(Director::getInstance()->getRunningScene()))) {
            point = centreOf(node);
            return true;
        }
    }
    return false;
}
