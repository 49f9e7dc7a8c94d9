/*
 * Runs the cutting as a chain of timed steps. init builds the row and records the spots, the
 * entrance drops the row in, and a released cutter goes through freeClick, which matches it to a
 * spot, locks input and animates the press. makeCut then leaves the mark, unlocks input and either
 * sends the cutter back or, after the last cut, starts spreadPieces and piecesSpread, which
 * replaces the screen. _spots and _spotNodes share one index, so an entry may be emptied but must
 * not be erased.
 */
#include "cookie/CookieCutStep.h"

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/MoveSprite.h"
#include "common/MyScollView.h"
#include "common/SoundPlayer.h"
#include "common/TramaHelper.h"
#include "cookie/CookieCupAdapter.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieCutStep)
REGIST_SCREEN(CookieCutStep)

namespace {
const char* const kCutSound = "sound/cut.mp3";
const char* const kStarsSound = "sound/general/cut donut particle.mp3";
const char* const kFallSound = "sound/general/cut tool fall.mp3";
const char* const kStars = "particle/fallStarParticle1.plist";
// Where each cut-out piece moves when the pieces spread, by spot.
const Vec2 kSpread[] = {Vec2(-40, 40), Vec2(40, 40), Vec2(-40, -40), Vec2(40, -40)};

// Converting the middle of the content box, not the node's position, gives the visible centre
// whatever the node's anchor point, scale or parent.
Vec2 centreInWorld(Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}
}  // namespace

CookieCutStep* CookieCutStep::create() { return createPooled<CookieCutStep>(); }

bool CookieCutStep::init() {
    if (!BaseDecorationLayer::init()) return false;
    slideBtns.clear();
    categories = {"shape"};
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    // The last roll picture becomes the dough; the empty test is needed because back() on an empty
    // vector is undefined.
    const std::vector<std::string> rolls = CookieFoodData::getRollPaths();
    if (!rolls.empty()) studioLayer->changeNode("dough", rolls.back());

    const Size visible = Director::getInstance()->getVisibleSize();
    // The width is divided by the scale applied below: 640 / 0.65 is about 985 points, which
    // shrink back to 640 on the screen.
    KDS::MyScollView* list = KDS::MyScollView::create(kListWidth, kListHeight);
    if (list) {
        list->setMarginLeft(20);
        list->setSpace(30);
        list->setScale(kListScale);
        list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        list->setPosition(Vec2(visible.width / 2, visible.height - 97 - 30));
        // The cutters are dragged out over the dough: no clipping, no tap limit, no scrolling.
        list->setTouchLimitedToView(false);
        list->setClippingEnabled(false);
        list->setTouchEnabled(false);
        addChild(list, 5);
        setItemList(list);
    }
    if (finger) TramaHelper::reAddNode(finger, this);
    for (int i = 0; i < 4; ++i) {
        Node* spot = studioLayer->getNodeByName("limit" + std::to_string(i));
        // A spot absent from the layout is skipped in both vectors, so they stay in step, and the
        // number of cuts needed drops with it.
        if (!spot) continue;
        _spotNodes.push_back(spot);
        _spots.push_back(TramaHelper::getNodeRectInWorld(spot));
    }
    _cutCount = 0;
    return true;
}

std::vector<std::string> CookieCutStep::getIconPath(const std::string& category) {
    return CookieFoodData::getIconPath(category);
}

KDS::MyBaseAdapter* CookieCutStep::createAdapter(const std::string& category) {
    CookieCupAdapter* adapter = CookieCupAdapter::create(getIconPath(category));
    if (!adapter) return nullptr;
    adapter->setCurrentcategory(category);
    // The drop area is the dough's world rectangle as it stands when the adapter is made; moving
    // the dough later would not update it.
    if (Node* dough = studioLayer->getNodeByName("dough"))
        adapter->setLimit(TramaHelper::getNodeRectInWorld(dough));
    return adapter;
}

