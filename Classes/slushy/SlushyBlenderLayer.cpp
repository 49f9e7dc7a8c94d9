/*
 * Runs one blender recipe as a chain of callbacks: the arrival of a container makes it draggable,
 * startFall pours it, fallEnd sends it away, and nextIngredient draws the next name from _queue
 * or, when that is empty, brings the lid. Dropping the lid leads through lidDropped and lidOn to
 * blendSetUp, which prepares the button and the drink. Everything that may move only while the
 * button is held sits paused in _blendList; touchDown resumes that list and touchUp pauses it. The
 * drink's own rise works as the clock, so its last action calls blendAllEnd, which sets _done and
 * changes the screen.
 */
#include "slushy/SlushyBlenderLayer.h"

#include <algorithm>
#include <cstdlib>

#include "common/AccleComponent.h"
#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "particleLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyStepHelper.h"
#include "ui/Widget.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyBlenderLayer)
REGIST_SCREEN(SlushyBlenderLayer)

const std::vector<Vec2> SlushyBlenderLayer::glassChain = {
    Vec2(-345.5f, 350.6f), Vec2(-145.5f, 150.6f), Vec2(-117.1f, -97.6f), Vec2(-56.2f, -129.7f),
    Vec2(6.1f, -113.4f),   Vec2(32.8f, -112.3f),  Vec2(72.1f, 149.2f),   Vec2(272.1f, 429.2f)};

// The chain is open at the top: it runs from the left rim down to y = -96.8 and up to the right
// rim, so pieces rest in the bowl but can leave over an edge once the bowl is tipped.
const std::vector<Vec2> SlushyBlenderLayer::bowlChain = {Vec2(-150.3f, 39.7f), Vec2(-99.9f, -57.2f),
                                                         Vec2(-32.1f, -96.8f), Vec2(55.0f, -88.3f),
                                                         Vec2(122.9f, -47.3f), Vec2(165.1f, 67.6f)};

namespace {

// One material serves the chains and the pieces alike, so a change here alters how ice and fruit
// settle in the bowls as well as in the glass.
constexpr float kDensity = 0.1f, kRestitution = 0.5f, kFriction = 0.5f;
const PhysicsMaterial kMaterial(kDensity, kRestitution, kFriction);

void playFlyIn() { SoundPlayer::getInstance()->playEffect(BaseMakeLayer::kFlyInSound); }

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Null when the picture is missing (the picture loader tells it once).
Sprite* picture(const std::string& file) { return Sprite::create(file); }

// Gives a piece its body; the node's turn at that moment stays its look.
void giveBody(Node* piece, PhysicsBody* body, int category, int collision, int group) {
    // A missing picture or body makes this a no-op, so callers can pass the results of their
    // factories straight in. The filters are set before the body joins the node, so it never takes
    // part with its default ones.
    if (!piece || !body) return;
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(collision);
    body->setGroup(group);
    body->setRotationOffset(piece->getRotation());
    piece->addComponent(body);
}

// Adds up the turns of the node and all its ancestors. This equals the turn on the screen as long
// as no parent is skewed or mirrored.
float worldRotation(Node* node) {
    float turn = 0;
    for (Node* n = node; n; n = n->getParent()) turn += n->getRotation();
    return turn;
}

// Moves a node under another parent keeping its place and its turn on the screen.
void moveUnder(Node* node, Node* parent) {
    // The turn is corrected by the difference between the two parents. With an old parent at 30
    // degrees in all and a new one at 10, a node at 5 gets 5 + 20 = 25, and the total stays 35.
    // The old sum must be read before reAddNode, because afterwards getParent() gives the new
    // parent.
    if (!node || !parent) return;
    Node* old = node->getParent();
    const float turn = (old ? worldRotation(old) : 0) - worldRotation(parent);
    TramaHelper::reAddNode(node, parent);
    node->setRotation(node->getRotation() + turn);
}

}  // namespace

SlushyBlenderLayer* SlushyBlenderLayer::create() { return createPooled<SlushyBlenderLayer>(); }

SlushyBlenderLayer::SlushyBlenderLayer() = default;

// The looping sound is played by the shared SoundPlayer and not by this layer, so it has to be
// stopped by hand when the layer goes.
SlushyBlenderLayer::~SlushyBlenderLayer() { stopMotor(); }

// Null while the layer is in no scene, or when its scene has no physics world, so callers have to
// check the result.
PhysicsWorld* SlushyBlenderLayer::getWorld() const {
    Scene* scene = getScene();
    return scene ? scene->getPhysicsWorld() : nullptr;
}

