// Feeds arbitrary atlas text and page picture bytes to the atlas loader with page loading: the text
// is the input up to its first NUL byte, the rest is the picture "page.png" in the asset folder,
// beside a FIFO and a link to an endless device. Pages load from inside the asset folder or get
// the placeholder; nothing hangs, reads without limit or crashes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Atlas.h"

namespace {
std::string assetDir() {
    static std::string d = [] {
        char tmpl[] = "/tmp/ww-atlas-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        if (!dir) std::abort();
        std::string s(dir);
        ::mkfifo((s + "/fifo.png").c_str(), 0644);
        std::error_code ec;
        std::filesystem::create_symlink("/dev/zero", s + "/zero.png", ec);
        std::filesystem::create_directory(s + "/folder.png", ec);
        return s;
    }();
    return d;
}

void load(const std::string& text) {
    auto atlas = ww::Atlas::parse(text, "fuzz.atlas");
    if (!atlas) return;
    atlas->loadTextures();
    for (const auto& p : atlas->pages) {
        if (!p.texture) __builtin_trap();
        const auto& px = p.texture->pixels();
        if (!px.empty() && px.size() != p.texture->byteSize()) __builtin_trap();
    }
    for (const auto& r : atlas->regions) {
        if (r.page < 0 || size_t(r.page) >= atlas->pages.size()) __builtin_trap();
        (void)atlas->findRegion(r.name);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ww::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size > 1 << 20) return 0;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t textSize = nul ? size_t(nul - data) : size;
    std::string text(reinterpret_cast<const char*>(data), textSize);
    const uint8_t* pic = nul ? nul + 1 : data + size;
    ww::files::setSearchPaths({assetDir()});
    std::ofstream(assetDir() + "/page.png", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pic), std::streamsize(data + size - pic));

    load(text);
    // The same picture as the page of a well-formed atlas, so the decode path is reached every time.
    load("page.png\nsize: 16,16\nbox\n  xy: 0, 0\n  size: 8, 8\n");
    ww::TextureCache::get().removeAll();
    ww::AutoreleasePool::drain();
    return 0;
}
