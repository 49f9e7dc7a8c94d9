// Bodies in a scene's physics world, driven by real frames: what collides and what passes by
// masks and groups, dynamic bodies moving their nodes, nodes moved by actions or code dragging
// their static bodies, re-parenting, scale, debug outlines and misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "nodes/LayerColor.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsDebugNode.h"
#include "physics/PhysicsWorld.h"
#include "pixels/Image.h"
#include "platform/Headless.h"
#include "scene/Scene.h"
#include "stage/Director.h"

using namespace engine;

namespace {

// The blender glass and a bowl, as open chains around their centres.
const std::vector<Vec2> kGlass = {{-345.5f, 350.6f}, {-145.5f, 150.6f}, {-117.1f, -97.6f}, {-56.2f, -129.7f},
                                  {6.1f, -113.4f},   {32.8f, -112.3f},  {72.1f, 149.2f},   {272.1f, 429.2f}};
// The chain is not closed, so pieces enter and leave between its two end points at the top. Its
// lowest point is 96.8 below the centre, which is where the 97 in the resting checks comes from.
const std::vector<Vec2> kBowl = {{-150.3f, 39.7f}, {-99.9f, -57.2f}, {-32.1f, -96.8f},
                                 {55.0f, -88.3f},  {122.9f, -47.3f}, {165.1f, 67.6f}};

// No bounce: bodies come to rest at once.
constexpr PhysicsMaterial kDull{0.1f, 0.0f, 0.5f};

// The fixture runs a physics scene under a headless director. Tests attach bodies to nodes, let
// frames pass with `step` or `advance`, and compare world positions, so what they check is the
// whole path from action or gravity through the solver and back to the node.
class PhysicsTest : public ::testing::Test {
protected:
    // Rendering is off unless a derived fixture asks for it, as only the debug drawing test reads
    // pixels.
    explicit PhysicsTest(bool render = false) : headless(Size(640, 960), render) {}
    void SetUp() override {
        scene = Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        // Gravity is fixed here because the expected drops and speeds in the tests are worked out
        // from 250 points/s².
        world->setGravity(Vec2(0, -250));
        Director::getInstance()->runWithScene(scene);
        // One frame lets the director take up the scene; the assertion after it makes sure later
        // frames step this scene's world.
        headless.step(1);
        ASSERT_EQ(headless.runningScene(), scene);
    }

    // A plain node at `position` under `parent` carrying `body`.
    Node* place(Node* parent, const Vec2& position, PhysicsBody* body) {
        // The body is attached before the node joins its parent, so it enters the world together
        // with the node and at its final position. The parent owns the node, so the returned
        // pointer is good only while the node stays in the tree or is retained. A null `body`
        // gives a plain node.
        Node* node = Node::create();
        node->setPosition(position);
        if (body) node->addComponent(body);
        parent->addChild(node);
        return node;
    }
    // The conversion is relative to the anchor, so this is the node's own position in world space,
    // comparable with a body's position whatever the parents' offset, scale or turn.
    static Vec2 worldPos(const Node* n) { return n->convertToWorldSpaceAR(Vec2::ZERO); }

    Headless headless;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};

class PhysicsRenderTest : public PhysicsTest {
protected:
    PhysicsRenderTest() : PhysicsTest(true) {}
};

// Side A is the floor and side B the ball. A pair collides when each side's category shares a bit
// with the other's collision mask, unless both have the same negative group. For example, category
// 1 with mask 2 against category 2 with mask 4 fails, since 1 & 4 is 0 although 2 & 2 is not.
struct FilterCase {
    const char* name;
    bool floorStatic;
    int catA, colA, groupA;
    int catB, colB, groupB;
    bool collide;
};

}  // namespace

