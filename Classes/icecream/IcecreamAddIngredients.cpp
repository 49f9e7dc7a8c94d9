/*
 * Runs the screen where ingredients are added to a bowl and then mixed, on top of the shared steps
 * of BaseMakeLayer. The flavour decides the ingredient list, which init stores as the single group
 * in _groups; entry then flies the ingredients in one after another and enables each drag on
 * arrival. startFall splits the work: eggs wait for a tap and crack, while everything else pours
 * by itself. Both ways end by dispatching FallThingfallEnd from the ingredient's DragFall. After
 * mixing, mixEnd plays the closing moves and turns the page to the next screen.
 */
#include "icecream/IcecreamAddIngredients.h"

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(IcecreamAddIngredients)
REGIST_SCREEN(IcecreamAddIngredients)

namespace {
const char* const kLayout = "Icecream/AddIngredients.csb";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kNextScreen = "IcecreamMachineLayer";
const std::string kPictures = "Icecream/PNG/icecream _make1/";

bool isEgg(const std::string& name) { return name.find("egg") != std::string::npos; }

// The first node of that name below `node` (not `node` itself).
Node* findBelow(Node* node, const std::string& name) {
    // Searches child by child, each with its whole subtree, and stops at the first match.
    for (Node* child : node->getChildren())
        if (Node* found = TramaHelper::findNode_if(child, [&](Node* n) { return n->getName() == name; }))
            return found;
    return nullptr;
}

// Shows a picture file, or else an atlas frame of that name, on a picture node.
void showPicture(Node* node, const std::string& path) {
    // A null node fails the cast too, so callers may pass a child that was not found.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    // The frame cache is asked first, and a file is loaded only when no cached frame has this
    // name. If both fail, the node keeps its picture.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(path);
    if (!frame)
        if (Sprite* file = Sprite::create(path)) frame = file->getSpriteFrame();  // else told once
    if (frame) sprite->setSpriteFrame(frame);
}
}  // namespace

IcecreamAddIngredients* IcecreamAddIngredients::create() { return createPooled<IcecreamAddIngredients>(); }

Scene* IcecreamAddIngredients::createScene() {
    Scene* scene = Scene::create();
    // If the layer can't be created, the caller still gets a scene, only an empty one.
    if (IcecreamAddIngredients* layer = create()) scene->addChild(layer);
    return scene;
}

// The order here is the order in which the ingredients fly in. Plain vanilla needs only the five
// basics, magic and rainbow add a jar of their own name, and any other flavour adds the generic
// "flavor" jug, whose pictures init swaps. The special one has to stay last, because init
// recognises the jug by looking at the end of the list.
std::vector<std::string> IcecreamAddIngredients::ingredientsFor(const std::string& flavor) {
    std::vector<std::string> names{"milk", "vanilla", "egg1", "egg0", "sugar"};
    if (flavor == "magic" || flavor == "rainbow")
        names.push_back(flavor);
    else if (flavor != "vanilla")
        names.push_back("flavor");
    return names;
}

bool IcecreamAddIngredients::init() {
    if (!BaseMakeLayer::init()) return false;
    setMixFrameFiles(IcecreamFoodData::getMixPath());
    setSpoonCheckPoint(Vec2(0.15f, 0.77f));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kEggAtlas);
    if (!createStudioLayer(kLayout)) return false;

    const std::string& flavor = IcecreamFoodData::getFlavor();
    _groups = {ingredientsFor(flavor)};
    // The list is never empty, since ingredientsFor starts with five names, so back() has
    // something to return.
    if (_groups[0].back() == "flavor") {
        studioLayer->changeNode("flavorInner", kPictures + "flavor_" + flavor + ".png");
        studioLayer->changeNode("flavorInbowl", kPictures + "bowl_" + flavor + ".png");
        // The drops take the flavour's own texture. If the jug, the emitter or the picture is
        // missing, the layout's texture stays.
        if (Node* jug = node("flavor"))
            if (auto* emitter = dynamic_cast<ParticleSystem*>(jug->getChildByName("particle")))
                if (Texture2D* drop =
                        TextureCache::getInstance()->addImage(kPictures + "flavor_" + flavor + "_fall.png"))
                    emitter->setTexture(drop);
    }

    if (Node* layoutFinger = node("finger")) finger = layoutFinger;
    // Hides every optional jar, including those this flavour doesn't use; the loop below then
    // hides and orders the ones it does.
    for (const char* name : {"bowl", "bowlUp", "spoon", "flavor", "vanilla", "magic", "rainbow"})
        if (Node* n = node(name)) n->setVisible(false);
    for (const std::string& name : _groups[0]) {
        Node* ingredient = node(name);
        if (!ingredient) continue;
        ingredient->setVisible(false);
        // With the spoon at 10, milk and vanilla at 0 are drawn behind it and the other
        // ingredients at 12 in front of it, as far as they share a parent.
        if (ingredient->getParent())
            ingredient->getParent()->reorderChild(ingredient, name == "milk" || name == "vanilla" ? 0 : 12);
    }
    if (Node* spoon = node("spoon"))
        if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, 10);
    return true;
}

