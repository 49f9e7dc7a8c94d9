// Cost of the scrolling item lists: laying out a category of 60 icons (what a category switch
// does), and one finger move that scrolls a row of 60 items.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/MyBaseAdapter.h"
#include "common/MyScollView.h"
#include "engine.h"
#include "support/Pictures.h"

namespace {

// 60 items of 100 x 80 sharing one texture.
class BenchAdapter : public KDS::MyBaseAdapter {
public:
    explicit BenchAdapter(engine::Texture2D* texture) : _texture(texture) {
        init(std::vector<std::string>(60));
    }
    KDS::EventSprite* getItem(int) override { return KDS::EventSprite::createWithTex(_texture); }

private:
    engine::RefPtr<engine::Texture2D> _texture;
};

engine::Texture2D* itemTexture() { return testkit::pooledSolidTexture(100, 80); }

KDS::MyScollView* makeRow(engine::Scene* scene) {
    KDS::MyScollView* list = KDS::MyScollView::create(600, 120);
    list->setDirection(KDS::MyScollView::Direction::HORIZONTAL);
    list->setSpace(10);
    list->setPosition(engine::Vec2(320, 200));
    scene->addChild(list);
    return list;
}

void BM_ListChangeAdapter60Items(benchmark::State& state) {
    engine::Headless harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    KDS::MyScollView* list = makeRow(scene);
    engine::RefPtr<BenchAdapter> adapter(new BenchAdapter(itemTexture()));
    adapter->release();  // the RefPtr holds the only reference
    for (auto _ : state) {
        list->changeAdapter(adapter.get());
        engine::PoolManager::instance().drain();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_ListChangeAdapter60Items)->Unit(benchmark::kMicrosecond);

void BM_ListScrollMove60Items(benchmark::State& state) {
    engine::Headless harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    KDS::MyScollView* list = makeRow(scene);
    engine::RefPtr<BenchAdapter> adapter(new BenchAdapter(itemTexture()));
    adapter->release();
    list->setAdapter(adapter.get());
    list->setBounceEnabled(false);
    harness.step();
    // A drag that starts on an item and scrolls the row back and forth by 20 points.
    harness.touchDown({300, 200});
    harness.touchMove({280, 200});
    bool left = true;
    for (auto _ : state) {
        harness.touchMove(left ? engine::Vec2(260, 200) : engine::Vec2(280, 200));
        left = !left;
    }
    harness.touchUp({280, 200});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListScrollMove60Items)->Unit(benchmark::kMicrosecond);

}  // namespace
