/*
 * Encodes RGBA pixels as PNG or JPEG in memory or on disk, and runs an off-screen picture shown by
 * a sprite child. begin() picks the renderer and pushes the texture as its target, nodes are
 * visited with renderer(), and end() pops the target; depth_ and begunOn_ carry that state between
 * the calls. With no GL renderer, clear() rewrites the texture's CPU pixels and drawing goes to a
 * NullRenderer. Saving takes the pixels from whichever side holds them, encodes them and writes
 * the file.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace ww {

namespace {

// An SDL stream appending to a byte vector, so encoders write to memory.
struct MemoryOut {
    std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// The stream only borrows `m` and its vector, so both must outlive it; closing it frees the
// SDL_RWops and nothing else.
SDL_RWops* memoryWriter(MemoryOut* m) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = m;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return Sint64(static_cast<MemoryOut*>(c->hidden.unknown.data1)->bytes->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 off, int whence) -> Sint64 {
        auto* m = static_cast<MemoryOut*>(c->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(m->pos) : Sint64(m->bytes->size());
        Sint64 to = base + off;
        // A position past the end is accepted. With 10 bytes held, seeking to 14 and writing 2
        // grows the vector to 16, and resize() fills bytes 10 to 13 with zeros.
        if (to < 0) return SDL_SetError("seek before the start");
        m->pos = size_t(to);
        return to;
    };
    rw->read = [](SDL_RWops* c, void* dst, size_t size, size_t n) -> size_t {
        auto* m = static_cast<MemoryOut*>(c->hidden.unknown.data1);
        if (size == 0 || m->pos >= m->bytes->size()) return 0;
        // Only whole items are read: with 10 bytes left and a size of 4, two items (8 bytes) are
        // copied.
        size_t avail = (m->bytes->size() - m->pos) / size;
        n = std::min(n, avail);
        std::copy_n(m->bytes->data() + m->pos, n * size, static_cast<uint8_t*>(dst));
        m->pos += n * size;
        return n;
    };
    rw->write = [](SDL_RWops* c, const void* src, size_t size, size_t n) -> size_t {
        auto* m = static_cast<MemoryOut*>(c->hidden.unknown.data1);
        size_t len = size * n;
        // Grows only when the write runs past the end, so an encoder that seeks back overwrites in
        // place and keeps what follows.
        if (m->bytes->size() < m->pos + len) m->bytes->resize(m->pos + len);
        std::copy_n(static_cast<const uint8_t*>(src), len, m->bytes->data() + m->pos);
        m->pos += len;
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

// `why` may be null. `out` is emptied first and again after a failed encode, so it holds bytes
// only when the result is true.
bool encodeImage(const uint8_t* rgba, int w, int h, ImageFormat f, std::vector<uint8_t>* out, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    out->clear();
    if (!rgba || w <= 0 || h <= 0) {
        *why = "empty picture";
        return false;
    }
    SDL_Surface* s = nullptr;
    if (f == ImageFormat::PNG) {
        // This surface borrows `rgba` without copying it, so the pixels must be tightly packed
        // rows of w * 4 bytes and stay alive until the surface is freed.
        s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    } else {
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        if (s) {
            for (int y = 0; y < h; ++y) {
                const uint8_t* in = rgba + size_t(y) * size_t(w) * 4;
                // SDL may pad rows, so the output steps by pitch: a row 5 pixels wide needs 15
                // bytes but can take 16.
                uint8_t* o = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
                // Over black, a colour becomes colour * alpha / 255, and adding 127 rounds to
                // nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
                for (int x = 0; x < w; ++x, in += 4, o += 3)
                    for (int k = 0; k < 3; ++k) o[k] = uint8_t((unsigned(in[k]) * in[3] + 127) / 255);
            }
        }
    }
    if (!s) {
        *why = SDL_GetError();
        return false;
    }
    MemoryOut m{out};
    SDL_RWops* rw = memoryWriter(&m);
    int rc = -1;
    // The 1 after `rw` makes SDL_image close the stream, which frees it, so it must not be closed
    // again here. The JPEG quality is 90.
    if (rw) rc = f == ImageFormat::PNG ? IMG_SavePNG_RW(s, rw, 1) : IMG_SaveJPG_RW(s, rw, 1, 90);
    SDL_FreeSurface(s);
    if (rc != 0 || out->empty()) {
        *why = rw ? IMG_GetError() : SDL_GetError();
        if (why->empty()) *why = "the encoder wrote nothing";
        out->clear();
        return false;
    }
    return true;
}

// The picture is fully encoded before the path is touched, so a failed encode leaves an existing
// file as it was.
bool writeImage(const std::string& path, const uint8_t* rgba, int w, int h, ImageFormat f, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!encodeImage(rgba, w, h, f, &bytes, why)) return false;
    return files::writeFileAtomically(path, bytes.data(), bytes.size(), why);
}

RenderTexture* RenderTexture::create(int w, int h) { return makeAutoreleased<RenderTexture>(w, h); }

bool RenderTexture::init(int w, int h) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        logWarning("[render] cannot make a render texture of %dx%d pixels", w, h);
        return false;
    }
    width_ = w;
    height_ = h;
    anchor_ = {0.5f, 0.5f};
    // createFromPixels() grows the empty vector to w * h * 4 zero bytes, which is the transparent
    // start.
    texture_ = Texture::createFromPixels(w, h, {}, "(render texture)");
    // The new texture is autoreleased; this reference keeps it until the destructor, apart from
    // the one the sprite takes.
    texture_->retain();
    sprite_ = Sprite::createWithTexture(texture_);
    // The picture is premultiplied on the GPU; the renderer reads alpha blending the same way.
    sprite_->setBlendFunc(BlendFunc::premultiplied());
    addChild(sprite_);
    if (GLRenderer* g = GLRenderer::current()) g->makeTarget(texture_);
    return true;
}

RenderTexture::~RenderTexture() {
    WW_ASSERT(depth_ == 0, "a render texture was destroyed between begin() and end()");
    // Undoes an unfinished begin() before the texture is released, so the target is not left
    // pushed.
    if (depth_ > 0 && begunOn_ && begunOn_ == GLRenderer::current()) begunOn_->popTarget();
    if (texture_) texture_->release();
}

// Null when there is no renderer or it cannot make the target; callers then take the CPU path.
GLRenderer* RenderTexture::gpu() {
    GLRenderer* g = GLRenderer::current();
    if (!g) return nullptr;
    // A picture made headless moves to the GPU, with its pixels, once a renderer exists.
    return g->makeTarget(texture_) ? g : nullptr;
}

bool RenderTexture::isOnGPU() const {
    GLRenderer* g = GLRenderer::current();
    return g && g->isTarget(texture_);
}

void RenderTexture::begin() {
    WW_ASSERT(depth_ == 0, "begin() called twice on one render texture");
    // Past the assert, nested calls are only counted: the first one pushes the target and the
    // end() that brings the count back to 0 pops it.
    if (depth_++ > 0) return;
    // Chosen once and kept until end(), so clear() and renderer() in between use the renderer the
    // target was pushed on.
    begunOn_ = gpu();
    if (begunOn_) begunOn_->pushTarget(texture_);
}

void RenderTexture::beginWithClear(Color4F c) {
    begin();
    clear(c);
}

void RenderTexture::end() {
    WW_ASSERT(depth_ > 0, "end() without begin()");
    if (depth_ == 0 || --depth_ > 0) return;
    // The renderer may have changed since begin(), so the stored pointer is compared with the
    // current one before it is used.
    if (begunOn_ && begunOn_ == GLRenderer::current()) begunOn_->popTarget();
    begunOn_ = nullptr;
}

void RenderTexture::clear(Color4F c) {
    // Inside a pair the target is already pushed; outside, it is pushed just for this clear. A
    // pair begun without a renderer stays on the CPU path.
    if (GLRenderer* g = depth_ > 0 ? begunOn_ : gpu()) {
        if (depth_ == 0) g->pushTarget(texture_);
        g->clearTarget(c);
        if (depth_ == 0) g->popTarget();
        return;
    }
    // Clamping comes first so that values above 1 do not wrap in a byte; 0.5 becomes 127.5 and
    // rounds to 128.
    auto ch = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    const uint8_t px[4] = {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    std::vector<uint8_t> buf(texture_->byteSize());
    for (size_t i = 0; i < buf.size(); i += 4) std::copy_n(px, 4, &buf[i]);
    texture_->setPixels(std::move(buf));
}

Renderer& RenderTexture::renderer() {
    if (depth_ > 0 && begunOn_) return *begunOn_;
    return null_;
}

void RenderTexture::drawNode(Node* n) {
    if (!n) return;
    // Inside an open pair the node joins that drawing; only a pair opened here is closed here.
    bool own = depth_ == 0;
    if (own) begin();
    n->visit(renderer(), AffineTransform::identity());
    if (own) end();
}

std::vector<uint8_t> RenderTexture::readPixels() {
    GLRenderer* g = GLRenderer::current();
    if (g && g->isTarget(texture_)) return g->readTarget(texture_);
    return texture_->pixels();
}

bool RenderTexture::saveToFile(const std::string& name, ImageFormat format) {
    std::vector<uint8_t> px = readPixels();
    std::string path = files::writablePath() + name;
    std::string why;
    // A short buffer is refused because the encoder would read past its end. `why` doubles as the
    // failure flag, so a failed write without a reason is given one.
    if (px.size() < size_t(width_) * size_t(height_) * 4) why = "cannot read the picture back";
    else if (!writeImage(path, px.data(), width_, height_, format, &why)) why = why.empty() ? "write failed" : why;
    else why.clear();
    if (!why.empty()) {
        logWarning("[render] cannot save \"%s\": %s", name.c_str(), why.c_str());
        return false;
    }
    trace::emit("file", {{"path", name}, {"format", format == ImageFormat::PNG ? "png" : "jpeg"}});
    return true;
}

}  // namespace ww
