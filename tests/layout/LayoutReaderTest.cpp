// Layout files: node kinds and properties, independent trees, pictures by file or atlas frame,
// missing pictures, sounds, nested files, and rejected files with their line and column.
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "layout/AudioComponent.h"
#include "layout/LayoutReader.h"
#include "nodes/Sprite.h"
#include "pixels/SpriteFrame.h"
#include "pixels/SpriteFrameCache.h"
#include "pixels/Texture2D.h"
#include "scene/Node.h"
#include "support/Nodes.h"
#include "ui/UI.h"

using namespace engine;
using namespace testkit;
using namespace engine::layout;

namespace {

// Layout text goes in, and the node trees and log lines that come out are compared with it. A test
// either writes a file and calls LayoutReader::createNode, or hands the text straight to
// createNodeFromContent with a name for the log. Nodes are then looked up by name and cast to the
// expected kind, so a wrong kind shows up as null. The fixture's log is the second result, which
// is why tests that run several cases clear it between them. The reader can keep a file it has
// read, so a name that gets new content needs purgeCache first.
const char* kScreen = R"({
  "format": "splashmoor-layout", "version": 1,
  "root": { "type": "Node", "name": "Scene", "size": [640, 960], "children": [
    { "type": "Sprite", "name": "bg", "position": [320, 480], "picture": "pics/bg.png", "z": -1 },
    { "type": "Node", "name": "group", "position": [10, 20], "scale": [2, 3], "rotation": 30,
      "skew": [5, 6], "visible": false, "opacity": 128, "color": "#ff8000", "tag": 7,
      "cascadeOpacity": true, "anchor": [0.25, 0.75], "children": [
        { "type": "Button", "name": "btn_next", "position": [100, 50], "normal": "pics/btn.png",
          "title": { "text": "Go", "fontSize": 30 } },
        { "type": "CheckBox", "name": "box", "background": "pics/btn.png", "cross": "pics/btn.png",
          "selected": true },
        { "type": "ImageView", "name": "panel9", "picture": "pics/btn.png", "scale9": true,
          "size": [300, 100], "capInsets": [10, 10, 20, 10] },
        { "type": "LoadingBar", "name": "LoadingBar", "picture": "pics/btn.png", "percent": 30,
          "direction": "right" },
        { "type": "Text", "name": "label", "text": "Hello", "fontSize": 20 },
        { "type": "TextBMFont", "name": "pop_Text", "text": "Hi", "font": "fonts/x.fnt" }
      ] },
    { "type": "ScrollView", "name": "ScrollView", "size": [400, 150], "innerSize": [900, 150],
      "direction": "horizontal", "scrollBarOpacity": 0, "children": [
        { "type": "CheckBox", "name": "icing", "position": [60, 75], "background": "pics/btn.png" },
        { "type": "CheckBox", "name": "candy", "position": [180, 75], "background": "pics/btn.png" } ] },
    { "type": "Panel", "name": "shade", "size": [640, 960], "backgroundColor": [0, 0, 0],
      "backgroundOpacity": 150, "clipping": true, "touchEnabled": true },
    { "type": "Node", "name": "showAudio", "children": [
      { "type": "Node", "name": "Audio", "components": [
        { "type": "Audio", "name": "Audio", "file": "sound/pop.mp3", "loop": true } ] } ] }
  ] }
})";

}  // namespace

