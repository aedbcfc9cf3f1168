/*
 * Plays animations on a skeleton as a scene node and draws the result as batched triangles. Each
 * update advances the clocks, writes the animated pose into the skeleton and computes its world
 * transforms; draw then reads those without changing the pose. Drawing walks the slots in draw
 * order and gathers their triangles in shared buffers, which flush sends out when the texture,
 * blending or colour mode changes or the batch is full. A clipping attachment cuts the slots after
 * it until its end slot has been drawn.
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
    // autorelease has not been called yet at this point, so a failed object is deleted directly.
    if (!s->initWithData(std::move(data))) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

// The other methods use skeleton_ and state_ without checking them, so a node must have passed
// through here first. Null data is refused before anything is created.
bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return false;
    data_ = std::move(data);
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
    // The order matters: physics follows the skeleton's clock, and apply writes local poses that
    // only updateWorldTransform turns into what is drawn. Computing the transforms before apply
    // would show the pose one frame late.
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
    // An unknown name gives 0, the same as an animation without length.
    return a ? a->duration : 0.0f;
}

void SkeletonAnimation::setToSetupPose() {
    skeleton_->setToSetupPose();
    // draw reads world transforms, so without this the old pose would stay visible until the next
    // update.
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

// Colours, attachments and the draw order are read straight from the slots when drawing, so no
// bone is recomputed.
void SkeletonAnimation::setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (skeleton_->setSkin(name)) return true;
    logWarning("[skeleton] setSkin: skeleton \"%s\" has no skin \"%s\"", data_->name.c_str(), name.c_str());
    return false;
}

bool SkeletonAnimation::setAttachment(const std::string& slot, const std::string& key) {
    int i = data_->findSlot(slot);
    // Only an unknown slot is reported. An unknown key returns true and leaves the slot empty.
    if (i < 0) return false;
    skeleton_->setAttachment(i, key);
    return true;
}

// --- drawing ----------------------------------------------------------------------------------

namespace {

// Clamping keeps the conversion within a byte, and the added half rounds to nearest: 0.5 becomes
// 127.5 + 0.5 = 128, and 1 becomes 255.5, cut to 255.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

BlendFunc blendFor(SlotBlend b, bool pma) {
    // With premultiplied alpha the colour has already been scaled by alpha, so multiplying by it
    // again in the blend would darken soft edges.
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
    if (indexCount_ > 0) {
        if (batch_.twoColor)
            r.drawTwoColorTriangles(batch_.texture, batch_.blend, vertices_.data(), darks_.data(), int(vertexCount_),
                                    indices_.data(), int(indexCount_));
        else
            r.drawTriangles(batch_.texture, batch_.blend, vertices_.data(), int(vertexCount_), indices_.data(),
                            int(indexCount_));
    }
    // Only the counts go back to zero. The buffers keep their size for the next batch, and batch_
    // is left for the caller to set.
    vertexCount_ = indexCount_ = 0;
}

// The vector sizes are capacity, and the counts say how much is in use. With 100 vertices
// allocated, 90 used and 20 more needed, the size becomes max(200, 110) = 200. Resizing can move
// the storage, so pointers into the buffers have to be taken after this call.
void SkeletonAnimation::reserve(size_t vertices, size_t indices, bool twoColor) {
    // The buffers only grow, and are written in place: this runs for every slot every frame.
    if (vertices_.size() < vertexCount_ + vertices) vertices_.resize(std::max(vertices_.size() * 2, vertexCount_ + vertices));
    if (indices_.size() < indexCount_ + indices) indices_.resize(std::max(indices_.size() * 2, indexCount_ + indices));
    // Dark colours share the vertices' indices, so their buffer follows the full size of
    // vertices_.
    if (twoColor && darks_.size() < vertices_.size()) darks_.resize(vertices_.size());
}

void SkeletonAnimation::draw(Renderer& r, const AffineTransform& world) {
    if (r.isNull() || opacity_ == 0 || !data_->atlas) return;
    const Skeleton& sk = *skeleton_;
    Color4F base{float(color_.r) / 255 * sk.color.r, float(color_.g) / 255 * sk.color.g,
                 float(color_.b) / 255 * sk.color.b, float(opacity_) / 255 * sk.color.a};
    // A rig with any dark colour draws every slot with two colours (black for the others), so its
    // batches are not split by slot.
    const bool twoColor = data_->hasDarkColors;
    vertexCount_ = indexCount_ = 0;
    batch_ = {};
    const Attachment* clip = nullptr;  // the clipping attachment masking the slots drawn now
    for (int si : sk.drawOrder) {
        const Slot& slot = sk.slots[size_t(si)];
        const Attachment* att = slot.attachment;
        // Drawn before the mask is changed, so the end slot itself is still cut. With a clip on
        // slot 2 ending at slot 5 and the order 2, 3, 5, 6, slots 3 and 5 are masked and 6 is not.
        // A second clipping attachment met while one is in force is ignored.
        drawSlot(r, world, base, twoColor, slot, clip);
        if (att && att->type == Attachment::Type::Clipping && !clip && sk.bones[size_t(slot.bone)].active)
            clip = startClip(slot, *att, world);
        else if (clip && clip->endSlot == si)
            clip = nullptr, clipper_.clear();
    }
    flush(r);
    // Drops a mask whose end slot did not come up after it in the draw order.
    clipper_.clear();
}

const Attachment* SkeletonAnimation::startClip(const Slot& slot, const Attachment& att, const AffineTransform& world) {
    world_.resize(size_t(att.vertexCount) * 2);
    skeleton_->computeWorldVertices(slot, att, world_.data());
    for (size_t i = 0; i + 1 < world_.size(); i += 2) {
        Vec2 p = world.apply({world_[i], world_[i + 1]});
        world_[i] = p.x;
        world_[i + 1] = p.y;
    }
    // The polygon is now in the same space as the triangles drawSlot passes to the clipper. If the
    // clipper refuses it, the null result lets the following slots draw unmasked.
    return clipper_.setPolygon(world_.data(), att.vertexCount) ? &att : nullptr;
}

void SkeletonAnimation::drawSlot(Renderer& r, const AffineTransform& world, const Color4F& base, bool twoColor,
                                 const Slot& slot, const Attachment* clip) {
    const Attachment* att = slot.attachment;
    if (!att || (att->type != Attachment::Type::Region && att->type != Attachment::Type::Mesh)) return;
    const Skeleton& sk = *skeleton_;
    const Atlas& atlas = *data_->atlas;
    const FrameSequence::Frame* frame = att->sequenced ? &att->sequence->frame(slot.sequenceIndex) : nullptr;
    const int pageIndex = frame ? frame->page : att->page;
    // A sequence frame can lie on another page than the attachment's own. A slot whose page is not
    // in the atlas is skipped.
    if (pageIndex < 0 || size_t(pageIndex) >= atlas.pages.size()) return;
    const Bone& bone = sk.bones[size_t(slot.bone)];
    if (!bone.active) return;
    float a = base.a * slot.color.a * att->color.a;
    if (a <= 0) return;
    const AtlasPage& page = atlas.pages[size_t(pageIndex)];
    // Premultiplied pages need the tint scaled by alpha as well: full red at alpha 0.5 is stored
    // as 128 on such a page and as 255 otherwise.
    float m = page.pma ? a : 1.0f;
    Color4B c{toByte(base.r * slot.color.r * att->color.r * m), toByte(base.g * slot.color.g * att->color.g * m),
              toByte(base.b * slot.color.b * att->color.b * m), toByte(a)};
    Color4B dark{0, 0, 0, 255};
    if (slot.data->hasDark) dark = {toByte(slot.dark.r * m), toByte(slot.dark.g * m), toByte(slot.dark.b * m), 255};
    BlendFunc bf = blendFor(slot.data->blend, page.pma);
    const bool region = att->type == Attachment::Type::Region;
    int count = region ? 4 : att->vertexCount;
    if (count <= 0) return;
    const float* uv = region ? (frame ? frame->uvs : att->uvs) : (frame ? frame->meshUVs.data() : att->meshUVs.data());
    // A frame with too few texture coordinates for the mesh would be read past its end, so the
    // slot is left out.
    if (!region && frame && frame->meshUVs.size() < size_t(count) * 2) return;
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    const uint16_t* tris = region ? kQuad : att->triangles.data();
    const int triCount = region ? 6 : int(att->triangles.size());
    // Skeleton space (deforms and weights applied), then on to design space.
    world_.resize(size_t(count) * 2);
    sk.computeWorldVertices(slot, *att, world_.data());
    // Makes room and returns where the new vertices start in the batch. Indices have 16 bits, so
    // with 65534 vertices held, a region's 4 would give 65538 and the batch is sent first, making
    // the start 0. As this can reset both counts and move the buffers, positions in them are
    // worked out only after the call.
    auto begin = [&](size_t vertexCount, size_t indexCount) {
        if (page.texture != batch_.texture || !(bf == batch_.blend) || twoColor != batch_.twoColor ||
            vertexCount_ + vertexCount > 65535) {
            flush(r);
            batch_ = {page.texture, bf, twoColor};
        }
        reserve(vertexCount, indexCount, twoColor);
        return uint16_t(vertexCount_);
    };
    if (clip) {
        // Masked: the triangles are cut to the clipping polygon first.
        clipIn_.clear();
        for (int v = 0; v < count; ++v)
            clipIn_.push_back({world.apply({world_[size_t(v) * 2], world_[size_t(v) * 2 + 1]}), c, {uv[v * 2], uv[v * 2 + 1]}});
        clipDarkIn_.assign(size_t(count), dark);
        clipper_.clip(clipIn_.data(), clipDarkIn_.data(), tris, triCount, clipOut_, twoColor ? &clipDarkOut_ : nullptr,
                      clipIndices_);
        // Leaving before begin means a slot that is wholly cut away does not break up the current
        // batch.
        if (clipIndices_.empty()) return;
        const uint16_t first = begin(clipOut_.size(), clipIndices_.size());
        std::copy(clipOut_.begin(), clipOut_.end(), vertices_.begin() + first);
        if (twoColor) std::copy(clipDarkOut_.begin(), clipDarkOut_.end(), darks_.begin() + first);
        // The clipper's indices count from its own first vertex, so they are shifted to the slot's
        // place in the batch: with first = 100, index 2 becomes 102.
        for (size_t i = 0; i < clipIndices_.size(); ++i) indices_[indexCount_ + i] = uint16_t(first + clipIndices_[i]);
        vertexCount_ += clipOut_.size();
        indexCount_ += clipIndices_.size();
        return;
    }
    const uint16_t first = begin(size_t(count), size_t(triCount));
    Vertex* out = vertices_.data() + first;
    const float* w = world_.data();
    for (int v = 0; v < count; ++v) {
        out[v].pos = world.apply({w[v * 2], w[v * 2 + 1]});
        out[v].color = c;
        out[v].uv = {uv[v * 2], uv[v * 2 + 1]};
    }
    if (twoColor) std::fill_n(darks_.begin() + first, count, dark);
    uint16_t* idx = indices_.data() + indexCount_;
    for (int i = 0; i < triCount; ++i) idx[i] = uint16_t(first + tris[i]);
    // Advanced last, since the writes above use the old counts as their starting points.
    vertexCount_ += size_t(count);
    indexCount_ += size_t(triCount);
}

}  // namespace ww
