/*
 * Pours the mixed drink from the jug into the cup, puts the lid on and moves to the next screen.
 * The steps form a chain, each started by an action's callback or a component event: the jug
 * arrives and becomes draggable, the pour runs for kPourTime, the lid comes in and is dropped, and
 * the closed cup jumps to the centre. The liquids are sprites sliding behind masks, recorded in
 * _drinks by clipDrink. While _overlapOnly is set, each visit cuts those sprites down to the part
 * that can show before anything is drawn.
 */
#include "slushy/SlushyFallLayer.h"

#include <algorithm>
#include <cmath>

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TramaHelper.h"
#include "particleLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyStepHelper.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyFallLayer)
REGIST_SCREEN(SlushyFallLayer)

namespace {
void playFlyIn() { SoundPlayer::getInstance()->playEffect(BaseMakeLayer::kFlyInSound); }

Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

// The cutting below works from position, anchor and picture size alone, so a turn, scale or flip
// would put the cut in the wrong place.
bool unturned(Sprite* sprite) {
    return sprite->getRotation() == 0 && sprite->getScaleX() == 1 && sprite->getScaleY() == 1 &&
           !sprite->isFlippedX() && !sprite->isFlippedY();
}

// A sprite showing its whole picture, unturned and unscaled: the kind whose drawn part can be cut.
bool plainPicture(Sprite* sprite) {
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture) return false;
    const Size full = texture->getContentSize();
    // A sprite showing just a region of a larger texture is refused, because cuts are counted from
    // the edges of the full texture.
    return sprite->getTextureRect().equals(Rect(0, 0, full.width, full.height)) &&
           sprite->getContentSize() == full && unturned(sprite);
}

// Where an unturned, unscaled sprite's whole picture lies in its parent's space.
Rect wholeBox(Sprite* sprite) {
    // The texture's size is used, not the part now drawn, so the box is the same after a cut. A 60
    // by 40 picture at (100, 80) with a centred anchor has its corner at (70, 60).
    const Size full = sprite->getTexture()->getContentSize();
    const Vec2 corner = sprite->getPosition() - Vec2(sprite->getAnchorPoint().x * full.width,
                                                     sprite->getAnchorPoint().y * full.height);
    return Rect(corner, full);
}

// The sprite draws only the whole texels of its picture inside `box` (in its parent's space, as
// if unturned); the rest of the picture stays where it was, undrawn.
void drawOnlyInside(Sprite* sprite, const Rect& box) {
    Texture2D* texture = sprite->getTexture();
    const Size full = texture->getContentSize();
    const Vec2 corner = wholeBox(sprite).origin;
    // Rounding goes outwards, so a texel partly inside the box is kept, and the limits hold the
    // cut within the picture. With the corner at 70, a width of 60 and a box from 80.4 to 200, x0
    // is 10 and x1 is 60.
    const float x0 = std::floor(std::max(box.getMinX() - corner.x, 0.0f));
    const float x1 = std::ceil(std::min(box.getMaxX() - corner.x, full.width));
    const float y0 = std::floor(std::max(box.getMinY() - corner.y, 0.0f));  // up from the bottom
    const float y1 = std::ceil(std::min(box.getMaxY() - corner.y, full.height));
    // Texel rows count down from the top.
    const Rect texels(x0, full.height - y1, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
    // This runs for every visit while trimming is on, so an unchanged cut makes no new frame.
    if (texels.equals(sprite->getTextureRect())) return;
    // The offset leads from the centre of the whole picture to the centre of the kept part.
    // Keeping 10 to 60 of a width of 60 gives 10 + (50 - 60) / 2 = 5, and the rows 15 to 30 of 40
    // give 12.5 - 15 = -2.5.
    const Vec2 offset(x0 + (texels.size.width - full.width) / 2,
                      (full.height - texels.size.height) / 2 - texels.origin.y);
    // Passing the full size as the original size keeps the sprite's content size, so its anchor
    // and bounding box do not shift with the cut.
    if (SpriteFrame* part = SpriteFrame::createWithTexture(texture, texels, false, offset, full))
        sprite->setSpriteFrame(part);
}
}  // namespace

