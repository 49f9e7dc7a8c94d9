// Grid-deforming actions (see GridActions.h).
#include "nodes/GridActions.h"

#include <cmath>
#include <new>

#include "nodes/NodeGrid.h"

namespace engine {

namespace {

Size roundedGrid(const Size& s) {
    // Rounds to whole cells from 1 to 256: 10.4 gives 10, 0 gives 1, 1000 gives 256, and infinity
    // or NaN gives 1.
    auto cells = [](float v) { return std::isfinite(v) ? std::clamp(std::round(v), 1.0f, 256.0f) : 1.0f; };
    return Size(cells(s.width), cells(s.height));
}

// Hands a new action to the pool, or deletes it and returns null when its init failed.
template <typename T>
T* pooled(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _gridSize = roundedGrid(gridSize);
    return true;
}

GridBase* GridAction::grid() const { return _gridNode ? _gridNode->getGrid() : nullptr; }

GridAction::~GridAction() { releaseGridNode(); }

// Only the action the node names as owner may release the grid. The owner link is cleared before
// releaseGrid, and calling this again does nothing, so both stop and the destructor can use it.
void GridAction::releaseGridNode() {
    if (!_gridNode) return;
    if (_gridNode->_gridOwner == this) {
        _gridNode->_gridOwner = nullptr;
        _gridNode->releaseGrid();
    }
    _gridNode = nullptr;
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    // Restarting on another target first gives back the grid of the old node, even when the new
    // target is not a NodeGrid.
    if (_gridNode && _gridNode != node) releaseGridNode();
    if (!node) return;
    // Take the grid over from whichever action drove it before.
    if (node->_gridOwner && node->_gridOwner != this) node->_gridOwner->_gridNode = nullptr;
    node->_gridOwner = this;
    _gridNode = node;
    // The size was rounded in initWithDuration, so the casts lose nothing.
    const int cx = int(_gridSize.width), cy = int(_gridSize.height);
    GridBase* current = node->getGrid();
    // A repeat restarts the action on the same grid: keep it (no flicker, no reallocation).
    if (current && current->getCellsX() == cx && current->getCellsY() == cy) {
        current->reset();
        current->setActive(true);
        return;
    }
    GridBase* fresh = GridBase::create(cx, cy, node->effectiveGridRect());
    if (!fresh) return;
    fresh->setActive(true);
    node->setGrid(fresh);
}

void GridAction::stop() {
    releaseGridNode();
    ActionInterval::stop();
}

// ---- Waves ----------------------------------------------------------------------------------

Waves* Waves::create(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal,
                     bool vertical) {
    auto* a = new (std::nothrow) Waves();
    if (!a) return nullptr;
    a->_waves = waves;
    a->_amplitude = std::isfinite(amplitude) ? amplitude : 0.0f;
    a->_horizontal = horizontal;
    a->_vertical = vertical;
    return pooled(a, a->initWithDuration(duration, gridSize));
}

Waves* Waves::clone() const {
    // The amplitude rate is not a parameter of create, so it is copied separately.
    Waves* a = create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical);
    if (a) a->setAmplitudeRate(_amplitudeRate);
    return a;
}

void Waves::update(float t) {
    GridBase* g = grid();
    if (!g || !g->isActive()) return;
    // With 2 waves, t = 0.125 gives a phase of half pi; a vertex at y = 0 then moves sideways by
    // the full amplitude.
    const float phase = t * kPi * 2.0f * float(_waves);
    const float amp = _amplitude * _amplitudeRate;
    // A grid has one more vertex than cells in each direction, hence <=.
    for (int i = 0; i <= g->getCellsX(); ++i) {
        for (int j = 0; j <= g->getCellsY(); ++j) {
            // Offsets start from the undeformed position, so they do not add up from one update to
            // the next.
            const Vec2 o = g->getOriginalVertex(i, j);
            Vec2 v = o;
            if (_vertical) v.x += std::sin(phase + o.y * 0.01f) * amp;
            if (_horizontal) v.y += std::sin(phase + o.x * 0.01f) * amp;
            g->setVertex(i, j, v);
        }
    }
}

// ---- Liquid ---------------------------------------------------------------------------------

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
    auto* a = new (std::nothrow) Liquid();
    if (!a) return nullptr;
    a->_waves = waves;
    a->_amplitude = std::isfinite(amplitude) ? amplitude : 0.0f;
    return pooled(a, a->initWithDuration(duration, gridSize));
}

Liquid* Liquid::clone() const {
    Liquid* a = create(_duration, _gridSize, _waves, _amplitude);
    if (a) a->setAmplitudeRate(_amplitudeRate);
    return a;
}

void Liquid::update(float t) {
    GridBase* g = grid();
    if (!g || !g->isActive()) return;
    const float phase = t * kPi * 2.0f * float(_waves);
    const float amp = _amplitude * _amplitudeRate;
    // Runs over inner vertices only: a 2 by 2 grid moves just vertex (1, 1), and a grid one cell
    // wide or high moves none. Each coordinate sways by its own position, x by x and y by y,
    // unlike in Waves.
    for (int i = 1; i < g->getCellsX(); ++i) {
        for (int j = 1; j < g->getCellsY(); ++j) {
            const Vec2 o = g->getOriginalVertex(i, j);
            g->setVertex(
                i, j,
                Vec2(o.x + std::sin(phase + o.x * 0.01f) * amp, o.y + std::sin(phase + o.y * 0.01f) * amp));
        }
    }
}

}  // namespace engine