// All pairs run at once in one world. A ball that is not stopped falls about 281 points in 1.5 s,
// from 500 to well under the floor at 400, so comparing the two heights tells whether they met.
TEST_F(PhysicsTest, MasksAndGroupsDecideWhatCollides) {
    const std::vector<FilterCase> cases = {
        {"defaults", true, -1, -1, 0, -1, -1, 0, true},
        {"glass and poured ice", true, 0x38, 0x38, -1, 8, 8, 0, true},
        {"glass and ice still in its bowl", true, 0x38, 0x38, -1, 1, 1, 0, false},
        {"bowl and ice in it", true, 1, 1, -1, 1, 1, 0, true},
        {"bowl and poured ice", true, 1, 1, -1, 8, 8, 0, false},
        {"poured fruit pieces", false, 8, 8, -2, 8, 8, -2, false},
        {"poured fruit and poured ice", false, 8, 8, -2, 8, 8, 0, true},
        {"same negative group, all bits", false, -1, -1, -3, -1, -1, -3, false},
        {"different negative groups", false, -1, -1, -1, -1, -1, -2, true},
        {"same positive group does not force", false, 1, 1, 2, 2, 2, 2, false},
        {"same positive group, matching masks", false, 1, 1, 2, 1, 1, 2, true},
        {"only one side accepts", true, 1, 2, 0, 2, 4, 0, false},
        {"both sides accept", true, 1, 2, 0, 2, 1, 0, true},
    };
    struct Pair {
        Node* floor;
        Node* ball;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FilterCase& c = cases[i];
        // Floors are 100 wide and set 150 apart, which leaves 50 points between neighbours so that
        // one pair cannot disturb the next.
        const float x = 100.0f + 150.0f * static_cast<float>(i);
        PhysicsBody* floor = PhysicsBody::createBox(Size(100, 20), kDull);
        floor->setDynamic(!c.floorStatic);
        // A dynamic floor has to hover until the ball arrives; under gravity it would fall along
        // with the ball and they would never meet.
        floor->setGravityEnable(false);
        floor->setCategoryBitmask(c.catA);
        floor->setCollisionBitmask(c.colA);
        floor->setGroup(c.groupA);
        PhysicsBody* ball = PhysicsBody::createCircle(10, kDull);
        ball->setCategoryBitmask(c.catB);
        ball->setCollisionBitmask(c.colB);
        ball->setGroup(c.groupB);
        pairs.push_back({place(scene, Vec2(x, 400), floor), place(scene, Vec2(x, 500), ball)});
    }
    headless.advance(1.5f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const float floorY = worldPos(pairs[i].floor).y, ballY = worldPos(pairs[i].ball).y;
        EXPECT_EQ(ballY > floorY, cases[i].collide)
            << cases[i].name << ": ball " << ballY << ", floor " << floorY;
        // Only a static floor stays put, so only there is the resting height known: half the
        // floor's 20 plus the ball's radius of 10 makes 20 above its centre.
        if (cases[i].collide && cases[i].floorStatic) {
            EXPECT_NEAR(ballY, floorY + 20, 1.0f) << cases[i].name;
        }
    }
}

// The parent's scale of 2 and offset (100, 50) put local (50, 200) at world (200, 450). The solver
// works in world space, and the result has to be converted back into the parent's units.
TEST_F(PhysicsTest, AFallingBodyMovesItsNodeInItsParentsSpace) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent);
    Node* ball = place(parent, Vec2(50, 200), PhysicsBody::createCircle(5));
    ASSERT_EQ(worldPos(ball), Vec2(200, 450));
    headless.step(60);
    // Sixty steps of 1/60 s under 250 points/s² (the solver's semi-implicit integration).
    const float drop = 250.0f / 3600.0f * 60 * 61 / 2;
    // The speed is updated before the position, so step n moves the body n times 250/3600 points.
    // Sixty steps sum to 1830 times that, about 127 points, a little more than the 125 of
    // continuous motion.
    EXPECT_NEAR(worldPos(ball).y, 450 - drop, 0.5f);
    EXPECT_NEAR(worldPos(ball).x, 200, 1e-3f);
    EXPECT_NEAR(ball->getPositionY(), 200 - drop / 2, 0.25f);  // local units are half as large
    EXPECT_NEAR(PhysicsBody::getBody(ball)->getVelocity().y, -250, 1.0f);
}

