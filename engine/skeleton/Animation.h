// Animations and their timelines: keyed values over time with linear, stepped or bezier segments,
// applied to a skeleton instance. Immutable once loaded and shared by every instance.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ww {

class Skeleton;

// Keys of one timeline with `channels` values each. Bezier handles are kept in absolute units
// (seconds, property units) whatever version wrote them.
struct Curves {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    int channels = 1;
    std::vector<float> times;
    std::vector<float> values;  // times.size() * channels
    std::vector<uint8_t> kinds;  // one per key: the segment from this key to the next
    std::vector<float> bezier;  // cx1, cy1, cx2, cy2 per key and channel; empty when no key is bezier
    std::vector<float> shift;  // per key, added to the result (whole turns of unwrapped rotations)

    // Writes the values at `time` into out[channels]; returns the key index, or -1 before the first key.
    int evaluate(float time, float* out) const;
    size_t frameCount() const { return times.size(); }
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at `time`. Before the first key the property returns to its setup value
    // when `setupBeforeFirst` is set (the first track), and is left alone otherwise.
    virtual void apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const = 0;
    // Returns the property this timeline keys to the setup pose.
    virtual void setToSetup(Skeleton& skeleton) const = 0;
    virtual float lastTime() const = 0;
};

// Local pose properties of a bone that bone timelines key.
enum class BoneProperty : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };

class BoneTimeline : public Timeline {
public:
    int bone = 0;
    BoneProperty props[2] = {BoneProperty::Rotate, BoneProperty::Rotate};  // one per channel
    Curves curves;
    void apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const override;
    void setToSetup(Skeleton& skeleton) const override;
    float lastTime() const override { return curves.times.empty() ? 0 : curves.times.back(); }
};

// Slot colour channels; `components[i]` says which of light r,g,b,a (0-3) or dark r,g,b (4-6)
// channel i drives.
class SlotColorTimeline : public Timeline {
public:
    int slot = 0;
    uint8_t components[7] = {0, 1, 2, 3, 4, 5, 6};
    Curves curves;
    void apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const override;
    void setToSetup(Skeleton& skeleton) const override;
    float lastTime() const override { return curves.times.empty() ? 0 : curves.times.back(); }
};

class AttachmentTimeline : public Timeline {
public:
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty: the slot shows nothing
    void apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const override;
    void setToSetup(Skeleton& skeleton) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

class DrawOrderTimeline : public Timeline {
public:
    std::vector<float> times;
    std::vector<std::vector<int>> orders;  // slot indices back to front; empty: the setup order
    void apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const override;
    void setToSetup(Skeleton& skeleton) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

class Animation {
public:
    std::string name;
    float duration = 0;  // seconds: the last key of any timeline, events and unsupported ones included
    std::vector<std::unique_ptr<Timeline>> timelines;

    // Poses the skeleton at `time` (seconds; wrapped into the duration when looping).
    void apply(Skeleton& skeleton, float time, bool loop, bool setupBeforeFirst) const;
    // Returns everything this animation keys to the setup pose.
    void setToSetup(Skeleton& skeleton) const;
};

}  // namespace ww
