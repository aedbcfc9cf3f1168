/*
 * Keeps a process-wide table of host methods keyed by class, name and signature, runs the one that
 * matches all three, and holds the host's virtual machine pointer in an atomic.
 */
#include "engine/platform/HostCalls.h"

#include <atomic>
#include <map>
#include <tuple>

#include "engine/base/Trace.h"

namespace ww::host {

namespace {
using Key = std::tuple<std::string, std::string, std::string>;
std::map<Key, Method>& methods() {
    static std::map<Key, Method> m;
    return m;
}
}  // namespace

namespace {
std::atomic<void*> vmHandle{nullptr};
}

void setVirtualMachine(void* vm) { vmHandle.store(vm); }
void* virtualMachine() { return vmHandle.load(); }

void registerMethod(const std::string& cls, const std::string& name, const std::string& signature, Method fn) {
    // Registering the same three strings again replaces the earlier function.
    methods()[{cls, name, signature}] = std::move(fn);
}

void clearMethods() { methods().clear(); }

bool callStatic(const std::string& cls, const std::string& name, const std::string& signature,
                const std::vector<std::string>& args) {
    auto it = methods().find({cls, name, signature});
    trace::emit("host", {{"method", name}, {"args", args}, {"found", it != methods().end()}});
    if (it == methods().end()) return false;
    // The copy keeps the function alive even if it re-registers itself or clears the table while
    // running.
    auto fn = it->second;
    fn(args);
    return true;
}

}  // namespace ww::host