bool SlushyBlenderLayer::isLiquid(const std::string& name) {
    return name == "cola" || name == "water" || contains(name, "color");
}

bool SlushyBlenderLayer::init() {
    if (!BaseMakeLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = node("finger")) finger = layoutFinger;
    for (const char* name : {"cola", "ice", "blender", "lid", "fruit", "water"})
        if (Node* n = node(name)) n->setVisible(false);
    // Both lists are used up from the front as the screen runs. The word "color" in _queue stands
    // for the whole of _colors, see nextIngredient.
    _queue = SlushyFoodData::getFallThings();
    _colors = SlushyFoodData::getColorNames();
    // The button stays dead until blendSetUp enables it, after the lid is on.
    if (auto* btn = dynamic_cast<ui::Widget*>(node("btn"))) btn->setEnabled(false);
    // The place is stored before any flight moves the bottle, because showColor needs the same
    // target each time the bottle comes back.
    if (Node* bottle =
            TramaHelper::findNode_if(studioLayer, [](Node* n) { return contains(n->getName(), "color"); }))
        _colorBottlePlace = bottle->getPosition();
    return true;
}

void SlushyBlenderLayer::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    // Containers are tipped by tilting the device.
    InputQueue::instance().setAccelerometerEnabled(true);
    playFlyIn();
    changeNodeToClipping({"colaInner"});

    if (PhysicsWorld* world = getWorld()) {
        world->setGravity(Vec2(0, -250));
        world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    }
    // The glass gets its chain with kGlassMask, 0x38. Pieces still in a bowl carry 1, and 1 & 0x38
    // is 0, so the glass ignores them; poured pieces carry 1 * 8 = 8, and 8 & 0x38 is 8, so the
    // glass holds them.
    attachChain(node("cup"), glassChain, kGlassMask);

    if (Node* blender = node("blender")) {
        blender->setVisible(true);
        ActionHelper::showBackInOut(
            blender, blender->getPosition(), ActionHelper::show_from_left, [this] { blenderArrived(); },
            0.9f);
    }
    // The wait is as long as the blender's flight, 0.9 s, so the first container sets off when the
    // blender is in place.
    ActionHelper::delayFunc(0.9f, this, [this] {
        if (_queue.empty()) return;
        const std::string first = _queue.front();
        _queue.erase(_queue.begin());
        showFallThing(first);
    });
}

void SlushyBlenderLayer::onExit() {
    // The motor is stopped before the base class leaves the scene; the destructor's later call
    // then finds -1 and does nothing.
    stopMotor();
    BaseMakeLayer::onExit();
}

// The glass's front leaves the blender and becomes its sibling at order 4. Containers that
// startFall puts at order 0 under the same parent are then drawn behind it.
void SlushyBlenderLayer::blenderArrived() {
    Node* cupUp = node("cupUp");
    Node* blender = node("blender");
    if (!cupUp || !blender || !blender->getParent()) return;
    cupUp->setLocalZOrder(4);
    TramaHelper::reAddNode(cupUp, blender->getParent());
}

// A static open chain on a plain node at the centre of `owner`.
void SlushyBlenderLayer::attachChain(Node* owner, const std::vector<Vec2>& points, int mask) {
    if (!owner) return;
    PhysicsBody* body = PhysicsBody::createEdgeChain(points, kMaterial, 1.0f);
    // The points count from the owner's centre, while child positions count from its lower left
    // corner, hence the holder at half the size. In an owner of 200 by 100 the holder stands at
    // (100, 50), and the point (-150.3, 39.7) falls on (-50.3, 89.7). As a child, the holder
    // follows the owner when a bowl is moved or tipped.
    Node* holder = Node::create();
    if (!body || !holder) return;
    body->setCategoryBitmask(mask);
    body->setCollisionBitmask(mask);
    body->setGroup(kChainGroup);
    const Size size = owner->getContentSize();
    holder->setPosition(Vec2(size.width / 2, size.height / 2));
    holder->addComponent(body);
    owner->addChild(holder);
}

// --- the containers ------------------------------------------------------------------------

