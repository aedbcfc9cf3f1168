#include "host/AssetPaths.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace wwhost {

namespace {
std::string exeDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}
bool isDir(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}
}  // namespace

bool setUpPaths(const std::string& assetsOverride, const std::string& dataDir, std::string* error) {
    std::vector<std::string> paths;
    if (!assetsOverride.empty()) {
        if (!isDir(assetsOverride)) {
            *error = "--assets \"" + assetsOverride + "\" is not a folder";
            return false;
        }
        paths.push_back(assetsOverride);
    } else {
        std::string exe = exeDir();
        // Artists' pictures replace generated ones of the same name.
        for (std::string art : {std::string(WW_SOURCE_ART_DIR), exe + "/../share/wigglewoof/art"})
            if (isDir(art)) {
                paths.push_back(art);
                break;
            }
        for (std::string gen : {exe + "/assets", std::string(WW_BUILD_ASSET_DIR), exe + "/../share/wigglewoof/assets",
                                std::string(WW_INSTALL_ASSET_DIR)})
            if (isDir(gen)) {
                paths.push_back(gen);
                break;
            }
        if (paths.empty() || !isDir(paths.back()) || paths.back().find("art") == paths.back().size() - 3) {
            bool haveGenerated = false;
            for (auto& p : paths) haveGenerated |= p.find("assets") != std::string::npos;
            if (!haveGenerated) {
                *error = "cannot find the game's assets (build the \"assets\" target, or pass --assets DIR)";
                return false;
            }
        }
    }
    ww::files::setSearchPaths(paths);
    ww::files::setWritablePath(dataDir.empty() ? ww::files::defaultWritablePath() : dataDir);
    return true;
}

}  // namespace wwhost
