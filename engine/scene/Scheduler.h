// Timers of nodes: per-frame updates first, then interval timers in the order they fall due.
// A timer whose node is not in the running scene waits; a node's cleanup removes its timers.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Selector.h"

namespace ww {

class Node;

class Scheduler {
public:
    struct Key {
        Selector sel;
        std::string name;
        bool operator==(const Key& o) const { return sel == o.sel && name == o.name; }
    };

    void schedule(Node* target, Key key, std::function<void(float)> fn, float interval,
                  unsigned repeat, float delay);
    void unschedule(Node* target, const Key& key);
    bool isScheduled(const Node* target, const Key& key) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void unscheduleAll(Node* target);

    // Safe from any thread: `fn` runs on the main thread at the start of the next tick.
    void performInMainThread(std::function<void()> fn);

    void tick(float dt);
    size_t timerCount() const;

private:
    struct Timer {
        Node* target;
        Key key;
        std::function<void(float)> fn;
        double interval;
        unsigned repeat;
        double untilNext;  // seconds until the next call
        unsigned timesCalled = 0;
        bool dead = false;
        uint64_t order;
    };
    struct Update {
        Node* target;
        bool dead = false;
    };
    Timer* find(const Node* target, const Key& key);
    const Timer* find(const Node* target, const Key& key) const;

    std::vector<Timer> timers_;
    std::vector<Timer> added_;  // scheduled during a tick: they start counting on the next one
    std::vector<Update> updates_;
    bool ticking_ = false;
    uint64_t nextOrder_ = 0;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace ww
