// The ice-cream machine: the lid slides open only to the right and only past 30 points (let go
// before, it slides back), the plate pours with drops in the flavour's colour or, for the special
// flavours, with the growing and narrowing pour picture; the lid then shuts only to the left, the
// machine steps back to its pose and runs 6 s with its motor, and the page turns at 7.5 s.
#include "common/TouchNodeComponent.h"
#include "icecream/IcecreamFoodData.h"
#include "icecream/IcecreamMachineLayer.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine;

// Stands in for the cream-topping screen when that screen is not in the game yet.
class CreamStandIn : public BaseStepLayer {
public:
    static DynClassInfo info;
    static DynObject* make() { return dynCreateObject<CreamStandIn>(); }
    DynClassInfo* getClassInfo() const override { return &info; }
};
DynClassInfo CreamStandIn::info("IcecreamAddCreamLayer", &CreamStandIn::make);

const Vec2 kOverMachine(320, 660);  // the middle of "limit"

class IcecreamMachineLayerTest : public testkit::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        DynObject::Register(&CreamStandIn::info);  // the real screen, once there, comes first
        restoreAfter([] {
            IcecreamFoodData::setFlavor("vanilla");
            InputQueue::instance().setAccelerometerEnabled(false);
        });
    }
    IcecreamMachineLayer* start(const std::string& flavor) {
        machine = open<IcecreamMachineLayer>([flavor] { IcecreamFoodData::setFlavor(flavor); });
        step(1.0);  // the machine has risen
        lidRest = node("machine_lid")->getPosition();
        return machine;
    }
    // A finger on the lid moved by `dx` in small steps, then lifted (or not).
    void slideLid(float dx, bool lift = true) {
        Vec2 p = testkit::worldCentre(node("machine_lid"));
        game().touchDown(p);
        game().step();
        for (int i = 0; i < 10; ++i) {
            p.x += dx / 10;
            game().touchMove(p);
            game().step();
        }
        if (lift) {
            game().touchUp(p);
            game().step();
        }
    }
    float lidX() { return node("machine_lid")->getPositionX(); }
    void openLidAndBringPlate() {
        slideLid(40);
        step(0.8 + 0.95 + 0.1);
    }
    // Drags the plate over the machine and tilts it until it pours; the pour's start time.
    double pour() {
        drag("plate", kOverMachine, 12);
        step(0.5);
        tilt(-0.7, 0, -0.7);
        for (int i = 0; i < 120 && director()->getEventDispatcher()->isEnabled(); ++i) stepFrames(1);
        return now();
    }

    IcecreamMachineLayer* machine = nullptr;
    Vec2 lidRest;
};

