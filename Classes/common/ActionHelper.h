// Ready-made animations every screen uses: slide in from a screen edge and out again, the
// title's entrance, prompt wobbles and the prompt finger's demonstration moves, delayed calls.
#pragma once

#include <functional>

#include "engine.h"

class ActionHelper {
public:
    // Which screen edge a node comes from or goes to.
    enum ShowDirection { show_from_top = 0, show_from_bottom = 1, show_from_left = 2, show_from_right = 3 };
    static constexpr int titleActionTag = 9112;

    static void setStartPostion(engine::Node* node, const engine::Vec2& target, int direction);
    static void showBackInOut(engine::Node* node, const engine::Vec2& target, int direction,
                              std::function<void()> callback = nullptr, float duration = 1.0f);
    static void showBouce(engine::Node* node, const engine::Vec2& target, int direction,
                          std::function<void()> callback = nullptr, float duration = 1.0f);
    static void show(engine::Node* node, const engine::Vec2& target, int direction,
                     std::function<void()> callback = nullptr, float duration = 1.0f, float period = 0.3f);
    static void showBezier(engine::Node* node, const engine::Vec2& target, int direction,
                           std::function<void()> callback = nullptr, float duration = 1.0f);
    static void hide(engine::Node* node, int direction, std::function<void()> callback = nullptr,
                     bool remove = false, float duration = 0.5f);
    static void showTitle(engine::Node* node, int direction);
    static void delayFunc(float delay, engine::Node* node, std::function<void()> callback);

    static engine::ActionInterval* createShakeAction(float distance, float duration);
    static engine::ActionInterval* createRoteAction(float angle, float duration);
    static engine::ActionInterval* createUpDownPrompt();
    static engine::ActionInterval* createRollScaleAction();
    static engine::ActionInterval* getScaleBtnAction();

    static void runMoveHideAction(engine::Node* node, const engine::Vec2& from, const engine::Vec2& to,
                                  float duration);
    static void runBezierMoveHideAction(engine::Node* node, const engine::Vec2& from, const engine::Vec2& to,
                                        float duration);

private:
    // Where a node on side `direction` just outside the visible area stands, level with
    // `target` (both in the node's parent's space).
    static engine::Vec2 outsidePoint(engine::Node* node, const engine::Vec2& target, int direction);
    static void slideIn(engine::Node* node, const engine::Vec2& target, int direction,
                        engine::ActionInterval* eased, std::function<void()> callback);
};
