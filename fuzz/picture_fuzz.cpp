// Feeds arbitrary bytes to the picture decode path, directly and as a picture asset through the
// texture cache: a picture is decoded within the size limits or refused, and one that cannot be
// decoded holds no pixels (the renderer draws the small placeholder), never its claimed size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace {
std::string assetDir() {
    static std::string d = [] {
        char tmpl[] = "/tmp/ww-picture-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        if (!dir) std::abort();
        return std::string(dir);
    }();
    return d;
}
bool withinLimits(int w, int h) {
    return w > 0 && h > 0 && w <= ww::kMaxPictureSide && h <= ww::kMaxPictureSide &&
           size_t(w) * size_t(h) * 4 <= ww::kMaxPictureBytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ww::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);

    int w = 0, h = 0;
    std::string why;
    bool sized = ww::readImageSize(bytes, &w, &h, &why);
    if (sized && !withinLimits(w, h)) __builtin_trap();
    if (!sized && why.empty()) __builtin_trap();

    std::vector<uint8_t> rgba;
    int dw = 0, dh = 0;
    bool decoded = ww::decodeImage(bytes, &rgba, &dw, &dh, &why);
    if (decoded && (!sized || dw != w || dh != h || rgba.size() != size_t(dw) * size_t(dh) * 4)) __builtin_trap();

    // The same bytes as an asset, the way sprites and atlas pages load them.
    ww::files::setSearchPaths({assetDir()});
    std::ofstream(assetDir() + "/fuzz.png", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (ww::Texture* t = ww::TextureCache::get().addImage("fuzz.png")) {
        if (!sized || t->width() != w || t->height() != h) __builtin_trap();
        const auto& px = t->pixels();
        if (!px.empty() && px.size() != t->byteSize()) __builtin_trap();
        if (px.empty() == decoded) __builtin_trap();
    } else if (sized) {
        __builtin_trap();
    }
    ww::TextureCache::get().removeAll();
    ww::AutoreleasePool::drain();
    return 0;
}
