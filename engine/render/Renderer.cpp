#include "engine/render/Renderer.h"

namespace ww {

void Renderer::drawQuad(Texture* tex, BlendFunc blend, const Vertex quad[4]) {
    static const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(tex, blend, quad, 4, idx, 6);
}

void Renderer::drawSolidRect(const AffineTransform& world, const Rect& r, Color4B c) {
    // Corners: bottom-left, bottom-right, top-left, top-right.
    Vertex q[4] = {{world.apply({r.minX(), r.minY()}), c, {0, 1}},
                   {world.apply({r.maxX(), r.minY()}), c, {1, 1}},
                   {world.apply({r.minX(), r.maxY()}), c, {0, 0}},
                   {world.apply({r.maxX(), r.maxY()}), c, {1, 0}}};
    drawQuad(nullptr, BlendFunc::alpha(), q);
}

}  // namespace ww
