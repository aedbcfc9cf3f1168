// One finger on the screen, located in design units with the origin at the bottom left.
#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <vector>

namespace ww {

class Touch : public Ref {
public:
    Touch(int id, Vec2 at) : id_(id), location_(at), previous_(at), start_(at) {}
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 at) { previous_ = location_; location_ = at; }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A handler that takes one touch at a time and claims it in began().
class TargetedTouchHandler {
public:
    virtual ~TargetedTouchHandler() = default;
    virtual bool touchBegan(Touch* t) = 0;
    virtual void touchMoved(Touch* t) { (void)t; }
    virtual void touchEnded(Touch* t) { (void)t; }
    virtual void touchCancelled(Touch* t) { (void)t; }
};

// A handler that receives every unswallowed touch of an event as one set.
class AllTouchesHandler {
public:
    virtual ~AllTouchesHandler() = default;
    virtual void touchesBegan(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void touchesMoved(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void touchesEnded(const std::vector<Touch*>& ts) { (void)ts; }
    virtual void touchesCancelled(const std::vector<Touch*>& ts) { (void)ts; }
};

class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    virtual void backKeyPressed() = 0;
};

}  // namespace ww
