/*
 * Implements the moves, appearance changes, instants and composites. create() stores the
 * description, startWithTarget() samples the node's present state, and update(t) sets the property
 * from that sample and t, so rounding does not build up over frames. Composites drive their
 * children through the same start, update and stop calls, handing them fractions and not calling
 * their step(). An action must be started before its first update(), since that is what sets the
 * target being written to.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Easing.h"
#include "engine/scene/Node.h"

namespace ww {

namespace {
// create() hands out no ownership: whoever wants to keep the action must retain it, as adopt() and
// ActionManager::add() do.
template <class T>
T* pooled(T* a, double duration = 0) {
    a->autorelease();
    (void)duration;
    return a;
}
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}
}  // namespace


// --- moves -------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 to) {
    auto* a = new MoveTo();
    a->setDuration(duration);
    a->to_ = to;
    return pooled(a);
}
void MoveTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // Read here and not in create(): inside a Sequence, earlier steps may have moved the node by
    // the time this one starts.
    from_ = t->getPosition();
}
void MoveTo::update(float t) { target_->setPosition(from_ + (to_ - from_) * t); }

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new MoveBy();
    a->setDuration(duration);
    a->delta_ = delta;
    return pooled(a);
}
void MoveBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getPosition();
}
void MoveBy::update(float t) { target_->setPosition(from_ + delta_ * t); }

// --- scales and rotations ----------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->setDuration(duration);
    a->toX_ = sx;
    a->toY_ = sy;
    return pooled(a);
}
void ScaleTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleTo::update(float t) {
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->setDuration(duration);
    a->byX_ = sx;
    a->byY_ = sy;
    return pooled(a);
}
void ScaleBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleBy::update(float t) {
    // The factor itself runs from 1 to byX_: a start scale of 2 with byX_ = 3 gives 2 * (1 + 2 *
    // 0.5) = 4 halfway and 6 at the end.
    target_->setScale(fromX_ * (1 + (byX_ - 1) * t), fromY_ * (1 + (byY_ - 1) * t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->setDuration(duration);
    a->to_ = degrees;
    return pooled(a);
}
void RotateTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // Turn the short way round from wherever the node stands now.
    from_ = std::fmod(t->getRotation(), 360.0f);
    // From 350 to 10 the raw difference is -340, which is below -180 and becomes 20, so the node
    // ends at 370, the same angle as 10.
    diff_ = to_ - from_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) { target_->setRotation(from_ + diff_ * t); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->setDuration(duration);
    a->by_ = degrees;
    return pooled(a);
}
void RotateBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getRotation();
}
void RotateBy::update(float t) { target_->setRotation(from_ + by_ * t); }

// --- jumps -------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->setDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    a->jumps_ = std::max(1, jumps);
    return pooled(a);
}
void JumpBy::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getPosition();
}
void JumpBy::update(float t) {
    float frac = std::fmod(t * float(jumps_), 1.0f);
    if (t >= 1) frac = 0;
    // A parabola that is 0 at both ends of a hop and height_ in its middle, since 4 * 0.5 * 0.5 =
    // 1. With two jumps, t = 0.25 gives frac 0.5, the top of the first hop.
    float y = height_ * 4 * frac * (1 - frac);
    target_->setPosition(from_ + delta_ * t + Vec2(0, y));
}

JumpTo* JumpTo::create(float duration, Vec2 to, float height, int jumps) {
    auto* a = new JumpTo();
    a->setDuration(duration);
    a->to_ = to;
    a->height_ = height;
    a->jumps_ = std::max(1, jumps);
    return pooled(a);
}
void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    // The base start has to run first, as it fills from_; JumpBy::update() then does the whole
    // motion.
    delta_ = to_ - from_;
}

// --- appearance --------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->setDuration(duration);
    a->to_ = opacity;
    return pooled(a);
}
void FadeTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float t) { target_->setOpacity(lerp8(from_, to_, t)); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->setDuration(duration);
    a->to_ = {r, g, b};
    return pooled(a);
}
void TintTo::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float t) {
    target_->setColor({lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)});
}

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    a->setDuration(duration);
    a->times_ = std::max(1, times);
    return pooled(a);
}
void Blink::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    originalVisible_ = t->isVisible();
}
void Blink::update(float t) {
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / float(times_);
    // The node is hidden in the first half of each slice and shown in the second. With two blinks
    // a slice is 0.5: t = 0.3 leaves 0.3, above 0.25, so shown; t = 0.6 leaves 0.1, so hidden.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}
void Blink::stop() {
    // A stop during a hidden half would otherwise leave the node invisible. This must come before
    // the base stop(), which clears target_.
    if (target_) target_->setVisible(originalVisible_);
    FiniteTimeAction::stop();
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->setDuration(duration);
    return pooled(a);
}

// --- instants ----------------------------------------------------------------------------

Show* Show::create() { return pooled(new Show()); }
void Show::update(float) { target_->setVisible(true); }
Hide* Hide::create() { return pooled(new Hide()); }
void Hide::update(float) { target_->setVisible(false); }
Place* Place::create(Vec2 p) {
    auto* a = new Place();
    a->p_ = p;
    return pooled(a);
}
void Place::update(float) { target_->setPosition(p_); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return pooled(a);
}
void CallFunc::update(float) {
    if (called_) return;
    // Set before the call, so an update() arriving from inside fn does not call again; nor do the
    // later ones from a Spawn, which keeps updating its zero-length children.
    called_ = true;
    if (fn_) {
        // The call may stop this very action and drop the last reference to it.
        retain();
        auto fn = fn_;
        fn();
        release();
    }
}

RemoveSelf* RemoveSelf::create() { return pooled(new RemoveSelf()); }
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParent();
}

// --- composites --------------------------------------------------------------------------

CompositeAction::~CompositeAction() {
    for (auto* c : children_) c->release();
}

void CompositeAction::adopt(std::vector<FiniteTimeAction*> children) {
    // Null entries are dropped, so a list of steps may contain gaps; the others stay retained
    // until the destructor.
    for (auto* c : children)
        if (c) {
            c->retain();
            children_.push_back(c);
        }
}

void CompositeAction::stop() {
    // Children not yet started, or already stopped, have no target and are passed over. The
    // running ones get their chance to clean up, as Blink does with visibility.
    for (auto* c : children_)
        if (c->getTarget()) c->stop();
    FiniteTimeAction::stop();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    return create(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    auto* s = new Sequence();
    s->adopt(steps);
    double at = 0;
    // Walks the adopted children and not steps, so starts_ and children_ keep matching indices
    // after nulls were dropped. Durations 1, 0 and 2 give starts 0, 1 and 1 and a length of 3.
    for (auto* c : s->children_) {
        s->starts_.push_back(at);
        at += c->getDuration();
    }
    s->setDuration(at);
    return pooled(s);
}

FiniteTimeAction* Sequence::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto* a : children_) c.push_back(a->clone());
    return create(c);
}

void Sequence::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    // Time since the sequence began; each child sees exactly its own share, so nothing drifts.
    double now = duration_ > 0 ? double(t) * duration_ : (t >= 1 ? 0.0 : -1.0);
    if (t >= 1) now = duration_;
    // A child such as CallFunc may stop this sequence and drop its last reference; the extra one
    // keeps the members valid until the loop has tested target_ again.
    retain();
    // One update may finish several children. With lengths 1, 0 and 2 and t = 0.5, now is 1.5: the
    // first two are completed and stopped, and the third is started and gets 0.5 / 2 = 0.25.
    while (current_ < children_.size() && target_) {
        FiniteTimeAction* c = children_[current_];
        double start = starts_[current_];
        double end = start + c->getDuration();
        // Holds back a zero-length sequence, whose now is -1 until t reaches 1.
        if (now < start) break;
        if (!currentStarted_) {
            c->startWithTarget(target_);
            currentStarted_ = true;
        }
        if (now >= end) {
            c->update(1.0f);
            // That update may have stopped the whole sequence, and this child with it; the check
            // avoids a second stop().
            if (c->getTarget()) c->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        c->update(float((now - start) / c->getDuration()));
        break;
    }
    release();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> parts) {
    return create(std::vector<FiniteTimeAction*>(parts));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* s = new Spawn();
    s->adopt(parts);
    double d = 0;
    for (auto* c : s->children_) d = std::max(d, c->getDuration());
    s->setDuration(d);
    return pooled(s);
}

FiniteTimeAction* Spawn::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto* a : children_) c.push_back(a->clone());
    return create(c);
}

void Spawn::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    for (auto* c : children_) c->startWithTarget(t);
}

void Spawn::update(float t) {
    double now = double(t) * duration_;
    for (auto* c : children_) {
        if (!c->getTarget()) continue;
        double d = c->getDuration();
        // With lengths 1 and 4 and t = 0.5, now is 2: the first part stays at 1 and the second
        // gets 0.5. A zero-length part gets 1 from the first update on.
        float local = d > 0 ? float(std::min(1.0, now / d)) : 1.0f;
        if (t >= 1) local = 1;
        c->update(local);
    }
}

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    auto* r = new Repeat();
    r->adopt({inner});
    r->times_ = times;
    // inner must not be null: adopt() would skip it, but its duration is read here and update()
    // relies on children_[0].
    r->setDuration(inner->getDuration() * times);
    return pooled(r);
}

void Repeat::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    done_ = 0;
    if (times_ > 0) children_[0]->startWithTarget(t);
}

void Repeat::update(float t) {
    FiniteTimeAction* inner = children_[0];
    if (times_ == 0) return;
    double d = inner->getDuration();
    double now = t >= 1 ? duration_ : double(t) * duration_;
    // The number of rounds that should be complete by now. For a 2 s action repeated 3 times, t =
    // 0.75 gives now = 4.5 and round 2; the loop catches up to there and the third round gets 0.5
    // / 2 = 0.25. Zero-length rounds are all run at once.
    unsigned round = d > 0 ? unsigned(std::min<double>(times_, std::floor(now / d))) : times_;
    while (done_ < round && done_ < times_) {
        inner->update(1.0f);
        // Stopped before the restart so that temporary changes are undone before the next start
        // samples the node; a Blink would otherwise record the wrong visibility if ended midway.
        inner->stop();
        ++done_;
        if (done_ < times_) inner->startWithTarget(target_);
    }
    if (done_ < times_ && d > 0) inner->update(float((now - done_ * d) / d));
}

EaseAction* EaseAction::create(Curve curve, FiniteTimeAction* inner, float period) {
    auto* e = new EaseAction();
    e->adopt({inner});
    e->curve_ = curve;
    e->period_ = period;
    e->setDuration(inner->getDuration());
    return pooled(e);
}

void EaseAction::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    children_[0]->startWithTarget(t);
}

void EaseAction::update(float t) {
    using C = Curve;
    float e = t;
    switch (curve_) {
        case C::BackIn: e = easing::backIn(t); break;
        case C::BackOut: e = easing::backOut(t); break;
        case C::BackInOut: e = easing::backInOut(t); break;
        case C::SineIn: e = easing::sineIn(t); break;
        case C::SineOut: e = easing::sineOut(t); break;
        case C::SineInOut: e = easing::sineInOut(t); break;
        case C::BounceIn: e = easing::bounceIn(t); break;
        case C::BounceOut: e = easing::bounceOut(t); break;
        case C::BounceInOut: e = easing::bounceInOut(t); break;
        case C::ElasticIn: e = easing::elasticIn(t, period_); break;
        case C::ElasticOut: e = easing::elasticOut(t, period_); break;
        case C::ElasticInOut: e = easing::elasticInOut(t, period_); break;
    }
    // The inner action must land exactly on its end state, whatever rounding the curve leaves at t
    // = 1.
    if (t >= 1) e = 1;
    children_[0]->update(e);
}

}  // namespace ww
