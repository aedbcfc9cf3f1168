// Plays animations on tracks: each track has the entry playing now and a queue behind it. Track 0
// poses from the setup pose; higher tracks overwrite only what they key. No crossfades: a new entry
// takes full effect on the next apply.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ww {

class Animation;
class Skeleton;
class SkeletonData;

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds: before it becomes current, the previous entry's track time at which it starts; once
    // current, a wait before its own time starts running.
    float delay = 0;
    float trackTime = 0;  // seconds played, time scale applied

    // The time within the animation that is posed (wrapped when looping, held at the end otherwise).
    float animationTime() const;
    // Track time at which the entry completes its current loop (or its one play).
    float trackComplete() const;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Advances every track by dt seconds times the time scale; queued entries start when due.
    void update(float dt);
    // Poses the skeleton from every track (lowest first). Call updateWorldTransform afterwards.
    void apply(Skeleton& skeleton);

    // Replaces what the track plays now and drops its queue; null (and a log line) for an unknown name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Appends to the track's queue. With delay <= 0 the entry starts when the one before it completes
    // its play (its current loop, when looping) plus delay; a positive delay counts seconds from the
    // start of the one before. On an empty track it plays at once (after a positive delay).
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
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

    static constexpr int kMaxTracks = 16;

private:
    struct Track {
        std::deque<TrackEntry> entries;  // front: current
        // Animations replaced since the last apply: what only they keyed returns to the setup pose.
        std::vector<const Animation*> replaced;
    };
    Track* track(int i, const char* op);
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
};

}  // namespace ww
