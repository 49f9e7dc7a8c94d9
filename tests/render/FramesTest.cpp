// Property lists, atlases in the four frame formats, trimming, rotation, and frame animation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "actions/Actions.h"
#include "core/Ref.h"
#include "nodes/Animation.h"
#include "nodes/Sprite.h"
#include "pixels/Plist.h"
#include "pixels/SpriteFrame.h"
#include "pixels/SpriteFrameCache.h"
#include "pixels/TextureCache.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/PlistText.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), WHITE(255, 255, 255, 255);

// Atlas 8 × 4: a rotated 2 × 3 picture in texels (0..3, 0..2); a plain white 2 × 2 at (4, 0);
// a blue 2 × 2 at (6, 2).
void writeAtlasPicture(const std::string& path) {
    // The order of the tests matters: the three marked corners come before the grey that fills the
    // rest of the 3 × 2 block. An assertion in a helper leaves only the helper, so the calling
    // test would carry on after a failed write.
    ASSERT_TRUE(writePng(path, 8, 4, [](int x, int y) {
        if (x == 0 && y == 0) return RED;    // shown bottom-left
        if (x == 2 && y == 0) return GREEN;  // shown top-left
        if (x == 0 && y == 1) return BLUE;   // shown bottom-right
        if (x < 3 && y < 2) return Color4B(9, 9, 9, 255);
        if (x >= 4 && x < 6 && y < 2) return WHITE;
        if (x >= 6 && y >= 2) return BLUE;
        return Color4B(0, 0, 0, 0);
    }));
}

// Holds the target by reference, so its pixels can still be read after the renderer that filled
// them is gone.
struct Drawn {
    RefPtr<RenderTarget> target;
    Color4B at(int x, int y) const { return pixel(target.get(), x, y); }
};

// Moves the sprite's anchor to zero for good, so the lower left corner of its content, not of the
// trimmed picture, lands on pixel (0, 0).
Drawn drawAtOrigin(Sprite* s, int w, int h) {
    Renderer r;
    Drawn d{RenderTarget::create(w, h)};
    r.pushTarget(d.target);
    s->setAnchorPoint(Vec2());
    s->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    return d;
}

}  // namespace

TEST(Plist, ReadsEveryValueKind) {
    // One document holds every kind of value, an escaped ampersand and a line break in the middle
    // of the base64 data, which the decoder has to skip.
    std::string doc = plistDocument(
        "<dict><key>s</key><string>hello &amp; bye</string><key>i</key><integer>-42</integer>"
        "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
        "<key>d</key><data>aGVs\nbG8=</data><key>a</key><array><integer>1</integer><string>2</string></array>"
        "<key>n</key><dict><key>deep</key><string>{{1,2},{3,4}}</string></dict></dict>");
    PlistValue v;
    std::string error;
    // Asserted, because the lookups below mean nothing if parsing failed.
    ASSERT_TRUE(plist::parse(doc.data(), doc.size(), v, &error)) << error;
    EXPECT_EQ(v["s"].asString(), "hello & bye");
    EXPECT_EQ(v["i"].asInt(), -42);
    EXPECT_DOUBLE_EQ(v["r"].asDouble(), 2.5);
    EXPECT_TRUE(v["t"].asBool());
    // The default given here is true, so false can only come from the document.
    EXPECT_FALSE(v["f"].asBool(true));
    EXPECT_EQ(std::string(v["d"].asData().begin(), v["d"].asData().end()), "hello");
    EXPECT_EQ(v["a"].size(), 2u);
    EXPECT_EQ(v["a"][1].asInt(), 2);  // numbers in strings convert
    // An index past the end gives an empty value instead of failing.
    EXPECT_TRUE(v["a"][7].isNone());
    // A missing key gives an empty value that can be indexed again, so callers may chain lookups
    // without checking each level.
    EXPECT_TRUE(v["missing"]["deeper"].isNone());
    float x, y, w, h;
    // The four numbers come back through the reference arguments; h is the last of them, so
    // checking it shows the whole string was read.
    ASSERT_TRUE(plist::parseRect(v["n"]["deep"].asString(), x, y, w, h));
    EXPECT_EQ(h, 4);
    // Incomplete or non-numeric text is refused, not filled up with zeros.
    EXPECT_FALSE(plist::parseRect("{{1,2},{3}}", x, y, w, h));
    EXPECT_FALSE(plist::parseVec2("{1,x}", x, y));
}

