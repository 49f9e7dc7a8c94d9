// Text labels: ink stays inside the box, alignment places it where asked, lines break at the box
// width, UTF-8 decodes, colours apply, fonts fall back to DejaVu Sans, and bitmap-font labels draw
// from the default font.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pixels/Font.h"
#include "nodes/Label.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/PlistText.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// Draws labels on a canvas and judges them by the ink that comes out, so alignment, wrapping and
// colour are checked in pixels. The usual path is to build a label, hand it with a fresh Canvas to
// drawCentred, and compare the returned InkBox with the box worked out from the label's
// dimensions; other tests read line counts, content sizes, the resolved font path or the captured
// log. A canvas drawn on twice would mix the ink of both drawings, which is why loops make a new
// one for each case. The font is named by its full path, so these labels do not depend on a font
// search.
const std::string kFont = std::string(SPLASH_FONT_DIR) + "/DejaVuSans.ttf";

// Draws `label` centred at (300, 150) on a 600 × 300 canvas and returns its ink.
InkBox drawCentred(Label* label, Canvas& canvas) {
    // The expected boxes rely on the label being placed by its centre: a 380 × 130 label here
    // covers x 300 ± 190 and y 150 ± 65.
    label->setPosition(300, 150);
    label->visit(canvas.renderer, AffineTransform::IDENTITY);
    return inkBox(*canvas.target);
}

TEST(LabelTest, DialogBoxAlignmentsKeepInkInsideTheBox) {
    // The box spans x 110 … 490 and y 85 … 215 on the canvas; each edge of the ink must lie in
    // its range, and for centred text the ink's centre near the box's centre (-1: not checked).
    struct Range {
        // Both ends are inclusive and count pixels, so a box that ends at 490 allows 489 at most.
        // y grows upwards, which is why a TOP label has its maxY close to 214.
        int lo, hi;
    };
    // Each case pins only the edges its alignment decides. LEFT holds minX to 110 … 114, while
    // maxX may fall anywhere in the box. The slack leaves room for the space around a glyph and,
    // at the bottom (85 … 96), for the descent that no letter of "Hello" uses.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Range minX, maxX, minY, maxY;
        double centerX, centerY;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, {110, 114}, {110, 489}, {85, 214}, {204, 214}, -1, -1},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, {110, 489}, {485, 489}, {85, 96}, {85, 214}, -1, -1},
        {TextHAlignment::CENTER,
         TextVAlignment::CENTER,
         {110, 489},
         {110, 489},
         {85, 214},
         {85, 214},
         300,
         150},
        {TextHAlignment::CENTER, TextVAlignment::TOP, {110, 489}, {110, 489}, {85, 214}, {204, 214}, 300, -1},
    };
    for (const Case& c : cases) {
        Canvas canvas(600, 300);
        Label* label = Label::createWithTTF("Hello", kFont, 24, Size(380, 130), c.h, c.v);
        ASSERT_NE(label, nullptr);
        // With dimensions given, the content size is the box asked for, not the size of the text
        // in it.
        EXPECT_EQ(label->getContentSize(), Size(380, 130));
        const InkBox ink = drawCentred(label, canvas);
        ASSERT_FALSE(ink.empty());
        // The distance from the start of the array is the case's index. This needs c to be a
        // reference into cases; a copy would have an unrelated address.
        const int at = int(&c - cases);
        EXPECT_GE(ink.minX, c.minX.lo) << at;
        EXPECT_LE(ink.minX, c.minX.hi) << at;
        EXPECT_GE(ink.maxX, c.maxX.lo) << at;
        EXPECT_LE(ink.maxX, c.maxX.hi) << at;
        EXPECT_GE(ink.minY, c.minY.lo) << at;
        EXPECT_LE(ink.minY, c.minY.hi) << at;
        EXPECT_GE(ink.maxY, c.maxY.lo) << at;
        EXPECT_LE(ink.maxY, c.maxY.hi) << at;
        if (c.centerX >= 0) {
            EXPECT_NEAR(ink.centerX(), c.centerX, 2.0) << at;
        }
        if (c.centerY >= 0) {
            EXPECT_NEAR(ink.centerY(), c.centerY, 2.5) << at;
        }
    }
}

