// What the picture-reader fuzzing found: corrupt and truncated picture data must be refused with
// one log line, not decoded into a picture of the size its header claims.
#include <gtest/gtest.h>

#include "pixels/Image.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/PlistText.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// Encodes a small opaque gradient as JPEG and PNG, then feeds damaged copies and the intact bytes
// back through initWithImageData. Each damaged copy must leave an empty image and a single log
// line. The intact bytes serve as the control: a reader that refused everything would get through
// the damaged cases but fail the last loop.
RefPtr<Image> gradient(int w, int h) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            // The cast keeps the low eight bits, so the ramp wraps: x = 40 gives 280, stored as
            // 24.
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t((x ^ y) * 3);
            p[3] = 255;
        }
    RefPtr<Image> image(new Image());
    // The RefPtr holds its own reference, so the one that came with new is dropped here; without
    // this the image would leak.
    image->release();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), w, h, true));
    return image;
}

TEST(PictureReaderTest, TruncatedAndCorruptDataIsRefused) {
    RefPtr<Image> source = gradient(64, 48);
    const std::vector<uint8_t> jpeg = source->encodeJPEG(90), png = source->encodePNG(true);
    // The cuts below rely on these sizes: begin() + 33 and end() - 40 must stay inside the data.
    ASSERT_GT(jpeg.size(), 200u);
    ASSERT_GT(png.size(), 200u);
    std::vector<uint8_t> jpegHoles = jpeg;
    // The first third and the last two bytes stay as encoded, so the end marker survives and the
    // damage lies between.
    for (std::size_t i = jpeg.size() / 3; i < jpeg.size() - 2; i += 17) jpegHoles[i] = 0xFF;  // stray markers
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"jpeg cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"jpeg without its end", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 40)},
        {"jpeg with stray markers", jpegHoles},
        {"png cut in half", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
        {"png header only", std::vector<uint8_t>(png.begin(), png.begin() + 33)},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case makes the count of one apply to that case alone.
        LogCapture log;
        RefPtr<Image> image(new Image());
        image->release();
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_TRUE(image->isEmpty()) << c.name;
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
    }
    // The whole files still read.
    for (const auto* whole : {&jpeg, &png}) {
        RefPtr<Image> image(new Image());
        image->release();
        ASSERT_TRUE(image->initWithImageData(whole->data(), whole->size()));
        EXPECT_EQ(image->getWidth(), 64);
        EXPECT_EQ(image->getHeight(), 48);
    }
}

}  // namespace