TEST(Plist, MalformedDocumentsAreRejected) {
    const std::vector<std::string> bad = {"",
                                          "<plist>",
                                          "<plist><dict><key>a</key></plist>",
                                          plistDocument("<dict><string>no key</string></dict>"),
                                          plistDocument("<integer>12abc</integer>"),
                                          plistDocument("<data>@@@</data>"),
                                          plistDocument("<unknown/>"),
                                          plistDocument("")};
    // A failed parse has to do three things: return false, explain itself in `error` and leave the
    // value empty, so that no half-read document reaches the caller.
    for (const auto& doc : bad) {
        PlistValue v;
        std::string error;
        EXPECT_FALSE(plist::parse(doc.data(), doc.size(), v, &error)) << doc;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(v.isNone());
    }
    std::string deep(5000, ' ');
    std::string nested;
    for (int i = 0; i < 1000; ++i) nested += "<array>";
    for (int i = 0; i < 1000; ++i) nested += "</array>";
    PlistValue v;
    EXPECT_FALSE(plist::parse(nested.data(), nested.size(), v));
}

// The parameter is the atlas format number, written into the metadata and used to choose the
// spelling of the frame entries.
class AtlasFormats : public ::testing::TestWithParam<int> {};

TEST_P(AtlasFormats, FramesLoadAndDrawTheirTexels) {
    const int format = GetParam();
    // The format number in the file names keeps the four runs from reading each other's files.
    const std::string picture = tempPath("atlas" + std::to_string(format) + ".png");
    const std::string plistPath = tempPath("atlas" + std::to_string(format) + ".plist");
    writeAtlasPicture(picture);
    // The plist gets only the part after the last slash, so the loader has to find the picture
    // from a name without its folder.
    std::string pictureName = picture.substr(picture.find_last_of('/') + 1);
    std::string frames;
    // All four branches describe the same trimmed frame, so the checks on plain.png can be shared.
    // Format 0 lists separate numbers, while the later ones use strings in braces. Rotated frames
    // appear from format 2 on.
    if (format == 0) {
        frames =
            "<key>plain.png</key><dict><key>x</key><integer>4</integer><key>y</key><integer>0</integer>"
            "<key>width</key><integer>2</integer><key>height</key><integer>2</integer>"
            "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
            "<key>originalWidth</key><integer>4</integer><key>originalHeight</key><integer>4</integer></"
            "dict>";
    } else if (format == 1) {
        frames =
            "<key>plain.png</key><dict><key>frame</key><string>{{4,0},{2,2}}</string>"
            "<key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{4,4}</string></dict>";
    } else if (format == 2) {
        // A rotated frame states its size upright: {2,3} takes up 3 × 2 texels in the atlas.
        frames =
            "<key>plain.png</key><dict><key>frame</key><string>{{4,0},{2,2}}</string>"
            "<key>offset</key><string>{1,-1}</string><key>rotated</key><false/>"
            "<key>sourceSize</key><string>{4,4}</string></dict>"
            "<key>rot.png</key><dict><key>frame</key><string>{{0,0},{2,3}}</string>"
            "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
            "<key>sourceSize</key><string>{2,3}</string></dict>";
    } else {
        // Format 3 uses different key names for the same values and adds a list of aliases.
        frames =
            "<key>plain.png</key><dict><key>textureRect</key><string>{{4,0},{2,2}}</string>"
            "<key>spriteOffset</key><string>{1,-1}</string><key>textureRotated</key><false/>"
            "<key>spriteSourceSize</key><string>{4,4}</string><key>aliases</key><array>"
            "<string>alias.png</string></array></dict>"
            "<key>rot.png</key><dict><key>textureRect</key><string>{{0,0},{2,3}}</string>"
            "<key>spriteOffset</key><string>{0,0}</string><key>textureRotated</key><true/>"
            "<key>spriteSourceSize</key><string>{2,3}</string></dict>";
    }
    writeFile(plistPath,
              plistDocument("<dict><key>frames</key><dict>" + frames +
                            "</dict><key>metadata</key><dict><key>format</key><integer>" +
                            std::to_string(format) + "</integer><key>textureFileName</key><string>" +
                            pictureName + "</string></dict></dict>"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Asserted, since the frame pointers fetched below exist only after a successful load.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plistPath));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plistPath));

    SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(4, 0, 2, 2));
    EXPECT_EQ(plain->getOriginalSize(), Size(4, 4));
    EXPECT_EQ(plain->getOffset(), Vec2(1, -1));
    // Trimmed: content is the original 4 × 4, the kept 2 × 2 sits right of centre and down.
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    // The centre of the 4 × 4 content is (2, 2). The offset (1, -1) moves the centre of the kept
    // part to (3, 1), so it covers x 2 to 3 and y 0 to 1.
    Drawn d = drawAtOrigin(s, 4, 4);
    EXPECT_EQ(d.at(2, 0), WHITE);
    EXPECT_EQ(d.at(3, 1), WHITE);
    // Just the 2 × 2 kept pixels are opaque; the trimmed margin draws nothing.
    EXPECT_EQ(countAlpha(d.target.get()), 4);

    // Formats 0 and 1 have no rotated entry in the lists above.
    if (format >= 2) {
        SpriteFrame* rot = cache->getSpriteFrameByName("rot.png");
        ASSERT_NE(rot, nullptr);
        EXPECT_TRUE(rot->isRotated());
        Sprite* r = Sprite::createWithSpriteFrame(rot);
        EXPECT_EQ(r->getContentSize(), Size(2, 3));
        // Drawing turns the block back: atlas x runs up the sprite and atlas y runs to the right.
        // Texel (2, 0) therefore shows at (0, 2), and texel (0, 1) at (1, 0).
        Drawn dr = drawAtOrigin(r, 2, 3);
        EXPECT_EQ(dr.at(0, 0), RED);
        EXPECT_EQ(dr.at(0, 2), GREEN);
        EXPECT_EQ(dr.at(1, 0), BLUE);
        // All 2 × 3 pixels are opaque, the grey ones included, so no texel of the turned block was
        // missed.
        EXPECT_EQ(countAlpha(dr.target.get()), 6);
    }
    if (format == 3) {
        // The alias leads to the very same frame object, not to an equal copy.
        EXPECT_EQ(cache->getSpriteFrameByName("alias.png"), plain);
    }

    // Removal goes by the plist path and takes out the frames that file brought in. `plain` is not
    // used after this point.
    cache->removeSpriteFramesFromFile(plistPath);
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    // Both caches are shared by the whole process, so they are emptied here for the next format to
    // start fresh.
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    std::remove(picture.c_str());
    std::remove(plistPath.c_str());
}

