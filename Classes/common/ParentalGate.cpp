/*
 * Builds a modal layer whose children are found again by name, and turns touches and frame time
 * into one outcome, pass or dismiss. A touch on the hold button sets a flag and zeroes the held
 * time; the per-frame update adds to that time, redraws the ring and passes the gate once the time
 * is full. Lifting, sliding off and the back key dismiss it instead. Both outcomes go through
 * close(), whose closed flag lets only the first one count.
 */
#include "common/ParentalGate.h"

#include <cmath>

#include "common/KeyBackEvent.h"
#include "common/SoundPlayer.h"

using namespace engine;

namespace {
const char* const kBackdropPicture = "ui/gate/backdrop.png";
const char* const kPanelPicture = "ui/gate/panel.png";
const char* const kHoldPicture = "ui/gate/hold.png";
const char* const kClosePicture = "ui/gate/close.png";
const char* const kDotOffPicture = "ui/gate/dot_off.png";
const char* const kDotOnPicture = "ui/gate/dot_on.png";
const char* const kTitle = "For grown-ups";
const char* const kHint = "Hold the star for 3 seconds";
const Color3B kInk(40, 60, 110);
constexpr float kMathPi = 3.14159265f;
}  // namespace

ParentalGate* ParentalGate::create(std::function<void()> onPass) {
    auto* gate = new (std::nothrow) ParentalGate();
    if (!gate) return nullptr;
    // The action is stored before init() and the gate is returned autoreleased, so a caller has to
    // add it to a parent or retain it to keep it.
    gate->_onPass = std::move(onPass);
    if (!gate->init()) {
        delete gate;
        return nullptr;
    }
    gate->autorelease();
    return gate;
}

ParentalGate* ParentalGate::open(std::function<void()> onPass) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // With a gate already showing, the new action is dropped and the shown gate keeps its own.
    if (ParentalGate* shown = current()) return shown;  // one gate at a time
    ParentalGate* gate = create(std::move(onPass));
    if (gate) scene->addChild(gate, kZOrder);
    return gate;
}

