/*
 * Mirrors Box2D's begin and end callbacks into a plain list, one record per live contact.
 */
#include "Classes/MyContactListener.h"

#include <algorithm>

#include <box2d/b2_contact.h>

void MyContactListener::BeginContact(b2Contact* contact) {
    _contacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
    const MyContact c{contact->GetFixtureA(), contact->GetFixtureB()};
    auto it = std::find(_contacts.begin(), _contacts.end(), c);
    // Chain shapes can give one pair several contacts, so only one record goes.
    if (it != _contacts.end()) _contacts.erase(it);
}

void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
