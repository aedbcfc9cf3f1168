/*
 * Runs posted functions, per-frame updates and timed calls, in that order, once per tick.
 * Cancelling only marks an entry dead, and timers scheduled while ticking_ is set wait in added_,
 * so the indices tick collects stay valid until it tidies the lists at the end. Targets are raw
 * pointers, so a node must call unscheduleAll before it dies.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace ww {

namespace {
// Absorbs rounding when times are compared; an interval this small counts as every frame.
constexpr double kEpsilon = 1e-7;
}

Scheduler::Timer* Scheduler::find(const Node* target, const Key& key) {
    // Dead timers are skipped, so a cancelled key can be scheduled again within the same tick.
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const Key& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(Node* target, Key key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay) {
    if (Timer* t = find(target, key)) {
        // The time already set for the next call stays; the new interval counts from there.
        t->interval = interval;
        return;
    }
    // Without a delay the first call waits one interval: interval 2 gives calls at 2 and 4, and
    // delay 0.5 makes them 0.5 and 2.5.
    Timer t{target, std::move(key), std::move(fn), interval, repeat,
            delay > 0 ? double(delay) : double(interval), 0, false, nextOrder_++};
    (ticking_ ? added_ : timers_).push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const Key& key) {
    if (Timer* t = find(target, key)) t->dead = true;
}

bool Scheduler::isScheduled(const Node* target, const Key& key) const { return find(target, key) != nullptr; }

void Scheduler::scheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (!u.dead && u.target == target) return;
    updates_.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t.target == target) t.dead = true;
    unscheduleUpdate(target);
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list) n += !t.dead;
    return n;
}

// The lock covers only posted_; the other methods take none and belong on the thread that calls
// tick.
void Scheduler::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Scheduler::tick(float dtf) {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        // Swapping lets the functions run unlocked, so one may post another, which then runs in
        // the next tick.
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();

    const double dt = dtf;
    ticking_ = true;

    // Entries are copied and the size is reread because update may append here; a target added
    // that way still gets its update this frame.
    for (size_t i = 0; i < updates_.size(); ++i) {
        Update u = updates_[i];
        if (!u.dead && u.target->isRunning()) u.target->update(dtf);
    }

    // Collect every call that falls inside this frame, then run them in time order.
    struct Due {
        double at;
        uint64_t order;
        size_t index;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        // untilNext is left alone for a node that is not running, so its timers pause.
        if (t.dead || !t.target->isRunning()) continue;
        double at = t.untilNext;
        unsigned calls = t.timesCalled;
        // With interval 0.1, untilNext 0.1 and dt 0.25, calls fall due at 0.1 and 0.2, and 0.3 -
        // 0.25 leaves 0.05 for the next frame.
        while (at <= dt + kEpsilon) {
            due.push_back({std::max(at, 0.0), t.order, i});
            ++calls;
            if (t.repeat != kRepeatForever && calls > t.repeat) break;
            // An every-frame timer runs once per frame, however short the frame.
            if (t.interval <= kEpsilon) break;
            at += t.interval;
        }
        t.untilNext = (t.interval <= kEpsilon && at <= dt + kEpsilon) ? 0.0 : at - dt;
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.at < b.at - kEpsilon || (std::abs(a.at - b.at) <= kEpsilon && a.order < b.order);
    });
    for (const Due& d : due) {
        Timer* t = &timers_[d.index];
        // An earlier call in this frame may have cancelled this one.
        if (t->dead) continue;
        ++t->timesCalled;
        bool last = t->repeat != kRepeatForever && t->timesCalled > t->repeat;
        // Marked before the call, so the function can schedule its own key anew.
        if (last) t->dead = true;
        // Timers with an interval receive that interval, even when a long frame runs several calls
        // together.
        float elapsed = float(t->interval > kEpsilon ? t->interval : dt);
        // Copy: the call may schedule more timers and move the vector.
        auto fn = t->fn;
        fn(elapsed);
    }

    ticking_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
    // Timers added during the tick start counting with the next one; those cancelled meanwhile are
    // dropped.
    for (auto& t : added_)
        if (!t.dead) timers_.push_back(std::move(t));
    added_.clear();
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
                   updates_.end());
}

}  // namespace ww