void SlushyBlenderLayer::showFallThing(const std::string& name) {
    playFlyIn();
    // Only "ice" and "fruit" are filled with bodies; other containers just fly in. Whatever is
    // missing, the sequence has to go on, so a container that isn't found passes the turn to
    // nextIngredient.
    Node* container = node(name);
    if (!container) {
        // Nothing to bring: the next one comes.
        nextIngredient();
        return;
    }
    if (name == "fruit" || name == "ice") {
        if (name == "fruit") {
            StudioLayer* pieces =
                StudioLayer::createNoLayout("Slushy/fallFruit/" + SlushyFoodData::getFlavor() + ".csb");
            if (Node* bowl = pieces ? pieces->getNodeByName("bowl") : nullptr) {
                // The copy holds a reference to each child, which keeps it alive between the two
                // parents, and it leaves the loop unaffected when the bowl's own child list
                // shrinks.
                std::vector<RefPtr<Node>> children(bowl->getChildren().begin(), bowl->getChildren().end());
                for (auto& child : children) {
                    child->removeFromParentAndCleanup(false);
                    container->addChild(child.get());
                }
            }
        }
        const std::string front = name + "BowlUp";
        // Taken after the flavour's pieces have moved in, so the loop covers them too. It is a
        // copy because reorderChild touches the container's list during the loop.
        std::vector<RefPtr<Node>> children(container->getChildren().begin(), container->getChildren().end());
        int count = 0;
        for (auto& child : children) {
            const std::string& childName = child->getName();
            // The bowl's back, its front and its sound node are not food and must get no body;
            // otherwise they would fall with the pieces.
            if (childName == "noshade" || childName == front || childName == "Audio") continue;
            const Size size = child->getContentSize();
            // The bodies are smaller than the pictures, so pieces overlap a little when piled up.
            // An ice picture 100 wide gets a circle of radius 30, and a fruit picture of 100 by 80
            // a box of 70 by 56.
            if (name == "ice") {
                giveBody(child.get(), PhysicsBody::createCircle(0.3f * size.width, kMaterial), kInBowlMask,
                         kInBowlMask, 0);
                // blendIce later picks its cubes from this list, so a cube not entered here would
                // never be crushed.
                _iceCubes.push_back(child);
            } else {
                giveBody(child.get(),
                         PhysicsBody::createBox(Size(0.7f * size.width, 0.7f * size.height), kMaterial),
                         kInBowlMask, kInBowlMask, 0);
            }
            // startFall recognises the pieces by these names, such as "ice0" or "fruit3", so the
            // name of the container has to stay part of them.
            child->setName(name + std::to_string(count++));
            // The order is a random 1 to 5, which mixes the pieces in depth while the bowl's front
            // at 6 still covers them.
            container->reorderChild(child.get(), std::rand() % 5 + 1);
        }
        if (Node* up = container->getChildByName(front)) container->reorderChild(up, 6);
        attachChain(container, bowlChain, kInBowlMask);
    }
    container->setVisible(true);
    ActionHelper::showBezier(
        container, container->getPosition(), ActionHelper::show_from_right,
        [this, container, name] { containerArrived(container, name == "ice"); }, 0.9f);
}

void SlushyBlenderLayer::containerArrived(Node* container, bool prompt) {
    // The drag is created only on arrival, so a container can't be picked up in flight. The finger
    // prompt is asked for with the ice alone, and shows the way to the layout's "limit" point.
    if (DragFall* fall = createDraOperate(container)) fall->setNeedGravity(true);
    if (prompt && studioLayer)
        ActionHelper::runBezierMoveHideAction(finger, container->convertToWorldSpaceAR(Vec2::ZERO),
                                              studioLayer->getPosinWord("limit"), 1.3f);
}

void SlushyBlenderLayer::showColor(const std::string& colour) {
    playFlyIn();
    // One bottle serves all colours: its picture and the texture of its drops are exchanged before
    // each flight. Without a bottle nextIngredient is called, so the remaining queue still gets
    // its turn.
    Node* bottle =
        TramaHelper::findNode_if(studioLayer, [](Node* n) { return contains(n->getName(), "color"); });
    if (!bottle) {
        nextIngredient();
        return;
    }
    if (auto* look = dynamic_cast<Sprite*>(bottle->getChildByName("noshade"))) {
        look->setTexture("Slushy/PNG/4/" + colour + ".png");  // a missing one is told, the look stays
        look->setOpacity(255);
    }
    if (auto* drops = dynamic_cast<ParticleSystem*>(bottle->getChildByName("particle"))) {
        if (Texture2D* texture =
                TextureCache::getInstance()->addImage("Slushy/PNG/4/coloring_" + colour + "1.png"))
            drops->setTexture(texture);
    }
    // The bottle may still carry the turn or hidden state of its last pour, so both are reset
    // before it flies in again.
    bottle->setRotation(0);
    bottle->setVisible(true);
    ActionHelper::showBezier(
        bottle, _colorBottlePlace, ActionHelper::show_from_right,
        [this, bottle] { containerArrived(bottle, false); }, 0.9f);
}

