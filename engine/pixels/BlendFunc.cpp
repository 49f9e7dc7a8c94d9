// Blend factor numbers from content files.
#include "pixels/BlendFunc.h"

namespace engine {

// Maps by switch because a cast would not do: the enum counts up from 0 without the gap in the
// file numbers. So 0x302 gives SRC_ALPHA, whose own value is 4, while 2 matches no case and
// returns the caller's fallback.
BlendFactor blendFactorFromNumber(int number, BlendFactor fallback) {
    switch (number) {
        case 0:
            return BlendFactor::ZERO;
        case 1:
            return BlendFactor::ONE;
        case 0x300:
            return BlendFactor::SRC_COLOR;
        case 0x301:
            return BlendFactor::ONE_MINUS_SRC_COLOR;
        case 0x302:
            return BlendFactor::SRC_ALPHA;
        case 0x303:
            return BlendFactor::ONE_MINUS_SRC_ALPHA;
        case 0x304:
            return BlendFactor::DST_ALPHA;
        case 0x305:
            return BlendFactor::ONE_MINUS_DST_ALPHA;
        case 0x306:
            return BlendFactor::DST_COLOR;
        case 0x307:
            return BlendFactor::ONE_MINUS_DST_COLOR;
        default:
            return fallback;
    }
}

}  // namespace engine
