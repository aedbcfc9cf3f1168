/*
 * Builds a sprite bound to a skeleton node and moves it along with one bone. The two file-based
 * creates load the picture, remember the skeleton, schedule the per-frame update and parent the
 * sprite to the skeleton; AttachBone then looks the bone up once and keeps the pointer. From there
 * update reads the bone each frame, so attaching must come after a create that was given a
 * skeleton.
 */
#include "SkeletonSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

using namespace ww;

SkeletonSprite* SkeletonSprite::create(const char* file, SkeletonAnimation* skeleton) {
    auto* s = new SkeletonSprite();
    if (!s->initWithFile(file, skeleton)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    if (skeleton) skeleton->addChild(s);
    return s;
}

SkeletonSprite* SkeletonSprite::create(const char* file, const Rect& rect, SkeletonAnimation* skeleton) {
    auto* s = new SkeletonSprite();
    if (!s->initWithFile(file, rect, skeleton)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    if (skeleton) skeleton->addChild(s);
    return s;
}

// Leaves the skeleton null and schedules no update, so no bone can be found for this sprite.
SkeletonSprite* SkeletonSprite::create() {
    auto* s = new SkeletonSprite();
    s->init();
    s->autorelease();
    return s;
}

SkeletonSprite::~SkeletonSprite() = default;

bool SkeletonSprite::initWithFile(const char* file, SkeletonAnimation* skeleton) {
    WW_ASSERT(file != nullptr, "Invalid filename for sprite");
    Texture* tex = file ? TextureCache::get().addImage(file) : nullptr;
    if (!tex) return false;
    skeletonNode = skeleton;
    scheduleUpdate();
    return initWithTexture(tex, Rect(0, 0, float(tex->width()), float(tex->height())));
}

bool SkeletonSprite::initWithFile(const char* file, const Rect& rect, SkeletonAnimation* skeleton) {
    WW_ASSERT(file != nullptr, "");
    Texture* tex = file ? TextureCache::get().addImage(file) : nullptr;
    if (!tex) return false;
    skeletonNode = skeleton;
    scheduleUpdate();
    return initWithTexture(tex, rect);
}

// Caches the bone so update needs no search by name. If execution continues past the assert, a
// failed lookup clears the previous bone too, and the sprite stays where it last was.
bool SkeletonSprite::attachTo(const char* name) {
    Bone* found = (skeletonNode && name) ? skeletonNode->findBone(name) : nullptr;
    WW_ASSERT(found != nullptr, "Argument must be non-NULL, Can not find Bone");
    bone = found;
    boneName = found ? name : "";
    return found != nullptr;
}

void SkeletonSprite::AttachBone(const char* name, float dx, float dy) {
    attachTo(name);
    offsetX = dx;
    offsetY = dy;
}

// Offsets from an earlier AttachBone call stay in force.
void SkeletonSprite::AttachBone(const char* name) { attachTo(name); }

void SkeletonSprite::ExcludedAnimationInList(const char* animationName) {
    bool known = skeletonNode && animationName && skeletonNode->findAnimation(animationName);
    WW_ASSERT(known, "Invalid Animation Name");
    excludedAnimations.emplace_back(animationName ? animationName : "");
}

Vec2 SkeletonSprite::GetBonePosition(const char* name) {
    Bone* b = (skeletonNode && name) ? skeletonNode->findBone(name) : nullptr;
    WW_ASSERT(b != nullptr, "Argument must be non-NULL, Can not find Bone");
    return b ? Vec2(b->worldX(), b->worldY()) : Vec2();
}

float SkeletonSprite::GetAnimationDuration(SkeletonAnimation* skeleton, const char* animationName) {
    if (!skeleton || !animationName) return 0;
    return skeleton->animationDuration(animationName);
}

void SkeletonSprite::update(float) {
    if (bone) {
        if (attachedScaling) setScale(bone->worldScaleX(), bone->worldScaleY());
        // Bones turn counter-clockwise, nodes clockwise.
        if (attachedRotation) setRotation(-bone->rotation);
        // The offset is added along the skeleton's axes, not turned or scaled with the bone: a
        // bone at x 100 with offset 5 gives 105 at any angle.
        if (attachedPosition) setPosition(bone->worldX() + offsetX, bone->worldY() + offsetY);
    }
    // Works without a bone as well. With nothing on track 0 the sprite keeps its last visibility;
    // otherwise visibility is set again each frame, so a setVisible from elsewhere lasts only
    // while forcedVisibility is on.
    if (!forcedVisibility && !excludedAnimations.empty() && skeletonNode && skeletonNode->getCurrent(0)) {
        const std::string& playing = skeletonNode->currentAnimationName(0);
        setVisible(std::find(excludedAnimations.begin(), excludedAnimations.end(), playing) == excludedAnimations.end());
    }
}