void IcecreamAddIngredients::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    // The special flavours' jars keep their contents inside the jar the same way as the sugar.
    changeNodeToClipping({"sugarInner", "magicInner", "rainbowInner"});
    clipToParent("flavorInner");
    InputQueue::instance().setAccelerometerEnabled(true);
    showBowl();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    // Item i starts after i gaps, so the first comes at once and the third after two. Only the
    // last one carries the flag that brings up the prompt, which therefore waits until the whole
    // row has been sent in.
    const std::vector<std::string>& group = _groups[0];
    for (std::size_t i = 0; i < group.size(); ++i) {
        const std::string& name = group[i];
        const int direction =
            isEgg(name) || name == "milk" ? ActionHelper::show_from_right : ActionHelper::show_from_left;
        bringIn(name, float(i) * kFlyInGap, direction, i + 1 == group.size());
    }
}

// Confines the contents picture to the outline of its parent's picture. The original sprite stays
// as an invisible holder, and a copy of it is drawn inside a clipping node whose stencil is a copy
// of the jug. If a sprite or frame is missing it returns before changing anything.
void IcecreamAddIngredients::clipToParent(const std::string& name) {
    auto* contents = dynamic_cast<Sprite*>(node(name));
    auto* jug = contents ? dynamic_cast<Sprite*>(contents->getParent()) : nullptr;
    if (!jug || !jug->getSpriteFrame() || !contents->getSpriteFrame()) return;
    Sprite* stencil = Sprite::createWithSpriteFrame(jug->getSpriteFrame());
    Sprite* inner = Sprite::createWithSpriteFrame(contents->getSpriteFrame());
    ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
    if (!clip || !inner) return;
    // Cascading has to be off, or the holder's zero opacity would hide the clipped copy as well.
    contents->setCascadeOpacityEnabled(false);
    contents->setName("");
    contents->setOpacity(0);
    // The jug's picture, where the jug is, in the contents' own space.
    const Size jugSize = jug->getContentSize();
    stencil->setPosition(
        contents->convertToNodeSpace(jug->convertToWorldSpace(Vec2(jugSize.width / 2, jugSize.height / 2))));
    const Size size = contents->getContentSize();
    inner->setPosition(Vec2(size.width / 2, size.height / 2));
    // pour finds the moving contents by this name through findBelow.
    inner->setName("inner");
    // Cuts along the solid part of the jug, leaving out pixels that are at most half opaque.
    clip->setAlphaThreshold(0.5f);
    clip->addChild(inner);
    contents->addChild(clip);
}

void IcecreamAddIngredients::bringIn(const std::string& name, float delay, int direction, bool last) {
    Node* ingredient = node(name);
    if (!ingredient) return;
    DragFall* fall = createDraOperate(ingredient);
    if (!fall) return;
    // The drag stays off during the flight and is enabled in the arrival callback, so an
    // ingredient can't be grabbed halfway.
    fall->setEnabled(false);
    if (name != "egg0" && name != "egg1" && name != "butter") fall->setNeedGravity(true);
    const Vec2 place = ingredient->getPosition();
    // The counted reference keeps the component alive through the delay and the flight, until the
    // callbacks have used it.
    RefPtr<DragFall> keep(fall);
    ActionHelper::delayFunc(delay, this, [this, ingredient, keep, place, direction, last] {
        SoundPlayer::getInstance()->playEffect(kArriveSound);
        ActionHelper::showBezier(
            ingredient, place, direction,
            [this, keep, last] {
                keep->setEnabled(true);
                if (last) showAddPrompt();
            },
            kFlyInTime);
        ingredient->setVisible(true);
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
    });
}

void IcecreamAddIngredients::startFall(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    auto* fall = dynamic_cast<DragFall*>(component);
    Node* ingredient = component ? component->getOwner() : nullptr;
    if (!fall || !ingredient) return;
    // The base has done its part by now; what remains is the picture side, chosen by the
    // ingredient's name.
    if (isEgg(ingredient->getName()))
        crackEgg(ingredient, fall);
    else
        pour(ingredient, fall);
}

