// Reads Spine skeleton JSON (3.7 skins-as-object, 3.8, 4.0-4.2) into SkeletonData: this half reads
// the setup part (bones, slots, constraints, events, skins and attachments). Every value is type- and
// range-checked, so a broken or hostile file ends in one log line naming the place.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/Log.h"
#include "engine/platform/JsonFile.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

namespace ww {

namespace skeljson {

// Throws and never returns, which is why functions such as inheritMode can end on a call to it
// without a return value. SkeletonData::parse catches the error and logs it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw LoadError{where.empty() ? what : where + ": " + what};
}

std::string q(const std::string& s) { return "\"" + s + "\""; }

const json& requireObject(const json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "expected an object");
    return j;
}

// A key set to null counts as absent, so callers fall back to their default. The pointer leads
// into the JSON document and is good only while that document lives.
const json* member(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    return &*it;
}

float num(const json& o, const char* key, float def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_number()) fail(where, q(key) + " is not a number");
    float f = float(v->get<double>());
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with values that are too large.
    if (!(std::fabs(f) <= kMaxMagnitude)) fail(where, q(key) + " is out of range");
    return f;
}

float numValue(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number");
    float f = float(v.get<double>());
    if (!(std::fabs(f) <= kMaxMagnitude)) fail(where, "number out of range");
    return f;
}

int intValue(const json& v, int lo, int hi, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a whole number");
    double d = v.get<double>();
    // The range is tested before the cast, so int(d) cannot overflow. 3.0 passes as a whole
    // number, 3.5 does not.
    if (!(d >= lo && d <= hi) || d != std::floor(d)) fail(where, "whole number out of range");
    return int(d);
}

// Only a value found in the file is checked against lo and hi; the default is returned as it is.
int wholeNum(const json& o, const char* key, int def, int lo, int hi, const std::string& where) {
    const json* v = member(o, key);
    return v ? intValue(*v, lo, hi, where + ": " + q(key)) : def;
}

std::string str(const json& o, const char* key, const std::string& def, const std::string& where) {
    const json* v = member(o, key);
    // The default stands in for a missing key only. A key holding an empty string returns that
    // empty string.
    if (!v) return def;
    if (!v->is_string()) fail(where, q(key) + " is not a string");
    return v->get<std::string>();
}

bool boolean(const json& o, const char* key, bool def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_boolean()) fail(where, q(key) + " is not true or false");
    return v->get<bool>();
}

// Reads the two hex digits at i and i + 1, in either case: "ff" gives 15 * 16 + 15 = 255. The
// caller must have checked that the string is long enough.
static int hexByte(const std::string& s, size_t i, const std::string& where) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
        char c = s[k];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) fail(where, "colour " + q(s) + " is not hexadecimal");
        v = v * 16 + d;
    }
    return v;
}

Color4F color(const json& o, const char* key, Color4F def, bool withAlpha, const std::string& where) {
    std::string s = str(o, key, "", where);
    if (s.empty()) return def;
    // With alpha the text must have exactly 8 digits. Without it both 6 and 8 are accepted, and
    // the last two of 8 are left unread, so the alpha of `def` stays. "ff8000" gives red 1, green
    // 128 / 255 and blue 0.
    if (s.size() != (withAlpha ? 8u : 6u) && s.size() != 8u) fail(where, q(key) + " is not a colour");
    Color4F c = def;
    c.r = float(hexByte(s, 0, where)) / 255.0f;
    c.g = float(hexByte(s, 2, where)) / 255.0f;
    c.b = float(hexByte(s, 4, where)) / 255.0f;
    if (s.size() == 8 && withAlpha) c.a = float(hexByte(s, 6, where)) / 255.0f;
    return c;
}

