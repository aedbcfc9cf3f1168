// The ball physics of the toy room: a Box2D world with four boundaries, the ball's body, the
// per-frame step with the sprite sync and the bounce sound, and grabbing, dragging and throwing.
#include <box2d/box2d.h>

#include <cmath>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/MyContactListener.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/toys/ToysActivity.h"
#include "Classes/playarea/PuppyMoods.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SettingPanel.h"
#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"

namespace {

// Bodies live in metres and sprites in design units, so positions are divided by kPtm on the way
// into Box2D and multiplied on the way out. A launch replaces the ball's body. After that, update
// steps the world, copies body transforms to the sprites found through user data, and turns
// boundary contacts into at most one sound per arming. A grab hangs the ball on a mouse joint, a
// drag moves the joint's target, and a release or DestroyBody removes the joint. While
// isBallDragged is true, mouseJoint must point to a live joint. initPhysics has to run before a
// ball is added.
constexpr float kPtm = ToysState::kPtmRatio;
constexpr float kDegreesPerRadian = 57.29578f;

// Passing through one of these (design units) arms the next bounce sound.
constexpr ww::Rect kBounceBands[4] = {
    {-50, 402, 1100, 50}, {155.48f, 400, 10, 768}, {-50, 610.49f, 1100, 10}, {692.77f, 402, 10, 168}};

// Boundary bodies are created without user data, so this gives null for them and callers skip
// them.
ww::Sprite* spriteOf(b2Body* body) { return reinterpret_cast<ww::Sprite*>(body->GetUserData().pointer); }

// Takes its end points in design units relative to the body's origin. CreateFixture clones the
// shape, so the local edge may go out of scope. An edge has no area, so the density adds no mass.
void addEdge(b2Body* body, ww::Vec2 from, ww::Vec2 to, float density) {
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(from.x / kPtm, from.y / kPtm), b2Vec2(to.x / kPtm, to.y / kPtm));
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.density = density;
    body->CreateFixture(&fd);
}

}  // namespace

// Defined here because the header only forward-declares the world and the listener, and unique_ptr
// needs complete types to delete them.
ToysState::ToysState() = default;
ToysState::~ToysState() = default;

void ToysActivity::initPhysics() {
    toys.physicsWorld = std::make_unique<b2World>(b2Vec2(0, -10));
    toys.physicsWorld->SetAllowSleeping(true);
    // Sweeps the moving ball against static shapes, so a hard throw does not jump through the thin
    // edges between two steps.
    toys.physicsWorld->SetContinuousPhysics(true);

    toys.contactListener = std::make_unique<MyContactListener>();
    // The world keeps only a raw pointer; toys owns the listener and has to keep it alive as long
    // as the world.
    toys.physicsWorld->SetContactListener(toys.contactListener.get());

    const float posX = POSX(), posY = POSY();
    // A definition without a type makes static bodies, and CreateBody copies from it, so one
    // serves all four boundaries.
    b2BodyDef def;
    def.position.Set(posX / kPtm, posY / kPtm);
    toys.rightWallBody = toys.physicsWorld->CreateBody(&def);
    toys.floorBody = toys.physicsWorld->CreateBody(&def);
    toys.ceilingBody = toys.physicsWorld->CreateBody(&def);
    toys.leftWallBody = toys.physicsWorld->CreateBody(&def);

    // The wide class shows more of the room on both sides; its walls stand further out.
    const float inset = 2.7f * float(I5_Width);
    addEdge(toys.floorBody, {0, 230}, {1024, 230}, 0);
    addEdge(toys.ceilingBody, {0, 760}, {1024, 768}, 2.0f);
    addEdge(toys.leftWallBody, {-inset, 0}, {-inset, 768}, 0);
    addEdge(toys.rightWallBody, {873 + inset, 0}, {873 + inset, 768}, 0);
    addEdge(toys.rightWallBody, {873 + inset, 0}, {873 + inset, 768}, 0);
}

