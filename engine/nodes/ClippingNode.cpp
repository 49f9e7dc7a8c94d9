// ClippingNode: stencil clipping of a subtree.
#include "nodes/ClippingNode.h"

#include "pixels/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createPooled<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = create();
    if (c) c->setStencil(stencil);
    return c;
}

bool ClippingNode::init() { return Node::init(); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

// The stencil is not in the child list, so a stencil still running is taken through both exit
// calls here before its reference is dropped.
ClippingNode::~ClippingNode() {
    if (_stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // Retained before the old stencil is let go, which may destroy that one.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
    _stencil = stencil;
    // A stencil set on a running node has missed the enter calls, so it gets them now; otherwise
    // onEnter passes them on later.
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // Leaving mirrors entering: the stencil is told before this node, whereas on entering it is
    // told after.
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!_stencil || !_stencil->isVisible()) {
        if (_inverted) Node::visit(renderer, parentToWorld);
        return;
    }
    // If the renderer cannot start a clip, the children are drawn unclipped and endClip is not
    // called.
    if (!renderer.beginClipStencil(_alphaThreshold, _inverted)) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Node::visit gets the parent's transform, but the stencil must be given this node's own,
    // since no child traversal applies it.
    _stencil->visit(renderer, parentToWorld * getNodeToParentTransform());
    renderer.beginClipContent();
    Node::visit(renderer, parentToWorld);
    renderer.endClip();
}

}  // namespace engine
