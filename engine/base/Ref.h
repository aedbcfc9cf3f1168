// Intrusive reference counting with a per-frame autorelease pool, the ownership model of the scene graph.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ww {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release();
    // Hands one reference to the pool, which releases it when the frame ends.
    Ref* autorelease();
    uint32_t referenceCount() const { return refCount_; }

private:
    uint32_t refCount_ = 1;
};

class AutoreleasePool {
public:
    static void add(Ref* r);
    // Releases everything handed over since the last drain; called once per frame.
    static void drain();
};

// Owning handle for code that keeps a Ref past the frame.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
    ~RefPtr() { if (p_) p_->release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

// Creates an autoreleased T, or null if init() fails.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* t = new T();
    if (t->init(std::forward<Args>(args)...)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

}  // namespace ww
