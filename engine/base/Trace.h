// Structured record of what the game did (sounds, host calls, log lines, settings, files), stamped
// with simulated time; the headless driver writes it as JSON lines and tests read it back.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ww::trace {

using Sink = std::function<void(const nlohmann::json&)>;
void setSink(Sink sink);
// Adds "t" (simulated seconds) and "kind" to the fields and hands the event to the sink.
void emit(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

void setClock(double seconds);
double clock();

}  // namespace ww::trace
