// The GL renderer's drawing: triangles gathered into commands over persistent buffers, one upload per
// submission, and the pictures they sample, uploaded on first use.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLInternal.h"
#include "engine/render/Texture.h"

namespace ww {

namespace {

// Blend factors carry GL's own numbers, so known ones pass by a cast. Anything else becomes ONE,
// because GL rejects an unknown enum and would keep the previous blend function.
GLenum factor(int f) {
    switch (f) {
    case blend::Zero:
    case blend::One:
    case blend::SrcColor:
    case blend::OneMinusSrcColor:
    case blend::SrcAlpha:
    case blend::OneMinusSrcAlpha:
    case blend::DstAlpha:
    case blend::OneMinusDstAlpha:
    case blend::DstColor:
    case blend::OneMinusDstColor: return GLenum(f);
    default: return GL_ONE;
    }
}

// A raw byte copy, so Vertex and GLVertex must have the same size and field order; submit() reads
// these bytes through GLVertex's offsets.
inline void copyVertices(const Vertex* in, GLVertex* out, uint32_t n) {
    std::memcpy(static_cast<void*>(out), in, size_t(n) * sizeof(Vertex));
}

}  // namespace

// Scales colour by alpha in place: red 200 at alpha 128 becomes about 100. Run it once per
// straight-alpha picture, since a second pass would darken translucent pixels again.
void premultiply(uint8_t* px, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, px += 4) {
        const unsigned a = px[3];
        if (a == 255) continue;
        px[0] = mul255(px[0], a);
        px[1] = mul255(px[1], a);
        px[2] = mul255(px[2], a);
    }
}

// Divides alpha back out, with a / 2 added to round: red 100 at alpha 128 gives (25500 + 64) / 128
// = 199, so a round trip from 200 loses a step. The cap at 255 holds colour that is brighter than
// its alpha, and zero alpha is cleared instead of divided by.
void unpremultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            px[i] = px[i + 1] = px[i + 2] = 0;
            continue;
        }
        for (int k = 0; k < 3; ++k) px[i + k] = uint8_t(std::min(255u, (px[i + k] * 255u + a / 2) / a));
    }
}

// --- gathering --------------------------------------------------------------------------------

uint8_t* GLRenderer::gatherRoom(size_t bytes) {
    // Only makes room: the caller writes and then advances gatherBytes_ itself. The pointer is
    // good until the next call, as growing may move the buffer. With 900 of 1000 bytes used,
    // asking for 200 grows it to 2000.
    const size_t need = size_t(gatherBytes_) + bytes;
    if (gather_.size() < need) gather_.resize(std::max(gather_.size() * 2, need));
    return gather_.data() + gatherBytes_;
}

// Indices count from the command's first vertex, so a quad at vertex 4 gives 4 5 6 and 6 5 7,
// sharing the edge from 5 to 6. They go to the end of indices_, so c must be the last command or
// its index range would not be contiguous.
void GLRenderer::appendQuadIndices(Command& c, uint32_t firstVertex, uint32_t quads) {
    const uint32_t ni = quads * 6;
    if (indices_.size() < indexCount_ + ni) indices_.resize(std::max(indices_.size() * 2, size_t(indexCount_ + ni)));
    uint16_t* o = indices_.data() + indexCount_;
    for (uint32_t b = firstVertex; b < firstVertex + quads * 4; b += 4, o += 6) {
        o[0] = uint16_t(b), o[1] = uint16_t(b + 1), o[2] = uint16_t(b + 2);
        o[3] = uint16_t(b + 2), o[4] = uint16_t(b + 1), o[5] = uint16_t(b + 3);
    }
    indexCount_ += ni;
    c.indexCount += ni;
}

