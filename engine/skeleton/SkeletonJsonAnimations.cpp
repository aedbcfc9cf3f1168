// Reads the animations of a skeleton file: bone, slot, draw order, deform, constraint and event keys,
// with their curves in both the 3.x (normalised) and 4.x (absolute, per channel) forms.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/SkeletonJsonLoader.h"

namespace ww {

using namespace skeljson;

// Turns each animation object in the JSON into an Animation full of typed timelines.
// readAnimations drives it: it hands each part of an animation to the matching reader, and a
// reader resolves names against d, fills Key records through readKeys, lets buildCurves turn those
// keys into Curves, and appends the timeline to anim.timelines. Keys hold pointers into the parsed
// JSON, since curve data is read from the same object after the values, so the document must
// outlive the load. Bones, slots, skins and constraints have to be in d beforehand, because an
// unknown name is an error. Parts that are not played still raise anim.duration.
Curves SkeletonJsonLoader::buildCurves(std::vector<Key>& keys, int channels, const float* scales, bool wrapRotation,
                                       const std::string& where, bool percent) {
    Curves c;
    c.channels = channels;
    size_t n = keys.size();
    c.times.resize(n);
    // Values are interleaved by key, then channel: with three channels, key 2 channel 1 lands at
    // index 2 * 3 + 1 = 7. Every index into c.values below follows this layout.
    c.values.resize(n * size_t(channels));
    // Linear is the starting kind, so a key without a curve, or one that says "linear", needs no
    // further work.
    c.kinds.assign(n, Curves::Linear);
    for (size_t i = 0; i < n; ++i) {
        c.times[i] = keys[i].time;
        for (int ch = 0; ch < channels; ++ch) c.values[i * size_t(channels) + size_t(ch)] = keys[i].v[ch];
    }
    // The unwrapping indexes c.values by key alone, which holds just for one channel. The rotate
    // timeline is the one caller that asks for it, and it passes a single channel.
    if (wrapRotation && n > 1) {
        // Keys before 4.0 always turn the short way: unwrap them, and keep the whole turns aside
        // so the posed angle at a key is the key's own value.
        c.shift.assign(n, 0);
        for (size_t i = 1; i < n; ++i) {
            float raw = c.values[i];
            // The previous unwrapped value plus its shift is that key's raw angle again, so the
            // difference is taken between two raw angles and whole turns do not pile up in it.
            float diff = raw - (c.values[i - 1] + c.shift[i - 1]);
            // Rounding to the nearest whole turn brings the step into -180 to 180. From 170 to
            // -170 the raw step is -340, which rounds to -1 turn and becomes +20.
            diff -= 360.0f * std::round(diff / 360.0f);
            float unwrapped = c.values[i - 1] + diff;
            // With keys 170 and -170 the second value is stored as 190 and its shift as -360, so
            // value plus shift gives back -170. A third key at -160 becomes 200, again with shift
            // -360.
            c.shift[i] = raw - unwrapped;
            c.values[i] = unwrapped;
        }
    }
    // A curve describes the stretch from its key to the next, so the last key's curve, if it has
    // one, is never looked at.
    for (size_t i = 0; i + 1 < n; ++i) {
        const json* cv = member(*keys[i].obj, "curve");
        if (!cv) continue;
        std::string kw = where + " key " + std::to_string(i);
        if (cv->is_string()) {
            std::string s = cv->get<std::string>();
            if (s == "stepped") c.kinds[i] = Curves::Stepped;
            else if (s != "linear") fail(kw, "unknown curve " + q(s));
            continue;
        }
        float t0 = c.times[i], t1 = c.times[i + 1];
        // Old handles are fractions of the segment in both time and value. For times 1 to 3 and
        // values 10 to 20, the handles 0.25, 0, 0.75, 1 become the points (1.5, 10) and (2.5, 20).
        // One set of four serves every channel, each stretched over its own value range. After
        // unwrapping, that range is the short turn.
        auto normalised = [&](float c1, float c2, float c3, float c4) {
            for (int ch = 0; ch < channels; ++ch) {
                float v0 = c.values[i * size_t(channels) + size_t(ch)];
                float dv = c.values[(i + 1) * size_t(channels) + size_t(ch)] - v0;
                c.setBezier(i, ch, t0 + c1 * (t1 - t0), v0 + c2 * dv, t0 + c3 * (t1 - t0), v0 + c4 * dv);
            }
        };
        if (cv->is_number()) {
            const json& k = *keys[i].obj;
            // In this form the first handle number is "curve" itself and the other three are
            // sibling members of the key. Left out, they default to 0, 1 and 1.
            normalised(numValue(*cv, kw + ": curve"), num(k, "c2", 0, kw), num(k, "c3", 1, kw), num(k, "c4", 1, kw));
        } else if (cv->is_array()) {
            if (!v4) {
                if (cv->size() != 4) fail(kw, "curve needs four numbers");
                // The fractions apply to key values that are already scaled, so unlike the
                // absolute handles below they take no scale factor.
                normalised(numValue((*cv)[0], kw), numValue((*cv)[1], kw), numValue((*cv)[2], kw), numValue((*cv)[3], kw));
                continue;
            }
            // Each channel takes four numbers in a row: time and value of the first handle, then
            // of the second. Six channels therefore need 24. Extra numbers are ignored here, while
            // the normalised form insists on exactly four.
            if (cv->size() < size_t(channels) * 4) fail(kw, "curve needs four numbers per channel");
            for (int ch = 0; ch < channels; ++ch) {
                const json& a = *cv;
                size_t b = size_t(ch) * 4;
                // The key values were scaled when they were read, but the handles come straight
                // from the file and need the same factor, or the curve would miss its own end
                // points. No scales means a factor of 1.
                float s = scales ? scales[ch] : 1;
                // Handle values are absolute; a percent curve's run from its key's own value.
                float base = percent ? c.values[i * size_t(channels) + size_t(ch)] : 0;
                float sh = c.shift.empty() ? 0 : c.shift[i];
                c.setBezier(i, ch, numValue(a[b], kw), numValue(a[b + 1], kw) * s - sh + base, numValue(a[b + 2], kw),
                            numValue(a[b + 3], kw) * s - sh + base);
            }
        } else {
            fail(kw, "curve is neither a name, a number nor an array");
        }
    }
    // This comes last because it needs the times, values, kinds and handles of all keys to be in
    // place.
    c.finish();
    return c;
}

// --- bones and slots ----------------------------------------------------------------------------

namespace {
// Gives the property kind under which a bone channel is registered on its timeline. ShearY goes
// through the default branch, so a property added to BoneProperty needs a case of its own here or
// it would be registered as ShearY.
PropertyKind kindOf(BoneProperty p) {
    switch (p) {
    case BoneProperty::Rotate: return PropertyKind::Rotate;
    case BoneProperty::X: return PropertyKind::X;
    case BoneProperty::Y: return PropertyKind::Y;
    case BoneProperty::ScaleX: return PropertyKind::ScaleX;
    case BoneProperty::ScaleY: return PropertyKind::ScaleY;
    case BoneProperty::ShearX: return PropertyKind::ShearX;
    default: return PropertyKind::ShearY;
    }
}
}  // namespace

// Wraps one or two channels of bone keys into a timeline; without keys nothing is added. The key
// values must arrive already multiplied by valueScale, which is passed on solely for the absolute
// curve handles. One-channel callers give the same property twice, and p1 is then not registered
// as an id.
void SkeletonJsonLoader::addBoneTimeline(Animation& anim, int bone, std::vector<Key> keys, int channels,
                                         BoneProperty p0, BoneProperty p1, float valueScale, bool wrap,
                                         const std::string& where) {
    if (keys.empty()) return;
    auto t = std::make_unique<BoneTimeline>();
    t->bone = bone;
    t->props[0] = p0;
    t->props[1] = p1;
    t->addId(kindOf(p0), uint32_t(bone));
    if (channels > 1) t->addId(kindOf(p1), uint32_t(bone));
    const float scales[2] = {valueScale, valueScale};
    t->curves = buildCurves(keys, channels, scales, wrap, where);
    anim.timelines.push_back(std::move(t));
}

// Walks bone, then timeline name, and picks the value members, default, scale and properties for
// each. The factor given to pair or single has to equal the valueScale given to addBoneTimeline:
// at scale 0.5 a key of 40 becomes 20, and a handle of 60 must become 30 to match.
void SkeletonJsonLoader::readBoneTimelines(Animation& anim, const json& bones, const std::string& where) {
    requireObject(bones, where + ": bones");
    for (const auto& [boneName, tls] : bones.items()) {
        std::string bw = where + ": bone " + q(boneName);
        int bone = d.findBone(boneName);
        if (bone < 0) fail(bw, "is not defined");
        requireObject(tls, bw);
        for (const auto& item : tls.items()) {
            // Named references rather than structured bindings: lambdas below capture them.
            const std::string& name = item.key();
            const json& arr = item.value();
            std::string tw = bw + ": " + name;
            using P = BoneProperty;
            // The default matters as much as the names: a missing member means 0 for translate and
            // shear but 1 for scale, where 0 would collapse the bone.
            auto pair = [&](const char* a, const char* b, float def, float s) {
                return readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                    v[0] = num(k, a, def, kw) * s;
                    v[1] = num(k, b, def, kw) * s;
                });
            };
            auto single = [&](float def, float s) {
                return readKeys(arr, tw,
                                [&](const json& k, float* v, const std::string& kw) { v[0] = num(k, "value", def, kw) * s; });
            };
            if (name == "rotate") {
                auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                    // Both spellings are accepted whichever form the file is in, and v4 just
                    // decides which one wins when a key has both. With neither, the angle is 0.
                    v[0] = v4 ? num(k, "value", num(k, "angle", 0, kw), kw) : num(k, "angle", num(k, "value", 0, kw), kw);
                });
                // Wrapping is asked for only when v4 is off. Otherwise the values are kept as
                // written, so a key from 0 to 720 really makes two turns.
                addBoneTimeline(anim, bone, std::move(keys), 1, P::Rotate, P::Rotate, 1, !v4, tw);
            } else if (name == "translate") {
                addBoneTimeline(anim, bone, pair("x", "y", 0, scale), 2, P::X, P::Y, scale, false, tw);
            } else if (name == "scale") {
                addBoneTimeline(anim, bone, pair("x", "y", 1, 1), 2, P::ScaleX, P::ScaleY, 1, false, tw);
            } else if (name == "shear") {
                addBoneTimeline(anim, bone, pair("x", "y", 0, 1), 2, P::ShearX, P::ShearY, 1, false, tw);
            } else if (name == "translatex") {
                // A one-axis timeline registers its own axis alone, so translatex and translatey
                // can sit side by side on a bone without claiming each other's property.
                addBoneTimeline(anim, bone, single(0, scale), 1, P::X, P::X, scale, false, tw);
            } else if (name == "translatey") {
                addBoneTimeline(anim, bone, single(0, scale), 1, P::Y, P::Y, scale, false, tw);
            } else if (name == "scalex") {
                addBoneTimeline(anim, bone, single(1, 1), 1, P::ScaleX, P::ScaleX, 1, false, tw);
            } else if (name == "scaley") {
                addBoneTimeline(anim, bone, single(1, 1), 1, P::ScaleY, P::ScaleY, 1, false, tw);
            } else if (name == "shearx") {
                addBoneTimeline(anim, bone, single(0, 1), 1, P::ShearX, P::ShearX, 1, false, tw);
            } else if (name == "sheary") {
                addBoneTimeline(anim, bone, single(0, 1), 1, P::ShearY, P::ShearY, 1, false, tw);
            } else if (name == "inherit") {
                if (!arr.is_array()) fail(tw, "expected an array of keys");
                // Inherit modes are discrete and have no curve, so this branch bypasses readKeys
                // and buildCurves and has to sort its keys itself.
                auto t = std::make_unique<InheritTimeline>();
                t->bone = bone;
                t->addId(PropertyKind::Inherit, uint32_t(bone));
                std::vector<std::pair<float, uint8_t>> keys;
                for (size_t i = 0; i < arr.size(); ++i) {
                    std::string kw = tw + " key " + std::to_string(i);
                    const json& k = requireObject(arr[i], kw);
                    keys.emplace_back(num(k, "time", 0, kw), uint8_t(inheritMode(str(k, "inherit", "normal", kw), kw)));
                }
                // The sort is stable so that two keys at the same time keep their file order. The
                // lists of times and modes are filled afterwards and stay parallel.
                std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
                for (auto& [time, mode] : keys) {
                    t->times.push_back(time);
                    t->modes.push_back(mode);
                }
                if (!t->times.empty()) anim.timelines.push_back(std::move(t));
            } else {
                // Anything newer: not played, but its keys count for the duration.
                anim.duration = std::max(anim.duration, maxTime(arr, 0));
            }
        }
    }
}

