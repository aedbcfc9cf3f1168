// The engine's side of calls into the host application: static host methods looked up by class,
// name and signature. A method the host does not provide is simply not called.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ww::host {

using Method = std::function<void(const std::vector<std::string>& args)>;

// The host's virtual machine, handed over at library load; host methods are looked up through it
// (null on the desktop, whose methods are registered directly).
void setVirtualMachine(void* vm);
void* virtualMachine();

void registerMethod(const std::string& cls, const std::string& name, const std::string& signature, Method fn);
void clearMethods();
// Records the call in the trace; returns false when the host has no such method.
bool callStatic(const std::string& cls, const std::string& name, const std::string& signature,
                const std::vector<std::string>& args = {});

}  // namespace ww::host
