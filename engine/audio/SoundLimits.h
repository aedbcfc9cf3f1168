// How long a sound file plays, read from its frame headers without decoding it, so an effect that
// would decode to more memory than any real effect needs is refused before it is decoded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ww::audio {

// Effects are decoded whole into memory, music is streamed. Our longest effect is a CD tune of
// 19.3 s (309 KB); an effect may play three times as long and be at most 2 MB.
constexpr double kMaxEffectSeconds = 60.0;
constexpr size_t kMaxEffectFileBytes = size_t(2) << 20;

// The seconds `data` plays at most: MP3 by its frames (bytes between frames counted as the
// shortest frames there are), WAV by its data size and byte rate; negative for other formats.
double soundSecondsAtMost(const std::vector<uint8_t>& data);

}  // namespace ww::audio
