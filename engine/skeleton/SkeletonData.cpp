/*
 * Looks things up in loaded skeleton data, reads that data from its two files, and shares one copy
 * between users. Bones, slots and animations are found through name-to-index maps, events and
 * skins by walking their lists, and a miss gives -1 or null. A load goes from the cache's key to
 * the JSON text, then the atlas and its textures, and ends in parse. The cache holds one reference
 * of its own to each entry, which is how removeUnused recognises data that nobody else holds.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonFile.h"

namespace ww {

const FrameSequence::Frame& FrameSequence::frame(int index) const {
    static const Frame none;
    if (frames.empty()) return none;
    // A negative index means no key has picked a frame; a too large one shows the last frame, so 7
    // of 5 frames gives frame 4.
    if (index < 0) index = setup;
    return frames[size_t(std::clamp(index, 0, int(frames.size()) - 1))];
}

const Attachment* Skin::find(int slot, const std::string& key) const {
    if (slot < 0 || size_t(slot) >= attachments.size()) return nullptr;
    const auto& m = attachments[size_t(slot)];
    auto it = m.find(key);
    return it == m.end() ? nullptr : it->second.get();
}

int SkeletonData::findBone(const std::string& n) const {
    auto it = boneIndex_.find(n);
    return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::findSlot(const std::string& n) const {
    auto it = slotIndex_.find(n);
    return it == slotIndex_.end() ? -1 : it->second;
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    auto it = animationIndex_.find(n);
    return it == animationIndex_.end() ? nullptr : animations[size_t(it->second)].get();
}

const EventData* SkeletonData::findEvent(const std::string& n) const {
    for (const auto& e : events)
        if (e->name == n) return e.get();
    return nullptr;
}

const Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s->name == n) return s.get();
    return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::load(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale) {
    std::string why;
    auto text = files::readAssetText(jsonFile, &why, files::kSkeletonJson.maxBytes);
    if (!text) {
        logWarning("[skeleton] cannot load \"%s\": %s", jsonFile.c_str(), why.c_str());
        return nullptr;
    }
    std::shared_ptr<Atlas> atlas = Atlas::load(atlasFile);
    if (!atlas) return nullptr;
    atlas->loadTextures();
    return parse(*text, std::move(atlas), scale, jsonFile);
}

SkeletonDataCache& SkeletonDataCache::get() {
    static SkeletonDataCache cache;
    return cache;
}

std::shared_ptr<const SkeletonData> SkeletonDataCache::load(const std::string& jsonFile, const std::string& atlasFile,
                                                            float scale) {
    char s[32];
    // The scale is part of the key as text with six significant digits, so scales that print alike
    // share one entry.
    std::snprintf(s, sizeof s, "%.6g", double(scale));
    std::string key = jsonFile + "\n" + atlasFile + "\n" + s;
    auto it = data_.find(key);
    if (it != data_.end()) return it->second;
    std::shared_ptr<const SkeletonData> d = SkeletonData::load(jsonFile, atlasFile, scale);
    if (d) data_[key] = d;
    return d;
}

void SkeletonDataCache::removeUnused() {
    for (auto it = data_.begin(); it != data_.end();) {
        // A count of 1 is the cache's own reference. erase returns the next iterator, so the loop
        // must not step again.
        if (it->second.use_count() == 1) it = data_.erase(it);
        else ++it;
    }
}

void SkeletonDataCache::removeAll() { data_.clear(); }

}  // namespace ww