// A body's rotation is in world terms and a node's is relative to its parent. The body starts at
// 30 from the parent and turns 90 in a second, so it reads 120 while the node reads 90.
TEST_F(PhysicsTest, ASpinningBodyTurnsItsNodeRelativeToATurnedParent) {
    Node* parent = Node::create();
    parent->setPosition(300, 300);
    parent->setRotation(30);
    scene->addChild(parent);
    PhysicsBody* body = PhysicsBody::createBox(Size(40, 20));
    body->setGravityEnable(false);
    Node* box = place(parent, Vec2(0, 0), body);
    body->setAngularVelocity(90);
    EXPECT_NEAR(body->getRotation(), 30, 1e-3f);
    headless.step(60);
    EXPECT_NEAR(body->getRotation(), 120, 0.5f);
    EXPECT_NEAR(box->getRotation(), 90, 0.5f);
    EXPECT_NEAR(worldPos(box).x, 300, 1e-2f);
}

TEST_F(PhysicsTest, TheRotationOffsetKeepsTheNodesTurnWhileTheShapeStaysUpright) {
    Node* floor = place(scene, Vec2(320, 100), PhysicsBody::createEdgeSegment(Vec2(-300, 0), Vec2(300, 0)));
    PhysicsBody* body = PhysicsBody::createBox(Size(40, 40));
    body->setRotationEnable(false);
    // Built by hand instead of with `place`, so that the node's turn and the body's offset are
    // both set before the body enters the world.
    Node* box = Node::create();
    box->setPosition(320, 200);
    box->setRotation(45);
    box->addComponent(body);
    body->setRotationOffset(45);
    scene->addChild(box);
    headless.advance(2);
    EXPECT_NEAR(box->getRotation(), 45, 1e-3f);
    // The body reports the node's 45 degrees; the offset of 45 is taken off only for the shape,
    // which is why the height check below finds it upright.
    EXPECT_NEAR(body->getRotation(), 45, 1e-3f);
    // An upright 40-point box rests with its centre 20 points over the floor (a turned one 28).
    EXPECT_NEAR(worldPos(box).y - worldPos(floor).y, 20, 1.0f);
}

// The crate is never moved directly; it can follow only through contact with the static platform,
// so the platform has to move with a velocity the solver sees and not just change its place.
TEST_F(PhysicsTest, NodesMovedByActionsCarryTheirStaticBodiesAndWhatRestsOnThem) {
    struct Case {
        const char* name;
        Vec2 move;
        // The lift has a narrow range because the crate must end on the platform. Sideways only
        // friction carries it, so it may lag or slide on and the range is wide.
        float minCarried;  // along the move
        float maxCarried;
    };
    for (const Case& c :
         {Case{"lifted", Vec2(0, 100), 95, 105}, Case{"pushed sideways", Vec2(100, 0), 30, 130}}) {
        SCOPED_TRACE(c.name);
        Node* layer = Node::create();
        scene->addChild(layer);
        Node* platform = place(layer, Vec2(320, 200), PhysicsBody::createBox(Size(300, 20)));
        PhysicsBody::getBody(platform)->setDynamic(false);
        Node* crate = place(layer, Vec2(320, 240), PhysicsBody::createBox(Size(30, 30), kDull));
        // The crate settles first, at 225: the platform's centre at 200, half its height of 20,
        // and half the crate's 30.
        headless.advance(1);
        const Vec2 before = worldPos(crate);
        EXPECT_NEAR(before.y, 225, 1.0f);

        platform->runAction(MoveBy::create(1.0f, c.move));
        headless.advance(3.0f);
        EXPECT_TRUE(PhysicsBody::getBody(platform)->getPosition().fuzzyEquals(worldPos(platform), 1e-2f));
        EXPECT_TRUE(worldPos(platform).fuzzyEquals(Vec2(320, 200) + c.move, 1e-3f));
        const Vec2 dir = c.move.getNormalized();
        // The projection on the move's direction gives the distance carried along it, so one pair
        // of limits serves both cases. For the lift it is simply the crate's rise.
        const float carried = (worldPos(crate) - before).dot(dir);
        EXPECT_GE(carried, c.minCarried);
        EXPECT_LE(carried, c.maxCarried);
        EXPECT_GT(worldPos(crate).y, worldPos(platform).y);  // still on top
        // The next case uses the same coordinates, so this platform and crate must leave the world
        // first.
        layer->removeFromParent();
    }
}