ParentalGate* ParentalGate::current() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // Looks only at direct children of the scene, which is where open() puts the gate; the cast
    // turns another node of the same name into null.
    return scene ? dynamic_cast<ParentalGate*>(scene->getChildByName(kName)) : nullptr;
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    setName(kName);
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Vec2 centre = origin + Vec2(visible.width / 2, visible.height / 2);

    // The screen behind is dimmed: a fill of the visible area, or the picture when it is there.
    if (Sprite* backdrop = Sprite::create(kBackdropPicture)) {
        backdrop->setPosition(centre);
        backdrop->setOpacity(170);
        const Size size = backdrop->getContentSize();
        // The larger ratio makes the picture cover the whole visible area, overflowing on one axis
        // rather than leaving a gap. The size check avoids dividing by zero.
        if (size.width > 0 && size.height > 0)
            backdrop->setScale(std::max(visible.width / size.width, visible.height / size.height));
        addChild(backdrop);
    }
    Vec2 panelCentre = centre;
    if (Sprite* panel = Sprite::create(kPanelPicture)) {
        panel->setName(kPanel);
        panel->setPosition(panelCentre);
        addChild(panel);
        if (Sprite* close = Sprite::create(kClosePicture)) {
            close->setName(kClose);
            const Size size = panel->getContentSize();
            close->setPosition(panelCentre + Vec2(size.width / 2 - 30, size.height / 2 - 30));
            // Added to the gate and not to the panel, because hits() searches the gate's direct
            // children and tests in the gate's coordinates.
            addChild(close, 2);
        }
    }
    if (Label* title = Label::createWithSystemFont(kTitle, "Arial Bold", 40)) {
        title->setPosition(panelCentre + Vec2(0, 215));
        title->setColor(kInk);
        addChild(title, 1);
    }
    if (Label* hint = Label::createWithSystemFont(kHint, "Arial Bold", 28)) {
        hint->setName(kText);
        hint->setPosition(panelCentre + Vec2(0, -205));
        hint->setColor(kInk);
        addChild(hint, 1);
    }
    const Vec2 holdCentre = panelCentre + Vec2(0, 5);
    makeRing(holdCentre);
    if (Sprite* hold = Sprite::create(kHoldPicture)) {
        hold->setName(kHold);
        hold->setPosition(holdCentre);
        addChild(hold, 1);
    }

    // Modal: every touch is the gate's while it is open.
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event*) {
        // A closed gate still claims the touch, so it does not fall through to the nodes below.
        if (_closed) return true;
        _holding = hits(kHold, t->getLocation());
        // Each hold starts from zero; time from an earlier touch never adds up.
        _held = 0;
        showHeld();
        return true;
    };
    touch->onTouchMoved = [this](Touch* t, Event*) {
        if (_holding && !hits(kHold, t->getLocation())) close(false);  // slid off the button
    };
    touch->onTouchEnded = [this](Touch* t, Event*) {
        if (_closed) return;
        // Let go too early, the close button, or beside the panel: back to the game.
        if (_holding || hits(kClose, t->getLocation()) || !hits(kPanel, t->getLocation())) close(false);
    };
    touch->onTouchCancelled = [this](Touch*, Event*) {
        // The window lost the finger: start again rather than punish.
        _holding = false;
        _held = 0;
        showHeld();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void ParentalGate::makeRing(const Vec2& centre) {
    for (int i = 0; i < kRingDots; ++i) {
        // Dot 0 sits at 90 degrees, dot 6 of 24 at 0 degrees (125 points right of the centre) and
        // dot 12 at the bottom.
        const float angle = kMathPi / 2 - 2 * kMathPi * i / kRingDots;  // clockwise from the top
        const Vec2 at = centre + Vec2(std::cos(angle), std::sin(angle)) * kRingRadius;
        if (Sprite* off = Sprite::create(kDotOffPicture)) {
            off->setPosition(at);
            addChild(off, 1);
        }
        if (Sprite* on = Sprite::create(kDotOnPicture)) {
            on->setName(kDot);
            on->setPosition(at);
            on->setVisible(false);
            addChild(on, 1);
            // showHeld() relies on this order: the first entries are the first to light up.
            _dots.push_back(on);
        }
    }
}

void ParentalGate::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
    // Removing first keeps a gate that enters again from registering its back handler twice.
    KeyBackEvent::removeEvent(this);
    KeyBackEvent::addBackEvent(
        [this] {
            close(false);
            return true;
        },
        this);
}

void ParentalGate::update(float dt) {
    if (!_holding || _closed) return;
    _held += dt;
    showHeld();
    // The small tolerance absorbs rounding in the summed frame times, which may end just under 3
    // seconds.
    if (_held >= kHoldSeconds - 1e-4f) close(true);
}

int ParentalGate::filledDots() const {
    const float share = std::min(_held / kHoldSeconds, 1.0f);
    // Each dot stands for 0.125 seconds: 1.5 seconds held is a share of 0.5, so 12 dots. The added
    // 0.001 keeps a product such as 11.9999 from being floored to 11.
    return static_cast<int>(std::floor(share * kRingDots + 1e-3f));
}

void ParentalGate::showHeld() {
    const int filled = filledDots();
    for (std::size_t i = 0; i < _dots.size(); ++i) _dots[i]->setVisible(static_cast<int>(i) < filled);
}

bool ParentalGate::hits(const char* name, const Vec2& world) const {
    Node* node = getChildByName(name);
    // The bounding box is in the parent's space, so the world point is converted to the gate's
    // space first. A child that was never created, for want of its picture, counts as not hit.
    return node && node->isVisible() && node->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

void ParentalGate::close(bool passed) {
    if (_closed) return;
    _closed = true;
    _holding = false;
    unscheduleUpdate();
    RefPtr<ParentalGate> self(this);  // the pass action runs after the gate left its parent
    // Moved to a local so that it can run only once. By then the gate is off the scene, so the
    // action may open another gate without current() finding this one.
    std::function<void()> onPass = std::move(_onPass);
    removeFromParent();
    if (passed) {
        SoundPlayer::getInstance()->playEffect(kPassSound);
        if (onPass) onPass();
    }
}
