// Transform constraints: bones take on part of a target bone's rotation, position, scale and shear,
// either moving toward the target's values or adding them, in world space or on local values.
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace ww {

using namespace skel;

// apply works from these members and not from data, so whatever was last written to them stays in
// force until this copies the setup values back.
void TransformConstraint::setToSetupPose() {
    mixRotate = data->mixRotate;
    mixX = data->mixX;
    mixY = data->mixY;
    mixScaleX = data->mixScaleX;
    mixScaleY = data->mixScaleY;
    mixShearY = data->mixShearY;
}

namespace {

// apply fills this by position, so the order of the members must match the order of its
// initializer list.
struct Mixes {
    float rotate, x, y, scaleX, scaleY, shearY;
};

// Moves each bone by a mix-sized share of the gap between it and the target. The parts go in a
// fixed order, because each later one reads the matrix the earlier ones have already changed.
// Columns (a, c) and (b, d) are the bone's x and y axes.
void worldAbsolute(Skeleton& sk, const TransformConstraintData& d, const Mixes& m) {
    const Bone& t = sk.bones[size_t(d.target)];
    // A mirrored target turns the offsets the other way.
    float reflect = t.a * t.d - t.b * t.c > 0 ? 1.0f : -1.0f;
    float offRot = d.offsetRotation * reflect, offShear = d.offsetShearY * reflect;
    // Only what some mix needs: each of these is a square root or an arctangent.
    float tRot = m.rotate != 0 || m.shearY > 0 ? atan2Deg(t.c, t.a) : 0;
    float tScaleX = m.scaleX != 0 ? std::sqrt(t.a * t.a + t.c * t.c) : 0;
    float tScaleY = m.scaleY != 0 ? std::sqrt(t.b * t.b + t.d * t.d) : 0;
    // The raw angle between the target's axes is enough here: the bone's own angle is subtracted
    // from it below, so the usual 90 degrees cancels out.
    float tShear = m.shearY > 0 ? atan2Deg(t.d, t.b) - tRot : 0;
    // The offset is a point in the target's own space, so it turns and scales along with the
    // target.
    Vec2 tPos = t.localToWorld({d.offsetX, d.offsetY});
    for (int bi : d.bones) {
        Bone& b = sk.bones[size_t(bi)];
        // The gap is wrapped before the mix scales it. From 170 to -170 degrees the raw gap is
        // -340, the wrapped one 20, so a mix of 0.5 turns the bone by 10.
        if (m.rotate != 0) rotateMatrix(b.a, b.b, b.c, b.d, wrapDegrees(tRot - atan2Deg(b.c, b.a) + offRot) * m.rotate);
        if (m.x != 0 || m.y != 0) {
            b.worldXValue += (tPos.x - b.worldXValue) * m.x;
            b.worldYValue += (tPos.y - b.worldYValue) * m.y;
        }
        if (m.scaleX != 0) {
            float s = std::sqrt(b.a * b.a + b.c * b.c);
            // An axis of no length has no direction to stretch, and dividing by it below would
            // spoil the matrix.
            if (s > 0) {
                // The new length over the old one: with length 2, target 3, no offset and a mix of
                // 0.5, this is 2.5 / 2 = 1.25.
                s = (s + (tScaleX - s + d.offsetScaleX) * m.scaleX) / s;
                b.a *= s;
                b.c *= s;
            }
        }
        if (m.scaleY != 0) {
            float s = std::sqrt(b.b * b.b + b.d * b.d);
            if (s > 0) {
                s = (s + (tScaleY - s + d.offsetScaleY) * m.scaleY) / s;
                b.b *= s;
                b.d *= s;
            }
        }
        if (m.shearY > 0) {
            float bx = atan2Deg(b.c, b.a), by = atan2Deg(b.d, b.b);
            // Turns the y axis alone. With the bone's axes at 0 and 60 degrees, the target's 90
            // apart and a mix of 0.5, the y axis goes to 75.
            float r = by + (wrapDegrees(tShear - (by - bx)) + offShear) * m.shearY;
            // The length is measured first and put back below, so shearing keeps the scale set
            // above.
            float s = std::sqrt(b.b * b.b + b.d * b.d), sn, cs;
            sinCosDeg(r, sn, cs);
            b.b = cs * s;
            b.d = sn * s;
        }
        sk.worldChanged(b);
    }
}

// Adds the target's own values instead of closing a gap. Nothing here settles: a second run on the
// same matrices adds everything again, so the bones' world transforms must be fresh each time.
void worldRelative(Skeleton& sk, const TransformConstraintData& d, const Mixes& m) {
    const Bone& t = sk.bones[size_t(d.target)];
    float reflect = t.a * t.d - t.b * t.c > 0 ? 1.0f : -1.0f;
    float offRot = d.offsetRotation * reflect, offShear = d.offsetShearY * reflect;
    float tRot = atan2Deg(t.c, t.a), tScaleX = std::sqrt(t.a * t.a + t.c * t.c);
    // Axes at right angles count as no shear, so 120 degrees between them gives 30.
    float tScaleY = std::sqrt(t.b * t.b + t.d * t.d), tShear = atan2Deg(t.d, t.b) - tRot - 90;
    Vec2 tPos = t.localToWorld({d.offsetX, d.offsetY});
    for (int bi : d.bones) {
        Bone& b = sk.bones[size_t(bi)];
        if (m.rotate != 0) rotateMatrix(b.a, b.b, b.c, b.d, wrapDegrees(tRot + offRot) * m.rotate);
        b.worldXValue += tPos.x * m.x;
        b.worldYValue += tPos.y * m.y;
        if (m.scaleX != 0) {
            // A scale of 1 is neutral: a target of 1.5 with a mix of 0.5 gives a factor of 1.25.
            // Nothing is divided, so an axis of no length needs no check.
            float s = (tScaleX - 1 + d.offsetScaleX) * m.scaleX + 1;
            b.a *= s;
            b.c *= s;
        }
        if (m.scaleY != 0) {
            float s = (tScaleY - 1 + d.offsetScaleY) * m.scaleY + 1;
            b.b *= s;
            b.d *= s;
        }
        if (m.shearY > 0) {
            float r = atan2Deg(b.d, b.b) + (wrapDegrees(tShear) + offShear) * m.shearY;
            float s = std::sqrt(b.b * b.b + b.d * b.d), sn, cs;
            sinCosDeg(r, sn, cs);
            b.b = cs * s;
            b.d = sn * s;
        }
        sk.worldChanged(b);
    }
}

// Works on the local values instead of the matrix. readApplied must come before a bone's values
// are read, and updateWorldTransform after they are changed.
void localForm(Skeleton& sk, const TransformConstraintData& d, const Mixes& m, bool relative) {
    Bone& t = sk.bones[size_t(d.target)];
    t.readApplied(sk);
    for (int bi : d.bones) {
        Bone& b = sk.bones[size_t(bi)];
        b.readApplied(sk);
        if (relative) {
            b.arotation += (t.arotation + d.offsetRotation) * m.rotate;
            b.ax += (t.ax + d.offsetX) * m.x;
            b.ay += (t.ay + d.offsetY) * m.y;
            b.ascaleX *= (t.ascaleX - 1 + d.offsetScaleX) * m.scaleX + 1;
            b.ascaleY *= (t.ascaleY - 1 + d.offsetScaleY) * m.scaleY + 1;
            b.ashearY += (t.ashearY + d.offsetShearY) * m.shearY;
        } else {
            // Rotation and shear are angles, so their gaps are wrapped; position and scale use the
            // plain difference.
            b.arotation += wrapDegrees(t.arotation - b.arotation + d.offsetRotation) * m.rotate;
            b.ax += (t.ax - b.ax + d.offsetX) * m.x;
            b.ay += (t.ay - b.ay + d.offsetY) * m.y;
            b.ascaleX += (t.ascaleX - b.ascaleX + d.offsetScaleX) * m.scaleX;
            b.ascaleY += (t.ascaleY - b.ascaleY + d.offsetScaleY) * m.scaleY;
            b.ashearY += wrapDegrees(t.ashearY - b.ashearY + d.offsetShearY) * m.shearY;
        }
        b.updateWorldTransform(sk);
    }
}

}  // namespace

// With every mix at zero it returns before touching a bone. The local choice is tested first, and
// localForm handles both the relative and the absolute case.
void TransformConstraint::apply(Skeleton& sk) const {
    Mixes m{mixRotate, mixX, mixY, mixScaleX, mixScaleY, mixShearY};
    if (m.rotate == 0 && m.x == 0 && m.y == 0 && m.scaleX == 0 && m.scaleY == 0 && m.shearY == 0) return;
    if (data->local) localForm(sk, *data, m, data->relative);
    else if (data->relative) worldRelative(sk, *data, m);
    else worldAbsolute(sk, *data, m);
}

}  // namespace ww