// Reads colour keys for whichever components the caller lists: 0 to 2 are the light red, green and
// blue, 3 is alpha, and 4 to 6 are the dark colour. The order of comps is the channel order of the
// curves, so light components must come first and the dark ones must be listed as 4, 5, 6 together
// with a darkKey. With alphaValue the key holds one plain number instead of a colour.
void SkeletonJsonLoader::addColorTimeline(Animation& anim, int slot, const json& arr,
                                          std::initializer_list<uint8_t> comps, const std::string& tw,
                                          const char* lightKey, const char* darkKey, bool alphaValue) {
    int channels = int(comps.size());
    // Tells the colour parser whether alpha is wanted. It is true for rgba and rgba2, and false
    // for rgb and rgb2, as well as for alpha timelines, which never call the parser.
    bool lightAlpha = std::find(comps.begin(), comps.end(), uint8_t(3)) != comps.end() && !alphaValue;
    auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
        int ch = 0;
        if (alphaValue) {
            v[ch++] = num(k, "value", 1, kw);
            return;
        }
        Color4F light = color(k, lightKey, Color4F{}, lightAlpha, kw);
        for (uint8_t c : comps) {
            // Dark components are filled after this loop from their own colour. For 0, 1, 2, 4, 5,
            // 6 the loop writes channels 0 to 2 and stops at 4, and the dark values then go to
            // channels 3 to 5.
            if (c > 3) break;
            v[ch++] = c == 0 ? light.r : c == 1 ? light.g : c == 2 ? light.b : light.a;
        }
        if (darkKey) {
            Color4F dark = color(k, darkKey, Color4F{0, 0, 0, 1}, false, kw);
            v[ch++] = dark.r;
            v[ch++] = dark.g;
            v[ch++] = dark.b;
        }
    });
    if (keys.empty()) return;
    auto t = std::make_unique<SlotColorTimeline>();
    t->slot = slot;
    int i = 0;
    bool rgb = false, alpha = false, dark = false;
    for (uint8_t c : comps) {
        t->components[i++] = c;
        (c < 3 ? rgb : c == 3 ? alpha : dark) = true;
    }
    if (rgb) t->addId(PropertyKind::Rgb, uint32_t(slot));
    if (alpha) t->addId(PropertyKind::Alpha, uint32_t(slot));
    if (dark) t->addId(PropertyKind::Dark, uint32_t(slot));
    t->curves = buildCurves(keys, channels, nullptr, false, tw);
    anim.timelines.push_back(std::move(t));
}