Inherit inheritMode(const std::string& s, const std::string& where) {
    if (s == "normal") return Inherit::Normal;
    if (s == "onlyTranslation") return Inherit::OnlyTranslation;
    if (s == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
    if (s == "noScale") return Inherit::NoScale;
    if (s == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
    fail(where, "unknown inherit mode " + q(s));
}

// Finds the latest "time" anywhere below j by walking nested objects and arrays. The result starts
// at 0, so data without times, or with negative ones only, gives 0. The walk stops below depth 8,
// which bounds the recursion.
float maxTime(const json& j, int depth) {
    float m = 0;
    if (depth > 8) return m;
    if (j.is_object()) {
        auto it = j.find("time");
        if (it != j.end() && it->is_number()) {
            float t = float(it->get<double>());
            // An infinite or NaN time is skipped, since it would otherwise become, or upset, the
            // maximum.
            if (std::isfinite(t)) m = std::max(m, t);
        }
        for (const auto& [k, v] : j.items())
            if (v.is_structured()) m = std::max(m, maxTime(v, depth + 1));
    } else if (j.is_array()) {
        for (const auto& v : j)
            if (v.is_structured()) m = std::max(m, maxTime(v, depth + 1));
    }
    return m;
}

}  // namespace skeljson

using namespace skeljson;

// Runs all the passes over one document, filling `d` as it goes. Any failure throws out of here
// and leaves `d` half filled, so the caller has to discard it.
void SkeletonJsonLoader::load(const json& root) {
    requireObject(root, "top level");
    if (const json* sk = member(root, "skeleton")) {
        requireObject(*sk, "skeleton");
        d.version = str(*sk, "spine", "", "skeleton");
        d.referenceScale = num(*sk, "referenceScale", 100, "skeleton") * scale;
    }
    // A file without a version is read as 3.8. "4.1.23" gives 4 and 1; a bare "4" leaves minor at
    // 8, which does not matter for v4.
    int major = 3, minor = 8;
    if (!d.version.empty() && std::sscanf(d.version.c_str(), "%d.%d", &major, &minor) < 1) major = 3;
    v4 = major >= 4;
    // 3.7.94 sets v37, 4.1.23 sets v4, and 3.8.99 sets neither.
    v37 = major < 3 || (major == 3 && minor < 8);
    // Far beyond any real rig (ours: 20 bones, 16 slots, 24 attachments, 30 animations), and refused
    // before anything is read: every bone and slot costs time in every frame of every puppy.
    struct Cap {
        const char* key;
        size_t most;
    };
    for (const Cap& c : {Cap{"bones", kMaxBones}, Cap{"slots", kMaxSlots}, Cap{"ik", kMaxConstraints},
                         Cap{"transform", kMaxConstraints}, Cap{"path", kMaxConstraints},
                         Cap{"physics", kMaxConstraints}, Cap{"skins", kMaxSkins}, Cap{"events", kMaxEvents},
                         Cap{"animations", kMaxAnimations}}) {
        // Only arrays and objects have a size to compare. A value of another kind passes here and
        // is refused by the pass that reads it.
        const json* v = member(root, c.key);
        if (v && v->is_structured() && v->size() > c.most)
            fail(c.key, std::to_string(v->size()) + " of them, more than a skeleton may have (" +
                            std::to_string(c.most) + ")");
    }
    // The order matters, because names are turned into indices as they are read: slots look up
    // bones, constraints look up bones and slots, skins look up all three, and linked meshes need
    // every skin in place before their parents can be found.
    readBones(root);
    readSlots(root);
    readConstraints(root);
    readEvents(root);
    readSkins(root);
    resolveLinks();
    readAnimations(root);
}

void SkeletonJsonLoader::readBones(const json& root) {
    const json* arr = member(root, "bones");
    if (!arr) return;
    if (!arr->is_array()) fail("bones", "expected an array");
    for (const auto& b : *arr) {
        std::string where = "bone " + std::to_string(d.bones.size());
        requireObject(b, where);
        BoneData bd;
        bd.name = str(b, "name", "", where);
        if (bd.name.empty()) fail(where, "has no name");
        where = "bone " + q(bd.name);
        if (d.boneIndex_.count(bd.name)) fail(where, "defined twice");
        bd.index = int(d.bones.size());
        std::string parent = str(b, "parent", "", where);
        if (!parent.empty()) {
            // The name map holds only the bones read so far, so a parent must come earlier in the
            // file, and a bone naming itself is refused too. This keeps each parent index below
            // the bone's own, and rules out cycles.
            bd.parent = d.findBone(parent);
            if (bd.parent < 0) fail(where, "parent " + q(parent) + " is not defined before it");
        }
        // Distances are multiplied by the load scale here. Angles, scale factors and shears don't
        // depend on size and stay as written.
        bd.length = num(b, "length", 0, where) * scale;
        bd.x = num(b, "x", 0, where) * scale;
        bd.y = num(b, "y", 0, where) * scale;
        bd.rotation = num(b, "rotation", 0, where);
        bd.scaleX = num(b, "scaleX", 1, where);
        bd.scaleY = num(b, "scaleY", 1, where);
        bd.shearX = num(b, "shearX", 0, where);
        bd.shearY = num(b, "shearY", 0, where);
        // "inherit" wins over "transform" when both are present. The inner call runs either way,
        // so a "transform" that isn't a string is an error even beside a valid "inherit".
        std::string mode = str(b, "inherit", str(b, "transform", "normal", where), where);
        bd.inherit = inheritMode(mode, where);
        bd.skinRequired = boolean(b, "skin", false, where);
        // Registered before the push, because moving `bd` empties the name used as the key. The
        // index stored is the place the bone is about to take in the list.
        d.boneIndex_[bd.name] = bd.index;
        d.bones.push_back(std::move(bd));
    }
}

void SkeletonJsonLoader::readSlots(const json& root) {
    const json* arr = member(root, "slots");
    if (!arr) return;
    if (!arr->is_array()) fail("slots", "expected an array");
    for (const auto& s : *arr) {
        std::string where = "slot " + std::to_string(d.slots.size());
        requireObject(s, where);
        SlotData sd;
        sd.name = str(s, "name", "", where);
        if (sd.name.empty()) fail(where, "has no name");
        where = "slot " + q(sd.name);
        if (d.slotIndex_.count(sd.name)) fail(where, "defined twice");
        sd.index = int(d.slots.size());
        std::string bone = str(s, "bone", "", where);
        sd.bone = d.findBone(bone);
        // A slot without a bone ends here as well: the name is then empty, and readBones lets no
        // bone have an empty name.
        if (sd.bone < 0) fail(where, "bone " + q(bone) + " is not defined");
        sd.color = color(s, "color", Color4F{}, true, where);
        // The presence of the key turns on the dark colour, whatever its value: an empty string
        // still counts and gives black. One such slot marks the whole skeleton.
        if (member(s, "dark")) {
            sd.hasDark = true;
            d.hasDarkColors = true;
            // Read without alpha, so dark.a stays 1 even when the file gives eight digits.
            sd.dark = color(s, "dark", Color4F{0, 0, 0, 1}, false, where);
        }
        // Kept as a key and not checked, since the skins that would hold the attachment are read
        // later.
        sd.attachment = str(s, "attachment", "", where);
        std::string blend = str(s, "blend", "normal", where);
        if (blend == "normal") sd.blend = SlotBlend::Normal;
        else if (blend == "additive") sd.blend = SlotBlend::Additive;
        else if (blend == "multiply") sd.blend = SlotBlend::Multiply;
        else if (blend == "screen") sd.blend = SlotBlend::Screen;
        else fail(where, "unknown blend mode " + q(blend));
        d.slotIndex_[sd.name] = sd.index;
        d.slots.push_back(std::move(sd));
    }
}

// --- constraints ------------------------------------------------------------------------------

int SkeletonJsonLoader::boneNamed(const std::string& name, const std::string& where) {
    // A missing name reaches this as an empty string and fails too, so callers can pass an
    // optional field straight in to make it required.
    int b = d.findBone(name);
    if (b < 0) fail(where, "bone " + q(name) + " is not defined");
    return b;
}

// Returns the bone indices in file order, which matters to the two-bone check for ik constraints.
// The list must hold at least one bone and none twice.
std::vector<int> SkeletonJsonLoader::boneList(const json& c, const std::string& where) {
    std::vector<int> out;
    const json* bones = member(c, "bones");
    if (!bones || !bones->is_array() || bones->empty()) fail(where, "needs a list of \"bones\"");
    for (const auto& b : *bones) {
        if (!b.is_string()) fail(where, "a bone name is not a string");
        int bi = boneNamed(b.get<std::string>(), where);
        if (std::find(out.begin(), out.end(), bi) != out.end()) fail(where, "lists bone " + q(b.get<std::string>()) + " twice");
        out.push_back(bi);
    }
    return out;
}

namespace {

// Reads the fields all four constraint kinds share. `where` is an output as well: it starts as "ik
// constraint 2" and becomes the quoted name once that is known, so the caller's later messages
// name the constraint.
template <class C>
void readCommon(C& c, const json& j, size_t index, const char* kind, std::string& where) {
    where = std::string(kind) + " constraint " + std::to_string(index);
    requireObject(j, where);
    c.name = str(j, "name", "", where);
    if (c.name.empty()) fail(where, "has no name");
    where = std::string(kind) + " constraint " + q(c.name);
    // Callers pass the size of the list before they push, so `index` is always the constraint's
    // place in its own list.
    c.index = int(index);
    c.order = wholeNum(j, "order", 0, -(1 << 24), 1 << 24, where);
    c.skinRequired = boolean(j, "skin", false, where);
}

template <class C>
void noDuplicate(const std::vector<C>& list, const std::string& name, const std::string& where) {
    // Compares within one kind only, so an ik and a path constraint may share a name. It has to
    // run before the new constraint is pushed, or it would find itself.
    for (const auto& c : list)
        if (c.name == name) fail(where, "defined twice");
}

// The 4.x mix name, else the 3.8 one.
float mixValue(const json& j, bool v4, const char* name4, const char* name38, float def, const std::string& where) {
    // Before 4.x the preference is reversed. The less favoured name serves as the default of the
    // other: in a 4.x file with only "rotateMix": 0.5 the result is 0.5, and with neither name it
    // is `def`. Both are read, so a bad value under either is an error.
    return v4 ? num(j, name4, num(j, name38, def, where), where) : num(j, name38, num(j, name4, def, where), where);
}

}  // namespace

// Reads the four kinds one after the other, each into a list of its own. A constraint is filled in
// a local object and pushed only when every check has passed. Bones and slots must already be
// loaded.
void SkeletonJsonLoader::readConstraints(const json& root) {
    if (const json* arr = member(root, "ik")) {
        if (!arr->is_array()) fail("ik", "expected an array");
        for (const auto& j : *arr) {
            IkConstraintData c;
            std::string where;
            readCommon(c, j, d.ik.size(), "ik", where);
            noDuplicate(d.ik, c.name, where);
            c.bones = boneList(j, where);
            if (c.bones.size() > 2) fail(where, "constrains more than two bones");
            // With two bones the first must be the direct parent of the second, so the order in
            // the file counts: [upper, lower] passes and [lower, upper] is refused.
            if (c.bones.size() == 2 && d.bones[size_t(c.bones[1])].parent != c.bones[0])
                fail(where, "its second bone is not a child of the first");
            c.target = boneNamed(str(j, "target", "", where), where);
            // A bone that is both moved and aimed at would chase its own result.
            if (std::find(c.bones.begin(), c.bones.end(), c.target) != c.bones.end()) fail(where, "targets its own bone");
            c.mix = num(j, "mix", 1, where);
            c.softness = num(j, "softness", 0, where) * scale;
            // The flag becomes a sign: 1 when true or missing, -1 when false.
            c.bendDirection = boolean(j, "bendPositive", true, where) ? 1 : -1;
            c.compress = boolean(j, "compress", false, where);
            c.stretch = boolean(j, "stretch", false, where);
            c.uniform = boolean(j, "uniform", false, where);
            d.ik.push_back(std::move(c));
        }
    }
    if (const json* arr = member(root, "transform")) {
        if (!arr->is_array()) fail("transform", "expected an array");
        for (const auto& j : *arr) {
            TransformConstraintData c;
            std::string where;
            readCommon(c, j, d.transform.size(), "transform", where);
            noDuplicate(d.transform, c.name, where);
            c.bones = boneList(j, where);
            c.target = boneNamed(str(j, "target", "", where), where);
            if (std::find(c.bones.begin(), c.bones.end(), c.target) != c.bones.end()) fail(where, "targets its own bone");
            c.local = boolean(j, "local", false, where);
            c.relative = boolean(j, "relative", false, where);
            c.offsetRotation = num(j, "rotation", 0, where);
            // The x and y offsets are distances and follow the load scale; the rotation, scale and
            // shear offsets do not.
            c.offsetX = num(j, "x", 0, where) * scale;
            c.offsetY = num(j, "y", 0, where) * scale;
            c.offsetScaleX = num(j, "scaleX", 0, where);
            c.offsetScaleY = num(j, "scaleY", 0, where);
            c.offsetShearY = num(j, "shearY", 0, where);
            c.mixRotate = mixValue(j, v4, "mixRotate", "rotateMix", 1, where);
            c.mixX = mixValue(j, v4, "mixX", "translateMix", 1, where);
            // 3.8 has one translate mix for both axes, so y copies x. In 4.x y has its own key but
            // defaults to x: "mixX": 0.5 alone gives 0.5 on both.
            c.mixY = v4 ? num(j, "mixY", c.mixX, where) : c.mixX;
            c.mixScaleX = mixValue(j, v4, "mixScaleX", "scaleMix", 1, where);
            // Same rule as for mixY: one shared value before 4.x, and from 4.x on a separate key
            // that falls back to x.
            c.mixScaleY = v4 ? num(j, "mixScaleY", c.mixScaleX, where) : c.mixScaleX;
            c.mixShearY = mixValue(j, v4, "mixShearY", "shearMix", 1, where);
            d.transform.push_back(std::move(c));
        }
    }
    if (const json* arr = member(root, "path")) {
        if (!arr->is_array()) fail("path", "expected an array");
        for (const auto& j : *arr) {
            PathConstraintData c;
            std::string where;
            readCommon(c, j, d.path.size(), "path", where);
            noDuplicate(d.path, c.name, where);
            c.bones = boneList(j, where);
            std::string slot = str(j, "target", "", where);
            // Unlike the ik and transform kinds, the target here is a slot and not a bone, because
            // the path to follow is an attachment shown on a slot.
            c.targetSlot = d.findSlot(slot);
            if (c.targetSlot < 0) fail(where, "target slot " + q(slot) + " is not defined");
            std::string pm = str(j, "positionMode", "percent", where);
            if (pm == "percent") c.positionMode = PositionMode::Percent;
            else if (pm == "fixed") c.positionMode = PositionMode::Fixed;
            else fail(where, "unknown position mode " + q(pm));
            std::string sm = str(j, "spacingMode", "length", where);
            if (sm == "length") c.spacingMode = SpacingMode::Length;
            else if (sm == "fixed") c.spacingMode = SpacingMode::Fixed;
            else if (sm == "percent") c.spacingMode = SpacingMode::Percent;
            else if (sm == "proportional") c.spacingMode = SpacingMode::Proportional;
            else fail(where, "unknown spacing mode " + q(sm));
            std::string rm = str(j, "rotateMode", "tangent", where);
            if (rm == "tangent") c.rotateMode = RotateMode::Tangent;
            else if (rm == "chain") c.rotateMode = RotateMode::Chain;
            else if (rm == "chainScale") c.rotateMode = RotateMode::ChainScale;
            else fail(where, "unknown rotate mode " + q(rm));
            c.offsetRotation = num(j, "rotation", 0, where);
            c.position = num(j, "position", 0, where);
            // A fixed position is a distance and takes the load scale: 120 at scale 0.5 becomes
            // 60. A percent position is a fraction of the path and would be wrong if scaled. The
            // mode must therefore be known first.
            if (c.positionMode == PositionMode::Fixed) c.position *= scale;
            c.spacing = num(j, "spacing", 0, where);
            // Length and fixed spacing are distances too; percent and proportional spacing are
            // ratios and stay as they are.
            if (c.spacingMode == SpacingMode::Length || c.spacingMode == SpacingMode::Fixed) c.spacing *= scale;
            c.mixRotate = mixValue(j, v4, "mixRotate", "rotateMix", 1, where);
            c.mixX = mixValue(j, v4, "mixX", "translateMix", 1, where);
            c.mixY = v4 ? num(j, "mixY", c.mixX, where) : c.mixX;
            d.path.push_back(std::move(c));
        }
    }
    if (const json* arr = member(root, "physics")) {
        if (!arr->is_array()) fail("physics", "expected an array");
        for (const auto& j : *arr) {
            PhysicsConstraintData c;
            std::string where;
            readCommon(c, j, d.physics.size(), "physics", where);
            noDuplicate(d.physics, c.name, where);
            c.bone = boneNamed(str(j, "bone", "", where), where);
            c.x = num(j, "x", 0, where);
            c.y = num(j, "y", 0, where);
            c.rotate = num(j, "rotate", 0, where);
            c.scaleX = num(j, "scaleX", 0, where);
            c.shearX = num(j, "shearX", 0, where);
            // The default goes through the scale like a value from the file: at scale 0.5 a
            // missing limit becomes 2500.
            c.limit = num(j, "limit", 5000, where) * scale;
            float fps = num(j, "fps", 60, where);
            // Checked before the division: 0 would give an infinite step and a negative rate a
            // negative one. 60 gives a step of 1/60 second.
            if (!(fps > 0)) fail(where, "\"fps\" must be above 0");
            c.step = 1 / fps;
            c.inertia = num(j, "inertia", 0.5f, where);
            c.strength = num(j, "strength", 100, where);
            c.damping = num(j, "damping", 0.85f, where);
            float mass = num(j, "mass", 1, where);
            // Stored as the inverse, so zero has to be refused here. A mass of 4 is kept as 0.25.
            if (!(mass > 0)) fail(where, "\"mass\" must be above 0");
            c.massInverse = 1 / mass;
            c.wind = num(j, "wind", 0, where);
            c.gravity = num(j, "gravity", 0, where);
            c.mix = num(j, "mix", 1, where);
            c.inertiaGlobal = boolean(j, "inertiaGlobal", false, where);
            c.strengthGlobal = boolean(j, "strengthGlobal", false, where);
            c.dampingGlobal = boolean(j, "dampingGlobal", false, where);
            c.massGlobal = boolean(j, "massGlobal", false, where);
            c.windGlobal = boolean(j, "windGlobal", false, where);
            c.gravityGlobal = boolean(j, "gravityGlobal", false, where);
            c.mixGlobal = boolean(j, "mixGlobal", false, where);
            d.physics.push_back(std::move(c));
        }
    }
}

void SkeletonJsonLoader::readEvents(const json& root) {
    const json* events = member(root, "events");
    if (!events) return;
    requireObject(*events, "events");
    // Events are keyed by name in the file, and a JSON object keeps one entry per key, so no check
    // for duplicates is needed.
    for (const auto& [name, e] : events->items()) {
        std::string where = "event " + q(name);
        requireObject(e, where);
        auto ed = std::make_unique<EventData>();
        ed->name = name;
        ed->intValue = wholeNum(e, "int", 0, -(1 << 30), 1 << 30, where);
        ed->floatValue = num(e, "float", 0, where);
        ed->stringValue = str(e, "string", "", where);
        ed->audioPath = str(e, "audio", "", where);
        ed->volume = num(e, "volume", 1, where);
        ed->balance = num(e, "balance", 0, where);
        // Each event is a heap object of its own, so its address stays the same while the list
        // grows.
        d.events.push_back(std::move(ed));
    }
}

// --- skins and attachments ----------------------------------------------------------------------

void SkeletonJsonLoader::readSkins(const json& root) {
    const json* skins = member(root, "skins");
    if (!skins) return;
    // The array form gives each skin a name, optional bones and constraints, and its attachments.
    // The object form maps a skin name directly to its attachments and has no place for the rest.
    if (skins->is_array()) {
        for (const auto& s : *skins) {
            std::string where = "skin " + std::to_string(d.skins.size());
            requireObject(s, where);
            std::string name = str(s, "name", "", where);
            if (name.empty()) fail(where, "has no name");
            where = "skin " + q(name);
            // The skin is already in `d` when this returns, and the lines below fill it in place.
            auto skin = newSkin(name, where);
            if (const json* bones = member(s, "bones")) {
                if (!bones->is_array()) fail(where, "\"bones\" is not an array");
                for (const auto& b : *bones) {
                    if (!b.is_string()) fail(where, "a bone name is not a string");
                    skin->bones.push_back(boneNamed(b.get<std::string>(), where));
                }
            }
            readSkinConstraints(*skin, s, where);
            if (const json* atts = member(s, "attachments")) readSkinAttachments(*skin, *atts, where);
        }
    } else if (skins->is_object()) {
        for (const auto& [name, atts] : skins->items()) {
            std::string where = "skin " + q(name);
            auto skin = newSkin(name, where);
            readSkinAttachments(*skin, atts, where);
        }
    } else {
        fail("skins", "expected an array or an object");
    }
    // Stays null when no skin has that name.
    d.defaultSkin = d.findSkin("default");
}

void SkeletonJsonLoader::readSkinConstraints(Skin& skin, const json& s, const std::string& where) {
    // One walk serves all four kinds; only the key, the output list and the look-up differ. A
    // missing key leaves the list empty, while an unknown name is an error.
    auto names = [&](const char* key, std::vector<int>& out, auto find) {
        const json* arr = member(s, key);
        if (!arr) return;
        if (!arr->is_array()) fail(where, q(key) + " is not an array");
        for (const auto& n : *arr) {
            if (!n.is_string()) fail(where, "a constraint name is not a string");
            int i = find(n.get<std::string>());
            if (i < 0) fail(where, std::string(key) + " constraint " + q(n.get<std::string>()) + " is not defined");
            out.push_back(i);
        }
    };
    // Makes a look-up by name for one constraint list. It holds the list by reference, which works
    // because the lists belong to `d` and were completed by readConstraints before any skin is
    // read.
    auto finder = [](const auto& list) {
        return [&list](const std::string& n) {
            for (const auto& c : list)
                if (c.name == n) return c.index;
            return -1;
        };
    };
    names("ik", skin.ik, finder(d.ik));
    names("transform", skin.transform, finder(d.transform));
    names("path", skin.path, finder(d.path));
    names("physics", skin.physics, finder(d.physics));
}

Skin* SkeletonJsonLoader::newSkin(const std::string& name, const std::string& where) {
    if (d.findSkin(name)) fail(where, "defined twice");
    auto skin = std::make_unique<Skin>();
    skin->name = name;
    // One map per slot, so find can index by slot directly. This needs the full slot count, which
    // is why slots are read first.
    skin->attachments.resize(d.slots.size());
    d.skins.push_back(std::move(skin));
    // The pointer stays good as more skins are added: the vector may move its unique_ptrs, but not
    // the skins they own.
    return d.skins.back().get();
}

void SkeletonJsonLoader::readSkinAttachments(Skin& skin, const json& atts, const std::string& where) {
    requireObject(atts, where + ": attachments");
    for (const auto& [slotName, entries] : atts.items()) {
        int slot = d.findSlot(slotName);
        std::string w = where + ": slot " + q(slotName);
        if (slot < 0) fail(w, "is not defined");
        requireObject(entries, w);
        for (const auto& [key, a] : entries.items()) {
            std::string aw = w + ": attachment " + q(key);
            requireObject(a, aw);
            // Counts over all skins together, not per skin. The count goes up before the test, so
            // exactly kMaxAttachments are still accepted.
            if (++attachmentCount > kMaxAttachments)
                fail(aw, "more attachments than a skeleton may have (" + std::to_string(kMaxAttachments) + ")");
            auto att = readAttachment(a, key, slot, aw);
            // Only ownership moves; the attachment keeps its heap address. The raw pointers in
            // `links`, `regionOf_` and `regionUVs_` depend on that.
            if (att) skin.attachments[size_t(slot)][key] = std::move(att);
        }
    }
}

// Uses the attachment itself as scratch space: for every picture `fit` writes the page, corners
// and UVs into `att`, and the result is copied out into that frame. For a mesh, the unmapped UVs
// must be in `regionUVs_` before this is called.
void SkeletonJsonLoader::readSequence(Attachment& att, const json& seq, const std::string& where,
                                      const std::function<void(const AtlasRegion*)>& fit) {
    std::string sw = where + ": sequence";
    requireObject(seq, sw);
    auto sq = std::make_shared<FrameSequence>();
    int count = wholeNum(seq, "count", 0, 0, 1 << 12, sw);
    if (count <= 0) fail(sw, "has no frames");
    sq->start = wholeNum(seq, "start", 1, 0, 1 << 20, sw);
    sq->digits = wholeNum(seq, "digits", 0, 0, 9, sw);
    // The upper limit count - 1 keeps the setup frame inside the list; count is known to be at
    // least 1 by now.
    sq->setup = wholeNum(seq, "setup", 0, 0, count - 1, sw);
    sq->frames.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(sq->start + i);
        // Pads on the left up to `digits`: start 1 with 2 digits gives "01", "02" and so on up to
        // "10". A number that is already longer stays whole.
        if (int(n.size()) < sq->digits) n.insert(0, size_t(sq->digits) - n.size(), '0');
        const AtlasRegion* r = findRegion(att.path + n, where);
        fit(r);
        FrameSequence::Frame& f = sq->frames[size_t(i)];
        // When the picture is missing, `fit` leaves the previous frame's values in `att`. Taking
        // att.page here would draw that old picture again, so the page is forced to -1.
        f.page = r ? att.page : -1;
        std::copy_n(att.offset, 8, f.offset);
        std::copy_n(att.uvs, 8, f.uvs);
        f.meshUVs = att.meshUVs;
    }
    // Without a key the setup frame shows, as though there were no sequence.
    const FrameSequence::Frame& f = sq->frame(-1);
    // After the loop `att` holds the last picture fitted, so the setup frame has to be copied back
    // over it.
    att.page = f.page;
    std::copy_n(f.offset, 8, att.offset);
    std::copy_n(f.uvs, 8, att.uvs);
    att.meshUVs = f.meshUVs;
    att.sequence = std::move(sq);
    att.sequenced = true;
}

