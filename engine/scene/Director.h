// Runs the scenes: one main-loop step per frame (input, timers, actions, pool drain, drawing),
// scene replacement with transitions, and the mapping between the frame in pixels and design units.
#pragma once
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace ww {

class Scene;
class Renderer;
class TransitionScene;

class Director {
public:
    static Director& get();

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TouchDispatcher& touchDispatcher() { return touches_; }

    // The drawing surface in pixels.
    void setFrameSize(Size px) { frameSize_ = px; }
    Size getFrameSize() const { return frameSize_; }
    // Exact fit: the design area is stretched over the whole frame, independently in x and y.
    void setDesignResolution(Size design) { designSize_ = design; }
    Size getDesignResolution() const { return designSize_; }
    // The window size every scene reads: the design size once one is set.
    Size getWinSize() const;
    // A point of the frame in pixels (origin top left) in design units (origin bottom left).
    Vec2 frameToDesign(Vec2 px) const;
    // A point in design units as pixels of the frame (origin top left): screen space.
    Vec2 designToFrame(Vec2 design) const;
    Vec2 designScale() const;

    void runWithScene(Scene* s);
    void replaceScene(Scene* s);
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const;

    void setAnimationInterval(double s) { interval_ = s; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }

    // One frame of dt seconds; does nothing while the animation loop is stopped.
    void mainLoop(float dt);
    void drawScene();
    void drawScene(Renderer& r);
    double time() const { return time_; }
    uint64_t frames() const { return frames_; }

    // Ends the running scene and clears all timers and actions (shutdown and tests).
    void reset();
    void finishTransition(TransitionScene* t);

private:
    void setNextScene();
    void enterScene(Scene* s);

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    Size frameSize_{1024, 768};
    Size designSize_;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Renderer* renderer_ = nullptr;
    double interval_ = 1.0 / 60;
    double time_ = 0;
    uint64_t frames_ = 0;
    bool animating_ = true;
    // Set when a scene has gone: once its nodes are freed, pictures nobody uses leave the GPU.
    bool trimTextures_ = false;
    bool stats_ = false;
};

}  // namespace ww
