/*
 * Keeps one cookie sprite on the plate and hangs every decoration on it, so saving that node
 * captures the whole result. Choosing a tab goes through select, which loads the icons and disarms
 * tools; choosing an icon goes through freeClick, which arms a tool or, for icon 0, removes the
 * category's decorations. Candy taps and sprinkle shakes come back through callbacks. Direct
 * children of the cookie are named category plus "dec", the key for removal, and the tool pointers
 * do not own their nodes, so they must be cleared when the nodes go.
 */
#include "cookie/CookieDecorationLayer.h"

#include <cstdlib>

#include "AddSprinkle.h"
#include "ScribbleWithCallBack.h"
#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/MyScollView.h"
#include "common/ScribbleSauce.h"
#include "common/SoundPlayer.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "cookie/CookieFoodData.h"
#include "ui/CheckBox.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieDecorationLayer)
REGIST_SCREEN(CookieDecorationLayer)

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kPlateSound = "sound/award stick_in.mp3";
const char* const kSelectSound = "sound/select.mp3";
const char* const kChooseSound = "sound/choose.mp3";
const char* const kTapSound = "sound/general/decoration_tap.mp3";
const char* const kSprinkleSound = "sound/general/decoration_sprinkle.mp3";
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};
const char* const kSprinkleAtlas = "Cookie/PNG/dec/sprinkle/Plist.plist";
const char* const kMarker = "ui/ui_dec/icon.png";
const char* const kIcingBrush = "hole_stencilsamll.png";

// A whole number in [low, high] from the game's seeded generator.
int randomIn(int low, int high) { return low + std::rand() % (high - low + 1); }

// The result is in the node's own space, ready to be used as the position of a child.
Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}
}  // namespace

CookieDecorationLayer* CookieDecorationLayer::create() { return createPooled<CookieDecorationLayer>(); }

