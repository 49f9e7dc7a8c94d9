// The timed picture changer.
#include "common/TimerChangeComponent.h"

#include "actions/Actions.h"
#include "common/FramePictures.h"
#include "nodes/Sprite.h"

DYN_DEFINE_CLASS(TimerChangeComponent)

TimerChangeComponent::~TimerChangeComponent() { clearFrames(); }

void TimerChangeComponent::clearFrames() { framepictures::release(_frames); }

void TimerChangeComponent::onAdd() {
    LQComponent::onAdd();
    framepictures::addTo(getOwner(), _frames);
}

void TimerChangeComponent::setFrameFile(const std::vector<std::string>& paths) {
    _index = -1;
    clearFrames();
    _frames = framepictures::make(paths);
    // onAdd makes the same call, so pictures set before the component has its owner are added
    // then.
    framepictures::addTo(getOwner(), _frames);
}

void TimerChangeComponent::start() {
    // Nothing is left once the last picture has been shown: with three frames that is _index 2,
    // and with an empty list -1 >= -1 returns too.
    if (!isEnabled() || _index >= static_cast<int>(_frames.size()) - 1) return;
    playSound();
    // Only the first start creates the timer; after a stop the same timer is resumed and _index
    // carries on.
    if (!isSchedule(kChangeUpdateKey))
        schedule(
            kChangeUpdateKey, [this](float dt) { changeUpdate(dt); }, _delayPerUnit);
    else if (isRunning())
        resumeSchedules();
    if (engine::Node* owner = getOwner()) owner->resumeActions();
}

void TimerChangeComponent::stop() {
    pauseSound();
    if (isSchedule(kChangeUpdateKey)) pauseSchedules();
    if (engine::Node* owner = getOwner()) owner->pauseActions();
}

void TimerChangeComponent::changeUpdate(float /*dt*/) {
    engine::Node* owner = getOwner();
    if (!owner) return;
    const int count = static_cast<int>(_frames.size());
    if (_index + 1 >= count) {  // nothing left to show (a single-frame list never ends by itself)
        unSchedule(kChangeUpdateKey);
        return;
    }
    // With cascading off, the owner's fade to 0 below does not carry its children along.
    owner->setCascadeOpacityEnabled(false);
    ++_index;
    if (_index == 0) {
        for (engine::Node* child : framepictures::decorations(owner))
            child->runAction(engine::FadeTo::create(kFadeTime, 0));
        owner->runAction(engine::FadeTo::create(kFadeTime, 0));
        _frames[0]->setOpacity(100);
        _frames[0]->runAction(engine::FadeTo::create(kFadeTime, 255));
    } else {
        _frames[_index - 1]->runAction(engine::FadeTo::create(kFadeTime, 0));
        _frames[_index]->setOpacity(100);
        // The action holds the component, so it is still alive when the fade ends even if the
        // owner has dropped it meanwhile.
        engine::RefPtr<TimerChangeComponent> self(this);
        _frames[_index]->runAction(
            engine::Sequence::create({engine::FadeTo::create(kFadeTime, 255),
                                      engine::CallFunc::create([self]() { self->endStep(); })}));
    }
    dispatcherEventWithData(FrameChange, _index);
}

void TimerChangeComponent::endStep() {
    // Called after each cross-fade from the second picture on; of three frames, the call at _index
    // 1 returns here and the one at 2 finishes.
    if (_frames.empty() || _index != static_cast<int>(_frames.size()) - 1) return;
    engine::Node* owner = getOwner();
    if (!owner) return;
    engine::RefPtr<TimerChangeComponent> self(this);
    // The owner's running fade must end before its opacity is set to 255 below, or it could
    // overwrite that value.
    owner->stopAllActions();
    unSchedule(kChangeUpdateKey);
    framepictures::handOver(owner, _frames);
    owner->setOpacity(255);
    stopSound();
    dispatcherEvent(FrameChangeeEnd);
}
