// Texture atlases in the libGDX/Spine text format (old "xy/size/orig/offset" and compact
// "bounds/offsets" forms): pages, their regions and the page textures.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ww {

class Texture;

struct AtlasPage {
    std::string name;  // the picture's asset name
    int width = 0, height = 0;  // pixels; 0 until known (from "size" or the picture)
    bool pma = false;  // the picture's colours are premultiplied by alpha
    Texture* texture = nullptr;  // retained; null until loadTextures()
};

struct AtlasRegion {
    std::string name;
    int page = 0;  // index into Atlas::pages
    int x = 0, y = 0;  // top-left on the page, pixels, y down
    int width = 0, height = 0;  // packed size in the image's own orientation
    int originalWidth = 0, originalHeight = 0;  // size before whitespace was stripped
    float offsetX = 0, offsetY = 0;  // stripped left / bottom whitespace
    int degrees = 0;  // 0 or 90: stored turned counter-clockwise on the page
    int index = -1;
    // Page UVs of the packed rectangle, v down; set once the page size is known.
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

// Our puppies use 25 regions on one page in 20 KB of text; real art packs a few hundred. Far
// beyond that an atlas is refused, so a hostile one cannot stall the load.
constexpr size_t kMaxAtlasBytes = size_t(4) << 20;
constexpr size_t kMaxAtlasPages = 64;
constexpr size_t kMaxAtlasRegions = 4096;

class Atlas {
public:
    Atlas() = default;
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Parses atlas text; null (and a log line naming `fileName` and the line) when it is malformed.
    static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& fileName);
    // Reads and parses an atlas asset.
    static std::unique_ptr<Atlas> load(const std::string& fileName);

    // Fetches every page picture through the texture cache; a page that cannot be loaded gets the
    // placeholder picture (and a log line). Fills in page sizes the atlas left out.
    void loadTextures();

    // First region of that name (the lowest index when a name repeats), or null.
    const AtlasRegion* findRegion(const std::string& name) const;

    const std::string& fileName() const { return fileName_; }
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

private:
    void updateUVs();
    std::string fileName_;
};

}  // namespace ww
