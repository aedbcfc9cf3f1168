#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace ww {

namespace {
const Animation& emptyAnimation() {
    static const Animation a = [] {
        Animation e;
        e.name = "<empty>";
        return e;
    }();
    return a;
}
}  // namespace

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

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() {
    for (auto& t : tracks_) {
        for (TrackEntry* e = t.current; e;) {
            TrackEntry* from = e->mixingFrom;
            delete e;
            e = from;
        }
        for (TrackEntry* e : t.queue) delete e;
    }
    for (TrackEntry* e : disposed_) delete e;
}

AnimationState::Track* AnimationState::track(int i, const char* op) {
    if (i < 0 || i >= kMaxTracks) {
        logWarning("[skeleton] %s: track %d is out of range (0..%d)", op, i, kMaxTracks - 1);
        return nullptr;
    }
    if (size_t(i) >= tracks_.size()) tracks_.resize(size_t(i) + 1);
    return &tracks_[size_t(i)];
}

const Animation* AnimationState::findAnimation(const std::string& name, const char* op) const {
    const Animation* a = data_->findAnimation(name);
    if (!a)
        logWarning("[skeleton] %s: skeleton \"%s\" has no animation \"%s\"", op, data_->name.c_str(), name.c_str());
    return a;
}

void AnimationState::setDefaultMix(float seconds) { defaultMix_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0; }

bool AnimationState::setMix(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = findAnimation(from, "setMix");
    const Animation* b = findAnimation(to, "setMix");
    if (!a || !b) return false;
    mixes_[{a, b}] = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
    return true;
}

float AnimationState::getMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// --- events -----------------------------------------------------------------------------------

void AnimationState::queueEvent(AnimationEvent::Type type, TrackEntry* e, const Event* ev) {
    pending_.push_back({type, e, ev});
}

void AnimationState::disposeEntry(TrackEntry* e) {
    queueEvent(AnimationEvent::Type::Dispose, e);
    disposed_.push_back(e);
}

void AnimationState::endEntry(TrackEntry* e) {
    while (e) {
        TrackEntry* from = e->mixingFrom;
        e->mixingFrom = nullptr;
        queueEvent(AnimationEvent::Type::End, e);
        disposeEntry(e);
        e = from;
    }
}

void AnimationState::drain() {
    // A listener that sets an animation lands here again: the loop below delivers what it raised.
    if (draining_) return;
    draining_ = true;
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending p = pending_[i];
        AnimationEvent ev{p.type, p.event};
        if (p.entry->listener) p.entry->listener(*p.entry, ev);
        if (listener_) listener_(*p.entry, ev);
    }
    pending_.clear();
    for (TrackEntry* e : disposed_) delete e;
    disposed_.clear();
    draining_ = false;
}

// --- tracks -----------------------------------------------------------------------------------

TrackEntry* AnimationState::newEntry(int track, const Animation* anim, bool loop, const TrackEntry* last) {
    auto* e = new TrackEntry();
    e->animation = anim;
    e->loop = loop;
    e->trackIndex = track;
    e->mixDuration = last ? getMix(last->animation, anim) : 0;
    return e;
}

void AnimationState::setCurrent(int i, TrackEntry* entry) {
    Track& t = tracks_[size_t(i)];
    TrackEntry* from = t.current;
    t.current = entry;
    t.chainChanged = true;
    if (from) {
        queueEvent(AnimationEvent::Type::Interrupt, from);
        if (from->lastTrackTime_ < 0) {
            // Never posed anything: nothing to fade out, so the new entry takes over what it faded from.
            entry->mixingFrom = from->mixingFrom;
            from->mixingFrom = nullptr;
            endEntry(from);
        } else {
            entry->mixingFrom = from;
        }
        int depth = 0;
        for (TrackEntry* e = entry; e->mixingFrom; e = e->mixingFrom)
            if (++depth >= kMaxMixDepth) {
                endEntry(e->mixingFrom);
                e->mixingFrom = nullptr;
                break;
            }
    }
    queueEvent(AnimationEvent::Type::Start, entry);
}

TrackEntry* AnimationState::setAnimation(int i, const std::string& name, bool loop) {
    Track* t = track(i, "setAnimation");
    if (!t) return nullptr;
    const Animation* anim = findAnimation(name, "setAnimation");
    if (!anim) return nullptr;
    for (TrackEntry* q : t->queue) disposeEntry(q);
    t->queue.clear();
    TrackEntry* e = newEntry(i, anim, loop, t->current);
    setCurrent(i, e);
    drain();
    return e;
}

TrackEntry* AnimationState::addAnimation(int i, const std::string& name, bool loop, float delay) {
    Track* t = track(i, "addAnimation");
    if (!t) return nullptr;
    const Animation* anim = findAnimation(name, "addAnimation");
    if (!anim) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    const TrackEntry* last = t->queue.empty() ? t->current : t->queue.back();
    TrackEntry* e = newEntry(i, anim, loop, last);
    if (!last) {
        e->delay = std::max(delay, 0.0f);
        setCurrent(i, e);
    } else {
        // So the crossfade is over when the one before completes.
        if (delay <= 0) delay += last->trackComplete() - e->mixDuration;
        e->delay = std::max(delay, 0.0f);
        t->queue.push_back(e);
    }
    drain();
    return e;
}

