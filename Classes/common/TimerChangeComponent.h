// Cross-fades a node through a series of pictures on a timer: one picture per delay while
// started, the node's own picture and decorations fading out at the first one. The screen may
// stop and start it in turns while the player interrupts the operation; it keeps its progress.
#pragma once

#include <string>
#include <vector>

#include "common/LQComponent.h"

namespace engine {
class Sprite;
}

class TimerChangeComponent : public LQComponent {
    DYN_DECLARE_CLASS(TimerChangeComponent)

public:
    static constexpr float kFadeTime = 0.2f;
    static constexpr char kChangeUpdateKey[] = "changeUpdate";

    ~TimerChangeComponent() override;

    virtual float getDelayPerUnit() const { return _delayPerUnit; }
    virtual void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    void onAdd() override;

    void setFrameFile(const std::vector<std::string>& paths);
    void start();
    void stop();

    int getCurrentIndex() const { return _index; }
    const std::vector<engine::Sprite*>& getFrames() const { return _frames; }

protected:
    void changeUpdate(float dt);
    void endStep();
    void clearFrames();

    float _delayPerUnit = 2.3f;
    std::vector<engine::Sprite*> _frames;  // each held
    int _index = -1;
};