void CookieCutStep::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    creatIcon(0);
    KDS::MyScollView* list = getItemList();
    if (!list) return;
    list->getInnerContainer()->setPositionX(0);
    ActionHelper::showBackInOut(
        list, list->getPosition(), ActionHelper::show_from_top,
        [this, list] {
            // The finger shows the drag from a point 50 points right of the row's centre down to
            // the dough, so it needs both nodes.
            Node* dough = studioLayer->getNodeByName("dough");
            if (finger && dough)
                ActionHelper::runBezierMoveHideAction(finger, centreInWorld(list) + Vec2(50, 0),
                                                      studioLayer->getPosinWord("dough"), 1.3f);
            for (const char* name : {"btn_more", "btn_home"}) {
                if (Node* button = studioLayer->getNodeByName(name))
                    ActionHelper::hide(button,
                                       std::string(name) == "btn_more" ? ActionHelper::show_from_right
                                                                       : ActionHelper::show_from_left,
                                       nullptr, false, 0.6f);
            }
        },
        0.9f);
}

// The middle of the cutter decides the hit, not the touch point. The first spot containing it
// wins; a miss sends the cutter back and leaves the state and the input untouched.
void CookieCutStep::freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) {
    auto* cutter = dynamic_cast<KDS::MoveSprite*>(item);
    if (!cutter) return;
    const Vec2 centre = centreInWorld(cutter);
    std::size_t k = 0;
    while (k < _spots.size() && !_spots[k].containsPoint(centre)) ++k;
    if (k == _spots.size()) {
        cutter->moveBack();
        return;
    }
    // Emptied instead of erased: the spot drops out of later searches, while the indices into
    // _spotNodes and the total that makeCut compares with stay the same.
    _spots[k] = Rect(0, 0, 0, 0);
    stopPrompt();
    // Input stays locked until makeCut, so no second drag can start while this press is running.
    setAllInputEnabled(false);
    // Stored before makeCut and spreadPieces ask for the cut pictures. The other cutters are
    // hidden right after, which keeps one shape for the remaining spots.
    CookieFoodData::setShapeIndex(uint64_t(index));
    if (list)
        for (KDS::EventSprite* other : list->getItems())
            if (other != cutter) other->setVisible(false);

    Node* spot = _spotNodes[k];
    Vec2 target = centreInWorld(spot);
    // MoveTo works in the space of the cutter's parent, so the world point has to be converted
    // first.
    if (cutter->getParent()) target = cutter->getParent()->convertToNodeSpace(target);
    const float scale = list ? list->getScale() : 1.0f;
    cutter->runAction(Sequence::create({MoveTo::create(0.4f, target), RotateBy::create(0.5f, 360)}));
    ActionHelper::delayFunc(0.6f, cutter, [] { SoundPlayer::getInstance()->playEffect(kCutSound); });
    // Dividing by the row's scale cancels it: 1 / 0.65, about 1.54, shows the cutter at full size,
    // and 1.15 / 0.65, about 1.77, swells it before the press. The sequence lasts 0.4 + 0.7 + 0.75
    // = 1.85 seconds, longer than the 0.9 seconds of move and turn, so makeCut finds the cutter at
    // rest.
    cutter->runAction(Sequence::create({ScaleTo::create(0.4f, 1.15f / scale),
                                        ScaleTo::create(0.7f, 1.0f / scale), DelayTime::create(0.75f),
                                        CallFunc::create([this, cutter, k] { makeCut(cutter, k); })}));
}

