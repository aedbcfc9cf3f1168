// Plain value types shared by every subsystem: points, sizes, rectangles, colours, 2D affine transforms.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ww {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares components exactly, with no tolerance, so points reached by different arithmetic
    // can differ in the last bit and compare unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the corner with the smallest x and y, and the tests below rely on sizes that are
// not negative: with a negative width maxX() is less than minX() and no point is inside.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr bool operator==(const Rect&) const = default;
    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    // Edges count as inside, so a touch on the border of a button hits it.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Looks for a gap between the two on either axis. Shared edges count as meeting: x from 0
        // to 10 and x from 10 to 15 intersect if their y ranges do.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
};

namespace colors {
constexpr Color3B White{255, 255, 255};
constexpr Color3B Black{0, 0, 0};
}  // namespace colors

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity, which is what identity() returns through its empty braces.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Result applies `this` first, then `parent`.
    AffineTransform concat(const AffineTransform& parent) const {
        const AffineTransform& t = parent;
        // Order matters. Scaling by 2 and then moving by 10 in x gives a = 2, tx = 10, so x = 1
        // lands on 12; moving first and then scaling gives tx = 20, so x = 1 lands on 22.
        return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
                tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform inverse() const {
        // The determinant is the signed area scale: negative for a mrirored transform, which still
        // has an inverse, and zero when the plane collapses to a line or a point.
        float det = a * d - b * c;
        // A node squashed to nothing contains no point: everything maps far outside any content.
        if (det == 0) return {0, 0, 0, 0, 3.0e38f, 3.0e38f};
        float id = 1.0f / det;
        // For a scale of 2 with tx = 10, det is 4, so a becomes 0.5 and tx becomes -20 * 0.25 =
        // -5; x = 12 then maps back to 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Returns the upright box around the transformed rectangle, which can be larger than the shape
    // itself: a unit square turned by 45 degrees gives a box about 1.414 wide.
    Rect applyRect(const Rect& r) const {
        // All four corners are needed, since after a rotation or a mirroring any of them can be
        // the outermost.
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                     apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        // Starts from a real corner; starting from zero would stretch the box to the origin.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

constexpr float kPi = 3.14159265358979323846f;
// Angles are not wrapped: 540 degrees gives three times pi, not pi.
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }

}  // namespace ww