// Walks slot, then timeline name. Attachment keys are stored as plain names and are not looked up
// in any skin here, while the colour variants differ just in the component list they hand to
// addColorTimeline.
void SkeletonJsonLoader::readSlotTimelines(Animation& anim, const json& slots, const std::string& where) {
    requireObject(slots, where + ": slots");
    for (const auto& [slotName, tls] : slots.items()) {
        std::string sw = where + ": slot " + q(slotName);
        int slot = d.findSlot(slotName);
        if (slot < 0) fail(sw, "is not defined");
        requireObject(tls, sw);
        for (const auto& [name, arr] : tls.items()) {
            std::string tw = sw + ": " + name;
            if (name == "attachment") {
                if (!arr.is_array()) fail(tw, "expected an array of keys");
                auto t = std::make_unique<AttachmentTimeline>();
                t->slot = slot;
                t->addId(PropertyKind::Attachment, uint32_t(slot));
                std::vector<std::pair<float, std::string>> keys;
                for (size_t i = 0; i < arr.size(); ++i) {
                    std::string kw = tw + " key " + std::to_string(i);
                    const json& k = requireObject(arr[i], kw);
                    keys.emplace_back(num(k, "time", 0, kw), str(k, "name", "", kw));
                }
                // Attachment keys are switched, not blended, so they have no curves and are sorted
                // here. Stability keeps the file order of keys that share a time.
                std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
                for (auto& [time, n] : keys) {
                    t->times.push_back(time);
                    t->names.push_back(n);
                }
                if (!t->times.empty()) anim.timelines.push_back(std::move(t));
            } else if (name == "color" || name == "rgba") {
                addColorTimeline(anim, slot, arr, {0, 1, 2, 3}, tw, "color", nullptr, false);
            } else if (name == "rgb") {
                addColorTimeline(anim, slot, arr, {0, 1, 2}, tw, "color", nullptr, false);
            } else if (name == "alpha") {
                addColorTimeline(anim, slot, arr, {3}, tw, "value", nullptr, true);
            } else if (name == "twoColor" || name == "rgba2") {
                addColorTimeline(anim, slot, arr, {0, 1, 2, 3, 4, 5, 6}, tw, "light", "dark", false);
            } else if (name == "rgb2") {
                addColorTimeline(anim, slot, arr, {0, 1, 2, 4, 5, 6}, tw, "light", "dark", false);
            } else {
                anim.duration = std::max(anim.duration, maxTime(arr, 0));
            }
        }
    }
}

