// The painter of a scribble canvas: a brush picture drawn through the painting program
// "ScribbleShader_frag", which takes every stamped pixel's colour from a target picture under
// the brush (so painting reveals the target), and the brush type that sets how a stamp is
// blended into the canvas.
#pragma once

#include "engine.h"

class Scribble {
public:
    // Blending of a stamp into the canvas (source factor, destination factor).
    enum BrushType {
        eBrush = 0,       // (one, one minus source alpha) with anti-aliasing, else (one, zero)
        eBrushOver = 1,   // (one, one minus source alpha)
        eBrushAlpha = 2,  // (source alpha, one minus source alpha)
        eBrushKeep = 3,   // (zero, source alpha): keeps the canvas only as far as the stamp is opaque
        eEraser = 4,      // (zero, zero): clears under the brush
    };

    // Uniform names of the painting program.
    static constexpr char kProgramName[] = "ScribbleShader_frag";
    static constexpr char kBrushTexture[] = "u_brush";
    static constexpr char kTargetTexture[] = "u_target";
    static constexpr char kBrushAlphaThreshold[] = "u_brushAlphaThreshold";
    static constexpr char kTargetAlphaThreshold[] = "u_targetAlphaThreshold";
    static constexpr char kTargetOffset[] = "v_texCoord_target";
    static constexpr char kBrushSize[] = "u_brushSize";
    static constexpr char kTargetSize[] = "u_targetSize";
    static constexpr char kSolid[] = "u_solid";
    static constexpr char kSolidRate[] = "u_solidRate";
    static constexpr char kAntiAlias[] = "u_antiAlias";

    Scribble();
    ~Scribble();
    Scribble(const Scribble&) = delete;
    Scribble& operator=(const Scribble&) = delete;

    // A new pooled painting program; every brush needs its own, since the uniforms belong to
    // the program.
    static engine::FragmentProgram* createProgram();
    // The blending a brush type uses.
    static engine::BlendFunc blendFor(int type, bool antiAliasing);

    // The brush picture (a new brush sprite carrying the program, whose thresholds go back to 0
    // and which paints solid again); null takes the brush away.
    void setBrush(engine::Texture2D* texture);
    engine::Sprite* getBrush() const { return _brush.get(); }
    void setBrushType(int type);
    int getBrushType() const { return _type; }
    // The picture whose colours painting reveals (held while current); null for none.
    void setTarget(engine::Sprite* target);
    engine::Sprite* getTarget() const { return _target.get(); }
    void setAntiAliasingBrush(bool on);
    bool isAntiAliasingBrush() const { return _antiAliasing; }
    // Thresholds (0..1) below which brush / target pixels are not painted; both 0 by default.
    void setBrushAlphaThreshold(float threshold);
    void setTargetAlphaThreshold(float threshold);
    // Not solid: stamps paint black with alpha 1 - rate instead of the target's colour.
    void setTargetSolid(bool solid);
    void setTargetSolidRate(float rate);
    engine::FragmentProgram* getProgram() const { return _program.get(); }

    // True when both a brush and a target are set.
    bool canPaint() const { return _brush && _target; }
    // Stamps once at each point of the canvas (canvas pixels). Nothing without brush or target.
    void paint(engine::RenderTexture* canvas, const std::vector<engine::Vec2>& canvasPoints);
    // Where in the target (its pixels, rows from the top) the brush's top-left corner lies for a
    // stamp at canvas point `p`.
    engine::Vec2 targetOffset(const engine::Vec2& p) const;

private:
    void applyBlend();

    engine::RefPtr<engine::Sprite> _brush;
    engine::RefPtr<engine::Sprite> _target;
    engine::RefPtr<engine::FragmentProgram> _program;
    int _type = eBrush;
    bool _antiAliasing = false;
};
