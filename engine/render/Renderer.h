// What nodes draw through: textured or solid triangles in design units with a blend function,
// plus clipping. Back ends: the GL renderer of the desktop and device, and a null renderer.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace ww {

class Texture;

struct Vertex {
    Vec2 pos;  // design units
    Color4B color;
    Vec2 uv;  // texture coordinates in [0, 1], origin top left
};

// A point sprite: a square `size` design units across, centred on `pos`, showing the whole texture
// upright, as an unturned quad of that size would.
struct PointVertex {
    Vec2 pos;  // design units
    Color4B color;
    float size;  // design units
};

// The most quads or points one beginQuads or beginPoints takes.
constexpr int kMaxQuadsInPlace = 16384;

// GL blend factor values, so pictures and particle definitions can name them directly.
namespace blend {
constexpr int Zero = 0;
constexpr int One = 1;
constexpr int SrcColor = 0x0300;
constexpr int OneMinusSrcColor = 0x0301;
constexpr int SrcAlpha = 0x0302;
constexpr int OneMinusSrcAlpha = 0x0303;
constexpr int DstAlpha = 0x0304;
constexpr int OneMinusDstAlpha = 0x0305;
constexpr int DstColor = 0x0306;
constexpr int OneMinusDstColor = 0x0307;
}  // namespace blend

struct BlendFunc {
    int src = blend::SrcAlpha;
    int dst = blend::OneMinusSrcAlpha;
    bool operator==(const BlendFunc&) const = default;
    static constexpr BlendFunc alpha() { return {blend::SrcAlpha, blend::OneMinusSrcAlpha}; }
    static constexpr BlendFunc premultiplied() { return {blend::One, blend::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {blend::SrcAlpha, blend::One}; }
    // Cuts transparent holes where the source is opaque (the eating canvas).
    static constexpr BlendFunc erase() { return {blend::Zero, blend::OneMinusSrcAlpha}; }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Triangles with indices into `v`; a null texture draws the vertex colours only.
    virtual void drawTriangles(Texture* tex, BlendFunc blend, const Vertex* v, int vertexCount,
                               const uint16_t* indices, int indexCount) = 0;
    // `quadCount` quads of four vertices each (bottom-left, bottom-right, top-left, top-right), the
    // triangles (0, 1, 2) and (2, 1, 3) of each; the default goes through drawTriangles.
    virtual void drawQuads(Texture* tex, BlendFunc blend, const Vertex* v, int quadCount);
    // Triangles tinted with two colours, as skeleton slots with a dark colour show: each texel's
    // colour runs from the vertex's `dark` colour (at black) to its light colour (at white). `dark`
    // is parallel to `v`; its alpha is unused. The default draws with the light colour alone.
    virtual void drawTwoColorTriangles(Texture* tex, BlendFunc blend, const Vertex* v, const Color4B* dark,
                                       int vertexCount, const uint16_t* indices, int indexCount) {
        (void)dark;
        drawTriangles(tex, blend, v, vertexCount, indices, indexCount);
    }
    // Clip to a rectangle in design units until the matching pop; clips nest by intersection.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    // True for the logic-only back end: nodes may skip building vertices.
    virtual bool isNull() const { return false; }

    // Room for up to `quadCount` (at most kMaxQuadsInPlace) quads that the caller writes in place,
    // as drawQuads reads them, then hands over with endQuads(written) before any other call to the
    // renderer. Null when nothing would show (clipped away). Back ends that gather vertices for
    // upload give their own storage, so nothing is copied; the default collects and calls drawQuads.
    virtual Vertex* beginQuads(Texture* tex, BlendFunc blend, int quadCount);
    virtual void endQuads(int written);
    // True when point sprites from `minSize` to `maxSize` design units across draw here exactly as
    // unturned quads of the same size would (the back end's point size limits and pixel shape).
    virtual bool drawsPoints(float minSize, float maxSize) { (void)minSize, (void)maxSize; return false; }
    // As beginQuads, for point sprites; only after drawsPoints said yes.
    virtual PointVertex* beginPoints(Texture* tex, BlendFunc blend, int count) {
        (void)tex, (void)blend, (void)count;
        return nullptr;
    }
    virtual void endPoints(int written) { (void)written; }

    // Helpers built on drawTriangles.
    void drawSolidRect(const AffineTransform& world, const Rect& r, Color4B c);
    void drawQuad(Texture* tex, BlendFunc blend, const Vertex quad[4]);

private:
    std::vector<Vertex> inPlace_;
    Texture* inPlaceTexture_ = nullptr;
    BlendFunc inPlaceBlend_;
};

// Draws nothing; counts what it was given, for tests and headless runs.
class NullRenderer : public Renderer {
public:
    void drawTriangles(Texture*, BlendFunc, const Vertex*, int vertexCount, const uint16_t*,
                       int indexCount) override {
        ++batches;
        vertices += uint64_t(vertexCount);
        indices += uint64_t(indexCount);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    bool isNull() const override { return true; }
    uint64_t batches = 0, vertices = 0, indices = 0;
};

}  // namespace ww
