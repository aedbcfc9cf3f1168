/*
 * Tells whether asset bundles have arrived, asking the page's loader in a browser build and giving
 * fixed answers elsewhere, with a predicate and a counter that tests can lay over the pending and
 * arrival answers.
 */
#include "engine/platform/AssetGroups.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ww {

namespace {
std::function<bool(const std::string&)>& fakePending() {
    static std::function<bool(const std::string&)> f;
    return f;
}
unsigned fakeArrivals = 0;

#ifdef __EMSCRIPTEN__
// The page's bundle loader (web/bundles.js) answers; a page without one has every file up front.
bool pagePending(const std::string& name) {
    return EM_ASM_INT({ return Module.wwBundles && Module.wwBundles.pending(UTF8ToString($0)) ? 1 : 0; },
                      name.c_str()) != 0;
}
unsigned pageArrivals() {
    return unsigned(EM_ASM_INT({ return Module.wwBundles ? Module.wwBundles.arrivals : 0; }));
}
#else
bool pagePending(const std::string&) { return false; }
unsigned pageArrivals() { return 0; }
#endif
}  // namespace

void fakeAssetPending(std::function<bool(const std::string&)> pending) { fakePending() = std::move(pending); }
void fakeAssetArrival() { ++fakeArrivals; }
// An installed fake answers for every name; storing null leaves the function empty, which tests
// false here and falls back to the platform.
bool assetPending(const std::string& name) { return fakePending() ? fakePending()(name) : pagePending(name); }
// Fake arrivals add to the page's count instead of replacing it: 3 from the page and 2 faked give
// 5.
unsigned assetArrivals() { return pageArrivals() + fakeArrivals; }

#ifdef __EMSCRIPTEN__
bool assetsReady(const std::string& group) {
    return EM_ASM_INT({ return !Module.wwBundles || Module.wwBundles.ready(UTF8ToString($0)) ? 1 : 0; },
                      group.c_str()) != 0;
}
#else
bool assetsReady(const std::string&) { return true; }
#endif

}  // namespace ww
