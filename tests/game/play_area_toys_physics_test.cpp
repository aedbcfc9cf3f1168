// The toy room's ball: its flight and rest, the bounce sound, the contact records, grabbing and
// throwing, and the per-frame step that runs only from a DestroyBody to the next phase switch.
#include <cmath>

#include "tests/game/toy_room_fixture.h"

using namespace toytest;

namespace {

constexpr float kFloor = 231;      // the floor's edge, design units (its body stands at (1, 1))
constexpr float kLeftWall = 1;
constexpr float kRightWall = 874;
constexpr float kCeiling = 761;    // the left end of the ceiling, which rises 8 units to the right

float ballRadius(PlayArea* a) { return ToysActivityTestSeam(a).state().ballSprite->getContentSize().width / 2; }

bool boxInBand(ww::Rect box) {
    for (ww::Rect band : {ww::Rect(-50, 402, 1100, 50), ww::Rect(155.48f, 400, 10, 768), ww::Rect(-50, 610.49f, 1100, 10),
                          ww::Rect(692.77f, 402, 10, 168)})
        if (box.intersectsRect(band)) return true;
    return false;
}

}  // namespace

TEST_F(ToyRoomTest, ThrownBallFallsBouncesWithSoundsAfterBandsAndComesToRestInsideTheRoom) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(0);
    ASSERT_NE(toys().ballBody, nullptr);
    const float r = ballRadius(room);
    EXPECT_NEAR(toys().ballBody->GetFixtureList()->GetShape()->m_radius * ToysState::kPtmRatio, r, 0.01f)
        << "the body matches the ball picture";

    struct Sample {
        ww::Vec2 p;
        float speed;  // design units per step
        bool inBand, sound;
    };
    std::vector<Sample> trace;
    int soundsSoFar = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        h->step();
        const int now = sounds("1. toy ball.mp3");
        const float speed = toys().ballBody->GetLinearVelocity().Length() * ToysState::kPtmRatio / 60;
        trace.push_back({ballPx(), speed, boxInBand(toys().ballSprite->boundingBox()), now > soundsSoFar});
        soundsSoFar = now;
    }

    // Plausible flight: thrown left and down, never through a boundary.
    EXPECT_LT(trace[5].p.x, 500);
    EXPECT_LT(trace[5].p.y, 600);
    float lowest = 1e9f;
    for (const Sample& s : trace) {
        lowest = std::min(lowest, s.p.y);
        EXPECT_GE(s.p.y, kFloor + r - 3);
        EXPECT_LE(s.p.y, kCeiling + 8 * s.p.x / 1024 - r + 3);
        EXPECT_GE(s.p.x, kLeftWall + r - 3);
        EXPECT_LE(s.p.x, kRightWall - r + 3);
    }
    EXPECT_NEAR(lowest, kFloor + r, 3) << "it reaches the floor";

    // At rest on the floor: still, asleep, the sprite and shadow where the body is.
    const Sample& last = trace.back();
    EXPECT_NEAR(last.p.y, kFloor + r, 1.5f);
    EXPECT_LT(toys().ballBody->GetLinearVelocity().Length(), 0.05f);
    EXPECT_EQ(toys().ballSprite->getPosition(), last.p);
    EXPECT_EQ(toys().ballShadow->getPosition(), ww::Vec2(last.p.x + 30, 230));

    // Each bounce sound follows a pass through a band since the one before, at a boundary.
    int sounded = 0;
    bool armedSince = false;
    for (const Sample& s : trace) {
        if (s.sound) {
            ++sounded;
            EXPECT_TRUE(armedSince || s.inBand);
            const float gap = std::min({s.p.y - kFloor, s.p.x - kLeftWall, kRightWall - s.p.x, kCeiling - s.p.y});
            // Read after the step: a fast ball may already have left by up to a step's travel.
            EXPECT_LT(gap, r + s.speed + 4) << "a bounce sounds at a boundary";
            armedSince = false;
        }
        armedSince = armedSince || s.inBand;
    }
    EXPECT_GE(sounded, 3);

    // Resting below the bands, it makes no more sounds.
    h->advance(10);
    EXPECT_EQ(sounds("1. toy ball.mp3"), sounded);
}

