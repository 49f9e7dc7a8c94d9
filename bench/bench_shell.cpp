// Start-up to the first drawn frame of the first screen, headless at 640 × 960: the
// application entry's set-up, the loading screen's layout and pictures read cold, one frame
// of game time and its drawing.
#include <benchmark/benchmark.h>

#include <optional>

#include "AppDelegate.h"
#include "engine.h"
#include "layout/LayoutReader.h"

using namespace engine;

namespace {

void BM_LaunchToFirstDrawnFrame(benchmark::State& state) {
    FileUtils* files = FileUtils::getInstance();
    const std::string savedRoot = files->getDefaultResourceRootPath();
    const std::vector<std::string> savedPaths = files->getSearchPaths();
    std::optional<Headless> headless;
    for (auto _ : state) {
        state.PauseTiming();
        headless.reset();  // the last round's director goes, untimed
        // Nothing kept from the last round: pictures and layouts are read again.
        TextureCache::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        layout::LayoutReader::purgeCache();
        files->purgeCachedEntries();
        state.ResumeTiming();

        headless.emplace(Size(640, 960), true);
        files->setDefaultResourceRootPath(SPLASH_RES_DIR);
        AppDelegate game;
        if (!game.applicationDidFinishLaunching()) {
            state.SkipWithError("the game did not launch");
            break;
        }
        headless->step(1);
        Director::getInstance()->drawScene();

        state.PauseTiming();
        AudioEngine::reset();
        state.ResumeTiming();
    }
    headless.reset();
    files->setSearchPaths(savedPaths);
    files->setDefaultResourceRootPath(savedRoot);
}
BENCHMARK(BM_LaunchToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
