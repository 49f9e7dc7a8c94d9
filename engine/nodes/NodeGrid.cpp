// Grid effects: the mesh and the node that captures its children and draws them through it.
#include "nodes/NodeGrid.h"

#include <algorithm>
#include <cmath>

#include "nodes/GridActions.h"
#include "pixels/RenderTarget.h"
#include "pixels/Texture2D.h"
#include "scene/SceneContext.h"

namespace engine {

// ---- GridBase -------------------------------------------------------------------------------

GridBase* GridBase::create(int cellsX, int cellsY, const Rect& rect) {
    return createPooled<GridBase>(cellsX, cellsY, rect);
}

// Lays out the vertices row by row from the rectangle's origin. Two cells by one over a width of
// 100 give 3 × 2 vertices, at x = 0, 50 and 100. On a refused argument the object is left as it
// was.
bool GridBase::init(int cellsX, int cellsY, const Rect& rect) {
    if (cellsX < 1 || cellsY < 1 || cellsX > 256 || cellsY > 256) return false;
    // The negated comparisons also refuse a NaN size.
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) return false;
    _cellsX = cellsX;
    _cellsY = cellsY;
    _rect = rect;
    _original.resize(std::size_t(cellsX + 1) * std::size_t(cellsY + 1));
    for (int j = 0; j <= cellsY; ++j)
        for (int i = 0; i <= cellsX; ++i)
            _original[index(i, j)] = Vec2(rect.origin.x + rect.size.width * float(i) / float(cellsX),
                                          rect.origin.y + rect.size.height * float(j) / float(cellsY));
    // Both arrays keep the same length and order from here on; reset and maxDisplacement pair them
    // index by index.
    _vertices = _original;
    return true;
}

Vec2 GridBase::getVertex(int i, int j) const { return inRange(i, j) ? _vertices[index(i, j)] : Vec2(); }

Vec2 GridBase::getOriginalVertex(int i, int j) const {
    return inRange(i, j) ? _original[index(i, j)] : Vec2();
}

void GridBase::setVertex(int i, int j, const Vec2& p) {
    // A non-finite position is dropped and the vertex stays where it was, so one bad value from an
    // effect cannot spoil the mesh.
    if (inRange(i, j) && std::isfinite(p.x) && std::isfinite(p.y)) _vertices[index(i, j)] = p;
}

void GridBase::reset() { _vertices = _original; }

float GridBase::maxDisplacement() const {
    float most = 0;
    for (std::size_t k = 0; k < _vertices.size(); ++k)
        most = std::max(most, _vertices[k].distance(_original[k]));
    return most;
}

// ---- NodeGrid -------------------------------------------------------------------------------

NodeGrid* NodeGrid::create() { return createPooled<NodeGrid>(); }

NodeGrid* NodeGrid::create(const Rect& gridRect) {
    NodeGrid* node = create();
    if (node) node->setGridRect(gridRect);
    return node;
}

bool NodeGrid::init() { return Node::init(); }

NodeGrid::~NodeGrid() {
    // Grid actions reach back into this node: let go of them while it is whole.
    stopAllActions();
    // An action that is still held elsewhere would otherwise keep a pointer to a destroyed node.
    if (_gridOwner) _gridOwner->_gridNode = nullptr;
    _gridOwner = nullptr;
    if (_grid) _grid->release();
    if (_capture) _capture->release();
}

// The grid object itself stays attached, flat and inactive, so getGrid still returns it and visit
// takes the plain path.
void NodeGrid::releaseGrid() {
    if (_grid) {
        _grid->reset();
        _grid->setActive(false);
    }
}

void NodeGrid::setGrid(GridBase* grid) {
    if (grid == _grid) return;
    // The new grid is retained before the old one is released, so nothing reachable only through
    // the old one is lost in between.
    if (grid) grid->retain();
    if (_grid) _grid->release();
    _grid = grid;
}

namespace {

// Union of the content rectangles of `node`'s subtree, in the space `toSpace` maps node space to.
void unionContent(const Node* node, const AffineTransform& toSpace, bool includeSelf, Rect& box, bool& any) {
    // A hidden node hides its whole subtree, so none of it counts.
    if (!node->isVisible()) return;
    if (includeSelf && node->getContentSize().width > 0 && node->getContentSize().height > 0) {
        Rect r = toSpace.applyRect(Rect(Vec2::ZERO, node->getContentSize()));
        // The first rectangle replaces the box instead of joining it; otherwise the empty starting
        // box could pull the origin into the result.
        box = any ? box.unionWithRect(r) : r;
        any = true;
    }
    // Nodes without a size still pass their children on. The child's own transform applies first,
    // so each rectangle ends up in the space the walk started from.
    for (const Node* child : node->getChildren())
        unionContent(child, toSpace * child->getNodeToParentTransform(), true, box, any);
}

}  // namespace

Rect NodeGrid::effectiveGridRect() const {
    if (_gridRect.size.width > 0 && _gridRect.size.height > 0) return _gridRect;
    Rect box;
    bool any = false;
    // Identity keeps the result in this node's space, and the node's own content size is left out:
    // only descendants count.
    unionContent(this, AffineTransform::IDENTITY, false, box, any);
    if (any && box.size.width >= 1 && box.size.height >= 1) return box;
    // Nothing with a size: the visible screen, seen from this node.
    const SceneContext& context = sceneContext();
    // The screen is a world rectangle, so it is mapped back through the node's transform; 640 ×
    // 960 stands in when the context reports no size.
    Rect screen(context.visibleOrigin(), context.visibleSize());
    if (screen.size.width <= 0 || screen.size.height <= 0) screen = Rect(0, 0, 640, 960);
    return getWorldToNodeTransform().applyRect(screen);
}