// Loads one screen that holds many kinds of node together and checks it from the root down. Each
// ASSERT_NE leaves the test on a null pointer, so the property checks after it can dereference the
// node.
TEST_F(LayoutFixture, BuildsEveryKindWithItsProperties) {
    // The two pictures differ in size, so a content size of 64 x 32 or 40 x 20 tells which one a
    // node took.
    writePicture("pics/bg.png", 64, 32);
    writePicture("pics/btn.png", 40, 20);
    write("HomeLayer.csb", kScreen);
    Node* root = LayoutReader::createNode("HomeLayer.csb");
    ASSERT_NE(root, nullptr);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->lines.empty()) << log->lines.front();
    EXPECT_EQ(root->getName(), "Scene");
    EXPECT_EQ(root->getContentSize(), Size(640, 960));

    auto* bg = dynamic_cast<Sprite*>(root->findDescendant("bg"));
    ASSERT_NE(bg, nullptr);
    // The file gives bg no size, so it takes that of its picture.
    EXPECT_EQ(bg->getContentSize(), Size(64, 32));
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(root->getChildren().front(), bg);  // sorted by z

    Node* group = root->findDescendant("group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getPosition(), Vec2(10, 20));
    // The pairs in the file hold two different numbers so that swapped axes fail: scale [2, 3]
    // must give x 2 and y 3, and skew [5, 6] must give x 5 and y 6.
    EXPECT_EQ(group->getScaleX(), 2);
    EXPECT_EQ(group->getScaleY(), 3);
    EXPECT_EQ(group->getRotation(), 30);
    EXPECT_EQ(group->getSkewX(), 5);
    EXPECT_EQ(group->getSkewY(), 6);
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->getOpacity(), 128);
    // The hex pairs are red, green and blue: ff is 255, 80 is 128 and 00 is 0. The shade panel
    // gives its colour in the other form, as a list of numbers.
    EXPECT_EQ(group->getColor(), Color3B(255, 128, 0));
    EXPECT_EQ(group->getTag(), 7);
    EXPECT_TRUE(group->isCascadeOpacityEnabled());
    EXPECT_EQ(group->getAnchorPoint(), Vec2(0.25f, 0.75f));
    // Stored order of the children is kept.
    ASSERT_EQ(group->getChildrenCount(), 6u);
    // Index 0 and index 5 are the first and last of the six. None of them has a z in the file, so
    // nothing moves them from their stored places.
    EXPECT_EQ(group->getChildren()[0]->getName(), "btn_next");
    EXPECT_EQ(group->getChildren()[5]->getName(), "pop_Text");

    auto* button = dynamic_cast<ui::Button*>(root->findDescendant("btn_next"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    EXPECT_EQ(button->getTitleText(), "Go");
    // The file does not ask for touch here, so a button must take touches by default. The shade
    // panel sets touchEnabled itself.
    EXPECT_TRUE(button->isTouchEnabled());
    auto* box = dynamic_cast<ui::CheckBox*>(root->findDescendant("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    auto* image = dynamic_cast<ui::ImageView*>(root->findDescendant("panel9"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isScale9Enabled());
    // A size in the file wins over the picture's own 40 x 20. The four capInsets go into the Rect
    // in the same order: origin (10, 10), then size 20 x 10.
    EXPECT_EQ(image->getContentSize(), Size(300, 100));
    EXPECT_EQ(image->getCapInsets(), Rect(10, 10, 20, 10));
    auto* bar = dynamic_cast<ui::LoadingBar*>(root->findDescendant("LoadingBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 30);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    auto* text = dynamic_cast<ui::Text*>(root->findDescendant("label"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_EQ(text->getFontSize(), 20);
    auto* bm = dynamic_cast<ui::TextBMFont*>(root->findDescendant("pop_Text"));
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getString(), "Hi");

    auto* scroll = dynamic_cast<ui::ScrollView*>(root->findDescendant("ScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(900, 150));
    EXPECT_EQ(scroll->getScrollBarOpacity(), 0);
    ASSERT_EQ(scroll->getChildren().size(), 2u);
    EXPECT_EQ(scroll->getChildren()[0]->getName(), "icing");
    // The scroll view's getChildren() lists the two boxes, but their parent is the inner container
    // and not the scroll view itself. Code that walks up from such a child meets that extra node.
    EXPECT_EQ(scroll->getChildren()[1]->getParent(), scroll->getInnerContainer());

    auto* shade = dynamic_cast<ui::Layout*>(root->findDescendant("shade"));
    ASSERT_NE(shade, nullptr);
    // The file names no fill type; giving a backgroundColor is enough to make the panel SOLID.
    EXPECT_EQ(shade->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(shade->getBackGroundColorOpacity(), 150);
    EXPECT_TRUE(shade->isClippingEnabled());
    EXPECT_TRUE(shade->isTouchEnabled());

    Node* showAudio = root->findDescendant("showAudio");
    ASSERT_NE(showAudio, nullptr);
    Node* audioNode = showAudio->findDescendant("Audio");
    ASSERT_NE(audioNode, nullptr);
    // The node and its component are both called Audio. The node is found in the tree with
    // findDescendant, the component on that node with getComponent.
    auto* audio = dynamic_cast<AudioComponent*>(audioNode->getComponent("Audio"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getFileName(), "sound/pop.mp3");
    EXPECT_TRUE(audio->isLoop());
}

// Guards against handing the same nodes out twice: both the roots and their children must be
// different objects.
TEST_F(LayoutFixture, LoadingTwiceGivesIndependentTrees) {
    write("a.csb", R"({"root": {"name": "r", "children": [{"name": "n", "position": [1, 2]}]}})");
    Node* a = LayoutReader::createNode("a.csb");
    Node* b = LayoutReader::createNode("a.csb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->getChildren()[0], b->getChildren()[0]);
    // Moving a child of the first tree must reach neither the second tree, which is already built,
    // nor a third one built afterwards. The third would show (50, 60) if the reader built from
    // nodes it had given out before.
    a->getChildren()[0]->setPosition(Vec2(50, 60));
    EXPECT_EQ(b->getChildren()[0]->getPosition(), Vec2(1, 2));
    Node* c = LayoutReader::createNode("a.csb");
    EXPECT_EQ(c->getChildren()[0]->getPosition(), Vec2(1, 2));
}

// A plain picture string may name an atlas frame or a file, while the object forms with "frame" or
// "file" ask for one source. Three sprites want atlas_icon.png, which is added only as a frame, so
// the "file" form has to fail.
TEST_F(LayoutFixture, PicturesComeFromFilesOrAtlasFrames) {
    // 16 x 8 pixels of four bytes each make 512 bytes. The frame below covers the whole texture,
    // so a node that uses it measures 16 x 8.
    std::vector<uint8_t> texels(16 * 8 * 4, 255);
    Texture2D* tex = Texture2D::createWithData(texels.data(), 16, 8);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 16, 8)),
                                                    "atlas_icon.png");
    // Written only as a file, and in another size than the frame, so 10 x 10 shows that a plain
    // string also reaches files.
    writePicture("same.png", 10, 10);
    write("p.csb", R"({"root": {"children": [
        {"type": "Sprite", "name": "byFrame", "picture": "atlas_icon.png"},
        {"type": "Sprite", "name": "frameOnly", "picture": {"frame": "atlas_icon.png"}},
        {"type": "Sprite", "name": "fileOnly", "picture": {"file": "atlas_icon.png"}, "size": [5, 6]},
        {"type": "ImageView", "name": "byFile", "picture": "same.png"}]}})");
    Node* root = LayoutReader::createNode("p.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->findDescendant("byFrame")->getContentSize(), Size(16, 8));
    EXPECT_EQ(root->findDescendant("frameOnly")->getContentSize(), Size(16, 8));
    EXPECT_EQ(root->findDescendant("byFile")->getContentSize(), Size(10, 10));
    // No file of that name: an empty picture of the given size, one log line.
    Node* missing = root->findDescendant("fileOnly");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(5, 6));
    // The two sprites that found the frame add nothing to the log. The single line comes from
    // fileOnly and names both the layout and the picture.
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_TRUE(log->contains("p.csb"));
    EXPECT_TRUE(log->contains("atlas_icon.png"));
    // The frame cache is one instance for the whole process, so the frame would still be there for
    // later tests if it were not taken out.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("atlas_icon.png");
}

// A missing picture must not cost the node: all four children are built, and those with a size in
// the file keep it, so the screen's structure stays whole.
TEST_F(LayoutFixture, MissingPicturesLeaveEmptyNodesAndOneLogLine) {
    write("m.csb", R"({"root": {"children": [
        {"type": "Sprite", "name": "s", "picture": "nope1.png", "size": [30, 40]},
        {"type": "Button", "name": "b", "normal": "nope2.png", "size": [50, 20]},
        {"type": "ImageView", "name": "i", "picture": "nope3.png", "size": [11, 12]},
        {"type": "CheckBox", "name": "c", "background": "nope4.png", "cross": "nope5.png"}]}})");
    Node* root = LayoutReader::createNode("m.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 4u);
    EXPECT_EQ(root->findDescendant("s")->getContentSize(), Size(30, 40));
    EXPECT_EQ(root->findDescendant("b")->getContentSize(), Size(50, 20));
    EXPECT_EQ(root->findDescendant("i")->getContentSize(), Size(11, 12));
    // Five different names are missing, nope1 to nope5, yet one load writes a single line.
    EXPECT_EQ(log->lines.size(), 1u);
}

// A screen loads its layout each time it opens, and layouts share pictures: a missing picture
// is told once, on the first load of the first layout that wants it.
TEST_F(LayoutFixture, AMissingPictureIsToldOnceHoweverOftenAndWhereverItIsWanted) {
    // The two layouts want the same picture through different kinds of node, a Sprite and an
    // ImageView.
    write("again.csb", R"({"root": {"children": [{"type": "Sprite", "name": "s", "picture": "gone.png"}]}})");
    write("also.csb",
          R"({"root": {"children": [{"type": "ImageView", "name": "i", "picture": "gone.png"}]}})");
    // Four rounds of two loads, eight in all. purgeCache makes the layouts be read afresh but must
    // not make the reader forget that gone.png was told, or each round would add at least one
    // line.
    for (int load = 0; load < 4; ++load) {
        ASSERT_NE(LayoutReader::createNode("again.csb"), nullptr);
        ASSERT_NE(LayoutReader::createNode("also.csb"), nullptr);
        LayoutReader::purgeCache();  // read from the file again, as after a screen let it go
    }
    ASSERT_EQ(log->count("gone.png"), 1);
    // again.csb is loaded first, so the line carries its name.
    EXPECT_TRUE(log->contains("again.csb"));
}

// Both entry points answer a missing file with null and not with an empty node or timeline, so a
// caller has to check the result.
TEST_F(LayoutFixture, MissingFileGivesNull) {
    EXPECT_EQ(LayoutReader::createNode("no/such.csb"), nullptr);
    EXPECT_EQ(LayoutReader::createTimeline("no/such.csb"), nullptr);
    EXPECT_TRUE(log->contains("no/such.csb"));
}

TEST_F(LayoutFixture, MalformedFilesAreRejectedWithLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;  // "file:line:column"
    };
    const Case cases[] = {
        {"{\n  \"root\": {\n    \"name\": \"a\",,\n  }\n}", "bad.csb:3:17"},
        {"{\"root\": {\"name\": \"a\"}", "bad.csb:1:23"},     // ends early
        {"{\"root\":\n\n   [1, 2,]}", "bad.csb:3:10"},        // stray comma
        {"\n\n  nonsense", "bad.csb:3:4"},                    // "no" cannot start a literal
        {"{\"root\": {\"name\": \"\\q\"}}", "bad.csb:1:21"},  // bad escape
    };
    for (const Case& c : cases) {
        log->lines.clear();
        // Every case reuses the name bad.csb, so without the purge something kept from the case
        // before could answer in place of the new text.
        LayoutReader::purgeCache();
        write("bad.csb", c.text);
        EXPECT_EQ(LayoutReader::createNode("bad.csb"), nullptr) << c.text;
        // This is an ASSERT because the next line reads lines[0], which needs at least one entry.
        ASSERT_EQ(log->lines.size(), 1u) << c.text;
        EXPECT_NE(log->lines[0].find(c.where), std::string::npos) << log->lines[0];
    }
}

