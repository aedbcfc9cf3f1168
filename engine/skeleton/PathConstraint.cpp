// Path constraints: bones placed one after another along a path attachment's bezier curves and
// turned to its tangent or toward the next bone. Lengths along the path are measured on the curves
// in world space (constant speed) or taken from the file's per-curve lengths.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace ww {

using namespace skel;

void PathConstraint::setToSetupPose() {
    position = data->position;
    spacing = data->spacing;
    mixRotate = data->mixRotate;
    mixX = data->mixX;
    mixY = data->mixY;
}

namespace {

// A whole curve's length is measured in four chords, as the editor measures it; where a position
// falls inside the curve is then found on ten finer ones, scaled to that length.
constexpr int kCurveChords = 4;
constexpr int kSegments = 10;

struct Cubic {
    float x0, y0, x1, y1, x2, y2, x3, y3;
    void at(float t, float& x, float& y) const {
        float u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        x = a * x0 + b * x1 + c * x2 + d * x3;
        y = a * y0 + b * y1 + c * y2 + d * y3;
    }
    // Direction of travel at t, in degrees; the chord where the handles make the curve stand still.
    float angleAt(float t) const {
        float u = 1 - t;
        float dx = 3 * u * u * (x1 - x0) + 6 * u * t * (x2 - x1) + 3 * t * t * (x3 - x2);
        float dy = 3 * u * u * (y1 - y0) + 6 * u * t * (y2 - y1) + 3 * t * t * (y3 - y2);
        if (dx * dx + dy * dy < 1e-12f) {
            dx = x3 - x0;
            dy = y3 - y0;
        }
        return atan2Deg(dy, dx);
    }
};

// Curve k of the path: point k, its out-handle, the next point's in-handle, the next point.
Cubic curveOf(const std::vector<float>& w, int k, int points) {
    int p = k * 3 + 1, q = ((k + 1) % points) * 3;
    return {w[size_t(p) * 2],       w[size_t(p) * 2 + 1], w[size_t(p + 1) * 2],     w[size_t(p + 1) * 2 + 1],
            w[size_t(q) * 2],       w[size_t(q) * 2 + 1], w[size_t(q + 1) * 2],     w[size_t(q + 1) * 2 + 1]};
}

}  // namespace

