// Component sounds: the "Audio" convention, looping sounds that pause and resume, one-shot
// sounds, and the picture changers' use of them. Read through the recording audio backend.
#include <gtest/gtest.h>

#include "ComponentStage.h"
#include "audio/AudioEngine.h"
#include "common/PercentChangeComponent.h"
#include "common/TimerChangeComponent.h"
#include "layout/AudioComponent.h"

namespace {

using engine::AudioCall;
using engine::AudioEngine;

// Gives the full path of a test file; the tests compare the same string with what the recorder
// reports as played.
std::string fixture(const std::string& name) {
    return std::string(SPLASH_TEST_FIXTURES) + "/components/" + name;
}

class Sounds : public ComponentStage {
protected:
    // The audio engine is shared state, so it is reset before and after each test and the call
    // counts start from nothing.
    void SetUp() override {
        ComponentStage::SetUp();
        AudioEngine::reset();
        node = addNode({100, 100, 100, 100});
    }
    void TearDown() override { AudioEngine::reset(); }

    // Gives `parent` a child "Audio" node with an "Audio" component.
    engine::layout::AudioComponent* addSound(engine::Node* parent, const std::string& file, bool loop) {
        engine::Node* holder = engine::Node::create();
        // The node's name is what the component under test looks for; the sound itself sits in the
        // component attached to this node.
        holder->setName("Audio");
        auto* sound = engine::layout::AudioComponent::create(fixture(file), loop);
        holder->addComponent(sound);
        parent->addChild(holder);
        return sound;
    }
    // Counts the recorded calls of one kind since the last reset or clear, so the numbers in a
    // test add up from step to step.
    std::size_t count(AudioCall::Op op) const { return AudioEngine::getRecorder()->getCalls(op).size(); }
    std::vector<std::string> played() const { return AudioEngine::getRecorder()->getPlayedEffects(); }

