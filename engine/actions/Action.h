// Timed changes of a node. An interval action maps its elapsed fraction to the node's state;
// composites hand leftover time to their next step so long chains never drift.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace ww {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds; returns the part of dt left over once the action finished.
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration: step() advances the clock, update(t) applies fraction t in [0, 1].
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return started_ && elapsed_ >= duration_; }
    virtual void update(float t) = 0;
    // Fresh, unstarted copy, so one description can run in several places.
    virtual FiniteTimeAction* clone() const = 0;

protected:
    void setDuration(double d) { duration_ = d > 0 ? d : 0; }
    double duration_ = 0;
    double elapsed_ = 0;
    bool started_ = false;
    bool firstStep_ = true;
};

// Runs its inner action again and again, carrying leftover time into the next round.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    FiniteTimeAction* inner() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;
};

// Runs the actions of every node; an action whose node is not in the running scene waits.
class ActionManager {
public:
    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeAllFrom(Node* target);
    void removeByTag(int tag, Node* target);
    Action* getByTag(int tag, Node* target) const;
    unsigned countFor(const Node* target) const;
    void tick(float dt);
    size_t size() const { return entries_.size(); }
    // While on, new actions begin at the frame's current time: their first tick steps them by 0, not
    // by the frame's dt (for actions run from timers, after the clock has already moved on).
    void holdNewActions(bool on) { holdNew_ = on; }

private:
    struct Entry {
        Action* action;
        Node* target;
        bool dead;
        bool held;
    };
    void purge();
    std::vector<Entry> entries_;
    bool ticking_ = false;
    bool holdNew_ = false;
};

}  // namespace ww