void PathConstraint::apply(Skeleton& sk) {
    const PathConstraintData& cd = *data;
    const Slot& slot = sk.slots[size_t(cd.targetSlot)];
    const Attachment* path = slot.attachment;
    if (!path || path->type != Attachment::Type::Path) return;
    if (mixRotate == 0 && mixX == 0 && mixY == 0) return;
    const int points = path->vertexCount / 3;
    const int curves = path->closed ? points : points - 1;
    const int n = int(cd.bones.size());
    if (curves <= 0 || n == 0) return;

    world_.resize(size_t(path->vertexCount) * 2);
    sk.computeWorldVertices(slot, *path, world_.data());

    // Length of every curve, accumulated, and of every finer piece of it, accumulated per curve.
    auto chords = [](const Cubic& c, int count, float* out) {
        float px = c.x0, py = c.y0, len = 0;
        for (int j = 1; j <= count; ++j) {
            float x, y;
            c.at(float(j) / float(count), x, y);
            len += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
            if (out) out[j - 1] = len;
            px = x;
            py = y;
        }
        return len;
    };
    curveLengths_.resize(size_t(curves));
    segments_.resize(size_t(curves) * kSegments);
    float total = 0;
    for (int k = 0; k < curves; ++k) {
        Cubic c = curveOf(world_, k, points);
        total += chords(c, kCurveChords, nullptr);
        curveLengths_[size_t(k)] = total;
        chords(c, kSegments, &segments_[size_t(k) * kSegments]);
    }
    // Without constant speed, positions follow the lengths the editor stored with the path.
    // (Open paths store one length more than they have curves; the last one means nothing.)
    const bool fromFile =
        !path->constantSpeed && path->lengths.size() >= size_t(curves) && path->lengths[size_t(curves) - 1] > 0;
    const float* ends = fromFile ? path->lengths.data() : curveLengths_.data();
    const float pathLength = ends[curves - 1];
    if (pathLength <= kEpsilon) return;

    // Distance from each bone to the next along the path.
    gaps_.resize(size_t(n));
    float lengthSum = 0;
    for (int i = 0; i < n; ++i) {
        const Bone& b = sk.bones[size_t(cd.bones[size_t(i)])];
        float len = b.data->length * std::sqrt(b.a * b.a + b.c * b.c);
        gaps_[size_t(i)] = len;
        lengthSum += len;
    }
    for (int i = 0; i < n; ++i) {
        float& g = gaps_[size_t(i)];
        switch (cd.spacingMode) {
        case SpacingMode::Length: g += spacing; break;
        case SpacingMode::Fixed: g = spacing; break;
        case SpacingMode::Percent: g = spacing * pathLength; break;
        case SpacingMode::Proportional:
            g = lengthSum > 0 ? spacing * float(n) * g / lengthSum * pathLength : 0;
            break;
        }
    }

    // Point and direction of travel at n + 1 places: each bone's start, and where the last one ends.
    positions_.resize(size_t(n + 1) * 3);
    float at = cd.positionMode == PositionMode::Percent ? position * pathLength : position;
    for (int i = 0; i <= n; ++i) {
        float s = at, x, y, angle;
        if (path->closed) {
            s = std::fmod(s, pathLength);
            if (s < 0) s += pathLength;
        }
        if (s < 0 || s > pathLength) {
            // Off an open path's ends: straight on along the end's direction.
            Cubic c = curveOf(world_, s < 0 ? 0 : curves - 1, points);
            float ax, ay;
            if (s < 0) {
                angle = c.angleAt(0);
                ax = c.x0;
                ay = c.y0;
            } else {
                angle = c.angleAt(1);
                ax = c.x3;
                ay = c.y3;
                s -= pathLength;
            }
            float sn, cs;
            sinCosDeg(angle, sn, cs);
            x = ax + cs * s;
            y = ay + sn * s;
        } else {
            int k = int(std::lower_bound(ends, ends + curves, s) - ends);
            k = std::min(k, curves - 1);
            float start = k ? ends[k - 1] : 0, local = s - start, t;
            if (fromFile) {
                t = ends[k] > start ? local / (ends[k] - start) : 0;
            } else {
                const float* seg = &segments_[size_t(k) * kSegments];
                // The same share of the curve, on the finer measure.
                float span = ends[k] - start;
                local = span > 0 ? local / span * seg[kSegments - 1] : 0;
                int j = int(std::lower_bound(seg, seg + kSegments, local) - seg);
                j = std::min(j, kSegments - 1);
                float before = j ? seg[j - 1] : 0, piece = seg[j] - before;
                t = (float(j) + (piece > 0 ? (local - before) / piece : 0)) / kSegments;
            }
            Cubic c = curveOf(world_, k, points);
            c.at(t, x, y);
            angle = c.angleAt(t);
        }
        positions_[size_t(i) * 3] = x;
        positions_[size_t(i) * 3 + 1] = y;
        positions_[size_t(i) * 3 + 2] = angle;
        if (i < n) at += gaps_[size_t(i)];
    }

    const bool chain = cd.rotateMode != RotateMode::Tangent;
    // A mirrored path turns the offset the other way.
    const Bone& pathBone = sk.bones[size_t(slot.bone)];
    const float offset =
        pathBone.a * pathBone.d - pathBone.b * pathBone.c < 0 ? -cd.offsetRotation : cd.offsetRotation;
    // Plain chain mode hangs each bone from the previous one's tip, where it ends once turned, rather
    // than from its place on the path (not with an offset rotation, which points the bone, and its
    // tip, off the path).
    const bool fromTip = cd.rotateMode == RotateMode::Chain && cd.offsetRotation == 0;
    float startX = positions_[0], startY = positions_[1];
    for (int i = 0; i < n; ++i) {
        Bone& b = sk.bones[size_t(cd.bones[size_t(i)])];
        const float* p = &positions_[size_t(i) * 3];
        b.worldXValue += (startX - b.worldXValue) * mixX;
        b.worldYValue += (startY - b.worldYValue) * mixY;
        float dx = p[3] - startX, dy = p[4] - startY;
        if (cd.rotateMode == RotateMode::ChainScale) {
            float len = b.data->length * std::sqrt(b.a * b.a + b.c * b.c);
            if (len > kEpsilon) {
                float s = (std::sqrt(dx * dx + dy * dy) / len - 1) * mixRotate + 1;
                b.a *= s;
                b.c *= s;
            }
        }
        startX = p[3];
        startY = p[4];
        if (mixRotate > 0) {
            // Toward the next bone; along the path where the next one sits on this one's start.
            float angle = !chain ? p[2] : gaps_[size_t(i)] < kEpsilon ? p[5] : atan2Deg(dy, dx);
            float turn = wrapDegrees(angle - atan2Deg(b.c, b.a) + (fromTip ? 0 : offset));
            if (fromTip) {
                float sn, cs;
                sinCosDeg(angle - atan2Deg(b.c, b.a), sn, cs);
                float len = b.data->length;
                startX += (len * (cs * b.a - sn * b.c) - dx) * mixRotate;
                startY += (len * (sn * b.a + cs * b.c) - dy) * mixRotate;
            }
            rotateMatrix(b.a, b.b, b.c, b.d, turn * mixRotate);
        }
        sk.worldChanged(b);
    }
}

}  // namespace ww
