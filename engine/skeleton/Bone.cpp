// A bone's world transform from its local values and its parent, under each inherit mode, and the
// way back from a world transform a constraint has set to local values.
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace ww {

using namespace skel;

// Builds each bone's world matrix and position from its local values and its parent, and recovers
// local values from a world transform. The columns (a, c) and (b, d) are the bone's x and y axes
// in the world. updateWorldFromPose copies the pose into the applied values, and
// updateWorldTransform combines those with the parent, whose world values must already be current.
// A constraint may edit the applied values and rerun updateWorldTransform. If it changed the world
// values instead, updateAppliedTransform derives matching applied values, using parentFrame to
// undo the inherit mode.
float Bone::worldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::worldScaleY() const { return std::sqrt(b * b + d * d); }
float Bone::worldRotation() const { return atan2Deg(c, a); }

// Applies the inverse of the bone's 2x2 matrix to the offset from its origin. With a = d = 2 and b
// = c = 0, an offset of (4, 6) gives (2, 3). A matrix with almost no area has no inverse, so the
// result is then a default Vec2.
Vec2 Bone::worldToLocal(Vec2 p) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    float dx = p.x - worldXValue, dy = p.y - worldYValue;
    return {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
}

// Resets the pose values only; the applied and world values keep their old state until the next
// world update.
void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
    inherit = data->inherit;
}

void Bone::updateWorldFromPose(const Skeleton& sk) { poseFrom<true>(sk); }

void Bone::updateWorldTransform(const Skeleton& sk) { poseFrom<false>(sk); }

// The values are read one by one, whichever block they come from: the animation has just stored
// them singly, and a wide copy of them would stall on those stores.
template <bool kFromPose>
inline void Bone::poseFrom(const Skeleton& sk) {
    const float* v = kFromPose ? &x : &ax;
    const float lx = v[0], ly = v[1], rot = v[2], scx = v[3], scy = v[4], shx = v[5], shy = v[6];
    // Posed from the pose, the applied values are taken from it only if a constraint reads them.
    applied = kFromPose ? Applied::Pose : Applied::Current;
    float la, lb, lc, ld;
    {
        float sx, cx;
        sinCosDeg(rot + shx, sx, cx);
        la = cx * scx;
        lc = sx * scx;
        if (shx == shy) {
            // The y axis is the x axis turned a right angle: one sine and cosine instead of two.
            lb = -sx * scy;
            ld = cx * scy;
        } else {
            float sy, cy;
            sinCosDeg(rot + 90 + shy, sy, cy);
            lb = cy * scy;
            ld = sy * scy;
        }
    }
    const float skx = sk.scaleX, sky = sk.scaleY;
    if (parent < 0) {
        a = la * skx;
        b = lb * skx;
        c = lc * sky;
        d = ld * sky;
        worldXValue = lx * skx + sk.x;
        worldYValue = ly * sky + sk.y;
        return;
    }
    const Bone& p = sk.bones[size_t(parent)];
    const float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    worldXValue = pa * lx + pb * ly + p.worldXValue;
    worldYValue = pc * lx + pd * ly + p.worldYValue;
    if (inherit != Inherit::Normal) {
        readApplied(sk);  // the other modes read them
        updateWorldInherited(sk, la, lb, lc, ld);
        return;
    }
    a = pa * la + pb * lc;
    b = pa * lb + pb * ld;
    c = pc * la + pd * lc;
    d = pc * lb + pd * ld;
}

// Kept apart from the normal case, which is nearly every bone and wants to stay small.
__attribute__((noinline)) void Bone::updateWorldInherited(const Skeleton& sk, float la, float lb, float lc, float ld) {
    const float skx = sk.scaleX, sky = sk.scaleY;
    const Bone& p = sk.bones[size_t(parent)];
    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    switch (inherit) {
    case Inherit::Normal:
        break;
    case Inherit::OnlyTranslation:
        a = la;
        b = lb;
        c = lc;
        d = ld;
        break;
    case Inherit::NoRotationOrReflection: {
        // A zero skeleton scale is divided out as 1 to avoid dividing by zero; the multiplication
        // at the end still flattens the axes.
        float sx = skx != 0 ? skx : 1, sy = sky != 0 ? sky : 1;
        float s = pa * pa + pc * pc, prx;
        if (s > 0.0001f) {
            // Rebuilds the parent's y axis square to its x axis; the absolute determinant drops
            // mirroring. With skeleton scale 1 and a parent turned 90 degrees and scaled (2, 3), s
            // is 6 / 4 = 1.5 and prx is 90. An unturned child then gets the x axis (3, 0): no
            // turn, but the parent's scale along that world direction.
            pa /= sx;
            pc /= sy;
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            prx = atan2Deg(pc, pa);
        } else {
            pa = 0;
            pc = 0;
            prx = 90 - atan2Deg(pd, pb);
        }
        float s1, c1, s2, c2;
        sinCosDeg(arotation + ashearX - prx, s1, c1);
        sinCosDeg(arotation + ashearY - prx + 90, s2, c2);
        float qa = c1 * ascaleX, qb = c2 * ascaleY, qc = s1 * ascaleX, qd = s2 * ascaleY;
        a = pa * qa - pb * qc;
        b = pa * qb - pb * qd;
        c = pc * qa + pd * qc;
        d = pc * qb + pd * qd;
        break;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
        float sx = skx != 0 ? skx : 1, sy = sky != 0 ? sky : 1;
        float sn, cs;
        sinCosDeg(arotation, sn, cs);
        // Sends the bone's own direction through the parent and then keeps only where it points.
        // Under an unturned parent scaled (2, 1), a rotation of 45 degrees becomes (1.41, 0.71),
        // normalised to (0.89, 0.45), so uneven scale still alters the angle.
        float za = (pa * cs + pb * sn) / sx;
        float zc = (pc * cs + pd * sn) / sy;
        float len = std::sqrt(za * za + zc * zc);
        if (len > 0.00001f) len = 1 / len;
        za *= len;
        zc *= len;
        // Measured again after normalising: about 1, or still near zero for a collapsed axis, so
        // that the y axis built from it collapses too.
        len = std::sqrt(za * za + zc * zc);
        // The perpendicular axis flips with a mirrored parent unless reflection is dropped too.
        if (inherit == Inherit::NoScale && (pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0))) len = -len;
        float rz = std::atan2(zc, za) + kPi / 2;
        float zb = std::cos(rz) * len, zd = std::sin(rz) * len;
        float s1, c1, s2, c2;
        // Rotation is already in za and zc, so only shear and scale are left to apply.
        sinCosDeg(ashearX, s1, c1);
        sinCosDeg(90 + ashearY, s2, c2);
        float ra = c1 * ascaleX, rb = c2 * ascaleY, rc = s1 * ascaleX, rd = s2 * ascaleY;
        a = za * ra + zb * rc;
        b = za * rb + zb * rd;
        c = zc * ra + zd * rc;
        d = zc * rb + zd * rd;
        break;
    }
    }
    // The cases above leave the skeleton scale out of the axes, so it goes back in once here, by
    // rows.
    a *= skx;
    b *= skx;
    c *= sky;
    d *= sky;
}