// The action moves the container, which is the parent of both the bowl and the pieces. The fast
// downward case covers 300 points in 0.5 s, while free fall would cover only about 31, so the
// pieces cannot keep up by gravity alone.
TEST_F(PhysicsTest, ABowlCarriesThePiecesItHoldsWhereverItsActionsTakeIt) {
    struct Case {
        const char* name;
        Vec2 move;
        float seconds;
    };
    for (const Case& c :
         {Case{"up", Vec2(0, 300), 0.6f}, Case{"down fast", Vec2(0, -300), 0.5f},
          Case{"sideways", Vec2(-250, 0), 0.6f}, Case{"along a diagonal", Vec2(-200, 250), 0.9f}}) {
        SCOPED_TRACE(c.name);
        Node* container = Node::create();
        container->setPosition(320, 450);
        scene->addChild(container);
        PhysicsBody* bowl = PhysicsBody::createEdgeChain(kBowl);
        bowl->setCategoryBitmask(1);
        bowl->setCollisionBitmask(1);
        place(container, Vec2(0, 0), bowl);
        std::vector<Node*> pieces;
        for (int i = 0; i < 3; ++i) {
            PhysicsBody* piece = PhysicsBody::createCircle(18, kDull);
            piece->setCategoryBitmask(1);
            piece->setCollisionBitmask(1);
            pieces.push_back(place(container, Vec2(-40.0f + 40.0f * i, -40), piece));
        }
        headless.advance(2);
        std::vector<Vec2> rest;
        // Positions are kept in the container's space, where a piece carried perfectly does not
        // move at all; any change is movement inside the bowl.
        for (Node* p : pieces) rest.push_back(p->getPosition());

        container->runAction(MoveBy::create(c.seconds, c.move));
        float worst = 0;
        // The extra 30 frames catch pieces that slide only when the bowl stops. A move of 0.6 s is
        // watched for 36 + 30 = 66 frames.
        for (int frame = 0; frame < static_cast<int>(c.seconds * 60) + 30; ++frame) {
            headless.step(1);
            for (std::size_t i = 0; i < pieces.size(); ++i)
                worst = std::max(worst, pieces[i]->getPosition().distance(rest[i]));
        }
        EXPECT_LT(worst, 6.0f) << "the pieces shift inside the bowl";
        container->removeFromParent();
        headless.step(1);
    }
}

TEST_F(PhysicsTest, ABowlSnappedToItsPouringAngleInOneFrameDoesNotFlingItsPieces) {
    // A container brought to a pose at once (a tipped bowl) turns its pieces with it; the turn
    // must not become a burst of speed for them or for what they touch.
    for (float turn : {-6.0f, -9.5f, -20.0f, -50.0f, -85.0f, 40.0f}) {  // small turns glide
        SCOPED_TRACE(turn);
        Node* container = Node::create();
        container->setPosition(320, 500);
        scene->addChild(container);
        PhysicsBody* bowl = PhysicsBody::createEdgeChain(kBowl);
        bowl->setCategoryBitmask(1);
        bowl->setCollisionBitmask(1);
        place(container, Vec2(0, 0), bowl);
        std::vector<PhysicsBody*> pieces;
        for (int i = 0; i < 7; ++i) {
            PhysicsBody* piece = PhysicsBody::createCircle(18);  // bouncy, as the game's pieces
            piece->setCategoryBitmask(1);
            piece->setCollisionBitmask(1);
            // Seven pieces in two rows: four at y = -60 from x = -60 in steps of 36, twice the
            // radius, so that they just touch, and three at y = -24 shifted by 18 to lie over the
            // gaps.
            place(container, Vec2(-60.0f + 36.0f * (i % 4) + 18.0f * (i / 4), -60.0f + 36.0f * (i / 4)),
                  piece);
            pieces.push_back(piece);
        }
        headless.advance(2);

        // The turn is set once, between two frames, and not by an action, so the bowl's walls
        // sweep through the pieces' places within a single step.
        container->setRotation(turn);
        float fastest = 0, farthest = 0;
        for (int frame = 0; frame < 60; ++frame) {
            headless.step(1);
            for (PhysicsBody* piece : pieces) {
                // The peaks are taken over all frames and pieces, because a burst of speed could
                // be over before the last frame.
                fastest = std::max(fastest, piece->getVelocity().length());
                farthest = std::max(farthest, piece->getPosition().distance(worldPos(container)));
            }
        }
        // A second of falling under 250 points/s² reaches 250 points/s.
        EXPECT_LT(fastest, 400.0f);
        EXPECT_LT(farthest, 400.0f);
        container->removeFromParent();
        headless.step(1);
    }
}