const AtlasRegion* SkeletonJsonLoader::findRegion(const std::string& path, const std::string& where) {
    // A missing picture is only a warning: the attachment is still loaded, with page -1. Data
    // without an atlas ends up the same way, with a warning for each look-up.
    const AtlasRegion* r = d.atlas ? d.atlas->findRegion(path) : nullptr;
    if (!r)
        logWarning("[skeleton] skeleton \"%s\": %s: picture \"%s\" is not in the atlas; it is not drawn",
                   d.name.c_str(), where.c_str(), path.c_str());
    return r;
}

std::unique_ptr<Attachment> SkeletonJsonLoader::readAttachment(const json& a, const std::string& key, int slot,
                                                               const std::string& where) {
    std::string type = str(a, "type", "region", where);
    auto att = std::make_unique<Attachment>();
    // The defaults chain: the name falls back to the skin key and the path to the name. With key
    // "arm" and nothing else, the picture looked for is "arm".
    att->name = str(a, "name", key, where);
    att->path = str(a, "path", att->name, where);
    att->color = color(a, "color", Color4F{}, true, where);
    const json* seq = member(a, "sequence");
    if (type == "region") {
        att->type = Attachment::Type::Region;
        float x = num(a, "x", 0, where) * scale, y = num(a, "y", 0, where) * scale;
        float rot = num(a, "rotation", 0, where);
        float sx = num(a, "scaleX", 1, where), sy = num(a, "scaleY", 1, where);
        float w = num(a, "width", 32, where) * scale, h = num(a, "height", 32, where) * scale;
        // Holds the placement values so that readSequence can apply the same placement to every
        // picture. The captures are references to locals, so the function must not be kept after
        // this call. On null, `att` is left as it was.
        auto fit = [&](const AtlasRegion* r) {
            if (r) setRegion(*att, *r, x, y, rot, sx, sy, w, h);
        };
        if (seq) readSequence(*att, *seq, where, fit);
        else fit(findRegion(att->path, where));
        return att;
    }
    if (type == "mesh" || type == "linkedmesh") {
        att->type = Attachment::Type::Mesh;
        if (type == "mesh") readMesh(*att, a, where);
        if (type == "linkedmesh") {
            std::string parent = str(a, "parent", "", where);
            if (parent.empty()) fail(where, "linked mesh has no parent");
            // The same switch has another name in 4.x: "timelines" instead of "deform". Either way
            // it defaults to true.
            bool inherit = boolean(a, v4 ? "timelines" : "deform", true, where);
            // Resolved later, because the parent may sit in a skin not read yet. Until then the
            // mesh has no geometry and its vertexCount is 0, which resolveLinks uses to tell that
            // it is unfinished. The entry points into the JSON document for the sequence.
            links.push_back({att.get(), str(a, "skin", "default", where), parent, slot, inherit, where, seq});
            // The geometry comes from the parent once every skin is read; keep the region for its UVs.
            const AtlasRegion* region = seq ? nullptr : findRegion(att->path, where);
            if (region) att->page = region->page;
            // Stored even when null, so that resolveLinks can finish the mesh without searching,
            // and warning, a second time. With a sequence the pictures are looked up per frame
            // there.
            regionOf_[att.get()] = region;
            return att;
        }
        // Relies on readMesh having run above, since mapMeshUVs starts from the UVs that it saved
        // for this mesh.
        auto fit = [&](const AtlasRegion* r) {
            if (r) mapMeshUVs(*att, *r);
        };
        if (seq) readSequence(*att, *seq, where, fit);
        else fit(findRegion(att->path, where));
        return att;
    }
    if (type == "path") {
        att->type = Attachment::Type::Path;
        readPath(*att, a, where);
        return att;
    }
    if (type == "boundingbox" || type == "clipping") {
        att->type = type == "clipping" ? Attachment::Type::Clipping : Attachment::Type::BoundingBox;
        int count = wholeNum(a, "vertexCount", 0, 0, 65535, where);
        const json* verts = member(a, "vertices");
        if (!verts || !verts->is_array()) fail(where, type + " needs a \"vertices\" array");
        readVertices(*att, *verts, count, where);
        if (att->type == Attachment::Type::Clipping) {
            std::string end = str(a, "end", "", where);
            // No "end" means -1, which masks all later slots. A name that matches no slot also
            // looks up as -1, so it must be refused on the next line or it would silently mean the
            // same.
            att->endSlot = end.empty() ? -1 : d.findSlot(end);
            if (!end.empty() && att->endSlot < 0) fail(where, "clipping end slot " + q(end) + " is not defined");
        }
        return att;
    }
    if (type == "point") {
        att->type = Attachment::Type::Point;
        att->pointX = num(a, "x", 0, where) * scale;
        att->pointY = num(a, "y", 0, where) * scale;
        att->pointRotation = num(a, "rotation", 0, where);
        return att;
    }
    fail(where, "unknown attachment type " + q(type));
}

