/*
 * Arms a one-shot timer for a burst and, when it fires, plays the sound and adds a particle node
 * to this layer. The request sits in fields rather than in the timer, so the burst takes whatever
 * values they hold at that moment. Touches start nothing; they only record where the first finger
 * was.
 */
#include "ParticleSetup.h"

#include "Layout.h"
#include "engine/audio/Audio.h"
#include "engine/particles/ParticleSystem.h"

using namespace ww;

ParticleSetup* ParticleSetup::create() { return makeAutoreleased<ParticleSetup>(); }

Scene* ParticleSetup::scene() {
    Scene* s = Scene::create();
    s->addChild(ParticleSetup::create());
    return s;
}

bool ParticleSetup::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void ParticleSetup::ResetParticle(bool isBig, Vec2 at, float delay) {
    big = isBig;
    point = at;
    scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer() {
    audio::playEffect("PARTICLE 1.mp3");
    ParticleSystem* p;
    if (big) {
        p = ParticleSystem::create("PhaseCompleteParticle.plist");
        p->setScale(POSX(), POSY());
        p->setPosition(POSX() * 512, 0);
        addChild(p, 9990);
    } else {
        p = ParticleSystem::create("eventPartical1.plist");
        p->setScale(POSX(), POSY());
        // Not multiplied by the layout scale, unlike the large burst's position: `point` is
        // already in layer coordinates.
        p->setPosition(point);
        addChild(p, 1316134912);
    }
    // One-shot bursts leave once their last particle dies, so repeated taps don't pile up nodes.
    p->setAutoRemoveOnFinish(true);
    p->resetSystem();
}

void ParticleSetup::onTouchesBegan(const std::vector<Touch*>& touches) {
    // An empty list keeps the previous position.
    if (!touches.empty()) lastTouch = convertTouchToNodeSpace(touches[0]->getLocation());
}

void ParticleSetup::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) lastTouch = convertTouchToNodeSpace(touches[0]->getLocation());
}

void ParticleSetup::onTouchesEnded(const std::vector<Touch*>& touches) {
    if (!touches.empty()) lastTouch = convertTouchToNodeSpace(touches[0]->getLocation());
}
