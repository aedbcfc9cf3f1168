// What the play area's frame asks of each of its five activities. The frame calls nothing else of
// an activity; every step has a default that does nothing, so an activity states only what it does.
#pragma once
#include <functional>
#include <vector>

#include "Classes/CompleteScreen.h"

namespace ww {
class Layer;
class MenuItem;
class Node;
class Touch;
}  // namespace ww

// The frame's timer on an activity's root that turns its puppy sad; an activity that makes its
// puppy busy may cancel it.
inline constexpr const char* kSadTimer = "sadExpression";

class Activity {
public:
    using Touches = std::vector<ww::Touch*>;

    virtual ~Activity() = default;
    Activity() = default;
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    // Shown at scale POSXY, hidden at scale 0; null until built.
    virtual ww::Layer* root() const = 0;
    // Makes the view and its root layer, once, when the play area is created.
    virtual void build() {}
    // The activity's part of a switch to it.
    virtual void enter() {}
    // Every switch, for every activity, before entering.
    virtual void leave() {}
    // The view becomes visible (no curtain, or the curtain closed).
    virtual void reveal() {}
    // The loading curtain's close button, before the reveal.
    virtual void curtainClosed() {}
    // True when the activity took the touch for itself, which ends its handling.
    virtual bool touchesBegan(const Touches&) { return false; }
    virtual void touchesMoved(const Touches&) {}
    virtual void touchesEnded(const Touches&) {}
    virtual void touchesCancelled(const Touches&) {}
    // The per-frame step, while the frame's update is scheduled.
    virtual void update(float) {}
    // True when the activity used the back key.
    virtual bool backKey() { return false; }
    // True when the menu item is the activity's.
    virtual bool menuAction(ww::MenuItem*) { return false; }
    // Any touch began: the activity's idle and mood timers.
    virtual void wake() {}
    // Whether the puppy of this activity turns sad 25 s after the last touch ended, and how.
    virtual bool turnsSad() const { return false; }
    virtual void sadExpression() {}
    // The button that pulses for a wish, or null.
    virtual ww::Node* wishButton(int) { return nullptr; }
    // A new wish is drawn: the pulses end.
    virtual void wishWithdrawn() {}
    // The bubble was tapped with one of this activity's wishes.
    virtual void wishTapped(int) {}
    // The wished thing is already chosen.
    virtual bool wishTaken(int) { return false; }
    // The curtain's puppy picture and close button on the wide class: horizontal scales.
    virtual float curtainPictureScaleXWide() const { return 0.5f; }
    virtual float curtainCloseScaleXWide() const { return 0.78f; }
    // What this activity's puppy wears now, for the reward; only the dress-up dresses it.
    virtual CompleteScreen::Outfit worn() const { return {}; }

    // True while the activity's step `key` waits on the scheduler.
    bool hasPendingStep(const char* key) const;

protected:
    // An activity's scheduled steps ride on its root, so a scene change cancels them with it.
    // Every `interval` s until cancelled (scheduling again only changes the interval).
    void every(const char* key, float interval, std::function<void()> step);
    // Once, `delay` s from now; a pending call of the same step is replaced.
    void after(const char* key, float delay, std::function<void()> step);
    void cancel(const char* key);
    // The general form: `repeat` calls after the first, the first after `delay` when above 0.
    void timer(const char* key, float interval, unsigned repeat, float delay, std::function<void()> step);
};
