#include "engine/render/GLRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace ww {

struct GLRenderer::GpuTexture {
    GLRenderer* owner = nullptr;
    Texture* texture = nullptr;
    SDL_Texture* sdl = nullptr;
    uint64_t version = 0;
    int w = 0, h = 0;
    bool target = false;
    bool broken = false;  // no usable pixels at `version`: the placeholder draws instead
};

namespace {

// Never destroyed, so a renderer that is (wrongly) released during exit still finds it.
std::vector<GLRenderer*>& live() {
    static auto* v = new std::vector<GLRenderer*>();
    return *v;
}

SDL_BlendFactor factor(int gl) {
    switch (gl) {
    case blend::Zero: return SDL_BLENDFACTOR_ZERO;
    case blend::One: return SDL_BLENDFACTOR_ONE;
    case blend::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case blend::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case blend::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case blend::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case blend::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case blend::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case blend::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case blend::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default: return SDL_BLENDFACTOR_ONE;
    }
}

// Sources reach the blender premultiplied, so a source factor of SRC_ALPHA is already applied:
// it becomes ONE, for alpha too (which keeps coverage right in transparent targets). The erase
// pair (ZERO, ONE_MINUS_SRC_ALPHA) scales colour and alpha alike, so a premultiplied canvas
// stays premultiplied and bite edges neither darken nor glow.
SDL_BlendMode blendMode(BlendFunc b) {
    SDL_BlendFactor src = b.src == blend::SrcAlpha ? SDL_BLENDFACTOR_ONE : factor(b.src);
    SDL_BlendFactor dst = factor(b.dst);
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
}

inline uint8_t mul255(unsigned c, unsigned a) { return uint8_t((c * a + 127) / 255); }

void premultiply(const uint8_t* in, uint8_t* out, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
        unsigned a = in[3];
        if (a == 255) {
            std::memcpy(out, in, 4);
        } else {
            out[0] = mul255(in[0], a);
            out[1] = mul255(in[1], a);
            out[2] = mul255(in[2], a);
            out[3] = uint8_t(a);
        }
    }
}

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

bool isGLDriver(const char* name) { return std::strncmp(name, "opengl", 6) == 0; }

}  // namespace

static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 && offsetof(SDL_Vertex, tex_coord) == 12,
              "BatchVertex mirrors SDL_Vertex");

GLRenderer* GLRenderer::current() { return live().empty() ? nullptr : live().back(); }

std::unique_ptr<GLRenderer> GLRenderer::createOffscreen(Size framePx) {
    if (framePx.width < 1 || framePx.height < 1) {
        logWarning("[render] cannot make an offscreen frame of %gx%g pixels", double(framePx.width), double(framePx.height));
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // No display is needed: Mesa's offscreen EGL unless the caller chose a video driver.
        bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 && !chosen) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            SDL_InitSubSystem(SDL_INIT_VIDEO);
        }
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            logWarning("[render] no video: %s", SDL_GetError());
            return nullptr;
        }
    }
    SDL_Window* w = SDL_CreateWindow("Wiggle Woof", 0, 0, int(framePx.width), int(framePx.height),
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!w) {
        logWarning("[render] cannot open an offscreen window: %s", SDL_GetError());
        return nullptr;
    }
    return create(w, true, framePx);
}

std::unique_ptr<GLRenderer> GLRenderer::createForWindow(SDL_Window* window) {
    if (!window) {
        logWarning("[render] no window to draw into");
        return nullptr;
    }
    return create(window, false, {});
}