// Each position is absolute, so the second one is a jump of 370 points from the first. One frame
// must be enough for the body to arrive in each case, whichever way it is moved there.
TEST_F(PhysicsTest, AStaticBodyFollowsAParentMovedByCode) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* wall = place(parent, Vec2(100, 100), PhysicsBody::createEdgeBox(Size(50, 50)));
    PhysicsBody* body = PhysicsBody::getBody(wall);
    for (const Vec2& p :
         {Vec2(30, 0), Vec2(400, -20), Vec2(-5, 7)}) {  // small steps glide, far jumps teleport
        parent->setPosition(p);
        headless.step(1);
        EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(100, 100) + p, 1e-2f)) << p.x << "," << p.y;
    }
    parent->setRotation(90);
    headless.step(1);
    EXPECT_NEAR(body->getRotation(), 90, 1e-2f);
}

// The glass stands under the bowl. With masks of 1 the cubes meet only the bowl; multiplied by 8
// they share a bit with the glass's 0x38 and none with the bowl's 1, so they drop through the bowl
// and are caught below.
TEST_F(PhysicsTest, IceInTheBowlFallsIntoTheGlassOnceItsMasksAreMultiplied) {
    // Reversing the points swaps which side of each edge is the left one. The chains must hold the
    // cubes from either side.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "chains drawn the other way round" : "chains as given");
        Node* layer = Node::create();
        scene->addChild(layer);
        std::vector<Vec2> glass = kGlass, bowl = kBowl;
        if (reversed) {
            std::reverse(glass.begin(), glass.end());
            std::reverse(bowl.begin(), bowl.end());
        }
        PhysicsBody* glassBody = PhysicsBody::createEdgeChain(glass, PHYSICSBODY_MATERIAL_DEFAULT, 1);
        glassBody->setCategoryBitmask(0x38);
        glassBody->setCollisionBitmask(0x38);
        glassBody->setGroup(-1);
        place(layer, Vec2(320, 300), glassBody);
        PhysicsBody* bowlBody = PhysicsBody::createEdgeChain(bowl, PHYSICSBODY_MATERIAL_DEFAULT, 1);
        bowlBody->setCategoryBitmask(1);
        bowlBody->setCollisionBitmask(1);
        bowlBody->setGroup(-1);
        place(layer, Vec2(320, 650), bowlBody);
        std::vector<Node*> cubes;
        for (int i = 0; i < 4; ++i) {
            PhysicsBody* cube = PhysicsBody::createCircle(0.3f * 60);
            cube->setCategoryBitmask(1);
            cube->setCollisionBitmask(1);
            cubes.push_back(place(layer, Vec2(260.0f + 40.0f * i, 720), cube));
        }
        headless.advance(3);
        for (Node* cube : cubes) {
            // The bowl's centre is at 650 and its lowest point 97 below, so a cube under that
            // height has leaked through before the masks changed.
            EXPECT_GT(worldPos(cube).y, 650 - 97) << "rests in the bowl";
            EXPECT_LT(worldPos(cube).y, 650 + 40);
        }
        for (Node* cube : cubes) {
            PhysicsBody* body = PhysicsBody::getBody(cube);
            // Category and collision mask must both change, since a contact needs each side to
            // accept the other.
            body->setCategoryBitmask(body->getCategoryBitmask() * 8);
            body->setCollisionBitmask(body->getCollisionBitmask() * 8);
        }
        headless.advance(4);
        for (Node* cube : cubes) {
            const Vec2 p = worldPos(cube);
            EXPECT_GT(p.y, 300 - 130) << "rests in the glass";
            EXPECT_LT(p.y, 300 + 100);
            // The limits follow the narrow part of the glass, between x = -145.5 and 72.1 from its
            // centre at 320.
            EXPECT_GT(p.x, 320 - 150);
            EXPECT_LT(p.x, 320 + 80);
        }
        layer->removeFromParent();
        headless.step(1);
    }
}