// Turns each key's list of moved slots into a full order, where order[position] is a slot index. A
// key without "offsets" keeps an empty vector, whereas an empty "offsets" list yields the complete
// unchanged order. With four slots and slot 0 moved by 2, the result is 1, 2, 0, 3.
void SkeletonJsonLoader::readDrawOrder(Animation& anim, const json& arr, const std::string& where) {
    if (!arr.is_array()) fail(where, "expected an array of keys");
    auto t = std::make_unique<DrawOrderTimeline>();
    t->addId(PropertyKind::DrawOrder, 0);
    std::vector<std::pair<float, std::vector<int>>> keys;
    int n = int(d.slots.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        std::string kw = where + " key " + std::to_string(i);
        const json& k = requireObject(arr[i], kw);
        float time = num(k, "time", 0, kw);
        std::vector<int> order;
        if (const json* offs = member(k, "offsets")) {
            if (!offs->is_array()) fail(kw, "\"offsets\" is not an array");
            // -1 marks a position nobody has claimed yet. It is used both to detect collisions and
            // to find the gaps to fill at the end.
            order.assign(size_t(n), -1);
            std::vector<int> unchanged;
            int original = 0;
            for (const auto& o : *offs) {
                requireObject(o, kw);
                std::string slotName = str(o, "slot", "", kw);
                int slot = d.findSlot(slotName);
                if (slot < 0) fail(kw, "slot " + q(slotName) + " is not defined");
                // The walk over the slots goes forward once, so entries must be in ascending slot
                // order. A slot listed twice fails here too, because original has already moved
                // past it.
                if (slot < original) fail(kw, "offsets are not in slot order");
                while (original != slot) unchanged.push_back(original++);
                // At this point original equals slot, so the offset counts from the slot's place
                // in the setup list. Besides the bounds, the check that follows rejects two slots
                // moved to the same position.
                int target = original + wholeNum(o, "offset", 0, -n, n, kw);
                if (target < 0 || target >= n || order[size_t(target)] != -1)
                    fail(kw, "offset of slot " + q(slotName) + " is out of range");
                order[size_t(target)] = original++;
            }
            while (original < n) unchanged.push_back(original++);
            // Every slot is either placed or in unchanged, so there are exactly as many gaps as
            // remaining slots and back() always has one to give. Filling from the end while taking
            // from the back keeps their relative order: in the four-slot example, positions 3, 1
            // and 0 receive slots 3, 2 and 1.
            for (int i2 = n - 1; i2 >= 0; --i2)
                if (order[size_t(i2)] == -1) {
                    order[size_t(i2)] = unchanged.back();
                    unchanged.pop_back();
                }
        }
        keys.emplace_back(time, std::move(order));
    }
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [time, order] : keys) {
        t->times.push_back(time);
        t->orders.push_back(std::move(order));
    }
    if (!t->times.empty()) anim.timelines.push_back(std::move(t));
}