std::unique_ptr<GLRenderer> GLRenderer::create(SDL_Window* window, bool ownWindow, Size framePx) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    r->window_ = window;
    r->ownWindow_ = ownWindow;
    // Our batches never touch GL directly, so SDL may batch underneath too.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    std::vector<std::string> wanted;
    if (const char* env = std::getenv("SDL_RENDER_DRIVER"); env && isGLDriver(env)) wanted.push_back(env);
    wanted.push_back("opengles2");
    wanted.push_back("opengl");
    std::string why = "no OpenGL render driver in this SDL";
    for (const auto& name : wanted) {
        for (int i = 0; i < SDL_GetNumRenderDrivers() && !r->sdl_; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) != 0 || name != info.name) continue;
            r->sdl_ = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (!r->sdl_) why = SDL_GetError();
        }
        if (r->sdl_) break;
    }
    if (!r->sdl_) {
        // The software renderer cannot cut holes in a target, so it is no fallback.
        logWarning("[render] no GL renderer: %s", why.c_str());
        if (ownWindow) SDL_DestroyWindow(window);
        r->window_ = nullptr;
        return nullptr;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r->sdl_, &info);
    r->driver_ = info.name;
    if (SDL_SetRenderDrawBlendMode(r->sdl_, blendMode(BlendFunc::erase())) != 0) {
        logWarning("[render] the %s renderer lacks custom blend modes: %s", info.name, SDL_GetError());
        return nullptr;
    }
    if (ownWindow && !r->createFrame(framePx)) return nullptr;
    r->targets_.resize(1);
    live().push_back(r.get());
    r->bindBaseTarget();
    return r;
}

GLRenderer::~GLRenderer() {
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (sdl_) {
        flush();
        targets_.resize(1);
        // Render textures keep what was drawn into them as pixels and go on without the GPU.
        auto textures = gpuTextures_;
        for (GpuTexture* g : textures) {
            if (g->target) g->texture->setPixels(readTarget(g->texture));
            g->texture->backendHandle = nullptr;
            g->texture->backendRelease = nullptr;
            SDL_DestroyTexture(g->sdl);
            delete g;
        }
        gpuTextures_.clear();
        if (frame_) SDL_DestroyTexture(frame_);
        SDL_DestroyRenderer(sdl_);
    }
    if (ownWindow_ && window_) SDL_DestroyWindow(window_);
}

bool GLRenderer::createFrame(Size px) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, int(px.width), int(px.height));
    if (!frame_) {
        logWarning("[render] cannot make an offscreen frame of %dx%d pixels: %s", int(px.width), int(px.height),
            SDL_GetError());
        return false;
    }
    return true;
}

Size GLRenderer::outputSize() const {
    int w = 0, h = 0;
    if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h);
    else if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {float(w), float(h)};
}

void GLRenderer::resize(Size px) {
    if (!frame_ || px.width < 1 || px.height < 1) return;
    flush();
    SDL_SetWindowSize(window_, int(px.width), int(px.height));
    createFrame(px);
    bindBaseTarget();
}

void GLRenderer::bindBaseTarget() {
    TargetState& base = targets_.front();
    Size out = outputSize();
    Size win = Director::get().getWinSize();
    base.texture = nullptr;
    base.width = out.width;
    base.height = out.height;
    base.sx = win.width > 0 ? out.width / win.width : 1;
    base.sy = win.height > 0 ? out.height / win.height : 1;
    base.clips.clear();
    applyTarget();
}

void GLRenderer::beginFrame() {
    flush();
    WW_ASSERT(targets_.size() == 1, "a render texture's begin() lacks its end() before the frame");
    targets_.resize(1);
    stats_ = {};
    bindBaseTarget();
    clearTarget(clear_);
}

void GLRenderer::endFrame() {
    flush();
    WW_ASSERT(targets_.size() == 1, "a render texture's begin() lacks its end() at the end of the frame");
    while (targets_.size() > 1) popTarget();
    if (!targets_.front().clips.empty()) {
        WW_ASSERT(false, "pushClip lacks its popClip at the end of the frame");
        targets_.front().clips.clear();
        applyClip();
    }
    if (frame_) {
        // Nothing swaps an offscreen frame, and Mesa keeps unfinished frames queued (about half a
        // megabyte each); reading one pixel back makes it finish the frame and free them.
        SDL_RenderFlush(sdl_);
        uint8_t px[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl_, &one, SDL_PIXELFORMAT_ABGR8888, px, 4);
    } else {
        SDL_RenderPresent(sdl_);
    }
}

