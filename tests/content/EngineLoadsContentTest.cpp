// The engine reads what the content tool makes: pictures through Image and Sprite, the atlas
// through the frame cache, a particle definition with its texture, the mp3 sounds through
// SDL2_mixer, and a scene of sample pictures draws them where they stand.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "layout/ActionTimeline.h"
#include "layout/AudioComponent.h"
#include "layout/LayoutReader.h"
#include "platform/Headless.h"
#include "pixels/Image.h"
#include "nodes/ParticleSystem.h"
#include "nodes/Sprite.h"
#include "pixels/SpriteFrame.h"
#include "pixels/SpriteFrameCache.h"
#include "pixels/TextureCache.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// The file utilities and the frame cache are singletons that outlive a test, so this fixture saves
// the search paths, adds the content folder for the length of one test and puts everything back
// afterwards. TearDown also runs when an ASSERT has ended the test early.
class EngineContent : public ::testing::Test {
protected:
    void SetUp() override {
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(SPLASH_RES_DIR, true);
    }
    void TearDown() override {
        // Frames left in the shared cache would let a later test find them by name without loading
        // the atlas itself.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::getInstance()->setSearchPaths(_paths);
    }
    std::vector<std::string> _paths;
};

TEST_F(EngineContent, ImageReadsRealAlpha) {
    RefPtr<Image> image(new Image());
    // The RefPtr holds a reference of its own, so the one that came with new is given up here and
    // the image goes away with the pointer.
    image->release();
    ASSERT_TRUE(image->initWithImageFile("sample/cookie.png"));
    EXPECT_EQ(image->getWidth(), 220);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_EQ(image->getPixelRGBA(110, 110) >> 24, 0xFFu);  // R in the low byte, alpha in the high byte
    EXPECT_EQ(image->getPixelRGBA(0, 0) >> 24, 0u);
}

TEST_F(EngineContent, AtlasFramesAreFoundByTheirFullNames) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sample/sprinkle/Plist.plist"));
    for (int i = 1; i <= 5; ++i) {
        SpriteFrame* f = cache->getSpriteFrameByName("sample/sprinkle/sprinkle" + std::to_string(i) + ".png");
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->getOriginalSize().width, 30);
    }
    EXPECT_NE(cache->getSpriteFrameByName("sample/sprinkle/heart.png"), nullptr);
    // The atlas ends at sprinkle5, so this name checks that an unknown frame gives null and not
    // some other frame.
    EXPECT_EQ(cache->getSpriteFrameByName("sample/sprinkle/sprinkle6.png"), nullptr);
}