SlushyFallLayer* SlushyFallLayer::create() { return createPooled<SlushyFallLayer>(); }

// Null when the picture is missing (the picture loader tells it once).
Sprite* SlushyFallLayer::picture(const std::string& file) const { return Sprite::create(file); }

bool SlushyFallLayer::init() {
    if (!BaseMakeLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    // A layout without a finger leaves the base class's finger in use.
    if (Node* layoutFinger = node("finger")) finger = layoutFinger;
    for (const char* name : {"bigcup", "bowl", "bowlUp", "fallSprite", "cup_shadow", "lid"})
        if (Node* n = node(name)) n->setVisible(false);
    return true;
}

void SlushyFallLayer::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    // The glass pours when the device is tilted.
    InputQueue::instance().setAccelerometerEnabled(true);
    showBowl();
    playFlyIn();
    if (Node* shadow = node("cup_shadow"))
        shadow->runAction(Sequence::create(
            {DelayTime::create(0.65f), FadeTo::create(0, 0), Show::create(), FadeTo::create(0.2f, 255)}));
    ActionHelper::delayFunc(0.3f, this, [this] {
        playFlyIn();
        Node* jug = node("bigcup");
        if (!jug) return;
        jug->setVisible(true);
        Node* front = node("bigcupUp");
        const std::vector<std::string> mix = SlushyFoodData::getMixPath();
        Sprite* stencil = picture(kJugMask);
        Sprite* drink = mix.empty() ? nullptr : picture(mix[0]);
        // If a picture or the front node is missing, the jug still comes in, only without its
        // drink.
        if (front && stencil && drink) {
            stencil->setPosition(centreOf(front));
            // startFall finds the drink again by this name to lower it.
            drink->setName("flavorInBigCup");
            drink->setPosition(Vec2(137.51f, 80));
            // A child with a negative z is drawn before its parent, so the drink lies behind the
            // jug's front.
            clipDrink(front, -1, stencil, drink);
        }
        ActionHelper::showBezier(
            jug, jug->getPosition(), ActionHelper::show_from_right, [this] { jugArrived(); }, 0.9f);
    });
}

void SlushyFallLayer::jugArrived() {
    Node* jug = node("bigcup");
    if (!jug) return;
    // Dragging is set up only now, after the entrance, so it cannot pull against the jug's own
    // movement.
    if (DragFall* fall = createDraOperate(jug)) fall->setNeedGravity(true);
    ActionHelper::runBezierMoveHideAction(finger, jug->convertToWorldSpaceAR(Vec2::ZERO),
                                          studioLayer->getPosinWord("limit"), 1.3f);
}