// These texts are all valid JSON and fail by their shape: a list at the top, no root, a root that
// is a number, and a format of another name. Leaving the format out is accepted, as other tests
// here do, but one that is present has to match.
TEST_F(LayoutFixture, DocumentsWithoutARootNodeAreRejected) {
    for (const char* text : {"[]", "{}", "{\"root\": 3}", "{\"format\": \"other\", \"root\": {}}"}) {
        log->lines.clear();
        EXPECT_EQ(LayoutReader::createNodeFromContent(text, "odd.csb"), nullptr) << text;
        EXPECT_EQ(log->lines.size(), 1u) << text;
        EXPECT_TRUE(log->contains("odd.csb")) << text;
    }
}

// A value of the wrong type is skipped and the node keeps its default, here an empty name and
// position (0, 0), while good values elsewhere still count. The 7 among the children makes no
// node, so one child is left.
TEST_F(LayoutFixture, WrongValueTypesAreIgnoredWithOneLogLine) {
    Node* root = LayoutReader::createNodeFromContent(
        R"({"root": {"name": 5, "position": "far", "scale": [1], "children": [
             {"name": "kid", "opacity": 1e300, "z": -1e300, "position": [3, 4]}, 7]}})",
        "types.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "");
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    ASSERT_EQ(root->getChildrenCount(), 1u);
    Node* kid = root->getChildren()[0];
    EXPECT_EQ(kid->getPosition(), Vec2(3, 4));
    // 1e300 is a number, so it is not dropped like a wrong type but brought down to the top of the
    // range 0 to 255. The z of -1e300 puts an extreme value through the integer side as well.
    EXPECT_EQ(kid->getOpacity(), 255);  // clamped
    // Several values in this document are wrong, and they still share one line.
    EXPECT_EQ(log->lines.size(), 1u);
}

