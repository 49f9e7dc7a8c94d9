// The photo panel through the test host: its entrance, the picture of the screen, saving and
// sharing to real files, refused permissions and failed writes, closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EatStage.h"
#include "common/AblumLayer.h"
#include "common/FileUtility.h"
#include "common/MyDialog.h"
#include "common/RuntimePermission/RuntimePermissionManager.h"
#include "support/LogCapture.h"
#include "support/TestHost.h"

using namespace engine;
using namespace testkit;
namespace fs = std::filesystem;

namespace {

// Drives the photo panel with taps and stepped frames over a two-coloured scene, then checks the
// recorded host calls, the storage folder, the log and the dialogs. SetUp installs the host, the
// clock and the log capture; openPanel draws the scene, hands the texture to a panel and plays its
// entrance; press then taps a button by node name. Refusals and failures are flags on the shared
// host, so a test sets them before the press they should affect. File names come from the
// fixture's clock, which makes the expected paths fixed strings.
const Color4B kTop(230, 40, 40, 255);
const Color4B kBottom(40, 200, 60, 255);

class AblumLayerTest : public EatStage {
protected:
    void SetUp() override {
        // The base goes first because the folder, background, scene and harness used below belong
        // to it.
        EatStage::SetUp();
        storage = folder / "storage";
        fs::create_directories(storage);
        host = &TestHost::install(storage.string());
        // The lambda reads the member at each call, so a test moves time by changing now. It
        // captures this, which is why TearDown must clear it before the fixture goes.
        FileUtility::setClock([this] { return now; });
        log.emplace();
        // The "screen": red over green, so that a picture shown upside down is noticed.
        background->setColor(Color3B(kBottom.r, kBottom.g, kBottom.b));
        auto* top = LayerColor::create(kTop, 640, 480);
        // With y growing upwards, a 480-high layer placed at 480 fills the upper half of the
        // 960-high scene.
        top->setPosition(Vec2(0, 480));
        scene->addChild(top, -5);
        harness.step();
    }
    // Undoes this fixture's own hooks before the base takes the stage down, so no clock or host
    // installed here carries over into the next test.
    void TearDown() override {
        log.reset();
        FileUtility::setClock({});
        HostServices::install(nullptr);
        EatStage::TearDown();
    }

    // Draws the scene as an eating screen does for its camera button.
    RenderTexture* renderScreen() {
        RenderTexture* rt = RenderTexture::create(640, 960);
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(scene);
        rt->end();
        return rt;
    }

    // A panel over the screen, its entrance played.
    AblumLayer* openPanel() {
        // Drawn before the panel joins the scene, so the picture shows the screen without the
        // panel on it.
        RenderTexture* rt = renderScreen();
        AblumLayer* panel = AblumLayer::create();
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        panel->setRender(rt);
        scene->addChild(panel, 30);
        // Must outlast the entrance, because the dispatcher is off until then and a tap would be
        // lost. The entrance test finds input back after two steps and 0.4 seconds.
        harness.advance(0.5f);
        return panel;
    }

    // Taps the node's world position, so the press goes through real touch handling instead of
    // calling the panel. A missing button ends just this helper, not the calling test. The extra
    // step lets the results appear before the caller checks them.
    void press(AblumLayer* panel, const std::string& button) {
        ASSERT_NE(panel->getStudioLayer()->getNodeByName(button), nullptr) << button;
        harness.tap(panel->getStudioLayer()->getPosinWord(button));
        harness.step();
    }

    // Looks at direct children of the running scene; a box nested deeper would not be counted.
    std::vector<MyDialog*> dialogs() const {
        std::vector<MyDialog*> found;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* box = dynamic_cast<MyDialog*>(child)) found.push_back(box);
        return found;
    }

    // Compares whole lines, so expected texts must match to the letter, including the double space
    // in "not  granted".
    bool logged(const std::string& line) const {
        for (const auto& l : log->lines)
            if (l == line) return true;
        return false;
    }
    bool inputOn() const { return Director::getInstance()->getEventDispatcher()->isEnabled(); }

    fs::path storage;
    TestHost* host = nullptr;
    // Becomes the base name of saved and shared files as it stands, for example 1700000000123.jpg.
    int64_t now = 1700000000123;
    // Optional so that capturing can begin inside SetUp and end inside TearDown, not with the
    // fixture's own lifetime.
    std::optional<LogCapture> log;
};

}  // namespace

TEST_F(AblumLayerTest, TextsAndRegistry) {
    EXPECT_EQ(AblumLayer::mailTitle, "Splashmoor");
    const std::string& text = AblumLayer::mailcontent;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check. The opening has a typographic apostrophe, while a later "let's" has the plain one.
    EXPECT_EQ(text.rfind("Let\u2019s ", 0), 0u);
    EXPECT_NE(text.find("let's"), std::string::npos);
    EXPECT_NE(text.find("cookies,ice cream"), std::string::npos);
    EXPECT_EQ(text.find("cookies, "), std::string::npos);
    // Creates the panel from its class name alone, which works only if the class has registered
    // itself.
    DynObject* made = DynObject::createDynObject("AblumLayer");
    ASSERT_NE(dynamic_cast<AblumLayer*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<AblumLayer*>(made)->getLayoutFile(), "popLayer/albumLayer.csb");
}

