// Column profile of a rendered picture.
#include "PicHelp.h"

using namespace engine;

void PicHelp::caluteImage(RenderTexture* renderedPicture, std::vector<int>& topList,
                          std::vector<int>& bottomList) {
    caluteImage(renderedPicture ? renderedPicture->getTarget() : nullptr, topList, bottomList);
}

void PicHelp::caluteImage(const RenderTarget* picture, std::vector<int>& topList,
                          std::vector<int>& bottomList) {
    topList.clear();
    bottomList.clear();
    if (!picture) return;
    const int width = picture->getWidth(), height = picture->getHeight();
    topList.assign(std::size_t(width), 0);
    bottomList.assign(std::size_t(width), 0);
    // The target stores its bottom row first: target row y is picture row (height - 1 - y)
    // counted from the top, so a pixel's height above the bottom edge is y + 1. Premultiplied
    // texels keep the straight alpha byte, so the test needs no conversion.
    std::vector<int> lowest(std::size_t(width), -1), highest(std::size_t(width), -1);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = picture->row(y);
        for (int x = 0; x < width; ++x) {
            if (texelA(row[x]) <= kOpaqueAlpha) continue;
            if (lowest[x] < 0) lowest[x] = y;
            highest[x] = y;
        }
    }
    for (int x = 0; x < width; ++x) {
        if (lowest[x] < 0) continue;
        bottomList[x] = lowest[x] + 1;
        topList[x] = highest[x] + 1;
    }
}

RenderTexture* PicHelp::renderAlone(Node* node, const Size& size) {
    if (!node) return nullptr;
    const int w = int(size.width), h = int(size.height);
    if (w < 1 || h < 1) return nullptr;
    RenderTexture* texture = RenderTexture::create(w, h);
    if (!texture) return nullptr;
    const Vec2 anchor = node->getAnchorPoint(), position = node->getPosition();
    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    const float rotX = node->getRotationSkewX(), rotY = node->getRotationSkewY();
    node->setAnchorPoint(Vec2::ZERO);
    node->setPosition(Vec2::ZERO);
    node->setScale(1.0f);
    node->setRotation(0);
    texture->beginWithClear(0, 0, 0, 0, 0, 0);
    texture->visitNode(node);
    texture->end();
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setRotationSkewX(rotX);
    node->setRotationSkewY(rotY);
    return texture;
}
