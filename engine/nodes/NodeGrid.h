// Grid effects: a node that draws its children into an off-screen texture and shows that
// texture on a mesh of N × M cells, and the mesh itself, whose vertices grid actions (waves,
// liquid, see GridActions.h) move. Without an active grid the node draws its children normally.
#pragma once

#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "pixels/Renderer.h"
#include "scene/Node.h"

namespace engine {

class GridAction;
class RenderTarget;

// (cells across + 1) × (cells up + 1) vertices over a rectangle in the grid node's space.
class GridBase : public Ref {
public:
    // Null for cell counts below 1 or above 256, or an empty rectangle.
    static GridBase* create(int cellsX, int cellsY, const Rect& rect);
    bool init(int cellsX, int cellsY, const Rect& rect);

    int getCellsX() const { return _cellsX; }
    int getCellsY() const { return _cellsY; }
    Size getGridSize() const { return Size(float(_cellsX), float(_cellsY)); }
    const Rect& getGridRect() const { return _rect; }

    // Vertex (i, j): i = 0 … cellsX from the left, j = 0 … cellsY from the bottom. Out of range
    // reads give (0, 0) and writes are ignored.
    Vec2 getVertex(int i, int j) const;
    Vec2 getOriginalVertex(int i, int j) const;
    void setVertex(int i, int j, const Vec2& p);
    // Every vertex back where it started.
    void reset();
    // Largest distance of any vertex from where it started.
    float maxDisplacement() const;

    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }

    GridBase() = default;

private:
    std::size_t index(int i, int j) const {
        return std::size_t(j) * std::size_t(_cellsX + 1) + std::size_t(i);
    }
    bool inRange(int i, int j) const { return i >= 0 && j >= 0 && i <= _cellsX && j <= _cellsY; }

    int _cellsX = 0, _cellsY = 0;
    Rect _rect;
    bool _active = false;
    std::vector<Vec2> _vertices, _original;
};

class NodeGrid : public Node {
public:
    static NodeGrid* create();
    // With a fixed grid rectangle (in this node's space).
    static NodeGrid* create(const Rect& gridRect);
    bool init() override;
    ~NodeGrid() override;

    // The mesh drawn while it is active (retained; null draws the children normally).
    void setGrid(GridBase* grid);
    GridBase* getGrid() const { return _grid; }
    // The area the children are captured from, in this node's space. Unset (empty), the grid
    // covers the bounding box of the children's content at the time a grid action starts.
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    const Rect& getGridRect() const { return _gridRect; }
    // The rectangle a new grid uses: the grid rectangle, or the children's bounding box, or the
    // visible screen when the children have no size.
    Rect effectiveGridRect() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // The grid action that drives the grid now (set by grid actions), or null.
    GridAction* getGridOwner() const { return _gridOwner; }

private:
    friend class GridAction;
    void visitContent(Renderer& renderer, const AffineTransform& nodeToTarget);
    // Flattens and switches off the grid (its action has gone).
    void releaseGrid();

    GridAction* _gridOwner = nullptr;  // not retained; it points back at this node
    GridBase* _grid = nullptr;         // retained
    RenderTarget* _capture = nullptr;  // retained, reused while the size stays
    Rect _gridRect;
    std::vector<DrawVertex> _vertices;
    std::vector<uint16_t> _indices;
};

}  // namespace engine
