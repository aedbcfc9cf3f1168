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
    float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
    bool active = true;
    void setToSetupPose();
    // Forgets the motion so far: the bone starts again from rest where it is.
    void reset();
    // Steps the simulation to the skeleton's time (nothing when it has not moved on) and offsets the
    // bone by it.
    void apply(Skeleton& skeleton);

private:
    bool started_ = false;
    float remaining_ = 0, lastTime_ = 0;
    float ux_ = 0, uy_ = 0, tx_ = 0, ty_ = 0;  // where the bone and its tip were at the last step
    float xOffset_ = 0, xVelocity_ = 0, yOffset_ = 0, yVelocity_ = 0;
    float rotateOffset_ = 0, rotateVelocity_ = 0, scaleOffset_ = 0, scaleVelocity_ = 0;
};

}  // namespace ww
