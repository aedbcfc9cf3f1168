/*
 * Cuts a mask outline into counter-clockwise triangles once, then clips drawn triangles against
 * each of them. setPolygon fills pieces_ and must succeed before clip can yield anything: with no
 * pieces, clip only empties its outputs. During clipping each corner carries barycentric weights
 * beside its position, so texture coordinates and colours are worked out only for the corners that
 * remain. The scratch buffers poly_ and next_ belong to the object, so one clipper cannot run two
 * clips at once.
 */
#include "engine/render/PolygonClipper.h"

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

// Twice the signed area of a, b, c: positive when c lies left of the line from a to b. For (0, 0),
// (1, 0), (0, 1) it gives 1; swapping the last two gives -1.
float cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

uint8_t mixByte(uint8_t a, uint8_t b, uint8_t c, const float* w) {
    float v = float(a) * w[0] + float(b) * w[1] + float(c) * w[2];
    // Adding 0.5 makes the cast round to nearest, so 99.7 becomes 100; the clamp catches weights
    // that drift slightly outside 0 to 1.
    return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

Color4B mixColor(const Color4B& a, const Color4B& b, const Color4B& c, const float* w) {
    return {mixByte(a.r, b.r, c.r, w), mixByte(a.g, b.g, c.g, w), mixByte(a.b, b.b, c.b, w), mixByte(a.a, b.a, c.a, w)};
}

}  // namespace

bool PolygonClipper::setPolygon(const float* xy, int count) {
    pieces_.clear();
    if (!xy || count < 3) return false;
    std::vector<int> left(static_cast<size_t>(count));
    float area = 0;
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        area += xy[i * 2] * xy[j * 2 + 1] - xy[j * 2] * xy[i * 2 + 1];
        left[size_t(i)] = i;
    }
    // The sum is twice the signed area. The negated comparison also refuses a NaN area, which a
    // plain less-or-equal test would let through.
    if (!(std::fabs(area) > 1e-6f)) return false;
    if (area < 0) std::reverse(left.begin(), left.end());
    auto X = [&](int i) { return xy[i * 2]; };
    auto Y = [&](int i) { return xy[i * 2 + 1]; };
    // Ear clipping: cut off a convex corner whose triangle holds no other corner, until three remain.
    while (left.size() > 3) {
        const size_t n = left.size();
        bool cut = false;
        for (size_t k = 0; k < n && !cut; ++k) {
            int a = left[(k + n - 1) % n], b = left[k], c = left[(k + 1) % n];
            if (cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)) <= 0) continue;
            bool empty = true;
            for (int p : left) {
                if (p == a || p == b || p == c) continue;
                // A corner on the triangle's border counts as inside, so it blocks the cut too.
                if (cross(X(a), Y(a), X(b), Y(b), X(p), Y(p)) >= 0 && cross(X(b), Y(b), X(c), Y(c), X(p), Y(p)) >= 0 &&
                    cross(X(c), Y(c), X(a), Y(a), X(p), Y(p)) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            pieces_.insert(pieces_.end(), {X(a), Y(a), X(b), Y(b), X(c), Y(c)});
            // Setting cut ends the loop, so the outdated n never indexes the shortened list.
            left.erase(left.begin() + std::ptrdiff_t(k));
            cut = true;
        }
        // No ear: the outline crosses itself or has collinear runs; a fan still covers it roughly.
        if (!cut) {
            for (size_t k = 1; k + 1 < n; ++k) {
                int a = left[0], b = left[k], c = left[k + 1];
                if (cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)) > 0)
                    pieces_.insert(pieces_.end(), {X(a), Y(a), X(b), Y(b), X(c), Y(c)});
            }
            left.clear();
        }
    }
    if (left.size() == 3 && cross(X(left[0]), Y(left[0]), X(left[1]), Y(left[1]), X(left[2]), Y(left[2])) > 0)
        pieces_.insert(pieces_.end(), {X(left[0]), Y(left[0]), X(left[1]), Y(left[1]), X(left[2]), Y(left[2])});
    return !pieces_.empty();
}

void PolygonClipper::clip(const Vertex* v, const Color4B* dark, const uint16_t* indices, int indexCount,
                          std::vector<Vertex>& outV, std::vector<Color4B>* outDark, std::vector<uint16_t>& outI) {
    outV.clear();
    outI.clear();
    if (outDark) outDark->clear();
    constexpr int kStride = 5;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const Vertex& v0 = v[indices[t]];
        const Vertex& v1 = v[indices[t + 1]];
        const Vertex& v2 = v[indices[t + 2]];
        for (size_t p = 0; p + 6 <= pieces_.size(); p += 6) {
            const float* m = &pieces_[p];
            poly_ = {v0.pos.x, v0.pos.y, 1, 0, 0, v1.pos.x, v1.pos.y, 0, 1, 0, v2.pos.x, v2.pos.y, 0, 0, 1};
            // Sutherland-Hodgman against each edge of the (convex, counter-clockwise) piece.
            for (int e = 0; e < 3 && !poly_.empty(); ++e) {
                float ax = m[e * 2], ay = m[e * 2 + 1], bx = m[(e + 1) % 3 * 2], by = m[(e + 1) % 3 * 2 + 1];
                next_.clear();
                size_t n = poly_.size() / kStride;
                for (size_t i = 0; i < n; ++i) {
                    const float* c = &poly_[i * kStride];
                    const float* d = &poly_[(i + 1) % n * kStride];
                    float sc = cross(ax, ay, bx, by, c[0], c[1]), sd = cross(ax, ay, bx, by, d[0], d[1]);
                    if (sc >= 0) next_.insert(next_.end(), c, c + kStride);
                    if ((sc >= 0) != (sd >= 0)) {
                        // The two corners lie on different sides here, so the divisor cannot be
                        // zero. With sc = 3 and sd = -1, f is 0.75: the crossing lies three
                        // quarters of the way from c to d.
                        float f = sc / (sc - sd);
                        for (int k = 0; k < kStride; ++k) next_.push_back(c[k] + (d[k] - c[k]) * f);
                    }
                }
                poly_.swap(next_);
            }
            size_t n = poly_.size() / kStride;
            // Indices are 16-bit, so a part that would push the vertex count past 65535 is left
            // out; a smaller later part may still fit.
            if (n < 3 || outV.size() + n > 65535) continue;
            auto base = uint16_t(outV.size());
            for (size_t i = 0; i < n; ++i) {
                const float* c = &poly_[i * kStride];
                const float* w = c + 2;
                Vertex o;
                o.pos = {c[0], c[1]};
                o.uv = {v0.uv.x * w[0] + v1.uv.x * w[1] + v2.uv.x * w[2], v0.uv.y * w[0] + v1.uv.y * w[1] + v2.uv.y * w[2]};
                o.color = mixColor(v0.color, v1.color, v2.color, w);
                outV.push_back(o);
                if (outDark && dark)
                    outDark->push_back(mixColor(dark[indices[t]], dark[indices[t + 1]], dark[indices[t + 2]], w));
            }
            // A convex polygon fans out from its first corner: five corners give (0, 1, 2), (0, 2,
            // 3) and (0, 3, 4).
            for (size_t i = 1; i + 1 < n; ++i)
                outI.insert(outI.end(), {base, uint16_t(base + i), uint16_t(base + i + 1)});
        }
    }
}

}  // namespace ww
