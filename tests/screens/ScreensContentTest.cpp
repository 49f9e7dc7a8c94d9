// The content of the loading, home and food choice screens and of the celebration overlay: every
// node the screens look up is in its layout, every picture, particle definition and sound the
// screens name is made, and the layouts load through the engine's reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FoodData.h"
#include "core/FileUtils.h"
#include "layout/AudioComponent.h"
#include "layout/LayoutReader.h"
#include "nodes/ParticleSystem.h"
#include "nodes/Sprite.h"
#include "platform/Headless.h"
#include "scene/Node.h"
#include "support/Nodes.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

using namespace engine;
using namespace testkit;

namespace {

// Loads the layouts straight through the reader, without making the screens, and checks that the
// names, types and files the screens rely on are there. The fixture points the shared file search
// at the test resources and puts the old paths back afterwards; load() reports a layout that can't
// be read and returns null. The tests then look nodes up by name or walk the whole tree. This
// helper counts every match in a subtree, root included, so that a duplicate name shows up, which
// a lookup returning one node would hide. The module list is tested at the end without the
// fixture.
int countNamed(Node* node, const std::string& name) {
    if (!node) return 0;
    int n = node->getName() == name ? 1 : 0;
    for (Node* child : node->getChildren()) n += countNamed(child, name);
    return n;
}

class ScreensContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The search paths belong to a shared singleton, so they are kept here and restored in
        // TearDown; otherwise later tests in the same process would look in the wrong place.
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
    }
    void TearDown() override { FileUtils::getInstance()->setSearchPaths(_paths); }
    Node* load(const std::string& file) {
        Node* root = layout::LayoutReader::createNode(file);
        // Reports the failure but still returns the null root, so each caller decides whether to
        // stop or to go on with the next layout.
        EXPECT_NE(root, nullptr) << file;
        return root;
    }
    // Built with the fixture object, so it exists before SetUp runs and until after TearDown.
    Headless _headless;
    std::vector<std::string> _paths;
};

// What one layout has to hold: names that must occur exactly once, and those among them that must
// also be buttons.
struct LayoutNodes {
    const char* file;
    std::vector<std::string> nodes;
    std::vector<std::string> buttons;
};

TEST_F(ScreensContent, EveryLookedUpNodeIsInItsLayoutOnce) {
    const std::vector<LayoutNodes> layouts = {
        {"loading/LoadingScene.csb",
         {"bg", "optionlayer", "tent", "girl", "logo", "donut0", "donut1", "donut2", "BBQ0", "BBQ1", "BBQ2",
          "cupcake0", "cupcake1", "cupcake2"},
         {}},
        {"HomeLayer.csb",
         {"bg", "logo", "btn_play", "btn_more", "btn_privacy", "food0", "food1", "food2", "girl1"},
         {"btn_play", "btn_more", "btn_privacy"}},
        {"ChooseLayer.csb",
         {"bg", "finger", "ScrollView", "Cookie", "Icecream", "Slushy"},
         {"Cookie", "Icecream", "Slushy"}},
        {"particleLayer.csb", {"particle"}, {}},
    };
    for (const LayoutNodes& l : layouts) {
        Node* root = load(l.file);
        // An unreadable layout has already been reported by load(), so the remaining layouts are
        // still checked.
        if (!root) continue;
        for (const std::string& name : l.nodes)
            EXPECT_EQ(countNamed(root, name), 1) << l.file << ": " << name;
        // A cast of null gives null, so a missing button and a node of another type both fail here
        // without a crash.
        for (const std::string& name : l.buttons)
            EXPECT_NE(dynamic_cast<ui::Button*>(root->findDescendant(name)), nullptr)
                << l.file << ": " << name;
    }
}

TEST_F(ScreensContent, LoadingRowsAndGirlAreInsideTheOptionLayer) {
    // The loading screen hides the option layer's children at creation and shows them one by one.
    Node* root = load("loading/LoadingScene.csb");
    ASSERT_NE(root, nullptr);
    Node* options = root->findDescendant("optionlayer");
    ASSERT_NE(options, nullptr);
    for (const char* row : {"donut", "BBQ", "cupcake"})
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(root->findDescendant(row + std::to_string(j))->getParent(), options) << row << j;
    EXPECT_EQ(root->findDescendant("girl")->getParent(), options);
    EXPECT_EQ(root->findDescendant("logo")->getParent(), options);
    // The stand must be outside the option layer: the loading screen hides that layer's children
    // at creation, while the stand stays visible and grows from a flat y scale.
    EXPECT_NE(root->findDescendant("tent")->getParent(), options);
}