TEST_F(ToyRoomTest, ContactRecordsKeepTheOrderContactsBeganAndLoseEndedOnes) {
    b2World world(b2Vec2(0, -10));
    MyContactListener listener;
    world.SetContactListener(&listener);

    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape box;
    box.SetAsBox(20, 1);
    ground->CreateFixture(&box, 0);

    // Three balls resting into the ground begin touching in the first step.
    std::vector<b2Body*> balls;
    for (float x : {-10.f, 0.f, 10.f}) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, 1.4f);
        b2Body* b = world.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.5f;
        b->CreateFixture(&c, 1);
        balls.push_back(b);
    }
    world.Step(1.0f / 60, 8, 3);
    ASSERT_EQ(listener._contacts.size(), 3u);
    for (const MyContact& rec : listener._contacts) {
        bool reported = false;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            reported = reported || (c->GetFixtureA() == rec.fixtureA && c->GetFixtureB() == rec.fixtureB);
        EXPECT_TRUE(reported) << "fixture A then fixture B, as Box2D reports them";
    }
    const std::vector<MyContact> before = listener._contacts;

    // Removing the body of the middle record ends its contact, and only that record goes.
    b2Body* middle = nullptr;
    for (b2Body* b : balls)
        if (b->GetFixtureList() == before[1].fixtureA || b->GetFixtureList() == before[1].fixtureB) middle = b;
    ASSERT_NE(middle, nullptr);
    world.DestroyBody(middle);
    EXPECT_EQ(listener._contacts, (std::vector<MyContact>{before[0], before[2]}));

    // The same pair the other way round is another record.
    EXPECT_FALSE((MyContact{before[0].fixtureB, before[0].fixtureA}) == before[0]);
}

TEST_F(ToyRoomTest, QuickDragThrowsTheBallAndLiftingWithoutMovingDropsIt) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(0);
    h->advance(25);  // at rest on the floor against the left wall
    const ww::Vec2 rest = ballPx();

    // Held still: the joint keeps it where it lies; lifting lets it lie.
    h->down(1, rest);
    h->step();
    ASSERT_TRUE(toys().isBallDragged);
    ASSERT_NE(toys().mouseJoint, nullptr);
    EXPECT_FALSE(toys().toyScrollView->isTouchEnabled());
    h->advance(0.5);
    h->up(1, rest);
    h->step();
    EXPECT_FALSE(toys().isBallDragged);
    EXPECT_EQ(toys().mouseJoint, nullptr);
    EXPECT_TRUE(toys().toyScrollView->isTouchEnabled());
    EXPECT_LT(toys().ballBody->GetLinearVelocity().Length(), 1.0f);

    // A quick drag up and right, then lifting at once: the ball flies on with the joint's velocity.
    h->down(1, ballPx());
    h->step();
    ASSERT_TRUE(toys().isBallDragged);
    ww::Vec2 p = ballPx();
    for (int i = 1; i <= 6; ++i) {
        h->move(1, {p.x + 30.f * i, p.y + 25.f * i});
        h->step();
    }
    const b2Vec2 held = toys().ballBody->GetLinearVelocity();
    EXPECT_GT(held.x, 5);
    EXPECT_GT(held.y, 5);
    h->up(1, {p.x + 180, p.y + 150});
    h->step();
    EXPECT_EQ(toys().mouseJoint, nullptr);
    const b2Vec2 thrown = toys().ballBody->GetLinearVelocity();
    EXPECT_NEAR(thrown.x, held.x, std::abs(held.x) * 0.2f);
    EXPECT_GT(thrown.y, 0);
    const ww::Vec2 released = ballPx();
    h->advance(0.2);
    EXPECT_GT(ballPx().x, released.x + 20) << "it flies on after the finger lifted";
    EXPECT_EQ(room->isScheduled(&PlayArea::fillProgress), true);
}

