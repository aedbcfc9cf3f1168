#include "engine/platform/AssetGroups.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ww {

#ifdef __EMSCRIPTEN__
// The page's bundle loader (web/bundles.js) answers; a page without one has every file up front.
bool assetsReady(const std::string& group) {
    return EM_ASM_INT({ return !Module.wwBundles || Module.wwBundles.ready(UTF8ToString($0)) ? 1 : 0; },
                      group.c_str()) != 0;
}
bool assetPending(const std::string& name) {
    return EM_ASM_INT({ return Module.wwBundles && Module.wwBundles.pending(UTF8ToString($0)) ? 1 : 0; },
                      name.c_str()) != 0;
}
unsigned assetArrivals() {
    return unsigned(EM_ASM_INT({ return Module.wwBundles ? Module.wwBundles.arrivals : 0; }));
}
#else
bool assetsReady(const std::string&) { return true; }
bool assetPending(const std::string&) { return false; }
unsigned assetArrivals() { return 0; }
#endif

}  // namespace ww
