// The one check of every test that reads the generated assets. A build made without them
// (-DWW_ASSETS=OFF and nothing at WW_ASSET_OUTPUT) skips such a test and says how to get them; a
// build that generates them fails the test when they are missing.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wwtest {

// The folder of the generated assets this build was configured with.
inline std::string assetDir() { return WW_BUILD_ASSET_DIR; }

inline bool haveAssets() { return std::filesystem::exists(std::filesystem::path(assetDir()) / "manifest.txt"); }

inline std::string missingAssetsMessage() {
    return "no generated assets in " + assetDir() +
           (WW_GENERATES_ASSETS ? ": build the \"assets\" target"
                                : " (built with -DWW_ASSETS=OFF): build them in a normal build and configure "
                                  "this one with -DWW_ASSET_OUTPUT=<that build>/assets");
}

}  // namespace wwtest

// Skips (or, when this build generates the assets, fails) the current test without them.
#define WW_NEEDS_ASSETS()                                                              \
    do {                                                                               \
        if (!::wwtest::haveAssets()) {                                                 \
            if (WW_GENERATES_ASSETS) FAIL() << ::wwtest::missingAssetsMessage();       \
            GTEST_SKIP() << ::wwtest::missingAssetsMessage();                          \
        }                                                                              \
    } while (0)