bool CookieDecorationLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    // The order gives the tab indices. The same words also name the tab nodes in the layout and,
    // with "dec" added, the decorations on the cookie.
    categories = {"icing", "candy", "sprinkle"};
    if (Sprite* marker = Sprite::create(kMarker)) setSelectMarker(marker);
    slideBtns.clear();
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    if (Node* panel = studioLayer->getNodeByName("icon_bg")) {
        const Size size = panel->getContentSize();
        if (KDS::MyScollView* row = KDS::MyScollView::create(size.width - 15, 114)) {
            row->setSpace(20);
            row->setMarginLeft(10);
            row->setDirection(ui::ScrollView::Direction::HORIZONTAL);
            row->setPosition(centreOf(panel));
            // As a child of the panel, the row is shown and hidden together with it.
            panel->addChild(row);
            setItemList(row);
        }
    }
    for (const char* name : {"btn_next", "btn_reset", "bg_1", "icon_bg", "plate"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    // Shrunk to nothing here, then grown one after another by firstEntrance.
    for (const std::string& tab : categories)
        if (Node* node = studioLayer->getNodeByName(tab)) node->setScale(0);
    _tabs.selectCallback = [this](ui::CheckBox* box, int index) { select(box, index); };
    return true;
}

std::vector<std::string> CookieDecorationLayer::getIconPath(const std::string& category) {
    return CookieFoodData::getIconPath(category);
}

void CookieDecorationLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    _tabs.setContainer(studioLayer->getNodeByName("bg_1"));
    // Coming back from the eating screen skips the entrance, because touchEnd clears the flag when
    // it opens that screen; the bars are simply shown again.
    if (_firstEntry) {
        firstEntrance();
        return;
    }
    for (const char* name : {"bg_1", "btn_next"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(true);
}

// Locks input, slides the plate in, and 0.4 seconds later brings in the tab bar, whose callback
// grows the tabs. Both ways through the delayed part unlock input again, with or without a bar.
void CookieDecorationLayer::firstEntrance() {
    setAllInputEnabled(false);
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->playEffect(kPlateSound);
    Node* plate = studioLayer->getNodeByName("plate");
    // The cookie is created once and kept, as the decorations live on it.
    if (plate && !_cookie) {
        _cookie = Sprite::create(CookieFoodData::getDecrationPath());
        if (_cookie) {
            _cookie->setPosition(centreOf(plate));
            plate->addChild(_cookie);
        }
    }
    if (plate) {
        ActionHelper::showBezier(plate, plate->getPosition(), ActionHelper::show_from_left, nullptr, 0.9f);
        // The cookie is a child of the plate, so it grows from 0.3 to full size along with it.
        plate->setScale(0.3f);
        plate->runAction(ScaleTo::create(0.75f, 1.0f));
        plate->setVisible(true);
    }
    sound->playEffect(kFlyInSound);
    ActionHelper::delayFunc(0.4f, this, [this] {
        nextAndResetIn();
        Node* tabs = studioLayer->getNodeByName("bg_1");
        if (!tabs) {
            setAllInputEnabled(true);
            return;
        }
        ActionHelper::showBackInOut(
            tabs, tabs->getPosition(), ActionHelper::show_from_bottom,
            [this] {
                // The last tab that exists is found first, so the final callback still has a
                // carrier if the layout lacks one of the names.
                Node* lastTab = nullptr;
                for (std::size_t i = 0; i < categories.size(); ++i)
                    if (Node* tab = studioLayer->getNodeByName(categories[i])) lastTab = tab;
                for (std::size_t i = 0; i < categories.size(); ++i) {
                    Node* tab = studioLayer->getNodeByName(categories[i]);
                    if (!tab) continue;
                    // The delays are 0, 0.15 and 0.3 seconds and the rest of the sequence is
                    // alike, so the highest tab finishes last and tabsGrown runs after the others
                    // have grown.
                    tab->runAction(Sequence::create(
                        {DelayTime::create(0.15f * float(i)),
                         EaseExponentialOut::create(ScaleTo::create(0.3f, 1.0f)),
                         ActionHelper::getScaleBtnAction(),
                         tab == lastTab ? CallFunc::create([this] { tabsGrown(); }) : nullptr}));
                }
                setAllInputEnabled(true);
                // With no tab to carry the callback, the icons are opened directly.
                if (!lastTab) tabsGrown();
            },
            0.9f);
        tabs->setVisible(true);
    });
}

void CookieDecorationLayer::tabsGrown() {
    _tabs.chooseIndex(0);
    if (Node* panel = studioLayer->getNodeByName("icon_bg")) panel->setVisible(true);
    creatIcon(0);
    showCatagore();
}

// A change of tab leaves no sprinkle or candy tool armed: the child has to pick an icon in the new
// row before touching the cookie adds either.
void CookieDecorationLayer::select(ui::CheckBox*, int index) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    if (Node* panel = studioLayer->getNodeByName("icon_bg")) panel->setVisible(true);
    creatIcon(index);
    showCatagore();
    if (currentCategory == "sprinkle") {
        if (!_sprinkle) makeSprinkleTool();
        if (_sprinkle) _sprinkle->setEnable(false);
    } else if (_sprinkle) {
        _sprinkle->setEnable(false);
        // Only the pointer is dropped. The node stays on the cookie under its "sprinkledec" name,
        // so icon 0 can still find it, and the next visit to the tab makes a new tool.
        _sprinkle = nullptr;
    }
    // Takes away the touch component that freeClick adds for candies, so taps stop stamping them.
    if (_cookie) _cookie->removeAllComponents();
}

// Returns null when there is no cookie or the tool can't be made; callers test _sprinkle
// afterwards.
AddSprinkle* CookieDecorationLayer::makeSprinkleTool() {
    if (!_cookie) return nullptr;
    _sprinkle = AddSprinkle::create();
    if (!_sprinkle) return nullptr;
    _sprinkle->setSwallowTouches(true);
    _sprinkle->setName(std::string("sprinkle") + "dec");
    _sprinkle->shakeCallBack = [this](Touch*) { sprinkleStroke(); };
    _cookie->addChild(_sprinkle, 1);
    // The shaker measures the cookie alone, without what is on it.
    std::vector<Node*> shown;
    // Only children visible now are collected, so one that was hidden before is not shown by
    // mistake when the others come back.
    for (Node* child : _cookie->getChildren())
        if (child != _sprinkle && child->isVisible()) shown.push_back(child);
    for (Node* child : shown) child->setVisible(false);
    _sprinkle->caculatePos();
    for (Node* child : shown) child->setVisible(true);
    return _sprinkle;
}

// The brush is a child of the clip and leaves with it, so both pointers are cleared together; a
// kept brush pointer would dangle.
void CookieDecorationLayer::removeIcingClip() {
    if (_icingClip) _icingClip->removeFromParent();
    _icingClip = nullptr;
    _icingBrush = nullptr;
}

// Icon 0 erases the category. The others are shifted by one, so icon 4 asks for decoration 3. The
// previous icing tool is switched off before any new one is armed, otherwise a tap for candy would
// also paint.
void CookieDecorationLayer::freeClick(KDS::EventSprite*, int index, KDS::MyScollView*) {
    if (!_cookie) return;
    const std::string category = currentCategory;
    const std::string mine = category + "dec";
    if (index == 0) {
        stopPrompt();
        // The tool itself carries the "sprinkledec" name and is removed by the sweep below, so its
        // pointer must go too. The icing canvas is treated likewise, but the clip has no such name
        // and needs its own removal.
        if (category == "sprinkle") _sprinkle = nullptr;
        if (category == "icing") {
            removeIcingClip();
            _icingCanvas = nullptr;
        }
        // Nodes are gathered first and removed afterwards, so the tree does not change while it is
        // being walked.
        std::vector<Node*> doomed;
        TramaHelper::visitAllNode(_cookie, [&](Node* n) {
            if (n->getParent() == _cookie && n->getName() == mine) doomed.push_back(n);
        });
        for (Node* n : doomed) n->removeFromParent();
        return;
    }
    if (_icingBrush) _icingBrush->setPaint(false);
    if (_icingCanvas) _icingCanvas->setEnable(false);
    if (category == "sprinkle") SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSprinkleAtlas);
    _paths = CookieFoodData::getDecorationPath(category, index - 1);
    SoundPlayer::getInstance()->playEffect(kChooseSound);
    stopPrompt();
    if (category == "sprinkle") {
        showTouchPrompt();
        // Icon 0 clears the pointer, so choosing a sprinkle after erasing needs a fresh tool.
        if (!_sprinkle) makeSprinkleTool();
        if (_sprinkle) {
            _sprinkle->setSprinklePath(_paths);
            _sprinkle->setEnable(true);
        }
        return;
    }
    if (category == "candy") {
        showTouchPrompt();
        // Without this, each candy choice would add another listener, and two choices would stamp
        // two candies per tap.
        _cookie->removeAllComponents();
        if (auto* tap = createComponent<TouchNodeComponent>()) {
            // The picture is read from _paths at the time of the tap, so the stamp follows the
            // latest choice.
            tap->addListners(ComponentTouchEnd, [this](LQComponent*, OperateListner* l) {
                stampCandy(l->getData().value<Vec2>());
            });
            _cookie->addComponent(tap);
        }
        return;
    }
    if (category != "icing" || _paths.empty()) return;
    // Icons 1 to 3 and 7 to 10 paint freely over the plate; the rest, such as 5, uncover a picture
    // on a canvas of the cookie's size.
    const bool free = (index >= 1 && index <= 3) || (index >= 7 && index <= 10);
    if (free) {
        // An existing clip is kept, so another free colour changes only the brush and the earlier
        // strokes remain.
        if (!_icingClip) {
            auto* plate = dynamic_cast<Sprite*>(studioLayer->getNodeByName("plate"));
            if (!plate) return;
            ClippingNode* clip = ClippingNode::create();
            if (!clip) return;
            clip->setAlphaThreshold(0.01f);
            // The clip sits at the cookie's origin, so a point in the cookie's space also fits the
            // stencil inside the clip.
            const Vec2 plateCentre = _cookie->convertToNodeSpace(plate->convertToWorldSpace(centreOf(plate)));
            if (Sprite* stencil = Sprite::createWithTexture(plate->getTexture())) {
                stencil->setScale(0.98f);
                stencil->setPosition(plateCentre);
                clip->setStencil(stencil);
            }
            _cookie->addChild(clip);
            _icingClip = clip;
            _icingBrush = ScribbleSauce::create(plate->getContentSize());
            if (_icingBrush) {
                _icingBrush->setName(mine);
                _icingBrush->setPosition(_cookie->convertToNodeSpace(plate->convertToWorldSpace(Vec2::ZERO)));
                _icingBrush->setTouchCallBack([this](Touch*, int phase) {
                    if (phase == ScribbleSauce::kPhaseMoved) stopPrompt();
                });
                clip->addChild(_icingBrush);
            }
        }
        if (_icingBrush) {
            if (Sprite* brush = Sprite::create(_paths[0])) _icingBrush->setBrush(brush);
            _icingBrush->setPaint(true);
            _icingBrush->setEnabel(1);
        }
    } else {
        // Icing that follows the shape replaces the free strokes, whereas the free branch leaves
        // an existing canvas in place.
        removeIcingClip();
        if (_icingCanvas) {
            // The canvas is reused: wiped first, then given the new picture below.
            _icingCanvas->resetCanvas();
        } else {
            _icingCanvas = ScribbleWithCallBack::create(_cookie->getContentSize());
            if (!_icingCanvas) return;
            _icingCanvas->setPosition(centreOf(_cookie) + Vec2(6, 4));
            _icingCanvas->setName(mine);
            _cookie->addChild(_icingCanvas);
            _icingCanvas->useBrush(kIcingBrush);
            _icingCanvas->setTouchCallBack([this](Touch*, int phase) {
                if (phase == ScribbleWithCallBack::kPhaseMoved) stopPrompt();
            });
        }
        _icingCanvas->useTarget(_paths[0]);
        _icingCanvas->setEnable(true);
    }
    promptIcing();
}

