// The CPU renderer: draws a node tree into render targets (the screen or an off-screen
// texture) with transforms, blending, stencil clipping and fragment programs.
#pragma once

#include "core/Math.h"

namespace engine {

class Image;
class Node;

class Renderer {
public:
    // The software renderer used by the headless runtime and the desktop window.
    static Renderer* createDefault();
    virtual ~Renderer() = default;

    // Draws `root` into the screen target of `framePixels`, design points mapped to pixels by
    // `designToFrame`. Called by the director once per frame.
    virtual void renderFrame(Node* root, const AffineTransform& designToFrame, const Size& framePixels) = 0;
    // The last finished frame as a new pooled picture (top row first), or null.
    virtual Image* captureFrame() = 0;
};

}  // namespace engine