void GLRenderer::applyTarget() {
    const TargetState& t = targets_.back();
    SDL_SetRenderTarget(sdl_, t.texture ? t.texture : frame_);
    applyClip();
}

void GLRenderer::applyClip() {
    const auto& clips = targets_.back().clips;
    if (clips.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        clipEmpty_ = false;
        return;
    }
    const Rect& c = clips.back();
    SDL_Rect r{int(c.origin.x), int(c.origin.y), int(c.size.width), int(c.size.height)};
    clipEmpty_ = r.w <= 0 || r.h <= 0;
    if (!clipEmpty_) SDL_RenderSetClipRect(sdl_, &r);
}

void GLRenderer::pushClip(const Rect& d) {
    flush();
    TargetState& t = targets_.back();
    float x0 = std::round(d.minX() * t.sx), x1 = std::round(d.maxX() * t.sx);
    float y0 = std::round(t.height - d.maxY() * t.sy), y1 = std::round(t.height - d.minY() * t.sy);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (!t.clips.empty()) {
        const Rect& p = t.clips.back();
        x0 = std::max(x0, p.minX());
        y0 = std::max(y0, p.minY());
        x1 = std::min(x1, p.maxX());
        y1 = std::min(y1, p.maxY());
    }
    t.clips.push_back(Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)));
    applyClip();
}

void GLRenderer::popClip() {
    TargetState& t = targets_.back();
    WW_ASSERT(!t.clips.empty(), "popClip without a pushClip");
    if (t.clips.empty()) return;
    flush();
    t.clips.pop_back();
    applyClip();
}

void GLRenderer::drawTriangles(Texture* tex, BlendFunc blendFunc, const Vertex* v, int vertexCount,
                               const uint16_t* indices, int indexCount) {
    if (clipEmpty_ || vertexCount <= 0 || indexCount <= 0 || !v || !indices) return;
    SDL_Texture* st = resolve(tex);
    if (tex && !st) return;
    if (st != batchTexture_ || !(blendFunc == batchBlend_)) {
        flush();
        batchTexture_ = st;
        batchBlend_ = blendFunc;
    }
    const TargetState& t = targets_.back();
    const float sx = t.sx, sy = -t.sy, oy = t.height;
    int base = int(verts_.size());
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            WW_ASSERT(false, "drawTriangles: an index points past the vertices");
            return;
        }
    verts_.resize(verts_.size() + size_t(vertexCount));
    BatchVertex* out = verts_.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& in = v[i];
        BatchVertex& o = out[i];
        o.x = in.pos.x * sx;
        o.y = oy + in.pos.y * sy;
        unsigned a = in.color.a;
        if (a == 255) {
            o.r = in.color.r, o.g = in.color.g, o.b = in.color.b;
        } else {
            o.r = mul255(in.color.r, a), o.g = mul255(in.color.g, a), o.b = mul255(in.color.b, a);
        }
        o.a = uint8_t(a);
        // A zero-sized picture gives NaN coordinates; its placeholder gets the corners instead.
        o.u = std::isfinite(in.uv.x) ? in.uv.x : 0;
        o.v = std::isfinite(in.uv.y) ? in.uv.y : 0;
    }
    size_t ib = indices_.size();
    indices_.resize(ib + size_t(indexCount));
    for (int i = 0; i < indexCount; ++i) indices_[ib + size_t(i)] = base + indices[i];
    stats_.triangles += uint32_t(indexCount / 3);
}

void GLRenderer::flush() {
    if (indices_.empty()) {
        verts_.clear();
        return;
    }
    SDL_BlendMode mode = blendMode(batchBlend_);
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, mode);
    else SDL_SetRenderDrawBlendMode(sdl_, mode);
    if (SDL_RenderGeometry(sdl_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(verts_.data()),
                           int(verts_.size()), indices_.data(), int(indices_.size())) != 0) {
        static bool told = false;
        if (!told) logWarning("[render] SDL_RenderGeometry failed: %s", SDL_GetError());
        told = true;
    }
    ++stats_.batches;
    verts_.clear();
    indices_.clear();
}

