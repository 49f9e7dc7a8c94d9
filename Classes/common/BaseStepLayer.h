// The base of every full-screen screen: one layout (StudioLayer) whose buttons report to the
// screen's click handler, the prompt finger, the corner buttons that slide in after the
// entrance, the pulsing next button, one looping sound stopped when the screen goes away, the
// back key, process-wide click overrides by button name, and high-resolution background
// overlays on very large displays.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/DynObject.h"
#include "common/StudioLayer.h"
#include "common/systemfunction/STSystemFunction.h"
#include "engine.h"
#include "ui/Widget.h"

class BaseStepLayer : public engine::Layer, public DynObject {
public:
    using ClickHandler = std::function<void(engine::ui::Widget*)>;
    using ClickTable = std::unordered_map<std::string, ClickHandler>;

    // Gap between the corner buttons sliding in, and their slide time.
    static constexpr float kSlideStep = 0.15f;
    static constexpr float kSlideDuration = 0.9f;

    // The default back-key behaviour of every screen (set once the loading screen is done).
    static std::function<bool()> keyBack;
    // Click overrides by button name, consulted before a screen's own touchEnd.
    static ClickTable& clickBtns();
    // Creates or replaces the override of one button name; an empty handler is ignored.
    static void insertBtnClick(const std::string& name, ClickHandler handler);

    // A screen made from its class name, or null when the name is unknown, the creation
    // failed or the object is not a screen.
    static BaseStepLayer* createByName(const std::string& name);
    // Makes the named screen and replaces the running scene with a new scene holding it, through
    // `transition` (given the new scene; null or an empty function: no transition). False,
    // and nothing changes, when the screen cannot be made.
    static bool replaceByName(const std::string& name,
                              const std::function<engine::Scene*(engine::Scene*)>& transition = nullptr);

    BaseStepLayer();
    ~BaseStepLayer() override;
    bool init() override;

    // The screen's handling of a click on a layout button; empty here.
    virtual void touchEnd(engine::ui::Widget* widget);
    // The screen's handling of the back key; true when it consumed the press.
    virtual bool onBack();
    // Stops and hides the prompt finger.
    virtual void stopPrompt();
    // The layouts of the screens this one may lead to: their pictures are decoded in the
    // background once this screen is on, so that the page turn to one does not wait for them.
    virtual std::vector<std::string> nextLayouts() const { return {}; }
    // Pictures that this screen, or the next one as it is made, loads by name rather than through
    // a layout (flavour pictures of a step): decoded in the background with the layouts.
    virtual std::vector<std::string> laterPictures() const { return {}; }
    // Sits right in a scene (a screen), not over another screen as an overlay.
    bool isScreen() const;

    // On frames of 2048 pixels and more: a "<picture><suffix>" overlay at half scale over the
    // named node, when that file exists.
    void changeHDPic(const std::string& nodeName, const std::string& suffix);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Input switched off by this screen is switched on again when it goes.
    void onExit() override;

    StudioLayer* getStudioLayer() const { return studioLayer; }
    engine::Node* getFinger() const { return finger; }
    const std::vector<std::string>& getSlideButtons() const { return slideBtns; }

protected:
    // Switches all touch input of the game off or on; remembered, so that the screen going away
    // never leaves the game deaf.
    void setAllInputEnabled(bool on);
    bool isAllInputOff() const { return _allInputOff; }

    // Creates the layout, adds it as a child and makes it `studioLayer` (null when it fails).
    StudioLayer* createStudioLayer(const std::string& file);
    // Runs the click overrides or touchEnd for a click on the layout.
    void dispatchClick(engine::ui::Widget* widget);

    StudioLayer* studioLayer = nullptr;  // a child
    engine::Node* finger = nullptr;      // a child of the screen or of the layout
    STSystemFunction systemFunction;
    int loopSoundId = -1;
    // Layout buttons hidden when the screen enters and slid in afterwards.
    std::vector<std::string> slideBtns{"btn_home", "btn_more"};

private:
    bool _allInputOff = false;
};
