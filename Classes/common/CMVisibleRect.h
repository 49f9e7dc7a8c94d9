// Fits the 640 × 960 design to the device frame: the real design size grows in one direction
// on frames that are not 2:3, and content laid out for 640 × 960 is centred by the offset.
#pragma once

#include "engine.h"

class CMVisibleRect {
public:
    static void setupVisibleRect(float width, float height);
    static engine::Size getDesignSize() { return s_designSize; }
    static engine::Size getRealDesignSize() { return s_realDesignSize; }
    static float getRealDesignScale() { return s_realDesignScale; }
    static engine::Vec2 getDesignOffset() { return s_designOffset; }

private:
    static engine::Size s_designSize, s_realDesignSize;
    static float s_realDesignScale;
    static engine::Vec2 s_designOffset;
};
