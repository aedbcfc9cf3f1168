// Frame animations: a list of pictures shown one after another on a sprite.
#pragma once
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace ww {

class Sprite;
class Texture;

// The frames and their timing; shared, so several sprites can run one animation.
class FrameAnimation : public Ref {
public:
    static FrameAnimation* create();
    // Frames from picture files, `delay` seconds each, played `loops` times.
    static FrameAnimation* createWithFiles(const std::vector<std::string>& files, float delay, unsigned loops = 1);
    ~FrameAnimation() override;

    void addSpriteFrameWithFileName(const std::string& file);
    // A frame of a texture already in memory (the whole picture).
    void addSpriteFrameWithTexture(Texture* tex);
    size_t frameCount() const { return frames_.size(); }
    // The file of frame i; empty for frames added as textures.
    const std::string& frameFile(size_t i) const { return frames_[i].file; }

    // Seconds each frame shows.
    void setDelayPerUnit(float s) { delay_ = s > 0 ? s : 0; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned n) { loops_ = n; }
    unsigned getLoops() const { return loops_; }
    // Put the sprite's picture back when the animation ends or is stopped.
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // Seconds of one run through every frame and loop.
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

private:
    friend class Animate;
    struct Frame {
        std::string file;
        Texture* texture = nullptr;  // retained; null for file frames
    };
    std::vector<Frame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Shows an animation's frames on the target sprite over the animation's duration.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(FrameAnimation* animation);
    ~Animate() override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override { return create(animation_); }
    FrameAnimation* getAnimation() const { return animation_; }
    // Index of the frame shown last, or -1 before the first.
    int currentFrame() const { return shown_; }

private:
    void show(Sprite* s, size_t frame);

    FrameAnimation* animation_ = nullptr;
    int shown_ = -1;
    Texture* originalTexture_ = nullptr;  // retained while running with restore on
    Rect originalRect_;
};

}  // namespace ww