TEST_F(AblumLayerTest, EntranceHoldsInputUntilItsAnimationEndedAndPlaysTheShowSound) {
    AblumLayer* panel = AblumLayer::create();
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"container", "btn_ablum", "btn_share", "btn_close", "showAudio"})
        EXPECT_NE(panel->getStudioLayer()->getNodeByName(name), nullptr) << name;
    // Clears earlier sounds so that the count of one below belongs to this entrance.
    AudioEngine::getRecorder()->clear();
    scene->addChild(panel, 30);
    // Input must already be off when addChild returns, before any frame has run.
    EXPECT_FALSE(inputOn());
    harness.step(2);
    EXPECT_EQ(AudioEngine::getRecorder()->countEffectPlays("sound/general/album_show.mp3"), 1u);
    EXPECT_FALSE(inputOn());
    harness.advance(0.4f);
    EXPECT_TRUE(inputOn());
}

TEST_F(AblumLayerTest, PictureOfTheScreenCoversTheContainerTheRightWayUp) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    Image* image = panel->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 640);
    EXPECT_EQ(image->getHeight(), 960);
    // Red sits in the lowest byte and alpha in the highest: 230, 40, 40, 255 reads as 0xFF2828E6.
    EXPECT_EQ(image->getPixelRGBA(10, 10), 0xFF2828E6u);   // top row first: red
    EXPECT_EQ(image->getPixelRGBA(10, 950), 0xFF3CC828u);  // green

    Node* container = panel->getStudioLayer()->getNodeByName("container");
    auto* picture = dynamic_cast<Sprite*>(container->getChildByName(AblumLayer::kPictureName));
    ASSERT_NE(picture, nullptr);
    const Size box = container->getContentSize();
    // The larger ratio makes the picture cover the box. A 320 by 400 box would give max(0.417,
    // 0.5) = 0.5, so a 320 by 480 picture, cropped or overhanging in height but leaving no gap.
    EXPECT_FLOAT_EQ(picture->getScale(), std::max(box.height / 960.0f, box.width / 640.0f));
    EXPECT_EQ(picture->getPosition(), Vec2(box.width / 2, box.height / 2));
    // On screen: red in the container's upper part, green in its lower part.
    const Vec2 upper = container->convertToWorldSpace(Vec2(box.width / 2, box.height * 0.9f));
    // Sampling a tenth of the height from either edge stays well clear of the colour border in the
    // middle.
    const Vec2 lower = container->convertToWorldSpace(Vec2(box.width / 2, box.height * 0.1f));
    EXPECT_TRUE(sameColor(shownAt(upper.x, upper.y), kTop)) << shownAt(upper.x, upper.y);
    EXPECT_TRUE(sameColor(shownAt(lower.x, lower.y), kBottom)) << shownAt(lower.x, lower.y);

    // A second picture replaces the first.
    panel->setRender(renderScreen());
    int pictures = 0;
    // Each match adds one, so an old picture left hidden under the new one would show up as two.
    for (Node* child : container->getChildren()) pictures += child->getName() == AblumLayer::kPictureName;
    EXPECT_EQ(pictures, 1);
}

TEST_F(AblumLayerTest, SaveAsksForThePermissionThenWritesTheAlbumFileAndSaysSo) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The host answers the permission request within the press here, so request, write and dialog
    // have all happened by the next line.
    press(panel, "btn_ablum");
    ASSERT_EQ(host->count("requestRuntimePermissions"), 1);
    EXPECT_EQ(host->calls[0].name, "requestRuntimePermissions");
    // The first number is the request code that the log line repeats: 1 for saving, 2 for sharing.
    EXPECT_EQ(host->calls[0].args, "1 8388608");
    EXPECT_TRUE(logged("-------->anroid runtime permisson was granted,requestcode = 1"));
    const fs::path file = storage / "Splashmoor" / "1700000000123.jpg";
    ASSERT_TRUE(fs::exists(file));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(file.string()));
    EXPECT_EQ(back.getWidth(), 640);
    EXPECT_EQ(host->count("refreshDCIM"), 1);
    auto boxes = dialogs();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getMessage(), AblumLayer::kSavedMessage);
    EXPECT_EQ(boxes[0]->getFileName(), MyDialog::oneBtnPath);
    EXPECT_TRUE(inputOn());
}

TEST_F(AblumLayerTest, FailedSaveShowsTheFailureMessageAndThePanelStaysUsable) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    host->failWrites = true;
    press(panel, "btn_ablum");
    auto boxes = dialogs();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getMessage(), AblumLayer::kFailedMessage);
    EXPECT_TRUE(inputOn());
    // The gallery refresh must follow a successful write, so a failed one leaves it uncalled.
    EXPECT_FALSE(host->called("refreshDCIM"));
    EXPECT_EQ(panel->getParent(), scene);

    // The box goes, the storage comes back, and saving again works.
    harness.advance(0.5f);
    // The box goes away after this tap and boxes holds plain pointers, so later checks fetch the
    // list anew.
    harness.tap(boxes[0]->getPosinWord(MyDialog::kOk));
    harness.advance(1.0f);
    EXPECT_TRUE(dialogs().empty());
    host->failWrites = false;
    press(panel, "btn_ablum");
    // The clock has not moved, so the retry arrives at the same name the failed attempt would have
    // had.
    EXPECT_TRUE(fs::exists(storage / "Splashmoor" / "1700000000123.jpg"));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMessage(), AblumLayer::kSavedMessage);
}