// Appends events directly to anim.events in file order, not as a timeline. Their times therefore
// have to be added to the duration here, as the pass over timelines in readAnimations does not see
// them.
void SkeletonJsonLoader::readEventKeys(Animation& anim, const json& arr, const std::string& where) {
    if (!arr.is_array()) fail(where, "expected an array of keys");
    for (size_t i = 0; i < arr.size(); ++i) {
        std::string kw = where + " key " + std::to_string(i);
        const json& k = requireObject(arr[i], kw);
        std::string name = str(k, "name", "", kw);
        if (name.empty()) fail(kw, "has no event name");
        const EventData* ed = d.findEvent(name);
        if (!ed) {
            // Hand-written files skip the list of events; the key's own values are all it has.
            d.events.push_back(std::make_unique<EventData>());
            d.events.back()->name = name;
            // EventData sits behind a unique_ptr, so the pointers already held by earlier events
            // stay valid when d.events grows.
            ed = d.events.back().get();
        }
        Event e;
        e.data = ed;
        e.time = num(k, "time", 0, kw);
        if (e.time < 0) fail(kw, "\"time\" is before the start");
        // Int, float and string fall back to the event's definition when the key leaves them out.
        // The integer must also lie within plus or minus 2 to the power 30.
        e.intValue = wholeNum(k, "int", ed->intValue, -(1 << 30), 1 << 30, kw);
        e.floatValue = num(k, "float", ed->floatValue, kw);
        e.stringValue = str(k, "string", ed->stringValue, kw);
        // Unlike the other values, volume and balance do not come from the event's definition.
        e.volume = num(k, "volume", 1, kw);
        e.balance = num(k, "balance", 0, kw);
        anim.duration = std::max(anim.duration, e.time);
        anim.events.push_back(std::move(e));
    }
}

// Builds the animations one by one; a file without any is accepted. An animation is added to d
// only after its parts are read, its duration is known and finish has run.
void SkeletonJsonLoader::readAnimations(const json& root) {
    const json* anims = member(root, "animations");
    if (!anims) return;
    requireObject(*anims, "animations");
    for (const auto& [name, a] : anims->items()) {
        std::string where = "animation " + q(name);
        requireObject(a, where);
        auto anim = std::make_unique<Animation>();
        anim->name = name;
        // Timelines play in this order whatever order the file lists them in: a key that switches a
        // slot to a mesh comes before that mesh's deform on the same frame.
        static const char* const kParts[] = {"slots", "bones", "ik", "transform", "path", "physics",
                                              "deform", "attachments", "drawOrder", "draworder", "events"};
        // The final else below sends whatever is left to the nested deform reader, which is right
        // for "attachments" alone. A name added to kParts needs its own branch, or its data would
        // be read as attachments.
        for (const char* part : kParts) {
            const json* v = member(a, part);
            if (!v) continue;
            const std::string p = part;
            if (p == "bones") readBoneTimelines(*anim, *v, where);
            else if (p == "slots") readSlotTimelines(*anim, *v, where);
            else if (p == "drawOrder" || p == "draworder") readDrawOrder(*anim, *v, where + ": draw order");
            else if (p == "events") readEventKeys(*anim, *v, where + ": events");
            else if (p == "ik") readIkTimelines(*anim, *v, where + ": ik");
            else if (p == "transform") readTransformTimelines(*anim, *v, where + ": transform");
            else if (p == "path") readPathTimelines(*anim, *v, where + ": path");
            else if (p == "physics") readPhysicsTimelines(*anim, *v, where + ": physics");
            else if (p == "deform") readDeforms(*anim, *v, false, where + ": deform");
            else readDeforms(*anim, *v, true, where + ": attachments");
        }
        // Anything newer is not played; its keys still count.
        // Not a structured binding: the lambda captures the key, which clang 14 cannot do for one.
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string& part = it.key();
            if (std::find_if(std::begin(kParts), std::end(kParts), [&](const char* k) { return part == k; }) ==
                std::end(kParts))
                anim->duration = std::max(anim->duration, maxTime(it.value(), 0));
        }
        // The readers raised the duration just for events and for keys that are not played. The
        // timelines add their last key times here, before finish is called.
        for (const auto& t : anim->timelines) anim->duration = std::max(anim->duration, t->lastTime());
        anim->finish();
        // The index is the list's size before the push, so this line must stay ahead of the
        // push_back.
        d.animationIndex_[name] = int(d.animations.size());
        d.animations.push_back(std::move(anim));
    }
}

// --- constraints and deforms --------------------------------------------------------------------

