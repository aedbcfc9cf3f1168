#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"

#include <map>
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
void reportMissing(const std::string& file) {
    static std::set<std::string> missing;
    if (missing.insert(file).second) logWarning("[audio] cannot find \"%s\" in the asset folders", file.c_str());
}

struct Found {
    bool any = false;
    bool fromFolder = false;
};

// Looked up once per name while the search paths and the sound folder stay as they are: the files
// themselves stay put while the game runs.
Found findEffect(const std::string& file) {
    static std::map<std::string, Found> known;
    static unsigned generation = 0;
    if (generation != files::lookupGeneration()) {
        known.clear();
        generation = files::lookupGeneration();
    }
    auto it = known.find(file);
    if (it != known.end()) return it->second;
    Found f;
    f.any = !files::soundPath(file, &f.fromFolder).empty();
    known[file] = f;
    return f;
}
}  // namespace

void setBackend(std::unique_ptr<AudioBackend> b) { be() = std::move(b); }
AudioBackend* backend() { return be().get(); }

void playBackgroundMusic(const std::string& file, bool loop) {
    trace::emit("music", {{"file", file}, {"loop", loop}});
    if (!files::exists(file)) reportMissing(file);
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
    const Found found = findEffect(file);
    nlohmann::json fields = {{"file", file}, {"id", id}, {"loop", loop}};
    // Which language's recording plays is part of what the child hears.
    if (found.fromFolder) fields["folder"] = files::soundFolder();
    trace::emit("sound", std::move(fields));
    if (!found.any) reportMissing(file);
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
