// Faults that used to pass quietly or leave broken files behind: pictures are saved through a
// temporary file, a picture that fails to load is logged once, a picture node without its
// picture is not "visible", long script lines are quoted short, a folder is not a scenario, and
// the celebration overlay goes once its bursts are over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "ScenarioScript.h"
#include "engine.h"
#include "layout/LayoutReader.h"
#include "particleLayer.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/Stage.h"
#include "support/TempFolder.h"
#include "ui/UI.h"

using namespace engine;
using namespace testkit;

namespace {

Image* pictureOf(Color4B colour) {
    auto rgba = makeRGBA(4, 4, solid(colour));
    auto* image = new Image();
    image->initWithRawData(rgba.data(), 4, 4);
    image->autorelease();
    return image;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

// A save writes a temporary file beside the picture and renames it over the old one: a save that
// fails on the way leaves the previous picture whole, no half file, and one line saying why.
TEST(SavedPictures, AFailedSaveKeepsThePreviousFileWholeAndSaysWhy) {
    TempFolder folder;
    const std::string photo = folder.file("photo.png");
    ASSERT_TRUE(pictureOf(Color4B(250, 40, 40, 255))->saveToFile(photo));
    ASSERT_TRUE(pictureOf(Color4B(40, 40, 250, 255))->saveToFile(photo));  // replaces it
    EXPECT_EQ(namesIn(folder.str()), std::vector<std::string>{"photo.png"});
    const std::string before = readFile(photo);
    Image back;
    ASSERT_TRUE(back.initWithImageFile(photo));
    EXPECT_EQ(back.getPixelRGBA(1, 1), 0xFFFA2828u);  // blue, the second save

    struct Case {
        const char* fault;
        std::string path;
        std::string blocker;  // a folder made first where a file would go
    };
    const std::string part = photo + ".part" + std::to_string(::getpid());
    const Case cases[] = {
        {"the temporary file cannot be made", photo, part},
        {"the name is a folder", folder.file("album.png"), folder.file("album.png")},
    };
    {
        SCOPED_TRACE("the disk is full");
        LogCapture logs;
        FullDisk disk(16);  // not even the PNG's header fits
        EXPECT_FALSE(pictureOf(Color4B(40, 250, 40, 255))->saveToFile(photo));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(photo), std::string::npos) << logs.lines[0];
    }
    EXPECT_EQ(readFile(photo), before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::filesystem::create_directory(c.blocker);
        LogCapture logs;
        EXPECT_FALSE(pictureOf(Color4B(40, 250, 40, 255))->saveToFile(c.path));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(c.path), std::string::npos) << logs.lines[0];
        EXPECT_EQ(readFile(photo), before);
        std::filesystem::remove(c.blocker);
    }
    EXPECT_EQ(namesIn(folder.str()), std::vector<std::string>{"photo.png"});
}

// Screens ask for a missing picture again and again: one line per path and fault says it all.
TEST(PictureLoads, APictureThatFailsIsLoggedOncePerPath) {
    TempFolder folder;
    const std::string damaged = folder.write("damaged.png", std::string("\x89PNG\r\n\x1a\nnot a picture"));
    const std::string missing = folder.file("missing.png");
    LogCapture logs;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Sprite::create(missing), nullptr);
        EXPECT_EQ(Sprite::create(damaged), nullptr);
    }
    EXPECT_EQ(logs.count(missing), 1);
    EXPECT_EQ(logs.count(damaged), 1);
    EXPECT_EQ(logs.lines.size(), 2u);
    TextureCache::destroyInstance();
}

// Screens load their layouts each time they open: a missing or broken layout is told once, and
// a broken one that is mended is read again.
TEST(LayoutLoads, AMissingOrBrokenLayoutIsLoggedOnceAndAMendedOneIsRead) {
    TempFolder folder;
    const std::string broken = folder.write("broken.csb", "{\"format\": \"splashmoor-layout\", \"root\": ");
    const std::string missing = folder.file("missing.csb");
    LogCapture logs;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout::LayoutReader::createNode(missing), nullptr);
        EXPECT_EQ(layout::LayoutReader::createNode(broken), nullptr);
    }
    EXPECT_EQ(logs.count(missing), 1);
    EXPECT_EQ(logs.count(broken), 1);
    EXPECT_EQ(logs.lines.size(), 2u);
    folder.write("broken.csb", "{\"format\": \"splashmoor-layout\", \"root\": {\"name\": \"mended\"}}");
    Node* mended = layout::LayoutReader::createNode(broken);
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->getName(), "mended");
}

