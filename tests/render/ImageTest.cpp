// Pictures: PNG/JPEG round trips, bad files, the texture cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "nodes/Sprite.h"
#include "pixels/TextureCache.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// Each channel follows its own formula, so swapped channels, rows or columns show up in a
// comparison. The casts wrap modulo 256: at x = 7 red is 280, stored as 24. In the sizes used here
// x stays at most 8 and y at most 7, so alpha lies between 40 and 207 and no pixel is fully opaque
// or fully clear.
Color4B gradient(int x, int y) {
    return Color4B(uint8_t(x * 40), uint8_t(y * 30), uint8_t(200 - x * 10), uint8_t(40 + x * 20 + y));
}

}  // namespace

TEST(Image, PngSavedWithAlphaIsReadBackEqual) {
    const std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(writePng(path, 6, 5, gradient));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getWidth(), 6);
    EXPECT_EQ(back.getHeight(), 5);
    EXPECT_TRUE(back.hasAlpha());
    EXPECT_EQ(back.getFileType(), Image::Format::PNG);
    auto expected = makeRGBA(6, 5, gradient);
    // Must hold before the comparison below, which takes its length from the expected bytes alone:
    // 6 * 5 pixels of 4 bytes are 120, and a shorter buffer would be read past its end.
    ASSERT_EQ(back.getDataLen(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), back.getData()));
    std::remove(path.c_str());
}

TEST(Image, PngSavedWithoutAlphaIsOpaqueRgb) {
    auto rgba = makeRGBA(4, 3, gradient);
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 4, 3));
    const std::string path = tempPath("rgb.png");
    ASSERT_TRUE(image.saveToFile(path, false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_FALSE(back.hasAlpha());
    // Decoded data has four bytes per pixel even without alpha, hence the stride of 4 over 4 * 3 =
    // 12 pixels. The colours must come back as they were, not multiplied by the dropped alpha, and
    // the fourth byte is filled with 255 although the source had 40 at the first pixel.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(back.getData()[i * 4 + 0], rgba[i * 4 + 0]);
        EXPECT_EQ(back.getData()[i * 4 + 2], rgba[i * 4 + 2]);
        EXPECT_EQ(back.getData()[i * 4 + 3], 255);
    }
    std::remove(path.c_str());
}

TEST(Image, JpegIsWrittenAsRgbAndReadsBackClose) {
    // One flat colour keeps the loss of JPEG small enough for a tolerance of 4. The alpha of 128
    // can't be stored in the file, so it must read back as 255.
    auto rgba = makeRGBA(16, 16, [](int, int) { return Color4B(200, 100, 50, 128); });
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 16, 16));
    const std::string path = tempPath("photo.jpg");
    ASSERT_TRUE(image.saveToFile(path));
    std::vector<uint8_t> head(3);
    {
        // The inner block closes the stream before the file is decoded and removed.
        std::ifstream f(path, std::ios::binary);
        f.read(reinterpret_cast<char*>(head.data()), 3);
    }
    // FF D8 is the marker that starts a JPEG stream, so the extension chose the format of the file
    // and not just its name.
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8);
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getFileType(), Image::Format::JPG);
    EXPECT_FALSE(back.hasAlpha());
    EXPECT_NEAR(back.getData()[0], 200, 4);
    EXPECT_NEAR(back.getData()[1], 100, 4);
    EXPECT_NEAR(back.getData()[2], 50, 4);
    EXPECT_EQ(back.getData()[3], 255);
    std::remove(path.c_str());
}

TEST(Image, UnknownExtensionOrEmptyPictureIsNotSaved) {
    LogCapture logs;
    auto rgba = makeRGBA(2, 2, gradient);
    Image image;
    // This picture is valid, so the two failed saves of it below come from the extension and from
    // the folder. Together with the empty picture that makes three refusals and three log lines.
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 2, 2));
    EXPECT_FALSE(image.saveToFile(tempPath("x.bmp")));
    Image empty;
    EXPECT_FALSE(empty.saveToFile(tempPath("empty.png")));
    EXPECT_FALSE(image.saveToFile("/nonexistent-folder/x.png"));
    EXPECT_EQ(logs.lines.size(), 3u);
}