TEST_F(EngineContent, ParticleDefinitionLoadsWithItsTextureAndEmits) {
    Headless headless;
    Scene* scene = Scene::create();
    // The particle system only gets its updates as part of a running scene, so the scene is
    // started before the steps that should make it emit.
    Director::getInstance()->runWithScene(scene);
    ParticleSystem* ps = ParticleSystem::create("sample/confetti.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), 100);
    EXPECT_NE(ps->getTexture(), nullptr);
    ps->setPosition(320, 480);
    scene->addChild(ps);
    headless.step(10);
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(EngineContent, SoundsDecodeWithSdlMixer) {
    // SDL reads this variable while the audio subsystem starts, so it has to be set first. The
    // last argument replaces a value already present in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // GTEST_SKIP returns from the test at once, so the subsystem started above is closed here
        // and not by the lines at the end.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    for (const char* f : {"sample/click.mp3", "sample/pop.mp3", "sample/pour.mp3", "sample/yummy.mp3"}) {
        // SDL_mixer knows nothing of the engine's search paths, so it is given the full path.
        Mix_Chunk* chunk = Mix_LoadWAV((std::string(SPLASH_RES_DIR) + "/" + f).c_str());
        EXPECT_NE(chunk, nullptr) << f << ": " << Mix_GetError();
        if (chunk) {
            // The length is in bytes of decoded sound. At 44100 Hz, two channels and 16 bits, 1000
            // bytes are 250 sample frames, about 6 ms, so this catches a file that opens but
            // decodes to next to nothing.
            EXPECT_GT(chunk->alen, 1000u) << f;
            Mix_FreeChunk(chunk);
        }
    }
    Mix_Music* music = Mix_LoadMUS((std::string(SPLASH_RES_DIR) + "/sample/music.mp3").c_str());
    EXPECT_NE(music, nullptr) << Mix_GetError();
    // Chunks and music are freed before Mix_CloseAudio, while the mixer that made them is still
    // open.
    if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(EngineContent, SamplePicturesDrawWhereTheyStand) {
    Headless headless(Size(640, 960), true);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    struct Placed {
        const char* file;
        float x, y;
    };
    // The order matters: the kitchen is added first, so the other pictures are drawn over it.
    const Placed placed[] = {{"sample/bg_kitchen.png", 320, 480}, {"sample/girl.png", 150, 330},
                             {"sample/bowl_mix3.png", 440, 300},  {"sample/cookie.png", 450, 650},
                             {"sample/title.png", 320, 870},      {"sample/btn_play.png", 320, 100}};
    for (const Placed& p : placed) {
        Sprite* s = Sprite::create(p.file);
        ASSERT_NE(s, nullptr) << p.file;
        s->setPosition(p.x, p.y);
        scene->addChild(s);
    }
    headless.step(1);
    Image* shot = headless.screenshot();
    ASSERT_NE(shot, nullptr);
    if (const char* out = std::getenv("SPLASH_CONTENT_SHOT")) shot->saveToFile(out);
    // The cookie's middle shows biscuit; its see-through corners show the kitchen wall behind it.
    // (Which way up the frame comes out is the renderer's business: both rows are tried.)
    auto warm = [&](int x, int y) {
        uint32_t p = shot->getPixelRGBA(x, y);
        // Red minus blue, taken as int so that a bluish pixel goes negative and does not wrap
        // round. Red 200 with blue 90 gives 110 and counts as warm; a grey pixel gives 0 and does
        // not.
        return int(p & 0xFF) - int((p >> 16) & 0xFF) > 80;
    };
    int row = warm(450, 960 - 650) ? 960 - 650 : 650;
    ASSERT_TRUE(warm(450, row)) << "no biscuit where the cookie stands";
    // The cookie is 220 wide and stands on its centre, so 104 to the side is 6 inside its edge.
    // With row 310 this reads the pixel at 346, 206.
    EXPECT_FALSE(warm(450 - 104, row - 104)) << "the cookie's transparent corner hides the wall";
    EXPECT_FALSE(warm(450 + 104, row + 104));
    EXPECT_EQ(shot->getPixelRGBA(450 - 104, row - 104) >> 24, 0xFFu);
}

TEST_F(EngineContent, SampleLayoutLoadsEveryPictureSoundAndAnimation) {
    Headless headless(Size(640, 960), true);
    std::optional<testkit::LogCapture> log(std::in_place);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sample/sprinkle/Plist.plist"));
    Node* root = layout::LayoutReader::createNode("sample/SampleLayer.csb");
    layout::ActionTimeline* timeline = layout::LayoutReader::createTimeline("sample/SampleLayer.csb");
    // The lines are copied out because the reset below destroys the capture that holds them.
    const std::vector<std::string> lines = log->lines;
    log.reset();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
    // pictures next to the layout, by resource path and from the atlas all got their sizes
    struct Expect {
        const char* node;
        float w, h;
    };
    for (const Expect& e : {Expect{"bg", 640, 960}, Expect{"girl", 240, 340}, Expect{"bowl", 320, 240},
                            Expect{"sprinkle", 30, 30}, Expect{"btn_play", 220, 110},
                            Expect{"btn_home", 100, 100}, Expect{"finger", 110, 140}}) {
        Node* n = root->getChildByName(e.node);
        ASSERT_NE(n, nullptr) << e.node;
        EXPECT_EQ(n->getContentSize().width, e.w) << e.node;
        EXPECT_EQ(n->getContentSize().height, e.h) << e.node;
    }
    Node* audio = root->getChildByName("btn_play")->getChildByName("Audio");
    ASSERT_NE(audio, nullptr);
    auto* sound = dynamic_cast<layout::AudioComponent*>(audio->getComponent("Audio"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getFileName(), "sample/click.mp3");
    EXPECT_EQ(timeline->getAnimationInfo("mix").startIndex, 31);
    EXPECT_EQ(timeline->getAnimationInfo("mix").endIndex, 60);
    // shown: the beach background covers the whole frame
    Scene* scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    root->runAction(timeline);
    timeline->gotoFrameAndPause(60);
    headless.step(1);
    // the picture track has put the full bowl in
    auto* bowl = dynamic_cast<Sprite*>(root->getChildByName("bowl"));
    ASSERT_NE(bowl, nullptr);
    // The cache hands out one shared texture for a path, so comparing the pointers is enough to
    // tell which picture the bowl shows.
    EXPECT_EQ(bowl->getTexture(), TextureCache::getInstance()->addImage("sample/bowl_mix4.png"));
    Image* shot = headless.screenshot();
    ASSERT_NE(shot, nullptr);
    if (const char* out = std::getenv("SPLASH_LAYOUT_SHOT")) shot->saveToFile(out);
    // Samples an 8 by 8 grid, x from 0 to 560 and y from 0 to 840; each point must be fully
    // opaque. ASSERT stops at the first hole.
    for (int y = 0; y < 960; y += 120)
        for (int x = 0; x < 640; x += 80) ASSERT_EQ(shot->getPixelRGBA(x, y) >> 24, 0xFFu) << x << "," << y;
}

}  // namespace
