/*
 * Collects touch and back key input in a queue and delivers it when flush() runs. Each finger that
 * is down has one Touch in touches_, which holds a reference until the finger ends or is
 * cancelled. Targeted handlers are asked first, in priority order, and what they do not swallow
 * goes on to the handlers of all touches. Callbacks may add or remove handlers: while dispatching_
 * is above zero such changes are only noted, and purge() applies them when the outermost dispatch
 * ends.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace ww {

TouchDispatcher::~TouchDispatcher() {
    for (auto& [id, t] : touches_) t->release();
}

void TouchDispatcher::addTargeted(TargetedTouchHandler* h, int priority, bool swallows) {
    // A second registration is ignored, and the first keeps its priority and swallow setting.
    if (isRegistered(h)) return;
    Targeted t{h, priority, swallows, order_++, {}};
    // The new entry waits aside, because an insertion would shift the indexes dispatch() is using.
    // It takes no part in the current delivery.
    if (dispatching_) {
        addedTargeted_.push_back(std::move(t));
        return;
    }
    // Lower priorities come first, and upper_bound puts a newcomer after its equals: adding 0 to
    // the priorities 0, 0, 5 inserts at index 2.
    auto it = std::upper_bound(targeted_.begin(), targeted_.end(), priority,
                               [](int p, const Targeted& e) { return p < e.priority; });
    targeted_.insert(it, std::move(t));
}

void TouchDispatcher::addAllTouches(AllTouchesHandler* h, int priority) {
    if (isRegistered(h)) return;
    All a{h, priority, order_++};
    if (dispatching_) {
        addedAll_.push_back(a);
        return;
    }
    auto it = std::upper_bound(all_.begin(), all_.end(), priority,
                               [](int p, const All& e) { return p < e.priority; });
    all_.insert(it, a);
}

// Entries are marked first and erased by purge(), at once when idle or after the running dispatch.
// Matching is by raw address, so pass the same interface pointer that was registered; another base
// of the same object may have a different address.
void TouchDispatcher::remove(const void* handler) {
    for (auto* list : {&targeted_, &addedTargeted_})
        for (auto& t : *list)
            if (static_cast<const void*>(t.h) == handler) t.dead = true;
    for (auto* list : {&all_, &addedAll_})
        for (auto& a : *list)
            if (static_cast<const void*>(a.h) == handler) a.dead = true;
    purge();
}

// Dead entries do not count, so a handler removed during a dispatch can register again before it
// ends; it gets a new entry without claimed touches.
bool TouchDispatcher::isRegistered(const void* handler) const {
    for (auto* list : {&targeted_, &addedTargeted_})
        for (auto& t : *list)
            if (!t.dead && static_cast<const void*>(t.h) == handler) return true;
    for (auto* list : {&all_, &addedAll_})
        for (auto& a : *list)
            if (!a.dead && static_cast<const void*>(a.h) == handler) return true;
    return false;
}

void TouchDispatcher::addBackKey(BackKeyHandler* h) {
    if (std::find(back_.begin(), back_.end(), h) == back_.end()) back_.push_back(h);
}

void TouchDispatcher::removeBackKey(BackKeyHandler* h) {
    auto it = std::find(back_.begin(), back_.end(), h);
    // The slot is emptied rather than erased, since dispatchBackKey() may be walking the list by
    // index.
    if (it != back_.end()) *it = nullptr;
    if (!dispatching_) back_.erase(std::remove(back_.begin(), back_.end(), nullptr), back_.end());
}

void TouchDispatcher::purge() {
    if (dispatching_) return;
    targeted_.erase(std::remove_if(targeted_.begin(), targeted_.end(), [](auto& t) { return t.dead; }),
                    targeted_.end());
    all_.erase(std::remove_if(all_.begin(), all_.end(), [](auto& a) { return a.dead; }), all_.end());
    back_.erase(std::remove(back_.begin(), back_.end(), nullptr), back_.end());
    // Moved out before being added again: isRegistered() also searches the waiting list and would
    // refuse entries still in it. With dispatching_ at zero, addTargeted now inserts them in
    // order.
    auto added = std::move(addedTargeted_);
    addedTargeted_.clear();
    for (auto& t : added)
        if (!t.dead) addTargeted(t.h, t.priority, t.swallows);
    auto addedAll = std::move(addedAll_);
    addedAll_.clear();
    for (auto& a : addedAll)
        if (!a.dead) addAllTouches(a.h, a.priority);
}

void TouchDispatcher::queueTouch(TouchPhase phase, int id, Vec2 at) { queue_.push_back({phase, id, at, false}); }
void TouchDispatcher::queueBackKey() { queue_.push_back({TouchPhase::Began, 0, {}, true}); }

void TouchDispatcher::flush() {
    // Taking the queue first means input queued by a callback waits for the next flush.
    auto q = std::move(queue_);
    queue_.clear();
    for (const Queued& e : q) {
        if (e.back) {
            if (enabled_) dispatchBackKey();
            continue;
        }
        Touch* t = nullptr;
        auto it = touches_.find(e.id);
        if (e.phase == TouchPhase::Began) {
            if (it != touches_.end()) continue;  // a finger cannot go down twice
            t = new Touch(e.id, e.at);
            touches_[e.id] = t;
        } else {
            // A move or end without a known start is dropped, as happens to fingers still down
            // after cancelAll().
            if (it == touches_.end()) continue;
            t = it->second;
            t->moveTo(e.at);
        }
        // While disabled, touches are still tracked and moved, but no handler hears of them.
        if (enabled_) dispatch(e.phase, {t});
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) {
            // The reference is given up after the handlers have seen the last phase; one that
            // keeps the Touch longer must retain it.
            touches_.erase(e.id);
            t->release();
        }
    }
}

void TouchDispatcher::cancelAll() {
    queue_.clear();
    // The copy takes over the references and the map is emptied before any callback, so later
    // input for these ids finds no touch.
    auto live = touches_;
    touches_.clear();
    for (auto& [id, t] : live) {
        if (enabled_) dispatch(TouchPhase::Cancelled, {t});
        t->release();
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    ++dispatching_;
    // A working copy, from which swallowed touches are removed; handlers further on see only what
    // is left.
    std::vector<Touch*> rest = touches;
    size_t n = targeted_.size();
    for (size_t i = 0; i < n && !rest.empty(); ++i) {
        for (auto it = rest.begin(); it != rest.end();) {
            // Checked for each touch, because a callback may have removed this handler.
            if (targeted_[i].dead) break;
            TargetedTouchHandler* h = targeted_[i].h;
            Touch* t = *it;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = h->touchBegan(t);
                // No claim is kept for a handler that removed itself inside touchBegan.
                if (claimed && !targeted_[i].dead) targeted_[i].claimed.push_back(t);
            } else {
                auto& cl = targeted_[i].claimed;
                // Later phases go only to handlers that claimed this touch when it began.
                auto c = std::find(cl.begin(), cl.end(), t);
                if (c != cl.end()) {
                    claimed = true;
                    // Erased before the callback, while the iterator is known to be valid; a
                    // callback can start another dispatch that changes the list.
                    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) cl.erase(c);
                    if (phase == TouchPhase::Moved) h->touchMoved(t);
                    else if (phase == TouchPhase::Ended) h->touchEnded(t);
                    else h->touchCancelled(t);
                }
            }
            // A claim without swallowing lets the touch go on, so several handlers can follow one
            // finger.
            if (claimed && targeted_[i].swallows) it = rest.erase(it);
            else ++it;
        }
    }
    if (!rest.empty()) {
        size_t m = all_.size();
        for (size_t i = 0; i < m; ++i) {
            if (all_[i].dead) continue;
            AllTouchesHandler* h = all_[i].h;
            switch (phase) {
                case TouchPhase::Began: h->touchesBegan(rest); break;
                case TouchPhase::Moved: h->touchesMoved(rest); break;
                case TouchPhase::Ended: h->touchesEnded(rest); break;
                case TouchPhase::Cancelled: h->touchesCancelled(rest); break;
            }
        }
    }
    --dispatching_;
    purge();
}

// Calls the registered handlers in the order they were added; none can stop the key from reaching
// the next. The count is fixed first, so one added by a callback waits for the next key press.
void TouchDispatcher::dispatchBackKey() {
    ++dispatching_;
    size_t n = back_.size();
    for (size_t i = 0; i < n; ++i)
        if (back_[i]) back_[i]->backKeyPressed();
    --dispatching_;
    purge();
}

}  // namespace ww
