/*
 * Keeps bounded timing statistics per scene and activity, and reads CPU time and resident memory
 * from the system. FrameStats::add() finds or makes the row for a frame and leaves it current;
 * sample() then raises the peaks of that row, so it has to come after add(). Times go into
 * log-scale histograms, so percentiles are bucket middles and not exact samples. toJson() turns
 * the rows into a report and changes nothing.
 */
#include "host/FrameStats.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/Layer.h"

namespace wwhost {

namespace {

constexpr double kLowestMs = 1e-3;
// 1024 buckets over eight decades make 128 per decade, starting at 1e-3 ms.
constexpr double kBucketsPerDecade = TimingSummary::kBuckets / 8.0;

double cpuMs(clockid_t id) {
    timespec ts{};
    if (clock_gettime(id, &ts) != 0) return 0;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

nlohmann::json quantiles(const TimingSummary& s) {
    return {{"median", s.percentile(0.5)}, {"p99", s.percentile(0.99)}, {"max", s.max()}};
}

}  // namespace

void TimingSummary::add(double ms) {
    if (!(ms >= 0)) ms = 0;  // NaN too
    // The cap keeps infinity out of the conversion to int below. 1e12 ms gives log10(1e15) * 128 =
    // 1920, which the clamp then puts in bucket 1023.
    ms = std::min(ms, 1e12);
    // 1 ms gives log10(1000) * 128 = 384, so it lands in bucket 384.
    int i = ms > kLowestMs ? int(std::log10(ms / kLowestMs) * kBucketsPerDecade) : 0;
    buckets_[size_t(std::clamp(i, 0, kBuckets - 1))]++;
    ++count_;
    max_ = std::max(max_, ms);
}

double TimingSummary::percentile(double p) const {
    if (count_ == 0) return 0;
    // Zero-based rank of the wanted sample, rounded to the nearest: with 10 samples, p = 0.99
    // gives 8.91 + 0.5, so rank 9, the largest.
    uint64_t k = uint64_t(std::clamp(p, 0.0, 1.0) * double(count_ - 1) + 0.5);
    uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += buckets_[size_t(i)];
        // The bucket's middle on the log scale, held down to the true maximum. A lone 1 ms sample
        // sits in bucket 384, whose middle is about 1.009 ms, and is reported as 1 ms.
        if (seen > k) return std::min(max_, kLowestMs * std::pow(10.0, (i + 0.5) / kBucketsPerDecade));
    }
    return max_;
}

const char* sceneName(const ww::Scene* s) {
    for (const ww::Node* c : s->getChildren())
        if (dynamic_cast<const ww::Layer*>(c)) return c->typeName();
    return s->typeName();
}

double threadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
double processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }

long currentRssKb() {
    // Kept open: a sample is then one read, cheap enough to take often.
    static int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    // Reading at offset 0 gets fresh figures from the same descriptor without a seek.
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    buf[n] = 0;
    long size = 0, resident = 0;
    if (std::sscanf(buf, "%ld %ld", &size, &resident) != 2) return 0;
    // The second field counts pages, so a 4096-byte page multiplies it by 4.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

FrameStats::Row* FrameStats::find(const char* scene, const char* activity) {
    if (!scene) scene = "";
    if (!activity) activity = "";
    if (current_ && current_->scene == scene && current_->activity == activity) return current_;
    for (auto& r : rows_)
        if (r->scene == scene && r->activity == activity) return r.get();
    // With 47 rows present, a new key no longer gets its own row: the 48th and last is "(other)",
    // which later new keys share.
    if (rows_.size() + 1 >= kMaxRows) {
        for (auto& r : rows_)
            if (r->scene == "(other)") return r.get();
        rows_.push_back(std::make_unique<Row>());
        rows_.back()->scene = "(other)";
        return rows_.back().get();
    }
    rows_.push_back(std::make_unique<Row>());
    rows_.back()->scene = scene;
    rows_.back()->activity = activity;
    return rows_.back().get();
}

void FrameStats::add(const char* scene, const char* activity, const FrameSample& f) {
    Row* r = find(scene, activity);
    // Rows are held by unique_ptr, so this pointer stays valid when the vector grows.
    current_ = r;
    ++r->frames;
    r->wallMs += f.wallMs;
    r->update.add(f.updateMs);
    // A negative difference would wrap to a huge unsigned count.
    r->pageFaults += uint64_t(std::max(0L, f.pageFaults));
    if (f.drawn) {
        r->submit.add(f.draw.submitMs);
        r->raster.add(f.draw.rasterMs);
        r->frame.add(f.updateMs + f.draw.submitMs);
        // Raster time is left out because it is spent on other threads.
        r->mainThread.add(f.updateMs + f.draw.submitMs + f.draw.glMs);
    } else {
        r->frame.add(f.updateMs);
    }
}

void FrameStats::sample(size_t nodes, size_t textureBytes, size_t textureGpuBytes, long rssKb, long rssHighKb) {
    if (!current_) return;
    Row& r = *current_;
    r.peakNodes = std::max(r.peakNodes, nodes);
    r.peakTextureBytes = std::max(r.peakTextureBytes, textureBytes);
    r.peakTextureGpuBytes = std::max(r.peakTextureGpuBytes, textureGpuBytes);
    r.peakRssKb = std::max(r.peakRssKb, rssKb);
    // A peak reached between two samples (a picture decoded and freed in one frame) belongs here.
    if (rssHighKb > lastHighKb_) {
        // The high-water mark never falls, so crediting it without a rise would give later rows an
        // earlier scene's peak.
        r.peakRssKb = std::max(r.peakRssKb, rssHighKb);
        lastHighKb_ = rssHighKb;
    }
}

nlohmann::json FrameStats::toJson(double stepSeconds) const {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : rows_) {
        double wall = r->wallMs / 1e3;
        nlohmann::json j = {{"scene", r->scene},
                            {"activity", r->activity},
                            {"frames", r->frames},
                            {"wall_seconds", wall},
                            {"realtime_factor", wall > 0 ? double(r->frames) * stepSeconds / wall : 0.0},
                            {"update_ms", quantiles(r->update)},
                            {"frame_ms", quantiles(r->frame)},
                            {"peak_nodes", r->peakNodes},
                            {"texture_bytes", r->peakTextureBytes},
                            {"texture_gpu_bytes", r->peakTextureGpuBytes},
                            {"peak_rss_kb", r->peakRssKb},
                            {"page_faults_per_frame", r->frames ? double(r->pageFaults) / double(r->frames) : 0.0}};
        // A row without drawn frames leaves these keys out, so a reader must not expect them.
        if (r->submit.count() > 0) {
            j["draw_ms"] = quantiles(r->submit);
            j["main_thread_ms"] = quantiles(r->mainThread);
            j["raster_ms"] = quantiles(r->raster);
        }
        rows.push_back(std::move(j));
    }
    return rows;
}

}  // namespace wwhost
