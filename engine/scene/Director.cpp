/*
 * Moves scenes from requested to running and advances a frame in a fixed order. A requested scene
 * waits in next_ holding its own reference, and mainLoop swaps it in at the start of a step, so a
 * timer or action can ask for a replacement while its own scene finishes the frame. Leaving scenes
 * get onExit, cleanup and release, then request a texture trim that runs after the pool drain.
 */
#include "engine/scene/Director.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"

namespace ww {

Director& Director::get() {
    static Director d;
    return d;
}

Size Director::getWinSize() const {
    return (designSize_.width > 0 && designSize_.height > 0) ? designSize_ : frameSize_;
}

Vec2 Director::designScale() const {
    Size w = getWinSize();
    return {frameSize_.width / w.width, frameSize_.height / w.height};
}

// The y flip happens in pixels, before scaling. With a 1024x768 frame and a 512x384 design the
// scale is 2, so pixel (100, 0) becomes (50, 384), the top edge.
Vec2 Director::frameToDesign(Vec2 px) const {
    Vec2 s = designScale();
    return {px.x / s.x, (frameSize_.height - px.y) / s.y};
}

Vec2 Director::designToFrame(Vec2 d) const {
    Vec2 s = designScale();
    return {d.x * s.x, frameSize_.height - d.y * s.y};
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(running_) != nullptr; }

void Director::runWithScene(Scene* s) {
    WW_ASSERT(running_ == nullptr, "a scene is already running; use replaceScene");
    replaceScene(s);
}

// The last request before the swap wins. Retaining before releasing keeps the scene alive when the
// one already pending is passed again.
void Director::replaceScene(Scene* s) {
    if (!s) return;
    s->retain();
    if (next_) next_->release();
    next_ = s;
}

static const char* sceneName(Scene* s) {
    for (Node* c : s->getChildren())
        if (dynamic_cast<Layer*>(c)) return c->typeName();
    return s->typeName();
}

void Director::enterScene(Scene* s) {
    trace::emit("scene", {{"name", sceneName(s)}});
}

// Takes over the reference held by next_ and clears it first, so a replacement requested from
// onExit or onEnter below waits for the next frame.
void Director::setNextScene() {
    Scene* next = next_;
    next_ = nullptr;
    // A transition still running when the next replacement arrives ends at once.
    if (auto* t = dynamic_cast<TransitionScene*>(running_)) finishTransition(t);
    // Read only now, because finishing a transition makes its incoming scene the running one.
    Scene* old = running_;
    if (auto* t = dynamic_cast<TransitionScene*>(next)) {
        running_ = t;
        touches_.cancelAll();
        t->start(old);
        enterScene(t->inScene());
        if (old) old->release();  // the transition holds it now
        return;
    }
    if (old) {
        touches_.cancelAll();
        old->onExit();
        old->cleanup();
        old->release();
        trimTextures_ = true;
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
    enterScene(next);
}

void Director::finishTransition(TransitionScene* t) {
    if (running_ != t) return;
    Scene* in = t->inScene();
    Scene* out = t->outScene();
    // The extra reference becomes the one running_ owns; without it, releasing the transition
    // could free the incoming scene.
    in->retain();
    if (out) {
        out->onExit();
        out->cleanup();
    }
    t->onExit();
    t->cleanup();
    running_ = in;
    in->onEnterTransitionDidFinish();
    t->release();
    trimTextures_ = true;
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (next_) setNextScene();
    touches_.setEnabled(!isInTransition());
    touches_.flush();
    time_ += dt;
    trace::setClock(time_);
    audio::startArrivedMusic();
    // Timers run at the frame's new time, so actions they start have none of this frame's dt behind them.
    actions_.holdNewActions(true);
    scheduler_.tick(dt);
    actions_.holdNewActions(false);
    actions_.tick(dt);
    // Draining before the trim lets autoreleased nodes give up their textures, so those count as
    // unused.
    AutoreleasePool::drain();
    if (trimTextures_) {
        trimTextures_ = false;
        TextureCache::get().releaseUnusedGpuCopies();
    }
    if (renderer_) drawScene();
    ++frames_;
}

void Director::drawScene() {
    if (renderer_) drawScene(*renderer_);
}

void Director::drawScene(Renderer& r) {
    if (running_) running_->visit(r, AffineTransform::identity());
}

void Director::reset() {
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    // Collapses a transition into its incoming scene, leaving a single scene to exit below.
    if (auto* t = dynamic_cast<TransitionScene*>(running_)) finishTransition(t);
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    touches_.cancelAll();
    AutoreleasePool::drain();
    time_ = 0;
    frames_ = 0;
    animating_ = true;
    trace::setClock(0);
}

}  // namespace ww
