// The drawing surface: frame size, design resolution and how one is fitted into the other.
#include "pixels/View.h"

#include <algorithm>
#include <new>

#include "core/Log.h"

namespace engine {

// Fits a design area, measured in points, into a frame of pixels and converts between the two. The
// setters for the frame and the design store their input and run updateFitting, which derives the
// design size, both scales and the viewport; the getters and conversions only read those results.
// A size that is not positive is logged and dropped, so the last good fit stays in force.
View* View::createHeadless(const Size& framePixels) {
    auto* view = new (std::nothrow) View();
    if (!view) return nullptr;
    view->setFrameSize(framePixels);
    view->autorelease();
    return view;
}

View::~View() = default;

void View::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("View: ignoring frame size %gx%g", pixels.width, pixels.height);
        return;
    }
    _frameSize = pixels;
    updateFitting();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("View: ignoring design resolution %gx%g", width, height);
        return;
    }
    // The request is kept apart from _designSize because the fixed policies adapt the latter; a
    // later frame change then starts again from what was asked, not from an adapted size.
    _requestedDesignSize = Size(width, height);
    _policy = policy;
    updateFitting();
}

// Example with a 960 x 960 frame and a 640 x 960 request: the ratios are 1.5 and 1. ShowAll takes
// 1 and centres a 640 wide viewport at x = 160; NoBorder takes 1.5 and gets a 1440 high viewport
// at y = -240; FixedHeight widens the design to 960 x 960; FixedWidth shortens it to 640 x 640.
void View::updateFitting() {
    const float fw = _frameSize.width, fh = _frameSize.height;
    float dw = _requestedDesignSize.width, dh = _requestedDesignSize.height;
    float sx = fw / dw, sy = fh / dh;
    switch (_policy) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            dw = fw / sx;
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            dh = fh / sy;
            break;
    }
    _designSize = Size(dw, dh);
    _scaleX = sx;
    _scaleY = sy;
    const float vw = dw * sx, vh = dh * sy;
    _viewport = Rect((fw - vw) / 2, (fh - vh) / 2, vw, vh);
}

Size View::getVisibleSize() const {
    // In the NoBorder example above, 960 / 1.5 gives 640 x 640 visible points, and the origin
    // becomes (0, 160).
    if (_policy == ResolutionPolicy::NoBorder)
        return Size(std::min(_designSize.width, _frameSize.width / _scaleX),
                    std::min(_designSize.height, _frameSize.height / _scaleY));
    return _designSize;
}

Vec2 View::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NoBorder) {
        Size visible = getVisibleSize();
        return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

// Takes off the viewport offset before scaling, then flips y. A pixel in a letterbox border gives
// a point outside the design area.
Vec2 View::frameToDesign(float px, float py) const {
    return Vec2((px - _viewport.origin.x) / _scaleX,
                _designSize.height - (py - _viewport.origin.y) / _scaleY);
}

// Frame pixels here are those of the render target: origin bottom-left, y up. The viewport is
// centred, so its offset is the same from the top and from the bottom.
AffineTransform View::getDesignToFrameTransform() const {
    return AffineTransform{_scaleX, 0, 0, _scaleY, _viewport.origin.x, _viewport.origin.y};
}

View::DesignFit View::computeDesignFit(const Size& framePixels, const Size& design) {
    DesignFit fit;
    // A size that is not positive would lead to a division by zero, so the fit keeps scale 1 and
    // returns the design as given.
    if (framePixels.width <= 0 || framePixels.height <= 0 || design.width <= 0 || design.height <= 0) {
        fit.realDesignSize = design;
        return fit;
    }
    fit.scale = std::min(framePixels.width / design.width, framePixels.height / design.height);
    fit.realDesignSize = Size(framePixels.width / fit.scale, framePixels.height / fit.scale);
    fit.realDesignScale = 1.0f / fit.scale;
    fit.designOffset =
        Vec2((fit.realDesignSize.width - design.width) / 2, (fit.realDesignSize.height - design.height) / 2);
    return fit;
}

View::DesignFit View::fitDesignResolution(float width, float height) {
    DesignFit fit = computeDesignFit(_frameSize, Size(width, height));
    // The real design size has the frame's aspect ratio, so ShowAll finds two equal ratios and
    // leaves no border beyond rounding.
    setDesignResolutionSize(fit.realDesignSize.width, fit.realDesignSize.height, ResolutionPolicy::ShowAll);
    return fit;
}

}  // namespace engine
