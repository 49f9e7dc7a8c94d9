// Layout pass over layout-file node trees.
#include "layout/LayoutPass.h"

#include <cmath>

#include "scene/Node.h"
#include "ui/ListView.h"

namespace engine::layout {

LayoutComponent* LayoutComponent::create() { return createPooled<LayoutComponent>(); }

bool LayoutComponent::init() {
    if (!Component::init()) return false;
    // applyChildren looks the component up by this name, so a renamed one would no longer be
    // found.
    setName(kName);
    return true;
}

bool LayoutComponent::hasRules() const {
    // Tests whether each rule is present, not its value, so a left distance of 0 counts. The
    // action tag is no rule: a component that carries just a tag never moves its node.
    return percentWidth || percentHeight || percentX || percentY || left || right || bottom || top ||
           centerX || centerY;
}

void LayoutComponent::adapt(Node* node, const Size& parent) const {
    if (!node || !hasRules()) return;
    const float sx = std::fabs(node->getScaleX()), sy = std::fabs(node->getScaleY());
    const Vec2& a = node->getAnchorPoint();
    Size size = node->getContentSize();
    if (percentWidth) size.width = *percentWidth * parent.width;
    if (percentHeight) size.height = *percentHeight * parent.height;
    // Opposite edges stretch the node and override a percent size. The division turns the box size
    // into unscaled content size: parent 400, left 50, right 50 and scale 2 give 150, drawn 300
    // wide. A scale of 0 skips this.
    if (left && right && sx > 0) size.width = std::max(0.0f, parent.width - *left - *right) / sx;
    if (bottom && top && sy > 0) size.height = std::max(0.0f, parent.height - *bottom - *top) / sy;
    if (size != node->getContentSize()) node->setContentSize(size);

    Vec2 pos = node->getPosition();
    const float w = size.width * sx, h = size.height * sy;
    // The first rule present wins: left, right, centerX, percentX. When both edges are set, the
    // width already fits, so placing by the left edge is enough.
    if (left) {
        pos.x = *left + a.x * w;
    } else if (right) {
        // Parent 400, right 20, box width 100 and anchor 0.5 give 400 - 20 - 50 = 330.
        pos.x = parent.width - *right - (1 - a.x) * w;
    } else if (centerX) {
        pos.x = parent.width / 2 + *centerX;
    } else if (percentX) {
        pos.x = *percentX * parent.width;
    }
    if (bottom) {
        pos.y = *bottom + a.y * h;
    } else if (top) {
        pos.y = parent.height - *top - (1 - a.y) * h;
    } else if (centerY) {
        pos.y = parent.height / 2 + *centerY;
    } else if (percentY) {
        pos.y = *percentY * parent.height;
    }
    if (pos != node->getPosition()) node->setPosition(pos);
}

void LayoutPass::apply(Node* root, const Size& size) {
    if (!root) return;
    // The root gets the size directly; rules on the root itself are not applied here.
    root->setContentSize(size);
    applyChildren(root);
}

void LayoutPass::applyChildren(Node* node) {
    if (!node) return;
    const Size& size = node->getContentSize();
    // Copy: setters of widgets never change the tree, but stay safe against it.
    std::vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (auto* rules = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kName))) {
            // Must run before the recursion, because the grandchildren are fitted to this child's
            // new size.
            rules->adapt(child, size);
        }
        applyChildren(child);
    }
    if (auto* list = dynamic_cast<ui::ListView*>(node)) list->doLayout();
}

}  // namespace engine::layout
