#include "engine/base/Ref.h"

#include "engine/base/Log.h"

namespace ww {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> p;
    return p;
}
}  // namespace

void Ref::release() {
    WW_ASSERT(refCount_ > 0, "release of an object that is already freed");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* r) { pool().push_back(r); }

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease more; swap first so they wait a frame.
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* r : batch) r->release();
}

}  // namespace ww