void SlushyBlenderLayer::startFall(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    Node* container = component ? component->getOwner() : nullptr;
    Node* cup = node("cup");
    if (!container || !cup) return;
    if (container->getParent()) container->getParent()->reorderChild(container, 0);
    // The container stays in sight while it pours (the drag and the pour hide its pictures).
    if (Node* look = container->getChildByName("noshade")) look->setOpacity(255);
    const std::string name = container->getName();
    // The callbacks below run seconds later; this reference keeps the component alive until they
    // send FallThingfallEnd.
    RefPtr<LQComponent> fall(component);

    if (name == "ice" || name == "fruit") {
        Node* front = node(name + "BowlUp");
        // The bowl goes under the glass before its pieces do. Each piece then gets its place and
        // turn worked out from the bowl's new position.
        moveUnder(container, cup);
        if (front) {
            front->setLocalZOrder(-1);
            // The bowl's front goes behind the glass's front, then turns to -100 in the same 0.8 s
            // as the bowl, so that the two parts still look like one.
            if (Node* cupUp = node("cupUp")) TramaHelper::reAddNode(front, cupUp);
            front->setRotation(container->getRotation());
            front->runAction(RotateTo::create(0.8f, -100));
        }
        container->runAction(RotateTo::create(0.8f, -100));
        std::vector<RefPtr<Node>> children(container->getChildren().begin(), container->getChildren().end());
        for (auto& piece : children) {
            // The pieces only: the bowl's own chain keeps its filter and stays with the bowl.
            PhysicsBody* body = PhysicsBody::getBody(piece.get());
            // Skips children without a body, and those whose body is static.
            if (!body || !body->isDynamic()) continue;
            // Multiplying by 8 turns the mask 1 into 8. The piece stops meeting the bowl's chain,
            // whose mask is still 1, and starts meeting the glass's. This must happen only once
            // per piece: a second time would give 64, which lies outside 0x38.
            body->setCategoryBitmask(body->getCategoryBitmask() * kPouredFactor);
            body->setCollisionBitmask(body->getCollisionBitmask() * kPouredFactor);
            if (contains(piece->getName(), name)) moveUnder(piece.get(), cup);
            // Ice is left whole, since blendIce crushes it later. Fruit takes another group and
            // fades over 5 s of blending.
            if (contains(piece->getName(), "ice")) continue;
            body->setGroup(kPouredFruitGroup);
            fadeAway(piece.get(), 5.0f);
        }
        ActionHelper::delayFunc(2.7f, this, [fall] { fall->dispatcherEvent(FallThingfallEnd); });
    } else if (name == "cola") {
        pourLiquid(container, component, "Slushy/PNG/5/Slushy_animation/cola3_.png",
                   "Slushy/PNG/5/Slushy_animation/cola3.png");
    } else if (name == "water") {
        pourLiquid(container, component, "Slushy/PNG/5/w_.png", "Slushy/PNG/5/w.png");
    } else if (contains(name, "color")) {
        Sprite* splash = picture("Slushy/PNG/4/" + _currentColor + "1.png");
        if (!splash) {
            fall->dispatcherEvent(FallThingfallEnd);
            return;
        }
        // The splash lands at a random spot with x from 87.57 to 156.57 and y from 154 to 178, so
        // that several colours don't cover one another exactly.
        const float x = (std::rand() % 70) + 87.57f;
        const float y = 178.0f - (std::rand() % 25);
        splash->setPosition(Vec2(x, y));
        splash->setOpacity(0);
        cup->addChild(splash, 6);
        // The pour is reported as over once the splash is fully visible. The splash then stays
        // until the button is held, because fadeAway pauses it.
        splash->runAction(Sequence::create({FadeTo::create(1.2f, 255), CallFunc::create([this, fall, splash] {
                                                fall->dispatcherEvent(FallThingfallEnd);
                                                fadeAway(splash, 5.0f);
                                            })}));
    }
}

