#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"

#include <set>

namespace ww::audio {

namespace {
std::unique_ptr<AudioBackend>& be() {
    static std::unique_ptr<AudioBackend> b;
    return b;
}
float musicVolume = 1;
float effectsVolume = 1;
unsigned nextId = 1;
// A NaN (a bad fade computation) silences rather than passing through to the mixer.
float clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

// Every back end, the silent one too, reports a sound that is not among the assets, once per name.
void checkExists(const std::string& file) {
    static std::set<std::string> known, missing;
    if (known.count(file) || missing.count(file)) return;
    if (files::exists(file)) {
        known.insert(file);
        return;
    }
    missing.insert(file);
    logWarning("[audio] cannot find \"%s\" in the asset folders", file.c_str());
}
}  // namespace

void setBackend(std::unique_ptr<AudioBackend> b) { be() = std::move(b); }
AudioBackend* backend() { return be().get(); }

void playBackgroundMusic(const std::string& file, bool loop) {
    trace::emit("music", {{"file", file}, {"loop", loop}});
    checkExists(file);
    if (be()) be()->playMusic(file, loop);
}

void stopBackgroundMusic() {
    trace::emit("stop-music");
    if (be()) be()->stopMusic();
}

void setBackgroundMusicVolume(float v) {
    musicVolume = clamp01(v);
    trace::emit("volume", {{"channel", "music"}, {"value", musicVolume}});
    if (be()) be()->setMusicVolume(musicVolume);
}

float getBackgroundMusicVolume() { return musicVolume; }

unsigned playEffect(const std::string& file, bool loop) {
    unsigned id = nextId++;
    trace::emit("sound", {{"file", file}, {"id", id}, {"loop", loop}});
    checkExists(file);
    if (be()) be()->playEffect(id, file, loop);
    return id;
}

void stopEffect(unsigned id) {
    trace::emit("stop-sound", {{"id", id}});
    if (be()) be()->stopEffect(id);
}

void stopAllEffects() {
    trace::emit("stop-all-sounds");
    if (be()) be()->stopAllEffects();
}

void setEffectsVolume(float v) {
    effectsVolume = clamp01(v);
    trace::emit("volume", {{"channel", "effects"}, {"value", effectsVolume}});
    if (be()) be()->setEffectsVolume(effectsVolume);
}

float getEffectsVolume() { return effectsVolume; }

void reset() {
    musicVolume = 1;
    effectsVolume = 1;
}

}  // namespace ww::audio
