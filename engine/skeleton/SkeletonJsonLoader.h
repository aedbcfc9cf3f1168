// The skeleton JSON reader's internals, shared by its two halves: the setup part (bones, slots,
// constraints, skins, events) and the animations. Internal to the skeleton runtime.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace ww {

namespace skeljson {

using json = nlohmann::json;

// What a skeleton may hold at most, each far beyond real rigs; numbers beyond kMaxMagnitude (in
// pixels, degrees, seconds or factors) are no art but damage.
constexpr size_t kMaxBones = 1000;
constexpr size_t kMaxSlots = 1000;
constexpr size_t kMaxConstraints = 256;
constexpr size_t kMaxSkins = 256;
constexpr size_t kMaxEvents = 1024;
constexpr size_t kMaxAnimations = 1024;
constexpr int kMaxAttachments = 8192;
constexpr float kMaxMagnitude = 1e6f;

struct LoadError {
    std::string msg;
};

[[noreturn]] void fail(const std::string& where, const std::string& what);
std::string q(const std::string& s);
const json& requireObject(const json& j, const std::string& where);
// The member of that key, or null when it is missing or null.
const json* member(const json& o, const char* key);
float num(const json& o, const char* key, float def, const std::string& where);
float numValue(const json& v, const std::string& where);
int intValue(const json& v, int lo, int hi, const std::string& where);
int wholeNum(const json& o, const char* key, int def, int lo, int hi, const std::string& where);
std::string str(const json& o, const char* key, const std::string& def, const std::string& where);
bool boolean(const json& o, const char* key, bool def, const std::string& where);
// RRGGBBAA, or RRGGBB (alpha stays as given) when `withAlpha` is false.
Color4F color(const json& o, const char* key, Color4F def, bool withAlpha, const std::string& where);
Inherit inheritMode(const std::string& s, const std::string& where);
// The largest "time" anywhere below `j`, for the parts of an animation that are not played.
float maxTime(const json& j, int depth);

}  // namespace skeljson

struct SkeletonJsonLoader {
    using json = skeljson::json;
    explicit SkeletonJsonLoader(SkeletonData& data) : d(data) {}
    SkeletonData& d;
    float scale = 1;
    bool v4 = false;
    bool v37 = false;
    int attachmentCount = 0;

    void load(const json& root);

    // --- setup (SkeletonJson.cpp) ---
    void readBones(const json& root);
    void readSlots(const json& root);
    void readConstraints(const json& root);
    void readEvents(const json& root);
    void readSkins(const json& root);
    Skin* newSkin(const std::string& name, const std::string& where);
    void readSkinConstraints(Skin& skin, const json& s, const std::string& where);
    void readSkinAttachments(Skin& skin, const json& atts, const std::string& where);
    // A "sequence": `fit` sets the attachment up for each frame's region (null when missing), and
    // the frames keep what it set; the setup frame's stays.
    void readSequence(Attachment& att, const json& seq, const std::string& where,
                      const std::function<void(const AtlasRegion*)>& fit);
    const AtlasRegion* findRegion(const std::string& path, const std::string& where);
    std::unique_ptr<Attachment> readAttachment(const json& a, const std::string& key, int slot,
                                               const std::string& where);
    void setRegion(Attachment& att, const AtlasRegion& r, float x, float y, float rot, float sx, float sy, float w,
                   float h);
    // Vertices of a mesh or path: x,y pairs, or per vertex a bone count and (bone, x, y, weight) groups.
    void readVertices(Attachment& att, const json& verts, int vertexCount, const std::string& where);
    void readMesh(Attachment& att, const json& a, const std::string& where);
    void readPath(Attachment& att, const json& a, const std::string& where);
    void mapMeshUVs(Attachment& att, const AtlasRegion& r);
    void resolveLinks();
    std::vector<int> boneList(const json& c, const std::string& where);
    int boneNamed(const std::string& name, const std::string& where);

    struct PendingLink {
        Attachment* mesh;
        std::string skin, parent;
        int slot;
        bool inheritDeform;
        std::string where;
        const json* sequence;
    };
    std::vector<PendingLink> links;
    std::unordered_map<const Attachment*, const AtlasRegion*> regionOf_;
    std::unordered_map<const Attachment*, std::vector<float>> regionUVs_;

    // --- animations (SkeletonJsonAnimations.cpp) ---
    struct Key {
        float time;
        float v[7];
        const json* obj;
    };
    // Reads an array of keys; `values` fills each key's channel values.
    template <class Fn>
    std::vector<Key> readKeys(const json& arr, const std::string& where, Fn values);
    // Builds the curves of `keys`, scaling absolute bezier values of a 4.x file by each channel's
    // entry of `scales` (null: 1). A `percent` curve's 4.x handle values run 0..1 over each segment.
    Curves buildCurves(std::vector<Key>& keys, int channels, const float* scales, bool wrapRotation,
                       const std::string& where, bool percent = false);
    void readAnimations(const json& root);
    void addBoneTimeline(Animation& anim, int bone, std::vector<Key> keys, int channels, BoneProperty p0,
                         BoneProperty p1, float valueScale, bool wrap, const std::string& where);
    void readBoneTimelines(Animation& anim, const json& bones, const std::string& where);
    void addColorTimeline(Animation& anim, int slot, const json& arr, std::initializer_list<uint8_t> comps,
                          const std::string& tw, const char* lightKey, const char* darkKey, bool alphaValue);
    void readSlotTimelines(Animation& anim, const json& slots, const std::string& where);
    void readDrawOrder(Animation& anim, const json& arr, const std::string& where);
    void readEventKeys(Animation& anim, const json& arr, const std::string& where);
    void readIkTimelines(Animation& anim, const json& obj, const std::string& where);
    void readTransformTimelines(Animation& anim, const json& obj, const std::string& where);
    void readPathTimelines(Animation& anim, const json& obj, const std::string& where);
    void readPhysicsTimelines(Animation& anim, const json& obj, const std::string& where);
    // 3.8 "deform": skin, slot, attachment, keys; 4.x "attachments": the same with a "deform" level.
    void readDeforms(Animation& anim, const json& obj, bool nested, const std::string& where);
    void addDeform(Animation& anim, const Skin& skin, int slot, const std::string& key, const json& arr,
                   const std::string& where);
    void addSequenceTimeline(Animation& anim, const Skin& skin, int slot, const std::string& key, const json& arr,
                             const std::string& where);
};

template <class Fn>
std::vector<SkeletonJsonLoader::Key> SkeletonJsonLoader::readKeys(const json& arr, const std::string& where,
                                                                  Fn values) {
    using namespace skeljson;
    if (!arr.is_array()) fail(where, "expected an array of keys");
    std::vector<Key> keys;
    keys.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        std::string kw = where + " key " + std::to_string(i);
        const json& k = requireObject(arr[i], kw);
        Key key{num(k, "time", 0, kw), {0, 0, 0, 0, 0, 0, 0}, &k};
        if (key.time < 0) fail(kw, "\"time\" is negative");
        values(k, key.v, kw);
        keys.push_back(key);
    }
    // Exports are in time order; a hand-edited file might not be.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return keys;
}

}  // namespace ww