// Places the packed rectangle where it sat in the original picture. Example: an original of 100 x
// 50, trimmed to 80 x 40 with offsets 10 and 5, and shown at w 100 and h 50 with scale 1, gives x
// from -50 + 10 = -40 to 40 and y from -25 + 5 = -20 to 20. At w 50, rsx is 0.5 and x runs from
// -20 to 20.
void SkeletonJsonLoader::setRegion(Attachment& att, const AtlasRegion& r, float x, float y, float rot, float sx,
                                   float sy, float w, float h) {
    att.page = r.page;
    float W = float(r.originalWidth), H = float(r.originalHeight);
    // Units per picture pixel, including the attachment's own scale. An original size of 0 gives a
    // factor of 0, and so a quad without area, instead of a division by zero.
    float rsx = W > 0 ? w / W * sx : 0, rsy = H > 0 ? h / H * sy : 0;
    float x1 = -w / 2 * sx + r.offsetX * rsx, y1 = -h / 2 * sy + r.offsetY * rsy;
    float x2 = x1 + float(r.width) * rsx, y2 = y1 + float(r.height) * rsy;
    float rad = rot * kPi / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const float corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1};
    for (int i = 0; i < 4; ++i) {
        float px = corners[i * 2], py = corners[i * 2 + 1];
        // The corners are scaled first, then rotated about the attachment's centre, and only then
        // moved by x and y, so the rotation does not swing the position around the bone.
        att.offset[i * 2] = px * cs - py * sn + x;
        att.offset[i * 2 + 1] = px * sn + py * cs + y;
    }
    float u = r.u, v = r.v, u2 = r.u2, v2 = r.v2;
    // The UVs must follow the corner order of `offset`: bottom-left, top-left, top-right,
    // bottom-right. v2 is the lower edge, since v grows downwards on the page. For a picture
    // packed at 90 degrees the same four corners are taken one step round: its top-left lies at u,
    // v2.
    const float plain[8] = {u, v2, u, v, u2, v, u2, v2};
    const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
    std::copy_n(r.degrees == 90 ? turned : plain, 8, att.uvs);
}

