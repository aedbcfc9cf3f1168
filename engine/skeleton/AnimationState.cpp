#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace ww {

namespace {
// One shared object without timelines or duration: an entry playing it poses nothing itself.
// setMix looks names up in the skeleton data and so cannot reach it; an animation that follows it
// gets the default mix.
const Animation& emptyAnimation() {
    static const Animation a = [] {
        Animation e;
        e.name = "<empty>";
        return e;
    }();
    return a;
}
}  // namespace

// With a 2 second animation at track time 5, a looping entry is posed at 1 and a non-looping one
// at 2. A looping entry of zero duration is held at 0, since fmod by zero gives NaN.
float TrackEntry::animationTime() const {
    float duration = animation->duration;
    if (loop) return duration > 0 ? std::fmod(trackTime, duration) : 0;
    return std::min(trackTime, duration);
}

// A 2 second loop at track time 5 gives 2 * (1 + 2) = 6, the end of the loop in progress. Past the
// end of a single play, or with zero duration, the result is the track time itself.
float TrackEntry::trackComplete() const {
    float duration = animation->duration;
    if (duration > 0) {
        if (loop) return duration * (1 + std::floor(trackTime / duration));
        if (trackTime < duration) return duration;
    }
    return trackTime;
}

// Entries and the mix table hold plain pointers to animations, so the state shares ownership of
// the skeleton data.
AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

// An entry is owned from exactly one place: a chain that starts at current, a queue, or disposed_.
// No events are delivered from here.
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
    // Growing the vector may move every Track, which invalidates references taken earlier.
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

// The pair is ordered: a mix from walk to run says nothing about run to walk. Both names are
// looked up before the test, so two unknown names give two log lines. Entries that already exist
// keep their mixDuration.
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

// The entry is only set aside: events already waiting point to it, and listeners may still read it
// while they are delivered.
void AnimationState::disposeEntry(TrackEntry* e) {
    queueEvent(AnimationEvent::Type::Dispose, e);
    disposed_.push_back(e);
}

void AnimationState::endEntry(TrackEntry* e) {
    modesChanged_ = true;
    while (e) {
        TrackEntry* from = e->mixingFrom;
        e->mixingFrom = nullptr;
        e->mixingTo = nullptr;
        queueEvent(AnimationEvent::Type::End, e);
        disposeEntry(e);
        e = from;
    }
}

