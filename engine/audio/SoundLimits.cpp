/*
 * Bounds a sound's playing time from its headers alone. The entry point looks at the first bytes:
 * a RIFF/WAVE file has its chunks walked, while an ID3 tag or a valid frame at byte 0 starts a
 * walk from frame to frame. Both walks trust no length field to stay inside the buffer, and
 * nothing is kept between calls.
 */
#include "engine/audio/SoundLimits.h"

#include <algorithm>
#include <cstring>

namespace ww::audio {

namespace {

// The most seconds one byte can hold in MPEG audio: 576 samples at 8 kHz in a 72-byte frame.
constexpr double kSecondsPerStrayByte = 576.0 / 8000.0 / 72.0;

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t le32(const uint8_t* p) { return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]; }

// Length in bytes and samples of the MPEG audio frame whose header is `h`; false when `h` is none.
bool mpegFrame(uint32_t h, size_t* bytes, int* samples, int* rate) {
    if ((h >> 21) != 0x7FF) return false;
    const int version = (h >> 19) & 3;  // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
    const int layer = 4 - int((h >> 17) & 3);  // 1, 2 or 3
    const int bi = (h >> 12) & 15, si = (h >> 10) & 3, pad = (h >> 9) & 1;
    // Refuses the reserved values and the free bit rate, which also keeps the table lookups in
    // range: bi - 1 stays within 0 to 13 and si within 0 to 2.
    if (version == 1 || layer == 4 || bi == 0 || bi == 15 || si == 3) return false;
    static const int kBitrates[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer 1
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer 2
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer 3
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2/2.5, layer 1
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2/2.5, layers 2, 3
    };
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int bitrate = kBitrates[row][bi - 1] * 1000;
    *rate = kRates[si] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    // For MPEG 1 layer 3 at 128000 bit/s and 44100 Hz the second branch gives 1152 / 8 * 128000 /
    // 44100 = 417 bytes, plus one when the padding bit is set.
    if (layer == 1) {
        *samples = 384;
        *bytes = size_t((12 * bitrate / *rate + pad) * 4);
    } else {
        *samples = layer == 3 && !mpeg1 ? 576 : 1152;
        *bytes = size_t(*samples / 8 * bitrate / *rate + pad);
    }
    return *bytes >= 4;
}

double mpegSeconds(const std::vector<uint8_t>& d, size_t pos) {
    double seconds = 0;
    size_t stray = 0;
    while (pos + 4 <= d.size()) {
        size_t bytes = 0;
        int samples = 0, rate = 1;
        if (mpegFrame(be32(&d[pos]), &bytes, &samples, &rate)) {
            seconds += double(samples) / rate;
            pos += bytes;
        } else {
            // Moves on a single byte to find the next header, so junk between frames cannot hide
            // the frames behind it.
            ++stray;
            ++pos;
        }
    }
    // A last frame that is cut short counts in full and leaves pos past the end, so the tail is
    // subtracted only when pos is smaller; otherwise the unsigned difference would wrap. A stray
    // byte costs 0.001 s, so 500 of them add half a second.
    return seconds + double(stray + (d.size() > pos ? d.size() - pos : 0)) * kSecondsPerStrayByte;
}

double wavSeconds(const std::vector<uint8_t>& d) {
    uint32_t byteRate = 0;
    size_t dataBytes = 0;
    for (size_t pos = 12; pos + 8 <= d.size();) {
        const uint32_t len = le32(&d[pos + 4]);
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && len >= 16 && pos + 24 <= d.size()) byteRate = le32(&d[pos + 16]);
        // A length larger than the file counts only the bytes that are there.
        if (std::memcmp(&d[pos], "data", 4) == 0) dataBytes += std::min<size_t>(len, d.size() - pos - 8);
        // Chunks are padded to an even length: one of 5 bytes moves pos by 14.
        pos += 8 + size_t(len) + (len & 1);
    }
    // A rate of nothing plays the data for ever, as far as a limit is concerned.
    if (byteRate == 0) return dataBytes ? 1e9 : 0;
    return double(dataBytes) / byteRate;
}

}  // namespace

double soundSecondsAtMost(const std::vector<uint8_t>& d) {
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(&d[8], "WAVE", 4) == 0) return wavSeconds(d);
    size_t pos = 0;
    if (d.size() >= 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
        // The tag size holds seven bits per byte: 0, 0, 2, 1 means 257, so the audio starts at
        // 267.
        pos = 10 + ((size_t(d[6] & 0x7F) << 21) | (size_t(d[7] & 0x7F) << 14) | (size_t(d[8] & 0x7F) << 7) | (d[9] & 0x7F));
        if (d[5] & 0x10) pos += 10;  // footer
        return mpegSeconds(d, std::min(pos, d.size()));
    }
    size_t bytes = 0;
    int samples = 0, rate = 1;
    if (pos + 4 <= d.size() && mpegFrame(be32(&d[pos]), &bytes, &samples, &rate)) return mpegSeconds(d, pos);
    return -1;
}

}  // namespace ww::audio