// Returns the command that the next vertices belong to: the last one when its state matches and it
// has room, else a new one. Earlier commands are not considered, because joining one would change
// the drawing order. The caller keeps vertexCount itself within kMaxBatchVertices, as the limit is
// tested only when joining. The pointer lasts until commands_ grows or is submitted.
GLRenderer::Command* GLRenderer::commandFor(unsigned texture, BlendFunc blend, int vertexCount, Kind kind) {
    if (clipEmpty_) return nullptr;
    if (!commands_.empty()) {
        Command& c = commands_.back();
        // Quads may join triangles and the reverse; points have another vertex layout and join
        // only points.
        const bool sameKind = c.kind == kind || (c.kind != Kind::Points && kind != Kind::Points);
        if (sameKind && c.texture == texture && c.blend == blend &&
            std::memcmp(c.scissor, scissor_, sizeof scissor_) == 0 &&
            c.vertexCount + uint32_t(vertexCount) <= kMaxBatchVertices) {
            if (kind == Kind::Triangles && c.kind == Kind::Quads) {
                // Triangles join a run of quads: the run gets indices of its own from here on.
                c.kind = Kind::Triangles;
                // Three quads, 12 vertices, get 18 indices at the current end, where those of the
                // new triangles then follow on.
                c.firstIndex = indexCount_;
                c.indexCount = 0;
                appendQuadIndices(c, 0, c.vertexCount / 4);
            }
            return &c;
        }
    }
    Command c;
    c.texture = texture;
    c.blend = blend;
    std::memcpy(c.scissor, scissor_, sizeof scissor_);
    c.firstByte = gatherBytes_;
    c.firstIndex = indexCount_;
    c.kind = kind;
    commands_.push_back(c);
    ++stats_.batches;
    return &commands_.back();
}

// Tests the box around all n vertices (n at least 1), so a batch that spans the target is kept
// even if nothing in it shows. The left and bottom edges need no scaling, as it does not move
// zero; with sx 2 and width 1000, a box starting at x 501 is outside.
bool GLRenderer::outsideTarget(const Vertex* v, int n) const {
    const TargetState& t = targets_[depth_];
    float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
        y0 = std::min(y0, v[i].pos.y), y1 = std::max(y1, v[i].pos.y);
    }
    return x1 < 0 || y1 < 0 || x0 * t.sx > t.width || y0 * t.sy > t.height;
}

void GLRenderer::drawQuads(Texture* tex, BlendFunc blendFunc, const Vertex* v, int quadCount) {
    if (clipEmpty_ || quadCount <= 0 || !v) return;
    // True means the quad is dealt with, which includes being dropped as off screen; false has
    // changed nothing, so the general path can start over.
    if (quadCount == 1 && drawOneQuad(tex, blendFunc, v)) return;
    gatherQuads(tex, blendFunc, v, quadCount);
}

void GLRenderer::gatherQuads(Texture* tex, BlendFunc blendFunc, const Vertex* v, int quadCount) {
    // Nodes parked off screen cost neither a draw nor, if nothing else shows it, their picture's upload.
    if (outsideTarget(v, quadCount * 4)) return;
    const unsigned t = resolve(tex);
    // A null picture is drawn with the white texture, but a picture without a GL name is skipped,
    // or it would appear as a white block.
    if (tex && !t) return;
    while (quadCount > 0) {
        const int n = std::min(quadCount, int(kMaxBatchVertices / 4));
        Command* c = commandFor(t ? t : white_, blendFunc, n * 4, Kind::Quads);
        if (!c) return;
        const uint32_t nv = uint32_t(n) * 4;
        copyVertices(v, reinterpret_cast<GLVertex*>(gatherRoom(nv * sizeof(GLVertex))), nv);
        // Must come before vertexCount grows, as the old count is the first vertex of the new
        // quads.
        if (c->kind == Kind::Triangles) appendQuadIndices(*c, c->vertexCount, uint32_t(n));
        c->vertexCount += nv;
        gatherBytes_ += nv * sizeof(GLVertex);
        stats_.triangles += uint32_t(n) * 2;
        v += nv;
        quadCount -= n;
    }
}