TEST_F(IcecreamMachineLayerTest, TheMachineRisesWearingTheFlavoursLabel) {
    machine = open<IcecreamMachineLayer>([] { IcecreamFoodData::setFlavor("mint"); });
    Node* body = node("machine");
    EXPECT_TRUE(body->isVisible());
    EXPECT_LT(testkit::worldAnchor(body).y, 400) << "from below the screen";
    step(1.0);
    EXPECT_NEAR(testkit::worldAnchor(body).y, 400, 0.5);
    auto* label = dynamic_cast<Sprite*>(node("machine_title"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getTexture()->getPath().find("Icecream/PNG/icecream _make3/machine_mint.png"),
              std::string::npos);
    EXPECT_EQ(node("machine_up")->getParent(), body->getParent()) << "the front covers the lid";
    EXPECT_EQ(node("machine_up")->getLocalZOrder(), 3);
    EXPECT_FALSE(node("plate")->isVisible());
}

TEST_F(IcecreamMachineLayerTest, TheLidOpensOnlyToTheRightAndOnlyPastThirtyPoints) {
    const struct {
        float dx;
        float whileHeld;  // the lid's offset while the finger is still down
        bool opens;
    } cases[] = {{-40, 0, false}, {25, 25, false}, {31, 31, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        start("vanilla");
        slideLid(c.dx, false);
        if (!c.opens) {
            EXPECT_NEAR(lidX() - lidRest.x, c.whileHeld, 0.01);
        }
        game().touchUp(testkit::worldCentre(node("machine_lid")));
        step(0.4 + 2 * kFrame);
        if (c.opens) {
            EXPECT_GT(lidX(), lidRest.x + 31) << "sliding open by itself";
            step(0.4);
            EXPECT_NEAR(lidX(), IcecreamMachineLayer::kLidOpenX, 0.01);
            EXPECT_FALSE(machine->getLidDrag()->isEnabled());
            EXPECT_FALSE(effectTimes("sound/icecream/lid.mp3").empty());
            step(1.0);
            EXPECT_TRUE(node("plate")->isVisible());
        } else {
            EXPECT_NEAR(lidX(), lidRest.x, 0.01) << "back where it rests";
            EXPECT_TRUE(machine->getLidDrag()->isEnabled());
            EXPECT_FALSE(node("plate")->isVisible());
        }
    }
}

TEST_F(IcecreamMachineLayerTest, PouredShutAndRunTheMachineHumsSixSecondsAndThePageTurnsAtSevenAndAHalf) {
    start("chocolate");
    openLidAndBringPlate();
    auto* emitter = dynamic_cast<ParticleSystem*>(node("particle"));
    ASSERT_NE(emitter, nullptr);
    const Color4F colour(IcecreamFoodData::getFallColor("chocolate"), 1.0f);
    EXPECT_EQ(emitter->getStartColor(), colour);
    EXPECT_EQ(emitter->getEndColor(), colour);
    const double poured = pour();
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no input while pouring";
    EXPECT_TRUE(emitter->isActive());
    runUntil(poured + 3.9 + 0.6 + 3 * kFrame);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());

    // Open, the lid no longer goes right; it shuts to the left.
    const float open = lidX();
    slideLid(40);
    step(0.5);
    EXPECT_NEAR(lidX(), open, 0.01);
    slideLid(-31);
    step(0.8 + kFrame);
    EXPECT_NEAR(lidX(), IcecreamMachineLayer::kLidShutX, 0.01);
    EXPECT_EQ(node("machine_up")->getParent(), node("machine")) << "the front is back on the machine";

    step(0.8 + 2 * kFrame);  // the jump back
    EXPECT_TRUE(machine->isRunning());
    Node* body = node("machine");
    EXPECT_NEAR(body->getScale(), 0.88f, 1e-3);
    EXPECT_NEAR(body->getPositionX(), 320, 3);
    EXPECT_NEAR(body->getPositionY(), 470, 3);
    std::vector<AudioCall> motor;
    for (const AudioCall& call : recorder()->getCalls())
        if (call.path == IcecreamMachineLayer::kMotorSound) motor.push_back(call);
    ASSERT_EQ(motor.size(), 1u);
    EXPECT_TRUE(motor[0].loop);
    ASSERT_NE(motor[0].id, -1);
    const double running = motor[0].time;

    runUntil(running + 6.0 - 3 * kFrame);
    EXPECT_TRUE(machine->isRunning());
    runUntil(running + 6.0 + 2 * kFrame);
    EXPECT_FALSE(machine->isRunning());
    EXPECT_NEAR(body->getPositionX(), 320, 1e-3) << "still, where it stepped back to";
    bool stopped = false;
    for (const AudioCall& call : recorder()->getCalls(AudioCall::Op::StopEffect))
        stopped = stopped || (call.id == motor[0].id && call.time > running + 5.9);
    EXPECT_TRUE(stopped) << "the motor stops after 6 s";
    EXPECT_EQ(testkit::countOfType<particleLayer>(machine), 1);
    runUntil(running + 7.5 - 2 * kFrame);
    EXPECT_NE(expectNextScreen("IcecreamAddCreamLayer", 0.2), nullptr);
}

TEST_F(IcecreamMachineLayerTest, TheRainbowPoursAsAPictureThatGrowsAndNarrowsToNothing) {
    start("rainbow");
    openLidAndBringPlate();
    EXPECT_EQ(node("particle"), nullptr) << "no emitter to colour";
    auto* stream = dynamic_cast<Sprite*>(node("fallSprite"));
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(stream->getTexture()->getPath().find("Icecream/PNG/rainbow_fall.png"), std::string::npos);
    EXPECT_FALSE(stream->isVisible());
    const double poured = pour();
    EXPECT_TRUE(stream->isVisible());
    runUntil(poured + 1.5 + kFrame);
    EXPECT_NEAR(stream->getScaleX(), 1.0f, 0.02f);
    runUntil(poured + 2.9);
    EXPECT_NEAR(stream->getScaleX(), 1.0f, 1e-3);
    runUntil(poured + 3.9 + kFrame);
    EXPECT_NEAR(stream->getScaleX(), 0.0f, 0.02f);
    EXPECT_NEAR(stream->getScaleY(), 1.0f, 1e-3);
    runUntil(poured + 3.9 + 0.6 + 3 * kFrame);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(IcecreamMachineLayerTest, LeavingWhileTheMachineRunsStopsTheMotorAndHoldsNothing) {
    start("vanilla");
    openLidAndBringPlate();
    pour();
    step(3.9 + 0.7);
    slideLid(-40);
    step(1.8);
    ASSERT_TRUE(machine->isRunning());
    const std::size_t stopsBefore = recorder()->getCalls(AudioCall::Op::StopEffect).size();
    RefPtr<IcecreamMachineLayer> left(machine);
    show(Node::create());
    step(0.1);
    EXPECT_EQ(left->getReferenceCount(), 1u);
    left = nullptr;
    EXPECT_GT(recorder()->getCalls(AudioCall::Op::StopEffect).size(), stopsBefore) << "the motor stops";
    step(8.0);  // the run's timers went with the screen
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

}  // namespace