// Every bad picture: false, an empty image, exactly one log line naming the file.
TEST(Image, BadFilesFailWithOneLogLine) {
    const std::string good = tempPath("good.png");
    ASSERT_TRUE(writePng(good, 8, 8, gradient));
    std::vector<uint8_t> bytes;
    {
        std::ifstream f(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    struct Case {
        std::string name;
        std::vector<uint8_t> content;
        bool create;
    };
    // The first half still begins with the PNG signature, so the file is recognised as a PNG and
    // fails for what is cut off.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    std::vector<uint8_t> corrupt = bytes;
    // Bytes 0 to 32 are the signature (8) and the IHDR chunk (25), and the last 12 are the IEND
    // chunk. Both ends stay intact, so the damage lies between them; XOR with a nonzero value
    // changes each byte it touches.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    // The segment after FF E0 announces 0x0010 = 16 bytes, its length field included, but the data
    // ends after 7 of them.
    std::vector<uint8_t> badJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
    const std::vector<Case> cases = {
        {"missing.png", {}, false},
        {"empty.png", {}, true},
        {"truncated.png", truncated, true},
        {"corrupt.png", corrupt, true},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, true},
        {"bad.jpg", badJpeg, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(c.name);
        // A file left by an earlier run would turn the missing case into another one.
        std::remove(path.c_str());
        if (c.create) writeFile(path, c.content);
        // Created anew for each case, after the file is written, so the count below belongs to
        // this one load.
        LogCapture logs;
        Image image;
        EXPECT_FALSE(image.initWithImageFile(path));
        EXPECT_TRUE(image.isEmpty());
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(path), std::string::npos);
        std::remove(path.c_str());
    }
    std::remove(good.c_str());
}

TEST(Image, SpriteOfMissingOrCorruptPictureIsNullWithOneLogLine) {
    const std::string corrupt = tempPath("corrupt_sprite.png");
    // The signature and the start of an IHDR chunk that announces 13 bytes, none of which follow.
    writeFile(corrupt, std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',
                                            'H', 'D', 'R'});
    for (const std::string& path : {tempPath("no_such_picture.png"), corrupt}) {
        LogCapture logs;
        EXPECT_EQ(Sprite::create(path), nullptr);
        EXPECT_EQ(logs.lines.size(), 1u);
    }
    std::remove(corrupt.c_str());
    TextureCache::destroyInstance();
}

TEST(Image, DataDecodesPngAndRejectsGarbage) {
    auto rgba = makeRGBA(3, 2, gradient);
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 3, 2));
    auto png = image.encodePNG();
    Image back;
    ASSERT_TRUE(back.initWithImageData(png.data(), png.size()));
    // (2, 1) is the last pixel of a 3 by 2 picture, so it matches only if width and row order
    // survived.
    EXPECT_EQ(back.getPixelRGBA(2, 1), image.getPixelRGBA(2, 1));
    LogCapture logs;
    Image bad;
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(bad.initWithImageData(junk, sizeof junk));
    EXPECT_FALSE(bad.initWithImageData(nullptr, 0));
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST(Texture, PremultipliesAndReadsBackStraight) {
    // Texels hold colour multiplied by alpha: 255 * 128 / 255 = 128 for red and 128 * 128 / 255,
    // about 64, for green.
    Texture2D* t = makeTexture(
        2, 1, [](int x, int) { return x == 0 ? Color4B(255, 128, 0, 128) : Color4B(10, 20, 30, 255); });
    EXPECT_EQ(texelR(t->texelAt(0, 0)), 128);
    EXPECT_EQ(texelG(t->texelAt(0, 0)), 64);
    EXPECT_EQ(texelA(t->texelAt(0, 0)), 128);
    EXPECT_TRUE(t->hasAlpha());
    Image* back = t->newImage();
    ASSERT_NE(back, nullptr);
    // Dividing the alpha out again can't restore what rounding lost: green 64 * 255 / 128 is
    // 127.5, hence the tolerance of 1. The second pixel is opaque and comes back exactly.
    EXPECT_NEAR(back->getData()[0], 255, 1);
    EXPECT_NEAR(back->getData()[1], 128, 1);
    EXPECT_EQ(back->getData()[4], 10);
    t->release();
}

