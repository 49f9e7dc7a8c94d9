/*
 * Takes the player through a list of fruit layouts, cutting each fruit and moving its pieces to
 * the bowl. For each fruit createFood loads the layout, show flies the pieces in, knifeStep brings
 * the knife and cutSetup starts the CutComponent, whose events call onCut and onAllCut. The pieces
 * then become draggable and pass through landPiece to landEnd, which either loads the next fruit
 * or ends the step with cutAllEnd. The front of _remaining is the fruit in work, and a piece's
 * index in _pieces also names its slot in the bowl.
 */
#include "slushy/SlushyCutFruitLayer.h"

#include "CutComponent.h"
#include "common/ActionHelper.h"
#include "common/FrameStatus.h"
#include "common/LQPolygon.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TramaHelper.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyStepHelper.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyCutFruitLayer)
REGIST_SCREEN(SlushyCutFruitLayer)

namespace {
// Upper limit for the search in createFood, which normally ends at the first missing name.
const int kMaxPieces = 50;

// Actions move a node in its parent's coordinates; without a node or a parent the world point
// comes back unchanged.
Vec2 worldToParent(Node* node, const Vec2& world) {
    Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}
}  // namespace

SlushyCutFruitLayer* SlushyCutFruitLayer::create() { return createPooled<SlushyCutFruitLayer>(); }

bool SlushyCutFruitLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    studioLayer->setLocalZOrder(1);

    // The current fruit stays at the front until landEnd erases it, and onAllCut works out the
    // fruit's number from that.
    _remaining = SlushyFoodData::getCutPath();
    if (_remaining.empty()) return true;  // nothing to cut: the screen stays as it is
    createFood(_remaining.front());

    // The bowl's front edge and the places of the pieces come from the flavour's bowl layout.
    Node* bowl = studioLayer->getNodeByName("bowl");
    StudioLayer* content =
        StudioLayer::createNoLayout("Slushy/cutLayer/" + SlushyFoodData::getFlavor() + ".csb");
    Node* contentBowl = content ? content->getNodeByName("bowl") : nullptr;
    if (bowl && contentBowl) {
        // A copy of the list, because removeFromParent changes the container's own list during the
        // loop.
        const std::vector<Node*> children = contentBowl->getChildren();
        for (Node* child : children) {
            // Holds a reference while the child has no parent; without it the removal could free
            // the child before the bowl takes it.
            RefPtr<Node> keep(child);
            child->removeFromParent();
            // Only the front edge shows at first. The other children, among them the slots for the
            // pieces, stay hidden until landPiece shows a slot.
            child->setVisible(child->getName() == "bowlUp");
            bowl->addChild(child);
        }
    }
    // Hidden until the page has turned, when onEnterTransitionDidFinish flies it in.
    if (bowl) bowl->setVisible(false);
    return true;
}

void SlushyCutFruitLayer::onExit() {
    // Input switched off by this screen never stays off once it has gone.
    setInputEnabled(true);
    BaseStepLayer::onExit();
}

