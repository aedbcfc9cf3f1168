// The toy room: pick a toy from the strip; the ball really falls and can be thrown, the puppy
// fetches the swiped dish, the radio rocks and the CD player opens a chooser of eight discs. The
// room, its timers and hints are in ToysActivity.cpp, choosing a toy in ToysActivityChoice.cpp,
// touching it in ToysActivityGestures.cpp and the ball's physics in ToysActivityPhysics.cpp.
#pragma once
#include "Classes/playarea/Activity.h"
#include "Classes/playarea/toys/ToysState.h"

namespace ww {
class Sprite;
}
class PlayAreaServices;

class ToysActivity final : public Activity {
public:
    explicit ToysActivity(PlayAreaServices& frame) : frame_(frame) {}

    ww::Layer* root() const override { return root_; }
    void build() override;
    void enter() override;
    // Every switch: an open CD chooser, which sits above every activity, closes with the room.
    void leave() override;
    void reveal() override;
    // Gestures on the toy in the room, then the ball's part.
    bool touchesBegan(const Touches& ts) override;
    void touchesMoved(const Touches& ts) override;
    void touchesEnded(const Touches& ts) override;
    void touchesCancelled(const Touches& ts) override { touchesEnded(ts); }
    // The ball physics' step; it runs only between a DestroyBody and the next switch.
    void update(float dt) override;
    bool turnsSad() const override { return true; }
    void sadExpression() override;
    ww::Node* wishButton(int wish) override;
    void wishWithdrawn() override;

private:
    friend struct ToysActivityTestSeam;

    void setClouds();
    void charAnimPlayingView();
    void indicationPlayingView();
    // charAnimPlayingView every 5 s, the first after 9 s, 1000 repeats; an earlier schedule goes.
    void P4_restartAnimTimer();
    void charHappyExp();
    // Choosing a toy, its entrance and sounds.
    void scrollActionPlayingView(ww::MenuItem* item);
    // Puts toy n back out of the room, as a new pick or entering the room does.
    void P4_putAway(int toy);
    void setSFX();
    void stopSfx();
    void appreciationPlyngView();
    void zoomInOut();
    // The fill after 0.5 s, and the wish-fulfilment steps when toy n is the wish.
    void P4_fill(int toy);
    void initPhysics();
    b2Body* addBall(ww::Sprite* sprite);
    // Throws the ball (or basketball) in from (500, 600).
    void P4_launchBall(ww::Sprite* sprite);
    void DestroyBody();
    // The ball's part of the touch handlers; the drag returns true when the ball followed.
    void P4_grabBall();
    bool P4_dragBall();
    void P4_releaseBall();
    // The disc in the player points at the finger.
    void P4_turnDisc();
    void dishReSet();
    void stopCDSound();

    PlayAreaServices& frame_;
    ww::Layer* root_ = nullptr;
    ToysState toys;
};
