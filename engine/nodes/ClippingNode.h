// A node that draws its children only where its stencil node draws (or, inverted, only where it
// does not). A stencil pixel counts where its alpha is above the alpha threshold; a threshold of
// 1 (the default) counts every pixel the stencil covers. Clipping nodes nest.
#pragma once

#include "scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;

    // The stencil is not a child; it follows this node's transform and lifecycle.
    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);  // retained
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    // Without a (visible) stencil: a normal clip shows nothing, an inverted one everything.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

private:
    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