void AnimationState::drain() {
    // A listener that sets an animation lands here again: the loop below delivers what it raised.
    if (draining_) return;
    draining_ = true;
    // Listeners may raise more events, which can reallocate pending_; hence the index, the size
    // read again on each pass, and the copy of the element.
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
    modesChanged_ = true;
    if (from) {
        queueEvent(AnimationEvent::Type::Interrupt, from);
        if (from->lastTrackTime_ < 0) {
            // Never posed anything: nothing to fade out, so the new entry takes over what it faded from.
            TrackEntry* older = from->mixingFrom;
            from->mixingFrom = nullptr;
            endEntry(from);
            from = older;
        }
        // Cut short while fading in: it fades out from the share it had reached.
        if (from && from->mixingFrom && from->mixDuration > 0)
            entry->interruptAlpha_ *= std::min(1.0f, from->mixTime / from->mixDuration);
        entry->mixingFrom = from;
        if (from) {
            from->mixingTo = entry;
            from->rotationMemory_.clear();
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
    // An entry never posed is dropped, so the crossfade is from the one beneath it.
    const TrackEntry* from = t->current && t->current->lastTrackTime_ < 0 ? t->current->mixingFrom : t->current;
    TrackEntry* e = newEntry(i, anim, loop, from);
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

// As the mix grows, the weights of the older entries shrink to 0 and nothing replaces them. The
// empty entry then stays current until something else is set or queued.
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

// Delays work as in addAnimation, but the crossfade length comes from the argument and not from
// the mix table.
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
    // Cleared before drain, so a listener finds the track empty and can start something on it.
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

// --- update ---------------------------------------------------------------------------------

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) return;
    ++serial_;
    dt *= timeScale_;
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        Track& t = tracks_[ti];
        TrackEntry* cur = t.current;
        if (!cur) continue;
        if (cur->mixingFrom) updateMixingFrom(t, cur, dt);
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

// Advances the entries fading out under `to`, oldest first, and lets one go once the entry over it
// has been posed with its crossfade complete. An entry that is itself fading out stays while any of
// its weight remains (a held value fading with a newer entry); under the entry playing now it goes
// at once, as that entry then covers everything it keys.
bool AnimationState::updateMixingFrom(Track& t, TrackEntry* to, float dt) {
    TrackEntry* from = to->mixingFrom;
    if (!from) return true;
    bool finished = updateMixingFrom(t, from, dt);
    if (to->lastTrackTime_ >= 0 && to->mixTime >= to->mixDuration) {
        if (from->totalAlpha_ <= 0 || to->mixDuration <= 0 || to == t.current) {
            to->mixingFrom = from->mixingFrom;
            if (from->mixingFrom) from->mixingFrom->mixingTo = to;
            to->interruptAlpha_ = from->interruptAlpha_;
            from->mixingFrom = nullptr;
            endEntry(from);
        }
        return finished;
    }
    from->trackTime += dt * from->timeScale;
    to->mixTime += dt;
    return false;
}

// --- apply ------------------------------------------------------------------------------------

namespace {
// How a timeline of an entry blends in a crossfade.
enum Mode : uint8_t {
    Subsequent,  // an older entry or a lower track keys it too: blend over what they set
    First,  // the first to key it: blend from the setup pose
    HoldFirst,  // the newer entry keys it too: hold it at full weight for that one to blend over
    HoldMix,  // as HoldFirst, but a later entry does not key it: fade out as that one fades in
};

bool isStepped(const Timeline& t) {
    auto kind = PropertyKind(t.ids[0] >> 24);
    return kind == PropertyKind::Attachment || kind == PropertyKind::DrawOrder;
}
}  // namespace

void AnimationState::computeModes() {
    modesChanged_ = false;
    propertyScratch_.clear();
    for (Track& t : tracks_) {
        TrackEntry* e = t.current;
        if (!e) continue;
        while (e->mixingFrom) e = e->mixingFrom;
        for (; e; e = e->mixingTo) computeHold(e);
    }
}

void AnimationState::computeHold(TrackEntry* e) {
    const TrackEntry* to = e->mixingTo;
    const auto& tls = e->animation->timelines;
    e->mode_.assign(tls.size(), Subsequent);
    e->holdMix_.assign(tls.size(), nullptr);
    auto& seen = propertyScratch_;
    for (size_t i = 0; i < tls.size(); ++i) {
        const Timeline& tl = *tls[i];
        bool added = false;
        for (int k = 0; k < tl.idCount; ++k) {
            auto at = std::lower_bound(seen.begin(), seen.end(), tl.ids[k]);
            if (at != seen.end() && *at == tl.ids[k]) continue;
            seen.insert(at, tl.ids[k]);
            added = true;
        }
        if (!added) continue;
        if (!to || isStepped(tl) || !to->animation->keysAnyOf(tl)) {
            e->mode_[i] = First;
            continue;
        }
        e->mode_[i] = HoldFirst;
        for (TrackEntry* next = to->mixingTo; next; next = next->mixingTo) {
            if (next->animation->keysAnyOf(tl)) continue;
            if (next->mixDuration > 0) {
                e->mode_[i] = HoldMix;
                e->holdMix_[i] = next;
            }
            break;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    if (modesChanged_) computeModes();
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        Track& t = tracks_[ti];
        TrackEntry* cur = t.current;
        if (!cur || cur->delay > 0) continue;
        const bool firstTrack = ti == 0;
        // Track 0 blends from the setup pose where nothing older keys a property; higher tracks
        // over what lies beneath.
        const MixBlend blend = firstTrack ? MixBlend::First : MixBlend::Current;
        float alpha = firstTrack ? 1.0f : std::clamp(cur->alpha, 0.0f, 1.0f);
        if (cur->mixingFrom) alpha *= applyMixingFrom(cur, skeleton, blend, firstTrack);
        const float time = cur->animationTime();
        const auto& tls = cur->animation->timelines;
        if (firstTrack && alpha >= 1) {
            TimelineApply how;
            how.lastTime = cur->animationLast_;
            for (const auto& tl : tls) tl->apply(skeleton, time, how);
        } else {
            if (cur->mode_.size() != tls.size()) computeModes();
            if (cur->rotationMemory_.size() != tls.size()) cur->rotationMemory_.assign(tls.size(), 0);
            for (size_t i = 0; i < tls.size(); ++i) {
                TimelineApply how;
                how.alpha = alpha;
                how.blend = cur->mode_[i] == Subsequent ? blend : MixBlend::Setup;
                how.rotationMemory = &cur->rotationMemory_[i];
                how.lastTime = cur->animationLast_;
                tls[i]->apply(skeleton, time, how);
            }
        }
        queueEvents(cur, time, true);
    }
    drain();
}

// Poses the entries fading out under `to` (oldest first) and returns how far `to` has faded in.
float AnimationState::applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend, bool firstTrack) {
    TrackEntry* from = to->mixingFrom;
    if (from->mixingFrom) applyMixingFrom(from, skeleton, blend, firstTrack);
    float mix = 1;
    if (to->mixDuration <= 0) {
        // A cut: for one frame the old entry's own properties go back to the setup pose.
        if (blend == MixBlend::First) blend = MixBlend::Setup;
    } else {
        mix = std::min(1.0f, to->mixTime / to->mixDuration);
    }
    const float alphaHold = (firstTrack ? 1.0f : std::clamp(from->alpha, 0.0f, 1.0f)) * to->interruptAlpha_;
    const float alphaMix = alphaHold * (1 - mix);
    const float time = from->animationTime();
    const auto& tls = from->animation->timelines;
    if (from->mode_.size() != tls.size()) computeModes();
    if (from->rotationMemory_.size() != tls.size()) from->rotationMemory_.assign(tls.size(), 0);
    from->totalAlpha_ = 0;
    for (size_t i = 0; i < tls.size(); ++i) {
        TimelineApply how;
        how.mixingOut = true;
        switch (from->mode_[i]) {
        case Subsequent:
            // Another entry's draw order shows as soon as it fades in.
            if (PropertyKind(tls[i]->ids[0] >> 24) == PropertyKind::DrawOrder) continue;
            how.blend = blend;
            how.alpha = alphaMix;
            break;
        case First:
            how.blend = MixBlend::Setup;
            how.alpha = alphaMix;
            break;
        case HoldFirst:
            how.blend = MixBlend::Setup;
            how.alpha = alphaHold;
            break;
        default: {
            const TrackEntry* next = from->holdMix_[i];
            how.blend = MixBlend::Setup;
            how.alpha = alphaHold * std::max(0.0f, 1 - next->mixTime / next->mixDuration);
            break;
        }
        }
        from->totalAlpha_ += how.alpha;
        how.rotationMemory = &from->rotationMemory_[i];
        how.lastTime = from->animationLast_;
        tls[i]->apply(skeleton, time, how);
    }
    // Keyed events of an entry fading out are not fired, but it still completes its loops.
    if (to->mixDuration > 0) {
        queueEvents(from, time, false);
    } else {
        from->animationLast_ = time;
        from->lastTrackTime_ = from->trackTime;
        from->appliedSerial_ = serial_;
    }
    return mix;
}

void AnimationState::queueEvents(TrackEntry* e, float animationTime, bool keys) {
    const float lastAnimation = e->animationLast_, lastTrack = e->lastTrackTime_;
    const bool fresh = e->appliedSerial_ != serial_;
    e->animationLast_ = animationTime;
    e->lastTrackTime_ = e->trackTime;
    e->appliedSerial_ = serial_;
    // Posed again before the next update, or time set back by hand: nothing passed.
    if (!fresh || e->trackTime < lastTrack) return;
    const Animation& anim = *e->animation;
    const float d = anim.duration;
    eventScratch_.clear();
    if (keys) {
        // Looping past the end: the rest of the loop, then from its start. Only the wrapped times
        // count, as the editor plays it: an update longer than a loop passes no key twice.
        if (e->loop && lastAnimation > animationTime) {
            anim.collectEvents(lastAnimation, d, eventScratch_);
            anim.collectEvents(-1, animationTime, eventScratch_);
        } else {
            anim.collectEvents(lastAnimation, animationTime, eventScratch_);
        }
    }
    bool complete;
    if (!e->loop) complete = animationTime >= d && lastAnimation < d;
    else if (d <= 0) complete = true;  // a zero-length loop completes every update
    else {
        float loops = std::floor(e->trackTime / d);
        complete = loops > 0 && loops > std::floor(lastTrack / d);
    }
    // Events of the loop that ended come before its Complete, those of the next one after it.
    const float lastWrapped = d > 0 ? (lastTrack < 0 ? -1 : std::fmod(lastTrack, d)) : -1;
    size_t i = 0;
    for (; i < eventScratch_.size() && !(eventScratch_[i]->time < lastWrapped); ++i)
        queueEvent(AnimationEvent::Type::Event, e, eventScratch_[i]);
    if (complete) queueEvent(AnimationEvent::Type::Complete, e);
    for (; i < eventScratch_.size(); ++i) queueEvent(AnimationEvent::Type::Event, e, eventScratch_[i]);
}

}  // namespace ww