// Runs the test above once for each format number.
INSTANTIATE_TEST_SUITE_P(Formats, AtlasFormats, ::testing::Values(0, 1, 2, 3));

TEST(FrameCache, BadAtlasFilesFailWithOneLogLine) {
    const std::string picture = tempPath("bad_atlas.png");
    writeAtlasPicture(picture);
    // `ok` is the expected result of loading; empty content means that no file is written at all.
    struct Case {
        std::string name, content;
        bool ok;
    } cases[] = {
        {"missing.plist", "", false},
        {"garbage.plist", "not xml at all <<<", false},
        {"noframes.plist", plistDocument("<dict><key>metadata</key><dict/></dict>"), false},
        {"notexture.plist",
         plistDocument("<dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
                       "<string>nope.png</string></dict></dict>"),
         false},
        // A frame outside the texture and one with a broken rectangle are skipped; the good one stays.
        {"badframe.plist",
         plistDocument(
             "<dict><key>frames</key><dict><key>good</key><dict><key>frame</key><string>{{4,0},{2,2}}</"
             "string></dict>"
             "<key>out</key><dict><key>frame</key><string>{{7,3},{5,5}}</string></dict>"
             "<key>broken</key><dict><key>frame</key><string>{{a}}</string></dict></dict>"
             "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</"
             "key><string>" +
             picture.substr(picture.find_last_of('/') + 1) + "</string></dict></dict>"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(c.name);
        // A file left by an earlier run would spoil the missing.plist case, so the path is cleared
        // before anything is written.
        std::remove(path.c_str());
        if (!c.content.empty()) writeFile(path, c.content);
        // The capture spans both loads, so the single expected line covers the pair. In
        // badframe.plist it also covers two bad frames, which share one message naming the file.
        LogCapture logs;
        // Asked for twice (a screen opened again): told once.
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path), c.ok);
        // The repeated request has to give the same answer as the first, for failures as well as
        // for the file that loads.
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path), c.ok);
        EXPECT_EQ(logs.lines.size(), 1u);
        if (!logs.lines.empty()) {
            EXPECT_NE(logs.lines[0].find(c.name), std::string::npos) << logs.lines[0];
        }
        std::remove(path.c_str());
    }
    // The cache is not reset between cases, so frames of the last one are still there. The frame
    // "out" starts at (7, 3) with size 5 × 5 and would reach (12, 8) in an 8 × 4 picture.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("good"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("out"), nullptr);
    {
        // A second capture in its own scope counts the message for the unknown frame separately.
        LogCapture logs;
        EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
        EXPECT_EQ(logs.lines.size(), 1u);
    }
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    std::remove(picture.c_str());
}