TrackEntry* AnimationState::setEmptyAnimation(int i, float mixDuration) {
    Track* t = track(i, "setEmptyAnimation");
    if (!t) return nullptr;
    for (TrackEntry* q : t->queue) disposeEntry(q);
    t->queue.clear();
    TrackEntry* e = newEntry(i, &emptyAnimation(), false, nullptr);
    e->mixDuration = std::isfinite(mixDuration) ? std::max(0.0f, mixDuration) : 0;
    setCurrent(i, e);
    drain();
    return e;
}

TrackEntry* AnimationState::addEmptyAnimation(int i, float mixDuration, float delay) {
    Track* t = track(i, "addEmptyAnimation");
    if (!t) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    const TrackEntry* last = t->queue.empty() ? t->current : t->queue.back();
    TrackEntry* e = newEntry(i, &emptyAnimation(), false, nullptr);
    e->mixDuration = std::isfinite(mixDuration) ? std::max(0.0f, mixDuration) : 0;
    if (!last) {
        e->delay = std::max(delay, 0.0f);
        setCurrent(i, e);
    } else {
        if (delay <= 0) delay += last->trackComplete() - e->mixDuration;
        e->delay = std::max(delay, 0.0f);
        t->queue.push_back(e);
    }
    drain();
    return e;
}

void AnimationState::clearTrack(int i) {
    if (i < 0 || size_t(i) >= tracks_.size()) return;
    Track& t = tracks_[size_t(i)];
    if (t.current) endEntry(t.current);
    t.current = nullptr;
    for (TrackEntry* q : t.queue) disposeEntry(q);
    t.queue.clear();
    drain();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(int(i));
}

TrackEntry* AnimationState::getCurrent(int i) {
    if (i < 0 || size_t(i) >= tracks_.size()) return nullptr;
    return tracks_[size_t(i)].current;
}

const std::string& AnimationState::currentAnimationName(int i) const {
    static const std::string none;
    if (i < 0 || size_t(i) >= tracks_.size() || !tracks_[size_t(i)].current) return none;
    return tracks_[size_t(i)].current->animation->name;
}

size_t AnimationState::queuedCount(int i) const {
    if (i < 0 || size_t(i) >= tracks_.size() || !tracks_[size_t(i)].current) return 0;
    return tracks_[size_t(i)].queue.size();
}

// --- update -----------------------------------------------------------------------------------

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) return;
    dt *= timeScale_;
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        Track& t = tracks_[ti];
        TrackEntry* cur = t.current;
        if (!cur) continue;
        // Fading-out entries go on playing; an entry whose crossfade is done lets them go.
        for (TrackEntry* e = cur; e->mixingFrom; e = e->mixingFrom) {
            if (e->mixFinished_) {
                endEntry(e->mixingFrom);
                e->mixingFrom = nullptr;
                t.chainChanged = true;
                break;
            }
            e->mixTime += dt;
            e->mixingFrom->trackTime += dt * e->mixingFrom->timeScale;
        }
        float d = dt * cur->timeScale;
        if (cur->delay > 0) {
            cur->delay -= d;
            if (cur->delay > 0) continue;
            d = -cur->delay;
            cur->delay = 0;
        }
        cur->trackTime += d;
        // Hand over to queued entries that are due, carrying the overshoot so the queue never drifts.
        while (!t.queue.empty() && cur->trackTime >= t.queue.front()->delay) {
            TrackEntry* next = t.queue.front();
            t.queue.pop_front();
            float overshoot = cur->trackTime - next->delay;
            next->delay = 0;
            next->trackTime = overshoot;
            next->mixTime = overshoot;
            setCurrent(int(ti), next);
            cur = next;
        }
    }
    drain();
}

// --- apply ------------------------------------------------------------------------------------

