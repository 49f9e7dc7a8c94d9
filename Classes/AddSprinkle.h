// The sprinkle shaker: added to the food picture, it measures the food's outline once
// (caculatePos) and then scatters 15 random sprinkle pictures at every tap on the food; they
// fall in groups of four onto the food's visible surface below the tap.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine.h"

class AddSprinkle : public engine::Node {
public:
    static constexpr int kSprinkles = 15;
    // Sprinkles start falling in groups of this many, this far apart.
    static constexpr int kGroup = 4;
    static constexpr float kGroupDelay = 0.15f;
    static constexpr float kFallTime = 0.6f;
    static constexpr float kFallEaseRate = 1.2f;
    using ShakeCallBack = std::function<void(engine::Touch*)>;

    static AddSprinkle* create();
    ~AddSprinkle() override;
    bool init() override;
    void onEnter() override;

    void setSprinklePath(const std::vector<std::string>& names) { _names = names; }
    const std::vector<std::string>& getSprinklePath() const { return _names; }
    void setEnable(bool enabled);
    bool isEnable() const { return _enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallow; }
    // Called with the touch at every tap that scatters sprinkles.
    ShakeCallBack shakeCallBack;

    // Measures the parent: the area size becomes its content size and the height lists come
    // from its rendering. Nothing without a parent.
    void caculatePos();

    const std::vector<int>& getTopList() const { return _topList; }
    const std::vector<int>& getBottomList() const { return _bottomList; }
    const engine::Size& getAreaSize() const { return _areaSize; }
    engine::EventListenerTouchOneByOne* getListener() const { return _listener; }

    // Columns the sprinkles may fall in: first..last (both inclusive), see the .cpp.
    void columnRange(int& first, int& last) const;
    // A random column within the range.
    int randomColumn(int first, int last) const;
    // A random landing height for a sprinkle in column `w` dropped from height `h`.
    int landingHeight(int w, int h) const;

    // Scatters the sprinkles for a tap at `parentPoint` (parent's space); the sprinkles added.
    std::vector<engine::Sprite*> sprinkle(const engine::Vec2& parentPoint);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

private:
    bool inArea(const engine::Vec2& worldPoint, engine::Vec2* parentPoint) const;
    engine::Sprite* makeSprinkle(const std::string& name);

    bool _enabled = true;
    bool _swallow = false;
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // retained
    std::vector<std::string> _names;
    std::vector<int> _topList, _bottomList;
    engine::Size _areaSize;
    std::set<std::string> _missing;  // names that could not be loaded (logged once)
};
