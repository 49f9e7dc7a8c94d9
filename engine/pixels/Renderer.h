// The CPU renderer: draws a node tree into render targets (the screen or an off-screen
// texture) with transforms, blending, stencil clipping and fragment programs.
//
// Everything is premultiplied RGBA8. Target pixel coordinates have y growing upwards with row 0
// at the bottom; pixel (x, y) covers [x, x+1) × [y, y+1) and is drawn when its centre is inside
// the shape. Draws are immediate (when a draw call returns, its pixels are in the target), except
// during a frame: there the draws on each target are recorded and replayed over horizontal bands
// of rows (by a small pool of workers with more than one thread) when the target is popped, when
// a target they show (or draw into) is pushed, before a draw that shows their target, or on
// flush(); the pixels are the same on any number of threads.
//
// The screen is redrawn only where the frame differs from the last one: its draws are compared,
// draw by draw, with the last frame's; the box of each draw found in only one of the two frames
// (boxes sharing rows joined) is cleared and drawn again, by every draw of the frame that reaches
// it, each pixel as a whole draw gives it; the other pixels are kept, and are what a full redraw
// would give. A frame that cannot be compared (the first, a new frame size, drawing in the middle
// of it into a target its draws show, or showing or reading the screen then, a fragment program
// on the screen) is drawn whole; drawing into other targets leaves it comparable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Math.h"
#include "pixels/BlendFunc.h"

namespace engine {

class FragmentProgram;
class Image;
class RenderTarget;
class Texture2D;
struct RasterAccess;

// What a draw carries besides its geometry.
struct DrawParams {
    enum class Filter : uint8_t { TEXTURE, NEAREST, BILINEAR };
    const Texture2D* texture = nullptr;  // null: solid colour
    // Premultiplied colour multiplied with every texel (packed like texels: R low byte).
    uint32_t color = 0xFFFFFFFFu;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    const FragmentProgram* program = nullptr;
    Filter filter = Filter::TEXTURE;  // TEXTURE: the texture's own antialias setting
};

// A vertex of a textured triangle: position in target pixels, texture coordinates in texels
// (x right, y down the texel rows), premultiplied colour.
struct DrawVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t color = 0xFFFFFFFFu;
};

// How draws use the stencil of the current target (set by clipping nodes).
struct StencilState {
    enum class Mode : uint8_t {
        OFF,         // no stencil test
        TEST_EQUAL,  // draw only where stencil == ref
        WRITE,       // no colour: where stencil == ref and the fragment counts, stencil = value
    };
    Mode mode = Mode::OFF;
    uint8_t ref = 0;
    uint8_t value = 0;
    // WRITE: a fragment counts when its alpha is above this (0..1); 1 or more: every fragment.
    float alphaThreshold = 1.0f;
};

