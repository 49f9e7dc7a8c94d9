// The eaten-share checker: a component that, at a fixed interval, draws a set of nodes off-screen,
// counts the pixels that still show food and reports how much of it has gone since the first
// measurement (the reference of the whole food).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine.h"

// Pixels of a drawn target that show food: alpha above 10 and not pure black. The target holds
// premultiplied colour, whose colour bytes are all zero exactly when the straight ones are.
uint64_t countFoodPixels(const engine::RenderTarget* target);
// The same inside the pixel box [x0, x1) × [y0, y1) of the target (clamped to it).
uint64_t countFoodPixels(const engine::RenderTarget* target, const std::array<int, 4>& box);

// The pixel box of a w × h target that holds everything `nodes` draw when visited with their own
// transforms (an empty box when they draw nothing); false when one of them, or of their
// children, is of a kind that may draw outside its own rectangle (then the whole target counts).
bool drawnBox(const std::vector<engine::Node*>& nodes, int w, int h, std::array<int, 4>& box);

// Draws `nodes` in order, each with its own transform, into `canvas` (made or remade at `size`
// when needed and kept for the next time) cleared to transparent; false when no canvas can be
// made for that size.
bool drawForCount(engine::RenderTexture*& canvas, const engine::Size& size,
                  const std::vector<engine::Node*>& nodes);

class CheckEatPercent : public engine::Component {
public:
    static constexpr const char* kComponentName = "CheckEatPercent";
    static constexpr const char* kScheduleKey = "CheckEatPercent.checkSchedle";

    static CheckEatPercent* create();
    CheckEatPercent();
    ~CheckEatPercent() override;
    bool init() override;  // always succeeds

    virtual float getCheckPercent() const { return _checkInterval; }
    // The interval is read when the owner enters: set it before that.
    virtual void setCheckPercent(float seconds) { _checkInterval = seconds; }
    virtual engine::Size getRenderSize() const { return _renderSize; }
    virtual void setRenderSize(const engine::Size& size) { _renderSize = size; }
    // One measurement (only while enabled and with at least one check node).
    virtual void checkSchedle(float dt);

    // Appends a node to measure (kept with a reference); null is ignored.
    void addCheckNode(engine::Node* node);
    const std::vector<engine::Node*>& getCheckNodes() const { return _checkNodes; }
    uint64_t getFullCount() const { return _fullCount; }
    uint64_t getCurrentCount() const { return _currentCount; }

    void onEnter() override;
    void onExit() override;

    // Gets the eaten share after each measurement but the first.
    std::function<void(float)> eatPercentageCallback;

private:
    float _checkInterval = 2.0f;
    engine::Size _renderSize;
    std::vector<engine::Node*> _checkNodes;   // each retained
    engine::Scheduler* _scheduler = nullptr;  // retained
    uint64_t _fullCount = 0;
    uint64_t _currentCount = 0;
    engine::RenderTexture* _canvas = nullptr;  // retained between measurements
};