void SkeletonJsonLoader::readVertices(Attachment& att, const json& verts, int vertexCount, const std::string& where) {
    att.vertexCount = vertexCount;
    // The format is told by length alone: exactly two numbers per vertex means plain x, y pairs.
    // Any other length is read as weighted.
    if (verts.size() == size_t(vertexCount) * 2) {
        att.vertices.reserve(verts.size());
        for (const auto& v : verts) att.vertices.push_back(numValue(v, where + ": vertices") * scale);
        return;
    }
    size_t i = 0, n = verts.size();
    int bones = int(d.bones.size());
    // Each vertex is a count followed by bone, x, y and weight for every influence. At scale 1 the
    // vertex 2, 0, 5, 6, 0.75, 3, 1, 2, 0.25 puts 2, 0, 3 into `bones` and 5, 6, 0.75, 1, 2, 0.25
    // into `vertices`.
    for (int vi = 0; vi < vertexCount; ++vi) {
        if (i >= n) fail(where, "weighted vertices end early");
        int count = intValue(verts[i++], 0, bones, where + ": vertices");
        // Makes sure all four numbers of every influence are there, so the reads below need no
        // check of their own. i is at most n here, so the subtraction cannot wrap.
        if (n - i < size_t(count) * 4) fail(where, "weighted vertices end early");
        att.bones.push_back(count);
        for (int k = 0; k < count; ++k) {
            att.bones.push_back(intValue(verts[i++], 0, bones - 1, where + ": vertex bone"));
            att.vertices.push_back(numValue(verts[i++], where + ": vertices") * scale);
            att.vertices.push_back(numValue(verts[i++], where + ": vertices") * scale);
            // The weight is a share and not a distance, so it is not scaled.
            att.vertices.push_back(numValue(verts[i++], where + ": vertices"));
        }
    }
    // Leftover numbers mean the count and the data disagree, and the vertices read so far may have
    // been cut in the wrong places.
    if (i != n) fail(where, "\"vertices\" has more numbers than the vertices call for");
}

