// Outline of a food picture: for every pixel column, the heights of its topmost and lowest
// opaque pixels. The sprinkle shaker and the sauce painter use it to know where things stick.
#pragma once

#include <vector>

#include "engine.h"

class PicHelp {
public:
    // A pixel counts as opaque when its alpha is above this.
    static constexpr int kOpaqueAlpha = 150;

    // Fills one entry per column, left to right, in pixels up from the picture's bottom edge:
    // `topList` the top of the topmost opaque pixel, `bottomList` the top of the lowest one
    // (height - row index, rows counted from the top); 0 for both in a column with none.
    static void caluteImage(engine::RenderTexture* renderedPicture, std::vector<int>& topList,
                            std::vector<int>& bottomList);
    static void caluteImage(const engine::RenderTarget* renderedPicture, std::vector<int>& topList,
                            std::vector<int>& bottomList);

    // Draws `node` and its children alone into a new off-screen texture of `size` (whole
    // pixels), with the node's anchor and position at (0, 0) and no scale or rotation during
    // the drawing (all restored afterwards). Null for an empty size or a null node.
    static engine::RenderTexture* renderAlone(engine::Node* node, const engine::Size& size);
};
