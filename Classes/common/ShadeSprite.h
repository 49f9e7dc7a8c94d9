// The drinking picture: a liquid picture seen through a cup-shaped mask. While the player drinks
// the liquid slides away behind the mask (up out of it, or down into the cup's bottom), so the
// level seems to drop; drinking can pause and resume and finishes in the time that remains.
#pragma once

#include <functional>
#include <string>

#include "engine.h"

namespace KDS {

// Which way the liquid slides: 0 up (the liquid hangs from its top edge), 1 down (it stands on
// its bottom edge).
enum shde_action_type { kShadeUp = 0, kShadeDown = 1 };

class ShadeSprite : public engine::Node {
public:
    static constexpr int kActionTag = 9876;
    static constexpr float kAlphaThreshold = 0.05f;

    // Null when either picture cannot be made.
    static ShadeSprite* create(const std::string& sourceFile, const std::string& maskFile,
                               const engine::Vec2& sourcePosition, const engine::Vec2& maskPosition,
                               shde_action_type type);
    ShadeSprite();
    ~ShadeSprite() override;

    // Starts or continues the drinking (ignored while moving or after the end).
    virtual void resumAction();
    virtual bool initSprite(const std::string& sourceFile, const std::string& maskFile,
                            const engine::Vec2& sourcePosition, const engine::Vec2& maskPosition,
                            shde_action_type type);
    // Marks the drink finished and calls the end callback.
    virtual void endAction();
    // Stops the level where it is.
    void pasuAction();

    // How far the liquid slides in total (points; the liquid's height at first).
    void setDistance(float points) { _distance = points; }
    float getDistance() const { return _distance; }
    // Points per second (30).
    void setSpeed(float pointsPerSecond) { _speed = pointsPerSecond; }
    float getSpeed() const { return _speed; }
    engine::Sprite* getSrcSprite() const { return _source; }
    engine::Sprite* getMaskSprite() const { return _mask; }
    engine::ClippingNode* getClippingNode() const { return _clip; }
    bool isMoving() const { return _moving; }
    bool isEnded() const { return _ended; }
    shde_action_type getActionType() const { return _type; }
    float getStartY() const { return _startY; }

    // Called with the drinking picture when the liquid has slid its whole distance.
    std::function<void(ShadeSprite*)> endCallback;

private:
    engine::Sprite* _source = nullptr;      // retained; content of the clipping node
    engine::Sprite* _mask = nullptr;        // retained; stencil of the clipping node
    engine::ClippingNode* _clip = nullptr;  // child
    float _speed = 30.0f;
    float _distance = 0.0f;
    bool _moving = false;
    bool _ended = false;
    shde_action_type _type = kShadeUp;
    float _startY = 0.0f;
};

}  // namespace KDS
