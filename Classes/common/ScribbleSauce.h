// A free-painting canvas: stamps a brush picture tinted with the draw colour wherever the
// finger goes while painting is switched on. The canvas covers the node's content rectangle
// (node points are canvas pixels). Touches are reported to the screen: 0 began, 1 moved,
// 2 ended, 3 cancelled; they are not swallowed.
#pragma once

#include <functional>

#include "engine.h"

class ScribbleSauce : public engine::Node {
public:
    static constexpr int kPhaseBegan = 0;
    static constexpr int kPhaseMoved = 1;
    static constexpr int kPhaseEnded = 2;
    static constexpr int kPhaseCancelled = 3;
    using TouchCallBack = std::function<void(engine::Touch*, int phase)>;

    static ScribbleSauce* create(const engine::Size& size);
    ScribbleSauce();
    ~ScribbleSauce() override;
    virtual bool init(const engine::Size& size);

    // The brush: a picture's texture, or a texture (null takes the brush away).
    void setBrush(engine::Sprite* picture);
    void setBrush(engine::Texture2D* texture);
    engine::Texture2D* getBrush() const { return _brush.get(); }
    void setDrawColor(const engine::Color4B& color) { _drawColor = color; }
    const engine::Color4B& getDrawColor() const { return _drawColor; }
    void setBrushScale(float scale) { _brushScale = scale; }
    float getBrushScale() const { return _brushScale; }
    // 0: a touch's beginning is not reported (it still paints and reports its moves and end).
    void setEnabel(float value) { _enable = value; }
    float getEnabel() const { return _enable; }
    // Whether a touch paints where it lands (otherwise only where it moves).
    void setTouchBeginEnable(bool on) { _touchBeginPaint = on; }
    bool getTouchBeginEnable() const { return _touchBeginPaint; }
    // Painting switched on by the screen.
    void setPaint(bool on) { _isPaint = on; }
    bool isPaint() const { return _isPaint; }
    void setTouchCallBack(TouchCallBack callBack) { _callBack = std::move(callBack); }

    // Clears the canvas to transparent.
    void reset();
    // One stamp of the untinted (but scaled) brush at a world point.
    void paint(const engine::Vec2& worldPoint);

    engine::RenderTexture* getCanvas() const { return _canvas; }
    const engine::Size& getCanvasSize() const { return _canvasSize; }
    engine::EventListenerTouchOneByOne* getListener() const { return _listener; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

private:
    // Stamps at node points, tinted or not.
    void stamp(const std::vector<engine::Vec2>& nodePoints, bool tinted);
    void report(engine::Touch* touch, int phase);

    engine::Color4B _drawColor{255, 255, 255, 255};
    float _brushScale = 1.0f;
    float _enable = 1.0f;
    bool _touchBeginPaint = false;
    engine::Size _canvasSize;
    engine::RenderTexture* _canvas = nullptr;  // retained, and a child
    engine::RefPtr<engine::Texture2D> _brush;
    bool _isPaint = false;
    TouchCallBack _callBack;
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // retained
};
