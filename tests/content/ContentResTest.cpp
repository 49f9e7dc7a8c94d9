// Checks the resource root that the build's content step made: sample pictures load with their
// sizes and real alpha, the sample atlas lists its frames inside its texture, the particle
// definition names a texture that exists, the sounds and fonts are there.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path is compiled in by the build, so the tests don't depend on the working directory.
const std::string kRes = SPLASH_RES_DIR;

// A decoded image with four bytes per pixel, rows from top to bottom without padding. Alpha is the
// fourth byte: in a 220 wide picture the point (110, 110) is at (110 * 220 + 110) * 4 + 3 = 97243.
// Coordinates aren't checked, so callers must stay within the size.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

// Reads the header first, then the pixels. Returns false if either fails; the size may already be
// filled in by then, so the result must be checked before the picture is used.
bool loadPng(const std::string& path, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it. Asking for
    // RGBA makes libpng convert other layouts; a picture without transparency gets alpha 255.
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means tightly packed rows, which is what alpha() counts on.
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// The value after <key>name</key> in a plist dictionary node.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // Only keys directly in this dictionary are visited, not those of nested ones. The value is
    // the node right after its key.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == name) return k.next_sibling();
    // An empty node can still be asked for children or text and gives empty results, so chained
    // lookups of a missing key end in a failed expectation, not a crash.
    return {};
}

// Collects the whole numbers from text such as "{{2,4},{30,40}}", giving 2, 4, 30, 40. Any
// character other than a digit or minus ends a number, so a decimal point would split one in two.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::string cur;
    // The added comma ends a number that stands last in the text.
    for (char c : text + ",") {
        if ((c >= '0' && c <= '9') || c == '-') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(std::stoi(cur));
            cur.clear();
        }
    }
    return out;
}

struct PictureCase {
    const char* file;
    int width, height;
    int solidX, solidY;  // a point on the thing: opaque
};

class SamplePictures : public ::testing::TestWithParam<PictureCase> {};

// Clear top corners beside an opaque point show that the transparency is real and not a filled
// background.
TEST_P(SamplePictures, LoadWithSizeOpaqueThingAndClearCorners) {
    const PictureCase& c = GetParam();
    Picture pic;
    ASSERT_TRUE(loadPng(kRes + "/sample/" + c.file, pic)) << c.file;
    EXPECT_EQ(pic.width, c.width);
    EXPECT_EQ(pic.height, c.height);
    EXPECT_EQ(pic.alpha(c.solidX, c.solidY), 255);
    EXPECT_EQ(pic.alpha(0, 0), 0);
    EXPECT_EQ(pic.alpha(pic.width - 1, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Content, SamplePictures,
                         ::testing::Values(PictureCase{"cookie.png", 220, 220, 110, 110},
                                           PictureCase{"bowl.png", 320, 240, 160, 150},
                                           PictureCase{"hand.png", 110, 140, 55, 100},
                                           PictureCase{"girl.png", 240, 340, 120, 90},
                                           PictureCase{"scoop_mint.png", 180, 150, 90, 60},
                                           PictureCase{"fruit_orange.png", 150, 150, 75, 75}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "scoop_mint.png" becomes "scoop_mint_png".
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(ContentRes, BackgroundIsOpaqueEverywhere) {
    Picture pic;
    ASSERT_TRUE(loadPng(kRes + "/sample/bg_beach.png", pic));
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 960);
    // Samples a grid instead of every pixel: 26 rows by 16 columns, 416 points. The first
    // transparent one stops the test.
    for (int y = 0; y < pic.height; y += 37)
        for (int x = 0; x < pic.width; x += 41) ASSERT_EQ(pic.alpha(x, y), 255) << x << "," << y;
}

TEST(ContentRes, AtlasListsItsFramesInsideTheTexture) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kRes + "/sample/sprinkle/Plist.plist").c_str()));
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node meta = valueOf(root, "metadata");
    EXPECT_EQ(std::string(valueOf(meta, "format").text().get()), "2");
    // The texture name is taken from the atlas itself, so a name that doesn't match the built
    // picture fails at loading.
    std::string texture = valueOf(meta, "textureFileName").text().get();
    Picture sheet;
    ASSERT_TRUE(loadPng(kRes + "/sample/sprinkle/" + texture, sheet));
    EXPECT_EQ(numbers(valueOf(meta, "size").text().get()), (std::vector<int>{sheet.width, sheet.height}));
    pugi::xml_node frames = valueOf(root, "frames");
    int count = 0;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        ++count;
        pugi::xml_node f = k.next_sibling("dict");
        std::vector<int> r = numbers(valueOf(f, "frame").text().get());
        // The four values are indexed below, so a malformed frame must stop the test here.
        ASSERT_EQ(r.size(), 4u);
        // Position plus size may equal the sheet's width, since a frame can touch the edge.
        EXPECT_LE(r[0] + r[2], sheet.width);
        EXPECT_LE(r[1] + r[3], sheet.height);
        // The middle of each frame must be opaque: a frame at (10, 20) sized 30 by 40 is probed at
        // (25, 40). Wrong coordinates would likely hit empty space.
        EXPECT_EQ(sheet.alpha(r[0] + r[2] / 2, r[1] + r[3] / 2), 255) << k.text().get();
        // A plist boolean is an element named true or false with no text, so the name is compared.
        EXPECT_EQ(std::string(valueOf(f, "rotated").name()), "false");
        // A source size equal to the frame size means that no transparent border was trimmed off.
        EXPECT_EQ(numbers(valueOf(f, "sourceSize").text().get()), (std::vector<int>{r[2], r[3]}));
    }
    // Guards against an empty list, with which the loop would check nothing.
    EXPECT_EQ(count, 6);
    // Frame names include the path from the resource root, not just the file name.
    EXPECT_TRUE(valueOf(frames, "sample/sprinkle/sprinkle1.png"));
}

TEST(ContentRes, ParticleDefinitionNamesItsTexture) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kRes + "/sample/confetti.plist").c_str()));
    pugi::xml_node root = doc.child("plist").child("dict");
    EXPECT_EQ(std::string(valueOf(root, "maxParticles").text().get()), "100");
    EXPECT_EQ(std::string(valueOf(root, "blendFuncSource").text().get()), "770");
    Picture tex;
    // The texture is looked up in the same folder as the definition.
    EXPECT_TRUE(loadPng(kRes + "/sample/" + valueOf(root, "textureFileName").text().get(), tex));
}

TEST(ContentRes, SoundsLayoutAndFontsArePresent) {
    for (const char* f : {"sample/click.mp3", "sample/yummy.mp3", "sample/music.mp3",
                          "sample/SampleLayer.csb", "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"}) {
        std::error_code ec;
        EXPECT_GT(std::filesystem::file_size(kRes + "/" + f, ec), 100u) << f;
    }
}

}  // namespace

namespace {

TEST(ContentRes, FixtureContentIsBuiltForTests) {
    // The fixtures lie beside the resource root, not inside it.
    const std::string fixtures = kRes + "/../fixtures/content";
    Picture dot;
    ASSERT_TRUE(loadPng(fixtures + "/pics/dot.png", dot));
    EXPECT_EQ(dot.width, 8);
    EXPECT_EQ(dot.alpha(4, 4), 255);
    std::ifstream layout(fixtures + "/FixtureLayer.csb");
    std::stringstream text;
    text << layout.rdbuf();
    // The layout is searched as text for the quoted node name. If the file can't be opened the
    // text stays empty and the check fails.
    EXPECT_NE(text.str().find("\"btn_ok\""), std::string::npos);
}

}  // namespace
