/*
 * Turns the command-line folders, or the program's own location, into the engine's search paths
 * and writable folder. A given assets folder is used alone; otherwise an optional art folder goes
 * ahead of a required assets folder, each being the first candidate that exists. The engine is
 * told only after that succeeds, so a failure leaves its paths as they were.
 */
#include "host/AssetPaths.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace wwhost {

namespace {
// Empty when the link cannot be read; candidates built on it then start at the root and must still
// pass isDir().
std::string exeDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}
bool isDir(const std::string& p) {
    std::error_code ec;
    // The error_code form makes an unreadable path count as no folder instead of throwing.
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
        // An installed program prefers the folders installed beside it over the build tree's.
        std::string exe = exeDir();
        std::string share = exe + "/../share/wigglewoof";
        for (std::string art : {share + "/art", std::string(WW_SOURCE_ART_DIR)})
            if (isDir(art)) {
                paths.push_back(art);
                break;
            }
        bool found = false;
        for (std::string gen : {exe + "/assets", share + "/assets", std::string(WW_BUILD_ASSET_DIR),
                                std::string(WW_INSTALL_ASSET_DIR)})
            if (isDir(gen)) {
                paths.push_back(gen);
                found = true;
                break;
            }
        if (!found) {
            *error = "cannot find the game's assets (build the \"assets\" target, or pass --assets DIR)";
            return false;
        }
    }
    ww::files::setSearchPaths(paths);
    ww::files::setWritablePath(dataDir.empty() ? ww::files::defaultWritablePath() : dataDir);
    return true;
}

}  // namespace wwhost