namespace {
// Finds a constraint by a linear search and returns its stored index. There is no return after the
// loop, so this relies on fail not coming back.
template <class C>
int constraintNamed(const std::vector<C>& list, const std::string& name, const char* kind, const std::string& where) {
    for (const auto& c : list)
        if (c.name == name) return c.index;
    fail(where, std::string(kind) + " constraint " + q(name) + " is not defined");
}
}  // namespace

// Mix and softness are blended as two curve channels, while bend direction, compress and stretch
// are switches stored once per key next to them.
void SkeletonJsonLoader::readIkTimelines(Animation& anim, const json& obj, const std::string& where) {
    requireObject(obj, where);
    for (const auto& [name, arr] : obj.items()) {
        std::string tw = where + ": " + q(name);
        int index = constraintNamed(d.ik, name, "ik", tw);
        auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
            v[0] = num(k, "mix", 1, kw);
            v[1] = num(k, "softness", 0, kw) * scale;
        });
        if (keys.empty()) continue;
        auto t = std::make_unique<ConstraintTimeline>();
        t->target = ConstraintTimeline::Target::Ik;
        t->constraint = index;
        t->addId(PropertyKind::Ik, uint32_t(index));
        // Softness is a distance and was multiplied by scale on reading, so its handles need the
        // same factor. Mix is a ratio and stays as it is.
        const float scales[2] = {1, scale};
        t->curves = buildCurves(keys, 2, scales, false, tw);
        for (size_t i = 0; i < keys.size(); ++i) {
            const json& k = *keys[i].obj;
            std::string kw = tw + " key " + std::to_string(i);
            // bend and flags are filled in the order of keys, so entry i belongs to key i of the
            // curves. In flags, compress is 1 and stretch is 2; a key with both stores 3.
            t->bend.push_back(boolean(k, "bendPositive", true, kw) ? 1 : -1);
            t->flags.push_back(uint8_t((boolean(k, "compress", false, kw) ? 1 : 0) | (boolean(k, "stretch", false, kw) ? 2 : 0)));
        }
        anim.timelines.push_back(std::move(t));
    }
}

// Uses six channels in a fixed order: rotate, x, y, scale x, scale y, shear y. The older form has
// one translate and one scale mix, which are copied to both axes, so later code sees the same
// layout from either form.
void SkeletonJsonLoader::readTransformTimelines(Animation& anim, const json& obj, const std::string& where) {
    requireObject(obj, where);
    for (const auto& [name, arr] : obj.items()) {
        std::string tw = where + ": " + q(name);
        int index = constraintNamed(d.transform, name, "transform", tw);
        auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
            if (v4) {
                v[0] = num(k, "mixRotate", 1, kw);
                v[1] = num(k, "mixX", 1, kw);
                // A missing mixY follows this key's mixX and not 1, so v[1] has to be read first.
                // A key with just mixX 0.5 gives 0.5 on both axes; mixScaleY follows mixScaleX in
                // the same way.
                v[2] = num(k, "mixY", v[1], kw);
                v[3] = num(k, "mixScaleX", 1, kw);
                v[4] = num(k, "mixScaleY", v[3], kw);
                v[5] = num(k, "mixShearY", 1, kw);
            } else {
                v[0] = num(k, "rotateMix", 1, kw);
                v[1] = v[2] = num(k, "translateMix", 1, kw);
                v[3] = v[4] = num(k, "scaleMix", 1, kw);
                v[5] = num(k, "shearMix", 1, kw);
            }
        });
        if (keys.empty()) continue;
        auto t = std::make_unique<ConstraintTimeline>();
        t->target = ConstraintTimeline::Target::Transform;
        t->constraint = index;
        t->addId(PropertyKind::Transform, uint32_t(index));
        t->curves = buildCurves(keys, 6, nullptr, false, tw);
        anim.timelines.push_back(std::move(t));
    }
}