TEST_F(PhysicsTest, ScaledNodesHaveScaledShapes) {
    place(scene, Vec2(320, 100), PhysicsBody::createEdgeSegment(Vec2(-300, 0), Vec2(300, 0)));
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        Node* ball = place(scene, Vec2(320, 150), PhysicsBody::createCircle(10, kDull));
        // The scale is set after the body is already in the world, so the shape must be rebuilt or
        // rescaled then. The ball comes to rest at 105, 110 and 120.
        ball->setScale(scale);
        headless.advance(2);
        EXPECT_NEAR(worldPos(ball).y, 100 + 10 * scale, 0.6f) << scale;
        ball->removeFromParent();
    }
    // A parent grown by an action grows the shapes of what it holds.
    Node* holder = Node::create();
    holder->setPosition(320, 100);
    scene->addChild(holder);
    Node* ball = place(holder, Vec2(0, 30), PhysicsBody::createCircle(10, kDull));
    headless.advance(1);
    EXPECT_NEAR(ball->getPositionY(), 10, 0.6f);
    holder->runAction(ScaleTo::create(0.5f, 2.0f));
    headless.advance(2);
    // The ball's effective radius has doubled to 20 although only its parent was scaled. Its own
    // position stays about 10 in the holder's space.
    EXPECT_NEAR(worldPos(ball).y, 100 + 20, 1.0f);
}

TEST_F(PhysicsTest, BodiesLeaveTheWorldWithTheirNodesAndComeBackWithTheirSpeed) {
    PhysicsBody* body = PhysicsBody::createCircle(10);
    body->setGravityEnable(false);
    Node* ball = place(scene, Vec2(100, 500), body);
    body->setVelocity(Vec2(120, 0));
    EXPECT_TRUE(body->isInWorld());
    EXPECT_EQ(world->getAllBodies().size(), 1u);

    // Removal from the parent would otherwise drop the last reference to the ball, and the body
    // with it. The matching `release` comes only after the new parent holds the node.
    ball->retain();
    ball->removeFromParent();
    EXPECT_FALSE(body->isInWorld());
    EXPECT_TRUE(world->getAllBodies().empty());
    headless.step(10);  // out of the world: nothing moves
    EXPECT_EQ(ball->getPosition(), Vec2(100, 500));

    // Re-parented under a moved node, keeping its place on the screen.
    Node* other = Node::create();
    other->setPosition(50, 50);
    scene->addChild(other);
    // World (100, 500) becomes (50, 450) under the new parent, so the body re-enters at the place
    // where it left.
    ball->setPosition(other->convertToNodeSpace(Vec2(100, 500)));
    other->addChild(ball);
    ball->release();
    EXPECT_TRUE(body->isInWorld());
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(100, 500), 1e-3f));
    headless.step(30);
    // Thirty frames at 120 points/s move it 60 points, from 100 to 160, which shows that the speed
    // survived the time outside the world.
    EXPECT_NEAR(worldPos(ball).x, 160, 0.5f);
    EXPECT_NEAR(body->getVelocity().x, 120, 1e-2f);

    // Switched off: out of the world; on: back.
    body->setEnabled(false);
    EXPECT_FALSE(body->isInWorld());
    body->setEnabled(true);
    EXPECT_TRUE(body->isInWorld());
    EXPECT_TRUE(ball->removeComponent(PhysicsBody::COMPONENT_NAME));
    EXPECT_TRUE(world->getAllBodies().empty());
    // The component is already gone, so a second removal finds nothing and returns false.
    EXPECT_FALSE(ball->removeComponent(PhysicsBody::COMPONENT_NAME));
}

