/*
 * Brings the chosen ingredients onto the screen and plays how each one gets into the bowl. init
 * picks the layout, hides the things and notes their places; once the transition is over,
 * showThing flies them in one after another and then lets them be dragged. startFall chooses by
 * node name: eggs and butter wait for a tap, the others pour at once with input switched off.
 * These animations finish by sending FallThingfallEnd. fallEnd switches input on again, sends the
 * ingredient away and, when all are poured, opens the next screen.
 */
#include "cookie/CookieAddIngredients.h"

#include <new>

#include "common/ActionHelper.h"
#include "common/BezierCreator.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchNodeComponent.h"
#include "cookie/CookieFoodData.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieAddIngredients)
REGIST_SCREEN(CookieAddIngredients)

namespace {
const char kFlyIn[] = "sound/ingredients_fly_in.mp3";
const char kFlyInGeneral[] = "sound/general/ingredients_fly_in.mp3";
const char kEggCracked[] = "Cookie/PNG/cookiepng/2_make3/bowl_egg1.png";
const char kEggFalling[] = "Cookie/PNG/cookiepng/2_make3/bowl_egg2.png";
// "%d" is the picture number filled in by numbered(): 0 to 4 for the block, 0 to 3 for the butter
// in the bowl.
const char kButterFall[] = "Cookie/PNG/cookiepng/2_make1/butter_fall%d.png";
const char kButterInBowl[] = "Cookie/PNG/cookiepng/2_make1/bowl_butter%d.png";
const char kStream0[] = "Cookie/PNG/cookiepng/2_make3/Vanilla0.png";
const char kStream1[] = "Cookie/PNG/cookiepng/2_make3/Vanilla1.png";
const char kNextScreen[] = "CookieMixLayer";

// `pattern` needs exactly one "%d". The result is cut at 127 characters, so paths must stay
// shorter.
std::string numbered(const char* pattern, int i) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, i);
    return buffer;
}

// Pictures shown one after another on a picture node, `delay` seconds each.
ActionInterval* pictures(const char* pattern, int first, int last, float delay) {
    // `last` is included: 0 to 4 at 0.2 s are five pictures, one second in all.
    Animation* animation = Animation::create();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithFile(numbered(pattern, i));
    animation->setDelayPerUnit(delay);
    return Animate::create(animation);
}

// A null node, or one that is no Sprite, is passed over, so callers may hand in a child that was
// not found.
void setPicture(Node* node, const std::string& path) {
    // A missing picture is told once and the node keeps the one it shows.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setTexture(path);
}