void SkeletonJsonLoader::readPathTimelines(Animation& anim, const json& obj, const std::string& where) {
    requireObject(obj, where);
    for (const auto& [name, tls] : obj.items()) {
        std::string cw = where + ": " + q(name);
        int index = constraintNamed(d.path, name, "path", cw);
        // The index returned by name is used as a position in d.path, so each path constraint's
        // index must match its place in that list.
        const PathConstraintData& pd = d.path[size_t(index)];
        requireObject(tls, cw);
        for (const auto& [kind, arr] : tls.items()) {
            std::string tw = cw + ": " + kind;
            auto t = std::make_unique<ConstraintTimeline>();
            t->constraint = index;
            std::vector<Key> keys;
            int channels = 1;
            float s = 1;
            if (kind == "position" || kind == "spacing") {
                bool position = kind == "position";
                t->target = position ? ConstraintTimeline::Target::PathPosition : ConstraintTimeline::Target::PathSpacing;
                t->addId(position ? PropertyKind::PathPosition : PropertyKind::PathSpacing, uint32_t(index));
                // Position is a length only in Fixed mode, and spacing only in Length or Fixed
                // mode. Other modes leave the factor at 1. It must be settled before readKeys,
                // because the lambda multiplies each value by it.
                if (position ? pd.positionMode == PositionMode::Fixed
                             : pd.spacingMode == SpacingMode::Length || pd.spacingMode == SpacingMode::Fixed)
                    s = scale;
                const char* key38 = position ? "position" : "spacing";
                keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                    // As with rotate, either member name is accepted and v4 decides which is
                    // preferred.
                    v[0] = (v4 ? num(k, "value", num(k, key38, 0, kw), kw) : num(k, key38, num(k, "value", 0, kw), kw)) * s;
                });
            } else if (kind == "mix") {
                t->target = ConstraintTimeline::Target::PathMix;
                t->addId(PropertyKind::PathMix, uint32_t(index));
                channels = 3;
                keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) {
                    if (v4) {
                        v[0] = num(k, "mixRotate", 1, kw);
                        v[1] = num(k, "mixX", 1, kw);
                        v[2] = num(k, "mixY", v[1], kw);
                    } else {
                        v[0] = num(k, "rotateMix", 1, kw);
                        v[1] = v[2] = num(k, "translateMix", 1, kw);
                    }
                });
            } else {
                anim.duration = std::max(anim.duration, maxTime(arr, 0));
                continue;
            }
            if (keys.empty()) continue;
            // Only the first factor can differ from 1, for position and spacing. A mix timeline
            // leaves s at 1, so its three channels are unscaled.
            const float scales[3] = {s, 1, 1};
            t->curves = buildCurves(keys, channels, scales, false, tw);
            anim.timelines.push_back(std::move(t));
        }
    }
}

// Makes one single-channel timeline per constraint and field. A field's number is its place in
// kFields, and that number is stored in the timeline and built into its id, so the order of the
// list must not change on its own.
void SkeletonJsonLoader::readPhysicsTimelines(Animation& anim, const json& obj, const std::string& where) {
    requireObject(obj, where);
    static const char* const kFields[] = {"inertia", "strength", "damping", "mass", "wind", "gravity", "mix"};
    for (const auto& [name, tls] : obj.items()) {
        std::string cw = where + ": " + q(name);
        // An empty name keys every constraint that takes the value globally.
        int index = name.empty() ? -1 : constraintNamed(d.physics, name, "physics", cw);
        requireObject(tls, cw);
        for (const auto& [kind, arr] : tls.items()) {
            std::string tw = cw + ": " + kind;
            int field = -1;
            for (int f = 0; f < 7; ++f)
                if (kind == kFields[f]) field = f;
            if (field < 0) {
                if (kind == "reset") {
                    if (!arr.is_array()) fail(tw, "expected an array of keys");
                    auto t = std::make_unique<PhysicsResetTimeline>();
                    t->constraint = index;
                    for (size_t i = 0; i < arr.size(); ++i)
                        t->times.push_back(num(requireObject(arr[i], tw + " key " + std::to_string(i)), "time", 0, tw));
                    // A reset key carries nothing but its time, so a plain sort is enough; equal
                    // times cannot be told apart.
                    std::sort(t->times.begin(), t->times.end());
                    if (!t->times.empty()) anim.timelines.push_back(std::move(t));
                    continue;
                }
                // Anything else a newer editor keys is left alone.
                anim.duration = std::max(anim.duration, maxTime(arr, 0));
                continue;
            }
            // Fields 3 and 6, mass and mix, default to 1 when a key has no value; the other five
            // default to 0.
            float def = field == 3 || field == 6 ? 1 : 0;
            auto keys = readKeys(arr, tw, [&](const json& k, float* v, const std::string& kw) { v[0] = num(k, "value", def, kw); });
            if (keys.empty()) continue;
            auto t = std::make_unique<ConstraintTimeline>();
            t->target = ConstraintTimeline::Target::Physics;
            t->constraint = index;
            t->fields[0] = uint8_t(field);
            // The id holds the field in the upper 16 bits and the constraint in the lower 16, so
            // fields of one constraint do not clash. Field 4 on constraint 2 gives 0x40002, and
            // the global index -1 is masked to 0xffff, giving 0x4ffff.
            t->addId(PropertyKind::Physics, uint32_t(field) << 16 | (uint32_t(index) & 0xffff));
            t->curves = buildCurves(keys, 1, nullptr, false, tw);
            anim.timelines.push_back(std::move(t));
        }
    }
}

// Handles two layouts that agree down to the attachment name. Without nested, the keys follow
// directly; with nested, there is one more level naming the kind, "deform" or "sequence".
void SkeletonJsonLoader::readDeforms(Animation& anim, const json& obj, bool nested, const std::string& where) {
    requireObject(obj, where);
    for (const auto& [skinName, slots] : obj.items()) {
        std::string sw = where + ": skin " + q(skinName);
        const Skin* skin = d.findSkin(skinName);
        if (!skin) fail(sw, "is not defined");
        requireObject(slots, sw);
        for (const auto& [slotName, atts] : slots.items()) {
            std::string lw = sw + ": slot " + q(slotName);
            int slot = d.findSlot(slotName);
            if (slot < 0) fail(lw, "is not defined");
            requireObject(atts, lw);
            for (const auto& [key, v] : atts.items()) {
                std::string aw = lw + ": attachment " + q(key);
                if (!nested) {
                    addDeform(anim, *skin, slot, key, v, aw);
                    continue;
                }
                requireObject(v, aw);
                for (const auto& [kind, arr] : v.items()) {
                    if (kind == "deform") addDeform(anim, *skin, slot, key, arr, aw + ": deform");
                    else if (kind == "sequence") addSequenceTimeline(anim, *skin, slot, key, arr, aw + ": sequence");
                    // Anything newer is not played; its keys count for the duration.
                    else anim.duration = std::max(anim.duration, maxTime(arr, 0));
                }
            }
        }
    }
}