TEST(TextureCache, LoadsEachPathOnceAndDropsUnusedOrByKey) {
    const std::string a = tempPath("cache_a.png"), b = tempPath("cache_b.png");
    ASSERT_TRUE(writePng(a, 4, 4, gradient));
    ASSERT_TRUE(writePng(b, 2, 2, gradient));
    TextureCache* cache = TextureCache::getInstance();
    // The cache is shared with other tests, and the counts below are absolute, so it has to start
    // empty.
    cache->removeAllTextures();
    Texture2D* ta = cache->addImage(a);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(cache->addImage(a), ta);
    EXPECT_EQ(cache->getTextureForKey(a), ta);
    Texture2D* tb = cache->addImage(b);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(cache->count(), 2u);

    tb->retain();  // in use elsewhere
    // From here on ta must not be dereferenced: the test took no reference of its own, and the
    // cache gives up its one.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(cache->getTextureForKey(a), nullptr);
    EXPECT_EQ(cache->getTextureForKey(b), tb);

    cache->removeTextureForKey(b);
    EXPECT_EQ(cache->count(), 0u);
    cache->removeTextureForKey(b);  // twice is harmless
    // Only the reference taken by retain() above is left: the first removal gave back the cache's,
    // and the second released nothing more.
    EXPECT_EQ(tb->getReferenceCount(), 1u);
    tb->release();

    // A rewritten file is read afresh after its key was dropped.
    ASSERT_TRUE(writePng(a, 3, 3, gradient));
    Texture2D* again = cache->addImage(a);
    ASSERT_NE(again, nullptr);
    // The width of 3 instead of 4 shows that the new file was decoded.
    EXPECT_EQ(again->getPixelsWide(), 3);
    TextureCache::destroyInstance();
    std::remove(a.c_str());
    std::remove(b.c_str());
}

namespace {
// The CRC that PNG chunks carry, computed bit by bit: it starts from all ones, uses the reflected
// polynomial and inverts the result. 0u - (c & 1) is all ones when the low bit is set and zero
// otherwise, so it masks the polynomial without a branch. Empty input gives 0.
uint32_t crc32(const uint8_t* p, std::size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}
// PNG stores its numbers with the highest byte first: 8000 (0x1F40) becomes 00 00 1F 40.
void putBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
}  // namespace

// A well-formed header announcing an absurd size is refused before any pixel memory is taken.
TEST(Image, AbsurdSizesInTheHeaderAreRefused) {
    auto rgba = makeRGBA(2, 2, gradient);
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 2, 2));
    // The first size is 64,000,000 pixels. The second is only 100,000, as many as 400 by 250, but
    // with one very long side.
    for (auto [w, h] : {std::pair{8000u, 8000u}, std::pair{100000u, 1u}}) {
        std::vector<uint8_t> png = image.encodePNG();
        // IHDR data starts at byte 16 (8 signature + 4 length + 4 type); its CRC follows 13 bytes on.
        putBigEndian(&png[16], w);
        putBigEndian(&png[20], h);
        // The CRC covers the type and the 13 data bytes, 17 from byte 12, and is stored right
        // after them at 12 + 17 = 29. It has to be computed after both sizes are written; a stale
        // one could get the picture refused for its checksum instead of its size.
        putBigEndian(&png[29], crc32(&png[12], 17));
        LogCapture logs;
        Image big;
        EXPECT_FALSE(big.initWithImageData(png.data(), png.size()));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("size out of range"), std::string::npos) << logs.lines[0];
    }
}