TEST_F(ScreensContent, ModuleButtonsAreNamedAfterTheModulesInsideTheScrollView) {
    Node* root = load("ChooseLayer.csb");
    ASSERT_NE(root, nullptr);
    auto* scroll = dynamic_cast<ui::ScrollView*>(root->findDescendant("ScrollView"));
    ASSERT_NE(scroll, nullptr);
    // The names come from the module list and not from literals, so a new module without a button
    // in the layout fails here.
    for (const std::string& module : FoodData::getAllModuleNames()) {
        Node* button = root->findDescendant(module);
        ASSERT_NE(button, nullptr) << module;
        // A scroll view moves its inner container, so a button has to be a child of that container
        // to scroll with the content.
        EXPECT_EQ(button->getParent(), scroll->getInnerContainer()) << module;
        EXPECT_GT(button->getContentSize().width, 300) << module << " is a big button";
    }
    // The finger has to start hidden in the layout itself, as no screen code has run at this
    // point.
    EXPECT_FALSE(root->findDescendant("finger")->isVisible());
}

TEST_F(ScreensContent, EveryPictureOfTheScreensHasItsPicture) {
    for (const char* file : {"loading/LoadingScene.csb", "HomeLayer.csb", "ChooseLayer.csb"}) {
        Node* root = load(file);
        if (!root) continue;
        // An explicit stack visits the root and all its descendants. The visiting order doesn't
        // matter, since each node is checked by itself.
        std::vector<Node*> stack{root};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (auto* sprite = dynamic_cast<Sprite*>(n)) {
                EXPECT_NE(sprite->getTexture(), nullptr) << file << ": " << n->getName();
            }
            // Applies to plain nodes as well as sprites, so a container without a width fails too.
            EXPECT_GT(n->getContentSize().width, 0) << file << ": " << n->getName();
            for (Node* c : n->getChildren()) stack.push_back(c);
        }
    }
}

TEST_F(ScreensContent, TheOverlayBurstsAndCarriesItsSound) {
    Node* root = load("particleLayer.csb");
    ASSERT_NE(root, nullptr);
    Node* particle = root->findDescendant("particle");
    ASSERT_NE(particle, nullptr);
    // The sound sits two steps down: a child node named "Audio" carries a component that is also
    // named "Audio".
    Node* audio = particle->getChildByName("Audio");
    ASSERT_NE(audio, nullptr);
    auto* sound = dynamic_cast<layout::AudioComponent*>(audio->getComponent("Audio"));
    ASSERT_NE(sound, nullptr);
    // The file name comes from the layout, so this catches a layout that points to a sound that
    // isn't in the resources.
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(sound->getFileName())) << sound->getFileName();
    // The loop below checks the particle systems it finds but would pass if there were none; the
    // count makes an overlay without a burst fail.
    int systems = 0;
    for (Node* c : particle->getChildren())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
            ++systems;
            EXPECT_GT(ps->getTotalParticles(), 0);
            EXPECT_NE(ps->getTexture(), nullptr);
        }
    EXPECT_GE(systems, 1);
}

// Only the presence of the files is checked, not whether they can be played. Some names contain
// spaces, which have to match exactly.
TEST_F(ScreensContent, TheScreensSoundsAndMusicAreMade) {
    for (const char* path : {"sound/general/ingredients_fly_in.mp3", "sound/general/loading_3.mp3",
                             "sound/general/award stick_in.mp3", "sound/start.mp3", "sound/1.music.mp3",
                             "sound/cookie.mp3", "sound/bg_ice cream.mp3", "sound/slushy.mp3"})
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path)) << path;
}

TEST(FoodDataTest, ModulesInTheirIndexOrderAndCookieBeforeAnyPick) {
    EXPECT_EQ(FoodData::getAllModuleNames(), (std::vector<std::string>{"Cookie", "Icecream", "Slushy"}));
    // The picked module is static state, so this holds only while no earlier test in the process
    // has left another module picked.
    EXPECT_EQ(FoodData::getModuleName(), "Cookie");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FoodData::indexOfModule(FoodData::ModuleNames[i]), i);
    // Unknown and empty names give -1, so a caller has to check the result before using it as an
    // index.
    EXPECT_EQ(FoodData::indexOfModule("Pizza"), -1);
    EXPECT_EQ(FoodData::indexOfModule(""), -1);
    FoodData::setModuleName("Slushy");
    EXPECT_EQ(FoodData::getModuleName(), "Slushy");
    // Puts the first module back, so the pick doesn't carry over into later tests.
    FoodData::setModuleName("Cookie");
}

}  // namespace
