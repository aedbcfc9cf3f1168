/*
 * Builds a JSON object per event and hands it to the single sink, stamped with the time last given
 * to setClock; without a sink, events are dropped.
 */
#include "engine/base/Trace.h"

#include <cmath>

namespace ww::trace {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
double now = 0;
}  // namespace

void setSink(Sink s) { sink() = std::move(s); }
void setClock(double seconds) { now = seconds; }
double clock() { return now; }

void emit(const std::string& kind, nlohmann::json fields) {
    if (!sink()) return;
    nlohmann::json ev = nlohmann::json::object();
    // Rounded to microseconds: 1.23456789 becomes 1.234568.
    ev["t"] = std::round(now * 1e6) / 1e6;
    ev["kind"] = kind;
    // Copied last, so a field named "t" or "kind" replaces the stamp.
    for (auto& [k, v] : fields.items()) ev[k] = v;
    sink()(ev);
}

}  // namespace ww::trace