// A sprite's quad: the most common draw by far, so the checks of drawQuads are made in one pass
// and the quad joins the last run when it can. False sends it the long way.
bool GLRenderer::drawOneQuad(Texture* tex, BlendFunc blendFunc, const Vertex* v) {
    const TargetState& t = targets_[depth_];
    const float x0 = std::min(std::min(v[0].pos.x, v[1].pos.x), std::min(v[2].pos.x, v[3].pos.x));
    const float x1 = std::max(std::max(v[0].pos.x, v[1].pos.x), std::max(v[2].pos.x, v[3].pos.x));
    const float y0 = std::min(std::min(v[0].pos.y, v[1].pos.y), std::min(v[2].pos.y, v[3].pos.y));
    const float y1 = std::max(std::max(v[0].pos.y, v[1].pos.y), std::max(v[2].pos.y, v[3].pos.y));
    if (x1 < 0 || y1 < 0 || x0 * t.sx > t.width || y0 * t.sy > t.height) return true;
    // The last resolved texture may be reused only while its version is unchanged; a newer version
    // has to go through resolve() to be uploaded.
    if (!tex || tex != lastTexture_ || tex->version() != lastVersion_ || commands_.empty()) return false;
    Command& c = commands_.back();
    // The same tests as in commandFor, except that a Triangles run is left to the long way because
    // it needs indices too.
    if (c.kind != Kind::Quads || c.texture != lastGL_ || !(c.blend == blendFunc) ||
        std::memcmp(c.scissor, scissor_, sizeof scissor_) != 0 || c.vertexCount + 4 > kMaxBatchVertices)
        return false;
    auto* out = reinterpret_cast<Vertex*>(gatherRoom(4 * sizeof(GLVertex)));
    out[0] = v[0], out[1] = v[1], out[2] = v[2], out[3] = v[3];
    c.vertexCount += 4;
    gatherBytes_ += 4 * uint32_t(sizeof(GLVertex));
    stats_.triangles += 2;
    return true;
}

// Lets the caller write vertices straight into the gather buffer. Nothing counts as drawn until
// endQuads, and no other draw may come between, since it could move the buffer or take the same
// bytes. Room is capped at kMaxQuadsInPlace, however many quads are asked for.
Vertex* GLRenderer::beginQuads(Texture* tex, BlendFunc blendFunc, int quadCount) {
    inPlace_ = nullptr;
    quadCount = std::min(quadCount, kMaxQuadsInPlace);
    if (clipEmpty_ || quadCount <= 0) return nullptr;
    const unsigned t = resolve(tex);
    if (tex && !t) return nullptr;
    // Taken after resolve(), which may submit and empty the list. A changed count shows that
    // commandFor made a command for this call, which endQuads removes again if nothing is written.
    const size_t before = commands_.size();
    Command* c = commandFor(t ? t : white_, blendFunc, quadCount * 4, Kind::Quads);
    if (!c) return nullptr;
    inPlace_ = c;
    inPlaceNew_ = commands_.size() != before;
    inPlaceRoom_ = uint32_t(quadCount);
    return reinterpret_cast<Vertex*>(gatherRoom(size_t(quadCount) * 4 * sizeof(GLVertex)));
}

void GLRenderer::endQuads(int written) {
    Command* c = inPlace_;
    inPlace_ = nullptr;
    if (!c) return;
    // A negative count becomes 0 and one beyond the reserved room is cut to it, so the counters
    // never pass the reservation.
    const uint32_t n = std::min(uint32_t(std::max(written, 0)), inPlaceRoom_);
    if (n == 0) {
        if (inPlaceNew_) {
            commands_.pop_back();
            --stats_.batches;
        }
        return;
    }
    if (c->kind == Kind::Triangles) appendQuadIndices(*c, c->vertexCount, n);
    c->vertexCount += n * 4;
    gatherBytes_ += n * 4 * uint32_t(sizeof(GLVertex));
    stats_.triangles += n * 2;
}

// Says whether sprites of these sizes, in design units, can be drawn as GL points in the current
// target: with a scale of 2 and a point range of 1 to 64, sizes 1 to 32 pass, being 2 to 64
// pixels.
bool GLRenderer::drawsPoints(float minSize, float maxSize) {
    if (!pointSprites_ || !pointProgramReady()) return false;
    const TargetState& t = targets_[depth_];
    // A point is square in pixels: the design units must be too.
    if (std::fabs(t.sx - t.sy) > 1e-4f * t.sx) return false;
    return minSize * t.sx >= pointRange_[0] && maxSize * t.sx <= pointRange_[1];
}