// The first node of that name below `root`, depth first.
Node* findBelow(Node* root, const std::string& name) {
    // `root` itself is not compared. Each child's own subtree is searched before the next child.
    if (!root) return nullptr;
    for (Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (Node* found = findBelow(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

CookieAddIngredients* CookieAddIngredients::create() { return createPooled<CookieAddIngredients>(); }

bool CookieAddIngredients::init() {
    if (!BaseMakeLayer::init()) return false;
    slideBtns.clear();
    // The count decides the layout: 0 takes the plain one, anything else the flavour one.
    const int stage = CookieFoodData::getIngredientsCount();
    if (!createStudioLayer(stage != 0 ? kLayoutFlavour : kLayoutPlain)) return false;
    if (stage == 0) {
        // Hidden here so that onEnterTransitionDidFinish finds it invisible and calls showBowl().
        if (Node* bowl = node("bowl")) bowl->setVisible(false);
    }
    // Hides every flavour the layout may hold; showThing later shows just those that are in
    // _ingredients.
    for (const std::string& flavor : CookieFoodData::getAllFlavor())
        if (Node* n = node(flavor)) n->setVisible(false);
    // When the layout has no "finger", the member keeps the value it had.
    if (Node* layoutFinger = node("finger")) finger = layoutFinger;
    _ingredients = CookieFoodData::getAddThings();
    // "egg0" stands for a pair: one entry in the list, but two nodes to hide and place.
    for (const std::string& name : _ingredients) {
        for (const std::string& each :
             name == "egg0" ? std::vector<std::string>{"egg0", "egg1"} : std::vector<std::string>{name}) {
            if (Node* n = node(each)) {
                n->setVisible(false);
                // Noted before anything moves; showThing uses it as the end of the flight.
                _places[each] = n->getPosition();
            }
        }
    }
    return true;
}

void CookieAddIngredients::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    InputQueue::instance().setAccelerometerEnabled(true);
    Node* bowl = node("bowl");
    if (bowl && !bowl->isVisible()) showBowl();
    for (std::size_t i = 0; i < _ingredients.size(); ++i) {
        // Starts are 0.3 s apart and the sides alternate: the third thing (i = 2) starts after 0.6
        // s from the left. Both eggs share one delay and one side.
        const float delay = float(i) * 0.3f;
        const int direction = i % 2 == 0 ? ActionHelper::show_from_left : ActionHelper::show_from_right;
        showThing(_ingredients[i], delay, direction);
        if (_ingredients[i] == "egg0") showThing("egg1", delay, direction);
    }
}

void CookieAddIngredients::onExit() {
    // The dispatcher belongs to the director and outlives this screen. Leaving in the middle of a
    // pour without this would leave the next screen without input.
    setInputEnabled(true);
    BaseMakeLayer::onExit();
}

void CookieAddIngredients::setInputEnabled(bool on) {
    // Returns when the state is already the wanted one, so the dispatcher is touched only on a
    // real change.
    if (!on == _inputOff) return;
    _inputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void CookieAddIngredients::showThing(const std::string& name, float delay, int direction) {
    Node* thing = node(name);
    if (!thing) return;
    DragFall* fall = createDraOperate(thing);
    if (!fall) return;
    // Stays off until the flight ends, so a thing cannot be dragged on its way in.
    fall->setEnabled(false);
    // False for butter and for names containing "egg", the same ones that startFall makes wait for
    // a tap.
    fall->setNeedGravity(name != "butter" && name.find("egg") == std::string::npos);
    const Vec2 place = _places.count(name) ? _places[name] : thing->getPosition();
    // The delayed calls below hold this reference, so the component lives until they have run.
    RefPtr<DragFall> keep(fall);
    ActionHelper::delayFunc(delay, this, [this, thing, place, name, keep, direction] {
        SoundPlayer::getInstance()->playEffect(kFlyIn);
        ActionHelper::showBezier(
            thing, place, direction,
            [this, name, keep] {
                keep->setEnabled(true);
                // Only a finger of the layout shows the way (not the base's spare hand).
                if (name == "water" && finger && node("finger")) startWaterPrompt();
            },
            0.9f);
        thing->setVisible(true);
        SoundPlayer::getInstance()->playEffect(kFlyInGeneral);
    });
}

// The caller has checked that `finger` is not null. "limit" and "down" may be missing: without
// "limit" the path ends where it began.
void CookieAddIngredients::startWaterPrompt() {
    Node* limit = node("limit");
    Node* down = node("down");
    const Vec2 p0 = finger->getPosition();
    const Vec2 p3 = limit ? limit->getPosition() : p0;
    // Four points for the curve: start, two bends given relative to the start, and the end.
    std::vector<Vec2> path = {p0, p0 + Vec2(-140, 130), p0 + Vec2(-330, 90), p3};
    RefPtr<Node> mark(down);
    finger->setVisible(true);
    // One round shows the mark, runs the finger along the path for 1 s, hides both and rests for
    // 2.7 s, so it repeats every 3.7 s.
    finger->runAction(RepeatForever::create(Sequence::create(
        {CallFunc::create([mark] {
             if (mark) mark->setVisible(true);
         }),
         FadeTo::create(0, 255), BezierCreator::createAction(path, 1.0f), CallFunc::create([mark] {
             if (mark) mark->setVisible(false);
         }),
         FadeTo::create(0, 0), DelayTime::create(2.7f)})));
    if (down) down->setVisible(true);
}

void CookieAddIngredients::pulseFingerOn(Node* target) {
    if (!finger || !target) return;
    Node* parent = finger->getParent();
    // The finger and its target may have different parents, so the place goes through world
    // coordinates into the finger's own parent.
    const Vec2 world = target->convertToWorldSpaceAR(Vec2::ZERO);
    finger->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    // The water prompt may have left the finger at opacity 0.
    finger->setOpacity(255);
    finger->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, 1.05f), ScaleTo::create(0.5f, 0.95f)})));
    finger->setVisible(true);
}

void CookieAddIngredients::startFall(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    auto* fall = dynamic_cast<DragFall*>(component);
    Node* thing = component ? component->getOwner() : nullptr;
    if (!fall || !thing) return;
    const std::string name = thing->getName();
    // The bowl's picture of an ingredient is found by name: "sugar" has "sugarInbowl".
    Node* inBowl = node(name + "Inbowl");
    // Matches both "egg0" and "egg1".
    if (name.find("egg") != std::string::npos) {
        crackEgg(fall, thing, inBowl);
    } else if (name == "butter") {
        meltButter(fall, thing, inBowl);
    } else if (inBowl) {
        // Input goes off as the first step and is not switched on here; fallEnd does that. The
        // event is the last step, so it comes only after the whole pour.
        RefPtr<DragFall> keep(fall);
        inBowl->runAction(Sequence::create(
            {CallFunc::create([this] { setInputEnabled(false); }), pourOf(name, thing, inBowl),
             CallFunc::create([keep] { keep->dispatcherEvent(FallThingfallEnd); })}));
    } else {
        fall->dispatcherEvent(FallThingfallEnd);  // nothing to show in the bowl
    }
}

