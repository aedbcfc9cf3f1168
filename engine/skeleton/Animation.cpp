#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace ww {

namespace {

// Index of the last key with time <= t, or -1.
int keyBefore(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return int(it - times.begin()) - 1;
}

float cubic(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

float cubicSlope(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return 3 * u * u * (p1 - p0) + 6 * u * s * (p2 - p1) + 3 * s * s * (p3 - p2);
}

// y on the curve (t0,v0) (cx1,cy1) (cx2,cy2) (t1,v1) where x = t. The loader keeps the handles'
// times inside the segment, so x is monotonic and the root is unique.
float bezierValue(float t0, float v0, float t1, float v1, const float* h, float t) {
    float span = t1 - t0;
    if (span <= 0) return v1;
    float s = (t - t0) / span;
    float lo = 0, hi = 1;
    for (int i = 0; i < 12; ++i) {
        float x = cubic(t0, h[0], h[2], t1, s) - t;
        if (std::fabs(x) < span * 1e-6f) break;
        if (x > 0) hi = s; else lo = s;
        float slope = cubicSlope(t0, h[0], h[2], t1, s);
        float next = slope > 1e-12f ? s - x / slope : -1;
        // Newton converges fast on these curves; fall back to halving when it jumps out of the bracket.
        s = (next > lo && next < hi) ? next : (lo + hi) / 2;
    }
    return cubic(v0, h[1], h[3], v1, s);
}

}  // namespace

int Curves::evaluate(float time, float* out) const {
    int n = int(times.size());
    int i = keyBefore(times, time);
    if (i < 0) return -1;
    const float* a = &values[size_t(i) * size_t(channels)];
    float sh = shift.empty() ? 0 : shift[size_t(i)];
    if (i == n - 1 || kinds[size_t(i)] == Stepped) {
        for (int c = 0; c < channels; ++c) out[c] = a[c] + sh;
        return i;
    }
    const float* b = a + channels;
    float t0 = times[size_t(i)], t1 = times[size_t(i) + 1];
    if (kinds[size_t(i)] == Linear) {
        float p = t1 > t0 ? (time - t0) / (t1 - t0) : 1;
        for (int c = 0; c < channels; ++c) out[c] = a[c] + (b[c] - a[c]) * p + sh;
        return i;
    }
    for (int c = 0; c < channels; ++c) {
        const float* h = &bezier[(size_t(i) * size_t(channels) + size_t(c)) * 4];
        out[c] = bezierValue(t0, a[c], t1, b[c], h, time) + sh;
    }
    return i;
}

// --- bones ------------------------------------------------------------------------------------

namespace {

void setBoneProperty(Bone& bone, BoneProperty p, float v) {
    const BoneData& d = *bone.data;
    switch (p) {
    case BoneProperty::Rotate: bone.rotation = d.rotation + v; break;
    case BoneProperty::X: bone.x = d.x + v; break;
    case BoneProperty::Y: bone.y = d.y + v; break;
    case BoneProperty::ScaleX: bone.scaleX = d.scaleX * v; break;
    case BoneProperty::ScaleY: bone.scaleY = d.scaleY * v; break;
    case BoneProperty::ShearX: bone.shearX = d.shearX + v; break;
    case BoneProperty::ShearY: bone.shearY = d.shearY + v; break;
    }
}

void setBonePropertyToSetup(Bone& bone, BoneProperty p) {
    const BoneData& d = *bone.data;
    switch (p) {
    case BoneProperty::Rotate: bone.rotation = d.rotation; break;
    case BoneProperty::X: bone.x = d.x; break;
    case BoneProperty::Y: bone.y = d.y; break;
    case BoneProperty::ScaleX: bone.scaleX = d.scaleX; break;
    case BoneProperty::ScaleY: bone.scaleY = d.scaleY; break;
    case BoneProperty::ShearX: bone.shearX = d.shearX; break;
    case BoneProperty::ShearY: bone.shearY = d.shearY; break;
    }
}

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

void BoneTimeline::apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const {
    Bone& target = skeleton.bones[size_t(bone)];
    float v[2];
    if (curves.evaluate(time, v) < 0) {
        if (setupBeforeFirst) setToSetup(skeleton);
        return;
    }
    for (int c = 0; c < curves.channels; ++c) setBoneProperty(target, props[c], v[c]);
}

void BoneTimeline::setToSetup(Skeleton& skeleton) const {
    Bone& b = skeleton.bones[size_t(bone)];
    for (int c = 0; c < curves.channels; ++c) setBonePropertyToSetup(b, props[c]);
}

// --- slots ------------------------------------------------------------------------------------

void SlotColorTimeline::apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const {
    Slot& s = skeleton.slots[size_t(slot)];
    float v[7];
    if (curves.evaluate(time, v) < 0) {
        if (setupBeforeFirst) setToSetup(skeleton);
        return;
    }
    for (int c = 0; c < curves.channels; ++c) colorComponent(s, components[c]) = std::clamp(v[c], 0.0f, 1.0f);
}

void SlotColorTimeline::setToSetup(Skeleton& skeleton) const {
    Slot& s = skeleton.slots[size_t(slot)];
    for (int c = 0; c < curves.channels; ++c) colorComponent(s, components[c]) = setupComponent(*s.data, components[c]);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const {
    int i = keyBefore(times, time);
    if (i < 0) {
        if (setupBeforeFirst) setToSetup(skeleton);
        return;
    }
    const std::string& key = names[size_t(i)];
    if (skeleton.slots[size_t(slot)].attachmentName != key) skeleton.setAttachment(slot, key);
}

void AttachmentTimeline::setToSetup(Skeleton& skeleton) const {
    Slot& s = skeleton.slots[size_t(slot)];
    if (s.attachmentName != s.data->attachment) skeleton.setAttachment(slot, s.data->attachment);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, bool setupBeforeFirst) const {
    int i = keyBefore(times, time);
    if (i < 0) {
        if (setupBeforeFirst) setToSetup(skeleton);
        return;
    }
    const auto& order = orders[size_t(i)];
    if (order.empty()) setToSetup(skeleton);
    else skeleton.drawOrder = order;
}

void DrawOrderTimeline::setToSetup(Skeleton& skeleton) const {
    for (size_t i = 0; i < skeleton.drawOrder.size(); ++i) skeleton.drawOrder[i] = int(i);
}

// --- animation --------------------------------------------------------------------------------

void Animation::apply(Skeleton& skeleton, float time, bool loop, bool setupBeforeFirst) const {
    if (loop && duration > 0) time = std::fmod(time, duration);
    for (const auto& t : timelines) t->apply(skeleton, time, setupBeforeFirst);
}

void Animation::setToSetup(Skeleton& skeleton) const {
    for (const auto& t : timelines) t->setToSetup(skeleton);
}

}  // namespace ww