// Two separate ways to stop the world: without auto-step, frames pass but only an explicit `step`
// advances it; with speed 0, auto-stepping goes on but no simulated time passes.
TEST_F(PhysicsTest, WithoutAutoStepOrSpeedNothingMoves) {
    Node* ball = place(scene, Vec2(100, 500), PhysicsBody::createCircle(10));
    world->setAutoStep(false);
    headless.step(20);
    EXPECT_EQ(ball->getPosition(), Vec2(100, 500));
    world->step(1.0f / 60);
    EXPECT_LT(ball->getPositionY(), 500);
    world->setAutoStep(true);
    world->setSpeed(0);
    const Vec2 held = ball->getPosition();
    headless.step(20);
    EXPECT_EQ(ball->getPosition(), held);
}

TEST_F(PhysicsTest, ALongFrameIsSplitIntoSubSteps) {
    // One 4/60 s frame moves a falling body like four 1/60 s frames.
    Node* a = place(scene, Vec2(100, 500), PhysicsBody::createCircle(10));
    Node* b = place(scene, Vec2(300, 500), PhysicsBody::createCircle(10));
    world->setAutoStep(false);
    // Only one of the two bodies is in the world at a time, so each is advanced by its own
    // stepping alone and the other waits at its height.
    PhysicsBody::getBody(b)->setEnabled(false);
    world->step(4.0f / 60);
    const float oneLongFrame = a->getPositionY();
    PhysicsBody::getBody(a)->setEnabled(false);
    PhysicsBody::getBody(b)->setEnabled(true);
    for (int i = 0; i < 4; ++i) world->step(1.0f / 60);
    // The tolerance is tight enough to tell the two apart: four small steps drop the ball 250/3600
    // × 10, about 0.69 points, while one undivided step of 4/60 s would drop it about 1.11.
    EXPECT_NEAR(oneLongFrame, b->getPositionY(), 1e-3f);
}

TEST_F(PhysicsTest, MisuseDoesNotCrash) {
    Node* node = Node::create();
    scene->addChild(node);
    // The first body stays in place; the second is refused and the call reports it by returning
    // false.
    EXPECT_TRUE(node->addComponent(PhysicsBody::createCircle(10)));
    EXPECT_FALSE(node->addComponent(PhysicsBody::createCircle(10)));  // one body per node
    // Degenerate and non-finite shapes are dropped or made safe.
    PhysicsBody* odd = PhysicsBody::create();
    odd->addCircle(0, PHYSICSBODY_MATERIAL_DEFAULT);
    odd->addCircle(NAN, PHYSICSBODY_MATERIAL_DEFAULT);
    odd->addBox(Size(-3, 4), PHYSICSBODY_MATERIAL_DEFAULT);
    odd->addPolygon({{0, 0}, {1, 1}, {2, 2}}, PHYSICSBODY_MATERIAL_DEFAULT);  // collinear
    odd->addPolygon({{0, 0}, {NAN, 1}, {2, 0}}, PHYSICSBODY_MATERIAL_DEFAULT);
    // A chain needs two distinct points to have an edge: here there is only one, and in the next
    // call the points repeat or lie 0.01 apart.
    odd->addEdgeChain({{5, 5}}, PHYSICSBODY_MATERIAL_DEFAULT);
    odd->addEdgeChain({{5, 5}, {5, 5}, {5, 5.01f}}, PHYSICSBODY_MATERIAL_DEFAULT);
    odd->setVelocity(Vec2(NAN, 0));
    Node* oddNode = place(scene, Vec2(10, 10), odd);
    // A scale of 0 shrinks every shape to a point, another degenerate case the steps below have to
    // get through.
    oddNode->setScale(0);
    headless.step(5);
    // Bodies on nodes in a scene without a world just wait.
    Scene* plain = Scene::create();
    Node* lone = place(plain, Vec2(5, 5), PhysicsBody::createCircle(3));
    EXPECT_FALSE(PhysicsBody::getBody(lone)->isInWorld());
    EXPECT_EQ(PhysicsBody::getBody(nullptr), nullptr);
}