// Finishes one press on spot k: mark, stars, count, and then the choice between another round and
// the end of the step.
void CookieCutStep::makeCut(KDS::EventSprite* item, std::size_t k) {
    auto* cutter = dynamic_cast<KDS::MoveSprite*>(item);
    if (!cutter) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 rest(visible.width / 2, visible.height - 140);
    cutter->setOrnPoint(cutter->getParent() ? cutter->getParent()->convertToNodeSpace(rest) : rest);
    const std::vector<std::string> cut = CookieFoodData::getCutPaths();
    Node* spot = _spotNodes[k];
    if (!cut.empty()) {
        // The first cut picture is the mark left in the dough, centred on its spot; the second is
        // kept for the loose pieces in spreadPieces.
        if (Sprite* trace = Sprite::create(cut[0])) {
            const Size size = spot->getContentSize();
            trace->setPosition(Vec2(size.width / 2, size.height / 2));
            spot->addChild(trace);
        }
    }
    if (ParticleSystemQuad* stars = ParticleSystemQuad::create(kStars)) {
        stars->setPosition(convertToNodeSpace(centreInWorld(spot)));
        stars->setAutoRemoveOnFinish(true);
        addChild(stars, 30);
    }
    SoundPlayer::getInstance()->playEffect(kStarsSound);
    ++_cutCount;
    setAllInputEnabled(true);
    // Compared with the spots found in the layout: with four of them, cuts one to three send the
    // cutter back and the fourth goes on to the spreading.
    if (std::size_t(_cutCount) < _spots.size()) {
        cutter->moveBack();
        return;
    }
    if (cutter->getParent()) cutter->getParent()->reorderChild(cutter, 2);
    ActionHelper::hide(cutter, ActionHelper::show_from_right, nullptr, false, 0.6f);
    spreadPieces();
}

void CookieCutStep::spreadPieces() {
    const std::vector<std::string> cut = CookieFoodData::getCutPaths();
    const std::size_t n = _spotNodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        Sprite* piece = cut.size() > 1 ? Sprite::create(cut[1]) : nullptr;
        // An empty sprite stands in for a missing picture, so the last spot still has a piece to
        // carry the callback.
        if (!piece) piece = Sprite::create();
        if (!piece) continue;
        piece->setName("cutEnd" + std::to_string(i));
        piece->setPosition(studioLayer->convertToNodeSpace(centreInWorld(_spotNodes[i])));
        piece->setOpacity(0);
        studioLayer->addChild(piece, 1);
        _pieces.push_back(piece);
        const bool last = i + 1 == n;
        // Each piece waits 0.1 seconds longer than the one before. Of four, the first finishes
        // after 1.3 seconds and the last after 1.6, so the callback on the last one comes when the
        // others have already moved.
        piece->runAction(Sequence::create(
            {FadeIn::create(0.5f), DelayTime::create(0.3f + 0.1f * float(i)),
             Spawn::create({MoveBy::create(0.5f, kSpread[i % 4]), ScaleTo::create(0.5f, 1.2f)}),
             last ? CallFunc::create([this] { piecesSpread(); }) : nullptr}));
    }
    if (Node* dough = studioLayer->getNodeByName("dough"))
        dough->runAction(Sequence::create({FadeOut::create(0.8f), RemoveSelf::create()}));
    // Without spots there is no piece to carry the callback, and the step would stop here.
    if (n == 0) piecesSpread();
}

void CookieCutStep::piecesSpread() {
    const std::size_t n = _pieces.size();
    // Shared by the empty case and by the last pulse: it shows the burst and leaves it 0.8 seconds
    // before the page turns.
    auto finish = [this] {
        if (particleLayer* burst = particleLayer::create()) studioLayer->addChild(burst, 10);
        ActionHelper::delayFunc(0.8f, this, [] {
            BaseStepLayer::replaceByName("CookieBakeLayer", [](Scene* scene) -> Scene* {
                return TransitionPageTurn::create(1.2f, scene, false);
            });
        });
    };
    if (n == 0) {
        finish();
        return;
    }
    // The pulses overlap slightly: one starts every 0.35 seconds and lasts 0.4, so four end after
    // 1.45 seconds. Each returns to 1.2, the scale it got while spreading.
    for (std::size_t i = 0; i < n; ++i) {
        Node* piece = _pieces[i];
        const bool last = i + 1 == n;
        piece->runAction(Sequence::create({DelayTime::create(0.35f * float(i)), CallFunc::create([] {
                                               SoundPlayer::getInstance()->playEffect(kFallSound);
                                           }),
                                           ScaleTo::create(0.2f, 1.44f), ScaleTo::create(0.2f, 1.2f),
                                           last ? CallFunc::create(finish) : nullptr}));
    }
}