    engine::Node* node = nullptr;
};

// Takes one looping sound through play, pause, resume and stop. Resuming must keep the id and
// start no second playback, while a stop gives the id up.
TEST_F(Sounds, LoopingSoundPausesAndResumesUnderOneId) {
    addSound(node, "loop.wav", true);
    auto* component = make<LQComponent>("LQComponent");
    node->addComponent(component);
    ASSERT_TRUE(component->hasSound());

    component->playSound();
    component->playSound();  // already playing: nothing new
    // An assertion that ends the test on failure, because the first recorded call is read by index
    // below.
    ASSERT_EQ(count(AudioCall::Op::PlayEffect), 1u);
    const int id = component->getSoundId();
    EXPECT_GE(id, 1);
    EXPECT_TRUE(AudioEngine::getRecorder()->getCalls(AudioCall::Op::PlayEffect)[0].loop);

    component->pauseSound();
    EXPECT_EQ(count(AudioCall::Op::PauseEffect), 1u);
    component->playSound();
    EXPECT_EQ(count(AudioCall::Op::ResumeEffect), 1u);
    EXPECT_EQ(count(AudioCall::Op::PlayEffect), 1u);
    EXPECT_EQ(component->getSoundId(), id);

    component->stopSound();
    EXPECT_EQ(count(AudioCall::Op::StopEffect), 1u);
    // -1 means that no sound is held; ids of playing sounds start at 1.
    EXPECT_EQ(component->getSoundId(), -1);
    component->playSound();  // after a stop it starts afresh
    EXPECT_EQ(count(AudioCall::Op::PlayEffect), 2u);

    node->removeComponent(component);  // detaching stops a playing sound
    EXPECT_EQ(count(AudioCall::Op::StopEffect), 2u);
}

// Unlike a looping sound, a one-shot is started again by a second play call even though nothing
// stopped it in between.
TEST_F(Sounds, OneShotSoundPlaysEveryTime) {
    addSound(node, "pop.wav", false);
    auto* component = make<LQComponent>("LQComponent");
    node->addComponent(component);
    component->playSound();
    component->playSound();
    component->pauseSound();  // only looping sounds pause
    EXPECT_EQ(played(), (std::vector<std::string>{fixture("pop.wav"), fixture("pop.wav")}));
    EXPECT_EQ(count(AudioCall::Op::PauseEffect), 0u);
    // Swaps the file on the component without touching the Audio node, so the next play uses the
    // new path.
    component->changeSound(fixture("loop.wav"));
    component->playSound();
    EXPECT_EQ(played().back(), fixture("loop.wav"));
}

// The search settles on the first Audio node it meets. If that node has no sound the component
// stays silent, even when a deeper Audio node has one, as the last row shows.
TEST_F(Sounds, FirstAudioNodeOfTheSubtreeCounts) {
    struct Case {
        const char* what;
        bool direct;
        bool deep;
        bool audioNodeWithoutComponent;
        const char* played;  // "" for silence
    };
    const Case cases[] = {
        {"none", false, false, false, ""},
        {"deep in the subtree", false, true, false, "loop.wav"},
        {"direct child before a deeper one", true, true, false, "pop.wav"},
        {"first Audio node has no sound", false, true, true, ""},
    };
    for (const Case& c : cases) {
        // The recorder would otherwise still list the sounds played by earlier rows.
        AudioEngine::getRecorder()->clear();
        engine::Node* owner = addNode({0, 0, 50, 50});
        // Children are added in the order the search should meet them: the empty Audio node first,
        // then the direct one, then the deeper one inside a plain node.
        if (c.audioNodeWithoutComponent) {
            engine::Node* empty = engine::Node::create();
            empty->setName("Audio");
            owner->addChild(empty);
        }
        if (c.direct) addSound(owner, "pop.wav", false);
        if (c.deep) addSound(addNode({0, 0, 10, 10}, owner), "loop.wav", true);
        auto* component = make<LQComponent>("LQComponent");
        owner->addComponent(component);
        component->playSound();
        // An empty name stands for silence and must give an empty list, not the path of the
        // fixture folder.
        const std::vector<std::string> expected =
            *c.played ? std::vector<std::string>{fixture(c.played)} : std::vector<std::string>{};
        EXPECT_EQ(played(), expected) << c.what;
        owner->removeFromParent();
    }
}

// Stopping the timer by hand pauses the sound, so a new start resumes it. Running to the end stops
// it for good, and PlayEffect stays at 1 throughout.
TEST_F(Sounds, TimerChangerPlaysWhileRunningAndStopsAtTheEnd) {
    addSound(node, "loop.wav", true);
    auto* timer = make<TimerChangeComponent>("TimerChangeComponent");
    timer->setDelayPerUnit(0.5f);
    timer->setFrameFile({fixture("frame0.png"), fixture("frame1.png")});
    node->addComponent(timer);
    timer->start();
    EXPECT_EQ(count(AudioCall::Op::PlayEffect), 1u);
    timer->stop();
    EXPECT_EQ(count(AudioCall::Op::PauseEffect), 1u);
    timer->start();
    EXPECT_EQ(count(AudioCall::Op::ResumeEffect), 1u);
    // Two pictures at 0.5 seconds each take 1 second, so 1.5 seconds carries the timer past its
    // end.
    harness.advance(1.5f);
    EXPECT_EQ(count(AudioCall::Op::StopEffect), 1u);
    EXPECT_EQ(count(AudioCall::Op::PlayEffect), 1u);
}

// Here progress drives the sound: the first call starts it, the second finds it playing, and
// stop() pauses it.
TEST_F(Sounds, PercentChangerPlaysWhileInvokedAndStopsWhenComplete) {
    addSound(node, "loop.wav", true);
    auto* percent = make<PercentChangeComponent>("PercentChangeComponent");
    percent->setFrameFile({fixture("frame0.png"), fixture("frame1.png")});
    node->addComponent(percent);
    percent->invoking(0.2f);
    percent->invoking(0.3f);
    EXPECT_EQ(count(AudioCall::Op::PlayEffect), 1u);
    percent->stop();
    EXPECT_EQ(count(AudioCall::Op::PauseEffect), 1u);
    // A single call does both: it resumes the paused sound and, as 1.0 is complete, stops it.
    percent->invoking(1.0f);
    EXPECT_EQ(count(AudioCall::Op::ResumeEffect), 1u);
    EXPECT_EQ(count(AudioCall::Op::StopEffect), 1u);
}

}  // namespace
