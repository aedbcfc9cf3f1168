/*
 * Draws a rectangle of a texture as one tinted quad. Loading by file name goes through
 * TextureCache and falls back to the shared placeholder on failure, except in createOrNull.
 * setTexture and setTextureRect both refresh the cached uv_ that draw reads, so changing texture_
 * or rect_ directly would leave the coordinates stale. The sprite holds one reference to its
 * texture, taken in setTexture and given back when it is replaced or the sprite is destroyed.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace ww {

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

bool Sprite::init() {
    anchor_ = {0.5f, 0.5f};
    return true;
}

Sprite* Sprite::createOrNull(const std::string& file) {
    Texture* t = TextureCache::get().addImage(file);
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->init();
    // A failed load still leaves a usable sprite showing the placeholder, so the result is not
    // checked.
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    s->init();
    s->initWithFile(file, rect);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex) {
    if (!tex) return nullptr;
    return createWithTexture(tex, Rect(0, 0, float(tex->width()), float(tex->height())));
}

Sprite* Sprite::createWithTexture(Texture* tex, const Rect& rect) {
    if (!tex) return nullptr;
    auto* s = new Sprite();
    s->init();
    s->initWithTexture(tex, rect);
    s->autorelease();
    return s;
}

bool Sprite::initWithTexture(Texture* tex, const Rect& rect) {
    anchor_ = {0.5f, 0.5f};
    setTexture(tex);
    setTextureRect(rect);
    return tex != nullptr;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* t = TextureCache::get().addImage(file);
    if (!t) {
        initWithTexture(TextureCache::get().placeholder(), Rect(0, 0, 64, 64));
        return false;
    }
    return initWithTexture(t, Rect(0, 0, float(t->width()), float(t->height())));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* t = TextureCache::get().addImage(file);
    if (!t) {
        // The placeholder is 64 x 64 and is shown whole; the requested rectangle is dropped, since
        // it was meant for another picture.
        initWithTexture(TextureCache::get().placeholder(), Rect(0, 0, 64, 64));
        return false;
    }
    return initWithTexture(t, rect);
}

std::string Sprite::dumpImage() const { return texture_ ? texture_->name() : std::string(); }

// The rectangle and content size stay as they were; only the coordinates are recomputed for the
// new texture's size. Callers wanting the whole picture must set the rectangle too.
void Sprite::setTexture(Texture* tex) {
    if (tex == texture_) return;
    if (tex) tex->retain();
    if (texture_) texture_->release();
    texture_ = tex;
    updateUV();
}

void Sprite::updateUV() {
    uv_[0] = 0, uv_[1] = 1, uv_[2] = 0, uv_[3] = 1;
    const float tw = texture_ ? float(texture_->width()) : 0, th = texture_ ? float(texture_->height()) : 0;
    // A picture of no size draws the placeholder, whole.
    if (tw > 0 && th > 0) {
        // Pixels become fractions of the texture: a rectangle from x = 32 to 96 on a texture 256
        // pixels wide gives 0.125 to 0.375.
        uv_[0] = rect_.minX() / tw, uv_[1] = rect_.maxX() / tw;
        uv_[2] = rect_.minY() / th, uv_[3] = rect_.maxY() / th;
    }
}

void Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::get().addImage(file);
    if (!t) t = TextureCache::get().placeholder();
    setTexture(t);
    // Set even when the texture is unchanged, so a sprite that showed a part goes back to the
    // whole picture.
    setTextureRect(Rect(0, 0, float(t->width()), float(t->height())));
}

void Sprite::setTextureRect(const Rect& r) {
    rect_ = r;
    setContentSize(r.size);
    updateUV();
}

void Sprite::draw(Renderer& r, const AffineTransform& world) {
    if (!texture_ || r.isNull() || opacity_ == 0) return;
    float u0 = uv_[0], u1 = uv_[1], v0 = uv_[2], v1 = uv_[3];
    // Flips swap local copies, so uv_ stays unflipped and toggling a flip needs no recompute.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const float w = contentSize_.width, h = contentSize_.height;
    const Color4B c{color_.r, color_.g, color_.b, opacity_};
    const AffineTransform& m = world;
    // The corners (0, 0), (w, 0), (0, h), (w, h) through the transform, as apply() gives them:
    // bottom-left, bottom-right, top-left, top-right; texture rows run top to bottom.
    const Vertex q[4] = {{{m.tx, m.ty}, c, {u0, v1}},
                         {{m.a * w + m.tx, m.b * w + m.ty}, c, {u1, v1}},
                         {{m.c * h + m.tx, m.d * h + m.ty}, c, {u0, v0}},
                         {{m.a * w + m.c * h + m.tx, m.b * w + m.d * h + m.ty}, c, {u1, v0}}};
    r.drawQuads(texture_, blend_, q, 1);
}

}  // namespace ww