void SlushyCutFruitLayer::setInputEnabled(bool on) {
    // A call that asks for the present state does nothing, so onExit can call this without
    // touching a dispatcher that this screen left on.
    if (!on == _inputOff) return;
    _inputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

Node* SlushyCutFruitLayer::knife() const {
    return _fruitLayout ? _fruitLayout->getNodeByName("knife") : nullptr;
}

// A negative horizontal scale marks a mirrored knife. It reverses the drawing order of the pieces
// and changes how the guide lines are placed and how deep the knife lies.
bool SlushyCutFruitLayer::isKnifeMirrored() const {
    Node* k = knife();
    return k && k->getScaleX() < 0;
}

// Gives the piece's drawing order, or the index itself when the piece does not exist or has
// already landed.
int SlushyCutFruitLayer::pieceZ(int i) const {
    if (i < 0 || std::size_t(i) >= _pieces.size() || !_pieces[std::size_t(i)]) return i;
    return _pieces[std::size_t(i)]->getLocalZOrder();
}

void SlushyCutFruitLayer::createFood(const std::string& path) {
    bool remembered = false;
    Vec2 knifePlace, innerPlace;
    // Must come before the old layout is removed, since knife() searches that layout. The saved
    // places let the next knife start where this one was left.
    if (Node* oldKnife = knife()) {
        remembered = true;
        knifePlace = oldKnife->getPosition();
        if (Node* inner = oldKnife->getChildByName(CutComponent::kInnerName))
            innerPlace = inner->getPosition();
    }
    if (_fruitLayout) _fruitLayout->removeFromParent();
    _fruitLayout = nullptr;
    finger = nullptr;  // it belonged to the old fruit
    // These lists hold plain pointers into the old layout, so they are emptied together with it.
    _pieces.clear();
    _guideLines.clear();
    _cutPoints.clear();

    _fruitLayout = StudioLayer::create(path);
    if (!_fruitLayout) return;
    if (Node* panel = studioLayer->getNodeByName("optionLayer"))
        panel->addChild(_fruitLayout);
    else
        studioLayer->addChild(_fruitLayout);

    Node* k = knife();
    if (k) {
        if (remembered) {
            // From the second fruit on, the knife keeps its place and is not hidden here; the
            // first knife is hidden, and knifeStep uses that difference to choose how it arrives.
            k->setPosition(knifePlace);
            if (Node* inner = k->getChildByName(CutComponent::kInnerName)) inner->setPosition(innerPlace);
        } else {
            k->setVisible(false);
        }
    }
    for (int i = 0; i < kMaxPieces; ++i) {
        Node* piece = _fruitLayout->getNodeByName("food" + std::to_string(i));
        // Names must run on from "food0" without a gap: food0, food1 and food3 would give only two
        // pieces.
        if (!piece) break;
        piece->setVisible(false);
        _pieces.push_back(piece);
    }
    const int n = int(_pieces.size());
    const bool mirrored = isKnifeMirrored();
    // With four pieces the orders are 0, 1, 2, 3, or 4, 3, 2, 1 for a mirrored knife, so that
    // piece 0 lies on top.
    for (int i = 0; i < n; ++i) _pieces[std::size_t(i)]->setLocalZOrder(mirrored ? n - i : i);
    // One above the highest possible piece order, so the knife starts in front of the whole fruit.
    if (k) k->setLocalZOrder(n + 1);
    finger = _fruitLayout->getNodeByName("finger");
}

void SlushyCutFruitLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (_remaining.empty()) return;
    show();
    Node* bowl = studioLayer->getNodeByName("bowl");
    if (!bowl) return;
    bowl->setVisible(true);
    ActionHelper::showBackInOut(
        bowl, bowl->getPosition(), ActionHelper::show_from_right,
        [this] {
            if (Node* shade = studioLayer->getNodeByName("bowlShade")) shade->runAction(FadeIn::create(0.2f));
        },
        0.8f);
}

void SlushyCutFruitLayer::show() {
    if (!_fruitLayout) return;
    // Off until knifeStep, which follows 0.5 s later.
    setInputEnabled(false);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    for (Node* piece : _pieces) {
        ActionHelper::showBezier(piece, piece->getPosition(), ActionHelper::show_from_left, nullptr, 0.9f);
        piece->setVisible(true);
    }
    ActionHelper::delayFunc(0.5f, _fruitLayout, [this] { knifeStep(); });
}

void SlushyCutFruitLayer::knifeStep() {
    setInputEnabled(true);
    Node* k = knife();
    if (!k) return;
    // The cut lines: start and end of cut k are the knife's frames "cut2k" and "cut2k+1".
    _cutPoints.clear();
    RefPtr<FrameStatus> frames(FrameStatus::create("knife"));
    if (frames) {
        frames->setSearchAction(_fruitLayout->getAction());
        // n pieces need n - 1 cuts with two points each: four pieces give c = 0 to 5, so six
        // points and three cuts. With fewer than two pieces the list stays empty.
        for (int c = 0; c + 3 <= 2 * int(_pieces.size()); ++c)
            _cutPoints.push_back(frames->searchPostion("cut" + std::to_string(c)));
    }
    Node* inner = k->getChildByName(CutComponent::kInnerName);
    // Slides the inner node back to its rest position, half its own size from the knife's origin,
    // after a drag has shifted it.
    auto innerHome = [inner] {
        if (!inner) return;
        const Size size = inner->getContentSize();
        inner->runAction(MoveTo::create(0.2f, Vec2(size.width / 2, size.height / 2)));
    };
    if (inner) inner->stopAllActions();
    innerHome();
    // A visible knife is left over from the fruit before and only slides to the first cut; a
    // hidden one flies in. In both cases cutSetup waits for the arrival.
    if (k->isVisible()) {
        const Vec2 start = _cutPoints.empty() ? k->getPosition() : _cutPoints.front();
        k->runAction(Sequence::create({MoveTo::create(0.2f, start), CallFunc::create([this, innerHome] {
                                           cutSetup();
                                           innerHome();
                                       })}));
    } else {
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
        ActionHelper::showBezier(
            k, k->getPosition(), ActionHelper::show_from_right, [this] { cutSetup(); }, 0.9f);
    }
    // Clears the knife now, while the move is still running; the CutComponent that cutSetup adds
    // on arrival is therefore not removed.
    k->removeAllComponents();
    // Set after the branch above, which reads the visibility to tell the first fruit from later
    // ones.
    k->setVisible(true);
}

