// Cross-fades a node through a series of pictures by a progress value from 0 to 1 (for example
// the stirring progress): each frame fades in over its share of the range; at 1 the node shows
// the last picture.
#pragma once

#include <string>
#include <vector>

#include "common/LQComponent.h"

namespace engine {
class Sprite;
}

class PercentChangeComponent : public LQComponent {
    DYN_DECLARE_CLASS(PercentChangeComponent)

public:
    ~PercentChangeComponent() override;
    void onAdd() override;

    void setFrameFile(const std::vector<std::string>& paths);
    void initNode();
    void invoking(float percent);
    void stop();
    float getCurrentPercent() const { return _percent; }

    int getCurrentIndex() const { return _index; }
    const std::vector<engine::Sprite*>& getFrames() const { return _frames; }

protected:
    std::vector<engine::Sprite*> _frames;  // each held
    std::vector<std::string> _paths;
    int _index = -1;
    float _percent = 0;
};