TEST_F(ToyRoomTest, DragFollowsOnlyInsideTheDragAreaAndASecondFingerMakesNoSecondJoint) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(0);
    h->advance(25);
    h->down(1, ballPx());
    h->step();
    ASSERT_NE(toys().mouseJoint, nullptr);
    b2MouseJoint* joint = toys().mouseJoint;

    h->move(1, {400, 500});
    h->step();
    EXPECT_EQ(joint->GetTarget(), b2Vec2(400 / 32.f, 500 / 32.f));
    EXPECT_FALSE(settingsShown()) << "the panel hides while dragging";
    // Past x 800 or below y 270 the target stays.
    for (ww::Vec2 out : {ww::Vec2(850, 500), ww::Vec2(400, 250)}) {
        h->move(1, out);
        h->step();
        EXPECT_EQ(joint->GetTarget(), b2Vec2(400 / 32.f, 500 / 32.f)) << out.x << "," << out.y;
    }
    // Another finger on the ball while it is held.
    h->down(2, ballPx());
    h->step();
    EXPECT_EQ(toys().mouseJoint, joint);
    int joints = 0;
    for (b2Joint* j = toys().physicsWorld->GetJointList(); j; j = j->GetNext()) ++joints;
    EXPECT_EQ(joints, 1);
}

TEST_F(ToyRoomTest, OnTheWideClassTheWallsStandFurtherOutAndTheTargetLies44UnitsLeftOfTheFinger) {
    WW_NEEDS_ASSETS();
    openRoom(2, {1136, 640});
    I5_Height = 44;  // as the language picker sets it on this class
    pick(0);
    ASSERT_EQ(toys().currentToy, 0) << "the ball's button is reachable with the strip at rest";
    const float wall = 1 + 873 + 2.7f * 44;
    const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(toys().rightWallBody->GetFixtureList()->GetShape());
    EXPECT_NEAR((edge->m_vertex1.x + toys().rightWallBody->GetPosition().x) * 32, wall, 0.01f);
    const b2EdgeShape* left = static_cast<const b2EdgeShape*>(toys().leftWallBody->GetFixtureList()->GetShape());
    EXPECT_NEAR((left->m_vertex1.x + toys().leftWallBody->GetPosition().x) * 32, 1 - 2.7f * 44, 0.01f);

    h->advance(30);
    // Grab through the finger's point in the layer's own units.
    const ww::Vec2 ball = ballPx();
    const ww::Vec2 finger = room->convertToWorldSpace(ball + ww::Vec2(44, 0));
    h->down(1, finger);
    h->step();
    ASSERT_TRUE(toys().isBallDragged);
    const ww::Vec2 to = room->convertToWorldSpace({900, 500});
    h->move(1, to);
    h->step();
    EXPECT_NEAR(toys().mouseJoint->GetTarget().x * 32, 900 - 44, 0.5f);
    // The drag area reaches x 932 here.
    h->move(1, room->convertToWorldSpace({940, 520}));
    h->step();
    EXPECT_NEAR(toys().mouseJoint->GetTarget().y * 32, 500, 0.5f);
}