void SlushyCutFruitLayer::cutSetup() {
    Node* k = knife();
    if (!k) return;
    Node* parent = k->getParent();
    const bool mirrored = isKnifeMirrored();
    _guideLines.clear();
    // Points are used in pairs: c = 4 takes points 4 and 5 as the line for piece 2.
    for (std::size_t c = 0; c + 1 < _cutPoints.size(); c += 2) {
        const Vec2 a = _cutPoints[c], b = _cutPoints[c + 1];
        const int piece = int(c / 2);
        Sprite* line = Sprite::create(kGuideLine);
        // Stored even when the picture failed to load, so that entry k still belongs to cut k + 1
        // in onCut.
        _guideLines.push_back(line);
        if (!line || !parent) continue;
        if (mirrored) {
            line->setFlippedX(true);
            line->setRotation(-5);
            line->setPosition(Vec2((a.x + b.x) / 2 + 32, (a.y + b.y) / 2 + 13));
            // With four pieces, piece 1 has order 3 and its line gets 2, the order of piece 2.
            parent->addChild(line, pieceZ(piece) - 1);
        } else {
            line->setPosition(Vec2((a.x + b.x) / 2 - 30, (a.y + b.y) / 2));
            parent->addChild(line, pieceZ(piece));
        }
    }

    CutComponent* cut = createComponent<CutComponent>();
    if (!cut) return;
    cut->addListners(CutComponent::kCutCount, [this](LQComponent*, OperateListner* listener) {
        onCut(listener->getData().value<int>());
    });
    cut->addListners(CutComponent::kCutEnd, [this](LQComponent*, OperateListner*) { onAllCut(); });
    Node* board = _fruitLayout->getNodeByName("board");
    // The target is a rectangle in world coordinates, taken from the board as it lies now.
    if (board) cut->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(board)));
    cut->setCutPoints(_cutPoints);
    k->addComponent(cut);
    // Brings the knife down from order n + 1 to the level of the first cut: 0, or 3 for a mirrored
    // knife and four pieces.
    k->setLocalZOrder(mirrored ? pieceZ(0) - 1 : 0);
}

// n counts the finished cuts from 1, so the line just sawn is entry n - 1.
void SlushyCutFruitLayer::onCut(int n) {
    const int count = int(_pieces.size());
    if (n - 1 >= 0 && std::size_t(n - 1) < _guideLines.size() && _guideLines[std::size_t(n - 1)]) {
        // The entry is set to null instead of erased, which keeps the other lines at their cut
        // numbers.
        _guideLines[std::size_t(n - 1)]->removeFromParent();
        _guideLines[std::size_t(n - 1)] = nullptr;
    }
    RefPtr<Node> k(knife());
    const bool mirrored = isKnifeMirrored();
    // The depth for the next cut. After cut 1 of four pieces it is 1, or for a mirrored knife the
    // order 3 of piece 1 less one, so 2.
    const int z = mirrored && n < count ? pieceZ(n) - 1 : n;
    // Waits 0.2 s, as long as the piece slides; the captured reference keeps the knife alive until
    // then.
    ActionHelper::delayFunc(0.2f, _fruitLayout, [k, z] {
        if (k) k->setLocalZOrder(z);
    });
    // The cut-off piece slides a little away from the rest.
    if (n == count - 1) {
        // The last cut frees two pieces at once, and the final one moves 20 to the left while its
        // neighbour stays.
        if (Node* piece = _pieces[std::size_t(n)])
            piece->runAction(EaseExponentialOut::create(MoveBy::create(0.2f, Vec2(-20, 0))));
    } else if (n >= 1 && n - 1 < count) {
        // With four pieces, cut 1 moves piece 0 by 40 and cut 2 moves piece 1 by 20. With the last
        // cut the offsets become 40, 20, 0 and -20, an even spread.
        if (Node* piece = _pieces[std::size_t(n - 1)])
            piece->runAction(
                EaseExponentialOut::create(MoveBy::create(0.2f, Vec2(float((count - n) * 20 - 20), 0))));
    }
}

