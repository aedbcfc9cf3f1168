/*
 * Plays, poses and draws one skeleton as a scene node. Creation builds a Skeleton and an
 * AnimationState over the same shared data, and each update lets the state write the skeleton's
 * local pose before the bones' world transforms are computed. Drawing reads that finished pose,
 * walks the slots in draw order and gathers their triangles into one batch for as long as texture
 * and blend stay the same. The vertex, index and batch members belong to a single draw call and
 * are cleared as it starts. Apart from the create functions, the methods expect initWithData to
 * have succeeded, since they use the data, skeleton and state without a null check.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace ww {

SkeletonAnimation* SkeletonAnimation::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    auto data = SkeletonDataCache::get().load(jsonFile, atlasFile, scale);
    return data ? createWithData(std::move(data)) : nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return nullptr;
    auto* s = new SkeletonAnimation();
    if (!s->initWithData(std::move(data))) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return false;
    data_ = std::move(data);
    // Both objects must exist before the update is scheduled, because update() dereferences them
    // unchecked.
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    // Scheduled here rather than on entering, so sprites riding on bones (scheduled after their
    // skeleton exists) always read this frame's pose.
    scheduleUpdate();
    return true;
}

std::string SkeletonAnimation::dumpImage() const { return data_ ? data_->name : std::string(); }

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    // The order counts: the clock moves first because physics constraints follow it, then the
    // tracks advance and write the local pose, and only then can world transforms be computed from
    // it. Swapping the last two would draw the bones one frame late.
    skeleton_->update(dt);
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTrack(int track) { state_->clearTrack(track); }
void SkeletonAnimation::clearTracks() { state_->clearTracks(); }

float SkeletonAnimation::animationDuration(const std::string& name) const {
    const Animation* a = data_->findAnimation(name);
    return a ? a->duration : 0.0f;
}

void SkeletonAnimation::setToSetupPose() {
    skeleton_->setToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (skeleton_->setSkin(name)) return true;
    logWarning("[skeleton] setSkin: skeleton \"%s\" has no skin \"%s\"", data_->name.c_str(), name.c_str());
    return false;
}

bool SkeletonAnimation::setAttachment(const std::string& slot, const std::string& key) {
    int i = data_->findSlot(slot);
    if (i < 0) return false;
    skeleton_->setAttachment(i, key);
    return true;
}

// --- drawing ----------------------------------------------------------------------------------

namespace {

// Clamps before scaling, since tint products can leave 0..1, and adds a half to round to nearest:
// 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

BlendFunc blendFor(SlotBlend b, bool pma) {
    // Premultiplied pages already carry alpha in their colours, so the source factor is One;
    // straight-alpha pages need SrcAlpha. Multiply and Screen use the same factors for both kinds.
    int src = pma ? blend::One : blend::SrcAlpha;
    switch (b) {
    case SlotBlend::Additive: return {src, blend::One};
    case SlotBlend::Multiply: return {blend::DstColor, blend::OneMinusSrcAlpha};
    case SlotBlend::Screen: return {blend::One, blend::OneMinusSrcColor};
    case SlotBlend::Normal: break;
    }
    return {src, blend::OneMinusSrcAlpha};
}

}  // namespace

void SkeletonAnimation::flush(Renderer& r) {
    if (!indices_.empty())
        r.drawTriangles(batch_.texture, batch_.blend, vertices_.data(), int(vertices_.size()), indices_.data(),
                        int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SkeletonAnimation::draw(Renderer& r, const AffineTransform& world) {
    if (r.isNull() || opacity_ == 0 || !data_->atlas) return;
    const Atlas& atlas = *data_->atlas;
    const Skeleton& sk = *skeleton_;
    Color4F base{float(color_.r) / 255 * sk.color.r, float(color_.g) / 255 * sk.color.g,
                 float(color_.b) / 255 * sk.color.b, float(opacity_) / 255 * sk.color.a};
    vertices_.clear();
    indices_.clear();
    batch_ = {};
    for (int si : sk.drawOrder) {
        const Slot& slot = sk.slots[size_t(si)];
        const Attachment* att = slot.attachment;
        if (!att || att->page < 0 || size_t(att->page) >= atlas.pages.size()) continue;
        const Bone& bone = sk.bones[size_t(slot.bone)];
        if (!bone.active) continue;
        float a = base.a * slot.color.a * att->color.a;
        if (a <= 0) continue;
        const AtlasPage& page = atlas.pages[size_t(att->page)];
        // On a premultiplied page the tint must be premultiplied too: white at alpha 0.5 becomes
        // (128, 128, 128, 128), where a straight page gets (255, 255, 255, 128).
        float m = page.pma ? a : 1.0f;
        Color4B c{toByte(base.r * slot.color.r * att->color.r * m), toByte(base.g * slot.color.g * att->color.g * m),
                  toByte(base.b * slot.color.b * att->color.b * m), toByte(a)};
        BlendFunc bf = blendFor(slot.data->blend, page.pma);
        if (att->type == Attachment::Type::Path) continue;
        int count = att->type == Attachment::Type::Region ? 4 : att->vertexCount;
        if (count <= 0) continue;
        // Indices are 16 bits wide, so a batch stops at 65535 vertices. Flushing before the slot's
        // vertices are added keeps the slot whole and lets `first` start again at 0.
        if (page.texture != batch_.texture || !(bf == batch_.blend) || vertices_.size() + size_t(count) > 65535) {
            flush(r);
            batch_ = {page.texture, bf};
        }
        auto first = uint16_t(vertices_.size());
        // Skeleton space (deforms and weights applied), then on to design space.
        world_.resize(size_t(count) * 2);
        sk.computeWorldVertices(slot, *att, world_.data());
        const float* uv = att->type == Attachment::Type::Region ? att->uvs : att->meshUVs.data();
        for (int v = 0; v < count; ++v)
            vertices_.push_back({world.apply({world_[size_t(v) * 2], world_[size_t(v) * 2 + 1]}), c, {uv[v * 2], uv[v * 2 + 1]}});
        if (att->type == Attachment::Type::Region) {
            // Two triangles over the corners in their stored order, sharing the diagonal from 0 to
            // 2; with first = 8 they are 8, 9, 10 and 10, 11, 8.
            for (int k : {0, 1, 2, 2, 3, 0}) indices_.push_back(uint16_t(first + k));
            continue;
        }
        for (uint16_t i : att->triangles) indices_.push_back(uint16_t(first + i));
    }
    flush(r);
}

}  // namespace ww
