// Inverse kinematics: one bone turned to point at a target, or a parent and child bent so the
// child's end reaches it. Solved in the frame the parent's local rotation turns in, so parents
// scaled, sheared or mirrored by their own parents come out right.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace ww {

using namespace skel;

void IkConstraint::setToSetupPose() {
    mix = data->mix;
    softness = data->softness;
    bendDirection = data->bendDirection;
    compress = data->compress;
    stretch = data->stretch;
}

namespace {

// (x, y) in the frame m: m^-1 * (x, y). False when the frame has collapsed.
bool intoFrame(const float m[4], float x, float y, float& ox, float& oy) {
    float det = m[0] * m[3] - m[1] * m[2];
    if (std::fabs(det) < 1e-12f) return false;
    ox = (m[3] * x - m[1] * y) / det;
    oy = (m[0] * y - m[2] * x) / det;
    return true;
}

void applyOne(Skeleton& sk, Bone& bone, float tx, float ty, bool compress, bool stretch, bool uniform, float alpha) {
    bone.readApplied(sk);
    float m[4], lx, ly;
    bone.parentFrame(sk, m);
    if (!intoFrame(m, tx - bone.worldXValue, ty - bone.worldYValue, lx, ly)) return;
    float rotation = bone.arotation, sx = bone.ascaleX, sy = bone.ascaleY;
    if (lx != 0 || ly != 0) {
        float aim = atan2Deg(ly, lx) - bone.ashearX;
        // A bone mirrored along its own length points away from where its rotation says.
        if (sx < 0) aim += 180;
        rotation += wrapDegrees(aim - rotation) * alpha;
    }
    // Both distances are in the same frame, so the bone's end lands on the target once it points at it.
    float reach = bone.data->length * std::fabs(sx), dist = std::sqrt(lx * lx + ly * ly);
    if (reach > kEpsilon && ((compress && dist < reach) || (stretch && dist > reach))) {
        float s = (dist / reach - 1) * alpha + 1;
        sx *= s;
        if (uniform) sy *= s;
    }
    bone.arotation = rotation;
    bone.ascaleX = sx;
    bone.ascaleY = sy;
    bone.updateWorldTransform(sk);
}

float angleOf(float x, float y) { return atan2Deg(y, x); }

void applyTwo(Skeleton& sk, Bone& parent, Bone& child, float tx, float ty, int bend, bool stretch, bool uniform,
              float softness, float alpha) {
    parent.readApplied(sk);
    child.readApplied(sk);
    float m[4], px, py;
    parent.parentFrame(sk, m);
    if (!intoFrame(m, tx - parent.worldXValue, ty - parent.worldYValue, px, py)) return;

    // The parent's own shear and scale K: its local axes are R(rotation) * K.
    float s1 = 0, c1 = 1, s2 = 1, c2 = 0;
    if (parent.ashearX != 0) sinCosDeg(parent.ashearX, s1, c1);
    if (parent.ashearY != 0) sinCosDeg(90 + parent.ashearY, s2, c2);
    const float k[4] = {c1 * parent.ascaleX, c2 * parent.ascaleY, s1 * parent.ascaleX, s2 * parent.ascaleY};
    auto throughK = [&](float x, float y, float& ox, float& oy) {
        ox = k[0] * x + k[1] * y;
        oy = k[2] * x + k[3] * y;
    };
    // In the parent's space the child sits at (ax, ay) and its end is R(child rotation) * v2 from there.
    float cs = 0, cc = 1;
    if (child.ashearX != 0) sinCosDeg(child.ashearX, cs, cc);
    const float len2 = child.data->length * child.ascaleX;
    const float v2x = cc * len2, v2y = cs * len2;
    float jx, jy;  // the joint, K * (ax, ay)
    throughK(child.ax, child.ay, jx, jy);
    // The end of the chain for a child rotation phi, with the parent unturned.
    auto endFor = [&](float phi, float& ex, float& ey) {
        float sn, co;
        sinCosDeg(phi, sn, co);
        float ox, oy;
        throughK(co * v2x - sn * v2y, sn * v2x + co * v2y, ox, oy);
        ex = jx + ox;
        ey = jy + oy;
        return jx * oy - jy * ox;  // which side the child bends to
    };

    const float kDet = k[0] * k[3] - k[1] * k[2];
    const float n1 = std::sqrt(k[0] * k[0] + k[2] * k[2]), n2 = std::sqrt(k[1] * k[1] + k[3] * k[3]);
    // K is a turn and a uniform scale (the usual case): the chain is a triangle with fixed sides.
    const bool similar = std::fabs(n1 - n2) <= 1e-4f * std::max(n1, n2) &&
                         std::fabs(k[0] * k[1] + k[2] * k[3]) <= 1e-4f * n1 * n2;

    float dist = std::sqrt(px * px + py * py);
    float l1 = std::sqrt(jx * jx + jy * jy), l2 = 0, maxReach = 0, minReach = 0;
    float v0x = 0, v0y = 0;
    float phiMax = child.arotation, phiMin = child.arotation;
    if (similar) {
        throughK(v2x, v2y, v0x, v0y);
        l2 = std::sqrt(v0x * v0x + v0y * v0y);
        maxReach = l1 + l2;
        minReach = std::fabs(l1 - l2);
    } else {
        // Found by sampling the child's whole turn: the reach is no longer a simple sum of lengths.
        maxReach = -1;
        minReach = 1e30f;
        for (int i = 0; i < 72; ++i) {
            float phi = -180.0f + 5.0f * float(i), ex, ey;
            endFor(phi, ex, ey);
            float r = std::sqrt(ex * ex + ey * ey);
            if (r > maxReach) maxReach = r, phiMax = phi;
            if (r < minReach) minReach = r, phiMin = phi;
        }
    }

    // Softness eases the last stretch to full reach, so the knee does not snap straight. It scales
    // with the parent and half with the child.
    float goal = dist;
    float soft = softness * std::fabs(parent.ascaleX) * (std::fabs(child.ascaleX) + 1) * 0.5f;
    if (soft > 0 && dist > maxReach - soft) {
        float q = std::min(1.0f, (dist - (maxReach - soft)) / (soft * 2));
        goal = maxReach - soft * (1 - q) * (1 - q);
    }
    // Stretching sees the softened distance, which never passes full reach: softness wins. A parent
    // scaled unevenly does not stretch at all.
    bool straight = false;
    float stretchBy = 1;
    const bool evenScale = std::fabs(std::fabs(parent.ascaleX) - std::fabs(parent.ascaleY)) <= 1e-4f;
    if (stretch && evenScale && goal > maxReach && maxReach > kEpsilon) {
        stretchBy = (goal / maxReach - 1) * alpha + 1;
        straight = true;
    }

    float phi, ex, ey;
    if (similar) {
        if (l1 <= kEpsilon || l2 <= kEpsilon) {
            // No triangle to bend: the parent alone aims what the chain has at the target.
            phi = child.arotation;
        } else {
            float beta = 0;
            if (!straight) {
                float cosB = std::clamp((goal * goal - l1 * l1 - l2 * l2) / (2 * l1 * l2), -1.0f, 1.0f);
                beta = atan2Deg(std::sqrt(1 - cosB * cosB), cosB) * float(bend);
            }
            // Turning the child by phi turns its end the same way, or the other way under a mirroring K.
            float psi = angleOf(jx, jy) + beta - angleOf(v0x, v0y);
            phi = kDet < 0 ? -psi : psi;
        }
        endFor(phi, ex, ey);
    } else if (straight || goal >= maxReach) {
        phi = phiMax;
        endFor(phi, ex, ey);
    } else if (goal <= minReach) {
        phi = phiMin;
        endFor(phi, ex, ey);
    } else {
        // Walk from the widest reach to the narrowest on the bend side; the reach crosses the goal once.
        float lo = phiMax, hi = phiMax;
        for (float dir : {1.0f, -1.0f}) {
            float span = wrapDegrees(phiMin - phiMax);
            if (span == 0) span = 180;
            float a = phiMax, b = phiMax + (dir > 0 ? (span > 0 ? span : span + 360) : (span < 0 ? span : span - 360));
            float mx, my;
            float side = endFor((a + b) / 2, mx, my);
            if ((side >= 0) == (bend > 0)) {
                lo = a;
                hi = b;
                break;
            }
        }
        for (int i = 0; i < 30; ++i) {
            float mid = (lo + hi) / 2, mx, my;
            endFor(mid, mx, my);
            if (std::sqrt(mx * mx + my * my) > goal) lo = mid;
            else hi = mid;
        }
        phi = (lo + hi) / 2;
        endFor(phi, ex, ey);
    }

    float r1 = angleOf(px, py) - angleOf(ex, ey);
    if (ex == 0 && ey == 0) r1 = parent.arotation;
    parent.arotation += wrapDegrees(r1 - parent.arotation) * alpha;
    if (straight) {
        parent.ascaleX *= stretchBy;
        if (uniform) parent.ascaleY *= stretchBy;
    }
    parent.updateWorldTransform(sk);
    child.arotation += wrapDegrees(phi - child.arotation) * alpha;
    child.updateWorldTransform(sk);
}

}  // namespace

void IkConstraint::apply(Skeleton& sk) const {
    if (data->bones.empty()) return;
    if (mix == 0) {
        // 3.8 files leave the child of a chain to its constraint: posed as it stands.
        if (data->bones.size() > 1 && !sk.reposeFromApplied()) sk.bones[size_t(data->bones[1])].updateWorldFromPose(sk);
        return;
    }
    const Bone& target = sk.bones[size_t(data->target)];
    Bone& first = sk.bones[size_t(data->bones[0])];
    if (data->bones.size() == 1)
        applyOne(sk, first, target.worldXValue, target.worldYValue, compress, stretch, data->uniform, mix);
    else
        applyTwo(sk, first, sk.bones[size_t(data->bones[1])], target.worldXValue, target.worldYValue, bendDirection,
                 stretch, data->uniform, softness, mix);
}

}  // namespace ww