// Shows a short stroke from 50 points left of the cookie's centre to the centre. Both ends are
// worked out in world points and then moved into the space of the finger's parent.
void CookieDecorationLayer::promptIcing() {
    if (!finger || !_cookie) return;
    Vec2 centre = _cookie->convertToWorldSpace(centreOf(_cookie));
    Vec2 from = centre - Vec2(50, 0);
    if (Node* parent = finger->getParent()) {
        centre = parent->convertToNodeSpace(centre);
        from = parent->convertToNodeSpace(from);
    }
    // The up and down prompt repeats, so it has to stop or it would compete for the finger's
    // position.
    finger->stopAllActions();
    ActionHelper::runMoveHideAction(finger, from, centre, 0.8f);
}

void CookieDecorationLayer::stampCandy(const Vec2& worldPoint) {
    if (!_cookie || _paths.empty()) return;
    stopPrompt();
    playVoice();
    SoundPlayer::getInstance()->playEffect(kTapSound);
    Sprite* candy = Sprite::create(_paths[0]);
    if (!candy) return;
    // The tap arrives in world points, while the candy is placed in the cookie's space.
    candy->setPosition(_cookie->convertToNodeSpace(worldPoint));
    candy->setRotation(float(randomIn(0, 359)));
    candy->setName(std::string("candy") + "dec");
    candy->setScale(0);
    // Order 1 keeps candies above the icing, which is added at the default order 0.
    _cookie->addChild(candy, 1);
    // Pops up from nothing to 0.6, 0.7 or 0.8 of its size.
    candy->runAction(ScaleTo::create(0.2f, 0.6f + 0.1f * float(randomIn(0, 2))));
}