SDL_Texture* GLRenderer::resolve(Texture* tex) {
    if (!tex) return nullptr;
    GpuTexture* g = nullptr;
    if (tex->backendHandle) {
        if (tex->backendRelease == &releaseHandle && static_cast<GpuTexture*>(tex->backendHandle)->owner == this) {
            g = static_cast<GpuTexture*>(tex->backendHandle);
        } else {
            // Another renderer's copy; this one makes its own.
            if (tex->backendRelease) tex->backendRelease(tex->backendHandle);
            tex->backendHandle = nullptr;
            tex->backendRelease = nullptr;
        }
    }
    if (g && (g->target || (g->version == tex->version() && !g->broken))) return g->sdl;
    if (!g || g->version != tex->version()) g = upload(tex, g);
    if (g && !g->broken) return g->sdl;
    Texture* ph = TextureCache::get().placeholder();
    return ph == tex ? nullptr : resolve(ph);
}

GLRenderer::GpuTexture* GLRenderer::upload(Texture* tex, GpuTexture* g) {
    flush();
    if (!g) {
        g = new GpuTexture();
        g->owner = this;
        g->texture = tex;
        gpuTextures_.push_back(g);
        tex->backendHandle = g;
        tex->backendRelease = &releaseHandle;
    }
    g->version = tex->version();
    tex->backendVersion = tex->version();
    const int w = tex->width(), h = tex->height();
    const std::vector<uint8_t>& px = tex->pixels();
    g->broken = w <= 0 || h <= 0 || px.size() < size_t(w) * size_t(h) * 4;
    if (g->broken) {
        logWarning("[render] picture \"%s\" has no pixels; drawing the placeholder", tex->name().c_str());
        return g;
    }
    if (g->sdl && (g->w != w || g->h != h)) {
        SDL_DestroyTexture(g->sdl);
        g->sdl = nullptr;
    }
    if (!g->sdl) {
        g->sdl = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!g->sdl) {
            logWarning("[render] cannot upload \"%s\" (%dx%d): %s", tex->name().c_str(), w, h, SDL_GetError());
            g->broken = true;
            return g;
        }
        g->w = w;
        g->h = h;
        SDL_SetTextureScaleMode(g->sdl, SDL_ScaleModeLinear);
    }
    std::vector<uint8_t> pm(px.size());
    premultiply(px.data(), pm.data(), size_t(w) * size_t(h));
    SDL_UpdateTexture(g->sdl, nullptr, pm.data(), w * 4);
    return g;
}

void GLRenderer::releaseHandle(void* handle) {
    auto* g = static_cast<GpuTexture*>(handle);
    g->owner->forget(g);
    SDL_DestroyTexture(g->sdl);
    delete g;
}

void GLRenderer::forget(GpuTexture* g) {
    if (g->sdl && g->sdl == batchTexture_) {
        flush();
        batchTexture_ = nullptr;
    }
    for (auto& t : targets_)
        WW_ASSERT(t.texture != g->sdl || !g->sdl, "a render texture was destroyed while drawing into it");
    gpuTextures_.erase(std::remove(gpuTextures_.begin(), gpuTextures_.end(), g), gpuTextures_.end());
    g->texture->backendHandle = nullptr;
    g->texture->backendRelease = nullptr;
}

