// Feeds arbitrary text to the headless driver's script parser: it must accept or reject, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<wwhost::Command> cmds;
    std::string error;
    if (!wwhost::parseScript(text, &cmds, &error) && error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
}
