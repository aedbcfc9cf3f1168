/*
 * Plays one music track and many overlapping effects through SDL_mixer, or falls back to silence
 * when no device opens. Music is loaded one file at a time and kept until another is asked for. An
 * effect goes from its name to a path, to a decoded chunk kept until destruction, to an idle
 * channel. A table with one entry per mixer channel records which effect id was started there, and
 * stopping an effect searches it.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundLimits.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ww {

namespace {
// When all channels are busy their number doubles: 16, 32, 64, 128, then 256 at most.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 onto the mixer's integer scale of 0 to 128, so 0.5 gives 64.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

// Never returns null: each failure undoes what was already started and yields the silent back end.
std::unique_ptr<AudioBackend> SdlMixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("[audio] no audio device (%s): the game plays silently", SDL_GetError());
        return std::make_unique<SilentAudio>();
    }
    // MP3 is what every sound of the game is; other decoders come along if SDL_mixer has them.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logWarning("[audio] SDL_mixer has no MP3 decoder (%s): sounds may be missing", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("[audio] no audio device (%s): the game plays silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudio>();
    }
    std::unique_ptr<SdlMixerAudio> a(new SdlMixerAudio());
    // Sized by what the mixer really allocated. 0 marks a channel without an owner.
    a->channelOwner_.assign(size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    return a;
}

// Playback halts before anything is freed, because channels play straight from the chunks' memory.
// Entries in chunks_ can be null, left by failed loads.
SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::playMusic(const std::string& file, bool loop) {
    // The same file restarts without reloading. After a failed load music_ stays null, so asking
    // again retries.
    if (file != musicFile_ || !music_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_ = file;
        std::string path = files::fullPath(file);
        if (path.empty()) {
            logWarning("[audio] cannot load \"%s\": no such asset", file.c_str());
            return;
        }
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            logWarning("[audio] cannot load \"%s\": %s", file.c_str(), Mix_GetError());
            return;
        }
    }
    // For music the count is total plays, so 1 means once; for effects it is extra repeats, so
    // there 0 means once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) logWarning("[audio] cannot play \"%s\": %s", file.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopMusic() { Mix_HaltMusic(); }

void SdlMixerAudio::setMusicVolume(float v) { Mix_VolumeMusic(mixVolume(v)); }

namespace {

// An effect is decoded whole, so its length is checked first, on the file, and the decoded result
// once more (a format whose length the file does not tell).
Mix_Chunk* loadEffect(const std::string& file, const std::string& path) {
    std::string why;
    auto data = files::readFile(path, audio::kMaxEffectFileBytes, &why);
    if (!data) {
        logWarning("[audio] refused the effect \"%s\": %s", file.c_str(), why.c_str());
        return nullptr;
    }
    const double seconds = audio::soundSecondsAtMost(*data);
    if (seconds > audio::kMaxEffectSeconds) {
        logWarning("[audio] refused the effect \"%s\": it plays %.0f s, longer than an effect may (%.0f s)",
                   file.c_str(), seconds, audio::kMaxEffectSeconds);
        return nullptr;
    }
    // The stream reads from data without copying it, so data must outlive the decoding. The 1
    // passed to the loader makes it close the stream, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), int(data->size()));
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) {
        logWarning("[audio] cannot load \"%s\": %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // For example, 44100 Hz, 2 channels and 16 bits give 176400 bytes a second, so 1764000 decoded
    // bytes last 10 s.
    const double bytesPerSecond = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    if (bytesPerSecond > 0 && double(c->alen) > audio::kMaxEffectSeconds * bytesPerSecond) {
        logWarning("[audio] refused the effect \"%s\": it plays %.0f s, longer than an effect may (%.0f s)",
                   file.c_str(), double(c->alen) / bytesPerSecond, audio::kMaxEffectSeconds);
        Mix_FreeChunk(c);
        return nullptr;
    }
    return c;
}

}  // namespace

// Failures are remembered too: an empty path until the lookup generation changes, a null chunk for
// good. Chunks are keyed by path and survive that change, so sounds still playing keep their
// memory.
Mix_Chunk* SdlMixerAudio::chunk(const std::string& file) {
    // A change of sound folder (of language) finds, and plays, another recording of the same name.
    if (foundGeneration_ != files::lookupGeneration()) {
        found_.clear();
        foundGeneration_ = files::lookupGeneration();
    }
    auto found = found_.find(file);
    if (found == found_.end()) {
        found = found_.emplace(file, files::soundPath(file)).first;
        if (found->second.empty()) logWarning("[audio] cannot load \"%s\": no such asset", file.c_str());
    }
    const std::string& path = found->second;
    if (path.empty()) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    return chunks_[path] = loadEffect(file, path);
}

// Returns the lowest idle channel, or -1. After growing from 16 to 32, the first new channel is
// index 16.
int SdlMixerAudio::freeChannel() {
    int n = int(channelOwner_.size());
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (n >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
    channelOwner_.resize(size_t(grown), 0);
    return grown > n ? n : -1;
}

void SdlMixerAudio::playEffect(unsigned id, const std::string& file, bool loop) {
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    int ch = freeChannel();
    // Every channel busy with a long sound: this effect is dropped rather than cutting another.
    if (ch < 0) return;
    // Volume belongs to the channel, and newly allocated ones start at full, so it is set before
    // each play.
    Mix_Volume(ch, effectsVolume_);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        logWarning("[audio] cannot play \"%s\": %s", file.c_str(), Mix_GetError());
        return;
    }
    // Overwrites the id of the finished effect, so a late stop for that one cannot cut this sound.
    channelOwner_[size_t(ch)] = id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch)
        if (channelOwner_[ch] == id) {
            channelOwner_[ch] = 0;
            if (Mix_Playing(int(ch))) Mix_HaltChannel(int(ch));
        }
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

void SdlMixerAudio::setEffectsVolume(float v) {
    // Kept for channels started later; the next call changes those that exist now.
    effectsVolume_ = mixVolume(v);
    Mix_Volume(-1, effectsVolume_);
}

void SdlMixerAudio::pauseAll() {
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlMixerAudio::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace ww
