// Finds asset files along search paths (an artist override folder first, then the generated set)
// and owns the user's writable directory.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ww::files {

void setSearchPaths(std::vector<std::string> dirs);
const std::vector<std::string>& searchPaths();
// Full path of an asset name, or empty when no search path has it.
std::string fullPath(const std::string& name);
bool exists(const std::string& name);
std::optional<std::vector<uint8_t>> readAsset(const std::string& name);
std::optional<std::string> readAssetText(const std::string& name);

// Directory for settings and pictures the game writes; created on first use.
void setWritablePath(const std::string& dir);
std::string writablePath();
// The XDG data home of the user ($XDG_DATA_HOME or ~/.local/share) plus "/wigglewoof/".
std::string defaultWritablePath();

// Writes through a temporary file and a rename, so a crash never leaves half a file.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
std::optional<std::vector<uint8_t>> readFile(const std::string& path);

}  // namespace ww::files
