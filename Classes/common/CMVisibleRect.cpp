/*
 * Derives the real design size, scale and centring offset from the frame and keeps them in
 * statics, which hold 640 × 960 defaults until the setup runs.
 */
#include "common/CMVisibleRect.h"

#include <algorithm>

using namespace engine;

Size CMVisibleRect::s_designSize{640, 960};
Size CMVisibleRect::s_realDesignSize{640, 960};
float CMVisibleRect::s_realDesignScale = 1.0f;
Vec2 CMVisibleRect::s_designOffset;

void CMVisibleRect::setupVisibleRect(float width, float height) {
    s_designSize = Size(width, height);
    View* view = Director::getInstance()->getView();
    const Size frame = view ? view->getFrameSize() : s_designSize;
    const float scale = std::min(frame.width / width, frame.height / height);
    // A 1536 × 2048 frame gives scale 2.133, a real size of 720 × 960 and an offset of (40, 0).
    s_realDesignSize = Size(frame.width / scale, frame.height / scale);
    s_realDesignScale = 1.0f / scale;
    s_designOffset = Vec2((s_realDesignSize.width - width) / 2, (s_realDesignSize.height - height) / 2);
    if (view)
        view->setDesignResolutionSize(s_realDesignSize.width, s_realDesignSize.height,
                                      ResolutionPolicy::ShowAll);
}
