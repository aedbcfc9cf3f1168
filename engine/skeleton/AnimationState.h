// Plays animations on tracks: each track has the entry playing now, the entries still fading out
// under it, and a queue behind it. Track 0 poses from the setup pose; higher tracks overwrite only
// what they key, weighted by their alpha. A new entry crossfades from the previous one over the mix
// duration set for the pair (default: none, so it takes full effect on the next apply); a property
// only the old entry keys fades to the setup pose, and one the new entry keys only from a later key
// on fades towards the setup pose until then. An entry replaced while it was still fading in fades
// out from the share it had reached. Lifecycle and keyed events are queued and delivered, in order,
// once the call that raised them is done.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.h"

namespace ww {

class Skeleton;
class SkeletonData;
struct TrackEntry;

struct AnimationEvent {
    enum class Type : uint8_t {
        Start,  // the entry became the one playing
        Interrupt,  // another entry replaced it; it may go on fading out
        End,  // it no longer poses the skeleton
        Complete,  // it reached its end, or the end of a loop
        Dispose,  // it is about to be freed: drop any pointer to it
        Event,  // it passed an event key
    };
    Type type = Type::Start;
    const Event* event = nullptr;  // for Type::Event
};

using AnimationListener = std::function<void(TrackEntry&, const AnimationEvent&)>;

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds: before it becomes current, the previous entry's track time at which it starts; once
    // current, a wait before its own time starts running.
    float delay = 0;
    float trackTime = 0;  // seconds played, time scale applied
    float timeScale = 1;  // this entry's own speed factor
    float alpha = 1;  // 0..1: weight of this entry's pose over the tracks below (track 0 ignores it)
    float mixDuration = 0;  // seconds the crossfade from the previous entry lasts
    float mixTime = 0;  // seconds of that crossfade played
    TrackEntry* mixingFrom = nullptr;  // the entry fading out under this one, or null
    TrackEntry* mixingTo = nullptr;  // while fading out: the entry fading in over this one
    int trackIndex = 0;
    AnimationListener listener;  // this entry's events, delivered before the state's listener

    // The time within the animation that is posed (wrapped when looping, held at the end otherwise).
    float animationTime() const;
    // Track time at which the entry completes its current loop (or its one play).
    float trackComplete() const;

private:
    friend class AnimationState;
    float lastTrackTime_ = -1;  // track time at the last apply; -1 before the first
    float animationLast_ = -1;  // animation time at the last apply; -1 before the first
    // The share of its own crossfade an interrupted entry had reached; it fades out from there.
    float interruptAlpha_ = 1;
    float totalAlpha_ = 0;  // sum of the weights it was last applied with while fading out
    uint64_t appliedSerial_ = 0;  // the update it was last applied after
    // Per timeline: how it blends in a crossfade (see AnimationState::computeHold), and for a held
    // one that fades out with a newer entry, that entry.
    std::vector<uint8_t> mode_;
    std::vector<TrackEntry*> holdMix_;
    std::vector<float> rotationMemory_;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Advances every track by dt seconds times the time scale; queued entries start when due.
    void update(float dt);
    // Poses the skeleton from every track (lowest first) and fires the keyed events passed since the
    // last apply. Call updateWorldTransform afterwards.
    void apply(Skeleton& skeleton);

    // Replaces what the track plays now (crossfading from it) and drops its queue; null (and a log
    // line) for an unknown name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Appends to the track's queue. With delay <= 0 the entry starts so that its crossfade ends when
    // the one before it completes its play (its current loop, when looping), plus delay; a positive
    // delay counts seconds from the start of the one before. On an empty track it plays at once
    // (after a positive delay).
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    // Fades the track back to what lies beneath it (the setup pose on track 0) over mixDuration.
    TrackEntry* setEmptyAnimation(int track, float mixDuration);
    TrackEntry* addEmptyAnimation(int track, float mixDuration, float delay);
    // Removes the track's entries; the skeleton keeps its current pose.
    void clearTrack(int track);
    void clearTracks();

    // The entry playing now on the track, or null.
    TrackEntry* getCurrent(int track);
    // Name of the animation playing now on the track; empty when there is none.
    const std::string& currentAnimationName(int track) const;
    // Queued entries behind the current one.
    size_t queuedCount(int track) const;

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // Crossfade seconds for any pair without a mix of its own (0: none).
    void setDefaultMix(float seconds);
    float defaultMix() const { return defaultMix_; }
    // Crossfade seconds from one animation into another; false (and a log line) for an unknown name.
    bool setMix(const std::string& from, const std::string& to, float seconds);
    float getMix(const Animation* from, const Animation* to) const;

    // Hears every entry's events. It may set, queue or clear animations; what that raises is
    // delivered after the events already waiting.
    void setListener(AnimationListener l) { listener_ = std::move(l); }

    static constexpr int kMaxTracks = 16;
    static constexpr int kMaxMixDepth = 8;  // entries fading out under one another, the oldest dropped first

private:
    struct Track {
        TrackEntry* current = nullptr;
        std::deque<TrackEntry*> queue;
    };
    Track* track(int i, const char* op);
    const Animation* findAnimation(const std::string& name, const char* op) const;
    TrackEntry* newEntry(int track, const Animation* anim, bool loop, const TrackEntry* last);
    void setCurrent(int track, TrackEntry* entry);
    void queueEvent(AnimationEvent::Type type, TrackEntry* e, const Event* ev = nullptr);
    void endEntry(TrackEntry* e);  // end and dispose, with everything it fades from
    void disposeEntry(TrackEntry* e);
    void drain();
    bool updateMixingFrom(Track& t, TrackEntry* to, float dt);
    float applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend, bool firstTrack);
    void computeModes();
    void computeHold(TrackEntry* e);
    // Keyed events passed since the last apply (unless `keys` is off) and Complete, in the order the
    // editor plays them; then remembers `animationTime` as the last time posed.
    void queueEvents(TrackEntry* e, float animationTime, bool keys);

    struct Pending {
        AnimationEvent::Type type;
        TrackEntry* entry;
        const Event* event;
    };
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
    float defaultMix_ = 0;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
    AnimationListener listener_;
    std::vector<Pending> pending_;
    std::vector<TrackEntry*> disposed_;
    std::vector<const Event*> eventScratch_;
    std::vector<uint32_t> propertyScratch_;
    uint64_t serial_ = 1;  // counts updates
    bool modesChanged_ = true;
    bool draining_ = false;
};

}  // namespace ww
