// The GL renderer's two-colour tint: a second program, made the first time such triangles come,
// that draws them at once between the batches gathered before and after.
#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLInternal.h"
#include "engine/render/Texture.h"

namespace ww {

namespace {

// Both colours are scaled by the light colour's alpha, which keeps the output premultiplied. The
// alpha byte of a_dark is never read, so fading a vertex is done through a_color alone. u_xform
// holds the scale in xy and the offset in zw.
const char* kTwoColorVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
attribute vec4 a_dark;
uniform vec4 u_xform;
varying vec4 v_light;
varying vec3 v_dark;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos * u_xform.xy + u_xform.zw, 0.0, 1.0);
    v_light = vec4(a_color.rgb * a_color.a, a_color.a);
    v_dark = a_dark.rgb * a_color.a;
    v_uv = a_uv;
}
)";

// Pictures are premultiplied: where a texel is black the dark colour shows, where white the light.
const char* kTwoColorFragmentShader = R"(
uniform sampler2D u_tex;
varying vec4 v_light;
varying vec3 v_dark;
varying vec2 v_uv;
void main() {
    vec4 t = texture2D(u_tex, v_uv);
    gl_FragColor = vec4((t.a - t.rgb) * v_dark + t.rgb * v_light.rgb, t.a * v_light.a);
}
)";

}  // namespace

// The existence of twoColor_ records that a build was tried, and its failed flag records the
// outcome. A program that does not link is therefore tried and logged once, until
// releaseTwoColor() clears the record. Needs the GL context current.
bool GLRenderer::initTwoColor() {
    if (twoColor_) return !twoColor_->failed;
    twoColor_ = std::make_unique<TwoColor>();
    Api& gl = *gl_;
    std::string why;
    GLuint p = linkProgram(gl, kTwoColorVertexShader, kTwoColorFragmentShader, &why);
    if (!p) {
        logWarning("[render] two-colour %s; dark colours are not drawn", why.c_str());
        twoColor_->failed = true;
        return false;
    }
    twoColor_->program = p;
    // glUniform calls act on the program in use, so this one has to be bound before its sampler is
    // pointed at texture unit 0.
    useProgram(p);
    twoColor_->xform = gl.GetUniformLocation(p, "u_xform");
    gl.Uniform1i(gl.GetUniformLocation(p, "u_tex"), 0);
    useProgram(program_);
    gl.GenBuffers(1, &twoColor_->vertexBuffer);
    gl.GenBuffers(1, &twoColor_->indexBuffer);
    return true;
}

// Needs the GL context current for the deletes. It also drops a remembered failure, so the next
// initTwoColor() starts afresh.
void GLRenderer::releaseTwoColor() {
    if (!twoColor_) return;
    Api& gl = *gl_;
    if (twoColor_->program) gl.DeleteProgram(twoColor_->program);
    if (twoColor_->vertexBuffer) gl.DeleteBuffers(1, &twoColor_->vertexBuffer);
    if (twoColor_->indexBuffer) gl.DeleteBuffers(1, &twoColor_->indexBuffer);
    twoColor_.reset();
}

// Checks its input before submitting, so a rejected call leaves the gathered batches alone.
// Without dark colours or a program, it falls back to drawTriangles() and only the light colour
// shows.
void GLRenderer::drawTwoColorTriangles(Texture* tex, BlendFunc blendFunc, const Vertex* v, const Color4B* dark,
                                       int vertexCount, const uint16_t* indices, int indexCount) {
    if (clipEmpty_ || vertexCount <= 0 || indexCount <= 0 || !v || !indices) return;
    if (!dark || !makeCurrent() || !initTwoColor()) {
        drawTriangles(tex, blendFunc, v, vertexCount, indices, indexCount);
        return;
    }
    // The index check below uses the clamped count, so a call that refers to vertices beyond the
    // limit is dropped whole, not drawn in part.
    vertexCount = std::min(vertexCount, int(kMaxBatchVertices));
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            WW_ASSERT(false, "drawTwoColorTriangles: an index points past the vertices");
            return;
        }
    if (outsideTarget(v, vertexCount)) return;
    const unsigned t = resolve(tex);
    // A null picture is drawn with white_ further down; a picture that yields no GL texture is
    // skipped.
    if (tex && !t) return;
    // What was gathered before goes first, so the order on screen holds.
    submit();
    Api& gl = *gl_;
    TwoColor& tc = *twoColor_;
    tc.vertices.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        TwoColor::Vertex2& o = tc.vertices[size_t(i)];
        // Copies raw bytes, so Vertex must keep the same layout as GLVertex.
        std::memcpy(&o.light, &v[i], sizeof(GLVertex));
        o.r = dark[i].r, o.g = dark[i].g, o.b = dark[i].b, o.a = 255;
    }
    useProgram(tc.program);
    const TargetState& ts = target();
    // Maps design units to GL's -1..1 range. With width 800 and sx 2, kx is 0.005, so x = 0 lands
    // on -1 and x = 400 on 1. For a framebuffer y is flipped, which puts the top of the picture in
    // row 0.
    const float kx = 2 * ts.sx / ts.width, ky = 2 * ts.sy / ts.height;
    if (ts.fbo) gl.Uniform4f(tc.xform, kx, -ky, -1, 1);
    else gl.Uniform4f(tc.xform, kx, ky, -1, -1);
    const size_t vbytes = tc.vertices.size() * sizeof(TwoColor::Vertex2), ibytes = size_t(indexCount) * 2;
    gl.BindBuffer(GL_ARRAY_BUFFER, tc.vertexBuffer);
    if (vbytes > tc.vertexBytes) {
        // Grows at least twofold to keep reallocations rare: with 1000 bytes held and 1200 needed,
        // it allocates 2000.
        tc.vertexBytes = std::max(vbytes, tc.vertexBytes * 2);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(tc.vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), tc.vertices.data());
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, tc.indexBuffer);
    // Bound directly, so the cached binding is updated by hand to stay true to GL.
    boundIndexBuffer_ = tc.indexBuffer;
    if (ibytes > tc.indexBytes) {
        tc.indexBytes = std::max(ibytes, tc.indexBytes * 2);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tc.indexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), indices);
    constexpr GLsizei stride = sizeof(TwoColor::Vertex2);
    // Offsets are taken within GLVertex but stepped by Vertex2, so light must stay at the start of
    // Vertex2. The pointers refer to the vertex buffer bound above.
    gl.VertexAttribPointer(kPosAttrib, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GLVertex, x)));
    gl.VertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<const void*>(offsetof(GLVertex, r)));
    gl.VertexAttribPointer(kUvAttrib, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GLVertex, u)));
    gl.EnableVertexAttribArray(kDarkAttrib);
    gl.VertexAttribPointer(kDarkAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<const void*>(offsetof(TwoColor::Vertex2, r)));
    bindTexture(t ? t : white_);
    setBlend(blendFunc);
    setScissor(scissor_[2] < 0 ? nullptr : scissor_);
    gl.DrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, nullptr);
    // Left enabled, this attribute would have later draws fetch dark colours from this buffer too.
    gl.DisableVertexAttribArray(kDarkAttrib);
    useProgram(program_);
    ++stats_.batches;
    // Rounds down as GL does: 7 indices draw 2 triangles.
    stats_.triangles += uint32_t(indexCount) / 3;
}

}  // namespace ww