// Cola or water rises in the glass as two layers, one behind the pieces and one in front.
void SlushyBlenderLayer::pourLiquid(Node*, LQComponent* component, const std::string& back,
                                    const std::string& front) {
    RefPtr<LQComponent> fall(component);
    for (int i = 0; i < 2; ++i) {
        // The two layers get the orders 0 and 7. Only the back one, i = 0, reports the end of the
        // pour, so the event is sent once: after 1.2 + 3.0 = 4.2 s, or at once if that layer can't
        // be made. A missing front layer is just left out.
        ClippingNode* clip = glassClip(7 * i);
        Sprite* layer = picture(i == 0 ? back : front);
        if (!clip || !layer) {
            if (i == 0) fall->dispatcherEvent(FallThingfallEnd);
            continue;
        }
        layer->setCascadeOpacityEnabled(true);
        layer->setPosition(Vec2(kLiquidX, -160));
        clip->addChild(layer);
        layer->runAction(Sequence::create({DelayTime::create(1.2f), MoveTo::create(3.0f, Vec2(kLiquidX, 30)),
                                           CallFunc::create([this, fall, layer, i] {
                                               if (i == 0) fall->dispatcherEvent(FallThingfallEnd);
                                               fadeAway(layer, 12.0f);
                                           })}));
    }
}

// Each call adds a new clip to the glass, cut to the shape of kCupMask. The stencil is centred on
// the glass, so the clip's children are placed in the glass's own coordinates. Null means nothing
// was added.
ClippingNode* SlushyBlenderLayer::glassClip(int z) {
    Node* cup = node("cup");
    Sprite* stencil = picture(kCupMask);
    ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
    if (!cup || !clip) return nullptr;
    clip->setAlphaThreshold(0.01f);
    const Size size = cup->getContentSize();
    stencil->setPosition(Vec2(size.width / 2, size.height / 2));
    cup->addChild(clip, z);
    return clip;
}

// Fades a node out over `seconds` of blending (paused until the button is held), then drops it.
void SlushyBlenderLayer::fadeAway(Node* node, float seconds) {
    if (!node) return;
    // The local reference matters: the list and the parent may hold the last ones, and the node
    // has to outlive both removals.
    node->runAction(Sequence::create({FadeTo::create(seconds, 0), CallFunc::create([this, node] {
                                          RefPtr<Node> keep(node);
                                          leaveBlendList(node);
                                          node->removeFromParent();
                                      })}));
    // A node that joins while the button is up must start paused, since touchUp has already gone
    // through the list. One that joins during blending, such as a crushed bit, runs at once.
    if (!_blending) node->pauseActions();
    joinBlendList(node);
}

void SlushyBlenderLayer::joinBlendList(Node* node) {
    if (node) _blendList.emplace_back(node);
}

void SlushyBlenderLayer::leaveBlendList(Node* node) {
    _blendList.erase(std::remove_if(_blendList.begin(), _blendList.end(),
                                    [node](const RefPtr<Node>& n) { return n.get() == node; }),
                     _blendList.end());
}

void SlushyBlenderLayer::fallEnd(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    Node* container = component ? component->getOwner() : nullptr;
    if (!container) return;
    const std::string name = container->getName();
    // The front returns to its bowl before both turn upright and leave, which undoes the move made
    // in startFall. Containers without such a front skip this.
    if (Node* front = node(name + "BowlUp")) {
        front->setLocalZOrder(0);
        TramaHelper::reAddNode(front, container);
        front->setRotation(0);
    }
    RefPtr<Node> keep(container);
    // The container is held by reference through the wait and the flight. Only after it has gone
    // does nextIngredient run, so two containers are never on their way at once.
    ActionHelper::delayFunc(0.9f, this, [this, keep, name] {
        Node* c = keep.get();
        if (c->getParent()) c->getParent()->reorderChild(c, 40);
        c->runAction(RotateTo::create(0.4f, 0));
        ActionHelper::hide(
            c, ActionHelper::show_from_right,
            [this, keep, name] {
                Node* gone = keep.get();
                if (contains(name, "color")) {
                    // The same bottle comes back for the next colour.
                    gone->removeAllComponents();
                    gone->setVisible(false);
                } else {
                    gone->removeFromParent();
                }
                nextIngredient();
            },
            false, 0.6f);
    });
}

void SlushyBlenderLayer::nextIngredient() {
    // "color" stays at the head of _queue until _colors is used up. With two colours, the first
    // call takes one and leaves the word, the second takes the other and removes the word, and the
    // third moves on to the next ingredient. An empty colour list drops the word and tries again;
    // the queue gets shorter each time, so the recursion ends.
    if (_queue.empty()) {
        showLid();
        return;
    }
    if (_queue.front() == "color") {
        if (_colors.empty()) {
            _queue.erase(_queue.begin());
            nextIngredient();
            return;
        }
        _currentColor = _colors.front();
        _colors.erase(_colors.begin());
        if (_colors.empty()) _queue.erase(_queue.begin());
        showColor(_currentColor);
        return;
    }
    const std::string next = _queue.front();
    _queue.erase(_queue.begin());
    showFallThing(next);
}