TEST_F(PhysicsTest, TearingDownTheSceneLeavesNothingBehind) {
    // The baseline includes the fixture's own scene and world, which are gone by the time of the
    // final count, so anything left from the replaced scenes would show as a surplus.
    const std::size_t live = Ref::liveCount();
    {
        Scene* other = Scene::createWithPhysics();
        for (int i = 0; i < 10; ++i) place(other, Vec2(10.0f * i, 100), PhysicsBody::createCircle(4));
        place(other, Vec2(0, 0), PhysicsBody::createEdgeChain(kGlass));
        Director::getInstance()->replaceScene(other);
        // The scene must actually run for a while, so that its bodies have been stepped before it
        // is torn down.
        headless.step(10);
        Director::getInstance()->replaceScene(Scene::create());
        // The replacement takes effect in a frame, so these steps let the old scene go and its
        // objects be released.
        headless.step(2);
    }
    scene = nullptr;  // replaced and gone
    headless.step(2);
    EXPECT_LE(Ref::liveCount(), live + 2);  // the plain scene that now runs (and its pooled leftovers)
}

// The line is compared with a strip drawn in the same screenshot, so the test needs no conversion
// from design points to image rows. Column 300 crosses the segment, 40 only the strip, and 60 lies
// left of the segment's start at 100.
TEST_F(PhysicsRenderTest, DebugDrawingOutlinesTheShapesOverTheScene) {
    place(scene, Vec2(0, 0), PhysicsBody::createEdgeSegment(Vec2(100, 300), Vec2(500, 300)));
    // A blue strip at the same height, left of the line, shows where design y = 300 lands.
    LayerColor* strip = LayerColor::create(Color4B(0, 0, 255, 255), 80, 2);
    strip->setPosition(0, 299);
    scene->addChild(strip);
    // The rows of column x whose colour passes `match`.
    auto rows = [this](int x, bool (*match)(int r, int g, int b)) {
        std::vector<int> found;
        Image* shot = headless.screenshot();
        // A failed screenshot gives an empty list, which the assertion on the reference rows turns
        // into a failure.
        if (!shot) return found;
        for (int y = 0; y < shot->getHeight(); ++y) {
            // Red is in the low byte, then green, then blue. Rows are collected from the top of
            // the image down, so `front()` is the highest matching row for both line and strip.
            const uint32_t p = shot->getPixelRGBA(x, y);
            if (match(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF)) found.push_back(y);
        }
        return found;
    };
    auto green = [](int r, int g, int b) { return g > 150 && r < 100 && b < 100; };
    auto blue = [](int r, int g, int b) { return b > 200 && r < 50 && g < 50; };

    headless.step(1);
    EXPECT_TRUE(rows(300, green).empty());
    const std::vector<int> reference = rows(40, blue);
    ASSERT_FALSE(reference.empty());

    // Setting the mask is not enough by itself: the outline node appears in the scene with the
    // next frame and is taken out the same way once the mask is cleared.
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    headless.step(1);
    const std::vector<int> line = rows(300, green);
    ASSERT_FALSE(line.empty());
    EXPECT_LE(line.size(), 3u);  // a thin line
    EXPECT_NEAR(line.front(), reference.front(), 1);
    EXPECT_TRUE(rows(60, green).empty());  // nothing left of the segment
    EXPECT_NE(scene->getChildByName("PhysicsDebugDraw"), nullptr);

    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    headless.step(1);
    EXPECT_TRUE(rows(300, green).empty());
    EXPECT_EQ(scene->getChildByName("PhysicsDebugDraw"), nullptr);
}