TEST_F(ToyRoomTest, PickingAnotherToyWhileDraggingRemovesJointAndBallAtOnce) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(0);
    h->advance(0.5);
    h->down(1, ballPx());
    h->step();
    ASSERT_TRUE(toys().isBallDragged);
    h->move(1, {400, 500});
    h->step();
    EXPECT_FALSE(settingsShown());

    // A second finger taps the car's button.
    h->down(2, centre(toys().toyButtons[3]));
    h->step();
    h->up(2, centre(toys().toyButtons[3]));
    h->step();
    EXPECT_EQ(toys().currentToy, 3);
    EXPECT_EQ(toys().ballBody, nullptr);
    EXPECT_EQ(toys().mouseJoint, nullptr);
    EXPECT_EQ(toys().physicsWorld->GetJointCount(), 0);
    EXPECT_FALSE(toys().isBallDragged);
    EXPECT_TRUE(parked(toys().ballSprite));
    EXPECT_TRUE(parked(toys().ballShadow));
    EXPECT_EQ(toys().physicsWorld->GetBodyCount(), 4) << "only the boundaries are left";
    // What the grab took is given back, though the finger never lifts in the room.
    EXPECT_TRUE(toys().toyScrollView->isTouchEnabled());
    EXPECT_TRUE(settingsShown());

    // The first finger moves on and lifts: nothing is left to touch.
    h->move(1, {300, 500});
    h->step();
    h->up(1, {300, 500});
    h->step();
    EXPECT_EQ(toys().physicsWorld->GetBodyCount(), 4);
}

TEST_F(ToyRoomTest, StepStopsAtAPhaseSwitchAndRunsAgainFromTheNextDestroyBody) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(0);
    h->advance(0.3);
    tapOn(room->sidePanelButtons[2]);
    h->advance(0.6);  // the switch to the bath
    ASSERT_FALSE(isPhaseShown(room->activity(4).root()));
    const ww::Vec2 frozen = ballPx();
    h->advance(2);
    EXPECT_EQ(ballPx(), frozen) << "the world stands still in another phase";

    // A body that would fall shows whether the world steps.
    ww::Sprite* probe = ww::Sprite::create();
    room->activity(4).root()->addChild(probe);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(300 / 32.f, 600 / 32.f);
    def.userData.pointer = reinterpret_cast<uintptr_t>(probe);
    b2Body* body = toys().physicsWorld->CreateBody(&def);
    b2CircleShape c;
    c.m_radius = 1;
    body->CreateFixture(&c, 1);
    h->advance(0.5);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 600 / 32.f);

    ToysActivityTestSeam(room).destroyBody();
    EXPECT_EQ(toys().ballBody, nullptr);
    h->advance(0.5);
    EXPECT_LT(body->GetPosition().y, 600 / 32.f - 0.5f);
    EXPECT_LT(probe->getPosition().y, 600);
}

TEST_F(ToyRoomTest, ComingBackToTheRoomAfterASwitchInTheMiddleOfADragLeavesNoJoint) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(4);
    h->advance(0.5);
    h->down(2, ballPx());
    h->step();
    ASSERT_TRUE(toys().isBallDragged);
    // Another finger switches to the bath, and the first lifts there.
    h->tap(centre(room->sidePanelButtons[2]));
    h->advance(0.6);
    ASSERT_TRUE(closeCurtainOf(room));
    h->move(2, {500, 500});
    h->step();
    h->up(2, {500, 500});
    h->step();
    // Back in the room the ball and its joint are gone.
    h->tap(centre(room->sidePanelButtons[4]));
    h->advance(0.6);
    ASSERT_TRUE(closeCurtainOf(room));
    EXPECT_EQ(toys().ballBody, nullptr);
    EXPECT_EQ(toys().mouseJoint, nullptr);
    EXPECT_EQ(toys().physicsWorld->GetJointCount(), 0);
    EXPECT_FALSE(toys().isBallDragged);
    EXPECT_TRUE(toys().toyScrollView->isTouchEnabled());
    EXPECT_EQ(toys().currentToy, -1);
}

TEST_F(ToyRoomTest, BackKeyInTheMiddleOfADragLeavesTheSceneCleanly) {
    WW_NEEDS_ASSETS();
    openRoom();
    pick(0);
    h->advance(1);  // past the 2 s before the back key works
    h->down(1, ballPx());
    h->step();
    ASSERT_TRUE(toys().isBallDragged);
    room = nullptr;  // the scene goes with the back key
    h->back();
    h->step();
    h->move(1, {400, 500});
    h->advance(4);
    h->up(1, {400, 500});
    h->step();
    EXPECT_EQ(runningSceneName(), "CharacterSelection");
}
