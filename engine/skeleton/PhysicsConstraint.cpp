// Physics constraints (4.2): a bone that lags behind its own movement and springs back, in fixed
// steps of the skeleton's clock. A bone at rest with no wind or gravity is left exactly as posed.
// Our own damped-spring model: it follows the editor's parameters, not its exact motion.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace ww {

using namespace skel;

void PhysicsConstraint::setToSetupPose() {
    inertia = data->inertia;
    strength = data->strength;
    damping = data->damping;
    massInverse = data->massInverse;
    wind = data->wind;
    gravity = data->gravity;
    mix = data->mix;
}

void PhysicsConstraint::reset() {
    started_ = false;
    remaining_ = 0;
    xOffset_ = xVelocity_ = yOffset_ = yVelocity_ = 0;
    rotateOffset_ = rotateVelocity_ = scaleOffset_ = scaleVelocity_ = 0;
}

namespace {
// One step of a damped spring pulling `offset` back to 0 under a constant force.
void spring(float& offset, float& velocity, float force, float strength, float damping, float massInverse, float h) {
    float accel = (force - strength * offset) * massInverse;
    velocity += accel * h;
    // Damping 1 loses about a third of the speed each tenth of a second.
    velocity *= std::exp(-damping * 4 * h);
    offset += velocity * h;
}
}  // namespace

void PhysicsConstraint::apply(Skeleton& sk) {
    const PhysicsConstraintData& d = *data;
    Bone& bone = sk.bones[size_t(d.bone)];
    float length = bone.data->length;
    float sn, cs;
    sinCosDeg(atan2Deg(bone.c, bone.a), sn, cs);
    float tipX = bone.worldXValue + cs * length * bone.worldScaleX();
    float tipY = bone.worldYValue + sn * length * bone.worldScaleX();
    if (!started_) {
        started_ = true;
        lastTime_ = sk.time();
        ux_ = bone.worldXValue;
        uy_ = bone.worldYValue;
        tx_ = tipX;
        ty_ = tipY;
    }
    const float h = d.step > 0 ? d.step : 1.0f / 60;
    remaining_ += std::max(0.0f, sk.time() - lastTime_);
    lastTime_ = sk.time();
    // A long pause (the game in the background) does not replay every missed step.
    remaining_ = std::min(remaining_, h * 8);
    if (remaining_ >= h) {
        float limit = std::max(0.0f, d.limit) * h * float(int(remaining_ / h));
        auto clamp = [&](float v) { return std::clamp(v, -limit, limit); };
        // The mass stays behind by `inertia` of how far the bone moved.
        float dx = clamp(bone.worldXValue - ux_), dy = clamp(bone.worldYValue - uy_);
        xOffset_ -= dx * inertia;
        yOffset_ -= dy * inertia;
        if (length > kEpsilon) {
            // The tip's lag across the bone turns it, along the bone stretches it.
            float tdx = clamp(tipX - tx_) - dx, tdy = clamp(tipY - ty_) - dy;
            rotateOffset_ -= (-sn * tdx + cs * tdy) / length * inertia * kRadDeg;
            scaleOffset_ -= (cs * tdx + sn * tdy) / length * inertia;
        }
        float torque = length > kEpsilon ? (-sn * wind + cs * -gravity) / length * kRadDeg : 0;
        while (remaining_ >= h) {
            remaining_ -= h;
            spring(xOffset_, xVelocity_, wind, strength, damping, massInverse, h);
            spring(yOffset_, yVelocity_, -gravity, strength, damping, massInverse, h);
            spring(rotateOffset_, rotateVelocity_, torque, strength, damping, massInverse, h);
            spring(scaleOffset_, scaleVelocity_, 0, strength, damping, massInverse, h);
        }
        ux_ = bone.worldXValue;
        uy_ = bone.worldYValue;
        tx_ = tipX;
        ty_ = tipY;
    }
    if (mix == 0) return;
    float m = mix;
    if (d.x != 0 || d.y != 0) {
        bone.worldXValue += xOffset_ * m * d.x;
        bone.worldYValue += yOffset_ * m * d.y;
    }
    if (d.rotate != 0) rotateMatrix(bone.a, bone.b, bone.c, bone.d, rotateOffset_ * m * d.rotate);
    if (d.shearX != 0) {
        // Shear turns the x axis alone.
        float s2, c2, r = rotateOffset_ * m * d.shearX;
        sinCosDeg(r, s2, c2);
        float na = c2 * bone.a - s2 * bone.c;
        bone.c = s2 * bone.a + c2 * bone.c;
        bone.a = na;
    }
    if (d.scaleX != 0) {
        float s = std::max(0.0f, 1 + scaleOffset_ * m * d.scaleX);
        bone.a *= s;
        bone.c *= s;
    }
    bone.appliedValid = false;
}

}  // namespace ww