void SlushyFallLayer::startFall(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    Node* jug = component ? component->getOwner() : nullptr;
    if (!jug) return;
    // The glass stays in sight while it pours.
    jug->setOpacity(255);
    jug->runAction(MoveBy::create(2.0f, Vec2(0, 50)));

    const std::vector<std::string> stream = SlushyFoodData::getFallPath();
    if (auto* fall = dynamic_cast<Sprite*>(node("fallSprite"))) {
        Animation* frames = Animation::create();
        for (const std::string& file : stream) frames->addSpriteFrameWithFile(file);  // a missing one is told
        frames->setDelayPerUnit(0.15f);
        // When no frame loads, the layout's own picture serves as a still stream.
        if (!frames->getFrames().empty()) {
            fall->setTexture(stream[0]);
            fall->runAction(RepeatForever::create(Animate::create(frames)));
        }
        // Starts with no width and full height, so the stream opens sideways from a thin line.
        fall->setScale(0, 1);
        fall->setVisible(true);
        fall->runAction(ScaleTo::create(0.8f, 1.0f));
    }

    // The callback runs only after the pour, so it holds its own reference to keep the component
    // alive until then.
    RefPtr<LQComponent> pour(component);
    auto pourEnds = CallFunc::create([pour] { pour->dispatcherEvent(FallThingfallEnd); });
    if (Node* drink = node("flavorInBigCup"))
        drink->runAction(Sequence::create({MoveBy::create(kPourTime, Vec2(0, -260)), pourEnds}));
    else
        runAction(Sequence::create({DelayTime::create(kPourTime), pourEnds}));

    const std::vector<std::string> inCup = SlushyFoodData::getInCupPath();
    // The first path fills "bowl" at z 0, the second "bowlUp" at z -1, behind that node's own
    // picture. Both are masked by the first path's picture, and with a single path only "bowl" is
    // filled.
    for (int i = 0; i < 2 && i < int(inCup.size()); ++i) {
        Node* part = node(i == 0 ? "bowl" : "bowlUp");
        Sprite* stencil = picture(inCup[0]);
        Sprite* drink = picture(inCup[i]);
        if (!part || !stencil || !drink) continue;
        stencil->setPosition(centreOf(part));
        // Starts below the mask's centre and rises to it in the time the jug's drink takes to
        // sink, so one fills as the other empties.
        drink->setPosition(Vec2(part->getContentSize().width / 2, -220));
        if (!clipDrink(part, -i, stencil, drink)) continue;
        drink->runAction(MoveTo::create(kPourTime, centreOf(part)));
    }
}

void SlushyFallLayer::fallEnd(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    if (Node* fall = node("fallSprite")) {
        // The frame animation repeats forever, and the widening may still be running; both must
        // stop before the stream is narrowed.
        fall->stopAllActions();
        fall->runAction(ScaleTo::create(0.4f, 0, 1));
    }
    hideThing(component ? component->getOwner() : nullptr, 0.4f);
    // The stream and the jug need 0.4 seconds to go, which leaves a short pause before the lid.
    ActionHelper::delayFunc(0.7f, this, [this] { showLid(); });
}

void SlushyFallLayer::showLid() {
    playFlyIn();
    Node* lid = node("lid");
    if (!lid) return;
    lid->setVisible(true);
    ActionHelper::show(
        lid, lid->getPosition(), ActionHelper::show_from_right,
        [this, lid] {
            // The mover exists only once the lid has arrived, and lidDropped does nothing without
            // it.
            _lidMover =
                SlushyStepHelper::makeLidDraggable(lid, studioLayer, finger, [this] { lidDropped(); });
        },
        1.0f, 0.8f);
}

void SlushyFallLayer::lidDropped() {
    Node* lid = node("lid");
    if (!lid || !_lidMover) return;
    // Turned off first, so the lid cannot be picked up again during its jump.
    _lidMover->setEnabled(false);
    stopPrompt();
    const Vec2 place = SlushyStepHelper::lidPlace(lid, studioLayer);
    lid->runAction(Sequence::create({JumpTo::create(0.8f, place, 100, 1), DelayTime::create(0.5f),
                                     CallFunc::create([this] { closeCup(); })}));
    TouchMoveComponent* mover = _lidMover;
    // Timed for just before the lid lands at 0.8 seconds; closeCup follows at 1.3.
    ActionHelper::delayFunc(0.6f, this, [mover] { mover->playSound(); });
}

