// A sprite that rides on one bone of a skeleton node: each frame it copies the bone's position (plus
// an offset) and optionally its scale and rotation, and it can hide while chosen animations play.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

class SkeletonSprite : public ww::Sprite {
public:
    // A sprite of the picture added to `skeleton` as a child; null when the picture cannot be loaded.
    static SkeletonSprite* create(const char* file, ww::SkeletonAnimation* skeleton);
    static SkeletonSprite* create(const char* file, const ww::Rect& rect, ww::SkeletonAnimation* skeleton);
    // A plain, empty sprite with no skeleton.
    static SkeletonSprite* create();
    ~SkeletonSprite() override;

    const char* typeName() const override { return "SkeletonSprite"; }
    void update(float dt) override;

    virtual bool initWithFile(const char* file, ww::SkeletonAnimation* skeleton);
    virtual bool initWithFile(const char* file, const ww::Rect& rect, ww::SkeletonAnimation* skeleton);

    // Follows the named bone with the offset added to its position (skeleton units).
    void AttachBone(const char* boneName, float offsetX, float offsetY);
    void AttachBone(const char* boneName);
    void CanUpdateScaling(bool on) { attachedScaling = on; }
    void CanUpdateRotation(bool on) { attachedRotation = on; }
    void CanUpdatePosition(bool on) { attachedPosition = on; }

    ww::Bone* GetBone() const { return bone; }
    float GetOffsetX() const { return offsetX; }
    float GetOffsetY() const { return offsetY; }
    bool GetAttachedScaling() const { return attachedScaling; }
    bool GetAttachedRotation() const { return attachedRotation; }
    bool GetAttachedPosition() const { return attachedPosition; }
    bool GetForcedVisibility() const { return forcedVisibility; }
    ww::SkeletonAnimation* getSkeletonNode() const { return skeletonNode; }
    // While on, the update leaves the sprite's visibility alone.
    void SetForcedVisibility(bool on) { forcedVisibility = on; }
    // The sprite hides while track 0 plays an animation of this name (exact match).
    void ExcludedAnimationInList(const char* animationName);
    // World position of the named bone in the skeleton's space, without the offsets; (0, 0) if none.
    ww::Vec2 GetBonePosition(const char* boneName);
    // Seconds; 0 when the skeleton has no animation of that name.
    static float GetAnimationDuration(ww::SkeletonAnimation* skeleton, const char* animationName);

protected:
    bool attachTo(const char* boneName);

    ww::SkeletonAnimation* skeletonNode = nullptr;  // not owned; also the parent
    // A copy of the caller's name, so a temporary string cannot dangle; empty: no bone attached.
    std::string boneName;
    float offsetX = 0, offsetY = 0;
    bool attachedScaling = true;
    bool attachedRotation = true;
    bool attachedPosition = true;
    bool forcedVisibility = false;
    std::vector<std::string> excludedAnimations;
    ww::Bone* bone = nullptr;  // owned by the skeleton node
};