void CookieAddIngredients::crackEgg(DragFall* fall, Node* egg, Node* inBowl) {
    // Silent while the egg waits; playSound() starts the sound again when the shell cracks.
    fall->stopSound();
    stopPrompt();
    pulseFingerOn(egg);
    auto* tap = createComponent<TouchNodeComponent>();
    if (!tap) return;
    egg->addComponent(tap);
    RefPtr<DragFall> keep(fall);
    RefPtr<Node> bowlPart(inBowl);
    tap->addListners(ComponentTouchEnd, [this, keep, egg, bowlPart](LQComponent* c, OperateListner*) {
        // Switched off at the first tap, so a second one cannot start the sequence again.
        c->setEnabled(false);
        stopPrompt();
        Node* moving = egg->getChildByName("moving");
        // The hop takes 0.2 + 0.2 s and the pause 0.1 s, so the crack at 0.6 s falls 0.1 s after
        // the pouring poses begin.
        ActionHelper::delayFunc(0.6f, this, [keep, moving] {
            keep->playSound();
            setPicture(moving, kEggCracked);
        });
        FrameStatus* poses = keep->getFrameStatus();
        egg->runAction(Sequence::create(
            {EaseExponentialOut::create(MoveBy::create(0.2f, Vec2(20, 50))),
             EaseBackOut::create(MoveBy::create(0.2f, Vec2(-20, -50))), DelayTime::create(0.1f),
             poses ? poses->createAction(0.4f, DragFall::kPourEndAnimation) : nullptr,
             DelayTime::create(0.1f), CallFunc::create([moving] { setPicture(moving, kEggFalling); }),
             DelayTime::create(0.3f), Hide::create(), CallFunc::create([keep, bowlPart] {
                 // Without a picture in the bowl the end is still reported, so the step can go on.
                 if (bowlPart) {
                     bowlPart->setVisible(true);
                     bowlPart->setOpacity(255);
                 }
                 keep->dispatcherEvent(FallThingfallEnd);
             })}));
    });
}

void CookieAddIngredients::meltButter(DragFall* fall, Node* butter, Node* inBowl) {
    fall->stopSound();
    stopPrompt();
    pulseFingerOn(butter);
    // Null when the child is missing or is no particle system. The particles rest while the butter
    // waits and start again on the tap.
    auto* particle = dynamic_cast<ParticleSystem*>(butter->getChildByName("particle"));
    if (particle) particle->stopSystem();
    auto* tap = createComponent<TouchNodeComponent>();
    if (!tap) return;
    butter->addComponent(tap);
    RefPtr<DragFall> keep(fall);
    RefPtr<Node> bowlPart(inBowl);
    tap->addListners(
        ComponentTouchEnd, [this, keep, butter, particle, bowlPart](LQComponent* c, OperateListner*) {
            c->setEnabled(false);
            stopPrompt();
            // The tilt stays until fallEnd turns the node back to 0.
            butter->setRotation(-25.8f);
            if (particle) particle->resetSystem();
            // The pour hid the block's own picture; it comes back to melt.
            butter->setOpacity(255);
            if (Node* pouring = butter->getChildByName("pouring")) pouring->setOpacity(0);
            butter->runAction(pictures(kButterFall, 0, 4, 0.2f));
            // With nothing to show in the bowl the end is reported at once, while the block is
            // still melting.
            if (!bowlPart) {
                keep->dispatcherEvent(FallThingfallEnd);
                return;
            }
            // Opacity is set before Show, so the part appears at full strength. It starts 0.3 s in
            // and runs four pictures (0.8 s), ending at 1.1 s, just after the block's own 1.0 s.
            bowlPart->runAction(Sequence::create(
                {DelayTime::create(0.3f), FadeTo::create(0, 255), Show::create(),
                 CallFunc::create([keep] { keep->playSound(); }), pictures(kButterInBowl, 0, 3, 0.2f),
                 CallFunc::create([keep] { keep->dispatcherEvent(FallThingfallEnd); })}));
        });
}