void AnimationState::computeHold(TrackEntry* current) {
    TrackEntry* chain[kMaxMixDepth + 1];
    int n = 0;
    for (TrackEntry* e = current; e && n <= kMaxMixDepth; e = e->mixingFrom) chain[n++] = e;
    std::reverse(chain, chain + n);
    for (int k = 0; k < n; ++k) {
        TrackEntry* e = chain[k];
        const auto& tls = e->animation->timelines;
        e->holdMask_.assign(tls.size(), 0);
        e->first_.assign(tls.size(), 1);
        if (n > 1 && e->rotationMemory_.size() != tls.size()) e->rotationMemory_.assign(tls.size(), 0);
        for (size_t ti = 0; ti < tls.size(); ++ti) {
            for (int j = k + 1; j < n; ++j)
                if (chain[j]->animation->keysAnyOf(*tls[ti])) e->holdMask_[ti] |= uint8_t(1u << (j - k - 1));
            for (int j = 0; j < k; ++j)
                if (chain[j]->animation->keysAnyOf(*tls[ti])) e->first_[ti] = 0;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    // Where the entry's animation was at its previous apply (negative before the first).
    auto lastAnimationTime = [](const TrackEntry& e) {
        float last = e.lastTrackTime_, d = e.animation->duration;
        if (last < 0) return -1.0f;
        return e.loop ? (d > 0 ? std::fmod(last, d) : 0.0f) : std::min(last, d);
    };
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        Track& t = tracks_[ti];
        TrackEntry* cur = t.current;
        if (!cur || cur->delay > 0) continue;
        const bool firstTrack = ti == 0;
        const float alpha = firstTrack ? 1.0f : std::clamp(cur->alpha, 0.0f, 1.0f);
        if (!cur->mixingFrom) {
            TimelineApply how;
            how.alpha = alpha;
            how.blend = firstTrack ? MixBlend::Setup : MixBlend::Current;
            how.lastTime = lastAnimationTime(*cur);
            float time = cur->animationTime();
            for (const auto& tl : cur->animation->timelines) tl->apply(skeleton, time, how);
            queueKeyedEvents(cur);
            continue;
        }
        if (t.chainChanged) {
            computeHold(cur);
            t.chainChanged = false;
        }
        // Oldest first. An entry's weight is its own mix times what every newer entry leaves over;
        // each timeline then blends over what older entries set, scaled up for the part newer entries
        // keying the same property will cover, so the result is the weighted sum of all of them.
        TrackEntry* chain[kMaxMixDepth + 1];
        int n = 0;
        for (TrackEntry* e = cur; e && n <= kMaxMixDepth; e = e->mixingFrom) chain[n++] = e;
        std::reverse(chain, chain + n);
        float mix[kMaxMixDepth + 1], weight[kMaxMixDepth + 1];
        for (int k = 0; k < n; ++k) {
            const TrackEntry* e = chain[k];
            mix[k] = k == 0 || e->mixDuration <= 0 ? 1 : std::min(1.0f, e->mixTime / e->mixDuration);
        }
        float rest = 1;
        for (int k = n - 1; k >= 0; --k) {
            weight[k] = (firstTrack ? 1.0f : std::clamp(chain[k]->alpha, 0.0f, 1.0f)) * rest * mix[k];
            rest *= 1 - mix[k];
        }
        for (int k = 0; k < n; ++k) {
            TrackEntry* e = chain[k];
            const auto& tls = e->animation->timelines;
            if (e->holdMask_.size() != tls.size()) computeHold(cur);
            float time = e->animationTime();
            for (size_t i = 0; i < tls.size(); ++i) {
                float later = 0;
                for (uint8_t m = e->holdMask_[i], j = 0; m; m >>= 1, ++j)
                    if (m & 1) later += weight[k + 1 + j];
                float left = 1 - later;
                if (left <= 1e-6f) continue;  // newer entries cover it entirely
                TimelineApply how;
                how.alpha = std::min(1.0f, weight[k] / left);
                how.blend = firstTrack && e->first_[i] ? MixBlend::Setup : MixBlend::Current;
                how.mixingOut = k < n - 1;
                how.rotationMemory = e->rotationMemory_.size() == tls.size() ? &e->rotationMemory_[i] : nullptr;
                how.lastTime = lastAnimationTime(*e);
                tls[i]->apply(skeleton, time, how);
            }
            if (k == n - 1) queueKeyedEvents(e);
            else e->lastTrackTime_ = e->trackTime;
            if (k > 0 && mix[k] >= 1) e->mixFinished_ = true;
        }
    }
    drain();
}

void AnimationState::queueKeyedEvents(TrackEntry* e) {
    const Animation& anim = *e->animation;
    const float d = anim.duration, now = e->trackTime;
    float last = e->lastTrackTime_;
    e->lastTrackTime_ = now;
    if (last > now) return;  // time set back by hand: nothing passed
    const bool first = last < 0;
    eventScratch_.clear();
    if (!e->loop || d <= 0) {
        if (first || last < d) anim.collectEvents(first ? -1 : last, std::min(now, d), eventScratch_);
        for (const Event* ev : eventScratch_) queueEvent(AnimationEvent::Type::Event, e, ev);
        if ((first || last < d) && now >= d) queueEvent(AnimationEvent::Type::Complete, e);
        return;
    }
    double l0 = first ? 0 : std::floor(double(last) / d), l1 = std::floor(double(now) / d);
    bool whole = false;
    // A jump over many loops fires one loop's events, not all of them.
    if (l1 - l0 > 1) {
        l0 = l1 - 1;
        whole = true;
    }
    for (double k = l0; k <= l1; k += 1) {
        float from = (k == l0 && !first && !whole) ? float(double(last) - k * d) : -1;
        float to = k < l1 ? d : float(double(now) - k * d);
        eventScratch_.clear();
        anim.collectEvents(from, to, eventScratch_);
        for (const Event* ev : eventScratch_) queueEvent(AnimationEvent::Type::Event, e, ev);
        if (k < l1) queueEvent(AnimationEvent::Type::Complete, e);
    }
}

}  // namespace ww
