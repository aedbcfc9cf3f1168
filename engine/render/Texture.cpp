/*
 * Loads pictures by name, keeps them shared in a cache and decodes them only when their pixels are
 * asked for. TextureCache::addImage reads just the header to learn the size; Texture::pixels later
 * reads the file again and runs decodeImage. Both paths go through readHeader, which picks a
 * parser by signature and applies the size limits before any decoder runs. Decoded pixels and
 * back-end copies can be dropped separately, and reloadable textures get their pixels back from
 * the file on the next request.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/AssetGroups.h"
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
    // A short buffer is padded with zeros, which are transparent pixels, and a long one is cut, so
    // the pixel data always matches the stated size.
    rgba.resize(size_t(w) * size_t(h) * 4);
    t->pixels_ = std::move(rgba);
    t->decoded_ = true;
    t->noteBorder();
    // The caller gets an autoreleased texture and must retain it to keep it.
    t->autorelease();
    return t;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    rgba.resize(byteSize());
    pixels_ = std::move(rgba);
    decoded_ = true;
    path_.clear();  // no longer what the file holds
    ++version_;
    noteBorder();
}

// Sets clearBorder_ when each pixel on the four edges has an alpha of at most 2. It starts from
// false, so missing or short pixel data counts as no clear border. Must run again whenever pixels_
// is replaced.
void Texture::noteBorder() {
    clearBorder_ = false;
    if (width_ <= 0 || height_ <= 0 || pixels_.size() < byteSize()) return;
    auto clear = [&](int x, int y) { return pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3] <= 2; };
    for (int x = 0; x < width_; ++x)
        if (!clear(x, 0) || !clear(x, height_ - 1)) return;
    for (int y = 0; y < height_; ++y)
        if (!clear(0, y) || !clear(width_ - 1, y)) return;
    clearBorder_ = true;
}

// Hands the pixels to the caller, decoding them first if needed. A reloadable texture gives up its
// own buffer and is marked undecoded, so a later pixels() reads the file again; any other texture
// returns a copy, because its pixels exist nowhere else.
std::vector<uint8_t> Texture::takePixels() {
    pixels();
    if (!reloadable()) return pixels_;
    decoded_ = false;
    std::vector<uint8_t> out = std::move(pixels_);
    pixels_ = {};
    return out;
}

void Texture::releasePixels() {
    if (!reloadable() || !decoded_) return;
    decoded_ = false;
    // Swapping with an empty vector gives the memory back; clear() alone would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
}

namespace {
std::vector<uint8_t> checker(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Squares of 8 pixels: x = 8, y = 0 gives 1 and is bright, while x = 8, y = 8 gives 2
            // and is dark.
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

bool Texture::waitingForFile() const { return !decoded_ && !path_.empty() && assetPending(name_); }

const std::vector<uint8_t>& Texture::pixels() {
    if (decoded_) return pixels_;
    // Its file is on its way: no pixels yet, and none taken for broken.
    if (waitingForFile()) return pixels_;
    // Set before the attempt, so a broken file is read and logged once rather than on every call.
    decoded_ = true;
    std::string why;
    auto data = files::readFile(path_, files::kMaxFileBytes, &why);
    int w = 0, h = 0;
    // The size must still match the one addImage took from the header, since sprites and
    // byteSize() already rely on it; a file replaced in between by one of another size is refused.
    if (data && decodeImage(*data, &pixels_, &w, &h, &why) && w == width_ && h == height_) {
        noteBorder();
        return pixels_;
    }
    if (data && why.empty()) why = "size differs from its header";
    logWarning("[texture] cannot decode \"%s\": %s; drawing the placeholder", name_.c_str(), why.c_str());
    // No pixels: the renderer draws the one small shared placeholder, whatever size the header claimed.
    pixels_.clear();
    pixels_.shrink_to_fit();
    return pixels_;
}

namespace {

enum class Format { Png, Jpeg, Bmp, Tiff };

uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
// be16 already returns 32 bits, so the shift loses nothing: bytes 0, 1, 0, 2 give 65538.
uint32_t be32(const uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return (uint32_t(p[1]) << 8) | p[0]; }
uint32_t le32(const uint8_t* p) { return (le16(p + 2) << 16) | le16(p); }

bool pngSize(const std::vector<uint8_t>& d, int64_t* w, int64_t* h) {
    // The IHDR chunk comes first: length 13, then width and height.
    if (d.size() < 24 || std::memcmp(&d[12], "IHDR", 4) != 0) return false;
    *w = be32(&d[16]);
    *h = be32(&d[20]);
    return true;
}

// Every chunk must lie inside the file and the end chunk must come: the PNG loader reads through a
// callback that cannot report the end of the data, so a chunk claiming more than the file holds
// would have it read the same bytes again forever.
bool pngChunksFit(const std::vector<uint8_t>& d, std::string* why) {
    size_t pos = 8;
    while (pos + 8 <= d.size()) {
        uint32_t len = be32(&d[pos]);
        size_t left = d.size() - pos - 8;  // for the data and the 4-byte checksum
        // The first test also keeps the addition from wrapping where size_t has 32 bits. In a
        // 100-byte file, a chunk at 33 leaves 59 bytes, so a claim of 60 is refused, and so is 56,
        // as its checksum would not fit.
        if (len > 0x7FFFFFFFu || size_t(len) + 4 > left) {
            char type[5] = {0};
            for (int i = 0; i < 4; ++i) {
                char c = char(d[pos + 4 + size_t(i)]);
                // Bytes that are not letters become question marks, so a damaged type cannot put
                // control characters into the message.
                type[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
            }
            *why = "damaged picture: its \"" + std::string(type) + "\" chunk claims " + std::to_string(len) +
                   " bytes, but only " + std::to_string(left) + " follow";
            return false;
        }
        if (std::memcmp(&d[pos + 4], "IEND", 4) == 0) return true;
        // Length, type and checksum take 12 bytes besides the data, so even an empty chunk moves
        // pos forward and the loop ends.
        pos += 12 + len;
    }
    *why = "damaged picture: it ends before its end chunk";
    return false;
}

bool jpegSize(const std::vector<uint8_t>& d, int64_t* w, int64_t* h) {
    // Walks the marker segments to the first frame header, as the decoder does; anything unexpected
    // on the way is refused rather than guessed at.
    size_t pos = 2;
    const size_t n = d.size();
    while (pos < n) {
        if (d[pos] != 0xFF) return false;
        while (pos < n && d[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) return false;
        uint8_t m = d[pos++];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
        if (m == 0xD8 || m == 0xD9 || m == 0xDA) return false;  // data before any frame header
        if (pos + 2 > n) return false;
        // The length counts its own two bytes, so less than 2 is invalid and adding it to pos
        // lands on the next marker.
        size_t len = be16(&d[pos]);
        if (len < 2 || pos + len > n) return false;
        // C4, C8 and CC fall inside the range of frame headers but mark other things, so they are
        // stepped over like other segments.
        bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            // Height and width end 7 bytes into the segment, and the segment was already checked
            // to lie inside the file.
            if (len < 7) return false;
            *h = be16(&d[pos + 3]);
            *w = be16(&d[pos + 5]);
            return true;
        }
        pos += len;
    }
    return false;
}

bool bmpSize(const std::vector<uint8_t>& d, int64_t* w, int64_t* h) {
    if (d.size() < 26) return false;
    // The header's own length tells which layout follows; the 26 bytes checked above cover the
    // size fields of both.
    uint32_t header = le32(&d[14]);
    if (header == 12) {  // OS/2 core header: 16-bit sizes
        *w = le16(&d[18]);
        *h = le16(&d[20]);
        return true;
    }
    if (header < 16) return false;
    *w = int32_t(le32(&d[18]));
    *h = int32_t(le32(&d[22]));
    // The value is held in 64 bits, so even the lowest 32-bit number can be negated.
    if (*h < 0) *h = -*h;  // top-down rows
    return true;
}

bool tiffSize(const std::vector<uint8_t>& d, int64_t* w, int64_t* h) {
    // The caller has matched the four-byte signature, so the first byte exists before the length
    // check below.
    const bool little = d[0] == 'I';
    auto u16 = [&](size_t o) { return little ? le16(&d[o]) : be16(&d[o]); };
    auto u32 = [&](size_t o) { return little ? le32(&d[o]) : be32(&d[o]); };
    if (d.size() < 8) return false;
    size_t ifd = u32(4);
    if (ifd + 2 > d.size()) return false;
    size_t count = u16(ifd);
    *w = *h = -1;
    for (size_t i = 0; i < count; ++i) {
        size_t e = ifd + 2 + 12 * i;
        // The entry count comes from the file, so each 12-byte entry is checked before it is read.
        if (e + 12 > d.size()) return false;
        uint32_t tag = u16(e), type = u16(e + 2);
        // Type 3 is a 16-bit value and type 4 a 32-bit one; another type gives -1, which makes the
        // final check fail if it belongs to the width or height.
        int64_t v = type == 3 ? int64_t(u16(e + 8)) : type == 4 ? int64_t(u32(e + 8)) : -1;
        if (tag == 256) *w = v;
        if (tag == 257) *h = v;
    }
    return *w >= 0 && *h >= 0;
}

// The format and the size a picture's header claims, checked against the limits before any decode.
bool readHeader(const std::vector<uint8_t>& d, Format* f, int* w, int* h, std::string* why) {
    auto starts = [&](std::initializer_list<uint8_t> sig) {
        return d.size() >= sig.size() && std::equal(sig.begin(), sig.end(), d.begin());
    };
    int64_t pw = -1, ph = -1;
    bool ok;
    if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) *f = Format::Png, ok = pngSize(d, &pw, &ph);
    else if (starts({0xFF, 0xD8, 0xFF})) *f = Format::Jpeg, ok = jpegSize(d, &pw, &ph);
    else if (starts({'B', 'M'})) *f = Format::Bmp, ok = bmpSize(d, &pw, &ph);
    else if (starts({'I', 'I', 0x2A, 0}) || starts({'M', 'M', 0, 0x2A})) *f = Format::Tiff, ok = tiffSize(d, &pw, &ph);
    else {
        *why = "not a PNG, JPEG, BMP or TIFF picture";
        return false;
    }
    if (!ok) {
        *why = "damaged picture header";
        return false;
    }
    // Catches zero sizes and also a negative BMP width, which the parser passes on as it is.
    if (pw <= 0 || ph <= 0) {
        *why = "picture size out of range (" + std::to_string(pw) + "x" + std::to_string(ph) + ")";
        return false;
    }
    // The side limits are tested first, so the product is only formed from sizes already within
    // them.
    if (pw > kMaxPictureSide || ph > kMaxPictureSide || pw * ph * 4 > int64_t(kMaxPictureBytes)) {
        *why = "picture of " + std::to_string(pw) + "x" + std::to_string(ph) + " pixels is beyond the limit (" +
               std::to_string(kMaxPictureSide) + " a side, " + std::to_string(kMaxPictureBytes >> 20) + " MB decoded)";
        return false;
    }
    *w = int(pw);
    *h = int(ph);
    return true;
}

}  // namespace

bool readImageSize(const std::vector<uint8_t>& d, int* w, int* h, std::string* why) {
    Format f;
    return readHeader(d, &f, w, h, why);
}

bool decodeImage(const std::vector<uint8_t>& data, std::vector<uint8_t>* rgba, int* w, int* h, std::string* why) {
    Format f;
    int hw = 0, hh = 0;
    if (!readHeader(data, &f, &hw, &hh, why)) return false;
    if (f == Format::Png && !pngChunksFit(data, why)) return false;
    // Reads straight from data without copying it, so data must stay alive until the stream is
    // closed.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    if (!rw) {
        *why = SDL_GetError();
        return false;
    }
    // The loader of the format the header was checked for, never SDL_image's guess among all it knows.
    SDL_Surface* s = nullptr;
    switch (f) {
        case Format::Png: s = IMG_LoadPNG_RW(rw); break;
        case Format::Jpeg: s = IMG_LoadJPG_RW(rw); break;
        case Format::Bmp: s = IMG_LoadBMP_RW(rw); break;
        case Format::Tiff: s = IMG_LoadTIF_RW(rw); break;
    }
    // The format loaders leave the stream open, so it is closed here whether decoding worked or
    // not.
    SDL_RWclose(rw);
    if (!s) {
        *why = IMG_GetError();
        if (why->empty()) *why = "cannot decode";
        return false;
    }
    // The limits were checked against the header's size, so a decoder that yields another size
    // must not get through.
    if (s->w != hw || s->h != hh) {
        SDL_FreeSurface(s);
        *why = "decoded size differs from its header";
        return false;
    }
    // Most pictures decode as RGBA already; only the others are converted, sparing a copy.
    SDL_Surface* c = s;
    if (s->format->format != SDL_PIXELFORMAT_ABGR8888) {
        c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        // The first surface is freed even if the conversion failed; c is then null and handled
        // next.
        SDL_FreeSurface(s);
    }
    if (!c) {
        *why = SDL_GetError();
        return false;
    }
    *w = c->w;
    *h = c->h;
    rgba->resize(size_t(c->w) * size_t(c->h) * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the result
    // is tightly packed.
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

TextureCache::~TextureCache() {
    removeAll();
    if (placeholder_) placeholder_->release();
    placeholder_ = nullptr;
}

// Returns a texture owned by the cache, so callers retain it if they keep it. Failures are not
// remembered: a later call with the same name looks for the file again.
Texture* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::string path = files::fullPath(name);
    if (path.empty()) {
        logWarning("[texture] cannot load \"%s\": no such file in the asset folders", name.c_str());
        return nullptr;
    }
    std::string why;
    auto data = files::readFile(path, files::kMaxFileBytes, &why);
    int w = 0, h = 0;
    if (!data) {
        logWarning("[texture] cannot load \"%s\": cannot read the file (%s)", name.c_str(), why.c_str());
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
        // The new texture is autoreleased, so this reference is what keeps it. It lives outside
        // textures_, and removeAll leaves it alone.
        placeholder_->retain();
    }
    return placeholder_;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means only the cache still holds it. Textures awaiting an autorelease still
        // count as used.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::releaseUnusedGpuCopies() {
    for (auto& [name, t] : textures_) {
        // Only textures held by the cache alone and able to get their pixels back are touched; the
        // entry itself stays, so the same pointer is returned for that name.
        if (t->referenceCount() != 1 || !t->reloadable() || !t->backendHandle || !t->backendRelease) continue;
        t->backendRelease(t->backendHandle);
        // Both fields are cleared so that the destructor does not release the same handle again.
        t->backendHandle = nullptr;
        t->backendRelease = nullptr;
    }
}

void TextureCache::removeAll() {
    // Drops only the cache's reference: a texture still retained elsewhere lives on, but a later
    // addImage of its name makes a second, separate texture.
    for (auto& [n, t] : textures_) t->release();
    textures_.clear();
}

size_t TextureCache::gpuBytes() const {
    size_t n = 0;
    for (auto& [k, t] : textures_)
        if (t->backendHandle) n += t->byteSize();
    return n;
}

size_t TextureCache::decodedBytes() const {
    size_t n = 0;
    for (auto& [k, t] : textures_)
        n += t->pixels_.size();
    return n;
}

}  // namespace ww
