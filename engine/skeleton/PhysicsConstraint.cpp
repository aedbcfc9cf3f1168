// Physics constraints (4.2): a bone whose mass lags behind the bone's own movement and springs back,
// stepped at the constraint's fixed rate on the skeleton's clock, integrated as the editor does so
// rigs swing, blow in the wind and fall as they do there. A bone at rest with no wind or gravity is
// left exactly as posed.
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

void PhysicsConstraint::reset(const Skeleton& sk) {
    reset_ = true;
    remaining_ = 0;
    lastTime_ = sk.time();
    xOffset_ = xVelocity_ = yOffset_ = yVelocity_ = 0;
    rotateOffset_ = rotateVelocity_ = scaleOffset_ = scaleVelocity_ = 0;
}

namespace {
constexpr float kTwoPi = 2 * kPi;
// At most this many steps are made up in one update: a long pause (the game in the background)
// does not replay every missed one.
constexpr int kMaxCatchUp = 8;
}  // namespace

void PhysicsConstraint::apply(Skeleton& sk) {
    if (mix == 0) return;
    const PhysicsConstraintData& d = *data;
    const bool moveX = d.x > 0, moveY = d.y > 0, turn = d.rotate > 0 || d.shearX > 0, stretch = d.scaleX > 0;
    Bone& bone = sk.bones[size_t(d.bone)];
    const float length = bone.data->length;
    const float step = d.step > 0 ? d.step : 1.0f / 60;

    const float delta = std::max(sk.time() - lastTime_, 0.0f);
    remaining_ = std::min(remaining_ + delta, step * kMaxCatchUp);
    lastTime_ = sk.time();

    if (reset_) {
        // The first update only notes where the bone is.
        reset_ = false;
        ux_ = bone.worldXValue;
        uy_ = bone.worldYValue;
    } else {
        float left = remaining_, decay = -1;
        const float ref = sk.data().referenceScale;
        // How far the bone's own movement may drag the mass in this update.
        float qx = d.limit * delta, qy = qx * std::fabs(sk.scaleY);
        qx *= std::fabs(sk.scaleX);
        if (moveX || moveY) {
            if (moveX) {
                xOffset_ += std::clamp((ux_ - bone.worldXValue) * inertia, -qx, qx);
                ux_ = bone.worldXValue;
            }
            if (moveY) {
                yOffset_ += std::clamp((uy_ - bone.worldYValue) * inertia, -qy, qy);
                uy_ = bone.worldYValue;
            }
            if (left >= step) {
                decay = std::pow(damping, 60 * step);
                const float m = massInverse * step, w = wind * ref * sk.scaleX, g = gravity * ref * sk.scaleY;
                do {
                    if (moveX) {
                        xVelocity_ += (w - xOffset_ * strength) * m;
                        xOffset_ += xVelocity_ * step;
                        xVelocity_ *= decay;
                    }
                    if (moveY) {
                        yVelocity_ -= (g + yOffset_ * strength) * m;
                        yOffset_ += yVelocity_ * step;
                        yVelocity_ *= decay;
                    }
                    left -= step;
                } while (left >= step);
            }
            if (moveX) bone.worldXValue += xOffset_ * mix * d.x;
            if (moveY) bone.worldYValue += yOffset_ * mix * d.y;
        }
        if (turn || stretch) {
            // The tip stays behind where it was shown last: the bone turns toward it and stretches
            // along itself by how far it lags.
            const float angle = std::atan2(bone.c, bone.a);
            const float dx = std::clamp(cx_ - bone.worldXValue, -qx, qx);
            const float dy = std::clamp(cy_ - bone.worldYValue, -qy, qy);
            const float reach = length * bone.worldScaleX();
            float mr = 0, cs, sn;
            if (turn) {
                mr = (d.rotate + d.shearX) * mix;
                float r = std::atan2(dy + ty_, dx + tx_) - angle - rotateOffset_ * mr;
                rotateOffset_ += (r - std::ceil(r / kTwoPi - 0.5f) * kTwoPi) * inertia;
                r = rotateOffset_ * mr + angle;
                cs = std::cos(r);
                sn = std::sin(r);
            } else {
                cs = std::cos(angle);
                sn = std::sin(angle);
            }
            if (stretch && reach > 0) scaleOffset_ += (dx * cs + dy * sn) * inertia / reach;
            left = remaining_;
            if (left >= step) {
                if (decay == -1) decay = std::pow(damping, 60 * step);
                // Wind and gravity turn a longer bone less: they act at its tip.
                const float m = massInverse * step, lever = length / ref;
                while (true) {
                    left -= step;
                    if (stretch) {
                        scaleVelocity_ += (wind * cs - gravity * sn - scaleOffset_ * strength) * m;
                        scaleOffset_ += scaleVelocity_ * step;
                        scaleVelocity_ *= decay;
                    }
                    if (turn) {
                        rotateVelocity_ -= ((wind * sn + gravity * cs) * lever + rotateOffset_ * strength) * m;
                        rotateOffset_ += rotateVelocity_ * step;
                        rotateVelocity_ *= decay;
                        if (left < step) break;
                        float r = rotateOffset_ * mr + angle;
                        cs = std::cos(r);
                        sn = std::sin(r);
                    } else if (left < step) {
                        break;
                    }
                }
            }
        }
        remaining_ = left;
    }
    cx_ = bone.worldXValue;
    cy_ = bone.worldYValue;

    if (turn) {
        const float o = rotateOffset_ * mix;
        // Rotation turns both axes; shear the x axis further on its own.
        const float both = o * d.rotate * kRadDeg;
        if (both != 0) rotateMatrix(bone.a, bone.b, bone.c, bone.d, both);
        if (d.shearX > 0) {
            float sn, cs;
            sinCosDeg(o * d.shearX * kRadDeg, sn, cs);
            const float na = cs * bone.a - sn * bone.c;
            bone.c = sn * bone.a + cs * bone.c;
            bone.a = na;
        }
    }
    if (stretch) {
        const float s = 1 + scaleOffset_ * mix * d.scaleX;
        bone.a *= s;
        bone.c *= s;
    }
    tx_ = length * bone.a;
    ty_ = length * bone.c;
    sk.worldChanged(bone);
}

}  // namespace ww
