// Timelines beyond the local bone pose and slot colours: constraint values, mesh deforms and bone
// inherit modes.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"

namespace ww {

namespace {

// Index of the last key at or before t, or -1 when t precedes them all or there are none. The
// times must be sorted. A key exactly at t counts: with keys 0, 0.5 and 1 and t = 0.5, upper_bound
// stops at index 2 and the result is 1.
int keyBefore(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return int(it - times.begin()) - 1;
}

// The float a constraint timeline channel drives, and its setup value.
struct Field {
    float* value;
    float setup;
};

// Channel 0 is the mix; any other index selects softness. The pointer leads into the live
// constraint, so a write through it takes effect directly.
Field ikField(IkConstraint& c, int f) {
    return f == 0 ? Field{&c.mix, c.data->mix} : Field{&c.softness, c.data->softness};
}

Field transformField(TransformConstraint& c, int f) {
    const auto& d = *c.data;
    switch (f) {
    case 0: return {&c.mixRotate, d.mixRotate};
    case 1: return {&c.mixX, d.mixX};
    case 2: return {&c.mixY, d.mixY};
    case 3: return {&c.mixScaleX, d.mixScaleX};
    case 4: return {&c.mixScaleY, d.mixScaleY};
    default: return {&c.mixShearY, d.mixShearY};
    }
}

// Position and spacing targets have a single value and ignore f; otherwise f picks one of the
// mixes.
Field pathField(PathConstraint& c, ConstraintTimeline::Target t, int f) {
    const auto& d = *c.data;
    if (t == ConstraintTimeline::Target::PathPosition) return {&c.position, d.position};
    if (t == ConstraintTimeline::Target::PathSpacing) return {&c.spacing, d.spacing};
    switch (f) {
    case 0: return {&c.mixRotate, d.mixRotate};
    case 1: return {&c.mixX, d.mixX};
    default: return {&c.mixY, d.mixY};
    }
}

// Physics fields: inertia, strength, damping, mass (kept as its inverse), wind, gravity, mix.
Field physicsField(PhysicsConstraint& c, int f) {
    const auto& d = *c.data;
    switch (f) {
    case 0: return {&c.inertia, d.inertia};
    case 1: return {&c.strength, d.strength};
    case 2: return {&c.damping, d.damping};
    case 3: return {&c.massInverse, d.massInverse};
    case 4: return {&c.wind, d.wind};
    case 5: return {&c.gravity, d.gravity};
    default: return {&c.mix, d.mix};
    }
}

// The indices must stay in step with physicsField, because ConstraintTimeline::apply passes the
// same field number to both.
bool physicsGlobal(const PhysicsConstraintData& d, int f) {
    switch (f) {
    case 0: return d.inertiaGlobal;
    case 1: return d.strengthGlobal;
    case 2: return d.dampingGlobal;
    case 3: return d.massGlobal;
    case 4: return d.windGlobal;
    case 5: return d.gravityGlobal;
    default: return d.mixGlobal;
    }
}

// Moves a field toward its keyed value by the entry's weight; a null keyed means the time is
// before the first key. With setup 0.2, current 0.6, key 1 and alpha 0.25, Setup gives 0.4 and the
// other blends 0.7.
void blend(Field f, const float* keyed, const TimelineApply& how) {
    if (!keyed) {
        // Blends other than Setup and First leave the value as it stands here.
        if (how.blend == MixBlend::Setup || (how.blend == MixBlend::First && how.alpha >= 1)) *f.value = f.setup;
        else if (how.blend == MixBlend::First) *f.value += (f.setup - *f.value) * how.alpha;
        return;
    }
    if (how.alpha >= 1) *f.value = *keyed;
    else if (how.blend == MixBlend::Setup) *f.value = f.setup + (*keyed - f.setup) * how.alpha;
    else *f.value += (*keyed - *f.value) * how.alpha;
}

}  // namespace

void ConstraintTimeline::apply(Skeleton& sk, float time, const TimelineApply& how) const {
    // One slot per channel, so curves.channels must not exceed six.
    float v[6];
    int key = curves.evaluate(time, v);
    for (int c = 0; c < curves.channels; ++c) {
        const float* keyed = key < 0 ? nullptr : &v[c];
        // Mass is keyed as itself but solved with its inverse.
        float inverse;
        if (keyed && target == Target::Physics && fields[c] == 3) {
            // The curve is interpolated as mass and only the result inverted: mass 4 becomes 0.25.
            // Zero or negative mass becomes 0, with which the solver's forces add no velocity.
            inverse = *keyed > 0 ? 1 / *keyed : 0;
            keyed = &inverse;
        }
        switch (target) {
        case Target::Ik: blend(ikField(sk.ikConstraints[size_t(constraint)], fields[c]), keyed, how); break;
        case Target::Transform:
            blend(transformField(sk.transformConstraints[size_t(constraint)], fields[c]), keyed, how);
            break;
        case Target::PathPosition:
        case Target::PathSpacing:
        case Target::PathMix:
            blend(pathField(sk.pathConstraints[size_t(constraint)], target, fields[c]), keyed, how);
            break;
        case Target::Physics:
            // A negative index drives every physics constraint whose data marks this field as
            // global.
            if (constraint >= 0) {
                blend(physicsField(sk.physicsConstraints[size_t(constraint)], fields[c]), keyed, how);
            } else {
                for (auto& p : sk.physicsConstraints)
                    if (physicsGlobal(*p.data, fields[c])) blend(physicsField(p, fields[c]), keyed, how);
            }
            break;
        }
    }
    if (target != Target::Ik || bend.empty()) return;
    IkConstraint& ik = sk.ikConstraints[size_t(constraint)];
    // Stepped keys: an entry fading out or not yet at its first key shows the setup values.
    if (key < 0 || how.mixingOut) {
        if (toSetupBeforeFirst(how.blend)) {
            ik.bendDirection = ik.data->bendDirection;
            ik.compress = ik.data->compress;
            ik.stretch = ik.data->stretch;
        }
        return;
    }
    // Stepped values take the key whole, whatever alpha is. Bit 0 of the flags is compress and bit
    // 1 stretch, so 3 turns on both.
    ik.bendDirection = bend[size_t(key)];
    ik.compress = flags[size_t(key)] & 1;
    ik.stretch = flags[size_t(key)] & 2;
}

void PhysicsResetTimeline::apply(Skeleton& sk, float time, const TimelineApply& how) const {
    const float last = how.lastTime;
    // A NaN last time suppresses the reset altogether.
    if (std::isnan(last) || times.empty()) return;
    // Keys in (last, time]; a looping animation that wrapped passes (last, end] and [0, time]; the
    // first apply passes the keys at 0 too.
    const bool passed =
        last > time ? times.back() > last || times.front() <= time
        : last < 0  ? times.front() <= time
                    : [&] {
                          // A key exactly at last is skipped, since the previous apply already
                          // covered it. With keys 0.5 and 1 and last = 0.5, time 0.9 passes
                          // nothing and time 1 passes the second key.
                          auto it = std::upper_bound(times.begin(), times.end(), last);
                          return it != times.end() && *it <= time;
                      }();
    if (!passed) return;
    if (constraint < 0) {
        sk.resetPhysics();
    } else if (PhysicsConstraint& c = sk.physicsConstraints[size_t(constraint)]; c.active) {
        // Clears offsets and velocities without moving the bone; the constraint's next update then
        // just records where the bone is.
        c.reset(sk);
    }
}

void DeformTimeline::apply(Skeleton& sk, float time, const TimelineApply& how) const {
    Slot& s = sk.slots[size_t(slot)];
    // The match is on timelineAttachment rather than the attachment itself, so attachments that
    // share one also share these keys.
    if (!s.attachment || s.attachment->timelineAttachment != attachment) return;
    std::vector<float>& out = s.deform;
    float p;
    int key = curves.evaluate(time, &p);
    if (key < 0) {
        // Toward no offsets: all at once from the setup pose, by the entry's weight on the first track.
        if (how.blend == MixBlend::Setup || (how.blend == MixBlend::First && how.alpha >= 1)) out.clear();
        else if (how.blend == MixBlend::First)
            for (float& o : out) o *= 1 - how.alpha;
        return;
    }
    // Blending from "no deform" means blending from zero offsets.
    if (out.size() != size_t(length)) out.assign(size_t(length), 0);
    // Starting from zero makes the result the keyed offset times alpha, not a mix with what the
    // slot held. At full alpha every element is overwritten anyway.
    if (how.blend == MixBlend::Setup && how.alpha < 1) std::fill(out.begin(), out.end(), 0.0f);
    // Keys lie end to end, each with length floats.
    const float* a = &offsets[size_t(key) * size_t(length)];
    size_t last = curves.times.size() - 1;
    // p counts in keys, so p = 2.25 at key 2 gives t = 0.25.
    float t = std::clamp(p - float(key), 0.0f, 1.0f);
    // The last key has no successor and blends with itself, which holds its shape.
    const float* b = size_t(key) < last ? a + length : a;
    float alpha = std::clamp(how.alpha, 0.0f, 1.0f);
    for (int i = 0; i < length; ++i) {
        float keyed = a[i] + (b[i] - a[i]) * t;
        // From 4 to 8 at t = 0.25 the keyed offset is 5; at alpha 0.5 over an existing 1 the
        // result is 3.
        out[size_t(i)] = alpha >= 1 ? keyed : out[size_t(i)] + (keyed - out[size_t(i)]) * alpha;
    }
}

void InheritTimeline::apply(Skeleton& sk, float time, const TimelineApply& how) const {
    Bone& b = sk.bones[size_t(bone)];
    // Modes cannot be interpolated, so alpha plays no part, and an entry mixing out is treated as
    // if before its first key.
    int i = how.mixingOut ? -1 : keyBefore(times, time);
    if (i < 0) {
        if (toSetupBeforeFirst(how.blend)) b.inherit = b.data->inherit;
        return;
    }
    b.inherit = Inherit(modes[size_t(i)]);
}

}  // namespace ww