// Pictures decoded side by side on workers are the textures addImage would have made, served
// from the cache; a file that is missing or broken is left to addImage and its log line.
TEST(TextureCache, PreloadedPicturesAreTheSameTexturesAddImageMakes) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string a = tempPath("preload_a.png"), b = tempPath("preload_b.png");
    const std::string broken = tempPath("preload_broken.png"), missing = tempPath("preload_missing.png");
    ASSERT_TRUE(writePng(a, 7, 5, gradient));
    ASSERT_TRUE(writePng(b, 3, 4, solid(Color4B(10, 20, 30, 255))));
    // The explicit length of 20 counts the signature (8), the text (11) and the literal's closing
    // NUL.
    writeFile(broken, std::string("\x89PNG\r\n\x1a\n not really", 20));
    Image plain;
    ASSERT_TRUE(plain.initWithImageFile(a));
    // Made without the cache, as the measure for the texels that preload produces.
    Texture2D* reference = Texture2D::createWithImage(&plain);
    ASSERT_NE(reference, nullptr);

    LogCapture log;
    const std::size_t before = cache->count();
    // Five paths, but a is listed twice and two can't be loaded, so the count grows by 2.
    cache->preload({a, b, a, broken, missing});
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(cache->count(), before + 2);
    Texture2D* ta = cache->getTextureForKey(a);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(cache->addImage(a), ta);
    ASSERT_EQ(ta->getPixelsWide(), 7);
    ASSERT_EQ(ta->getPixelsHigh(), 5);
    // 35 is 7 * 5 texels; the size checks above keep the range inside both textures.
    EXPECT_TRUE(std::equal(ta->getTexels(), ta->getTexels() + 35, reference->getTexels()));
    EXPECT_EQ(ta->hasAlpha(), reference->hasAlpha());
    EXPECT_FALSE(cache->getTextureForKey(b)->hasAlpha());
    EXPECT_EQ(cache->addImage(broken), nullptr);
    EXPECT_EQ(log.count("preload_broken.png"), 1);
    for (const std::string& p : {a, b, broken}) {
        cache->removeTextureForKey(p);
        std::remove(p.c_str());
    }
}

// Pictures decoded in the background are waited for when asked for and are the textures a plain
// load makes; removing unused textures forgets prefetched ones no one asked for.
TEST(TextureCache, PrefetchedPicturesAreWaitedForAndForgottenWhenUnused) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string a = tempPath("prefetch_a.png"), b = tempPath("prefetch_b.png");
    ASSERT_TRUE(writePng(a, 9, 4, gradient));
    ASSERT_TRUE(writePng(b, 2, 2, gradient));
    Image plain;
    ASSERT_TRUE(plain.initWithImageFile(a));
    Texture2D* reference = Texture2D::createWithImage(&plain);
    ASSERT_NE(reference, nullptr);

    LogCapture log;
    const std::size_t before = cache->count();
    // The missing file leaves no log line, even by the end of the test, because addImage is never
    // called for it.
    cache->prefetch({a, b, a, tempPath("prefetch_missing.png")});
    EXPECT_EQ(cache->count(), before);  // nothing is cached until asked for
    Texture2D* ta = cache->addImage(a);
    ASSERT_NE(ta, nullptr);
    ASSERT_EQ(ta->getPixelsWide(), 9);
    EXPECT_TRUE(std::equal(ta->getTexels(), ta->getTexels() + 36, reference->getTexels()));
    EXPECT_EQ(cache->addImage(a), ta);
    // Without this reference removeUnusedTextures would drop a as well, and ta would dangle.
    ta->retain();
    cache->removeUnusedTextures();  // b was never asked for: forgotten, a is in use
    EXPECT_EQ(cache->getTextureForKey(b), nullptr);
    EXPECT_EQ(cache->getTextureForKey(a), ta);
    EXPECT_TRUE(log.lines.empty());
    // Gives back the test's own reference first; the removal by key then drops the cache's, and ta
    // is not used after that.
    ta->release();
    cache->removeTextureForKey(a);
    cache->removeTextureForKey(b);
    std::remove(a.c_str());
    std::remove(b.c_str());
}