// Removes the previous ball first, so one ball exists at a time. The new body is only returned:
// the caller has to store it in toys.ballBody, or DestroyBody will not find it.
b2Body* ToysActivity::addBall(ww::Sprite* sprite) {
    DestroyBody();
    const float posX = POSX(), posY = POSY();
    sprite->setPosition(600, 600);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(600 * posX / kPtm, 600 * posY / kPtm);
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = toys.physicsWorld->CreateBody(&def);

    b2CircleShape circle;
    circle.m_p.Set(0, 0);
    // Half the sprite's width, in metres: a width of 96 with posX 1 gives 48 / 32 = 1.5.
    circle.m_radius = posX * (sprite->getContentSize().width / 2) / kPtm;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 0.1f;
    // Box2D mixes friction as a geometric mean, so against an edge's default 0.2 this gives
    // sqrt(0.8 * 0.2) = 0.4. Restitution takes the larger value, so the ball keeps its 0.8
    // although the edges have none.
    fd.friction = 0.8f;
    fd.restitution = 0.8f;
    body->CreateFixture(&fd);
    return body;
}

void ToysActivity::P4_launchBall(ww::Sprite* sprite) {
    const float posX = POSX(), posY = POSY();
    toys.ballShadow->setVisible(true);
    toys.ballBody = addBall(sprite);
    // Overrides the starting place from addBall: with posX 1, x becomes 500 / 32 = 15.625 m
    // instead of 18.75.
    toys.ballBody->SetTransform(b2Vec2(500 * posX / kPtm, 600 * posY / kPtm), 0);
    // Acts during the next step only: the ball flies off to the left and down.
    if (toys.ballBody->GetType() == b2_dynamicBody)
        toys.ballBody->ApplyForce(b2Vec2(-2000, -500), toys.ballBody->GetWorldCenter(), true);
}

void ToysActivity::DestroyBody() {
    frame_.runFrameUpdate(false);
    if (toys.isBallDragged) {
        // The joint goes before the body: destroying a body also destroys its joints, which would
        // leave mouseJoint dangling.
        toys.physicsWorld->DestroyJoint(toys.mouseJoint);
        toys.mouseJoint = nullptr;
        toys.isBallDragged = false;
        toys.ballShadow->setPosition(OFFSCREEN_POINT);
        // The finger's lift will not reach the release any more: give back what the grab took.
        toys.toyScrollView->setTouchEnabled(true);
        if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();
    }
    if (toys.ballBody) {
        if (ww::Sprite* s = spriteOf(toys.ballBody)) s->setPosition(OFFSCREEN_POINT);
        // Ends the body's contacts, whose records the listener drops.
        toys.physicsWorld->DestroyBody(toys.ballBody);
        toys.ballBody = nullptr;
        toys.ballShadow->setPosition(OFFSCREEN_POINT);
    }
    frame_.runFrameUpdate(true);
}