// The returned action is run by `inBowl`. Whatever the ingredient itself does is started from
// inside a CallFunc, as an action moves only the node that runs it.
FiniteTimeAction* CookieAddIngredients::pourOf(const std::string& name, Node* thing, Node* inBowl) {
    Node* fallEndLook = thing->getChildByName("fallEnd");
    // Takes no time in the sequence: the fade runs on the "fallEnd" child while the next step
    // begins. Without that child it does nothing.
    auto showFallEnd = [fallEndLook](float seconds) -> FiniteTimeAction* {
        return CallFunc::create([fallEndLook, seconds] {
            if (fallEndLook) fallEndLook->runAction(FadeIn::create(seconds));
        });
    };
    if (name == "sugar" || name == "salt") {
        // The ingredient hops twice on the spot for 0.8 s, and the bowl part waits as long before
        // it fades in over 0.5 s.
        return Sequence::create(
            {CallFunc::create([thing] { thing->runAction(JumpBy::create(0.8f, Vec2::ZERO, 70, 2)); }),
             DelayTime::create(0.8f), showFallEnd(1.0f),
             Spawn::create({FadeIn::create(0.5f), ScaleTo::create(0.5f, 1.0f)})});
    }
    if (name == "chocolate" || name == "strawberry") {
        // The pieces drop from the top of the ingredient into their place in the bowl.
        return Sequence::create(
            {CallFunc::create([thing, inBowl] {
                 // Must be read before setPosition below moves the node, as it is where the pieces
                 // land.
                 const Vec2 place = inBowl->getPosition();
                 const Size& size = thing->getContentSize();
                 const Vec2 top = thing->convertToWorldSpace(Vec2(size.width / 2, size.height));
                 Node* parent = inBowl->getParent();
                 inBowl->setPosition(parent ? parent->convertToNodeSpace(top) : top);
                 // The pieces grow from 0.3 to full size in 0.7 s and fall in 0.5 s, so they land
                 // 0.2 s before they stop growing.
                 inBowl->setScale(0.3f);
                 inBowl->setOpacity(255);
                 inBowl->runAction(EaseExponentialIn::create(MoveTo::create(0.5f, place)));
             }),
             ScaleTo::create(0.7f, 1.0f)});
    }
    if (name == "chocolatechip") {
        // Nothing shows for 0.9 s, then the chips appear at once and stay 0.4 s before the end is
        // reported.
        return Sequence::create({DelayTime::create(0.9f), FadeTo::create(0, 255), DelayTime::create(0.4f)});
    }
    // Flour, water, brown sugar, vanilla, green tea, peanut butter: a stream runs into the bowl.
    return Sequence::create(
        {CallFunc::create([thing] {
             // The two pictures alternate without end; fallEnd stops them.
             if (Node* stream = thing->getChildByName("fallSprite")) {
                 stream->setOpacity(255);
                 Animation* animation = Animation::create();
                 animation->addSpriteFrameWithFile(kStream0);
                 animation->addSpriteFrameWithFile(kStream1);
                 animation->setDelayPerUnit(0.2f);
                 stream->runAction(RepeatForever::create(Animate::create(animation)));
             }
             // Searched at any depth, unlike the stream. It sinks by 100 from 0.3 s to 1.6 s and
             // is then hidden, within the 1.8 s of the whole pour.
             if (Node* inner = findBelow(thing, "inner")) {
                 inner->runAction(Sequence::create(
                     {DelayTime::create(0.3f), MoveBy::create(1.3f, Vec2(0, -100)), Hide::create()}));
             }
         }),
         DelayTime::create(0.4f), showFallEnd(1.0f),
         Spawn::create({FadeIn::create(1.4f), ScaleTo::create(1.4f, 1.0f)})});
}

void CookieAddIngredients::fallEnd(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    Node* thing = component ? component->getOwner() : nullptr;
    if (!thing) return;
    // Holds the node through the 0.6 s delay.
    RefPtr<Node> keep(thing);
    ActionHelper::delayFunc(0.6f, this, [this, keep] {
        Node* n = keep.get();
        if (Node* stream = n->getChildByName("fallSprite")) {
            // Ends the endless stream before the fade starts; called afterwards, it would stop the
            // fade as well.
            stream->stopAllActions();
            // A stream left hanging from a bag on its way out would point sideways.
            stream->runAction(FadeOut::create(0.2f));
        }
        setInputEnabled(true);
        // setInputEnabled does nothing when this screen had not switched input off; this line
        // turns the dispatcher on whatever _inputOff says.
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        n->runAction(RotateTo::create(0.6f, 0));
        Node* bowl = node("bowl");
        // The thing leaves on the side of the bowl where it stands; without a bowl it goes to the
        // right.
        const bool left = bowl && n->getPositionX() < bowl->getPositionX();
        ActionHelper::hide(n, left ? ActionHelper::show_from_left : ActionHelper::show_from_right, nullptr,
                           false, 0.6f);
        // The next screen comes 1 s after the last ingredient has fallen: the 0.6 s above and 0.4
        // s here.
        if (getPouredCount() == getIngredientCount()) {
            ActionHelper::delayFunc(0.4f, this, [] { BaseStepLayer::replaceByName(kNextScreen); });
        }
    });
}
