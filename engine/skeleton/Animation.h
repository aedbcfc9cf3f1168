// Animations and their timelines: keyed values over time with linear, stepped or bezier segments,
// applied to a skeleton instance with a weight. Immutable once loaded and shared by every instance.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ww {

class Skeleton;
struct Attachment;

// Keys of one timeline with `channels` values each.
struct Curves {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    // Points inside a bezier segment at which the curve is sampled; values between them are linear,
    // as the editor evaluates them.
    static constexpr int kSamples = 9;
    int channels = 1;
    std::vector<float> times;
    std::vector<float> values;  // times.size() * channels
    std::vector<uint8_t> kinds;  // one per key: the segment from this key to the next
    std::vector<float> samples;  // x, y per sample, per key and channel; empty when no key is bezier
    std::vector<float> shift;  // per key, added to the result (whole turns of unwrapped rotations)
    float keysPerSecond = 0;  // where to start looking for a time's key; see finish()

    // Call once the keys are in: keys are mostly evenly spaced, so a time's key is first guessed.
    void finish();

    // Makes the segment after `key` a bezier for that channel; handles in absolute units (seconds and
    // the property's own units). Call once the values of both keys are final.
    void setBezier(size_t key, int channel, float cx1, float cy1, float cx2, float cy2);
    // Writes the values at `time` into out[channels]; returns the key index, or -1 before the first key.
    int evaluate(float time, float* out) const;
    size_t frameCount() const { return times.size(); }
};

// From what a weighted timeline blends: the setup value (and the setup value before its first key);
// the value the skeleton has now, toward the setup value before the first key (an entry fading in on
// the first track over one that keys the same property); or the value the skeleton has now, left
// alone before the first key.
enum class MixBlend : uint8_t { Setup, First, Current };
// Whether a timeline before its first key returns its property to the setup value (at its alpha).
inline bool toSetupBeforeFirst(MixBlend b) { return b != MixBlend::Current; }

struct TimelineApply {
    float alpha = 1;  // 0..1: how far from the blend's starting value toward the keyed one
    MixBlend blend = MixBlend::Setup;
    bool mixingOut = false;  // the entry is fading out: stepped keys (attachments, order) no longer show
    // Rotations crossfading over the current value: the last turn taken, so a mix keeps its direction.
    float* rotationMemory = nullptr;
    // The animation time at the entry's previous apply (negative before its first), for keys that
    // act once when passed; NaN when unknown, and then they do nothing.
    float lastTime = NAN;
};

// Properties a timeline keys, as (kind << 24 | index), so a crossfade can tell which entries key the
// same thing.
enum class PropertyKind : uint8_t {
    Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY, Inherit, Rgb, Alpha, Dark, Attachment, Deform, DrawOrder,
    Ik, Transform, PathPosition, PathSpacing, PathMix, Physics, Sequence
};
inline uint32_t propertyId(PropertyKind k, uint32_t index) { return uint32_t(k) << 24 | (index & 0xffffff); }

class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float time, const TimelineApply& how) const = 0;
    virtual float lastTime() const = 0;
    uint32_t ids[3] = {};
    uint8_t idCount = 0;
    void addId(PropertyKind k, uint32_t index) { ids[idCount++] = propertyId(k, index); }
};

// Local pose properties of a bone that bone timelines key.
enum class BoneProperty : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };

class BoneTimeline : public Timeline {
public:
    int bone = 0;
    BoneProperty props[2] = {BoneProperty::Rotate, BoneProperty::Rotate};  // one per channel
    Curves curves;
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return curves.times.empty() ? 0 : curves.times.back(); }
};

// Slot colour channels; `components[i]` says which of light r,g,b,a (0-3) or dark r,g,b (4-6)
// channel i drives.
class SlotColorTimeline : public Timeline {
public:
    int slot = 0;
    uint8_t components[7] = {0, 1, 2, 3, 4, 5, 6};
    Curves curves;
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return curves.times.empty() ? 0 : curves.times.back(); }
};

class AttachmentTimeline : public Timeline {
public:
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty: the slot shows nothing
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

class DrawOrderTimeline : public Timeline {
public:
    std::vector<float> times;
    std::vector<std::vector<int>> orders;  // slot indices back to front; empty: the setup order
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

// Offsets added to a mesh's vertices (see Attachment::deformLength), for the slot while it shows that
// mesh or a linked mesh taking its keys.
class DeformTimeline : public Timeline {
public:
    int slot = 0;
    const Attachment* attachment = nullptr;
    int length = 0;  // floats per key
    Curves curves;  // one channel whose value runs from i to i+1 over segment i
    std::vector<float> offsets;  // length per key
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return curves.times.empty() ? 0 : curves.times.back(); }
};

// 4.1+: which frame of its sequence an attachment shows, for the slot while it shows that attachment
// (or a linked mesh taking its keys). From each key the frames advance every `delay` seconds.
class SequenceTimeline : public Timeline {
public:
    enum class Mode : uint8_t { Hold, Once, Loop, Pingpong, OnceReverse, LoopReverse, PingpongReverse };
    int slot = 0;
    const Attachment* attachment = nullptr;
    std::vector<float> times, delays;
    std::vector<int> indices;
    std::vector<Mode> modes;
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

// 4.2: which parts of its parent's transform a bone takes on. Stepped.
class InheritTimeline : public Timeline {
public:
    int bone = 0;
    std::vector<float> times;
    std::vector<uint8_t> modes;  // Inherit values
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

// Current values of a constraint. Keys are absolute (not relative to the setup pose).
class ConstraintTimeline : public Timeline {
public:
    enum class Target : uint8_t { Ik, Transform, PathPosition, PathSpacing, PathMix, Physics };
    Target target = Target::Ik;
    int constraint = 0;  // index in its kind's list; for physics -1 keys every constraint marked global
    uint8_t fields[6] = {0, 1, 2, 3, 4, 5};  // which float of the constraint each channel drives
    Curves curves;
    // IK only, per key (stepped): bend direction and the compress / stretch flags (bits 0, 1).
    std::vector<int8_t> bend;
    std::vector<uint8_t> flags;
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return curves.times.empty() ? 0 : curves.times.back(); }
};

// 4.2: restarts a physics constraint (or every one, for constraint -1) when the animation passes a key.
class PhysicsResetTimeline : public Timeline {
public:
    int constraint = -1;
    std::vector<float> times;
    void apply(Skeleton& skeleton, float time, const TimelineApply& how) const override;
    float lastTime() const override { return times.empty() ? 0 : times.back(); }
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue, audioPath;
    float volume = 1, balance = 0;
};

// An event key of an animation, with the values it fires with.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float volume = 1, balance = 0;
};

class Animation {
public:
    std::string name;
    float duration = 0;  // seconds: the last key of any timeline, events and unsupported ones included
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::vector<Event> events;  // by time
    std::vector<uint32_t> propertyIds;  // sorted: everything some timeline keys

    // Fills propertyIds from the timelines; call once they are all added.
    void finish();
    bool keysAnyOf(const Timeline& t) const;

    // Poses the skeleton at `time` (seconds; wrapped into the duration when looping) at full weight.
    // Before a timeline's first key its property returns to the setup value when `setupBeforeFirst`
    // is set (the first track), and is left alone otherwise.
    void apply(Skeleton& skeleton, float time, bool loop, bool setupBeforeFirst) const;
    // Appends the events keyed at from < t <= to (seconds into the animation), in time order; a
    // negative `from` includes those at 0.
    void collectEvents(float from, float to, std::vector<const Event*>& out) const;
};

}  // namespace ww