// A child of type Layout stands for the tree of another file. Here outer.csb places inner.csb, and
// self.csb names itself, which would never end if the reader simply followed it.
TEST_F(LayoutFixture, NestedLayoutsAreBuiltInPlaceAndCyclesStop) {
    write("popLayer/inner.csb", R"({"root": {"name": "innerRoot", "position": [5, 5],
        "children": [{"name": "deep"}]}})");
    write("outer.csb", R"({"root": {"children": [
        {"type": "Layout", "file": "popLayer/inner.csb", "name": "placed", "position": [100, 200]}]}})");
    write("self.csb", R"({"root": {"children": [{"type": "Layout", "file": "self.csb"}]}})");
    Node* root = LayoutReader::createNode("outer.csb");
    ASSERT_NE(root, nullptr);
    Node* placed = root->findDescendant("placed");
    ASSERT_NE(placed, nullptr);
    // The position given where the layout is placed wins over the (5, 5) that inner.csb gives its
    // own root. The inner children are still found below the placed node.
    EXPECT_EQ(placed->getPosition(), Vec2(100, 200));
    EXPECT_NE(placed->findDescendant("deep"), nullptr);
    // self.csb is written but not loaded yet, so an empty log here speaks for the outer and inner
    // files alone.
    EXPECT_TRUE(log->lines.empty());

    Node* self = LayoutReader::createNode("self.csb");
    // The cycle does not fail the whole load: the root comes back with one child, and the log says
    // why the nesting ended.
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->getChildrenCount(), 1u);
    EXPECT_TRUE(log->contains("nests itself"));
}

