// The shared, immutable part of a skeleton: bones, slots, constraints, skins with their attachments,
// events and the animations, loaded once from Spine JSON (3.7, 3.8, 4.x) plus an atlas, and cached by
// file and scale.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/ConstraintData.h"

namespace ww {

enum class Inherit : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
enum class SlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // always a lower index than the bone's own
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;  // degrees for angles
    Inherit inherit = Inherit::Normal;
    bool skinRequired = false;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;
    bool hasDark = false;
    Color4F dark{0, 0, 0, 1};
    std::string attachment;  // skin key of the setup attachment; empty: none
    SlotBlend blend = SlotBlend::Normal;
};

// A frame sequence: a region or mesh showing one of several pictures, "path" followed by a number,
// picked by the slot's sequence index (which sequence timelines key).
struct FrameSequence {
    int start = 1;  // the number of the first picture
    int digits = 0;  // zero-padded to this many
    int setup = 0;  // the frame shown before any key
    struct Frame {
        int page = -1;  // -1: the atlas lacks the picture (nothing is drawn)
        float offset[8] = {};  // regions: as Attachment::offset
        float uvs[8] = {};
        std::vector<float> meshUVs;  // meshes
    };
    std::vector<Frame> frames;
    // The frame for a slot's sequence index (-1: the setup frame), clamped to the frames there are.
    const Frame& frame(int index) const;
};

struct Attachment {
    // Regions and meshes are drawn; a path guides path constraints; a bounding box is a hit area, a
    // point a marker (position and direction), and a clipping polygon masks the slots from its own
    // to `endSlot` in draw order.
    enum class Type : uint8_t { Region, Mesh, Path, BoundingBox, Point, Clipping };
    Type type = Type::Region;
    bool sequenced = false;  // `sequence` is set; kept beside the type, which every draw reads anyway
    std::string name, path;
    Color4F color;
    int page = -1;  // atlas page; -1 when the atlas lacks the picture (nothing is drawn)

    // Region: corners bottom-left, top-left, top-right, bottom-right in bone space, and their UVs.
    float offset[8] = {};
    float uvs[8] = {};

    // Mesh. Unweighted: `vertices` holds x,y pairs in the slot bone's space and `bones` is empty.
    // Weighted: `bones` holds, per vertex, a count then that many bone indices; `vertices` holds
    // x, y, weight per influence.
    std::vector<int> bones;
    std::vector<float> vertices;
    std::vector<float> meshUVs;  // page UVs, two per vertex
    std::vector<uint16_t> triangles;
    int vertexCount = 0;
    int hullLength = 0;
    // Whose deform keys move this mesh: itself, or the parent of a linked mesh that inherits them.
    const Attachment* timelineAttachment = this;

    // Path (not drawn; `bones` and `vertices` as for meshes): per point an in-handle, the point and an
    // out-handle. `lengths` holds the length of the path up to the end of each curve.
    bool closed = false;
    bool constantSpeed = true;
    std::vector<float> lengths;

    // Bounding boxes and clipping polygons: `bones`, `vertices` and `vertexCount` as for meshes.
    int endSlot = -1;  // clipping: the last slot masked; -1: every slot drawn after it
    // Point: position (skeleton units) and direction (degrees) in the bone's space.
    float pointX = 0, pointY = 0, pointRotation = 0;

    std::shared_ptr<const FrameSequence> sequence;  // regions and meshes; null: one picture

    bool weighted() const { return !bones.empty(); }
    // Floats a deform key holds: x, y per vertex, or per bone influence when weighted.
    int deformLength() const { return weighted() ? int(vertices.size() / 3 * 2) : int(vertices.size()); }
};

struct Skin {
    std::string name;
    // Per slot index: attachment key -> attachment.
    std::vector<std::unordered_map<std::string, std::unique_ptr<Attachment>>> attachments;
    std::vector<int> bones;  // bones that are active only while this skin is set
    std::vector<int> ik, transform, path, physics;  // constraints likewise, by index

    const Attachment* find(int slot, const std::string& key) const;
};

class SkeletonData {
public:
    // Loads "x.json" with its atlas and the atlas pages; null (and a log line naming the file and the
    // place) when either file is missing or malformed.
    static std::shared_ptr<SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile, float scale);
    // Parses skeleton JSON against a parsed atlas without touching any file; null and a log line on error.
    static std::shared_ptr<SkeletonData> parse(const std::string& jsonText, std::shared_ptr<Atlas> atlas, float scale,
                                               const std::string& jsonName);

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;

    std::string name;  // the JSON file name
    std::string version;  // "3.8.99", "4.1.23", ...
    float referenceScale = 100;  // skeleton units physics wind and gravity are measured in (4.2)
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<IkConstraintData> ik;
    std::vector<TransformConstraintData> transform;
    std::vector<PathConstraintData> path;
    std::vector<PhysicsConstraintData> physics;
    std::vector<std::unique_ptr<EventData>> events;
    std::shared_ptr<Atlas> atlas;
    bool hasDarkColors = false;  // some slot has a dark colour: drawn with two-colour tint

private:
    friend struct SkeletonJsonLoader;
    std::unordered_map<std::string, int> boneIndex_, slotIndex_, animationIndex_;
};

// Skeleton data by (json, atlas, scale), so every instance of a puppy shares one copy.
class SkeletonDataCache {
public:
    static SkeletonDataCache& get();
    // The cached data, loading it on first use; null when it cannot be loaded (not cached, so a fixed
    // file loads on the next try).
    std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile, float scale);
    // Drops data no instance uses any more.
    void removeUnused();
    void removeAll();
    size_t count() const { return data_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> data_;
};

}  // namespace ww