TEST(LabelTest, BitmapFontDialogMessageIsCentredAndWrapped) {
    Canvas canvas(600, 300);
    Label* label = Label::createWithBMFont("fonts/dialog.fnt", "Do you want to start over with a new game?");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isBMFont());
    // Alignment and dimensions are set after creation here, so the setters themselves have to lay
    // the text out again before the line count is read.
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setDimensions(380, 130);
    EXPECT_GE(label->getStringNumLines(), 2) << "too wide for one line of 380 points at 24 points";
    const InkBox ink = drawCentred(label, canvas);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.minX, 110);
    EXPECT_LT(ink.maxX, 490);
    EXPECT_GE(ink.minY, 85);
    EXPECT_LT(ink.maxY, 215);
    EXPECT_NEAR(ink.centerX(), 300.0, 3.0);
    EXPECT_NEAR(ink.centerY(), 150.0, 4.0);
}

// The text overflows both ways: five lines at 24 points need far more than 40 points of height,
// and the last word is wider than 100. Ink outside the box would mean that only one direction is
// cut.
TEST(LabelTest, TextThatDoesNotFitIsCutAtTheBox) {
    Canvas canvas(600, 300);
    Label* label = Label::createWithTTF("Aaaa\nBbbb\nCccc\nDddd\nAveryveryverylongwordindeed", kFont, 24,
                                        Size(100, 40), TextHAlignment::LEFT, TextVAlignment::TOP);
    const InkBox ink = drawCentred(label, canvas);  // box x 250 … 350, y 130 … 170
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.minX, 250);
    EXPECT_LT(ink.maxX, 350);
    EXPECT_GE(ink.minY, 130);
    EXPECT_LT(ink.maxY, 170);
}

TEST(LabelTest, LinesBreakAtTheWidthAndAtNewlines) {
    Label* label = Label::createWithTTF("one two three four five six", kFont, 20);
    EXPECT_EQ(label->getStringNumLines(), 1);
    // Height of one unwrapped line, taken before any width is set, as the unit for the wrapped
    // height below.
    const float oneLine = label->getContentSize().height;
    EXPECT_NEAR(oneLine, label->getLineHeight(), 1.0);
    // Height 0 leaves the height free: only the width is fixed, and the label grows by one line
    // height for each line.
    label->setDimensions(90, 0);
    EXPECT_GE(label->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 90);
    EXPECT_NEAR(label->getContentSize().height, oneLine * label->getStringNumLines(), 2.0);
    Canvas canvas(600, 300);
    const InkBox ink = drawCentred(label, canvas);
    // A box 90 wide centred at 300 spans 255 … 345.
    EXPECT_GE(ink.minX, 255);
    EXPECT_LT(ink.maxX, 345);

    // Zero for both lifts the wrapping width, so only the newlines count below. The empty third
    // line is counted too, which gives 4.
    label->setDimensions(0, 0);
    label->setString("first\nsecond\n\nfourth");
    EXPECT_EQ(label->getStringNumLines(), 4);
    // At 20 points "second" is wider than 40, and there is no space to break at, so the word
    // itself must be split and the four lines become at least five.
    label->setMaxLineWidth(40);
    EXPECT_GE(label->getStringNumLines(), 5) << "a word wider than the line is broken";
}

TEST(LabelTest, SetStringResizesAndEmptyTextDrawsNothing) {
    Label* label = Label::createWithSystemFont("Hi", "Arial", 30);
    const float shortWidth = label->getContentSize().width;
    label->setString("Hi there, how are you");
    // The new text has 21 characters against 2, so three times the width is a low bar that holds
    // whatever the widths of the single letters.
    EXPECT_GT(label->getContentSize().width, shortWidth * 3);
    label->setString("");
    // Empty text counts as no lines at all, not as one empty line, and the label must still accept
    // a visit.
    EXPECT_EQ(label->getStringNumLines(), 0);
    Canvas canvas(600, 300);
    EXPECT_TRUE(drawCentred(label, canvas).empty());
}