TEST(FrameCache, RemoveUnusedKeepsFramesInUse) {
    RefPtr<Texture2D> tex = solidTexture(4, 4, RED);
    tex->release();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 2, 2)), "a");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(2, 2, 2, 2)), "b");
    // New frames are still referenced by the autorelease pool. Draining it leaves the cache as the
    // sole holder; without this step "b" would look as if it were in use.
    PoolManager::instance().drain();
    // This extra reference is what marks "a" as used.
    RefPtr<SpriteFrame> held = cache->getSpriteFrameByName("a");
    cache->removeUnusedSpriteFrames();
    // Comparing pointers shows that the original frame stayed, not that a new one took its place.
    EXPECT_EQ(cache->getSpriteFrameByName("a"), held.get());
    EXPECT_EQ(cache->getSpriteFrameByName("b"), nullptr);
    SpriteFrameCache::destroyInstance();
}

TEST(Animate, ShowsEachFrameForItsDelayAndRestores) {
    // Texel i belongs to frame i, so the x of the shown rectangle is also the frame number.
    RefPtr<Texture2D> tex = makeTexture(3, 1, [](int x, int) {
        return x == 0 ? RED : x == 1 ? GREEN : BLUE;
    });
    tex->release();
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::createWithTexture(tex, Rect(float(i), 0, 1, 1)));
    // Three frames of 0.1 seconds make 0.3 for one loop; the two loops count only in the duration
    // of the Animate, 0.6.
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    RefPtr<Animate> animate = Animate::create(anim);
    ASSERT_TRUE(animate);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);

    // A separate texture for the starting picture lets the test tell "restored" apart from any
    // frame of the animation.
    RefPtr<Texture2D> original = solidTexture(1, 1, WHITE);
    original->release();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(original);
    animate->startWithTarget(sprite);
    // Returns the frame number, or -1 while the sprite shows some other texture.
    auto shown = [&]() {
        return sprite->getTexture() == tex.get() ? int(sprite->getTextureRect().origin.x) : -1;
    };
    // Progress t over two loops of three frames.
    const std::pair<float, int> steps[] = {{0.0f, 0},  {0.1f, 0}, {0.2f, 1}, {0.4f, 2},
                                           {0.55f, 0}, {0.7f, 1}, {0.9f, 2}};
    // Two loops of three frames make six slots, each a sixth of t. For t = 0.55, 0.55 × 6 = 3.3 is
    // slot 3, the first frame of the second loop; 0.9 × 6 = 5.4 is slot 5, the last frame.
    for (auto [t, frame] : steps) {
        animate->update(t);
        EXPECT_EQ(shown(), frame) << "t " << t;
    }
    // At t = 1 the slot number would be 6, one past the end. The last frame has to stay instead of
    // wrapping round to frame 0.
    animate->update(1.0f);
    EXPECT_EQ(shown(), 2);
    // Stopping is what puts the first picture back, because restoring was switched on above; at t
    // = 1 the last frame was still showing.
    animate->stop();
    EXPECT_EQ(sprite->getTexture(), original.get());
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}
