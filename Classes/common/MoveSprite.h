// A draggable item picture: it follows the finger, may be limited to a shape (a move that takes
// its check point out is undone) or dropped onto it (released elsewhere it glides back to its
// origin in 0.2 s), and is raised above its siblings while dragged.
#pragma once

#include <string>

#include "common/EventSprite.h"
#include "common/LQPolygon.h"

namespace KDS {

// 0: released outside the limit shape, the item glides back; 2: a move that takes the check
// point out of the limit shape is undone; any other value: neither.
using MoveSpriteType = int;

class MoveSprite : public EventSprite {
public:
    static constexpr float kBackTime = 0.2f;
    static constexpr int kDragZOrder = 500;
    static constexpr char kMoveBackKey[] = "MoveSpriteMoveBack";

    static MoveSprite* create(const std::string& path);
    static MoveSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static MoveSprite* createWithTex(engine::Texture2D* texture);
    static MoveSprite* createEmpty();
    ~MoveSprite() override;

    virtual LQPolygon* getRect();
    virtual void setRect(LQPolygon* shape);
    // The check point (world) lies inside the limit shape; false without a shape.
    virtual bool isInLimitRect();
    // Glides back to the origin point in 0.2 s; touches are refused meanwhile.
    virtual void moveBack();
    virtual void backEnd();

    bool isRequsetMove() override;
    void savePosition() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancle(engine::Touch* touch, engine::Event* event) override;

    void setOrnPoint(const engine::Vec2& point) { _origin = point; }
    const engine::Vec2& getOrnPoint() const { return _origin; }
    void setMoveType(MoveSpriteType type) { _moveType = type; }
    MoveSpriteType getMoveType() const { return _moveType; }
    // The tested point as a fraction of the item's size.
    void setTargetAnPoint(const engine::Vec2& point) { _checkPoint = point; }
    const engine::Vec2& getTargetAnPoint() const { return _checkPoint; }
    void setBrintToTop(bool on) { _bringToTop = on; }
    bool isBrintToTop() const { return _bringToTop; }
    bool isReady() const { return _ready; }
    // World position of the check point.
    engine::Vec2 getCheckPointInWorld() const;

    MoveSprite() = default;

private:
    void glide(float dt);

    LQPolygon* _limit = nullptr;  // held
    engine::Vec2 _origin;
    engine::Vec2 _lastTouch;
    MoveSpriteType _moveType = 1;
    engine::Vec2 _checkPoint{0.5f, 0.5f};
    bool _bringToTop = true;
    bool _firstTouch = true;
    int _oldZOrder = 0;
    bool _ready = true;
    engine::Vec2 _glideOffset;
    float _glideTime = 0;
};

}  // namespace KDS
