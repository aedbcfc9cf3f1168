// Sound: one background music track and fire-and-forget effects with ids that are never reused
// within a run. The back end is chosen at start-up: SDL_mixer, or a silent recorder for tests.
#pragma once
#include <memory>
#include <string>

namespace ww {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    // Starts an effect under the given id.
    virtual void playEffect(unsigned id, const std::string& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

namespace audio {

// Takes ownership; a null back end makes every call silent.
void setBackend(std::unique_ptr<AudioBackend> backend);
AudioBackend* backend();

// Music whose file is still on its way (assetPending) starts when it arrives: see startArrivedMusic.
void playBackgroundMusic(const std::string& file, bool loop = true);
// Called every frame: starts the music that was waiting for its file once the file is in.
void startArrivedMusic();
void stopBackgroundMusic();
void setBackgroundMusicVolume(float v);
float getBackgroundMusicVolume();
unsigned playEffect(const std::string& file, bool loop = false);
void stopEffect(unsigned id);
void stopAllEffects();
void setEffectsVolume(float v);
float getEffectsVolume();
// Puts both volumes back to 1 and forgets music waiting for its file (tests). Ids keep counting:
// none is reused within a run.
void reset();

}  // namespace audio

// Plays nothing; every call is already in the trace.
class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool) override {}
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};

}  // namespace ww