void SlushyFallLayer::closeCup() {
    Node* bowl = node("bowl");
    Node* bowlUp = node("bowlUp");
    if (!bowl) return;
    if (bowlUp) {
        // The lid goes into the cup's front and the front into "bowl", so moving and scaling
        // "bowl" carries the whole closed cup.
        if (Node* lid = node("lid")) TramaHelper::reAddNode(lid, bowlUp);
        TramaHelper::reAddNode(bowlUp, bowl);
        bowlUp->stopAllActions();
    }
    if (Node* shadow = node("cup_shadow")) shadow->setVisible(false);
    // Growing and jumping run side by side for 0.9 seconds. The particles start when both end, and
    // the screen changes 1.5 seconds later, at 2.4 in all.
    bowl->runAction(Sequence::create({ScaleTo::create(0.9f, 1.25f), CallFunc::create([this] {
                                          if (particleLayer* party = particleLayer::create())
                                              addChild(party, 10);
                                      }),
                                      DelayTime::create(1.5f), CallFunc::create([] {
                                          BaseStepLayer::replaceByName(
                                              kNextScreen, [](Scene* next) -> Scene* {
                                                  return TransitionFade::create(1.2f, next, Color3B::WHITE);
                                              });
                                      })}));
    Director* director = Director::getInstance();
    // The visible area need not start at zero: an origin of (0, 50) and a size of 960 by 540 put
    // the centre at (480, 320). The jump then needs it in the parent's space.
    const Vec2 centre = director->getVisibleOrigin() +
                        Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
    bowl->runAction(JumpTo::create(
        0.9f, bowl->getParent() ? bowl->getParent()->convertToNodeSpace(centre) : centre, 200, 1));
}

// --- drawing the drinks -------------------------------------------------------------------

// A clipping node (alpha threshold 0.01) under `parent` at `z`: `drink` shown through `mask`.
ClippingNode* SlushyFallLayer::clipDrink(Node* parent, int z, Sprite* mask, Sprite* drink) {
    ClippingNode* clip = ClippingNode::create(mask);
    if (!clip) return nullptr;
    // Mask pixels with an alpha above this let the drink through, so soft edges count as part of
    // the mask.
    clip->setAlphaThreshold(0.01f);
    clip->addChild(drink);
    parent->addChild(clip, z);
    // Mask and drink are both placed in the clip's space, which lets trimDrinks compare their
    // boxes directly. Whether they can be cut is settled here, while both still show their whole
    // pictures.
    _drinks.push_back({mask, drink, plainPicture(mask) && plainPicture(drink)});
    return clip;
}

void SlushyFallLayer::setDrawOverlapOnly(bool on) {
    _overlapOnly = on;
    // Turning it off needs this call to bring back the whole pictures, because visit then no
    // longer touches them.
    trimDrinks(on);
}

// The drinks move through their masks every frame; only the overlap is drawn, and a drink
// wholly outside its mask is not drawn at all.
void SlushyFallLayer::trimDrinks(bool overlapOnly) {
    for (const ClippedDrink& d : _drinks) {
        if (!d.trimmable) continue;
        Sprite* mask = d.mask.get();
        Sprite* drink = d.drink.get();
        const Rect a = mask->getBoundingBox(), b = drink->getBoundingBox();
        // A mask from 0 to 100 and a drink from 60 to 180 overlap from 60 for a width of 40. Boxes
        // that only touch give 0 and count as apart.
        const Rect overlap(std::max(a.getMinX(), b.getMinX()), std::max(a.getMinY(), b.getMinY()),
                           std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()),
                           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()));
        const bool apart = overlap.size.width <= 0 || overlap.size.height <= 0;
        // Asked again on each call, since a sprite may have been turned or scaled since it was
        // recorded; such a pair is drawn whole.
        const bool trim = overlapOnly && unturned(mask) && unturned(drink);
        // Without a visible mask the clip draws nothing, as a drink outside its mask shows.
        mask->setVisible(!(trim && apart));
        drawOnlyInside(mask, trim && !apart ? overlap : wholeBox(mask));
        drawOnlyInside(drink, trim && !apart ? overlap : wholeBox(drink));
    }
}

void SlushyFallLayer::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Must come before the base visit, so the cut fits the positions about to be drawn.
    if (_overlapOnly) trimDrinks(true);
    BaseMakeLayer::visit(renderer, parentToWorld);
}