void SlushyCutFruitLayer::onAllCut() {
    Node* k = knife();
    if (!k) return;
    k->stopAllActions();
    k->setLocalZOrder(int(_pieces.size()) + 1);
    addParicle(_fruitLayout->getPosinWord("board"));
    ActionHelper::hide(k, ActionHelper::show_from_right, nullptr, true, 0.6f);

    // The pieces can be dragged only from here on, half a second after the last cut, when the hand
    // shows the way from board to bowl.
    ActionHelper::delayFunc(0.5f, _fruitLayout, [this] {
        Node* bowl = studioLayer->getNodeByName("bowl");
        if (finger && bowl)
            ActionHelper::runBezierMoveHideAction(
                finger, worldToParent(finger, _fruitLayout->getPosinWord("board")),
                worldToParent(finger, studioLayer->getPosinWord("bowl")), 1.3f);
        // Index of this fruit, counted from 0: with three fruits and two still listed, the current
        // one included, it is 1. The listeners keep this value for finding the slots.
        const int fruit = int(SlushyFoodData::getCutPath().size()) - int(_remaining.size());
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            Node* piece = _pieces[i];
            if (!piece || !bowl) continue;
            auto* move = createComponent<TouchMoveComponent>();
            if (!move) continue;
            // Touches are passed on, so one finger can take hold of pieces that lie over each
            // other.
            move->setSwallowTouches(false);
            move->setBrintTop(false);
            move->setMoveType(0);
            move->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(bowl)));
            const int index = int(i);
            move->addListners(ComponentTouchEnd,
                              [this, index, fruit](LQComponent* component, OperateListner*) {
                                  // A piece on its way to the bowl is not picked up again.
                                  component->setEnabled(false);
                                  landPiece(index, fruit);
                              });
            piece->addComponent(move);
        }
    });
}

void SlushyCutFruitLayer::landPiece(int i, int fruit) {
    stopPrompt();
    Node* piece = std::size_t(i) < _pieces.size() ? _pieces[std::size_t(i)] : nullptr;
    if (!piece) return;
    // The name joins both numbers: piece 2 of fruit 1 goes to "food12".
    Node* slot = studioLayer->getNodeByName("food" + std::to_string(fruit) + std::to_string(i));
    if (!slot) {
        // A piece without a slot counts as landed at once, so the step can still go on.
        landEnd(i);
        return;
    }
    const Size size = slot->getContentSize();
    const Vec2 target =
        worldToParent(piece, slot->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    // Pieces dropped together leave one after another: piece 0 at once, piece 1 after 0.13 s and
    // piece 2 after 0.26 s.
    const float delay = float(i) * 0.13f;
    // Three sequences with the same delay and the same 0.6 s run side by side for the jump, the
    // scale and the turn; the last of them also reports the landing.
    piece->runAction(Sequence::create({DelayTime::create(delay), JumpTo::create(0.6f, target, 200, 1)}));
    piece->runAction(Sequence::create({DelayTime::create(delay), ScaleTo::create(0.6f, slot->getScaleX())}));
    piece->runAction(Sequence::create(
        {DelayTime::create(delay),
         CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kFlyInSound); }),
         RotateTo::create(0.6f, slot->getRotation()), CallFunc::create([this, i, fruit] {
             // The slot in the bowl appears in the same moment as landEnd removes the flying
             // piece, so it takes the piece's place.
             if (Node* place = studioLayer->getNodeByName("food" + std::to_string(fruit) + std::to_string(i)))
                 place->setVisible(true);
             landEnd(i);
         })}));
}

void SlushyCutFruitLayer::landEnd(int i) {
    if (std::size_t(i) < _pieces.size() && _pieces[std::size_t(i)]) {
        Node* piece = _pieces[std::size_t(i)];
        // Cleared but not erased: the size must stay the same for the check below, and the indexes
        // held by the listeners must stay valid.
        _pieces[std::size_t(i)] = nullptr;
        piece->removeFromParent();
    }
    if (i != int(_pieces.size()) - 1) return;  // only the highest piece finishes the fruit
    if (!_remaining.empty()) _remaining.erase(_remaining.begin());
    if (!_remaining.empty()) {
        // The erase above has moved the next fruit to the front, and the cycle starts again with
        // its pieces flying in.
        createFood(_remaining.front());
        show();
        return;
    }
    if (_fruitLayout)
        if (Node* board = _fruitLayout->getNodeByName("board"))
            ActionHelper::hide(board, ActionHelper::show_from_left, nullptr, true, 0.6f);
    cutAllEnd();
}

void SlushyCutFruitLayer::addParicle(const Vec2& point) {
    if (ParticleSystemQuad* sparkle = ParticleSystemQuad::create(kParticle)) {
        sparkle->setBlendFunc(BlendFunc{BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA});
        // The point comes in world coordinates and is converted for this layer, the parent of the
        // sparkles. The sound plays even if the particle file does not load.
        sparkle->setPosition(convertToNodeSpace(point));
        addChild(sparkle, 30);
    }
    SoundPlayer::getInstance()->playEffect(kParticleSound);
}

void SlushyCutFruitLayer::cutAllEnd() {
    if (Node* shade = studioLayer->getNodeByName("bowlShade")) shade->setVisible(false);
    Node* bowl = studioLayer->getNodeByName("bowl");
    if (!bowl) return;
    // The full bowl is lifted in front of the board that is leaving.
    if (Node* parent = bowl->getParent()) parent->reorderChild(bowl, 100);
    SlushyStepHelper::finishStep(this, bowl, kNextScreen);
}
