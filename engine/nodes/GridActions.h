// Actions that deform the mesh of a grid node (NodeGrid): waves across the whole grid and the
// liquid wobble that keeps the border still. Run them on a NodeGrid; on any other node they do
// nothing. When such an action stops, the grid is flattened and switched off again, so the
// children are drawn normally; pausing the node's actions leaves the mesh where it is.
#pragma once

#include "actions/Action.h"
#include "core/Math.h"

namespace engine {

class GridBase;
class NodeGrid;

class GridAction : public ActionInterval {
public:
    ~GridAction() override;
    // Cells across and up (rounded; at least 1).
    const Size& getGridSize() const { return _gridSize; }
    void startWithTarget(Node* target) override;
    void stop() override;
    // How strongly the effect applies (1 = full amplitude).
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    float getAmplitudeRate() const { return _amplitudeRate; }

protected:
    bool initWithDuration(float duration, const Size& gridSize);
    GridBase* grid() const;
    // Gives the grid back to its node (flat and switched off) if this action drives it.
    void releaseGridNode();

    friend class NodeGrid;
    Size _gridSize{1, 1};
    float _amplitudeRate = 1.0f;
    // The node whose grid this action drives; set exactly while the node names this action as
    // its grid's owner (the node clears it when it goes away or another action takes over).
    NodeGrid* _gridNode = nullptr;
};

// Sine waves travelling over the grid: `waves` periods during the action, vertices moved by up
// to `amplitude` points sideways (vertical) and/or up and down (horizontal).
class Waves : public GridAction {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned waves, float amplitude,
                         bool horizontal, bool vertical);
    Waves* clone() const override;
    void update(float t) override;

private:
    unsigned _waves = 0;
    float _amplitude = 0;
    bool _horizontal = true, _vertical = true;
};

// The liquid wobble: inner vertices sway in both directions, the border stays put.
class Liquid : public GridAction {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned waves, float amplitude);
    Liquid* clone() const override;
    void update(float t) override;

private:
    unsigned _waves = 0;
    float _amplitude = 0;
};

}  // namespace engine