// Works as beginQuads does, with one PointVertex per sprite and no indices. The point program must
// already exist, as it is not built here.
PointVertex* GLRenderer::beginPoints(Texture* tex, BlendFunc blendFunc, int count) {
    inPlace_ = nullptr;
    count = std::min(count, kMaxQuadsInPlace);
    if (clipEmpty_ || count <= 0 || !pointProgram_) return nullptr;
    const unsigned t = resolve(tex);
    if (tex && !t) return nullptr;
    const size_t before = commands_.size();
    Command* c = commandFor(t ? t : white_, blendFunc, count, Kind::Points);
    if (!c) return nullptr;
    inPlace_ = c;
    inPlaceNew_ = commands_.size() != before;
    inPlaceRoom_ = uint32_t(count);
    return reinterpret_cast<PointVertex*>(gatherRoom(size_t(count) * sizeof(PointVertex)));
}

void GLRenderer::endPoints(int written) {
    Command* c = inPlace_;
    inPlace_ = nullptr;
    if (!c) return;
    const uint32_t n = std::min(uint32_t(std::max(written, 0)), inPlaceRoom_);
    if (n == 0) {
        if (inPlaceNew_) {
            commands_.pop_back();
            --stats_.batches;
        }
        return;
    }
    c->vertexCount += n;
    gatherBytes_ += n * uint32_t(sizeof(PointVertex));
    stats_.points += n;
}

void GLRenderer::drawTriangles(Texture* tex, BlendFunc blendFunc, const Vertex* v, int vertexCount,
                               const uint16_t* indices, int indexCount) {
    if (clipEmpty_ || vertexCount <= 0 || indexCount <= 0 || !v || !indices) return;
    // Checked before anything is gathered, so a bad index drops the whole call and leaves the
    // batch as it was.
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            WW_ASSERT(false, "drawTriangles: an index points past the vertices");
            return;
        }
    // Sixteen-bit indices reach no further.
    vertexCount = std::min(vertexCount, int(kMaxBatchVertices));
    if (outsideTarget(v, vertexCount)) return;
    const unsigned t = resolve(tex);
    if (tex && !t) return;
    // May turn a run of quads into triangles and append their indices, so indexCount_ is read only
    // afterwards.
    Command* c = commandFor(t ? t : white_, blendFunc, vertexCount, Kind::Triangles);
    if (!c) return;
    const uint32_t nv = uint32_t(vertexCount), ni = uint32_t(indexCount);
    copyVertices(v, reinterpret_cast<GLVertex*>(gatherRoom(nv * sizeof(GLVertex))), nv);
    if (indices_.size() < indexCount_ + ni) indices_.resize(std::max(indices_.size() * 2, size_t(indexCount_ + ni)));
    uint16_t* o = indices_.data() + indexCount_;
    // The caller's indices start at 0; with 8 vertices already in the command, index 2 becomes 10.
    const uint16_t base = uint16_t(c->vertexCount);
    for (uint32_t i = 0; i < ni; ++i) o[i] = uint16_t(base + indices[i]);
    c->vertexCount += nv;
    c->indexCount += ni;
    gatherBytes_ += nv * uint32_t(sizeof(GLVertex));
    indexCount_ += ni;
    stats_.triangles += ni / 3;
}

void GLRenderer::flush() {
    if (makeCurrent()) submit();
}

