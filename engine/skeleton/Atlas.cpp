/*
 * Turns atlas text into pages and regions, works out the texture coordinates of each region and
 * holds the page textures for as long as the atlas lives. Text goes through a line-by-line parser
 * in which a blank line closes the current page, and malformed input gives a log line and null
 * instead of a half-filled atlas. Coordinates are computed once after parsing and again after the
 * textures are fetched, since a page may only learn its size from its picture. Regions refer to
 * their page by index, so the order of the page list must not change after parsing.
 */
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace ww {

namespace {

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return s.substr(a, b - a);
}

// The result holds at least one element, even for an empty string, which is why the parser may
// read the first value without checking. Empty fields are kept: "1,,2" gives "1", "" and "2".
std::vector<std::string> splitValues(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Whole numbers only, within a range no atlas needs to exceed.
bool toInt(const std::string& s, int* out) {
    // Without this test an empty field would pass as 0, because strtol consumes nothing and stops
    // at the terminator.
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // errno catches numbers too big for a long, and the end test refuses "12px" or "3.5". The
    // bound of 16777216 keeps sums such as x plus width within an int and lets each value convert
    // to float exactly.
    if (errno || *end != '\0' || v < -(1 << 24) || v > (1 << 24)) return false;
    *out = int(v);
    return true;
}

// Surplus values are ignored. On failure the earlier elements of the output may already be
// written, so callers must drop them.
bool ints(const std::vector<std::string>& vals, size_t n, int* out) {
    if (vals.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!toInt(vals[i], &out[i])) return false;
    return true;
}

}  // namespace

// Gives back the one reference per page taken in loadTextures; pages that never got a texture hold
// none.
Atlas::~Atlas() {
    for (auto& p : pages)
        if (p.texture) p.texture->release();
}

std::unique_ptr<Atlas> Atlas::load(const std::string& fileName) {
    std::string why;
    auto text = files::readAssetText(fileName, &why, kMaxAtlasBytes);
    if (!text) {
        logWarning("[skeleton] cannot load atlas \"%s\": %s", fileName.c_str(), why.c_str());
        return nullptr;
    }
    return parse(*text, fileName);
}

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& fileName) {
    auto atlas = std::make_unique<Atlas>();
    atlas->fileName_ = fileName;
    // Both point into vectors that grow. A page is only added while no page is open, and the
    // region pointer is set again after each addition, so neither is used after a reallocation.
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    int lineNo = 0;
    size_t pos = 0;
    std::vector<bool> sized;  // per region: whether a size was given
    auto fail = [&](const char* why) {
        logWarning("[skeleton] bad atlas \"%s\" at line %d: %s", fileName.c_str(), lineNo, why);
        return nullptr;
    };
    if (text.size() > kMaxAtlasBytes) {
        logWarning("[skeleton] bad atlas \"%s\": it is larger than %zu MB", fileName.c_str(), kMaxAtlasBytes >> 20);
        return nullptr;
    }
    // Running up to and including the text's size handles a last line without a newline; the last
    // step sets the position one past the size to end the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        // Tested before the colon, so a page name may itself contain one.
        if (!page) {
            if (atlas->pages.size() >= kMaxAtlasPages) return fail("more pages than an atlas may have (64)");
            atlas->pages.push_back({});
            page = &atlas->pages.back();
            page->name = line;
            continue;
        }
        if (colon == std::string::npos) {
            if (atlas->regions.size() >= kMaxAtlasRegions) return fail("more regions than an atlas may have (4096)");
            atlas->regions.push_back({});
            // Grows in step with the regions, so its last entry belongs to the open region. A size
            // given as zero still counts as given.
            sized.push_back(false);
            region = &atlas->regions.back();
            region->name = line;
            region->page = int(atlas->pages.size()) - 1;
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        auto vals = splitValues(line.substr(colon + 1));
        int v[4] = {0, 0, 0, 0};
        // Until a page's first region appears, key lines describe the page itself.
        if (!region) {
            if (key == "size") {
                if (!ints(vals, 2, v) || v[0] < 0 || v[1] < 0) return fail("page size is not two whole numbers");
                page->width = v[0];
                page->height = v[1];
            } else if (key == "pma") {
                page->pma = vals[0] == "true";
            }
            // format, filter, repeat, scale: the renderer decides these.
            continue;
        }
        AtlasRegion& r = *region;
        if (key == "xy") {
            if (!ints(vals, 2, v)) return fail("\"xy\" is not two whole numbers");
            r.x = v[0];
            r.y = v[1];
        } else if (key == "size") {
            if (!ints(vals, 2, v) || v[0] < 0 || v[1] < 0) return fail("region \"size\" is not two whole numbers");
            r.width = v[0];
            r.height = v[1];
            sized.back() = true;
        } else if (key == "bounds") {
            if (!ints(vals, 4, v) || v[2] < 0 || v[3] < 0) return fail("\"bounds\" is not four whole numbers");
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
            sized.back() = true;
        } else if (key == "orig") {
            if (!ints(vals, 2, v) || v[0] < 0 || v[1] < 0) return fail("\"orig\" is not two whole numbers");
            r.originalWidth = v[0];
            r.originalHeight = v[1];
        } else if (key == "offset") {
            if (!ints(vals, 2, v)) return fail("\"offset\" is not two whole numbers");
            r.offsetX = float(v[0]);
            r.offsetY = float(v[1]);
        } else if (key == "offsets") {
            if (!ints(vals, 4, v) || v[2] < 0 || v[3] < 0) return fail("\"offsets\" is not four whole numbers");
            r.offsetX = float(v[0]);
            r.offsetY = float(v[1]);
            r.originalWidth = v[2];
            r.originalHeight = v[3];
        } else if (key == "rotate") {
            int deg = 0;
            if (vals[0] == "true") deg = 90;
            else if (vals[0] == "false") deg = 0;
            else if (!toInt(vals[0], &deg)) return fail("\"rotate\" is neither true, false nor a number of degrees");
            // Brings negative and large angles into 0 to 359: -270 becomes 90, and so does 450.
            deg = ((deg % 360) + 360) % 360;
            if (deg != 0 && deg != 90) {
                logWarning("[skeleton] atlas \"%s\" line %d: region \"%s\" turned %d degrees is drawn unturned",
                    fileName.c_str(), lineNo, r.name.c_str(), deg);
                deg = 0;
            }
            r.degrees = deg;
        } else if (key == "index") {
            if (!toInt(vals[0], &r.index)) return fail("\"index\" is not a whole number");
        }
        // split, pad and unknown keys carry nothing a skeleton draws.
    }
    // A region whose lines stop before its size (a file cut off there) has nothing to draw.
    for (size_t i = sized.size(); i-- > 0;) {
        if (sized[i]) continue;
        logWarning("[skeleton] atlas \"%s\": region \"%s\" has no size (is the file cut off?); it is left out",
            fileName.c_str(), atlas->regions[i].name.c_str());
        atlas->regions.erase(atlas->regions.begin() + long(i));
    }
    // An empty or cut-off file parses to nothing; said here, where the file's name is known.
    if (atlas->regions.empty())
        logWarning("[skeleton] atlas \"%s\" has no regions: its skeletons draw nothing", fileName.c_str());
    for (auto& r : atlas->regions) {
        if (r.originalWidth == 0 && r.originalHeight == 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
    }
    atlas->updateUVs();
    return atlas;
}

void Atlas::updateUVs() {
    for (auto& r : regions) {
        const AtlasPage& p = pages[size_t(r.page)];
        float pw = p.width > 0 ? float(p.width) : 1.0f, ph = p.height > 0 ? float(p.height) : 1.0f;
        // A turned region covers its height across and its width down. At x 10, y 20, sized 30 by
        // 40 on a 200 by 100 page, it spans u 0.05 to 0.25 and v 0.2 to 0.5.
        bool turned = r.degrees == 90;
        r.u = float(r.x) / pw;
        r.v = float(r.y) / ph;
        r.u2 = float(r.x + (turned ? r.height : r.width)) / pw;
        r.v2 = float(r.y + (turned ? r.width : r.height)) / ph;
    }
}

void Atlas::loadTextures() {
    for (auto& p : pages) {
        // Makes repeated calls harmless: a page that has its texture is not retained twice.
        if (p.texture) continue;
        Texture* t = TextureCache::get().addImage(p.name);
        if (!t) {
            logWarning("[skeleton] atlas \"%s\": page \"%s\" cannot be loaded; drawing a placeholder", fileName_.c_str(),
                p.name.c_str());
            t = TextureCache::get().placeholder();
        }
        t->retain();
        p.texture = t;
        // A size stated in the atlas wins over the picture's, as region coordinates are measured
        // against it.
        if (p.width <= 0 || p.height <= 0) {
            p.width = t->width();
            p.height = t->height();
        }
    }
    updateUVs();
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    const AtlasRegion* best = nullptr;
    // A region without an index has -1 and so comes before numbered ones; on a tie the earlier
    // stays. The pointer is valid only while the region list is unchanged.
    for (const auto& r : regions)
        if (r.name == name && (!best || r.index < best->index)) best = &r;
    return best;
}

}  // namespace ww