void SkeletonJsonLoader::readMesh(Attachment& att, const json& a, const std::string& where) {
    const json* uvs = member(a, "uvs");
    const json* tris = member(a, "triangles");
    const json* verts = member(a, "vertices");
    if (!uvs || !uvs->is_array() || !tris || !tris->is_array() || !verts || !verts->is_array())
        fail(where, "mesh needs \"uvs\", \"triangles\" and \"vertices\" arrays");
    if (uvs->size() % 2 || uvs->empty()) fail(where, "\"uvs\" must hold u,v pairs");
    if (uvs->size() / 2 > 65535) fail(where, "mesh has too many vertices");
    // The UV pairs decide the number of vertices; the triangles, hull and positions are all
    // checked against it.
    int count = int(uvs->size() / 2);
    att.meshUVs.reserve(uvs->size());
    for (const auto& v : *uvs) att.meshUVs.push_back(numValue(v, where + ": uvs"));
    // A copy of the UVs as written. att.meshUVs is overwritten with page coordinates, while
    // sequences and linked meshes have to map from the originals again.
    regionUVs_[&att] = att.meshUVs;
    if (tris->size() % 3) fail(where, "\"triangles\" must hold index triples");
    // The range check keeps every index on an existing vertex, and the limit of 65535 vertices
    // above means the cast to 16 bits loses nothing.
    for (const auto& t : *tris) att.triangles.push_back(uint16_t(intValue(t, 0, count - 1, where + ": triangles")));
    att.hullLength = wholeNum(a, "hull", 0, 0, count, where);
    readVertices(att, *verts, count, where);
}

