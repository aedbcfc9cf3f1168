/*
 * Drives actions from the frame clock. ActionManager retains an action, starts it, steps it on
 * each tick while its node is running, and releases it once it is done or removed. An interval
 * action turns elapsed time into a fraction for update(). Removal during a tick only marks the
 * entry dead, and purge() erases it after the loop, so indices stay valid while steps run
 * callbacks.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace ww {

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
    firstStep_ = true;
}

double FiniteTimeAction::step(double dt) {
    // Nothing to divide by: the end state is applied at once and all of dt is handed back.
    // isDone() then holds because 0 >= 0.
    if (duration_ <= 0) {
        update(1.0f);
        elapsed_ = 0;
        return dt;
    }
    elapsed_ += dt;
    double t = std::min(1.0, elapsed_ / duration_);
    update(float(t));
    // With a duration of 1 and elapsed_ at 1.2, update() got the clamped 1 and the caller gets 0.2
    // to spend on what follows.
    return elapsed_ > duration_ ? elapsed_ - duration_ : 0.0;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
    auto* r = new RepeatForever();
    r->inner_ = inner;
    inner->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

double RepeatForever::step(double dt) {
    // A zero-length round would spin forever inside one frame; such a loop runs once per frame.
    if (inner_->getDuration() <= 0) {
        inner_->step(dt);
        inner_->startWithTarget(target_);
        return 0;
    }
    double left = inner_->step(dt);
    // One long frame may hold several rounds. With a 1 s inner action and dt = 2.5, the first step
    // leaves 1.5, the restarted one 0.5, and the third takes that 0.5 and is not done, which ends
    // the loop.
    while (inner_->isDone()) {
        inner_->startWithTarget(target_);
        if (left <= 0) break;
        left = inner_->step(left);
    }
    return 0;
}

void ActionManager::add(Action* action, Node* target) {
    action->retain();
    entries_.push_back({action, target, false, holdNew_});
    action->startWithTarget(target);
}

void ActionManager::remove(Action* action) {
    for (auto& e : entries_)
        if (e.action == action && !e.dead) {
            e.dead = true;
            e.action->stop();
        }
    purge();
}

void ActionManager::removeAllFrom(Node* target) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead) {
            e.dead = true;
            e.action->stop();
        }
    purge();
}

void ActionManager::removeByTag(int tag, Node* target) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) {
            e.dead = true;
            e.action->stop();
            break;
        }
    purge();
}

Action* ActionManager::getByTag(int tag, Node* target) const {
    for (auto& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) return e.action;
    return nullptr;
}

unsigned ActionManager::countFor(const Node* target) const {
    unsigned n = 0;
    for (auto& e : entries_) n += (e.target == target && !e.dead);
    return n;
}

void ActionManager::purge() {
    if (ticking_) return;
    std::vector<Action*> gone;
    for (auto& e : entries_)
        if (e.dead) gone.push_back(e.action);
    if (gone.empty()) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
    // Released after the list is consistent: a destructor may stop further actions.
    for (Action* a : gone) a->release();
}

void ActionManager::tick(float dt) {
    ticking_ = true;
    // Actions started during this tick (by a call step) begin on the next one.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because a step that adds an action may reallocate entries_ and leave a reference
        // dangling.
        Entry e = entries_[i];
        entries_[i].held = false;
        if (e.dead || !e.target->isRunning()) continue;
        e.action->retain();
        e.action->step(e.held ? 0.0 : dt);
        // Looks at the stored entry and not the copy: the step may have removed this action, and
        // then stop() has already run.
        if (!entries_[i].dead && e.action->isDone()) {
            entries_[i].dead = true;
            e.action->stop();
        }
        e.action->release();
    }
    ticking_ = false;
    purge();
}

}  // namespace ww
