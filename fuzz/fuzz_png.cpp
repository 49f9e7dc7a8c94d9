// Fuzz target for the picture reader: any bytes given to Image must either decode into a
// consistent picture or be refused, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "pixels/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    auto* image = new engine::Image();
    if (image->initWithImageData(data, size)) {
        const std::size_t expected = std::size_t(image->getWidth()) * std::size_t(image->getHeight()) * 4;
        if (image->getWidth() <= 0 || image->getHeight() <= 0 || image->getDataLen() != expected ||
            image->getWidth() > engine::Image::kMaxDimension ||
            image->getHeight() > engine::Image::kMaxDimension)
            std::abort();
        // Touch every byte so that a short buffer shows up under AddressSanitizer.
        unsigned sum = 0;
        for (std::size_t i = 0; i < image->getDataLen(); ++i) sum += image->getData()[i];
        if (!image->hasAlpha() && image->getDataLen() >= 4 && image->getData()[3] != 255) std::abort();
        (void)sum;
    } else if (!image->isEmpty()) {
        std::abort();  // a refused picture must stay empty
    }
    image->release();
    return 0;
}