// Uploads the gathered vertices and indices, replays the commands in order and empties the lists.
// The GL context must already be current.
void GLRenderer::submit() {
    // It points into commands_, which is cleared below; a pending endQuads or endPoints then does
    // nothing.
    inPlace_ = nullptr;
    if (commands_.empty()) {
        gatherBytes_ = indexCount_ = 0;
        return;
    }
    Api& gl = *gl_;
    // The GL buffers keep their storage and only grow: storage made anew for every submission
    // costs the driver an allocation and fresh pages each time.
    ring_ = (ring_ + 1) % kBufferRing;
    const size_t vbytes = gatherBytes_;
    // Moving round the ring lets the GPU go on reading an earlier submission's data while this one
    // is written.
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers_[ring_]);
    if (vbytes > vertexBytes_[ring_]) {
        // Sized by the CPU buffer's whole length: with 300 KB used of 512 KB the GL buffer gets
        // 512 KB and need not grow until the CPU one does.
        vertexBytes_[ring_] = std::max(vbytes, gather_.size());
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes_[ring_]), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), gather_.data());
    const GLuint indexBuffer = indexBuffers_[ring_];
    if (indexCount_ > 0) {
        const size_t ibytes = indexCount_ * sizeof(uint16_t);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        // Kept in step with GL's binding, or the check before a draw would skip a bind it needs.
        boundIndexBuffer_ = indexBuffer;
        if (ibytes > indexBytes_[ring_]) {
            indexBytes_[ring_] = std::max(ibytes, indices_.size() * sizeof(uint16_t));
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes_[ring_]), nullptr, GL_DYNAMIC_DRAW);
        }
        gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), indices_.data());
    }
    // Runs of quads that lie within 16-bit reach of the last attribute offsets draw from there, over
    // the part of the shared quad index buffer they start at: no attribute changes between them.
    int64_t quadBase = -1;  // byte offset the attributes point at for GLVertex runs; -1: not set
    for (const Command& c : commands_) {
        bindTexture(c.texture);
        setBlend(c.blend);
        setScissor(c.scissor[2] < 0 ? nullptr : c.scissor);
        const auto pointAt = [&](uint32_t byte, bool points) {
            const auto* base = reinterpret_cast<const uint8_t*>(uintptr_t(byte));
            if (points) {
                constexpr GLsizei stride = sizeof(PointVertex);
                gl.VertexAttribPointer(kPosAttrib, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(PointVertex, pos));
                gl.VertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                       base + offsetof(PointVertex, color));
                // Points carry no uv, so its slot takes their size.
                gl.VertexAttribPointer(kUvAttrib, 1, GL_FLOAT, GL_FALSE, stride, base + offsetof(PointVertex, size));
                // The attributes now follow the point layout, so the next quads or triangles must
                // set them again.
                quadBase = -1;
                return;
            }
            constexpr GLsizei stride = sizeof(GLVertex);
            gl.VertexAttribPointer(kPosAttrib, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(GLVertex, x));
            gl.VertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(GLVertex, r));
            gl.VertexAttribPointer(kUvAttrib, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(GLVertex, u));
            quadBase = byte;
        };
        if (c.kind == Kind::Points) {
            useProgram(pointProgram_);
            pointAt(c.firstByte, true);
            gl.DrawArrays(GL_POINTS, 0, GLsizei(c.vertexCount));
            continue;
        }
        useProgram(program_);
        const bool quads = c.kind == Kind::Quads;
        // Each command's vertices start at index zero: the attribute offsets stand in for a base vertex.
        uint32_t firstQuad = 0;
        const int64_t rel = quadBase < 0 ? -1 : int64_t(c.firstByte) - quadBase;
        if (quads && rel >= 0 && rel % int64_t(sizeof(GLVertex)) == 0 &&
            uint64_t(rel) / sizeof(GLVertex) + c.vertexCount <= kMaxBatchVertices)
            firstQuad = uint32_t(uint64_t(rel) / sizeof(GLVertex) / 4);
        else
            pointAt(c.firstByte, false);
        const GLuint ib = quads ? quadIndexBuffer_ : indexBuffer;
        if (boundIndexBuffer_ != ib) {
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
            boundIndexBuffer_ = ib;
        }
        if (quads)
            gl.DrawElements(GL_TRIANGLES, GLsizei(c.vertexCount / 4 * 6), GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(uintptr_t(firstQuad) * 6 * sizeof(uint16_t)));
        else
            gl.DrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(uintptr_t(c.firstIndex) * sizeof(uint16_t)));
    }
    commands_.clear();
    gatherBytes_ = indexCount_ = 0;
}

// boundProgram_ mirrors GL's state, as boundTexture_ and boundBlend_ do below: a change made past
// these helpers must update the mirror, or a needed call is skipped.
void GLRenderer::useProgram(unsigned program) {
    if (program == boundProgram_) return;
    gl_->UseProgram(program);
    boundProgram_ = program;
}

void GLRenderer::bindTexture(unsigned texture) {
    if (texture == boundTexture_) return;
    gl_->BindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
}

