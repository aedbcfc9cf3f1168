/*
 * Builds the base class's quad and rectangle calls on top of drawTriangles, so a back end that
 * supplies it can already draw them. beginQuads remembers the texture and blend and lends out a
 * buffer; endQuads passes what was written to drawQuads, so the two must be paired.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace ww {

namespace {

constexpr int kMaxQuadsPerCall = 16384;  // 65,536 vertices: the reach of 16-bit indices

const uint16_t* quadIndices() {
    static const std::vector<uint16_t> idx = [] {
        std::vector<uint16_t> v(size_t(kMaxQuadsPerCall) * 6);
        for (int q = 0; q < kMaxQuadsPerCall; ++q) {
            // The last quad starts at 16383 * 4 = 65532, so its fourth vertex is 65535, the
            // highest value that fits.
            const uint16_t b = uint16_t(q * 4);
            uint16_t* o = &v[size_t(q) * 6];
            o[0] = b, o[1] = uint16_t(b + 1), o[2] = uint16_t(b + 2);
            o[3] = uint16_t(b + 2), o[4] = uint16_t(b + 1), o[5] = uint16_t(b + 3);
        }
        return v;
    }();
    return idx.data();
}

}  // namespace

void Renderer::drawQuads(Texture* tex, BlendFunc blend, const Vertex* v, int quadCount) {
    for (int done = 0; done < quadCount; done += kMaxQuadsPerCall) {
        int n = std::min(kMaxQuadsPerCall, quadCount - done);
        // The vertex pointer moves on with each batch, so one index table starting at 0 serves
        // them all: 20000 quads go as 16384 and 3616.
        drawTriangles(tex, blend, v + size_t(done) * 4, n * 4, quadIndices(), n * 6);
    }
}

Vertex* Renderer::beginQuads(Texture* tex, BlendFunc blend, int quadCount) {
    inPlaceTexture_ = tex;
    inPlaceBlend_ = blend;
    inPlace_.resize(size_t(std::clamp(quadCount, 0, kMaxQuadsInPlace)) * 4);
    return inPlace_.data();
}

void Renderer::endQuads(int written) {
    // Bounds the count by the room handed out, in case the caller reports more.
    written = std::clamp(written, 0, int(inPlace_.size() / 4));
    if (written > 0) drawQuads(inPlaceTexture_, inPlaceBlend_, inPlace_.data(), written);
    inPlaceTexture_ = nullptr;
}

void Renderer::drawQuad(Texture* tex, BlendFunc blend, const Vertex quad[4]) { drawQuads(tex, blend, quad, 1); }

void Renderer::drawSolidRect(const AffineTransform& world, const Rect& r, Color4B c) {
    // Corners: bottom-left, bottom-right, top-left, top-right.
    Vertex q[4] = {{world.apply({r.minX(), r.minY()}), c, {0, 1}},
                   {world.apply({r.maxX(), r.minY()}), c, {1, 1}},
                   {world.apply({r.minX(), r.maxY()}), c, {0, 0}},
                   {world.apply({r.maxX(), r.maxY()}), c, {1, 0}}};
    drawQuad(nullptr, BlendFunc::alpha(), q);
}

}  // namespace ww
