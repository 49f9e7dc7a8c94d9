// Runny sauce on a food picture: a trail of drop pictures along a path fed point by point
// (the tip of a sauce bottle). Drops that land on the food run down slowly and stop at a
// rising fill level; drops that miss it fall away and fade. Add it to the food picture at the
// food's origin and let it measure the food (caculatePos) before painting.
#pragma once

#include <string>
#include <vector>

#include "engine.h"

class AddSauce : public engine::Node {
public:
    // A drop pair is made every this many points along a stroke.
    static constexpr int kDropSpacing = 3;
    // Running drops slide down this many points per second.
    static constexpr float kRunSpeed = 90;
    // The fill level starts this far below the food's top at each stroke, and after a refill.
    static constexpr float kStrokeFillBelowTop = 200;
    static constexpr float kRefillBelowTop = 150;

    static AddSauce* create();
    ~AddSauce() override;
    bool init() override;

    // Measures the parent (the food picture) at its content size; nothing without a parent.
    void caculatePos();
    // Measures the parent rendered alone at `size`: the food area and the column profile.
    void caculatePos(const engine::Size& size);

    // Adds the next point of a stroke (world point). The first point of a stroke draws nothing.
    void paint(const engine::Vec2& worldPoint);
    // Ends the stroke; the next paint starts a new one.
    void paintEnd();

    void setSaucePath(const std::string& path);
    const std::string& getSaucePath() const { return _saucePath; }

    // Touch handlers with the logic of paint/paintEnd. They are never registered: strokes come
    // only from paint.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    const engine::Size& getFoodSize() const { return _foodSize; }
    const engine::Rect& getFoodArea() const { return _foodArea; }
    const std::vector<int>& getTopList() const { return _topList; }
    const std::vector<int>& getBottomList() const { return _bottomList; }
    bool isDrawing() const { return _drawing; }
    const engine::Vec2& getLastPoint() const { return _lastPoint; }
    float getFillLevel() const { return _fillLevel; }
    engine::Node* getBackStaticLayer() const { return _backStatic; }
    engine::Node* getFrontStaticLayer() const { return _frontStatic; }
    engine::Node* getBackFlowingLayer() const { return _backFlowing; }
    engine::Node* getFrontFlowingLayer() const { return _frontFlowing; }

    // Where a running drop has moved to (called on every step of its run).
    void dropMoved(engine::Node* drop);

private:
    void newFlowingLayers();
    void makeDrops(const engine::Vec2& at);
    engine::Texture2D* sauceTexture();
    engine::Vec2 toFood(const engine::Vec2& worldPoint) const;

    std::string _saucePath;
    engine::Size _foodSize;
    engine::Rect _foodArea;
    std::vector<int> _topList, _bottomList;
    engine::Node* _backStatic = nullptr;
    engine::Node* _frontStatic = nullptr;
    engine::Node* _backFlowing = nullptr;
    engine::Node* _frontFlowing = nullptr;
    bool _drawing = false;
    engine::Vec2 _lastPoint;
    float _fillLevel = 0;
    engine::RefPtr<engine::Texture2D> _texture;
    bool _textureFailed = false;
};