void ToysActivity::update(float dt) {
    if (!toys.physicsWorld) return;
    const ww::Size win = ww::Director::get().getWinSize();
    const bool small = win.width == 480 && win.height == 320;
    // More iterations settle contacts and the joint more exactly but cost more time, so a 480x320
    // window gets far fewer.
    toys.physicsWorld->Step(dt, small ? 10 : 80, small ? 10 : 50);

    for (b2Body* b = toys.physicsWorld->GetBodyList(); b; b = b->GetNext()) {
        ww::Sprite* s = spriteOf(b);
        if (!s) continue;
        const b2Vec2 p = b->GetPosition();
        s->setPosition(p.x * kPtm, p.y * kPtm);
        // Box2D angles are counterclockwise radians, hence the sign change: a quarter turn of
        // 1.5708 becomes -90 degrees.
        s->setRotation(-b->GetAngle() * kDegreesPerRadian);
        if (!toys.isBallDragged) {
            const ww::Rect box = s->boundingBox();
            for (const ww::Rect& band : kBounceBands)
                if (box.intersectsRect(band)) toys.isBounceArmed = true;
        }
        // Only x follows the ball; the shadow stays at 230, the height given to the floor edge.
        toys.ballShadow->setPosition(p.x * kPtm + 30, 230);
    }

    const b2Fixture* bounds[4] = {toys.floorBody->GetFixtureList(), toys.leftWallBody->GetFixtureList(),
                                  toys.ceilingBody->GetFixtureList(), toys.rightWallBody->GetFixtureList()};
    auto isBoundary = [&](const b2Fixture* f) {
        for (const b2Fixture* b : bounds)
            if (f == b) return true;
        return false;
    };
    for (const MyContact& c : toys.contactListener->_contacts) {
        if ((isBoundary(c.fixtureA) || isBoundary(c.fixtureB)) && toys.isBounceArmed) {
            // Disarming at the first hit keeps a ball resting on the floor silent until it passes
            // a band again.
            toys.isBounceArmed = false;
            ww::audio::playEffect("1. toy ball.mp3");
        }
    }
}

void ToysActivity::P4_grabBall() {
    // A second finger on the ball while it is held would leave the first joint pulling on its own.
    if (toys.isBallDragged || !toys.physicsWorld) return;
    const b2Vec2 p((frame_.touchAt().x - float(I5_Height)) / kPtm, frame_.touchAt().y / kPtm);
    for (b2Body* b = toys.physicsWorld->GetBodyList(); b; b = b->GetNext()) {
        ww::Sprite* s = spriteOf(b);
        if (!s) continue;
        const b2Fixture* f = b->GetFixtureList();
        // A touch counts inside the physical circle or anywhere in the sprite's bounding box, so
        // the box's corners grab the ball too.
        if (!(f && f->TestPoint(p)) && !s->boundingBox().containsPoint(frame_.touchAt())) continue;

        b2MouseJointDef md;
        md.bodyA = toys.rightWallBody;
        md.bodyB = b;
        // Joined bodies stop colliding by default; this keeps the held ball from passing through
        // the right wall.
        md.collideConnected = true;
        md.target = p;
        md.maxForce = 10000;
        // Turns a 100 Hz spring with damping ratio 0.1 into stiffness and damping for the ball's
        // mass, since the static wall counts as massless.
        b2LinearStiffness(md.stiffness, md.damping, 100.0f, 0.1f, md.bodyA, md.bodyB);
        toys.mouseJoint = static_cast<b2MouseJoint*>(toys.physicsWorld->CreateJoint(&md));
        b->SetAngularDamping(0);
        toys.isBallDragged = true;
        toys.toyScrollView->setTouchEnabled(false);
        return;
    }
}

// Returns true only when the target was moved. Outside the permitted area the ball stays held and
// the joint keeps pulling towards its last target.
bool ToysActivity::P4_dragBall() {
    if (!toys.isBallDragged) return false;
    if (!(frame_.touchAt().x < 800 * POSX() + 3 * float(I5_Width) && frame_.touchAt().y > 270 * POSY())) return false;
    if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();
    toys.mouseJoint->SetTarget(b2Vec2((frame_.touchAt().x - float(I5_Height)) / kPtm, frame_.touchAt().y / kPtm));
    return true;
}

void ToysActivity::P4_releaseBall() {
    if (!toys.isBallDragged) return;
    if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();
    toys.toyScrollView->setTouchEnabled(true);
    if (!frame_.praisePlaying()) {
        timer("appreciationPlyngView", 0.3f, 0, 0, [this] { appreciationPlyngView(); });
        charHappyExp();
    }
    // The ball keeps the velocity the joint gave it, so a quick drag throws it.
    toys.physicsWorld->DestroyJoint(toys.mouseJoint);
    toys.mouseJoint = nullptr;
    toys.isBallDragged = false;
    frame_.fillMeterIn(0.5f);
}
