// Feeds arbitrary bytes to the trace writer as log text, field names and values: every event becomes
// one line of valid JSON, with invalid UTF-8 replaced, and nothing throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"
#include "host/HeadlessDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pieces split at NUL bytes: the first is the text, then alternating names and values.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) pieces.emplace_back();
        else pieces.back() += char(data[i]);
    }
    nlohmann::json fields = {{"text", pieces[0]}};
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 1; i + 1 < pieces.size(); i += 2) fields[pieces[i]] = pieces[i + 1];
    for (const auto& p : pieces) list.push_back(p);
    fields["pieces"] = list;
    fields["number"] = double(size) / 3;

    std::vector<std::string> lines;
    ww::trace::setSink([&](const nlohmann::json& e) { lines.push_back(wwhost::traceLine(e)); });
    try {
        ww::trace::emit("log", fields);
        ww::trace::emit(pieces[0], {{"path", pieces.back()}});
    } catch (...) {
        __builtin_trap();
    }
    ww::trace::setSink(nullptr);
    if (lines.size() != 2) __builtin_trap();
    for (const auto& l : lines) {
        if (l.empty() || l.back() != '\n' || l.find('\n') != l.size() - 1) __builtin_trap();
        auto back = nlohmann::json::parse(l, nullptr, false);
        if (back.is_discarded() || !back.is_object() || !back.contains("kind")) __builtin_trap();
    }
    return 0;
}
