// One posable instance of shared skeleton data: bones with local and world transforms, slots with
// their attachment and colour, and the draw order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace ww {

class Bone {
public:
    const BoneData* data = nullptr;
    int parent = -1;
    // Local pose, in the parent's space; angles in degrees, counter-clockwise.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
    bool active = true;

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
    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color4F color;
    Color4F dark{0, 0, 0, 1};
    const Attachment* attachment = nullptr;
    std::string attachmentName;  // skin key of the attachment; empty with no attachment
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, attachments and the draw order back to the setup pose.
    void setSlotsToSetupPose();
    // Computes every bone's world transform from the local poses, parents first.
    void updateWorldTransform();

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    // The attachment of that key for the slot: the current skin first, then the default skin.
    const Attachment* getAttachment(int slot, const std::string& key) const;
    // Shows the attachment of that key on the slot (empty key: nothing).
    void setAttachment(int slot, const std::string& key);
    // Switches skin (by name; empty: none) as the Spine runtimes do; false when there is no such skin.
    bool setSkin(const std::string& name);
    const Skin* skin() const { return skin_; }

    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<int> drawOrder;  // slot indices, back to front
    Color4F color;
    // Skeleton placement inside its node; a negative scale mirrors.
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

private:
    void updateActiveBones();
    std::shared_ptr<const SkeletonData> data_;
    const Skin* skin_ = nullptr;
};

}  // namespace ww