// --- the lid -------------------------------------------------------------------------------

void SlushyBlenderLayer::showLid() {
    playFlyIn();
    Node* blender = node("blender");
    if (Node* cupUp = node("cupUp")) {
        cupUp->setLocalZOrder(4);
        TramaHelper::reAddNode(cupUp, blender);
    }
    Node* lid = node("lid");
    if (!lid) return;
    lid->setVisible(true);
    ActionHelper::show(
        lid, lid->getPosition(), ActionHelper::show_from_right,
        [this, lid] {
            // The mover is kept so that lidDropped can switch it off. While it is null, lidDropped
            // does nothing.
            _lidMover =
                SlushyStepHelper::makeLidDraggable(lid, studioLayer, finger, [this] { lidDropped(); });
        },
        1.0f, 0.8f);
}

void SlushyBlenderLayer::lidDropped() {
    Node* lid = node("lid");
    if (!lid || !_lidMover) return;
    // Switched off first, so that the lid can't be dragged again during its jump.
    _lidMover->setEnabled(false);
    stopPrompt();
    const Vec2 place = SlushyStepHelper::lidPlace(lid, studioLayer);
    lid->runAction(
        Sequence::create({JumpTo::create(0.8f, place, 100, 1), CallFunc::create([this] { lidOn(); })}));
    TouchMoveComponent* mover = _lidMover;
    // At 0.6 s, shortly before the 0.8 s jump ends, the lid changes its drawing order and its
    // sound plays, so both fall together with the landing.
    ActionHelper::delayFunc(0.6f, this, [lid, mover] {
        if (lid->getParent()) lid->getParent()->reorderChild(lid, 1);
        mover->playSound();
    });
}

void SlushyBlenderLayer::lidOn() {
    playFlyIn();
    Node* blender = node("blender");
    if (!blender) return;
    blender->runAction(Sequence::create({JumpTo::create(0.8f, Vec2(320, blender->getPositionY() + 70), 50, 1),
                                         CallFunc::create([this] { blendSetUp(); })}));
}

// --- blending --------------------------------------------------------------------------------

void SlushyBlenderLayer::showBlendPrompt() {
    Node* btn = node("btn");
    if (!finger || !btn || !finger->getParent()) return;
    // The button's position goes through world space because the finger may have another parent.
    // The finger points 40 below the button's centre.
    const Vec2 world = btn->convertToWorldSpaceAR(Vec2::ZERO) - Vec2(0, 40);
    finger->stopAllActions();
    finger->setPosition(finger->getParent()->convertToNodeSpace(world));
    finger->setOpacity(255);
    finger->setVisible(true);
    finger->runAction(ActionHelper::createUpDownPrompt());
}