TEST(LabelTest, ColoursAndOpacity) {
    // The drawn colour is the product of text colour and node colour, channel by channel: yellow
    // (255, 255, 0) with cyan (0, 255, 255) leaves (0, 255, 0). An alpha of zero on either side
    // must leave no ink.
    struct Case {
        Color4B text;
        Color3B node;
        uint8_t opacity;
        int r, g, b;  // expected channel of the densest ink (-1: no ink at all)
    } cases[] = {
        {Color4B(255, 0, 0, 255), Color3B::WHITE, 255, 255, 0, 0},
        {Color4B::WHITE, Color3B(0, 255, 0), 255, 0, 255, 0},
        {Color4B(255, 255, 0, 255), Color3B(0, 255, 255), 255, 0, 255, 0},
        {Color4B::WHITE, Color3B::WHITE, 0, -1, -1, -1},
        {Color4B(255, 255, 255, 0), Color3B::WHITE, 255, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Canvas canvas(600, 300);
        Label* label = Label::createWithTTF("Ink", kFont, 48);
        label->setTextColor(c.text);
        label->setColor(c.node);
        label->setOpacity(c.opacity);
        const InkBox ink = drawCentred(label, canvas);
        if (c.r < 0) {
            EXPECT_TRUE(ink.empty());
            continue;
        }
        ASSERT_FALSE(ink.empty());
        // Searches for the texel with the highest alpha. Glyph edges are only partly covered and
        // would show weakened channels, so just a fully covered texel can be compared with the
        // plain colour.
        uint32_t best = 0;
        for (int y = ink.minY; y <= ink.maxY; ++y)
            for (int x = ink.minX; x <= ink.maxX; ++x)
                if (texelA(canvas.target->pixelAt(x, y)) > texelA(best)) best = canvas.target->pixelAt(x, y);
        EXPECT_NEAR(texelR(best), c.r, 2);
        EXPECT_NEAR(texelG(best), c.g, 2);
        EXPECT_NEAR(texelB(best), c.b, 2);
        EXPECT_GE(texelA(best), 250) << "stems of large glyphs are fully covered";
    }
}

TEST(LabelTest, ShownLargerItIsRasterisedLarger) {
    Label* label = Label::createWithTTF("Scale", kFont, 20);
    Canvas small(600, 300), large(600, 300);
    label->setPosition(150, 75);
    label->visit(small.renderer, AffineTransform::IDENTITY);
    // Scaling by 2 takes the label's position (150, 75) to (300, 150). This visit has to come
    // last, because the texture width checked below is the one left by the latest drawing.
    label->visit(large.renderer, AffineTransform::scaling(2, 2));
    const InkBox a = inkBox(*small.target, 128), b = inkBox(*large.target, 128);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(b.maxX - b.minX, 2 * (a.maxX - a.minX), 3);
    EXPECT_NEAR(b.centerX(), 300, 3);
    ASSERT_NE(label->getTextTexture(), nullptr);
    EXPECT_NEAR(label->getTextTexture()->getPixelsWide(), 2 * label->getContentSize().width, 1)
        << "the texture follows the shown scale, so large text stays sharp";
}

TEST(LabelTest, MissingFontFallsBackToDejaVuAndIsLoggedOnce) {
    // The capture has to stand before the first label is made, since the missing font is reported
    // while that label is created.
    LogCapture log;
    Label* label = Label::createWithTTF("Fallback", "fonts/NoSuchFont.ttf", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getResolvedFontPath().find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(log.count("NoSuchFont.ttf"), 1);
    Label::createWithTTF("Again", "fonts/NoSuchFont.ttf", 24);
    EXPECT_EQ(log.count("NoSuchFont.ttf"), 1);
    // A family name is no file path: it resolves to DejaVu as well, and the word "Bold" in it
    // selects the bold face.
    Label* bold = Label::createWithSystemFont("Bold", "Arial Bold", 24);
    EXPECT_NE(bold->getResolvedFontPath().find("DejaVuSans-Bold.ttf"), std::string::npos);
    Label* named = Label::createWithTTF("By name", "DejaVuSerif.ttf", 24);
    EXPECT_NE(named->getResolvedFontPath().find("DejaVuSerif.ttf"), std::string::npos)
        << "a bare file name of the system font folder is found";
    EXPECT_EQ(log.lines.size(), 1u) << "family names and found fonts are not faults";
    Canvas canvas(600, 300);
    EXPECT_FALSE(drawCentred(label, canvas).empty());
}

TEST(LabelTest, BitmapFontSizeComesFromItsFile) {
    TempFolder dir;
    // Two lines without pages or characters are enough, as only the size is wanted from the file.
    // The width comparison below holds while kDefaultFontSize stays under 40.
    const std::string fnt =
        dir.write("title.fnt", "info face=\"Title\" size=40 bold=0\ncommon lineHeight=48\n");
    Label* label = Label::createWithBMFont(fnt, "Menu");
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 40);
    Label* plain = Label::createWithBMFont("fonts/none.fnt", "Menu");
    EXPECT_FLOAT_EQ(plain->getBMFontSize(), Label::kDefaultFontSize);
    EXPECT_GT(label->getContentSize().width, plain->getContentSize().width);
}

TEST(LabelTest, Utf8Decoding) {
    // Broken input gives one U+FFFD for each byte that cannot be used: the cut-off E2 9C gives
    // two, the surrogate ED A0 80 three. The literal "a\xFF" "b" is split because a hex escape
    // takes every hex digit that follows, and b is one.
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"abc", U"abc"},
        {"h\xC3\xA9llo", U"h\u00E9llo"},
        {"\xE2\x9C\x93 ok", U"\u2713 ok"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF"
         "b",
         U"a\uFFFD"
         "b"},
        {"\xC3", U"\uFFFD"},
        {"x\xE2\x9C", U"x\uFFFD\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::decodeUtf8(c.in), c.out) << c.in;

    text::TextLayout layout;
    ASSERT_TRUE(text::layoutText(kFont, "h\xC3\xA9llo \xE2\x9C\x93", text::LayoutOptions(), layout));
    // Glyphs are counted by character, not by byte: five letters, the space and the check mark
    // make 7, from 10 bytes of input.
    EXPECT_EQ(layout.glyphs.size(), 7u);
    EXPECT_EQ(layout.lineCount, 1);
    Canvas canvas(600, 300);
    Label* label = Label::createWithTTF("\xE2\x9C\x93 \xC3\xA9t\xC3\xA9 \xFF\xFE", kFont, 32);
    EXPECT_FALSE(drawCentred(label, canvas).empty());
}

}  // namespace