void GLRenderer::setBlend(BlendFunc b) {
    if (b == boundBlend_) return;
    boundBlend_ = b;
    // Sources reach the blender premultiplied, so a source factor of SRC_ALPHA is already applied:
    // it becomes ONE, for alpha too (which keeps coverage right in transparent targets). The erase
    // pair (ZERO, ONE_MINUS_SRC_ALPHA) scales colour and alpha alike, so a premultiplied canvas
    // stays premultiplied and bite edges neither darken nor glow.
    const GLenum src = b.src == blend::SrcAlpha ? GL_ONE : factor(b.src), dst = factor(b.dst);
    gl_->BlendFuncSeparate(src, dst, src, dst);
}

// A null box turns the test off. A negative boundScissor_[2] stands for off, so turning it on
// again sends the box even when it is the same as before.
void GLRenderer::setScissor(const int* box) {
    const bool on = box != nullptr;
    const bool wasOn = boundScissor_[2] >= 0;
    if (on != wasOn) {
        if (on) gl_->Enable(GL_SCISSOR_TEST);
        else gl_->Disable(GL_SCISSOR_TEST);
    }
    if (!on) {
        boundScissor_[2] = boundScissor_[3] = -1;
        return;
    }
    if (wasOn && std::memcmp(box, boundScissor_, sizeof boundScissor_) == 0) return;
    std::memcpy(boundScissor_, box, sizeof boundScissor_);
    gl_->Scissor(box[0], box[1], box[2], box[3]);
}

// --- pictures ---------------------------------------------------------------------------------


void GLRenderer::takeOver(Texture* tex) {
    if (!tex->backendHandle) return;
    if (tex->backendRelease == &releaseHandle) {
        auto* g = static_cast<GpuTexture*>(tex->backendHandle);
        // What was drawn into a render target lives on the GPU, so it is read back before its
        // owner frees it.
        if (g->target) tex->setPixels(g->owner->readTarget(tex));
    }
    if (tex->backendRelease) tex->backendRelease(tex->backendHandle);
    tex->backendHandle = nullptr;
    tex->backendRelease = nullptr;
}

// Returns the GL name to draw a picture with, uploading it first if needed, or 0 when it should be
// left out. Render targets are used as they are, whatever their version. A broken picture gets the
// placeholder's name through one recursive call.
unsigned GLRenderer::resolve(Texture* tex) {
    if (!tex) return 0;
    if (tex == lastTexture_ && tex->version() == lastVersion_) return lastGL_;
    GpuTexture* g = nullptr;
    if (tex->backendHandle) {
        if (tex->backendRelease == &releaseHandle && static_cast<GpuTexture*>(tex->backendHandle)->owner == this) {
            g = static_cast<GpuTexture*>(tex->backendHandle);
        } else {
            // Another renderer's copy; this one makes its own.
            takeOver(tex);
            // Releasing may have made the other renderer's context current.
            if (!makeCurrent()) return 0;
        }
    }
    if (g) g->lastFrame = frame_;
    unsigned id = 0;
    if (g && (g->target || (g->version == tex->version() && !g->broken))) {
        id = g->gl;
    } else {
        // A picture still on its way is left out until it is there, not drawn as broken.
        if ((!g || g->version != tex->version()) && tex->waitingForFile()) return 0;
        // A broken picture of the same version is not uploaded again; it stays on the placeholder
        // until its version changes.
        if (!g || g->version != tex->version()) g = upload(tex, g);
        if (g && !g->broken) {
            id = g->gl;
        } else {
            Texture* ph = TextureCache::get().placeholder();
            // A broken placeholder would otherwise call itself without end.
            if (ph == tex) return 0;
            id = resolve(ph);
        }
    }
    // Set after the recursion, which stores the placeholder as the last texture.
    lastTexture_ = tex;
    lastVersion_ = tex->version();
    lastGL_ = id;
    return id;
}

void GLRenderer::releaseIdleTextures() {
    // Backwards, because each release erases its entry from gpuTextures_ and shifts only those
    // already visited.
    for (size_t i = gpuTextures_.size(); i-- > 0;) {
        GpuTexture* g = gpuTextures_[i];
        Texture* t = g->texture;
        if (g->target || !t->reloadable() || t->byteSize() < kReleasableBytes ||
            frame_ - g->lastFrame < kIdleFramesBeforeRelease)
            continue;
        t->backendRelease(t->backendHandle);
    }
}

