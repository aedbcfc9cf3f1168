// What GLRenderer.cpp and GLBatch.cpp share: the GPU side of a texture and pixel helpers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/GLApi.h"
#include "engine/render/GLRenderer.h"

namespace ww {

struct GLRenderer::Api : gl::Api {};

// A vertex as GL reads it, the engine's own Vertex byte for byte, so gathering is a copy; the shader
// premultiplies the colour and maps design units to the target.
struct GLVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(GLVertex) == sizeof(Vertex) && offsetof(GLVertex, r) == offsetof(Vertex, color) &&
                  offsetof(GLVertex, u) == offsetof(Vertex, uv),
              "GLVertex mirrors Vertex");

// The two-colour program and the buffers it draws from.
struct GLRenderer::TwoColor {
    struct Vertex2 {
        GLVertex light;
        uint8_t r, g, b, a;  // the dark colour
    };
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint xform = -1;
    bool failed = false;  // could not be made: draw with the light colour alone
    std::vector<Vertex2> vertices;
    size_t vertexBytes = 0, indexBytes = 0;
};

struct GLRenderer::GpuTexture {
    GLRenderer* owner = nullptr;
    Texture* texture = nullptr;
    GLuint gl = 0;
    GLuint fbo = 0;  // render targets only
    uint64_t version = 0;
    int w = 0, h = 0;
    bool target = false;
    bool broken = false;  // no usable pixels at `version`: the placeholder draws instead
    uint64_t lastFrame = 0;  // the frame that last drew it
};

// A large picture read from a file that no frame has drawn for this long leaves the GPU; it decodes
// again when next drawn. Hidden views (another activity, a closed panel) stop costing memory.
constexpr uint64_t kIdleFramesBeforeRelease = 300;
constexpr size_t kReleasableBytes = size_t(256) << 10;

constexpr GLuint kPosAttrib = 0, kColorAttrib = 1, kUvAttrib = 2, kDarkAttrib = 3;
// One command's vertices stay within what 16-bit indices reach.
constexpr uint32_t kMaxBatchVertices = 65536;

// Compiles and links a program with the engine's attribute locations (a_pos, a_color, the third
// attribute — a_uv, or a_size for point sprites — and a_dark); fragment shaders get the precision
// lines. 0, and the reason in `why`, when GL refuses.
GLuint linkProgram(gl::Api& gl, const char* vertexShader, const char* fragmentShader, std::string* why,
                   const char* thirdAttrib = "a_uv");

inline uint8_t mul255(unsigned c, unsigned a) { return uint8_t((c * a + 127) / 255); }

// In place, straight to premultiplied alpha.
void premultiply(uint8_t* px, size_t pixels);
void unpremultiply(std::vector<uint8_t>& px);

}  // namespace ww
