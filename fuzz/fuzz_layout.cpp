// Fuzz target for the layout reader: any text must either be refused (null) or give a node tree
// and timeline that survive playing every animation, the layout pass at two sizes, and removal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Log.h"
#include "layout/ActionTimeline.h"
#include "layout/LayoutPass.h"
#include "layout/LayoutReader.h"
#include "platform/Headless.h"
#include "pixels/TextureCache.h"
#include "stage/Director.h"
#include "scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static engine::Headless* app = [] {
        engine::setLogSink([](const std::string&) {});
        auto* h = new engine::Headless();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        h->step();
        return h;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Node* root = engine::layout::LayoutReader::createNodeFromContent(text, "fuzz.csb");
    engine::layout::ActionTimeline* timeline =
        engine::layout::LayoutReader::createTimelineFromContent(text, "fuzz.csb");
    if (root) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        scene->addChild(root);
        engine::layout::LayoutPass::apply(root, engine::Size(640, 960));
        engine::layout::LayoutPass::apply(root, engine::Size(640, 1136));
        if (timeline) {
            root->runAction(timeline);
            int calls = 0;
            timeline->setLastFrameCallFunc([&calls] { ++calls; });
            for (const auto& info : timeline->getAnimationInfos()) {
                timeline->play(info.name, true);
                app->step(2);
            }
            timeline->gotoFrameAndPause(timeline->getDuration());
            timeline->gotoFrameAndPlay(0);
            app->step(2);
            timeline->clearLastFrameCallFunc();
        }
        root->removeFromParent();
    }
    app->step();  // drains the release pool
    engine::TextureCache::getInstance()->removeUnusedTextures();
    return 0;
}
