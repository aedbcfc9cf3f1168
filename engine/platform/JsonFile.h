// The one way the engine and the game read JSON: text is measured before it is parsed, so a file
// nested or sized far beyond what its format needs is refused (with a log line) instead of parsed.
// nlohmann's parser is iterative, but copying, comparing or dumping a value recurses, and a parse
// holds many times the text's size in memory.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ww::files {

struct JsonLimits {
    const char* kind;  // what the file is, for the log line ("dirt map", "skeleton", "settings")
    int maxDepth;      // arrays and objects inside one another
    size_t maxBytes;
};

// Fitted to the files the game ships, with room for real art: the dirt map nests 3 deep in 5 KB,
// skeletons 7 (4.x deform keys 11) in 270 KB, settings are flat and a few hundred bytes.
constexpr JsonLimits kDirtMapJson{"dirt map", 6, size_t(1) << 20};
constexpr JsonLimits kSkeletonJson{"skeleton", 16, size_t(32) << 20};
constexpr JsonLimits kSettingsJson{"settings", 8, size_t(64) << 10};

// How deeply arrays and objects nest in `text` (brackets inside strings do not count); stops
// counting once past `limit`.
int jsonNestingDepth(std::string_view text, int limit);

// Parses `text`, or refuses it when it is larger or deeper than `limits` allow or is no valid JSON:
// then a warning names the file and the reason, `why` (if given) holds the reason and the result is
// discarded (is_discarded()). Never throws.
nlohmann::json parseJson(std::string_view text, const JsonLimits& limits, const std::string& name,
                         std::string* why = nullptr);

// The asset `name` read (at most limits.maxBytes) and parsed as above; discarded, with a warning,
// when it is missing, too large, too deep or broken.
nlohmann::json readAssetJson(const std::string& name, const JsonLimits& limits, std::string* why = nullptr);

// The member `key` of an object, or a null value when `o` is no object or lacks it: a reference,
// never a copy of what may be a large tree.
const nlohmann::json& jsonMember(const nlohmann::json& o, const char* key);

}  // namespace ww::files
