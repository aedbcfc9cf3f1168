// The skeleton node: one posed skeleton over shared data, played by an animation state every frame
// and drawn from the atlas pages. Bone world coordinates are in this node's own space (y up).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PolygonClipper.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace ww {

class SkeletonAnimation : public Node {
public:
    // A skeleton from "x.json" and "x.atlas" at `scale` (data shared through SkeletonDataCache), in its
    // setup pose; null (with a log line) when a file is missing or malformed.
    static SkeletonAnimation* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    bool initWithData(std::shared_ptr<const SkeletonData> data);

    const char* typeName() const override { return "SkeletonAnimation"; }
    std::string dumpImage() const override;
    void onEnter() override;
    // Advances the animation state by dt times the time scale, poses the skeleton and updates the bones.
    void update(float dt) override;
    void draw(Renderer& r, const AffineTransform& world) override;

    // --- animation (see AnimationState) ---------------------------------------------------
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track = 0);
    void clearTracks();
    TrackEntry* getCurrent(int track = 0) { return state_->getCurrent(track); }
    // Name of the animation playing now on the track; empty when none.
    const std::string& currentAnimationName(int track = 0) const { return state_->currentAnimationName(track); }
    const Animation* findAnimation(const std::string& name) const { return data_->findAnimation(name); }
    // Seconds; 0 when there is no such animation.
    float animationDuration(const std::string& name) const;
    // Crossfade seconds between two animations, or for any pair (see AnimationState); default none.
    bool setMix(const std::string& from, const std::string& to, float seconds) { return state_->setMix(from, to, seconds); }
    void setDefaultMix(float seconds) { state_->setDefaultMix(seconds); }
    // Speed factor of every track (1: as authored).
    void setTimeScale(float s) { state_->setTimeScale(s); }
    float getTimeScale() const { return state_->getTimeScale(); }

    // --- pose -----------------------------------------------------------------------------
    // Each of these also refreshes the bones' world transforms, so look-ups see the new pose at once.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform() { skeleton_->updateWorldTransform(); }
    Bone* findBone(const std::string& name) { return skeleton_->findBone(name); }
    Slot* findSlot(const std::string& name) { return skeleton_->findSlot(name); }
    bool setSkin(const std::string& name);
    // Shows the attachment of that key on the named slot (empty key: nothing); false for an unknown slot.
    bool setAttachment(const std::string& slot, const std::string& key);
    // Mirrors the skeleton inside the node (the game mostly mirrors with a negative node scale instead).
    void setFlipX(bool f) { skeleton_->scaleX = f ? -1.0f : 1.0f; }
    void setFlipY(bool f) { skeleton_->scaleY = f ? -1.0f : 1.0f; }
    bool isFlipX() const { return skeleton_->scaleX < 0; }
    bool isFlipY() const { return skeleton_->scaleY < 0; }

    Skeleton& skeleton() { return *skeleton_; }
    AnimationState& state() { return *state_; }
    const SkeletonData& data() const { return *data_; }

private:
    struct Batch {
        Texture* texture = nullptr;
        BlendFunc blend;
        bool twoColor = false;
    };
    void flush(Renderer& r);
    // Room for that many more vertices and indices in the batch buffers.
    void reserve(size_t vertices, size_t indices, bool twoColor);
    // Adds the slot's region or mesh to the batch, cut to the clipping polygon when `clip` is set.
    void drawSlot(Renderer& r, const AffineTransform& world, const Color4F& base, bool twoColor, const Slot& slot,
                  const Attachment* clip);
    // Sets the clipper to the attachment's polygon in design space; the attachment, or null when it
    // has no area.
    const Attachment* startClip(const Slot& slot, const Attachment& att, const AffineTransform& world);

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::vector<Vertex> vertices_;
    std::vector<float> world_;
    std::vector<uint16_t> indices_;
    std::vector<Color4B> darks_;  // parallel to vertices_ in a two-colour batch
    size_t vertexCount_ = 0, indexCount_ = 0;  // of the batch; the buffers above only grow
    Batch batch_;
    // Clipping attachments, only used by rigs that have them.
    PolygonClipper clipper_;
    std::vector<Vertex> clipIn_, clipOut_;
    std::vector<Color4B> clipDarkIn_, clipDarkOut_;
    std::vector<uint16_t> clipIndices_;
};

}  // namespace ww