// Replaces the player that components share with one that records its calls, so no sound is
// needed. The lambdas hold references to the local lists, so the player must be reset before the
// test returns.
TEST_F(LayoutFixture, AudioComponentsPlayThroughThePlayer) {
    struct Call {
        std::string file;
        bool loop;
    };
    std::vector<Call> calls;
    std::vector<int> stopped;
    AudioComponent::Player player;
    player.play = [&](const std::string& file, bool loop, float) {
        calls.push_back({file, loop});
        // The call is stored before the id is made, so the first id is 1 + 10 = 11. That cannot be
        // mistaken for a plain count or for the -1 of a failed play.
        return int(calls.size()) + 10;
    };
    player.stop = [&](int id) { stopped.push_back(id); };
    AudioComponent::setPlayer(player);
    Node* root = LayoutReader::createNodeFromContent(
        R"({"root": {"children": [{"name": "Audio", "components": [
            {"type": "Audio", "name": "Audio", "file": "sound/a.mp3"}]}]}})",
        "snd.csb");
    ASSERT_NE(root, nullptr);
    auto* audio = dynamic_cast<AudioComponent*>(root->getChildByName("Audio")->getComponent("Audio"));
    ASSERT_NE(audio, nullptr);
    // play() hands back the id that the player chose; the component needs the same id later for
    // stop().
    EXPECT_EQ(audio->play(), 11);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "sound/a.mp3");
    // The file does not mention loop, so it must default to false.
    EXPECT_FALSE(calls[0].loop);
    audio->stop();
    audio->stop();  // twice: harmless
    // Only the first stop() reaches the player, with id 11. The second finds nothing playing and
    // passes nothing on.
    EXPECT_EQ(stopped, std::vector<int>{11});
    AudioComponent::setPlayer({});
    // The player has just been reset as well, so -1 is the answer with neither a file nor a
    // player.
    EXPECT_EQ(AudioComponent::create()->play(), -1);  // no file
}