void SkeletonJsonLoader::readPath(Attachment& att, const json& a, const std::string& where) {
    att.closed = boolean(a, "closed", false, where);
    att.constantSpeed = boolean(a, "constantSpeed", true, where);
    int count = wholeNum(a, "vertexCount", 0, 0, 65535, where);
    const json* verts = member(a, "vertices");
    if (!verts || !verts->is_array()) fail(where, "path needs a \"vertices\" array");
    readVertices(att, *verts, count, where);
    if (const json* lengths = member(a, "lengths")) {
        if (!lengths->is_array()) fail(where, "\"lengths\" is not an array");
        // Each length is compared with the largest so far, except the last. At scale 1, 10, 25, 0
        // is accepted, while 10, 5, 25 fails at the 5. Starting from 0 also refuses negative
        // lengths before the last.
        float prev = 0;
        for (const auto& l : *lengths) {
            float v = numValue(l, where + ": lengths") * scale;
            // Lengths run along the path; an open path's spare last one may be anything.
            if (v < prev && att.lengths.size() + 1 < lengths->size()) fail(where, "\"lengths\" run backwards");
            att.lengths.push_back(v);
            prev = std::max(prev, v);
        }
    }
}

// Mesh UVs are relative to the original picture; map them to the packed rectangle on the page.
void SkeletonJsonLoader::mapMeshUVs(Attachment& att, const AtlasRegion& r) {
    att.page = r.page;
    // Always starts from the saved originals and never from att.meshUVs, so calling this once per
    // picture does not map UVs that are already mapped.
    const std::vector<float>& src = regionUVs_[&att];
    att.meshUVs.resize(src.size());
    float W = float(r.originalWidth), H = float(r.originalHeight);
    // A packed size of 0 is replaced by 1 to avoid dividing by zero.
    float w = r.width > 0 ? float(r.width) : 1, h = r.height > 0 ? float(r.height) : 1;
    for (size_t i = 0; i + 1 < src.size(); i += 2) {
        // Converts to pixels of the original, takes off the trimmed margin and divides by the
        // packed size. With an original width of 100, offset 10 and packed width 80, 0.1 gives 0
        // and 0.5 gives 40 / 80 = 0.5. Points in the trimmed margin fall outside 0 to 1.
        float px = (src[i] * W - r.offsetX) / w;
        // offsetY is measured from the bottom but v from the top, so the margin to take off is
        // what remains above: with height 50, packed 40 and offset 5, that is 5 pixels.
        float py = (src[i + 1] * H - (H - float(r.height) - r.offsetY)) / h;
        if (r.degrees == 90) {
            // On a turned picture, going down the picture moves along u, and going right moves
            // from v2 back to v. The top-left point (0, 0) lands on u, v2, the same corner
            // setRegion gives it.
            att.meshUVs[i] = r.u + py * (r.u2 - r.u);
            att.meshUVs[i + 1] = r.v2 - px * (r.v2 - r.v);
        } else {
            att.meshUVs[i] = r.u + px * (r.u2 - r.u);
            att.meshUVs[i + 1] = r.v + py * (r.v2 - r.v);
        }
    }
}