namespace {

TEST(LabelTest, NonsenseSizesAreRefusedWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN compares false with every number, so a plain "too small" or "too large" test lets it
    // through; infinity and 1e9 try the upper limit, zero and -5 the lower.
    for (float bad : {nan, inf, -inf, -5.0f, 0.0f, 1e9f}) {
        Label* label = Label::createWithTTF("Size", kFont, bad, Size(bad, bad));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->getFontSize() > 0 && label->getFontSize() <= 1024) << bad;
        // The setters get the same values as the creation did, since they are a second way in for
        // a bad number.
        label->setFontSize(bad);
        label->setDimensions(bad, bad);
        label->setMaxLineWidth(bad);
        label->setLineSpacing(bad);
        const Size s = label->getContentSize();
        EXPECT_TRUE(std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0 && s.height >= 0)
            << bad;
        Canvas canvas(100, 100);
        label->setPosition(50, 50);
        label->visit(canvas.renderer, AffineTransform::scaling(1000, 1000));  // rasterised at a bounded size
        if (label->getTextTexture()) {
            EXPECT_LE(label->getTextTexture()->getPixelsWide() * label->getTextTexture()->getPixelsHigh(),
                      4 << 20);
        }
    }
    // 300 wide letters at 1024 points, shown four times larger, would need a texture hundreds of
    // thousands of pixels wide if nothing limited it.
    Label* big = Label::createWithTTF(std::string(300, 'W'), kFont, 1024);
    Canvas canvas(100, 100);
    big->visit(canvas.renderer, AffineTransform::scaling(4, 4));
    ASSERT_NE(big->getTextTexture(), nullptr);
    EXPECT_LE(big->getTextTexture()->getPixelsWide() * big->getTextTexture()->getPixelsHigh(), 4 << 20);
    // The width needs its own limit: a strip of 100000 × 40 pixels would still pass the area check
    // of 4 << 20 = 4194304.
    EXPECT_LE(big->getTextTexture()->getPixelsWide(), 8192);
}

}  // namespace
