/*
 * Evaluates keyed curves and writes the results into a skeleton's bones, slots and draw order.
 * Animation::apply wraps the time and hands it to the timelines in their stored order; they look
 * up the last key at or before it, and the blend mode decides what happens ahead of the first key.
 * Bezier segments are sampled once, when set, so playback only interpolates between stored points.
 * Animation::finish has to run after timelines and events are filled in, because the property and
 * event searches need sorted lists.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace ww {

namespace {

// Index of the last key with time <= t, or -1.
int keyBefore(const std::vector<float>& times, float t) {
    // Of several keys at the same time the last one wins: with times 0, 1, 1, 2 and t = 1 the
    // result is 2.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return int(it - times.begin()) - 1;
}

float cubic(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

}  // namespace

// Stores points along one channel's curve from this key to the next; the handles are absolute
// times and values. Times, values and kinds must be filled in first. The kind belongs to the key,
// not the channel, so each channel of a Bezier key needs its own call, or its samples stay zero.
void Curves::setBezier(size_t key, int channel, float cx1, float cy1, float cx2, float cy2) {
    if (key + 1 >= times.size() || channel < 0 || channel >= channels) return;
    const size_t perKey = size_t(channels) * kSamples * 2;
    if (samples.empty()) samples.assign(times.size() * perKey, 0);
    kinds[key] = Bezier;
    float t0 = times[key], t1 = times[key + 1];
    // Handles outside the segment would make time run backwards along the curve.
    cx1 = std::clamp(cx1, t0, t1);
    cx2 = std::clamp(cx2, t0, t1);
    float v0 = values[key * size_t(channels) + size_t(channel)];
    float v1 = values[(key + 1) * size_t(channels) + size_t(channel)];
    float* out = &samples[key * perKey + size_t(channel) * kSamples * 2];
    for (int i = 0; i < kSamples; ++i) {
        // The two ends are left out, since they are the keys themselves.
        float s = float(i + 1) / float(kSamples + 1);
        out[i * 2] = cubic(t0, cx1, cx2, t1, s);
        out[i * 2 + 1] = cubic(v0, cy1, cy2, v1, s);
    }
}

void Curves::finish() {
    size_t n = times.size();
    // Average key rate, used to guess an index: 5 keys over 2 seconds give 2 per second. With one
    // key, or all at one time, it is 0.
    keysPerSecond = n > 1 && times.back() > times.front() ? float(n - 1) / (times.back() - times.front()) : 0;
}

namespace {
// Curves::evaluate, inlined into the bone timelines, which run for nearly every bone every frame.
inline __attribute__((always_inline)) int evaluateCurves(const Curves& cv, float time, float* out) {
    const auto& times = cv.times;
    const auto& values = cv.values;
    const auto& kinds = cv.kinds;
    const auto& samples = cv.samples;
    const auto& shift = cv.shift;
    const int channels = cv.channels;
    constexpr int kSamples = Curves::kSamples;
    using Kind = Curves::Kind;
    const int n = int(times.size());
    // Written as a negation so that a NaN time also counts as before the first key. The output is
    // left untouched then.
    if (n == 0 || !(time >= times[0])) return -1;
    int i = n - 1;
    if (time < times[size_t(n) - 1]) {
        // Guess from the average spacing, then step; uneven keys fall back to a binary search.
        i = std::clamp(int((time - times[0]) * cv.keysPerSecond), 0, n - 2);
        // Up to three moves are tried; a fourth hands over to the binary search. The walk can't
        // leave the keys, because the time is at or after the first and before the last.
        int steps = 0;
        while (times[size_t(i) + 1] <= time && ++steps < 4) ++i;
        while (times[size_t(i)] > time && ++steps < 4) --i;
        if (steps >= 4) i = keyBefore(times, time);
    }
    const float* a = &values[size_t(i) * size_t(channels)];
    // An offset per key, added alike to each channel's result.
    float sh = shift.empty() ? 0 : shift[size_t(i)];
    const Kind kind = Kind(kinds[size_t(i)]);
    // The last key has no segment after it, so its value is held whatever its kind.
    if (i == n - 1 || kind == Curves::Stepped) {
        for (int c = 0; c < channels; ++c) out[c] = a[c] + sh;
        return i;
    }
    const float* b = a + channels;
    float t0 = times[size_t(i)], t1 = times[size_t(i) + 1];
    if (kind == Curves::Linear) {
        // Keys of 10 at 1 s and 20 at 3 s give p = 0.25 and the value 12.5 at 1.5 s.
        float p = t1 > t0 ? (time - t0) / (t1 - t0) : 1;
        for (int c = 0; c < channels; ++c) out[c] = a[c] + (b[c] - a[c]) * p + sh;
        return i;
    }
    for (int c = 0; c < channels; ++c) {
        // Finds the first sample at or after the time; px and py trail one point behind, starting
        // at the key itself. Past the last sample, the piece ends at the next key.
        const float* s = &samples[(size_t(i) * size_t(channels) + size_t(c)) * kSamples * 2];
        float px = t0, py = a[c], v = b[c];
        int j = 0;
        for (; j < kSamples; ++j) {
            if (s[j * 2] >= time) break;
            px = s[j * 2];
            py = s[j * 2 + 1];
        }
        float x = j < kSamples ? s[j * 2] : t1, y = j < kSamples ? s[j * 2 + 1] : v;
        // Neighbouring points can share a time when handles are clamped; the later value is taken
        // then instead of dividing by zero.
        out[c] = (x > px ? py + (y - py) * (time - px) / (x - px) : y) + sh;
    }
    return i;
}
}  // namespace

int Curves::evaluate(float time, float* out) const { return evaluateCurves(*this, time, out); }

// --- bones ------------------------------------------------------------------------------------

namespace {

// By BoneProperty: the local pose field and its setup value.
float Bone::* const kBoneField[] = {&Bone::rotation, &Bone::x, &Bone::y, &Bone::scaleX,
                                    &Bone::scaleY, &Bone::shearX, &Bone::shearY};
// Both tables are indexed by the enum's integer value, so their order must match it and each
// other; otherwise one property would be blended with another's setup value.
const float BoneData::* const kSetupField[] = {&BoneData::rotation, &BoneData::x, &BoneData::y, &BoneData::scaleX,
                                               &BoneData::scaleY, &BoneData::shearX, &BoneData::shearY};

float& colorComponent(Slot& s, int c) {
    switch (c) {
    case 0: return s.color.r;
    case 1: return s.color.g;
    case 2: return s.color.b;
    case 3: return s.color.a;
    case 4: return s.dark.r;
    case 5: return s.dark.g;
    default: return s.dark.b;
    }
}

// The numbering must stay the same as in colorComponent, as the two are read in pairs when
// blending.
float setupComponent(const SlotData& d, int c) {
    switch (c) {
    case 0: return d.color.r;
    case 1: return d.color.g;
    case 2: return d.color.b;
    case 3: return d.color.a;
    case 4: return d.dark.r;
    case 5: return d.dark.g;
    default: return d.dark.b;
    }
}

}  // namespace

namespace {
// A rotation `alpha` of the way from `from` to `to` (degrees), the short way round; in a crossfade
// `memory` keeps the last turn, and once that was more than a right angle one way the fade keeps
// going that way.
float mixRotation(float from, float to, float alpha, float* memory) {
    float turn = skel::wrapDegrees(to - from);
    if (memory) {
        // With a remembered turn of 170 and a new one of -175, the turn becomes 185, so the bone
        // carries on instead of flipping to the other side mid-fade.
        if (std::fabs(*memory) > 90 && (turn < 0) != (*memory < 0)) turn += turn < 0 ? 360 : -360;
        *memory = turn;
    }
    return from + turn * alpha;
}
}  // namespace

void BoneTimeline::apply(Skeleton& skeleton, float time, const TimelineApply& how) const {
    Bone& target = skeleton.bones[size_t(bone)];
    const BoneData& setup = *target.data;
    // Room for two channels, the most a bone timeline may have.
    float v[2];
    if (evaluateCurves(curves, time, v) < 0) {
        if (how.blend == MixBlend::Current) return;
        for (int c = 0; c < curves.channels; ++c) {
            BoneProperty p = props[c];
            float s = setup.*kSetupField[int(p)];
            float& field = target.*kBoneField[int(p)];
            // A Setup blend starts from the setup value, so fading towards it yields that value at
            // any alpha.
            if (how.blend == MixBlend::Setup || how.alpha >= 1) field = s;
            else if (p == BoneProperty::Rotate) field = mixRotation(field, s, how.alpha, how.rotationMemory);
            else field += (s - field) * how.alpha;
        }
        return;
    }
    for (int c = 0; c < curves.channels; ++c) {
        BoneProperty p = props[c];
        float s = setup.*kSetupField[int(p)];
        // Keys are relative to the setup pose: added, or multiplied for scale.
        float keyed = (p == BoneProperty::ScaleX || p == BoneProperty::ScaleY) ? s * v[c] : s + v[c];
        float& field = target.*kBoneField[int(p)];
        if (how.alpha >= 1) {
            field = keyed;
        } else if (p == BoneProperty::Rotate && (how.rotationMemory || how.blend != MixBlend::Setup)) {
            // A rotation blended from setup without memory skips this and keeps its full turn: a
            // key of 270 at alpha 0.5 adds 135 degrees, where the short way would subtract 45.
            field = mixRotation(how.blend == MixBlend::Setup ? s : field, keyed, how.alpha, how.rotationMemory);
        } else if (how.blend == MixBlend::Setup) {
            // With setup 30, keyed 45 and alpha 0.5 this gives 37.5, whatever the field held. The
            // branch below starts from the field instead, so timelines applied earlier still show
            // through.
            field = s + (keyed - s) * how.alpha;
        } else {
            field += (keyed - field) * how.alpha;
        }
    }
}

// --- slots ------------------------------------------------------------------------------------

void SlotColorTimeline::apply(Skeleton& skeleton, float time, const TimelineApply& how) const {
    Slot& s = skeleton.slots[size_t(slot)];
    // Four components of the main colour and three of the dark one, which has no alpha here.
    float v[7];
    if (curves.evaluate(time, v) < 0) {
        if (!toSetupBeforeFirst(how.blend)) return;
        for (int c = 0; c < curves.channels; ++c) {
            float& field = colorComponent(s, components[c]);
            float setup = setupComponent(*s.data, components[c]);
            field = how.blend == MixBlend::Setup || how.alpha >= 1 ? setup : field + (setup - field) * how.alpha;
        }
        return;
    }
    for (int c = 0; c < curves.channels; ++c) {
        // Colour keys are absolute, not relative to setup. Curves can overshoot their keys, hence
        // the clamp.
        float keyed = std::clamp(v[c], 0.0f, 1.0f);
        float& field = colorComponent(s, components[c]);
        if (how.alpha >= 1) field = keyed;
        else if (how.blend == MixBlend::Setup) field = setupComponent(*s.data, components[c]) * (1 - how.alpha) + keyed * how.alpha;
        else field += (keyed - field) * how.alpha;
    }
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, const TimelineApply& how) const {
    Slot& s = skeleton.slots[size_t(slot)];
    // An attachment can't be shown by halves, so alpha plays no part; mixing out is treated like a
    // time before the first key.
    int i = how.mixingOut ? -1 : keyBefore(times, time);
    if (i < 0) {
        if (toSetupBeforeFirst(how.blend) && s.attachmentName != s.data->attachment)
            skeleton.setAttachment(slot, s.data->attachment);
        return;
    }
    const std::string& key = names[size_t(i)];
    if (s.attachmentName != key) skeleton.setAttachment(slot, key);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, const TimelineApply& how) const {
    int i = how.mixingOut ? -1 : keyBefore(times, time);
    // An empty order stands for the setup order, slots 0, 1, 2 and so on. Such a key applies under
    // any blend mode, unlike the time before the first key.
    if (i < 0 || orders[size_t(i)].empty()) {
        if (i >= 0 || toSetupBeforeFirst(how.blend))
            for (size_t k = 0; k < skeleton.drawOrder.size(); ++k) skeleton.drawOrder[k] = int(k);
        return;
    }
    skeleton.drawOrder = orders[size_t(i)];
}

void SequenceTimeline::apply(Skeleton& skeleton, float time, const TimelineApply& how) const {
    Slot& s = skeleton.slots[size_t(slot)];
    const Attachment* shown = s.attachment;
    // The slot may be showing something else by now; its frame index is only touched while it
    // shows this attachment or one that shares its timelines.
    if (!shown || (shown != attachment && shown->timelineAttachment != attachment)) return;
    int i = how.mixingOut ? -1 : keyBefore(times, time);
    if (i < 0) {
        // Mixing out resets the index for a Setup blend alone, a narrower test than for a time
        // before the first key.
        if (how.mixingOut ? how.blend == MixBlend::Setup : toSetupBeforeFirst(how.blend)) s.sequenceIndex = -1;
        return;
    }
    if (!attachment->sequence) return;
    const int count = int(attachment->sequence->frames.size());
    int index = indices[size_t(i)];
    const Mode mode = modes[size_t(i)];
    const float delay = delays[size_t(i)];
    if (mode != Mode::Hold && delay > 0) {
        // A small bias, so a time exactly on a frame boundary shows the later frame.
        double steps = std::floor(double(time - times[size_t(i)]) / double(delay) + 0.0001);
        // The cap keeps a very long time from overflowing the integer.
        index += int(std::min(steps, double(1 << 30)));
        const int turn = count * 2 - 2;  // frames in one ping-pong round trip
        switch (mode) {
        case Mode::Once: index = std::min(count - 1, index); break;
        case Mode::Loop: index %= count; break;
        case Mode::Pingpong:
            // Four frames make a turn of 6 and play 0, 1, 2, 3, 2, 1. A single frame makes the
            // turn 0, which can't be a divisor.
            index = turn == 0 ? 0 : index % turn;
            if (index >= count) index = turn - index;
            break;
        case Mode::OnceReverse: index = std::max(count - 1 - index, 0); break;
        case Mode::LoopReverse: index = count - 1 - index % count; break;
        case Mode::PingpongReverse:
            // Starts at the far end: with four frames, index 0 becomes 3, and the following ones
            // give 2, 1, 0, 1.
            index = turn == 0 ? 0 : (index + count - 1) % turn;
            if (index >= count) index = turn - index;
            break;
        case Mode::Hold: break;
        }
    }
    s.sequenceIndex = index;
}

// --- animation --------------------------------------------------------------------------------

void Animation::finish() {
    propertyIds.clear();
    for (const auto& t : timelines) propertyIds.insert(propertyIds.end(), t->ids, t->ids + t->idCount);
    std::sort(propertyIds.begin(), propertyIds.end());
    propertyIds.erase(std::unique(propertyIds.begin(), propertyIds.end()), propertyIds.end());
    // Events at the same time keep the order they were added in.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
}

// Tells whether this animation keys a property that the given timeline also keys. It relies on the
// sorted ids made by finish.
bool Animation::keysAnyOf(const Timeline& t) const {
    for (int i = 0; i < t.idCount; ++i)
        if (std::binary_search(propertyIds.begin(), propertyIds.end(), t.ids[i])) return true;
    return false;
}

void Animation::apply(Skeleton& skeleton, float time, bool loop, bool setupBeforeFirst) const {
    // A time exactly at the duration wraps to 0, so a loop of 2 s shows its start at 2 and its
    // middle at 5.
    if (loop && duration > 0) time = std::fmod(time, duration);
    TimelineApply how;
    how.blend = setupBeforeFirst ? MixBlend::Setup : MixBlend::Current;
    for (const auto& t : timelines) t->apply(skeleton, time, how);
}

// Takes events after `from` and up to `to` inclusive, so back-to-back ranges report each event
// once. An event at 0 needs a `from` below 0. Times are not wrapped here: a range across a loop's
// end has to be split by the caller. The pointers refer into the event list and last only while it
// is unchanged.
void Animation::collectEvents(float from, float to, std::vector<const Event*>& out) const {
    auto it = std::upper_bound(events.begin(), events.end(), from, [](float t, const Event& e) { return t < e.time; });
    for (; it != events.end() && it->time <= to; ++it) out.push_back(&*it);
}

}  // namespace ww