void SlushyBlenderLayer::blendSetUp() {
    Node* btn = node("btn");
    if (auto* widget = dynamic_cast<ui::Widget*>(btn)) widget->setEnabled(true);
    showBlendPrompt();
    if (btn) {
        if (auto* touch = createComponent<TouchNodeComponent>()) {
            // The touch is not kept to this component, so the button widget can still react to it.
            touch->setSwallowTouches(false);
            btn->addComponent(touch);
            touch->addListners(ComponentTouchBegan,
                               [this](LQComponent* c, OperateListner* l) { touchDown(c, l); });
            touch->addListners(ComponentTouchEnd,
                               [this](LQComponent* c, OperateListner* l) { touchUp(c, l); });
            // A cancelled touch counts as a release; otherwise blending would run on with no
            // finger on the button.
            touch->addListners(ComponentTouchCancle,
                               [this](LQComponent* c, OperateListner* l) { touchUp(c, l); });
        }
    }
    const std::vector<std::string> mix = SlushyFoodData::getMixPath();
    ClippingNode* clip = glassClip(7);
    Sprite* drink = (clip && !mix.empty()) ? picture(mix[0]) : nullptr;
    if (drink) {
        drink->setPosition(Vec2(kLiquidX, -160));
        drink->setOpacity(0);
        clip->addChild(drink);
        // Both actions run on held time only. The drink is opaque after 10 s and rises from -160
        // to 80 in kBlendTime, and the end of that rise finishes the blending. Changing the rise's
        // duration therefore changes how long the button must be held.
        drink->runAction(FadeTo::create(10.0f, 255));
        drink->runAction(Sequence::create(
            {MoveBy::create(kBlendTime, Vec2(0, 240)), CallFunc::create([this] { blendAllEnd(); })}));
        drink->pauseActions();
        joinBlendList(drink);
    } else if (clip) {
        // Without the drink's picture the blending still lasts its time.
        auto* timer = Node::create();
        clip->addChild(timer);
        timer->runAction(
            Sequence::create({DelayTime::create(kBlendTime), CallFunc::create([this] { blendAllEnd(); })}));
        timer->pauseActions();
        joinBlendList(timer);
    }
    if (mix.size() < 2 || !clip) return;
    Sprite* a = picture(mix[1]);
    Sprite* b = picture(mix[1]);
    if (!a || !b) return;
    const float w = a->getContentSize().width;
    for (Sprite* band : {a, b}) {
        band->setOpacity(0);
        clip->addChild(band, 1);
        // The fades add up to 2 + 9 + 1 = 12 s, the same as kBlendTime, so the bands are gone when
        // the drink is done. The separate upward move of 120 runs beside the sideways one; both
        // are relative, so they add up.
        band->runAction(
            Sequence::create({FadeTo::create(2.0f, 255), DelayTime::create(9.0f), FadeTo::create(1.0f, 0)}));
        band->runAction(MoveBy::create(kBlendTime, Vec2(0, 120)));
    }
    // The bands stay one width w apart so that the pattern has no gap. Band a runs from -w to +w
    // in 1.4 s and jumps back by 2w. Band b starts at 0, reaches +w after 0.7 s, and from then on
    // does the same, half a round away from a.
    a->setPosition(Vec2(kLiquidX - w, -80));
    a->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.4f, Vec2(2 * w, 0)), MoveBy::create(0, Vec2(-2 * w, 0))})));
    b->setPosition(Vec2(kLiquidX, -80));
    b->runAction(Sequence::create(
        {MoveBy::create(0.7f, Vec2(w, 0)), CallFunc::create([b, w] {
             b->runAction(RepeatForever::create(Sequence::create(
                 {MoveBy::create(0, Vec2(-2 * w, 0)), MoveBy::create(1.4f, Vec2(2 * w, 0))})));
         })}));
    for (Sprite* band : {a, b}) {
        band->pauseActions();
        joinBlendList(band);
    }
}

void SlushyBlenderLayer::touchDown(LQComponent*, OperateListner*) {
    if (_done) return;
    // Cancels what the last release left waiting. If the press comes within that second, the motor
    // is still running and _motorSound isn't -1, so no second loop starts on top of it.
    stopActionByTag(kPromptTag);
    if (Node* btn = node("btn")) btn->stopAllActions();
    stopPrompt();
    if (!isScheduled("blendIce")) schedule([this](float dt) { blendIce(dt); }, kCrushInterval, "blendIce");
    if (_motorSound == -1) _motorSound = SoundPlayer::getInstance()->playEffectLoop(kMotorSound);
    _blending = true;
    // Works on a copy, so that a node leaving _blendList can't upset the loop.
    std::vector<RefPtr<Node>> list = _blendList;
    for (auto& n : list) n->resumeActions();
}

void SlushyBlenderLayer::touchUp(LQComponent*, OperateListner*) {
    if (_done) return;
    unschedule("blendIce");
    stopActionByTag(kPromptTag);
    // Motor and prompt wait one second, so short lifts of the finger don't chop the sound. The
    // drink and the fades stop at once. The tag lets touchDown cancel the wait.
    auto* later = Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] {
                                        stopPrompt();
                                        stopMotor();
                                        showBlendPrompt();
                                    })});
    later->setTag(kPromptTag);
    runAction(later);
    _blending = false;
    std::vector<RefPtr<Node>> list = _blendList;
    for (auto& n : list) n->pauseActions();
}

