// The concrete actions: moves, scales, rotations, jumps, fades, tints, blinks, instant steps,
// sequences, spawns, repeats and easings. Every create() returns an autoreleased action.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace ww {

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 to);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    // A clone is rebuilt from the description alone, so from_, the progress and the tag are not
    // carried over.
    FiniteTimeAction* clone() const override { return create(float(duration_), to_); }
protected:
    Vec2 to_, from_;
};

// Relative to the position found at start, so repeating it moves the node on by delta_ each round.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), delta_); }
private:
    Vec2 delta_, from_;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), toX_, toY_); }
private:
    // create() fills toX_ and toY_, so instances have to come from there; the from values mean
    // something only after startWithTarget().
    float toX_, toY_, fromX_ = 0, fromY_ = 0;
};

// Multiplies the scale found at start, so a factor of 1 leaves that axis alone and repeated runs
// compound: a factor of 2 run twice gives 4.
class ScaleBy : public FiniteTimeAction {
public:
    static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), byX_, byY_); }
private:
    float byX_, byY_, fromX_ = 0, fromY_ = 0;
};

class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), to_); }
private:
    // diff_ is the signed turn to make, worked out at start; from_ + diff_ equals to_ up to full
    // turns.
    float to_, from_ = 0, diff_ = 0;
};

// The turn is taken as given and not shortened: by_ = 720 makes two full turns, and -90 a quarter
// turn back.
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), by_); }
private:
    float by_, from_ = 0;
};

class JumpBy : public FiniteTimeAction {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), delta_, height_, jumps_); }
protected:
    Vec2 delta_, from_;
    float height_ = 0;
    // create() keeps this at 1 or more; with 0 the node would slide along without a hop.
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 to, float height, int jumps);
    void startWithTarget(Node* t) override;
    // Passes to_ and not the delta_ computed from it, since the copy may start from another place.
    FiniteTimeAction* clone() const override { return create(float(duration_), to_, height_, jumps_); }
private:
    Vec2 to_;
};

class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), to_); }
private:
    uint8_t to_ = 255, from_ = 255;
};

// A shorthand that yields a plain FadeTo. It does not set the opacity to 0 first, so a node
// already at 255 shows no change.
struct FadeIn {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 0); }
};

class TintTo : public FiniteTimeAction {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(float(duration_), to_.r, to_.g, to_.b); }
private:
    Color3B to_, from_;
};

// Runs times_ cycles, each beginning hidden. At the end the visibility found at start comes back,
// so a node that was hidden ends hidden.
class Blink : public FiniteTimeAction {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override { return create(float(duration_), times_); }
private:
    int times_ = 1;
    bool originalVisible_ = true;
};

// Takes up time and changes nothing: in a Sequence its length pushes back the start of the steps
// after it.
class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    FiniteTimeAction* clone() const override { return create(float(duration_)); }
};

// Zero-length steps that take effect in the frame they are reached.
class InstantAction : public FiniteTimeAction {};

class Show : public InstantAction {
public:
    static Show* create();
    void update(float) override;
    FiniteTimeAction* clone() const override { return create(); }
};

class Hide : public InstantAction {
public:
    static Hide* create();
    void update(float) override;
    FiniteTimeAction* clone() const override { return create(); }
};

class Place : public InstantAction {
public:
    static Place* create(Vec2 p);
    void update(float) override;
    FiniteTimeAction* clone() const override { return create(p_); }
private:
    Vec2 p_;
};

class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float) override;
    // Copies the callable with its captures, so objects captured by pointer are shared between
    // both actions.
    FiniteTimeAction* clone() const override { return create(fn_); }
private:
    std::function<void()> fn_;
    bool called_ = false;
public:
    // Clearing called_ at each start lets a Repeat run fn_ once in every round.
    void startWithTarget(Node* t) override { FiniteTimeAction::startWithTarget(t); called_ = false; }
};

class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    void update(float) override;
    FiniteTimeAction* clone() const override { return create(); }
};

// Base of the actions that own other actions.
class CompositeAction : public FiniteTimeAction {
public:
    ~CompositeAction() override;
    void stop() override;
protected:
    void adopt(std::vector<FiniteTimeAction*> children);
    // Non-null and retained, in the order given. The parent starts, updates and stops them itself,
    // so they must not also be added to an ActionManager, which would drive them twice.
    std::vector<FiniteTimeAction*> children_;
};

// Runs its children one after another on a timeline as long as their durations together. An empty
// one has length 0 and finishes on its first step.
class Sequence : public CompositeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
private:
    // Start time of the child at the same index, in seconds from the start of the sequence.
    std::vector<double> starts_;
    // Moves only forward during a run, and equals children_.size() once the last child is done.
    size_t current_ = 0;
    // Whether the child at current_ has been started. That waits until its time comes, so it
    // samples the node as the previous step left it.
    bool currentStarted_ = false;
};

// Runs its children side by side and lasts as long as the longest; shorter ones keep receiving 1
// after their end.
class Spawn : public CompositeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> parts);
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
};

// Runs its one child times_ times in a row; with 0 it has no length and never starts the child.
class Repeat : public CompositeAction {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    // The child holds run state, so the copy needs a clone of it and not the same pointer.
    FiniteTimeAction* clone() const override { return create(children_[0]->clone(), times_); }
private:
    unsigned times_ = 1;
    // Rounds completed in this run, never more than times_.
    unsigned done_ = 0;
};

// Remaps the fraction of the wrapped action.
class EaseAction : public CompositeAction {
public:
    // A value added here needs its own case in update(), or the fraction passes through unchanged.
    enum class Curve { BackIn, BackOut, BackInOut, SineIn, SineOut, SineInOut, BounceIn, BounceOut,
                       BounceInOut, ElasticIn, ElasticOut, ElasticInOut };
    // Only the three elastic curves use period. inner must not be null, as its duration is read at
    // once.
    static EaseAction* create(Curve curve, FiniteTimeAction* inner, float period = 0.3f);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override { return create(curve_, children_[0]->clone(), period_); }
private:
    Curve curve_ = Curve::SineIn;
    float period_ = 0.3f;
};

// These structs only pick a curve: what create() returns is an EaseAction. SineInOut and
// BounceInOut have no shorthand here and are reached through EaseAction::create().
struct EaseBackInOut { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::BackInOut, a); } };
struct EaseBackOut { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::BackOut, a); } };
struct EaseBackIn { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::BackIn, a); } };
struct EaseSineIn { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::SineIn, a); } };
struct EaseSineOut { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::SineOut, a); } };
struct EaseBounceIn { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::BounceIn, a); } };
struct EaseBounceOut { static EaseAction* create(FiniteTimeAction* a) { return EaseAction::create(EaseAction::Curve::BounceOut, a); } };
struct EaseElasticIn { static EaseAction* create(FiniteTimeAction* a, float period = 0.3f) { return EaseAction::create(EaseAction::Curve::ElasticIn, a, period); } };
struct EaseElasticOut { static EaseAction* create(FiniteTimeAction* a, float period = 0.3f) { return EaseAction::create(EaseAction::Curve::ElasticOut, a, period); } };
struct EaseElasticInOut { static EaseAction* create(FiniteTimeAction* a, float period = 0.3f) { return EaseAction::create(EaseAction::Curve::ElasticInOut, a, period); } };

}  // namespace ww