// An egg does not pour when dropped. It stops its sound, shows a pulsing finger on itself and
// waits for a tap, whose handler runs the cracking and reports the end.
void IcecreamAddIngredients::crackEgg(Node* egg, DragFall* fall) {
    fall->stopSound();
    stopPrompt();
    if (finger && finger->getParent()) {
        finger->setPosition(finger->getParent()->convertToNodeSpace(egg->convertToWorldSpaceAR(Vec2::ZERO)));
        finger->setVisible(true);
        finger->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.5f, 1.05f), ScaleTo::create(0.5f, 0.95f)})));
    }
    TouchNodeComponent* tap = createComponent<TouchNodeComponent>();
    if (!tap) return;
    egg->addComponent(tap);
    RefPtr<DragFall> keepFall(fall);
    tap->addListners(ComponentTouchEnd, [this, egg, keepFall](LQComponent* c, OperateListner*) {
        // Switched off at once, so a second tap can't start another cracking sequence on the same
        // egg.
        c->setEnabled(false);
        stopPrompt();
        Node* moving = egg->getChildByName("moving");
        Node* whole = egg->getChildByName("pouring");
        // Runs beside the sequence below and lands inside it. The two hops and the pause take 0.2
        // + 0.2 + 0.1 = 0.5 seconds, so the broken shell appears 0.1 seconds into the pouring
        // pose.
        ActionHelper::delayFunc(0.6f, egg, [keepFall, moving, whole] {
            keepFall->playSound();
            showPicture(moving, kPictures + "egg_fall1.png");
            // The cracking egg is what shows now.
            if (moving) moving->setOpacity(255);
            if (whole) whole->setOpacity(0);
        });
        FrameStatus* poses = keepFall->getFrameStatus();
        // Without this animation a plain delay of the same 0.4 seconds takes its place, so the
        // later steps keep their times.
        ActionInterval* pourEnd = poses ? poses->createAction(0.4f, DragFall::kPourEndAnimation) : nullptr;
        Node* inBowl = node(egg->getName() + "Inbowl");
        RefPtr<Node> keepBowl(inBowl);
        // The two moves cancel out, (20, 50) and then (-20, -50), so the egg cracks where it was
        // dropped. The second picture comes at 1.0 seconds, and at 1.3 the egg hides, its bowl
        // picture appears and the end is reported.
        egg->runAction(Sequence::create({
            EaseExponentialOut::create(MoveBy::create(0.2f, Vec2(20, 50))),
            EaseBackOut::create(MoveBy::create(0.2f, Vec2(-20, -50))),
            DelayTime::create(0.1f),
            pourEnd ? static_cast<FiniteTimeAction*>(pourEnd) : DelayTime::create(0.4f),
            DelayTime::create(0.1f),
            CallFunc::create([moving] { showPicture(moving, kPictures + "egg_fall2.png"); }),
            DelayTime::create(0.3f),
            Hide::create(),
            CallFunc::create([keepFall, keepBowl] {
                if (keepBowl) {
                    keepBowl->setVisible(true);
                    keepBowl->setOpacity(255);
                }
                keepFall->dispatcherEvent(FallThingfallEnd);
            }),
        }));
    });
}

// Shows an ingredient arriving in the bowl by animating its "Inbowl" node, while the contents
// slide out of the jar. Each kind has its own middle part; the start and finish steps around it
// are shared.
void IcecreamAddIngredients::pour(Node* ingredient, DragFall* fall) {
    const std::string name = ingredient->getName();
    Node* inBowl = node(name + "Inbowl");
    RefPtr<DragFall> keepFall(fall);
    auto finish = CallFunc::create([keepFall] { keepFall->dispatcherEvent(FallThingfallEnd); });
    if (!inBowl) {
        // Nothing to show in the bowl: the pour still ends.
        ingredient->runAction(Sequence::create({DelayTime::create(2.4f), finish}));
        return;
    }
    inBowl->setVisible(true);
    auto start = CallFunc::create([ingredient] {
        // The contents slide and tilt for 2.4 seconds and then hide, which makes the jar look
        // emptied.
        if (Node* inner = findBelow(ingredient, "inner"))
            inner->runAction(
                Spawn::create({Sequence::create({MoveBy::create(2.4f, Vec2(-100, -74)), Hide::create()}),
                               RotateTo::create(2.4f, 20)}));
        // The making base's hideThing gives input back after the pour.
        Director::getInstance()->getEventDispatcher()->setEnabled(false);
    });
    // The middle part sets how long the pour lasts: 0.4 + 2.2 + 1.3 = 3.9 seconds for milk, 0.75
    // for the special jars, and 0.2 + 2.2 = 2.4 for the rest, which matches the slide of the
    // contents.
    FiniteTimeAction* own = nullptr;
    if (name == "milk") {
        Node* emitterOwner = ingredient;
        own = Sequence::create({
            DelayTime::create(0.4f),
            Spawn::create({FadeTo::create(2.2f, 255), ScaleTo::create(2.2f, 1.0f)}),
            CallFunc::create([emitterOwner] {
                // The emitter stops 2.6 seconds in, and the delay after it leaves 1.3 seconds for
                // drops already in the air.
                if (auto* emitter = dynamic_cast<ParticleSystem*>(emitterOwner->getChildByName("particle")))
                    emitter->stopSystem();
            }),
            DelayTime::create(1.3f),
        });
        if (Node* milkParent = node("milkParent"))
            if (Node* parent = milkParent->getParent()) {
                const Size s = parent->getContentSize();
                // Moves in step with the milk's growth, with the same 0.4 second wait and 2.2
                // second run. It ends 20 above the centre of its parent: for a parent of 300 by
                // 200 that is (150, 120).
                milkParent->runAction(Sequence::create(
                    {DelayTime::create(0.4f), MoveTo::create(2.2f, Vec2(s.width / 2, s.height / 2 + 20))}));
            }
    } else if (name == "magic" || name == "rainbow") {
        // Out of the top of the jar and into the bowl.
        const Vec2 place = inBowl->getPosition();
        const Size s = ingredient->getContentSize();
        const Vec2 top = ingredient->convertToWorldSpace(Vec2(s.width / 2, s.height - 8));
        if (Node* parent = inBowl->getParent()) inBowl->setPosition(parent->convertToNodeSpace(top));
        inBowl->setScale(0);
        // The jump runs by itself beside the sequence below. Both it and the scaling take 0.75
        // seconds, so the node reaches full size as it lands.
        inBowl->runAction(JumpTo::create(0.75f, place, 100, 1));
        own = ScaleTo::create(0.75f, 1.0f);
    } else {
        own = Sequence::create({DelayTime::create(0.2f),
                                Spawn::create({FadeTo::create(2.2f, 255), ScaleTo::create(2.2f, 1.0f)})});
    }
    inBowl->runAction(Sequence::create({start, own, finish}));
}

