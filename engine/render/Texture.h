// Pictures loaded by asset name, shared through the texture cache. Pixels are decoded on first use,
// so scenes that are never drawn (headless runs) only pay for reading the picture's size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace ww {

class Texture : public Ref {
public:
    ~Texture() override;
    // A texture over RGBA8 pixels (rows top to bottom), owned by the texture.
    static Texture* createFromPixels(int w, int h, std::vector<uint8_t> rgba, const std::string& name = {});

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    // RGBA8, straight alpha, rows top to bottom; decodes the file on first call. Empty when the file
    // cannot be decoded (a log line; the renderer draws the small shared placeholder instead).
    const std::vector<uint8_t>& pixels();
    bool pixelsLoaded() const { return decoded_; }
    // The file is still being fetched (the browser's later bundles): nothing to draw yet.
    bool waitingForFile() const;
    size_t byteSize() const { return size_t(width_) * size_t(height_) * 4; }
    // Replaces the pixels (render textures, the canvas); the back end re-uploads them.
    void setPixels(std::vector<uint8_t> rgba);
    // True when the pixels come from a file, so a CPU copy can be dropped and decoded again.
    bool reloadable() const { return !path_.empty(); }
    // The pixels for an upload: moved out (the CPU copy is gone) when the file can give them again,
    // copied otherwise. Empty when they cannot be decoded.
    std::vector<uint8_t> takePixels();
    // Drops the CPU copy once the pixels live elsewhere (a GPU target), unless nothing else could
    // give them back; pixels() decodes the file again.
    void releasePixels();
    uint64_t version() const { return version_; }
    // True when the picture's outermost pixels are clear (alpha at most 2 of 255), as a round
    // particle's are: drawn as a point sprite or as a quad, the edge pixels a rasteriser may give
    // to either then show nothing. Known once the pixels were decoded; false before.
    bool hasClearBorder() const { return clearBorder_; }

    // Back-end data (a GPU texture); owned and freed by the renderer that made it.
    void* backendHandle = nullptr;
    uint64_t backendVersion = 0;
    void (*backendRelease)(void*) = nullptr;

private:
    friend class TextureCache;
    std::string name_, path_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool decoded_ = false;
    bool clearBorder_ = false;
    uint64_t version_ = 1;
    void noteBorder();
};

class TextureCache {
public:
    static TextureCache& get();
    // Gives back the cache's own reference to every texture, so nothing it held outlives the program.
    ~TextureCache();
    // The texture of an asset name, or null (and a log line naming the file and the reason).
    Texture* addImage(const std::string& name);
    // A visible stand-in for pictures that cannot be loaded.
    Texture* placeholder();
    // Drops every texture nobody else holds; textures in use stay loaded.
    void removeUnusedTextures();
    void removeAll();
    // Frees the GPU copies of pictures nobody else holds; they decode and upload again when next
    // drawn. Called when a scene has gone, so the next one does not carry the last one's pictures.
    void releaseUnusedGpuCopies();
    size_t count() const { return textures_.size(); }
    // Bytes of decoded pixels held by cached textures.
    size_t decodedBytes() const;
    // Bytes of cached pictures held by a renderer (on the GPU), whether or not a CPU copy remains.
    size_t gpuBytes() const;

private:
    std::unordered_map<std::string, Texture*> textures_;
    Texture* placeholder_ = nullptr;
};

// One limit for every picture, checked from its header before anything is decoded.
constexpr int kMaxPictureSide = 8192;
constexpr size_t kMaxPictureBytes = size_t(64) << 20;  // decoded RGBA8

// Reads a picture's size from its header (PNG, JPEG, BMP, TIFF) without decoding it; false when the
// data is no picture of those formats, its header is damaged, or the size is beyond the limits.
bool readImageSize(const std::vector<uint8_t>& data, int* w, int* h, std::string* why);
// Decodes PNG, JPEG, BMP or TIFF data into RGBA8, after readImageSize accepted it, with the loader
// of the format found; the decoded size must equal the header's.
bool decodeImage(const std::vector<uint8_t>& data, std::vector<uint8_t>* rgba, int* w, int* h, std::string* why);

}  // namespace ww
