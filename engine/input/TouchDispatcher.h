// Delivers touches: targeted handlers first by ascending priority (equal priorities keep the order
// they registered in), each claiming and maybe swallowing a touch; then all-touches handlers get the rest.
#pragma once
#include <map>
#include <vector>

#include "engine/input/Touch.h"

namespace ww {

class TouchDispatcher {
public:
    ~TouchDispatcher();
    void addTargeted(TargetedTouchHandler* h, int priority, bool swallows);
    void addAllTouches(AllTouchesHandler* h, int priority);
    // Takes effect at once: a removed handler gets nothing more, not even the rest of this event.
    void remove(const void* handler);
    bool isRegistered(const void* handler) const;

    void addBackKey(BackKeyHandler* h);
    void removeBackKey(BackKeyHandler* h);

    // Raw input from the host, in design units. Queued, then delivered at the start of a frame.
    void queueTouch(TouchPhase phase, int id, Vec2 at);
    void queueBackKey();
    void flush();
    // Drops queued input and ends the touches in flight (scene transitions, focus loss).
    void cancelAll();
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);
    void dispatchBackKey();

private:
    struct Targeted {
        TargetedTouchHandler* h;
        int priority;
        bool swallows;
        uint64_t order;
        std::vector<Touch*> claimed;
        bool dead = false;
    };
    struct All {
        AllTouchesHandler* h;
        int priority;
        uint64_t order;
        bool dead = false;
    };
    struct Queued {
        TouchPhase phase;
        int id;
        Vec2 at;
        bool back;
    };
    void purge();

    std::vector<Targeted> targeted_;
    std::vector<All> all_;
    // Handlers registered while an event is being delivered join after it.
    std::vector<Targeted> addedTargeted_;
    std::vector<All> addedAll_;
    std::vector<BackKeyHandler*> back_;
    std::vector<Queued> queue_;
    std::map<int, Touch*> touches_;
    uint64_t order_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace ww