GLRenderer::GpuTexture* GLRenderer::upload(Texture* tex, GpuTexture* g) {
    if (!makeCurrent()) return nullptr;
    // Commands gathered so far may sample the old pixels of this very texture.
    submit();
    Api& gl = *gl_;
    if (!g) {
        g = new GpuTexture();
        g->owner = this;
        g->texture = tex;
        gpuTextures_.push_back(g);
        tex->backendHandle = g;
        tex->backendRelease = &releaseHandle;
    }
    // Recorded before the pixels are checked, so a version that fails is not tried again on each
    // draw.
    g->version = tex->version();
    g->lastFrame = frame_;
    tex->backendVersion = tex->version();
    const int w = tex->width(), h = tex->height();
    // The GPU keeps the picture; a picture read from a file leaves no CPU copy behind.
    std::vector<uint8_t> px = tex->takePixels();
    g->broken = w <= 0 || h <= 0 || px.size() < size_t(w) * size_t(h) * 4;
    if (g->broken) {
        logWarning("[render] picture \"%s\" has no pixels; drawing the placeholder", tex->name().c_str());
        return g;
    }
    premultiply(px.data(), size_t(w) * size_t(h));
    if (!g->gl) {
        gl.GenTextures(1, &g->gl);
        bindTexture(g->gl);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    bindTexture(g->gl);
    if (g->w == w && g->h == h)
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    else
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        logWarning("[render] cannot upload \"%s\" (%dx%d): GL error %u", tex->name().c_str(), w, h, unsigned(e));
        g->broken = true;
        return g;
    }
    g->w = w;
    g->h = h;
    return g;
}

// Creates a texture with a framebuffer drawing into it, filled from pixels or cleared to
// transparent when there are none, and binds the current target again before returning.
bool GLRenderer::makeFramebuffer(int w, int h, const uint8_t* pixels, unsigned* texture, unsigned* fbo) {
    Api& gl = *gl_;
    gl.GenTextures(1, texture);
    bindTexture(*texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.GenFramebuffers(1, fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, *fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.GetError() == GL_NO_ERROR;
    if (ok && !pixels) {
        // Drivers need not clear new storage.
        setScissor(nullptr);
        gl.ClearColor(0, 0, 0, 0);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, targets_.empty() ? 0 : target().fbo);
    if (!ok) {
        gl.DeleteFramebuffers(1, fbo);
        gl.DeleteTextures(1, texture);
        *fbo = *texture = 0;
    }
    return ok;
}

void GLRenderer::destroy(GpuTexture* g) {
    if (makeCurrent()) {
        if (g->fbo) gl_->DeleteFramebuffers(1, &g->fbo);
        if (g->gl) gl_->DeleteTextures(1, &g->gl);
        // GL unbinds a deleted texture and may hand out its name again, so a stale mirror would
        // skip the next bind.
        if (boundTexture_ == g->gl) boundTexture_ = 0;
    }
    delete g;
}

// Stored in each uploaded texture as its release function. forget() must run first, as it may
// still draw with g and reads its fields, while destroy() frees it.
void GLRenderer::releaseHandle(void* handle) {
    auto* g = static_cast<GpuTexture*>(handle);
    GLRenderer* owner = g->owner;
    owner->forget(g);
    owner->destroy(g);
}

void GLRenderer::forget(GpuTexture* g) {
    // Gathered commands may still sample it.
    if (!commands_.empty() && makeCurrent()) submit();
    for (size_t i = 1; i <= depth_; ++i)
        WW_ASSERT(targets_[i].fbo != g->fbo || !g->fbo, "a render texture was destroyed while drawing into it");
    // A new Texture could get the same address and match the cached one.
    if (lastTexture_ == g->texture) lastTexture_ = nullptr;
    gpuTextures_.erase(std::remove(gpuTextures_.begin(), gpuTextures_.end(), g), gpuTextures_.end());
    g->texture->backendHandle = nullptr;
    g->texture->backendRelease = nullptr;
}

}  // namespace ww
