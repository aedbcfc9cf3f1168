// Feeds arbitrary bytes to the bounded JSON reader as a dirt map, then reads the markers and the
// bubble offsets the way the bath does (through references) and copies and dumps what was
// accepted: anything nested or sized beyond the limits is refused before it is parsed, so nothing
// recurses deeply, throws or holds memory out of proportion to the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/JsonFile.h"

namespace {
// The bath's own reading of a point: two finite numbers.
bool readPoint(const nlohmann::json& v, float* x, float* y) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    *x = v[0].get<float>();
    *y = v[1].get<float>();
    return std::isfinite(*x) && std::isfinite(*y);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ww::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto& limits = ww::files::kDirtMapJson;
    nlohmann::json map = ww::files::parseJson(text, limits, "dog_1_bath_map.json");
    if (map.is_discarded()) return 0;
    if (size > limits.maxBytes || ww::files::jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        __builtin_trap();  // accepted what the limits refuse

    const nlohmann::json& markers = ww::files::jsonMember(map, "markers");
    const nlohmann::json& offsets = ww::files::jsonMember(map, "offsets");
    float x = 0, y = 0;
    int placed = 0;
    if (markers.is_array())
        for (size_t i = 0; i < markers.size() && i < 250; ++i) placed += readPoint(markers[i], &x, &y);
    if (offsets.is_object())
        for (int i = 0; i < 250; ++i)
            if (auto it = offsets.find(std::to_string(i)); it != offsets.end()) placed += readPoint(*it, &x, &y);
    (void)placed;

    // What recursed before: a copy, a comparison and a dump of the whole tree.
    nlohmann::json copy = map;
    if (copy != map) __builtin_trap();
    std::string dumped = copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)dumped;
    return 0;
}