TEST_F(AblumLayerTest, RefusedPermissionOnlyLogsAndThePanelStaysUsable) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    host->grantPermissions = false;
    press(panel, "btn_ablum");
    press(panel, "btn_share");
    EXPECT_TRUE(logged("-------->anroid runtime permisson was not  granted,requestcode = 1"));
    EXPECT_TRUE(logged("-------->anroid runtime permisson was not  granted,requestcode = 2"));
    // A refusal stops the save before it even asks for the storage path, and so before any folder
    // is made.
    EXPECT_FALSE(host->called("getSDCardPath"));
    EXPECT_FALSE(host->called("sendEmailAndFilePic"));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(fs::exists(storage / "Splashmoor"));

    // The refusal must not be remembered: the next press asks again and completes.
    host->grantPermissions = true;
    press(panel, "btn_ablum");
    EXPECT_TRUE(fs::exists(storage / "Splashmoor" / "1700000000123.jpg"));
}

TEST_F(AblumLayerTest, ShareWritesOneCachedPictureAndMailsItThroughTheHost) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    press(panel, "btn_share");
    EXPECT_EQ(host->calls[0].args, "2 8388608");
    EXPECT_TRUE(logged("-------->anroid runtime permisson was granted,requestcode = 2"));
    const fs::path file = storage / "shareCache" / "share" / "1700000000123.png";
    EXPECT_EQ(panel->getSharePath(), file.string());
    ASSERT_TRUE(fs::exists(file));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(file.string()));
    EXPECT_EQ(back.getFileType(), Image::Format::PNG);
    EXPECT_FALSE(back.hasAlpha());
    ASSERT_EQ(host->count("sendEmailAndFilePic"), 1);
    EXPECT_EQ(host->calls.back().args, "Splashmoor|" + AblumLayer::mailcontent + "|" + file.string());

    // A later share reuses the file.
    now += 5000;
    // Five seconds on, a newly written file would be named 1700000005123.png. The same path in the
    // mail and a single directory entry show that the first file was reused.
    press(panel, "btn_share");
    EXPECT_EQ(host->count("sendEmailAndFilePic"), 2);
    EXPECT_EQ(host->calls.back().args, "Splashmoor|" + AblumLayer::mailcontent + "|" + file.string());
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(AblumLayerTest, ShareThatCannotBeWrittenSendsNothingAndTriesAgainLater) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    host->failWrites = true;
    press(panel, "btn_share");
    EXPECT_FALSE(host->called("sendEmailAndFilePic"));
    // The path stays empty after a failed write; were it kept, the next press would take the
    // missing file for a cached one and mail it.
    EXPECT_TRUE(panel->getSharePath().empty());
    EXPECT_TRUE(inputOn());
    host->failWrites = false;
    press(panel, "btn_share");
    EXPECT_EQ(host->count("sendEmailAndFilePic"), 1);
}

TEST_F(AblumLayerTest, CloseHoldsInputThroughOutThenLeavesAndForgetsThePermissionCallback) {
    AblumLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Leaves the request open so that the panel can be closed while its callback is still
    // registered.
    host->answerAtOnce = false;
    press(panel, "btn_ablum");  // the answer is still to come
    EXPECT_TRUE(RuntimePermissionManager::getInstance()->onPermissionGrantedResult != nullptr);
    press(panel, "btn_close");
    EXPECT_FALSE(inputOn());
    harness.advance(0.6f);
    EXPECT_TRUE(inputOn());
    // Gone from the scene (and, with the frame's pool drained, gone altogether).
    for (Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<AblumLayer*>(child), nullptr);
    // Closing must clear the callback, since the manager outlives the panel and would otherwise
    // call into a deleted object when the answer arrives.
    EXPECT_FALSE(RuntimePermissionManager::getInstance()->onPermissionGrantedResult != nullptr);
    // The late answer finds nobody (the panel no longer exists).
    host->answerPending();
    harness.step(2);
    EXPECT_FALSE(fs::exists(storage / "Splashmoor"));
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(AblumLayerTest, SavingWithoutAPictureFailsPolitely) {
    AblumLayer* panel = AblumLayer::create();
    ASSERT_NE(panel, nullptr);
    // A null texture is accepted and leaves the panel without a picture. Saving then ends in the
    // failure box, and sharing sends nothing.
    panel->setRender(nullptr);
    scene->addChild(panel, 30);
    harness.advance(0.5f);
    press(panel, "btn_ablum");
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getMessage(), AblumLayer::kFailedMessage);
    press(panel, "btn_share");
    EXPECT_FALSE(host->called("sendEmailAndFilePic"));
    EXPECT_TRUE(inputOn());
}