// Stores the vertex offsets of all keys in one flat array, a row of t->length floats per key, and
// animates a single channel that holds the row number. Any number of vertices thus shares one
// curve.
void SkeletonJsonLoader::addDeform(Animation& anim, const Skin& skin, int slot, const std::string& key, const json& arr,
                                   const std::string& where) {
    const Attachment* att = skin.find(slot, key);
    if (!att || att->type == Attachment::Type::Region) {
        // Keys for a hit area or clipping mask, which are not read: they only count for the duration.
        anim.duration = std::max(anim.duration, maxTime(arr, 0));
        return;
    }
    auto keys = readKeys(arr, where, [](const json&, float*, const std::string&) {});
    if (keys.empty()) return;
    auto t = std::make_unique<DeformTimeline>();
    t->slot = slot;
    t->attachment = att;
    t->length = att->deformLength();
    t->addId(PropertyKind::Deform, uint32_t(slot));
    t->offsets.assign(keys.size() * size_t(t->length), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kw = where + " key " + std::to_string(i);
        // The key's value is its row number and must be set before buildCurves copies it. On a
        // linear stretch, a quarter of the way from key 2 to key 3 the curve gives 2.25, which
        // names both the rows and the blend between them.
        keys[i].v[0] = float(i);
        const json& k = *keys[i].obj;
        const json* verts = member(k, "vertices");
        // A key without vertices keeps its row of zeros, meaning no offset from the undeformed
        // shape.
        if (!verts) continue;
        if (!verts->is_array()) fail(kw, "\"vertices\" is not an array");
        // Files may store just the changed run of values. With a length of 8, an offset of 2 and
        // four numbers, entries 2 to 5 are written and the rest stay 0. Limiting the offset to the
        // length keeps the subtraction in the next check from going negative.
        int offset = wholeNum(k, "offset", 0, 0, t->length, kw);
        if (verts->size() > size_t(t->length - offset)) fail(kw, "more vertices than the mesh has");
        float* out = &t->offsets[i * size_t(t->length) + size_t(offset)];
        for (size_t j = 0; j < verts->size(); ++j) out[j] = numValue((*verts)[j], kw + ": vertices") * scale;
    }
    // The percent flag makes absolute handles, written as 0 to 1, start from the row number: 0.25
    // on key 2 becomes 2.25. Normalised curves reach the same value unaided, since neighbouring
    // rows differ by 1.
    t->curves = buildCurves(keys, 1, nullptr, false, where, true);
    anim.timelines.push_back(std::move(t));
}

// Collects time, mode, index and delay into four parallel lists, without curves. If the skin has
// no such attachment, the keys count for the duration and no timeline is made.
void SkeletonJsonLoader::addSequenceTimeline(Animation& anim, const Skin& skin, int slot, const std::string& key,
                                             const json& arr, const std::string& where) {
    using namespace skeljson;
    const Attachment* att = skin.find(slot, key);
    auto keys = readKeys(arr, where, [](const json&, float*, const std::string&) {});
    if (!att || keys.empty()) {
        anim.duration = std::max(anim.duration, maxTime(arr, 0));
        return;
    }
    static const char* const kModes[] = {"hold", "once", "loop", "pingpong", "onceReverse", "loopReverse",
                                         "pingpongReverse"};
    auto t = std::make_unique<SequenceTimeline>();
    t->slot = slot;
    t->attachment = att;
    t->addId(PropertyKind::Sequence, uint32_t(slot));
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kw = where + " key " + std::to_string(i);
        const json& k = *keys[i].obj;
        std::string mode = str(k, "mode", "hold", kw);
        // The comparison is by text, since mode is a std::string. The position found is cast
        // straight to SequenceTimeline::Mode, so kModes must list the names in the order of that
        // enum.
        auto m = std::find(std::begin(kModes), std::end(kModes), mode);
        if (m == std::end(kModes)) fail(kw, "unknown sequence mode " + q(mode));
        t->times.push_back(keys[i].time);
        t->modes.push_back(SequenceTimeline::Mode(m - std::begin(kModes)));
        t->indices.push_back(wholeNum(k, "index", 0, 0, 1 << 20, kw));
        // A negative delay is raised to 0, whereas a negative index is refused by the range given
        // to wholeNum.
        t->delays.push_back(std::max(0.0f, num(k, "delay", 0, kw)));
    }
    anim.timelines.push_back(std::move(t));
}

}  // namespace ww
