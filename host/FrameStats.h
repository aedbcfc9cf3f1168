// What --stats measures: frame times as fixed histograms, kept per scene and per play-area activity
// with the peaks of nodes, decoded texture bytes and resident memory. Bounded whatever the run's length.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ww {
class Scene;
}

namespace wwhost {

// A scene's name as the trace gives it: its first layer's type, else the scene's own.
const char* sceneName(const ww::Scene* s);

// Frame times in a fixed log-scale histogram, so a run of any length keeps the same memory:
// 1 µs to 100 s, about 1.8 % apart; values outside go to the end buckets.
class TimingSummary {
public:
    static constexpr int kBuckets = 1024;
    void add(double ms);
    uint64_t count() const { return count_; }
    // The value below which a fraction `p` of the samples lie, within a bucket's width; 0 when empty.
    double percentile(double p) const;
    double max() const { return max_; }

private:
    std::array<uint64_t, kBuckets> buckets_{};
    uint64_t count_ = 0;
    double max_ = 0;
};

// CPU time in milliseconds: of the calling thread, or of the whole process (every thread).
double threadCpuMs();
double processCpuMs();
// Resident memory now and its high-water mark, in KB; 0 when unknown.
long currentRssKb();
long peakRssKb();

// The cost of one drawn frame, in CPU milliseconds.
struct DrawCost {
    double submitMs = 0;  // our code on the main thread: the scene walk and the triangles gathered
    double glMs = 0;      // the main thread in the GL calls that end the frame (the driver's vertex stage)
    double rasterMs = 0;  // every other thread while the frame is finished (Mesa's rasteriser threads)
};

// One frame's figures for FrameStats::add.
struct FrameSample {
    double updateMs = 0;  // CPU time of the main-loop step
    double wallMs = 0;    // the whole frame, drawing and measuring included
    bool drawn = false;
    DrawCost draw;
    long pageFaults = 0;  // minor page faults of the process during the frame
};

// Rows keyed by (scene, activity), in order of first appearance. A run that meets more than
// kMaxRows keys adds the rest to one last row, "(other)".
class FrameStats {
public:
    static constexpr size_t kMaxRows = 48;

    // Adds a frame to the row of `scene` / `activity` (null or empty: none) and makes it the current row.
    void add(const char* scene, const char* activity, const FrameSample& f);
    // Raises the current row's peaks. Picture bytes: decoded on the CPU, and held by the renderer.
    // `rssKb` is resident memory now, `rssHighKb` the process's high-water mark, counted for this
    // row only when it rose since the last sample.
    void sample(size_t nodes, size_t textureBytes, size_t textureGpuBytes, long rssKb, long rssHighKb);
    size_t rows() const { return rows_.size(); }
    // Every row as JSON: frames, wall seconds, the median and p99 of each time, and the peaks.
    nlohmann::json toJson(double stepSeconds) const;

private:
    struct Row {
        std::string scene, activity;
        uint64_t frames = 0;
        double wallMs = 0;
        TimingSummary update, submit, frame, mainThread, raster;
        uint64_t pageFaults = 0;
        size_t peakNodes = 0, peakTextureBytes = 0, peakTextureGpuBytes = 0;
        long peakRssKb = 0;
    };
    Row* find(const char* scene, const char* activity);

    std::vector<std::unique_ptr<Row>> rows_;
    Row* current_ = nullptr;
    long lastHighKb_ = 0;
};

}  // namespace wwhost