// Each shake restarts the wait: after shakes at 0 and 0.5 seconds, _busy clears at 1.4. If the old
// wait were not stopped, it would clear the flag at 0.9, while the second shake still counts.
void CookieDecorationLayer::sprinkleStroke() {
    stopPrompt();
    stopActionByTag(kBusyTag);
    _busy = true;
    Action* wait =
        Sequence::create({DelayTime::create(kBusyTime), CallFunc::create([this] { _busy = false; })});
    wait->setTag(kBusyTag);
    runAction(wait);
    SoundPlayer::getInstance()->playEffect(kSprinkleSound);
}

// Old actions are stopped before new ones start, so choosing several icons in a row doesn't pile
// up repeating animations.
void CookieDecorationLayer::showTouchPrompt() {
    Node* down = studioLayer->getNodeByName("down");
    if (finger) {
        finger->stopAllActions();
        if (down) {
            Vec2 place = down->getParent() ? down->getParent()->convertToWorldSpace(down->getPosition())
                                           : down->getPosition();
            if (finger->getParent()) place = finger->getParent()->convertToNodeSpace(place);
            finger->setPosition(place);
        }
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    if (down) {
        down->stopAllActions();
        down->setScale(0);
        // A loop of 0.9 seconds: the marker grows to full size, rests briefly and jumps back to
        // 0.3.
        down->runAction(
            RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f),
                                                    DelayTime::create(0.1f), ScaleTo::create(0.0f, 0.3f)})));
        down->setVisible(true);
    }
}

// The counter starts at 0, so a voice comes with the first candy and then with every eighth after
// it: 1, 9, 17.
void CookieDecorationLayer::playVoice() {
    if (_voiceCounter % 8 == 0) {
        _voiceCounter = 0;
        SoundPlayer::getInstance()->playEffect(kVoices[randomIn(0, 1)]);
    }
    ++_voiceCounter;
}

void CookieDecorationLayer::touchEnd(ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "top") {
        _tabs.preScolll();
    } else if (name == "bottom") {
        _tabs.nextScoll();
    } else if (name == "btn_next" && !_busy) {
        // The cookie alone, 75 points of border on every side.
        saveFoodPicture(_cookie, 150);
        pushEatScreen("CookieEatLayer");
        // Makes the next entry skip the entrance and keep the decorated cookie as it is.
        _firstEntry = false;
    }
}

void CookieDecorationLayer::reset() { startAfresh("CookieDecorationLayer"); }
