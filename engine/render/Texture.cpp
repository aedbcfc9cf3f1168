#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ww {

Texture::~Texture() {
    if (backendHandle && backendRelease) backendRelease(backendHandle);
}

Texture* Texture::createFromPixels(int w, int h, std::vector<uint8_t> rgba, const std::string& name) {
    auto* t = new Texture();
    t->name_ = name;
    t->width_ = w;
    t->height_ = h;
    rgba.resize(size_t(w) * size_t(h) * 4);
    t->pixels_ = std::move(rgba);
    t->decoded_ = true;
    t->autorelease();
    return t;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    rgba.resize(byteSize());
    pixels_ = std::move(rgba);
    decoded_ = true;
    ++version_;
}

namespace {
std::vector<uint8_t> checker(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool on = ((x / 8) + (y / 8)) % 2;
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = on ? 255 : 90;
            p[1] = on ? 60 : 20;
            p[2] = on ? 200 : 90;
            p[3] = 255;
        }
    return px;
}
}  // namespace

const std::vector<uint8_t>& Texture::pixels() {
    if (decoded_) return pixels_;
    decoded_ = true;
    std::string why;
    auto data = files::readFile(path_);
    int w = 0, h = 0;
    if (!data) why = "cannot read the file";
    if (data && decodeImage(*data, &pixels_, &w, &h, &why) && w == width_ && h == height_) return pixels_;
    if (why.empty()) why = "size differs from its header";
    logWarning("[texture] cannot decode \"%s\": %s", name_.c_str(), why.c_str());
    pixels_ = checker(width_, height_);
    return pixels_;
}

bool readImageSize(const std::vector<uint8_t>& d, int* w, int* h, std::string* why) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() >= 24 && std::memcmp(d.data(), kPng, 8) == 0 && std::memcmp(&d[12], "IHDR", 4) == 0) {
        auto be32 = [&](size_t o) {
            return (uint32_t(d[o]) << 24) | (uint32_t(d[o + 1]) << 16) | (uint32_t(d[o + 2]) << 8) | d[o + 3];
        };
        uint32_t ww_ = be32(16), hh = be32(20);
        if (ww_ == 0 || hh == 0 || ww_ > 16384 || hh > 16384) {
            *why = "picture size out of range";
            return false;
        }
        *w = int(ww_);
        *h = int(hh);
        return true;
    }
    // Other formats (JPEG) are rare here: decode to learn the size.
    std::vector<uint8_t> rgba;
    return decodeImage(d, &rgba, w, h, why);
}

bool decodeImage(const std::vector<uint8_t>& data, std::vector<uint8_t>* rgba, int* w, int* h, std::string* why) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        *why = IMG_GetError();
        return false;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!c) {
        *why = SDL_GetError();
        return false;
    }
    *w = c->w;
    *h = c->h;
    rgba->resize(size_t(c->w) * size_t(c->h) * 4);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(rgba->data() + size_t(y) * c->w * 4, static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

TextureCache& TextureCache::get() {
    static TextureCache c;
    return c;
}

Texture* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::string path = files::fullPath(name);
    if (path.empty()) {
        logWarning("[texture] cannot load \"%s\": no such file in the asset folders", name.c_str());
        return nullptr;
    }
    auto data = files::readFile(path);
    int w = 0, h = 0;
    std::string why;
    if (!data) {
        logWarning("[texture] cannot load \"%s\": cannot read the file", name.c_str());
        return nullptr;
    }
    if (!readImageSize(*data, &w, &h, &why)) {
        logWarning("[texture] cannot load \"%s\": %s", name.c_str(), why.c_str());
        return nullptr;
    }
    auto* t = new Texture();
    t->name_ = name;
    t->path_ = path;
    t->width_ = w;
    t->height_ = h;
    textures_[name] = t;  // the cache keeps the first reference
    return t;
}

Texture* TextureCache::placeholder() {
    if (!placeholder_) {
        placeholder_ = Texture::createFromPixels(64, 64, checker(64, 64), "(missing picture)");
        placeholder_->retain();
    }
    return placeholder_;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    for (auto& [n, t] : textures_) t->release();
    textures_.clear();
}

size_t TextureCache::decodedBytes() const {
    size_t n = 0;
    for (auto& [k, t] : textures_)
        if (t->pixelsLoaded()) n += t->byteSize();
    return n;
}

}  // namespace ww