// Fills m, row by row, with the matrix that takes the bone's local axes to world axes under its
// inherit mode, so a = m[0] * la + m[1] * lc. It covers axes only, not position.
void Bone::parentFrame(const Skeleton& sk, float m[4]) const {
    const float skx = sk.scaleX, sky = sk.scaleY;
    m[0] = skx;
    m[1] = 0;
    m[2] = 0;
    m[3] = sky;
    if (parent < 0) return;
    const Bone& p = sk.bones[size_t(parent)];
    switch (inherit) {
    case Inherit::Normal:
        m[0] = p.a;
        m[1] = p.b;
        m[2] = p.c;
        m[3] = p.d;
        return;
    case Inherit::OnlyTranslation:
        return;
    case Inherit::NoRotationOrReflection: {
        // World axes are diag(skx, sky) * N * R(-prx) * local, as in updateWorldTransform.
        float sx = skx != 0 ? skx : 1, sy = sky != 0 ? sky : 1;
        float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
        float s = pa * pa + pc * pc, prx;
        if (s > 0.0001f) {
            pa /= sx;
            pc /= sy;
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            prx = atan2Deg(pc, pa);
        } else {
            pa = 0;
            pc = 0;
            prx = 90 - atan2Deg(pd, pb);
        }
        float sn, cs;
        sinCosDeg(-prx, sn, cs);
        // N = (pa, -pb / pc, pd) times R(-prx) = (cs, -sn / sn, cs).
        m[0] = skx * (pa * cs - pb * sn);
        m[1] = skx * (-pa * sn - pb * cs);
        m[2] = sky * (pc * cs + pd * sn);
        m[3] = sky * (-pc * sn + pd * cs);
        return;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
        float sx = skx != 0 ? skx : 1, sy = sky != 0 ? sky : 1;
        float sn, cs;
        // Only the direction of the parent's x axis is used, with the skeleton scale divided out
        // before the angle is taken and put back on the rows.
        sinCosDeg(atan2Deg(p.c / sy, p.a / sx), sn, cs);
        m[0] = skx * cs;
        m[1] = -skx * sn;
        m[2] = sky * sn;
        m[3] = sky * cs;
        return;
    }
    }
}

void Bone::updateAppliedTransform(const Skeleton& sk) {
    applied = Applied::Current;
    if (parent < 0) {
        float sx = sk.scaleX != 0 ? sk.scaleX : 1, sy = sk.scaleY != 0 ? sk.scaleY : 1;
        ax = (worldXValue - sk.x) / sx;
        ay = (worldYValue - sk.y) / sy;
    } else {
        Vec2 l = sk.bones[size_t(parent)].worldToLocal({worldXValue, worldYValue});
        ax = l.x;
        ay = l.y;
    }
    float m[4];
    parentFrame(sk, m);
    float det = m[0] * m[3] - m[1] * m[2];
    if (std::fabs(det) < 1e-12f) return;
    float id = 1 / det;
    // Local axes = m^-1 * world axes.
    float la = (m[3] * a - m[1] * c) * id, lb = (m[3] * b - m[1] * d) * id;
    float lc = (m[0] * c - m[2] * a) * id, ld = (m[0] * d - m[2] * b) * id;
    ashearX = 0;
    ascaleX = std::sqrt(la * la + lc * lc);
    float ycol = std::sqrt(lb * lb + ld * ld);
    if (ascaleX > kEpsilon) {
        arotation = atan2Deg(lc, la);
        float ldet = la * ld - lb * lc;
        ascaleY = ldet < 0 ? -ycol : ycol;
        // The y axis turned back by the rotation is scaleY * (-sin shearY, cos shearY).
        float sn, cs;
        sinCosDeg(-arotation, sn, cs);
        float yb = cs * lb - sn * ld, yd = sn * lb + cs * ld;
        ashearY = ascaleY != 0 ? atan2Deg(-yb / ascaleY, yd / ascaleY) : 0;
    } else {
        ascaleX = 0;
        arotation = 0;
        ascaleY = ycol;
        ashearY = ycol > 0 ? atan2Deg(ld, lb) - 90 : 0;
    }
}

}  // namespace ww
