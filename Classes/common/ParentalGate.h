// The grown-up gate in front of the links meant for parents (the privacy page, more games): a
// panel over the screen with a big button to hold for three seconds while a ring of dots fills
// around it. Held to the end, the gate closes and runs its pass action. Let go early, slid off
// the button, a tap beside the panel, the close button or the back key: the gate closes and
// nothing opens, so a child is simply back where it was.
#pragma once

#include <functional>
#include <vector>

#include "engine.h"

class ParentalGate : public engine::Layer {
public:
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr int kRingDots = 24;
    static constexpr float kRingRadius = 125.0f;
    static constexpr int kZOrder = 700;  // above the question box
    static constexpr const char* kName = "parental_gate";
    static constexpr const char* kPanel = "gate_panel";
    static constexpr const char* kHold = "gate_hold";
    static constexpr const char* kClose = "gate_close";
    static constexpr const char* kDot = "gate_dot";  // the filled dots of the ring
    static constexpr const char* kText = "gate_text";
    static constexpr const char* kPassSound = "sound/start.mp3";

    // A gate that runs `onPass` once when a grown-up held the button long enough.
    static ParentalGate* create(std::function<void()> onPass);
    // Shows a gate over the running scene (nothing happens when there is none); returns it.
    static ParentalGate* open(std::function<void()> onPass);
    // The gate on the running scene, or null.
    static ParentalGate* current();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // Seconds held so far (0 when not holding).
    float getHeld() const { return _held; }
    int filledDots() const;

private:
    void makeRing(const engine::Vec2& centre);
    void showHeld();
    bool hits(const char* name, const engine::Vec2& world) const;
    // Closes the gate; runs the pass action when `passed`.
    void close(bool passed);

    std::function<void()> _onPass;
    std::vector<engine::Node*> _dots;  // children: the filled dots, in clockwise order from the top
    bool _holding = false;
    bool _closed = false;
    float _held = 0;
};
