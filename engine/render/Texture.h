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
    // RGBA8, straight alpha, rows top to bottom; decodes the file on first call.
    const std::vector<uint8_t>& pixels();
    bool pixelsLoaded() const { return decoded_; }
    size_t byteSize() const { return size_t(width_) * size_t(height_) * 4; }
    // Replaces the pixels (render textures, the canvas); the back end re-uploads them.
    void setPixels(std::vector<uint8_t> rgba);
    uint64_t version() const { return version_; }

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
    uint64_t version_ = 1;
};

class TextureCache {
public:
    static TextureCache& get();
    // The texture of an asset name, or null (and a log line naming the file and the reason).
    Texture* addImage(const std::string& name);
    // A visible stand-in for pictures that cannot be loaded.
    Texture* placeholder();
    // Drops every texture nobody else holds; textures in use stay loaded.
    void removeUnusedTextures();
    void removeAll();
    size_t count() const { return textures_.size(); }
    // Bytes of decoded pixels held by cached textures.
    size_t decodedBytes() const;

private:
    std::unordered_map<std::string, Texture*> textures_;
    Texture* placeholder_ = nullptr;
};

// Reads a picture's size without decoding it; false when the data is not a picture we can read.
bool readImageSize(const std::vector<uint8_t>& data, int* w, int* h, std::string* why);
// Decodes PNG or JPEG data into RGBA8.
bool decodeImage(const std::vector<uint8_t>& data, std::vector<uint8_t>* rgba, int* w, int* h, std::string* why);

}  // namespace ww
