// The progress-driven picture changer.
#include "common/PercentChangeComponent.h"

#include <cmath>

#include "common/FramePictures.h"
#include "nodes/Sprite.h"

DYN_DEFINE_CLASS(PercentChangeComponent)

using framepictures::toOpacity;

PercentChangeComponent::~PercentChangeComponent() { framepictures::release(_frames); }

void PercentChangeComponent::onAdd() {
    LQComponent::onAdd();
    framepictures::addTo(getOwner(), _frames);
}

void PercentChangeComponent::setFrameFile(const std::vector<std::string>& paths) {
    _paths = paths;
    // Before the component runs, the paths are only stored; the first invoking() then builds the
    // frames.
    if (isRunning()) initNode();
}

void PercentChangeComponent::initNode() {
    // Makes repeated calls harmless, so invoking() can call this each time.
    if (!_frames.empty()) return;
    _index = -1;
    _frames = framepictures::make(_paths);
    framepictures::addTo(getOwner(), _frames);
}

void PercentChangeComponent::invoking(float percent) {
    if (!isEnabled()) return;
    initNode();
    engine::Node* owner = getOwner();
    if (!owner || _frames.empty()) return;
    engine::RefPtr<PercentChangeComponent> self(this);

    // NaN would pass through the clamp and make the integer cast below undefined, so it counts as
    // 0.
    const float p = std::isnan(percent) ? 0.0f : engine::clampf(percent, 0.0f, 1.0f);
    _percent = p;
    const int n = static_cast<int>(_frames.size());
    // With 4 frames and p = 0.6, index is 2 and f is (0.6 - 0.5) / 0.25 = 0.4: frame 1 drops to
    // opacity 153 while frame 2 stands at 162. At p = 1 index equals n, hence the index < n
    // checks.
    const int index = std::min(static_cast<int>(static_cast<float>(n) * p), n);
    const float unit = 1.0f / static_cast<float>(n);
    const float f = (p - unit * static_cast<float>(index)) / unit;
    _index = index;

    playSound();
    // The frames are added to the owner, so its own fade must not pull them down with it.
    owner->setCascadeOpacityEnabled(false);
    if (index == 0) {
        for (engine::Node* child : framepictures::decorations(owner)) {
            child->setCascadeOpacityEnabled(true);
            child->setOpacity(toOpacity((1 - f) * 255));
        }
        owner->setOpacity(toOpacity((1 - f) * 255));
    } else {
        _frames[index - 1]->setOpacity(toOpacity((1 - f) * 255));
    }
    if (index < n) _frames[index]->setOpacity(toOpacity(f * 155 + 100));

    if (std::fabs(1 - f) < 0.01f) {  // the frame is as good as complete
        for (engine::Node* child : framepictures::decorations(owner)) child->setOpacity(0);
        for (int i = 0; i < index; ++i) _frames[i]->setOpacity(0);
        if (index < n) _frames[index]->setOpacity(255);
        dispatcherEventWithData(FrameChange, index);
    }

    if (_percent >= 1) {
        owner->stopAllActions();
        // The owner was faded out during the first share, so it must be made opaque again to show
        // the picture.
        if (framepictures::handOver(owner, _frames)) owner->setOpacity(255);
        stopSound();
        dispatcherEvent(FrameChangeeEnd);
    }
}

void PercentChangeComponent::stop() { pauseSound(); }