void IcecreamAddIngredients::fallEnd(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    // Hiding comes after the base has handled the end, and it is also the step that turns input on
    // again after a pour.
    if (component) hideThing(component->getOwner(), 0.6f);
}

void IcecreamAddIngredients::showSpoon() {
    BaseMakeLayer::showSpoon();
    // Asked for only after the base has shown the spoon; without a mover there is nothing to
    // listen to.
    MoveHideShade* mover = getSpoonMover();
    if (!mover) return;
    // The batter gives a little under the spoon.
    mover->addListners(ComponentTouchMove, [this](LQComponent* c, OperateListner*) {
        auto* move = dynamic_cast<TouchMoveComponent*>(c);
        Node* batter = node("mixLayer");
        // Move events come in quick succession, so the tag lets one squeeze finish before another
        // starts. Moves outside the limit don't press the batter.
        if (!move || !batter || !move->checkInlimit() || batter->getActionByTag(kSqueezeTag)) return;
        // The target is absolute, so repeated squeezes stop at 0.97 and don't shrink the batter
        // further.
        ActionInterval* squeeze = ScaleTo::create(0.2f, 0.97f);
        squeeze->setTag(kSqueezeTag);
        batter->runAction(squeeze);
    });
}

void IcecreamAddIngredients::mixEnd(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::mixEnd(component, listener);
    ActionHelper::delayFunc(0.4f, this, [this] {
        Node* bowl = node("bowl");
        if (!bowl) return;
        // The rim becomes part of the bowl, so that it grows and jumps along with it.
        if (Node* rim = node("bowlUp")) TramaHelper::reAddNode(rim, bowl);
        // Growth and the jump below share the same 0.7 seconds. With the first delay, the burst
        // comes 1.1 seconds after mixing ends and the page turn at 2.6.
        bowl->runAction(Sequence::create({ScaleTo::create(0.7f, 1.25f), CallFunc::create([this] {
                                              if (particleLayer* burst = particleLayer::create())
                                                  addChild(burst, 10);
                                              ActionHelper::delayFunc(1.5f, this, [] {
                                                  BaseStepLayer::replaceByName(kNextScreen, [](Scene* scene) {
                                                      return TransitionPageTurn::create(1.2f, scene, false);
                                                  });
                                              });
                                          })}));
        if (Node* parent = bowl->getParent()) {
            // Half the parent's size is its centre in the coordinates the jump uses.
            const Size s = parent->getContentSize();
            bowl->runAction(JumpTo::create(0.7f, Vec2(s.width / 2, s.height / 2), 200, 1));
        }
    });
}

// The event dispatcher belongs to the Director and outlives this layer. Leaving in the middle of a
// pour would skip the hiding step that enables it again, and the next screen would get no touches.
void IcecreamAddIngredients::onExit() {
    // Input switched off for a pour never stays off once the screen has gone.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    BaseMakeLayer::onExit();
}
