/*
 * Turns JSON text into a value only after two cheap checks, byte size first and then bracket
 * depth, so the parser never sees text beyond the limits. Reading an asset resolves its name,
 * reads it under the same byte limit and hands the text to the same checks. Refusals go through
 * one helper, which logs the reason, passes it to a caller that asked for it and returns a
 * discarded value for the caller to test.
 */
#include "engine/platform/JsonFile.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ww::files {

int jsonNestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a limit of 6, the seventh open bracket returns 7 and the rest goes unread.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers never take the depth below zero, where they would hide later openers.
            --depth;
        }
    }
    return deepest;
}

namespace {

// Only exact multiples are shortened: 65536 gives 64 KB, 1500 stays 1500 bytes.
std::string sizeText(size_t n) {
    if (n >= (size_t(1) << 20) && n % (size_t(1) << 20) == 0) return std::to_string(n >> 20) + " MB";
    if (n >= 1024 && n % 1024 == 0) return std::to_string(n >> 10) + " KB";
    return std::to_string(n) + " bytes";
}

nlohmann::json refuse(const JsonLimits& limits, const std::string& name, const std::string& reason, std::string* why) {
    logWarning("[json] refused the %s \"%s\": %s", limits.kind, name.c_str(), reason.c_str());
    if (why) *why = reason;
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace

nlohmann::json parseJson(std::string_view text, const JsonLimits& limits, const std::string& name, std::string* why) {
    if (text.size() > limits.maxBytes)
        return refuse(limits, name, "it is larger than " + sizeText(limits.maxBytes), why);
    if (jsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return refuse(limits, name, "it nests deeper than " + std::to_string(limits.maxDepth) + " levels", why);
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        return refuse(limits, name, "JSON syntax error at byte " + std::to_string(e.byte), why);
    } catch (const std::exception& e) {
        // Reached by failures other than syntax, such as a number too large for a double.
        return refuse(limits, name, e.what(), why);
    }
}

nlohmann::json readAssetJson(const std::string& name, const JsonLimits& limits, std::string* why) {
    std::string path = fullPath(name);
    if (path.empty()) return refuse(limits, name, "no such file in the asset folders", why);
    std::string reason;
    auto data = readFile(path, limits.maxBytes, &reason);
    if (!data) return refuse(limits, name, reason, why);
    return parseJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), limits, name, why);
}

const nlohmann::json& jsonMember(const nlohmann::json& o, const char* key) {
    // Lives until exit, so the returned reference is valid even when nothing was found.
    static const nlohmann::json none;
    if (!o.is_object()) return none;
    auto it = o.find(key);
    return it == o.end() ? none : *it;
}

}  // namespace ww::files
