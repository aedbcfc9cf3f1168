// Keeps the list of the world's touching fixture pairs, in the order they began, for the toy room's
// bounce sound. Records are only read between steps; nothing is destroyed from inside a callback.
#pragma once
#include <vector>

#include <box2d/b2_world_callbacks.h>

class b2Fixture;

// One touching pair: fixture A then fixture B, as Box2D reported them.
struct MyContact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    bool operator==(const MyContact& o) const { return fixtureA == o.fixtureA && fixtureB == o.fixtureB; }
};

class MyContactListener : public b2ContactListener {
public:
    MyContactListener() = default;
    ~MyContactListener() override = default;

    // Appends the pair of a contact that began.
    void BeginContact(b2Contact* contact) override;
    // Removes the first record equal to the pair, keeping the order of the rest.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    std::vector<MyContact> _contacts;
};
