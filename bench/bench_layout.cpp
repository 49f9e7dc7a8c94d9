// Loading layout files: the largest layout of the built content (goal: at most 5 ms for node
// tree, timeline and layout pass), and a large synthetic screen of many widgets and tracks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "layout/ActionTimeline.h"
#include "layout/LayoutPass.h"
#include "layout/LayoutReader.h"
#include "pixels/SpriteFrameCache.h"
#include "platform/Headless.h"
#include "scene/Node.h"

using namespace engine;
using namespace engine::layout;

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

// Every file with the suffix under a folder, recursively.
void collect(const std::string& dir, const char* suffix, std::vector<std::string>& out, int depth = 0) {
    if (depth > 8) return;
    for (const std::string& entry : FileUtils::getInstance()->listFiles(dir)) {
        if (!entry.empty() && entry.back() == '/') {
            collect(entry, suffix, out, depth + 1);
        } else if (endsWith(entry, suffix)) {
            out.push_back(entry);
        }
    }
}

// The content's atlases loaded (as a screen would), the log quiet (particle definitions are
// not atlases and say so).
void prepareContent() {
    FileUtils::getInstance()->addSearchPath(SPLASH_RES_DIR, true);
    setLogSink([](const std::string&) {});
    std::vector<std::string> plists;
    collect(std::string(SPLASH_RES_DIR) + "/", ".plist", plists);
    for (const std::string& p : plists) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p);
}

std::string largestLayout() {
    std::vector<std::string> files;
    collect(std::string(SPLASH_RES_DIR) + "/", ".csb", files);
    std::string best;
    std::size_t bestSize = 0;
    for (const std::string& f : files) {
        std::size_t s = FileUtils::getInstance()->getDataFromFile(f).size();
        if (s > bestSize) {
            bestSize = s;
            best = f;
        }
    }
    return best;
}

// One screen: node tree, timeline on the root, layout pass, gone again.
void loadScreen(const std::string& file, Headless& app) {
    Node* root = LayoutReader::createNode(file);
    ActionTimeline* timeline = LayoutReader::createTimeline(file);
    if (root) {
        LayoutPass::apply(root, Size(640, 1136));
        if (timeline) {
            root->runAction(timeline);
            timeline->gotoFrameAndPause(0);
        }
    }
    benchmark::DoNotOptimize(root);
    app.step();  // releases the tree
}

void BM_LoadLargestContentLayout(benchmark::State& state) {
    Headless app;
    prepareContent();
    const std::string file = largestLayout();
    if (file.empty()) {
        state.SkipWithError("no layout files in the built content");
        return;
    }
    loadScreen(file, app);  // parse cache and textures warm, as for a screen seen before
    for (auto _ : state) loadScreen(file, app);
    state.SetLabel(file.substr(file.find_last_of('/') + 1));
    setLogSink(nullptr);
}
BENCHMARK(BM_LoadLargestContentLayout)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestContentLayoutCold(benchmark::State& state) {
    Headless app;
    prepareContent();
    const std::string file = largestLayout();
    if (file.empty()) {
        state.SkipWithError("no layout files in the built content");
        return;
    }
    for (auto _ : state) {
        LayoutReader::purgeCache();  // the file is read and parsed again each time
        loadScreen(file, app);
    }
    setLogSink(nullptr);
}
BENCHMARK(BM_LoadLargestContentLayoutCold)->Unit(benchmark::kMicrosecond);

// A busy screen: `count` buttons, check boxes and pictures in panels and a scroll view, each
// with layout rules and two animated tracks.
std::string syntheticLayout(int count) {
    std::string nodes, tracks;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const char* kinds[] = {"Button", "CheckBox", "ImageView", "Sprite", "Panel"};
        nodes += std::string(i ? "," : "") + R"({"type": ")" + kinds[i % 5] + R"(", "name": "n)" + n +
                 R"(", "position": [)" + std::to_string(i % 600) + ", " + std::to_string((i * 7) % 900) +
                 R"(], "size": [40, 40], "layout": {"left": true, "top": true}})";
        tracks +=
            std::string(i ? "," : "") + R"({"node": "n)" + n +
            R"(", "property": "position", "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [5, 5]}]},)" +
            R"({"node": "n)" + n +
            R"(", "property": "scale", "frames": [{"frame": 0, "value": 0, "ease": "backOut"}, {"frame": 20, "value": 1}]})";
    }
    return R"({"format": "splashmoor-layout", "root": {"name": "Scene", "size": [640, 960], "children": [)" +
           nodes +
           R"(, {"type": "ScrollView", "name": "ScrollView", "size": [400, 100], "innerSize": [900, 100]}]},)" +
           R"("timeline": {"animations": [{"name": "in", "start": 0, "end": 30}], "tracks": [)" + tracks +
           "]}}";
}

void BM_ParseAndBuildSyntheticScreen(benchmark::State& state) {
    Headless app;
    setLogSink([](const std::string&) {});
    const std::string text = syntheticLayout(int(state.range(0)));
    for (auto _ : state) {
        Node* root = LayoutReader::createNodeFromContent(text, "synthetic.csb");
        ActionTimeline* timeline = LayoutReader::createTimelineFromContent(text, "synthetic.csb");
        if (root && timeline) {
            LayoutPass::apply(root, Size(640, 1136));
            root->runAction(timeline);
            timeline->gotoFrameAndPause(0);
        }
        app.step();
    }
    setLogSink(nullptr);
    state.counters["nodes"] = double(state.range(0));
}
BENCHMARK(BM_ParseAndBuildSyntheticScreen)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