// Draws in the usual order: children with negative z, the node itself, then the rest. It takes the
// node's finished transform, whereas Node::visit takes the parent's and would bring the node's own
// position into the capture.
void NodeGrid::visitContent(Renderer& renderer, const AffineTransform& nodeToTarget) {
    // The loop below stops at the first child whose z is not negative, so the children must be
    // sorted first.
    sortAllChildren();
    std::size_t i = 0;
    const auto& children = _children;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        children[i]->visit(renderer, nodeToTarget);
    draw(renderer, nodeToTarget);
    for (; i < children.size(); ++i) children[i]->visit(renderer, nodeToTarget);
}

void NodeGrid::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    // Removed actions are not told to stop: a grid whose action no longer runs is switched off.
    if (_grid && _grid->isActive() && getNumberOfRunningActions() == 0) {
        if (_gridOwner) _gridOwner->_gridNode = nullptr;
        _gridOwner = nullptr;
        releaseGrid();
    }
    // Without an active grid no capture is made and the node behaves like a plain one.
    if (!_grid || !_grid->isActive()) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const Rect rect = _grid->getGridRect();

    // Capture at the resolution the node is shown at.
    const float sx = std::sqrt(nodeToWorld.a * nodeToWorld.a + nodeToWorld.b * nodeToWorld.b);
    const float sy = std::sqrt(nodeToWorld.c * nodeToWorld.c + nodeToWorld.d * nodeToWorld.d);
    float scale = clampf(std::max(sx, sy), 0.05f, 4.0f);
    double w = std::ceil(double(rect.size.width) * scale), h = std::ceil(double(rect.size.height) * scale);
    // Keeps the capture within 4096 pixels a side. A 3000 × 1000 area at scale 2 wants 6000 ×
    // 2000; the scale drops to about 1.365 and the capture becomes 4096 × 1366. The min guards
    // against ceil going one pixel over after float rounding.
    if (w > 4096 || h > 4096) {
        scale *= float(4096.0 / std::max(w, h));
        w = std::min(4096.0, std::ceil(double(rect.size.width) * scale));
        h = std::min(4096.0, std::ceil(double(rect.size.height) * scale));
    }
    const int width = std::max(1, int(w)), height = std::max(1, int(h));
    // The target is reused until its pixel size changes, so a node that keeps changing scale
    // allocates a new one whenever the rounded size differs.
    if (!_capture || _capture->getWidth() != width || _capture->getHeight() != height) {
        if (_capture) _capture->release();
        _capture = RenderTarget::create(width, height);
        if (_capture) _capture->retain();
    }
    // If no target can be made, the children are still shown, just without the effect.
    if (!_capture) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The target still holds the previous frame, both colour and stencil, so both are cleared
    // before drawing.
    _capture->clear(0, 0, 0, 0);
    _capture->clearStencil(0);
    renderer.pushTarget(_capture);
    // The translation applies first, so the rectangle's corner falls on pixel (0, 0). A point 10
    // units right of it at scale 2 falls on pixel column 20.
    const AffineTransform nodeToCapture =
        AffineTransform::scaling(scale, scale) * AffineTransform::translation(-rect.origin.x, -rect.origin.y);
    visitContent(renderer, nodeToCapture);
    // The capture must be popped before the mesh is drawn; otherwise the mesh would go into the
    // very texture it samples.
    renderer.popTarget();
    if (_capture->getTexture()) _capture->getTexture()->touch();

    // The mesh: every vertex where the grid has moved it, sampling the capture where it began.
    const int cx = _grid->getCellsX(), cy = _grid->getCellsY();
    _vertices.resize(std::size_t(cx + 1) * std::size_t(cy + 1));
    const uint32_t color = Renderer::modulateColor(Color3B::WHITE, _displayedOpacity);
    for (int j = 0; j <= cy; ++j) {
        for (int i = 0; i <= cx; ++i) {
            const Vec2 p = nodeToWorld.apply(_grid->getVertex(i, j));
            const Vec2 o = _grid->getOriginalVertex(i, j);
            DrawVertex& v = _vertices[std::size_t(j) * std::size_t(cx + 1) + std::size_t(i)];
            v.x = p.x;
            v.y = p.y;
            // Texture coordinates are in texels, not 0 to 1, and come from the original position.
            // With the rectangle at x = 10 and scale 2, a vertex that began at 60 samples column
            // 100 wherever it has moved.
            v.u = (o.x - rect.origin.x) * scale;
            v.v = (o.y - rect.origin.y) * scale;  // capture rows run bottom-up
            v.color = color;
        }
    }
    _indices.clear();
    for (int j = 0; j < cy; ++j) {
        for (int i = 0; i < cx; ++i) {
            const auto a = uint16_t(j * (cx + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + cx + 1),
                       d = uint16_t(c + 1);
            // Two triangles share the diagonal a–d. In a grid two cells wide, the first cell has a
            // = 0, b = 1, c = 3, d = 4 and gives 0, 1, 4 and 0, 4, 3.
            _indices.insert(_indices.end(), {a, b, d, a, d, c});
        }
    }
    DrawParams params;
    params.texture = _capture->getTexture();
    params.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    renderer.drawTriangles(params, _vertices.data(), _indices.data(), _indices.size());
}

}  // namespace engine
