// Clips triangles to a polygon on the CPU, for masks that are not rectangles (the clipping
// attachments of skeletons). The polygon may be concave: it is cut into triangles once, and every
// triangle drawn is clipped against each of them, its texture coordinates and colours interpolated.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace ww {

class PolygonClipper {
public:
    // The mask: `count` corners as x, y pairs (design units), either winding, not crossing itself.
    // False, and no mask, with fewer than three corners or no area.
    bool setPolygon(const float* xy, int count);
    void clear() { pieces_.clear(); }
    bool active() const { return !pieces_.empty(); }
    // Triangles of the mask, six floats each, counter-clockwise.
    const std::vector<float>& pieces() const { return pieces_; }

    // Replaces outV / outDark / outI with the parts of the triangles (`indices` into `v`, and into
    // `dark` when given) that lie inside the mask; outI indexes outV from 0.
    void clip(const Vertex* v, const Color4B* dark, const uint16_t* indices, int indexCount, std::vector<Vertex>& outV,
              std::vector<Color4B>* outDark, std::vector<uint16_t>& outI);

private:
    std::vector<float> pieces_;
    // Scratch polygons for one triangle: x, y and three barycentric weights per corner.
    std::vector<float> poly_, next_;
};

}  // namespace ww