class Renderer {
public:
    // A new software renderer (the caller owns it).
    static Renderer* createDefault();
    // The process-wide renderer used for off-screen drawing outside the frame (render textures).
    static Renderer* getShared();

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A frame: the screen target of `framePixels` is made current and cleared (false if it
    // cannot be made); endFrame() closes every target and clip the frame left open. The
    // director draws the node tree in between.
    bool beginFrame(const Size& framePixels);
    void endFrame();
    // The last finished frame as a new pooled picture (top row first), or null.
    virtual Image* captureFrame();

    // The screen target (frame pixels, bottom row first); null before the first frame.
    RenderTarget* getScreenTarget() const { return _screen; }
    // Colour the screen is cleared to at the start of each frame (default opaque black).
    void setClearColor(const Color4F& color) { _clearColor = color; }

    // --- targets ----------------------------------------------------------------------------
    // Draws go to the top target. Each pushed target starts with no clipping.
    void pushTarget(RenderTarget* target);  // retained while pushed
    void popTarget();
    RenderTarget* getTarget() const;
    std::size_t getTargetDepth() const { return _stack.size(); }
    // Clears the current target's colour (straight 0..1 components).
    void clear(const Color4F& color);

    // --- stencil clipping -------------------------------------------------------------------
    // A clipping node: beginClipStencil() → draw the stencil → beginClipContent() → draw the
    // content → endClip(). Levels nest (each level is one stencil value).
    // False when too deeply nested (the caller draws unclipped then).
    bool beginClipStencil(float alphaThreshold, bool inverted);
    void beginClipContent();
    void endClip();
    int getClipDepth() const;
    const StencilState& getStencilState() const;
    void setStencilState(const StencilState& state);

    // --- drawing ----------------------------------------------------------------------------
    // Draws the source rectangle `sourceRect` mapped to the target by `sourceToTarget`.
    // With a texture the source space is texel space (x right, y down the texel rows), so a
    // rectangle of the texture is drawn; without one the rectangle is filled with the colour.
    void drawQuad(const DrawParams& params, const Rect& sourceRect, const AffineTransform& sourceToTarget);
    // Triangles (every three vertices one triangle), colours and texture coordinates
    // interpolated across each.
    void drawTriangles(const DrawParams& params, const DrawVertex* vertices, std::size_t count);
    void drawTriangles(const DrawParams& params, const DrawVertex* vertices, const uint16_t* indices,
                       std::size_t indexCount);

    // Premultiplied packed colour from a node colour and opacity.
    static uint32_t modulateColor(const Color3B& color, uint8_t opacity);

    // Drawing statistics since the last frame started (benchmarks and tests).
    struct Stats {
        unsigned draws = 0;
        std::size_t pixels = 0;    // pixels considered for blending
        std::size_t occluded = 0;  // of those (and of clears), left out as hidden or clear
    };
    const Stats& getStats() const { return _stats; }
    void resetStats() { _stats = Stats(); }

    // Axis-aligned scaled pictures are sampled separably (each column of the two source rows
    // blended once, then each pixel between two columns), turned ones four pixels at a time. The
    // per-pixel four-texel blend gives the same pixels more slowly; it stays as the reference the
    // tests and benchmarks compare with.
    void setPerPixelScaling(bool perPixel) { _perPixelScaling = perPixel; }
    // The AVX2 sampling kernels, on by default where the processor has them; off, the SSE2 and
    // plain ones draw the same pixels (tests check both). For every renderer; set it between
    // frames. True when they are on after the call.
    static bool setWideKernels(bool on);
    // A scaled picture covering at least half of its target (a screen's background), drawn the
    // same way in two frames running, is sampled once into a frame-sized copy and then copied
    // from it while it stays (same texture and texel version, place and size); the pixels are
    // the same. Off: sampled every frame.
    void setScaledPictureCache(bool on) { _scaledCacheOn = on; }
    // Pictures of that cache the last frame drew (tests).
    std::size_t getScaledPictureCount() const;
    // Pixels that a later draw of the frame covers with its own opaque pixels are left out of
    // the draws (and clears) before it: an opaque picture drawn "over" at full opacity (or a
    // solid colour), scaled or moved but not turned, unclipped or inside a plain clipping level
    // where its stencil surely passes; and a picture drawn "over" leaves out its own clear
    // pixels. The pixels are the same. Off: every draw is drawn whole (tests and benchmarks
    // compare with it). Set it between frames.
    void setOcclusion(bool on) { _occlusionOn = on; }

    // --- threads ----------------------------------------------------------------------------
    // Threads drawing the screen (the calling one included); 1 draws every call at once on the
    // calling thread. Takes effect at the next frame.
    void setThreadCount(int threads);
    int getThreadCount() const { return _threads; }
    // What new renderers start with (the --threads option); by default the cores, at most 8.
    static void setDefaultThreadCount(int threads);
    static int getDefaultThreadCount();
    // Draws the recorded draws now, so the screen target's pixels can be read mid-frame.
    void flush();

    // --- redrawing what changed -------------------------------------------------------------
    // True: every frame is drawn whole (tests and benchmarks compare with it). Default false.
    void setFullRedraw(bool full) { _fullRedraw = full; }
    bool isFullRedraw() const { return _fullRedraw; }
    // Rows and pixels of the screen the last frame drew: all of them for a whole frame, none
    // when nothing on the screen changed.
    int getRedrawnRows() const { return _redrawnRows; }
    int64_t getRedrawnPixels() const { return _redrawnPixels; }
    // When the frame's leading draws stay the same and a large draw after them changes frame
    // after frame (a translucent shade fading over the screen), the screen after those leading
    // draws is kept in a frame-sized copy: the rows drawn again start from it and replay only the
    // draws after them. The pixels are the same. Off: every redrawn row replays the whole frame.
    void setLeadingCopy(bool on) { _leadingCopyOn = on; }
    // Pixels the last frame took from that copy instead of drawing them; bytes the copy holds
    // now (0 once it is let go, a frame after the last one that used it). The pixels of a copy
    // let go are kept for the next one while the screen keeps its size (a fresh frame-sized
    // buffer costs the frame that fills it its page faults): bytes kept so.
    int64_t getRestoredPixels() const { return _restoredPixels; }
    std::size_t getLeadingCopyBytes() const;
    std::size_t getLeadingSpareBytes() const;

private:
    struct TargetState {
        RenderTarget* target = nullptr;
        StencilState stencil;
        int clipDepth = 0;
        std::vector<StencilState> saved;  // per open clipping level
        std::vector<uint8_t> inverted;
        // Per open level: the pixel box (x0, y0, x1, y1) where the stencil may hold that level.
        std::vector<std::array<int, 4>> regions;
    };
    TargetState* top();
    const TargetState* top() const;
    // Clipping levels of a target in the box [x0, x1) × [y0, y1); `pixels` false keeps only the
    // bookkeeping (stencil state and depth) while the bands do the pixel work.
    static void openClip(TargetState& s, float alphaThreshold, bool inverted, const std::array<int, 4>& box,
                         bool pixels);
    static void closeClip(TargetState& s, bool pixels);
    // A prepared draw: drawn now, or recorded for the bands.
    void submit(RasterAccess& d, const Vec2* poly, int corners);
    // Draws the waiting commands of the target pushed `level` deep in the frame (0: the screen).
    void flushLevel(std::size_t level);
    // Before a draw from `texture`: the waiting draws of a target below that shows in it are
    // drawn first.
    void settleSource(const Texture2D* texture);
    // Bands for a target pushed during a recorded frame.
    void openBands(RenderTarget* target);
    // True while draws on the current target are recorded for the bands.
    bool recording() const;
    struct Recording;  // the recorded draws, the bands and the worker pool
    std::unique_ptr<Recording> _rec;
    struct Damage;  // this frame's and the last frame's screen draws, compared
    std::unique_ptr<Damage> _damage;
    bool _fullRedraw = false;
    bool _closingScreen = false;  // the flush that ends the screen's frame
    int _redrawnRows = 0;
    int64_t _redrawnPixels = 0;
    int64_t _restoredPixels = 0;
    struct LeadingCopy;  // the screen after the frame's unchanged leading commands
    std::unique_ptr<LeadingCopy> _leadingCopy;
    std::unique_ptr<LeadingCopy> _leadingSpare;  // a copy let go, its buffer kept for the next
    // Lets the copy go, keeping its buffer as the spare.
    void dropLeadingCopy();
    bool _leadingCopyOn = true;
    std::size_t _lastLeading = SIZE_MAX;  // the last compared frame's unchanged leading commands
    // The copy the closing flush of a compared frame draws with (made when it is due), or null.
    LeadingCopy* leadingCopyFor(int64_t redrawnArea);
    int _threads = 1;
    bool _inFrame = false;

    RenderTarget* _screen = nullptr;  // retained
    std::size_t _frameDepth = 0;      // targets open below the frame's screen target
    std::vector<TargetState> _stack;
    Color4F _clearColor{0, 0, 0, 1};
    Stats _stats;
    struct Scratch;  // rows a draw works in
    std::unique_ptr<Scratch> _scratch;
    bool _perPixelScaling = false;
    struct ScaledPicture;  // a large scaled picture sampled once (setScaledPictureCache)
    std::vector<std::unique_ptr<ScaledPicture>> _scaled;
    bool _scaledCacheOn = true;
    bool _occlusionOn = true;
    unsigned _frameNumber = 0;
    ScaledPicture* scaledPictureFor(const Texture2D* texture, const Rect& rect, const AffineTransform& m,
                                    RenderTarget* target);

    friend struct RasterAccess;
};

}  // namespace engine
