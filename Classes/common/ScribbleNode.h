// A painting canvas that stamps a brush picture along the finger's path; each stamped pixel
// takes its colour from the current target picture, so painting reveals the target under the
// brush (icing of a given colour, say). The node is anchored at its middle and its canvas
// covers its content rectangle, so node points are canvas pixels.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Scribble.h"
#include "engine.h"

class ScribbleNode : public engine::Node {
public:
    static ScribbleNode* create(const engine::Size& size);
    ScribbleNode();
    ~ScribbleNode() override;
    virtual bool init(const engine::Size& size);

    // The brush picture and type. Empty path: false. Scale within 0.001 of 1 uses the picture
    // itself; otherwise the picture drawn once at that scale (nearest-pixel sampled). A picture
    // that cannot be loaded (or a scale of 0 or below) takes the brush away and returns false.
    bool useBrush(const std::string& path, int type = Scribble::eBrush, float scale = 1.0f);
    // Loads the picture once (kept in the targets, centred on the canvas) and makes it the
    // current target. False (no current target) when it cannot be loaded.
    bool useTarget(const std::string& path);

    // Stamping at world points; points outside the canvas are skipped.
    void paint(const engine::Vec2& point);
    // From `from` towards `to` (not including it), one stamp every stampSpacing() points.
    void paint(const engine::Vec2& from, const engine::Vec2& to);
    void paint(const std::vector<engine::Vec2>& points);
    // The canvas shows opaque and untinted again, and is cleared to transparent.
    void resetCanvas();

    // Points of paint(from, to): from + (k / d) (to - from) for k = 0, s, 2s, ... below d, with d
    // the distance truncated to whole points (none when below 1) and s at least 1.
    static std::vector<engine::Vec2> strokePoints(const engine::Vec2& from, const engine::Vec2& to,
                                                  int spacing);
    // A quarter of the brush's width (whole points), at least 1.
    int stampSpacing() const;

    engine::RenderTexture* getCanvas() const { return _canvas; }
    const engine::Size& getCanvasSize() const { return _canvasSize; }
    Scribble* getScribble() const { return _scribble.get(); }
    // A loaded target picture (null when not loaded); move it to line it up with the canvas.
    engine::Sprite* getTarget(const std::string& path) const;
    engine::Sprite* getCurrentTarget() const { return _scribble->getTarget(); }

private:
    engine::RenderTexture* _canvas = nullptr;  // retained, and a child
    engine::Size _canvasSize;
    std::map<std::string, engine::Sprite*> _targets;  // retained
    std::unique_ptr<Scribble> _scribble;
};
