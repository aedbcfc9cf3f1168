#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace ww {

float TrackEntry::animationTime() const {
    float duration = animation->duration;
    if (loop) return duration > 0 ? std::fmod(trackTime, duration) : 0;
    return std::min(trackTime, duration);
}

float TrackEntry::trackComplete() const {
    float duration = animation->duration;
    if (duration > 0) {
        if (loop) return duration * (1 + std::floor(trackTime / duration));
        if (trackTime < duration) return duration;
    }
    return trackTime;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Entries are handed out by pointer: the track list must never reallocate.
    tracks_.reserve(kMaxTracks);
}

AnimationState::Track* AnimationState::track(int i, const char* op) {
    if (i < 0 || i >= kMaxTracks) {
        logWarning("[skeleton] %s: track %d is out of range (0..%d)", op, i, kMaxTracks - 1);
        return nullptr;
    }
    if (size_t(i) >= tracks_.size()) tracks_.resize(size_t(i) + 1);
    return &tracks_[size_t(i)];
}

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) return;
    dt *= timeScale_;
    for (auto& t : tracks_) {
        if (t.entries.empty()) continue;
        float d = dt;
        TrackEntry* cur = &t.entries.front();
        if (cur->delay > 0) {
            cur->delay -= d;
            if (cur->delay > 0) continue;
            d = -cur->delay;
            cur->delay = 0;
        }
        cur->trackTime += d;
        // Hand over to queued entries that are due, carrying the overshoot so the queue never drifts.
        while (t.entries.size() > 1 && cur->trackTime >= t.entries[1].delay) {
            float overshoot = cur->trackTime - t.entries[1].delay;
            t.replaced.push_back(cur->animation);
            t.entries.pop_front();
            cur = &t.entries.front();
            cur->delay = 0;
            cur->trackTime = overshoot;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        bool first = i == 0;
        if (first)
            for (const Animation* a : t.replaced) a->setToSetup(skeleton);
        t.replaced.clear();
        if (t.entries.empty()) continue;
        const TrackEntry& e = t.entries.front();
        if (e.delay > 0) continue;
        e.animation->apply(skeleton, e.animationTime(), false, first);
    }
}

TrackEntry* AnimationState::setAnimation(int i, const std::string& name, bool loop) {
    Track* t = track(i, "setAnimation");
    if (!t) return nullptr;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) {
        logWarning("[skeleton] setAnimation: skeleton \"%s\" has no animation \"%s\"", data_->name.c_str(), name.c_str());
        return nullptr;
    }
    if (!t->entries.empty()) t->replaced.push_back(t->entries.front().animation);
    t->entries.clear();
    t->entries.push_back({anim, loop, 0, 0});
    return &t->entries.back();
}

TrackEntry* AnimationState::addAnimation(int i, const std::string& name, bool loop, float delay) {
    Track* t = track(i, "addAnimation");
    if (!t) return nullptr;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) {
        logWarning("[skeleton] addAnimation: skeleton \"%s\" has no animation \"%s\"", data_->name.c_str(), name.c_str());
        return nullptr;
    }
    if (!std::isfinite(delay)) delay = 0;
    if (t->entries.empty()) {
        t->entries.push_back({anim, loop, std::max(delay, 0.0f), 0});
        return &t->entries.back();
    }
    const TrackEntry& last = t->entries.back();
    if (delay <= 0) delay += last.trackComplete();
    t->entries.push_back({anim, loop, std::max(delay, 0.0f), 0});
    return &t->entries.back();
}

void AnimationState::clearTrack(int i) {
    if (i < 0 || size_t(i) >= tracks_.size()) return;
    tracks_[size_t(i)].entries.clear();
    tracks_[size_t(i)].replaced.clear();
}

void AnimationState::clearTracks() {
    for (auto& t : tracks_) {
        t.entries.clear();
        t.replaced.clear();
    }
}

TrackEntry* AnimationState::getCurrent(int i) {
    if (i < 0 || size_t(i) >= tracks_.size() || tracks_[size_t(i)].entries.empty()) return nullptr;
    return &tracks_[size_t(i)].entries.front();
}

const std::string& AnimationState::currentAnimationName(int i) const {
    static const std::string none;
    if (i < 0 || size_t(i) >= tracks_.size() || tracks_[size_t(i)].entries.empty()) return none;
    return tracks_[size_t(i)].entries.front().animation->name;
}

size_t AnimationState::queuedCount(int i) const {
    if (i < 0 || size_t(i) >= tracks_.size() || tracks_[size_t(i)].entries.empty()) return 0;
    return tracks_[size_t(i)].entries.size() - 1;
}

}  // namespace ww
