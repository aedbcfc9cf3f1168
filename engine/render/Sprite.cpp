/*
 * Shows a texture, or a rectangle of one, as a single quad. The factories get a texture from the
 * cache or the caller, and initWithTexture() stores it with its rectangle, which also sets the
 * content size. draw() turns the rectangle into texture coordinates and the content size into
 * corners. The sprite holds one reference to its texture, given up on a swap or in the destructor.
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

// The result of initWithFile() is not needed: on failure the sprite already shows the placeholder,
// so the caller still gets a usable node, unlike with createOrNull().
Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->init();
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
        // The requested rectangle belongs to the missing picture, so the whole 64 x 64 placeholder
        // is shown instead.
        initWithTexture(TextureCache::get().placeholder(), Rect(0, 0, 64, 64));
        return false;
    }
    return initWithTexture(t, rect);
}

std::string Sprite::dumpImage() const { return texture_ ? texture_->name() : std::string(); }

void Sprite::setTexture(Texture* tex) {
    // Swapping by pointer leaves rect_ and the content size alone; a caller passing a texture of
    // another size must set the rectangle too.
    if (tex == texture_) return;
    if (tex) tex->retain();
    if (texture_) texture_->release();
    texture_ = tex;
}

void Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::get().addImage(file);
    if (!t) t = TextureCache::get().placeholder();
    setTexture(t);
    // The new picture may differ in size, so the old rectangle is replaced by the whole of it.
    setTextureRect(Rect(0, 0, float(t->width()), float(t->height())));
}

void Sprite::setTextureRect(const Rect& r) {
    rect_ = r;
    setContentSize(r.size);
}

void Sprite::draw(Renderer& r, const AffineTransform& world) {
    if (!texture_ || r.isNull() || opacity_ == 0) return;
    float tw = float(texture_->width()), th = float(texture_->height());
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // A picture of no size draws the placeholder, whole.
    if (tw > 0 && th > 0) {
        // Pixels become fractions of the texture: in one 256 wide, a rectangle from x = 64 to 96
        // gives u from 0.25 to 0.375.
        u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
        v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
    }
    // Flipping swaps texture coordinates only, so the quad keeps its place and size.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    // Corners come from the content size, not rect_, so changing the content size after the
    // rectangle stretches the picture.
    float w = contentSize_.width, h = contentSize_.height;
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    // Bottom-left, bottom-right, top-left, top-right; texture rows run top to bottom.
    Vertex q[4] = {{world.apply({0, 0}), c, {u0, v1}},
                   {world.apply({w, 0}), c, {u1, v1}},
                   {world.apply({0, h}), c, {u0, v0}},
                   {world.apply({w, h}), c, {u1, v0}}};
    r.drawQuad(texture_, blend_, q);
}

}  // namespace ww