// A crushed piece in the place of `replaced`, with a small round body of the same filters.
Node* SlushyBlenderLayer::crushedPiece(const std::string& file, Node* replaced) {
    Sprite* piece = picture(file);
    Node* parent = replaced->getParent();
    if (!piece || !parent) return nullptr;
    piece->setPosition(replaced->getPosition());
    parent->addChild(piece, replaced->getLocalZOrder());
    // The masks of a poured piece, 1 * 8 = 8, are the fallback when the replaced node has no body.
    // With either source the new piece is held by the glass.
    int category = kInBowlMask * kPouredFactor, collision = kInBowlMask * kPouredFactor;
    if (PhysicsBody* old = PhysicsBody::getBody(replaced)) {
        category = old->getCategoryBitmask();
        collision = old->getCollisionBitmask();
    }
    giveBody(piece, PhysicsBody::createCircle(0.25f * piece->getContentSize().width, kMaterial), category,
             collision, 0);
    return piece;
}

void SlushyBlenderLayer::blendIce(float) {
    // Each tick crushes one piece, and whole cubes come before halves. Three cubes take 3 ticks
    // and leave 6 halves; these take 6 more and leave 12 fading bits, so 9 ticks of 0.4 s, or 3.6
    // s of holding, finish them.
    if (!_iceCubes.empty()) {
        const std::size_t index = std::size_t(std::rand()) % _iceCubes.size();
        RefPtr<Node> cube = _iceCubes[index];
        _iceCubes.erase(_iceCubes.begin() + std::ptrdiff_t(index));
        for (int k = 0; k < 2; ++k)
            if (Node* half = crushedPiece("Slushy/PNG/5/5/2_" + std::to_string(k) + ".png", cube.get()))
                _halfPieces.emplace_back(half);
        // Removed last, because crushedPiece reads the cube's parent, place and body.
        cube->removeFromParent();
        return;
    }
    if (_halfPieces.empty()) return;
    const std::size_t index = std::size_t(std::rand()) % _halfPieces.size();
    RefPtr<Node> half = _halfPieces[index];
    _halfPieces.erase(_halfPieces.begin() + std::ptrdiff_t(index));
    for (int k = 0; k < 2; ++k) {
        const int look = std::rand() % 4;
        if (Node* bit = crushedPiece("Slushy/PNG/5/5/3_" + std::to_string(look) + ".png", half.get()))
            fadeAway(bit, 5.0f);
    }
    half->removeFromParent();
}

void SlushyBlenderLayer::stopMotor() {
    // The value -1 means no motor is running, so repeated calls from the release, the end, the
    // exit and the destructor do nothing.
    if (_motorSound == -1) return;
    SoundPlayer::getInstance()->stopEffectLoop(_motorSound);
    _motorSound = -1;
}

void SlushyBlenderLayer::blendAllEnd() {
    if (_done) return;
    // Set before anything else, so that a touch still under way is ignored and can't start the
    // motor or the prompt again.
    _done = true;
    stopActionByTag(kPromptTag);
    stopPrompt();
    // Crushing ends with the blending, not with the next release (none comes).
    unschedule("blendIce");
    if (Node* btn = node("btn")) {
        btn->removeAllComponents();
        if (auto* widget = dynamic_cast<ui::Widget*>(btn)) widget->setEnabled(false);
    }
    stopMotor();
    Node* cup = node("cup");
    if (!cup) return;
    // Lid and glass front become children of the glass, so they grow and jump along with it.
    if (Node* lid = node("lid")) TramaHelper::reAddNode(lid, cup);
    if (Node* cupUp = node("cupUp")) {
        cupUp->setLocalZOrder(15);
        TramaHelper::reAddNode(cupUp, cup);
    }
    if (cup->getParent()) cup->getParent()->reorderChild(cup, 10);
    // The growth and the jump at the end of this method run side by side, 0.9 s each. The
    // celebration then starts over the centred glass, and the next screen is called 1.5 s later,
    // 2.4 s after the blending ended.
    cup->runAction(Sequence::create({ScaleTo::create(0.9f, 1.25f), CallFunc::create([this] {
                                         if (particleLayer* party = particleLayer::create())
                                             addChild(party, 10);
                                     }),
                                     DelayTime::create(1.5f), CallFunc::create([] {
                                         BaseStepLayer::replaceByName(kNextScreen, [](Scene* next) -> Scene* {
                                             return TransitionFade::create(1.2f, next, Color3B::WHITE);
                                         });
                                     })}));
    Director* director = Director::getInstance();
    const Vec2 centre = director->getVisibleOrigin() +
                        Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
    // JumpTo works in the coordinates of the glass's parent, so the centre of the visible area is
    // converted first.
    const Vec2 target = cup->getParent() ? cup->getParent()->convertToNodeSpace(centre) : centre;
    cup->runAction(JumpTo::create(0.9f, target, 200, 1));
}