bool GLRenderer::makeTarget(Texture* tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return false;
    if (isTarget(tex)) return true;
    flush();
    if (tex->backendHandle && tex->backendRelease) tex->backendRelease(tex->backendHandle);
    tex->backendHandle = nullptr;
    tex->backendRelease = nullptr;
    const int w = tex->width(), h = tex->height();
    SDL_Texture* st = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!st) {
        logWarning("[render] cannot make a %dx%d render target: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(st, SDL_ScaleModeLinear);
    const std::vector<uint8_t>& px = tex->pixels();
    if (px.size() >= size_t(w) * size_t(h) * 4) {
        std::vector<uint8_t> pm(size_t(w) * size_t(h) * 4);
        premultiply(px.data(), pm.data(), size_t(w) * size_t(h));
        SDL_UpdateTexture(st, nullptr, pm.data(), w * 4);
    }
    auto* g = new GpuTexture();
    g->owner = this;
    g->texture = tex;
    g->sdl = st;
    g->w = w;
    g->h = h;
    g->target = true;
    g->version = tex->version();
    gpuTextures_.push_back(g);
    tex->backendHandle = g;
    tex->backendRelease = &releaseHandle;
    tex->backendVersion = tex->version();
    return true;
}

bool GLRenderer::isTarget(const Texture* tex) const {
    if (!tex || !tex->backendHandle || tex->backendRelease != &releaseHandle) return false;
    auto* g = static_cast<const GpuTexture*>(tex->backendHandle);
    return g->owner == this && g->target;
}

void GLRenderer::pushTarget(Texture* tex, Vec2 pixelsPerUnit) {
    flush();
    TargetState s;
    if (isTarget(tex)) {
        s.texture = static_cast<GpuTexture*>(tex->backendHandle)->sdl;
        s.width = float(tex->width());
        s.height = float(tex->height());
        s.sx = pixelsPerUnit.x;
        s.sy = pixelsPerUnit.y;
    } else {
        // Keep begin/end balanced: drawing goes where it went before.
        WW_ASSERT(false, "pushTarget needs a texture made by makeTarget");
        s = targets_.back();
    }
    targets_.push_back(std::move(s));
    applyTarget();
}

void GLRenderer::popTarget() {
    flush();
    WW_ASSERT(targets_.size() > 1, "popTarget without a pushTarget");
    if (targets_.size() > 1) targets_.pop_back();
    applyTarget();
}

void GLRenderer::clearTarget(Color4F c) {
    flush();
    auto ch = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    uint8_t a = ch(c.a);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, mul255(ch(c.r), a), mul255(ch(c.g), a), mul255(ch(c.b), a), a);
    SDL_RenderClear(sdl_);
}

std::vector<uint8_t> GLRenderer::readCurrent(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        logWarning("[render] cannot read pixels back: %s", SDL_GetError());
        px.clear();
    }
    return px;
}

std::vector<uint8_t> GLRenderer::readTarget(Texture* tex, bool straightAlpha) {
    if (!isTarget(tex)) return {};
    flush();
    SDL_SetRenderTarget(sdl_, static_cast<GpuTexture*>(tex->backendHandle)->sdl);
    auto px = readCurrent(tex->width(), tex->height());
    if (straightAlpha) unpremultiply(px);
    applyTarget();
    return px;
}

std::vector<uint8_t> GLRenderer::readPixels() {
    if (!frame_) {
        logWarning("[render] readPixels needs an offscreen renderer; use captureScreenshot for a window");
        return {};
    }
    flush();
    SDL_SetRenderTarget(sdl_, frame_);
    Size s = outputSize();
    auto px = readCurrent(int(s.width), int(s.height));
    // The frame is premultiplied over black: its colours are what the screen shows.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    applyTarget();
    return px;
}

bool captureScreenshot(GLRenderer& r, const std::string& path) {
    Size out = r.outputSize();
    int w = int(out.width), h = int(out.height);
    if (w <= 0 || h <= 0) {
        logWarning("[render] cannot capture \"%s\": the renderer has no surface", path.c_str());
        return false;
    }
    RefPtr<Texture> shot(Texture::createFromPixels(w, h, {}, "(screenshot)"));
    if (!r.makeTarget(shot.get())) return false;
    Size win = Director::get().getWinSize();
    r.pushTarget(shot.get(), {out.width / win.width, out.height / win.height});
    r.clearTarget(r.clearColor());
    Director::get().drawScene(r);
    r.popTarget();
    // Premultiplied over black is what the screen shows.
    auto px = r.readTarget(shot.get(), false);
    shot->backendRelease(shot->backendHandle);
    if (px.empty()) return false;
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::string why;
    if (!writeImage(path, px.data(), w, h, ImageFormat::PNG, &why)) {
        logWarning("[render] cannot write screenshot \"%s\": %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace ww
