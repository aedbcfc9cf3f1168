// Sound through SDL2_mixer: the music track streamed and looped, effects decoded once and cached by
// the file found (the sound folder's or the plain one), one mixer channel per playing effect id.
// Files are asset names.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ww {

class SdlMixerAudio : public AudioBackend {
public:
    // Opens the audio device. Without one (or without SDL_mixer's MP3 support working) it logs one
    // line and returns a silent back end, so the game goes on.
    static std::unique_ptr<AudioBackend> open();
    ~SdlMixerAudio() override;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    void playEffect(unsigned id, const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;
    void pauseAll() override;
    void resumeAll() override;

private:
    SdlMixerAudio() = default;
    Mix_Chunk* chunk(const std::string& file);
    int freeChannel();

    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    // The file each name resolved to (empty when none was), under files::lookupGeneration() =
    // foundGeneration_.
    std::unordered_map<std::string, std::string> found_;
    unsigned foundGeneration_ = 0;
    // By the file found; null for a file that failed to load: it is reported once, then stays silent.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // The effect id each channel was last started for; a channel reused by a newer effect no longer
    // answers to the old id.
    std::vector<unsigned> channelOwner_;
    int effectsVolume_ = 128;
};

}  // namespace ww
