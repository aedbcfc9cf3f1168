/*
 * Turns local bone poses into world transforms, and those into vertices in skeleton space. A list
 * of steps, order_, drives the work: it is rebuilt at construction and when the skin changes, and
 * updateWorldTransform replays it for each pose. Bones, slots and constraints point into the
 * shared data, which the skeleton keeps alive. Slots choose attachments through the current skin,
 * then the default one. The vertex, point and hit-test methods read the world transforms as they
 * stand, so updateWorldTransform has to run after a change of pose before their results match it.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

namespace ww {

// The distance is 6 and not 7 because it runs from the start of the first float to the start of
// the last. A member inserted inside either block would make the seven-float memcpy copy the wrong
// values.
static_assert(offsetof(Bone, shearY) - offsetof(Bone, x) == 6 * sizeof(float) &&
                  offsetof(Bone, ashearY) - offsetof(Bone, ax) == 6 * sizeof(float),
              "the pose and the applied values are copied as blocks of seven floats");

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones.resize(data_->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].data = &data_->bones[i];
        bones[i].parent = data_->bones[i].parent;
    }
    slots.resize(data_->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &data_->slots[i];
        slots[i].bone = data_->slots[i].bone;
    }
    // Only sized here; setSlotsToSetupPose writes the entries by index, so there must be one per
    // slot before it runs.
    drawOrder.resize(slots.size());
    ikConstraints.resize(data_->ik.size());
    for (size_t i = 0; i < ikConstraints.size(); ++i) ikConstraints[i].data = &data_->ik[i];
    transformConstraints.resize(data_->transform.size());
    for (size_t i = 0; i < transformConstraints.size(); ++i) transformConstraints[i].data = &data_->transform[i];
    pathConstraints.resize(data_->path.size());
    for (size_t i = 0; i < pathConstraints.size(); ++i) pathConstraints[i].data = &data_->path[i];
    physicsConstraints.resize(data_->physics.size());
    for (size_t i = 0; i < physicsConstraints.size(); ++i) physicsConstraints[i].data = &data_->physics[i];
    // %d stops at the first character that is not a digit, so "3.8.75" gives 3 and "4.1.20" gives
    // 4. An empty version, or one that does not start with a number, leaves the 3 in place.
    int major = 3;
    if (!data_->version.empty()) std::sscanf(data_->version.c_str(), "%d", &major);
    reposeFromApplied_ = major >= 4;
    // Needs the parents, the slots' bones and reposeFromApplied_ set above, since the update order
    // depends on all three.
    updateActiveBones();
    setToSetupPose();
    // Physics starts from the setup pose: the first pose after it already swings the bones.
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Runs no step of the update order, so a caller that wants the world transforms to follow has to
// call updateWorldTransform afterwards.
void Skeleton::setBonesToSetupPose() {
    for (auto& b : bones) b.setToSetupPose();
    for (auto& c : ikConstraints) c.setToSetupPose();
    for (auto& c : transformConstraints) c.setToSetupPose();
    for (auto& c : pathConstraints) c.setToSetupPose();
    for (auto& c : physicsConstraints) c.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        drawOrder[i] = int(i);
        s.color = s.data->color;
        s.dark = s.data->dark;
        // Looks the setup key up through the current skin, so the same slot can come back with a
        // different attachment under another skin. setAttachment keeps the deform and the sequence
        // frame when the attachment stays the same, hence the unconditional resets after it.
        setAttachment(int(i), s.data->attachment);
        s.deform.clear();
        s.sequenceIndex = -1;
    }
}

void Skeleton::update(float dt) {
    // A single NaN or infinity added to the clock would stay in it for good, so such a step is
    // dropped. Negative steps are let through.
    if (std::isfinite(dt)) time_ += dt;
}

void Skeleton::resetPhysics() {
    for (auto& c : physicsConstraints)
        if (c.active) c.reset(*this);
}

void Skeleton::updateWorldTransform() {
    // Constraints start from the pose the animations set. 3.8 files take it up as each bone is
    // posed, so only the chain children their constraints pose need it beforehand.
    if (reposeFromApplied_) {
        // Overwrites what constraints left in the applied values last frame; without it their
        // effect would pile up from frame to frame.
        for (auto& b : bones) std::memcpy(&b.ax, &b.x, sizeof(float) * 7);
    } else {
        // The flag makes the first readApplied copy this frame's local pose. Otherwise the
        // constraint could read values, or a World mark, left over from the previous frame.
        for (int i : posedByConstraint_) bones[size_t(i)].applied = Bone::Applied::Pose;
    }
    // A bone may occur more than once in the list: it is posed for one constraint, then again
    // after another has moved one of its ancestors.
    for (const Step& s : order_) {
        switch (s.kind) {
        case kBoneFromPose: bones[size_t(s.index)].updateWorldFromPose(*this); break;
        case kBoneFromApplied: bones[size_t(s.index)].updateWorldTransform(*this); break;
        case 1 + int(ConstraintKind::Ik): ikConstraints[size_t(s.index)].apply(*this); break;
        case 1 + int(ConstraintKind::Transform): transformConstraints[size_t(s.index)].apply(*this); break;
        case 1 + int(ConstraintKind::Path): pathConstraints[size_t(s.index)].apply(*this); break;
        // Physics is the default, so a clash between its number and a bone kind would not show up
        // as a duplicate case label. A new constraint kind needs its own case, or its index would
        // be used on physicsConstraints.
        default: physicsConstraints[size_t(s.index)].apply(*this); break;
        }
    }
}

// A constraint runs once every bone it reads is posed; the bones it moves are then final for the
// frame, and their descendants are posed again after it.
void Skeleton::buildUpdateOrder() {
    order_.clear();
    posedByConstraint_.clear();
    const SkeletonData& d = *data_;
    // A set flag means the bone's place in the list so far is good. Example: bone 0 has children 1
    // and 3, bone 1 has child 2, and a 3.8 IK constraint moves bone 1 towards target 3. The target
    // adds 0 and 3, then 1 is added, then the constraint, and the closing loop adds 2, giving 0,
    // 3, 1, IK, 2.
    std::vector<uint8_t> sorted(bones.size(), 0);
    std::vector<std::vector<int>> children(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].parent >= 0) children[size_t(bones[i].parent)].push_back(int(i));
    // Goes up to the parent first, so a bone is added after the parent whose world transform it
    // needs. A flagged bone ends the climb, which also makes repeated calls for one bone harmless.
    std::function<void(int)> sortBone = [&](int i) {
        if (sorted[size_t(i)]) return;
        if (bones[size_t(i)].parent >= 0) sortBone(bones[size_t(i)].parent);
        order_.push_back({reposeFromApplied_ ? kBoneFromApplied : kBoneFromPose, i});
        sorted[size_t(i)] = 1;
    };
    // Clears the flags below bone i but not its own. Cleared bones are added again by the next
    // sortBone that reaches them.
    std::function<void(int)> resetChildren = [&](int i) {
        for (int child : children[size_t(i)]) {
            if (sorted[size_t(child)]) resetChildren(child);
            sorted[size_t(child)] = 0;
        }
    };
    // Two passes, because one moved bone may be the parent of another. For bones listed as child,
    // parent, a single pass would flag the child and then clear it again with the parent's
    // children, and a later step would pose it over the constraint's result.
    auto constrain = [&](const std::vector<int>& moved) {
        for (int b : moved) resetChildren(b);
        for (int b : moved) sorted[size_t(b)] = 1;
    };
    // The pointer to member lets one lambda search any of the skin's index lists. Only the current
    // skin counts: with none set, a constraint that requires a skin is off, even if the default
    // skin lists it.
    auto skinHas = [&](const std::vector<int> Skin::*list, int index) {
        if (!skin_) return false;
        const auto& l = skin_->*list;
        return std::find(l.begin(), l.end(), index) != l.end();
    };
    auto bonesActive = [&](const std::vector<int>& bs) {
        return std::all_of(bs.begin(), bs.end(), [&](int b) { return bones[size_t(b)].active; });
    };

    struct Item {
        int order;
        ConstraintKind kind;
        int index;
    };
    std::vector<Item> items;
    for (auto& c : ikConstraints) {
        const auto& cd = *c.data;
        c.active = bones[size_t(cd.target)].active && bonesActive(cd.bones) &&
                   (!cd.skinRequired || skinHas(&Skin::ik, cd.index));
        // The item carries the data's own index, which updateWorldTransform uses on ikConstraints,
        // so that index has to equal the position in the list. The same holds for the other kinds
        // below.
        if (c.active) items.push_back({cd.order, ConstraintKind::Ik, cd.index});
    }
    for (auto& c : transformConstraints) {
        const auto& cd = *c.data;
        c.active = bones[size_t(cd.target)].active && bonesActive(cd.bones) &&
                   (!cd.skinRequired || skinHas(&Skin::transform, cd.index));
        if (c.active) items.push_back({cd.order, ConstraintKind::Transform, cd.index});
    }
    for (auto& c : pathConstraints) {
        const auto& cd = *c.data;
        // A path constraint's target is a slot, so the bone carrying that slot has to be active.
        c.active = bones[size_t(slots[size_t(cd.targetSlot)].bone)].active && bonesActive(cd.bones) &&
                   (!cd.skinRequired || skinHas(&Skin::path, cd.index));
        if (c.active) items.push_back({cd.order, ConstraintKind::Path, cd.index});
    }
    for (auto& c : physicsConstraints) {
        const auto& cd = *c.data;
        c.active = bones[size_t(cd.bone)].active && (!cd.skinRequired || skinHas(&Skin::physics, cd.index));
        if (c.active) items.push_back({cd.order, ConstraintKind::Physics, cd.index});
    }
    // Equal orders fall back to the kind, and within one kind the stable sort keeps the list
    // order, so the result is the same on every rebuild.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.kind < b.kind;
    });

    for (const Item& it : items) {
        uint8_t kind = uint8_t(1 + int(it.kind));
        switch (it.kind) {
        case ConstraintKind::Ik: {
            const auto& cd = d.ik[size_t(it.index)];
            sortBone(cd.target);
            // 4.x poses a chain's child before the constraint, which leaves it as posed at mix 0;
            // 3.8 has the constraint pose it (see IkConstraint::apply).
            if (reposeFromApplied_) {
                for (int b : cd.bones) sortBone(b);
            } else {
                sortBone(cd.bones.front());
                // Example: for a chain of bones 4 and 5, only 4 gets a step ahead of the
                // constraint, and 5 is noted here if nothing has placed it yet. constrain then
                // flags 5, so no bone step follows for it unless a later constraint clears the
                // flag. A child placed by an earlier step is not noted, as it already has a
                // transform from this frame.
                if (cd.bones.size() > 1 && !sorted[size_t(cd.bones.back())]) posedByConstraint_.push_back(cd.bones.back());
            }
            order_.push_back({kind, it.index});
            constrain(cd.bones);
            break;
        }
        case ConstraintKind::Transform: {
            const auto& cd = d.transform[size_t(it.index)];
            sortBone(cd.target);
            for (int b : cd.bones) sortBone(b);
            order_.push_back({kind, it.index});
            constrain(cd.bones);
            break;
        }
        case ConstraintKind::Path: {
            const auto& cd = d.path[size_t(it.index)];
            int slot = cd.targetSlot;
            sortBone(slots[size_t(slot)].bone);
            // Weighted paths read their own bones: every path this slot can show counts.
            for (const Skin* s : {skin_, d.defaultSkin}) {
                if (!s || size_t(slot) >= s->attachments.size()) continue;
                for (const auto& [key, att] : s->attachments[size_t(slot)])
                    if (att->type == Attachment::Type::Path)
                        for (size_t i = 0; i < att->bones.size();) {
                            // The list holds a count followed by that many bone indices for each
                            // vertex: 2, 4, 7, 1, 4 means a first vertex on bones 4 and 7 and a
                            // second on bone 4. An empty list adds nothing.
                            int n = att->bones[i++];
                            for (int k = 0; k < n; ++k) sortBone(att->bones[i++]);
                        }
            }
            for (int b : cd.bones) sortBone(b);
            order_.push_back({kind, it.index});
            constrain(cd.bones);
            break;
        }
        case ConstraintKind::Physics: {
            const auto& cd = d.physics[size_t(it.index)];
            sortBone(cd.bone);
            order_.push_back({kind, it.index});
            constrain({cd.bone});
            break;
        }
        }
    }
    // Picks up bones no constraint asked for and those cleared since. Inactive bones are placed
    // too, so their transforms are also computed.
    for (size_t i = 0; i < bones.size(); ++i) sortBone(int(i));
}

// The result points into the bones vector and lasts only while that vector is not resized. An
// unknown name gives null.
Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones[size_t(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots[size_t(i)];
}

namespace {
// Works for any constraint type whose data has a name. It searches in list order and returns the
// first match, or null.
template <class C>
C* findByName(std::vector<C>& list, const std::string& name) {
    for (auto& c : list)
        if (c.data->name == name) return &c;
    return nullptr;
}
}  // namespace

IkConstraint* Skeleton::findIkConstraint(const std::string& n) { return findByName(ikConstraints, n); }
TransformConstraint* Skeleton::findTransformConstraint(const std::string& n) {
    return findByName(transformConstraints, n);
}
PathConstraint* Skeleton::findPathConstraint(const std::string& n) { return findByName(pathConstraints, n); }
PhysicsConstraint* Skeleton::findPhysicsConstraint(const std::string& n) { return findByName(physicsConstraints, n); }

const Attachment* Skeleton::getAttachment(int slot, const std::string& key) const {
    if (key.empty()) return nullptr;
    if (skin_)
        if (const Attachment* a = skin_->find(slot, key)) return a;
    return data_->defaultSkin ? data_->defaultSkin->find(slot, key) : nullptr;
}

// A key found in neither skin empties the slot just as an empty key does, and the stored name is
// cleared with it. A slot index out of range is ignored.
void Skeleton::setAttachment(int slot, const std::string& key) {
    if (slot < 0 || size_t(slot) >= slots.size()) return;
    Slot& s = slots[size_t(slot)];
    const Attachment* next = getAttachment(slot, key);
    // A deform belongs to the mesh it was keyed for (linked meshes taking the same keys share it).
    if (next != s.attachment &&
        (!next || !s.attachment || next->timelineAttachment != s.attachment->timelineAttachment))
        s.deform.clear();
    // Unlike the deform, the frame is dropped even between linked meshes, since it counts within
    // one attachment's own sequence.
    if (next != s.attachment) s.sequenceIndex = -1;
    s.attachment = next;
    s.attachmentName = s.attachment ? key : std::string();
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* next = name.empty() ? nullptr : data_->findSkin(name);
    // An unknown name is refused before anything changes, so the old skin stays in full effect.
    if (!name.empty() && !next) return false;
    if (next == skin_) return true;
    if (next) {
        if (skin_) {
            // Slots showing an attachment of the old skin switch to the new skin's one of the same key.
            for (size_t i = 0; i < slots.size(); ++i) {
                Slot& s = slots[i];
                if (!s.attachment || s.attachmentName.empty()) continue;
                // Comparing pointers leaves alone a slot whose attachment came from the default
                // skin. When the new skin has nothing under the key, the slot goes on showing the
                // old skin's attachment.
                if (skin_->find(int(i), s.attachmentName) == s.attachment)
                    if (const Attachment* a = next->find(int(i), s.attachmentName)) {
                        if (a->timelineAttachment != s.attachment->timelineAttachment) s.deform.clear();
                        if (a != s.attachment) s.sequenceIndex = -1;
                        s.attachment = a;
                    }
            }
        } else {
            // Coming from no skin, the setup keys decide, not what is shown: a slot that was
            // emptied or switched gets its setup attachment if the new skin has one. Going to no
            // skin skips both branches, so slots keep what they show.
            for (size_t i = 0; i < slots.size(); ++i) {
                const std::string& key = slots[i].data->attachment;
                if (key.empty()) continue;
                if (const Attachment* a = next->find(int(i), key)) {
                    slots[i].attachment = a;
                    slots[i].attachmentName = key;
                    slots[i].deform.clear();
                    slots[i].sequenceIndex = -1;
                }
            }
        }
    }
    // Set after the loops, which still need the old skin, and before updateActiveBones, which
    // reads the new one.
    skin_ = next;
    updateActiveBones();
    return true;
}

void Skeleton::updateActiveBones() {
    for (auto& b : bones) b.active = !b.data->skinRequired;
    if (skin_) {
        for (int i : skin_->bones) {
            // A skin bone brings its parents along.
            for (int j = i; j >= 0 && size_t(j) < bones.size(); j = bones[size_t(j)].parent)
                bones[size_t(j)].active = true;
        }
    }
    // Whether a constraint is active depends on its bones, so the order has to be rebuilt after
    // the flags are settled.
    buildUpdateOrder();
}

// --- world vertices -----------------------------------------------------------------------------

int Skeleton::computeWorldVertices(int slot, std::vector<float>& out) const {
    if (slot < 0 || size_t(slot) >= slots.size()) return 0;
    const Slot& s = slots[size_t(slot)];
    const Attachment* att = s.attachment;
    if (!att || att->type == Attachment::Type::Path || att->type == Attachment::Type::Point) return 0;
    int n = att->type == Attachment::Type::Region ? 4 : att->vertexCount;
    // Resized to exactly two floats per vertex. The early returns leave `out` untouched, so
    // callers must go by the returned count and not by its size.
    out.resize(size_t(n) * 2);
    computeWorldVertices(s, *att, out.data());
    return n;
}

bool Skeleton::pointWorld(int slot, Vec2& position, float& rotation) const {
    if (slot < 0 || size_t(slot) >= slots.size()) return false;
    const Slot& s = slots[size_t(slot)];
    const Attachment* att = s.attachment;
    if (!att || att->type != Attachment::Type::Point) return false;
    const Bone& b = bones[size_t(s.bone)];
    position = b.localToWorld({att->pointX, att->pointY});
    // The direction is the bone's transform applied to the point's own x axis.
    float rad = att->pointRotation * kPi / 180;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Adding the point's angle to the bone's would be wrong on a mirrored bone. With a = -1, d =
    // 1, b = c = 0 and a point at 30 degrees, this is atan2(0.5, -0.87), or 150, where the sum
    // would give 210.
    rotation = std::atan2(b.c * cs + b.d * sn, b.a * cs + b.b * sn) * 180 / kPi;
    return true;
}

int Skeleton::boundingBoxAt(Vec2 p) const {
    std::vector<float> v;
    // Walks from the front of the draw order to the back, so the first hit is the answer. Testing
    // k before the decrement keeps the unsigned counter from wrapping, also for an empty list.
    for (size_t k = drawOrder.size(); k-- > 0;) {
        int si = drawOrder[k];
        const Slot& s = slots[size_t(si)];
        if (!s.attachment || s.attachment->type != Attachment::Type::BoundingBox || !bones[size_t(s.bone)].active)
            continue;
        int n = computeWorldVertices(si, v);
        // Even-odd rule: a ray to the right crosses the outline an odd number of times from inside.
        bool inside = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            float xi = v[size_t(i) * 2], yi = v[size_t(i) * 2 + 1], xj = v[size_t(j) * 2], yj = v[size_t(j) * 2 + 1];
            // The first test passes only when the edge's ends lie on different sides of the ray,
            // so yj - yi is not zero in the division. An end exactly on the ray counts as below,
            // so a corner shared by two edges is not counted twice. Example: for p = (1, 2) and an
            // edge from (4, 0) to (4, 4), the crossing is at x = 4, and 1 < 4 flips the result.
            if ((yi > p.y) != (yj > p.y) && p.x < xi + (p.y - yi) / (yj - yi) * (xj - xi)) inside = !inside;
        }
        if (inside) return si;
    }
    return -1;
}

// `out` needs room for 8 floats for a region and for twice the vertex count otherwise; nothing
// here checks it.
void Skeleton::computeWorldVertices(const Slot& slot, const Attachment& att, float* out) const {
    if (att.type == Attachment::Type::Region) {
        const Bone& bone = bones[size_t(slot.bone)];
        // Copied out: `out` could alias anything as far as the compiler knows.
        const float ba = bone.a, bb = bone.b, bc = bone.c, bd = bone.d, bx = bone.worldXValue, by = bone.worldYValue;
        const float* o = __builtin_expect(att.sequenced, 0) ? att.sequence->frame(slot.sequenceIndex).offset : att.offset;
        for (int k = 0; k < 8; k += 2) {
            float vx = o[k], vy = o[k + 1];
            // Example: a bone turned 90 degrees (a = 0, b = -1, c = 1, d = 0) at (10, 0) takes the
            // corner (2, 3) to (-3 + 10, 2), which is (7, 2).
            out[k] = ba * vx + bb * vy + bx;
            out[k + 1] = bc * vx + bd * vy + by;
        }
        return;
    }
    meshWorldVertices(slot, att, out);
}

// Meshes and paths, apart from regions, which are most attachments and want the short path.
__attribute__((noinline)) void Skeleton::meshWorldVertices(const Slot& slot, const Attachment& att, float* out) const {
    // The slot's offsets fit only the attachment it shows. For another attachment, or a length
    // that does not match, the mesh is computed undeformed, which also keeps the loops below from
    // reading past the end.
    const float* deform =
        (&att == slot.attachment && slot.deform.size() == size_t(att.deformLength())) ? slot.deform.data() : nullptr;
    const float* v = att.vertices.data();
    if (!att.weighted()) {
        const Bone& bone = bones[size_t(slot.bone)];
        const float ba = bone.a, bb = bone.b, bc = bone.c, bd = bone.d, bx = bone.worldXValue, by = bone.worldYValue;
        for (int i = 0; i < att.vertexCount; ++i) {
            float vx = v[i * 2], vy = v[i * 2 + 1];
            if (deform) {
                vx += deform[i * 2];
                vy += deform[i * 2 + 1];
            }
            out[i * 2] = ba * vx + bb * vy + bx;
            out[i * 2 + 1] = bc * vx + bd * vy + by;
        }
        return;
    }
    // Three cursors run side by side: bi over counts and bone indices, vi over x, y and weight for
    // each bone of a vertex, and fi over the deform. The deform has a pair for each bone of a
    // vertex, so a vertex on two bones takes four floats.
    size_t bi = 0, vi = 0, fi = 0;
    const int* boneIndex = att.bones.data();
    for (int i = 0; i < att.vertexCount; ++i) {
        int n = boneIndex[bi++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, vi += 3, fi += 2) {
            const Bone& b = bones[size_t(boneIndex[bi++])];
            float vx = v[vi], vy = v[vi + 1], w = v[vi + 2];
            if (deform) {
                vx += deform[fi];
                vy += deform[fi + 1];
            }
            // The weights are used as stored, without normalising. With bones placing the vertex
            // at x = 10 and x = 20 and weights 0.75 and 0.25, the result is 7.5 + 5 = 12.5.
            wx += (b.a * vx + b.b * vy + b.worldXValue) * w;
            wy += (b.c * vx + b.d * vy + b.worldYValue) * w;
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
}

}  // namespace ww