// Gives each linked mesh its parent's geometry, in the order the links were read. A parent may
// itself be a linked mesh, but only one that was finished earlier in this loop.
void SkeletonJsonLoader::resolveLinks() {
    for (auto& l : links) {
        const Skin* skin = d.findSkin(l.skin);
        if (!skin) fail(l.where, "linked mesh skin " + q(l.skin) + " is not defined");
        const Attachment* parent = skin->find(l.slot, l.parent);
        // A linked mesh still waiting for its own parent has type Mesh but no vertices, so the
        // vertexCount test refuses it, and copying from it can't leave an empty mesh behind.
        if (!parent || parent->type != Attachment::Type::Mesh || parent->vertexCount == 0)
            fail(l.where, "linked mesh parent " + q(l.parent) + " is not a mesh of that slot");
        Attachment& m = *l.mesh;
        m.bones = parent->bones;
        m.vertices = parent->vertices;
        m.triangles = parent->triangles;
        m.vertexCount = parent->vertexCount;
        m.hullLength = parent->hullLength;
        // Takes the parent's own target and not the parent, so along a chain of inheriting links
        // all of them point at the mesh whose deform keys count. Without inheritance the mesh
        // answers to itself.
        m.timelineAttachment = l.inheritDeform ? parent->timelineAttachment : &m;
        // The unmapped UVs are copied, not the parent's page UVs, because this mesh may show
        // another picture. They must be in place before `fit` runs.
        regionUVs_[&m] = regionUVs_[parent];
        m.meshUVs = regionUVs_[&m];
        auto fit = [&](const AtlasRegion* r) {
            if (r) mapMeshUVs(m, *r);
            else m.page = -1;
        };
        // The sequence comes first: for those meshes the stored region is null and would only mark
        // the mesh as having no picture.
        if (l.sequence) readSequence(m, *l.sequence, l.where, fit);
        else fit(regionOf_[&m]);
    }
}

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& jsonText, std::shared_ptr<Atlas> atlas,
                                                  float scale, const std::string& jsonName) {
    auto data = std::make_shared<SkeletonData>();
    // Set before loading, because findRegion puts this name in its warnings.
    data->name = jsonName;
    data->atlas = std::move(atlas);
    // Numbers are range-checked before they are multiplied by the scale, so an infinite or NaN
    // scale would get past those checks and into every position.
    if (!std::isfinite(scale)) {
        logWarning("[skeleton] cannot load \"%s\": the scale is not a number", jsonName.c_str());
        return nullptr;
    }
    // Measured before it is parsed: nesting and size far beyond the format are refused here.
    json root = files::parseJson(jsonText, files::kSkeletonJson, jsonName);
    if (root.is_discarded()) return nullptr;
    try {
        // The loader keeps pointers into both `root` and `*data`, so it lives only inside this
        // block, while both still exist.
        SkeletonJsonLoader loader(*data);
        loader.scale = scale;
        loader.load(root);
    } catch (const LoadError& e) {
        logWarning("[skeleton] bad skeleton \"%s\": %s", jsonName.c_str(), e.msg.c_str());
        return nullptr;
    } catch (const std::exception& e) {
        logWarning("[skeleton] bad skeleton \"%s\": %s", jsonName.c_str(), e.what());
        return nullptr;
    }
    return data;
}

}  // namespace ww
