// The constraints of one posed skeleton: their current values (set up from the data, keyed by
// timelines) and the solvers that move bones' world transforms once the bones they read are posed.
#pragma once
#include <vector>

#include "engine/skeleton/ConstraintData.h"

namespace ww {

class Skeleton;

struct IkConstraint {
    const IkConstraintData* data = nullptr;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    bool active = true;
    void setToSetupPose();
    // Turns (and, when allowed, stretches) the bones so the chain's end reaches the target.
    void apply(Skeleton& skeleton) const;
};

struct TransformConstraint {
    const TransformConstraintData* data = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool active = true;
    void setToSetupPose();
    // Moves the bones toward (or, relative, by) the target's transform, by each mix.
    void apply(Skeleton& skeleton) const;
};

struct PathConstraint {
    const PathConstraintData* data = nullptr;
    float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    bool active = true;
    void setToSetupPose();
    // Places the bones along the target slot's path attachment; nothing when the slot shows no path.
    void apply(Skeleton& skeleton);

private:
    // Scratch reused every frame.
    std::vector<float> world_, curveLengths_, segments_, gaps_, positions_;
};

struct PhysicsConstraint {
    const PhysicsConstraintData* data = nullptr;
    float inertia = 0.5f, strength = 100, damping = 0.85f, massInverse = 1, wind = 0, gravity = 0, mix = 1;
    bool active = true;
    void setToSetupPose();
    // Forgets the motion so far: the next update starts again from rest wherever the bone is then.
    void reset(const Skeleton& skeleton);
    // Lags the bone behind its own movement by the inertia, steps the springs to the skeleton's time
    // and offsets the bone by them.
    void apply(Skeleton& skeleton);

private:
    bool reset_ = true;
    float remaining_ = 0, lastTime_ = 0;
    float ux_ = 0, uy_ = 0;  // the bone's place before this update's offset (translation)
    float cx_ = 0, cy_ = 0, tx_ = 0, ty_ = 0;  // its place and its tip vector as last shown (rotation, scale)
    float xOffset_ = 0, xVelocity_ = 0, yOffset_ = 0, yVelocity_ = 0;
    float rotateOffset_ = 0, rotateVelocity_ = 0;  // radians
    float scaleOffset_ = 0, scaleVelocity_ = 0;
};

}  // namespace ww