// expect-visible, expect-count and wait-until look at what shows: a picture node whose picture
// failed to load draws nothing, so it counts only through what it holds.
class PictureNodes : public Stage {
protected:
    void prepareScene() override {
        Texture2D* texture = cacheSolid("test/star.png", 40, 40, Color4B(250, 200, 40, 255));
        const std::string file = folder.file("star.png");  // widgets load theirs from files
        ASSERT_TRUE(writePng(file, 40, 40, solid(Color4B(250, 200, 40, 255))));
        auto place = [this](Node* node, const char* name, float x, float y) {
            ASSERT_NE(node, nullptr) << name;
            node->setName(name);
            node->setPosition(x, y);
            scene->addChild(node);
        };
        place(Sprite::createWithTexture(texture), "star", 100, 100);
        place(Sprite::create(), "blank", 200, 100);
        Sprite* holder = Sprite::create();
        place(holder, "holder", 300, 100);
        holder->addChild(Sprite::createWithTexture(texture));
        Sprite* emptyHolder = Sprite::create();
        place(emptyHolder, "emptyHolder", 400, 100);
        emptyHolder->addChild(Sprite::create());
        place(ui::ImageView::create("no/such/picture.png"), "image", 100, 300);
        place(ui::ImageView::create(file), "goodImage", 200, 300);
        place(ui::Button::create("no/such/button.png"), "button", 300, 300);
        place(ui::Button::create(file), "goodButton", 400, 300);
        ui::Button* titled = ui::Button::create("no/such/button.png");
        place(titled, "titled", 500, 300);
        titled->setTitleText("Play");
        place(Node::create(), "group", 100, 500);
    }
    TempFolder folder;
};

TEST_F(PictureNodes, APictureNodeIsVisibleOnlyWithItsPictureOrAShownChild) {
    struct Case {
        const char* node;
        bool visible;
    };
    const Case cases[] = {
        {"star", true},   {"blank", false},    {"holder", true},  {"emptyHolder", false},
        {"image", false}, {"goodImage", true}, {"button", false}, {"goodButton", true},
        {"titled", true}, {"group", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(splash::ScenarioRunner::isShown(scene->findDescendant(c.node)), c.visible);
        const std::string name = c.node;
        EXPECT_EQ(splash::playScenario("expect-visible " + name),
                  c.visible ? "" : "inline:1: expect-visible " + name + ": \"" + name + "\" is not visible");
        EXPECT_EQ(splash::playScenario("expect-hidden " + name) == "", !c.visible);
    }
}

// A huge line gives a short error: at most the first 200 characters of any script text.
TEST(ScenarioErrors, ErrorLinesQuoteAtMostTheFirst200CharactersOfALine) {
    const std::string huge(1 << 20, 'x');
    const std::string scripts[] = {
        huge,                      // unknown command
        "wait " + huge,            // not a number
        "tap " + huge,             // no such node (fails while running)
        "expect-visible " + huge,  // the same, quoted twice
        "log " + huge + "\nexpect-scene " + huge,
    };
    Headless harness(Size(640, 960), false);
    Director::getInstance()->runWithScene(Scene::create());
    harness.step();
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script.substr(0, 20));
        const std::string failure = splash::playScenario(script);
        ASSERT_FALSE(failure.empty());
        EXPECT_LT(failure.size(), 2 * splash::kQuotedCharacters + 100) << failure.substr(0, 300);
        EXPECT_NE(failure.find("xxx..."), std::string::npos) << failure.substr(0, 300);
        EXPECT_EQ(failure.find(std::string(splash::kQuotedCharacters + 1, 'x')), std::string::npos);
    }
    // Cut by characters, never inside one.
    const std::string hearts = std::string(300, 'a').replace(199, 1, "\xE2\x99\xA5");
    EXPECT_EQ(splash::clipped(hearts), std::string(199, 'a') + "\xE2\x99\xA5...");
    EXPECT_EQ(splash::clipped("short"), "short");
}

TEST(ScenarioFiles, AFolderIsNotAScenario) {
    TempFolder folder;
    splash::ScenarioScript script;
    std::string error;
    EXPECT_FALSE(splash::loadScenarioFile(folder.str(), script, error));
    EXPECT_EQ(error, folder.str() + ": a folder, not a scenario file");
    EXPECT_FALSE(splash::loadScenarioFile(folder.file("none.txt"), script, error));
    EXPECT_NE(error.find("cannot read the scenario file"), std::string::npos) << error;
}

// The celebration overlay stays while its confetti, hearts and stars fly, then takes itself away:
// a screen that celebrates again and again does not pile them up.
TEST(CelebrationOverlay, GoesOnceItsBurstsAreOver) {
    Headless harness(Size(640, 960), false);
    FileUtils::getInstance()->setDefaultResourceRootPath(SPLASH_RES_DIR);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    harness.step();
    std::vector<particleLayer*> overlays;
    for (int i = 0; i < 3; ++i) {
        particleLayer* overlay = particleLayer::create();
        ASSERT_NE(overlay, nullptr);
        overlay->retain();
        scene->addChild(overlay, 10);
        overlays.push_back(overlay);
        harness.step(30);  // picked again half a second later
    }
    for (particleLayer* overlay : overlays) EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_FALSE(overlays.back()->isFinished());
    harness.step(60 * 10);
    for (particleLayer* overlay : overlays) {
        EXPECT_TRUE(overlay->isFinished());
        EXPECT_EQ(overlay->getParent(), nullptr);
        overlay->release();
    }
    EXPECT_TRUE(scene->getChildren().empty());
}
