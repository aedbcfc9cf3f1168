// One posable instance of shared skeleton data: bones with local and world transforms, slots with
// their attachment, colour and deform, the constraints, and the draw order.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Constraint.h"
#include "engine/skeleton/SkeletonData.h"

namespace ww {

class Skeleton;

class Bone {
public:
    const BoneData* data = nullptr;
    int parent = -1;
    // Local pose, in the parent's space; angles in degrees, counter-clockwise. Animations set it.
    // (These seven and the applied seven below are kept in this order: they are copied as a block.)
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
    bool active = true;

    // The local values the world transform was last computed from: the pose, as constraints left it.
    // Call readApplied before reading them.
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // What the applied values are. 3.8 files pose bones from their local pose without copying it
    // (Pose), and leave a world transform a constraint moved to be read back when needed (World);
    // 4.x files keep them current.
    enum class Applied : uint8_t { Current, Pose, World };
    Applied applied = Applied::Current;

    // World transform, in the skeleton's space: columns (a, c) and (b, d) are the bone's x and y axes.
    float a = 1, b = 0, c = 0, d = 1, worldXValue = 0, worldYValue = 0;

    const std::string& name() const { return data->name; }
    float worldX() const { return worldXValue; }
    float worldY() const { return worldYValue; }
    float worldScaleX() const;
    float worldScaleY() const;
    // Degrees, counter-clockwise: the direction of the bone's x axis in skeleton space.
    float worldRotation() const;
    Vec2 localToWorld(Vec2 p) const { return {a * p.x + b * p.y + worldXValue, c * p.x + d * p.y + worldYValue}; }
    Vec2 worldToLocal(Vec2 p) const;
    void setToSetupPose();

    // Computes the world transform from the applied values and the parent's world transform.
    void updateWorldTransform(const Skeleton& skeleton);
    // Sets the applied values to the local pose and computes the world transform from them.
    void updateWorldFromPose(const Skeleton& skeleton);
    // Recovers applied values that give the current world transform (after a constraint moved it).
    void updateAppliedTransform(const Skeleton& skeleton);
    // Brings the applied values up to date with the world transform.
    void readApplied(const Skeleton& skeleton) {
        if (applied == Applied::Pose) {
            // As a block: posing reads them back in pairs, which a wide store hands on at once.
            applied = Applied::Current;
            std::memcpy(&ax, &x, sizeof(float) * 7);
        } else if (applied == Applied::World) {
            updateAppliedTransform(skeleton);
        }
    }
    // The 2x2 matrix m (a, b, c, d) through which the bone's local axes reach the skeleton: the world
    // axes are m times the local rotation, scale and shear. Exact for every mode but the two no-scale
    // ones, where it is the parent's rotation alone.
    void parentFrame(const Skeleton& skeleton, float m[4]) const;

private:
    template <bool kFromPose>
    void poseFrom(const Skeleton& skeleton);
    // The inherit modes other than normal, given the local axes (la, lc) and (lb, ld).
    void updateWorldInherited(const Skeleton& skeleton, float la, float lb, float lc, float ld);
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color4F color;
    Color4F dark{0, 0, 0, 1};
    const Attachment* attachment = nullptr;
    std::string attachmentName;  // skin key of the attachment; empty with no attachment
    // Offsets a deform timeline added to the mesh (Attachment::deformLength floats); empty: none.
    std::vector<float> deform;
    int sequenceIndex = -1;  // the frame of the attachment's sequence shown; -1: its setup frame
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    void setToSetupPose();
    // Bones and constraints back to the setup pose.
    void setBonesToSetupPose();
    // Colours, attachments, deforms and the draw order back to the setup pose.
    void setSlotsToSetupPose();
    // Computes every bone's world transform from the local poses, parents first, with each
    // constraint applied in the file's update order once the bones it reads are in place.
    void updateWorldTransform();
    // Advances the skeleton's clock (seconds), which physics constraints follow.
    void update(float dt);
    float time() const { return time_; }
    // Restarts every active physics constraint from the current pose.
    void resetPhysics();
    // 4.x files: bones are posed from their applied values; 3.8 files: from their local pose.
    bool reposeFromApplied() const { return reposeFromApplied_; }
    // Call after a constraint set a bone's world transform directly. 4.x files keep the result in
    // the applied values, so a bone posed again later keeps it; 3.8 files pose bones from their local
    // values and recover the applied ones only when a later constraint reads them.
    void worldChanged(Bone& bone) const {
        if (reposeFromApplied_) bone.updateAppliedTransform(*this);
        else bone.applied = Bone::Applied::World;
    }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    IkConstraint* findIkConstraint(const std::string& name);
    TransformConstraint* findTransformConstraint(const std::string& name);
    PathConstraint* findPathConstraint(const std::string& name);
    PhysicsConstraint* findPhysicsConstraint(const std::string& name);
    // The attachment of that key for the slot: the current skin first, then the default skin.
    const Attachment* getAttachment(int slot, const std::string& key) const;
    // Shows the attachment of that key on the slot (empty key: nothing).
    void setAttachment(int slot, const std::string& key);
    // Switches skin (by name; empty: none) as the Spine runtimes do; false when there is no such skin.
    bool setSkin(const std::string& name);
    const Skin* skin() const { return skin_; }

    // Writes the skeleton-space x, y of every vertex of the slot's region, mesh (deform included),
    // bounding box or clipping polygon into `out`, and returns the vertex count; 0 for an empty slot,
    // a path or a point.
    int computeWorldVertices(int slot, std::vector<float>& out) const;
    // The same for any region, mesh, path, bounding box or clipping attachment as if the slot showed
    // it; writes at `out`.
    void computeWorldVertices(const Slot& slot, const Attachment& att, float* out) const;
    // The skeleton-space position and direction (degrees) of the point the slot shows; false when
    // it shows no point.
    bool pointWorld(int slot, Vec2& position, float& rotation) const;
    // The frontmost slot whose bounding box contains `p` (skeleton space), or -1.
    int boundingBoxAt(Vec2 p) const;

    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<int> drawOrder;  // slot indices, back to front
    std::vector<IkConstraint> ikConstraints;
    std::vector<TransformConstraint> transformConstraints;
    std::vector<PathConstraint> pathConstraints;
    std::vector<PhysicsConstraint> physicsConstraints;
    Color4F color;
    // Skeleton placement inside its node; a negative scale mirrors.
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

private:
    struct Step {
        uint8_t kind;  // 1 + ConstraintKind, or a bone posed from its pose or its applied values
        int index;
    };
    static constexpr uint8_t kBoneFromPose = 0, kBoneFromApplied = 5;
    void updateActiveBones();
    void buildUpdateOrder();
    void meshWorldVertices(const Slot& slot, const Attachment& att, float* out) const;
    std::shared_ptr<const SkeletonData> data_;
    const Skin* skin_ = nullptr;
    std::vector<Step> order_;
    std::vector<int> posedByConstraint_;  // 3.8: chain children not in the order before their constraint
    float time_ = 0;
    // 4.x: bones in the update order are posed from their applied values, which constraints update;
    // 3.8: from their local pose.
    bool reposeFromApplied_ = false;
};

}  // namespace ww
