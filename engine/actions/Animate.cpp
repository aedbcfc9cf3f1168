/*
 * Plays a list of images on a sprite. A FrameAnimation holds the frames, and an Animate turns the
 * elapsed fraction into a frame index and touches the sprite only when that index changes. With
 * restore_ on, stop() puts back the texture and rect found at start.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace ww {

FrameAnimation* FrameAnimation::create() {
    auto* a = new FrameAnimation();
    a->autorelease();
    return a;
}

FrameAnimation* FrameAnimation::createWithFiles(const std::vector<std::string>& files, float delay, unsigned loops) {
    FrameAnimation* a = create();
    for (const auto& f : files) a->addSpriteFrameWithFileName(f);
    a->setDelayPerUnit(delay);
    a->setLoops(loops);
    return a;
}

FrameAnimation::~FrameAnimation() {
    for (auto& f : frames_)
        if (f.texture) f.texture->release();
}

void FrameAnimation::addSpriteFrameWithFileName(const std::string& file) { frames_.push_back({file, nullptr}); }

void FrameAnimation::addSpriteFrameWithTexture(Texture* tex) {
    if (!tex) return;
    // A frame given by texture owns a reference, which the destructor releases; one given by file
    // has a null texture and is set by name when shown.
    tex->retain();
    frames_.push_back({tex->name(), tex});
}

Animate* Animate::create(FrameAnimation* animation) {
    auto* a = new Animate();
    if (!animation) {
        logWarning("[animate] no animation given; the action does nothing");
        // An empty animation stands in, so the code below needs no null check and update() returns
        // early for lack of frames.
        animation = FrameAnimation::create();
    }
    a->animation_ = animation;
    animation->retain();
    a->setDuration(animation->getDuration());
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (originalTexture_) originalTexture_->release();
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    // No frame has index -1, so the first update() with frames to show sets one.
    shown_ = -1;
    if (originalTexture_) originalTexture_->release();
    originalTexture_ = nullptr;
    auto* s = dynamic_cast<Sprite*>(t);
    WW_ASSERT(s != nullptr, "Animate runs on a Sprite only");
    if (s && animation_->restore_) {
        originalTexture_ = s->getTexture();
        if (originalTexture_) originalTexture_->retain();
        originalRect_ = s->getTextureRect();
    }
}

void Animate::show(Sprite* s, size_t frame) {
    const auto& f = animation_->frames_[frame];
    if (f.texture) {
        s->setTexture(f.texture);
        s->setTextureRect(Rect(0, 0, float(f.texture->width()), float(f.texture->height())));
    } else {
        s->setTexture(f.file);
    }
    shown_ = int(frame);
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    size_t n = animation_->frames_.size();
    if (!s || n == 0) return;
    // Frame k of the whole run (all loops) starts at fraction k / (n * loops).
    size_t total = n * std::max(1u, animation_->loops_);
    // The clamp covers t = 1, where the product equals total. With 4 frames and 2 loops, t = 0.7
    // gives floor(5.6) = 5, which is frame 1, and t = 1 gives 7, which is frame 3.
    size_t k = std::min(total - 1, size_t(std::floor(double(t) * double(total))));
    size_t frame = k % n;
    if (int(frame) != shown_) show(s, frame);
}

void Animate::stop() {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (s && animation_->restore_ && originalTexture_) {
        s->setTexture(originalTexture_);
        s->setTextureRect(originalRect_);
    }
    // Released after the sprite has been given the texture back, so it is still alive during that
    // call.
    if (originalTexture_) originalTexture_->release();
    originalTexture_ = nullptr;
    FiniteTimeAction::stop();
}

}  // namespace ww
