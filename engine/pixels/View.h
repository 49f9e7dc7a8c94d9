// The drawing surface seen by the engine: frame size in pixels, the design resolution fitted
// to it, the visible rectangle, and hooks for a window (desktop) or nothing (headless).
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Ref.h"

namespace engine {

class Image;

enum class ResolutionPolicy {
    ExactFit,  // stretch to fill
    NoBorder,  // fill, crop the overflow
    ShowAll,   // fit inside, letterbox
    FixedHeight,
    FixedWidth,
};

class View : public Ref {
public:
    static View* createHeadless(const Size& framePixels);
    ~View() override;

    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Frame pixels per design point (x and y).
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Viewport in frame pixels where the design area is drawn.
    const Rect& getViewportRect() const { return _viewport; }
    // Frame pixel (origin top-left, y down) to design point (origin bottom-left, y up).
    Vec2 frameToDesign(float px, float py) const;
    // Design point to render-target pixel (origin bottom-left, y up, as the renderer draws;
    // the finished picture is read out top row first).
    AffineTransform getDesignToFrameTransform() const;

    // Fitting a design of width × height to the frame without cropping and without borders:
    // the uniform scale is the smaller of the two frame/design ratios; the real design size is
    // the frame divided by that scale (at least the design, larger in one direction when the
    // aspect ratios differ); the offset centres the design inside the real design size.
    struct DesignFit {
        float scale = 1;            // frame pixels per design point
        Size realDesignSize;        // design points that cover the whole frame
        float realDesignScale = 1;  // 1 / scale
        Vec2 designOffset;          // (real design size - design size) / 2
    };
    static DesignFit computeDesignFit(const Size& framePixels, const Size& design);
    // Computes the fit for the current frame and makes the real design size the design
    // resolution (shown whole, uniformly scaled).
    DesignFit fitDesignResolution(float width, float height);

    // Framebuffer attributes asked for by the application; the CPU renderer keeps colour and
    // stencil (depth is unused).
    struct Attributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0;
    };
    void setAttributes(const Attributes& a) { _attributes = a; }
    const Attributes& getAttributes() const { return _attributes; }

    virtual bool isHeadless() const { return true; }
    virtual void setTitle(const std::string& title) { _title = title; }
    const std::string& getTitle() const { return _title; }
    // Shows a finished frame (window) — headless views keep nothing.
    virtual void present(const Image& /*frame*/) {}

protected:
    View() = default;
    void updateFitting();

    Size _frameSize{640, 960};
    Size _designSize{640, 960};
    Size _requestedDesignSize{640, 960};  // as asked; fixed-width/height policies adapt _designSize
    ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewport{0, 0, 640, 960};
    Attributes _attributes;
    std::string _title;
};

}  // namespace engine
