// Where the program finds its assets and keeps its data, whether run from the build tree or installed.
#pragma once
#include <string>

namespace wwhost {

// Sets the asset search paths (artist overrides first) and the writable directory.
// Returns false with a message when no asset folder can be found.
bool setUpPaths(const std::string& assetsOverride, const std::string& dataDir, std::string* error);

}  // namespace wwhost
