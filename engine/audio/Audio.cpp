#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/AssetGroups.h"
#include "engine/platform/FileUtils.h"

#include <map>
#include <optional>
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

// Music asked for while its file is still on its way (the browser fetches it after the first
// screen's): it starts once the file is in, unless stopped or replaced meanwhile.
struct Awaited {
    std::string file;
    bool loop = true;
    unsigned arrivals = 0;  // assetArrivals() when last looked at
};
std::optional<Awaited> awaited;

void startMusic(const std::string& file, bool loop) {
    if (!files::exists(file)) reportMissing(file);
    if (be()) be()->playMusic(file, loop);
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
    awaited.reset();
    if (assetPending(file)) {
        log("[audio] \"%s\" starts when it arrives", file.c_str());
        awaited = Awaited{file, loop, assetArrivals()};
        // What played before gives way now, as it would to music that is there.
        if (be()) be()->stopMusic();
        return;
    }
    startMusic(file, loop);
}

void startArrivedMusic() {
    if (!awaited || assetArrivals() == awaited->arrivals) return;
    awaited->arrivals = assetArrivals();
    if (assetPending(awaited->file)) return;
    const Awaited a = std::move(*awaited);
    awaited.reset();
    log("[audio] \"%s\" arrived: the music starts", a.file.c_str());
    if (be()) be()->setMusicVolume(musicVolume);
    startMusic(a.file, a.loop);
}

void stopBackgroundMusic() {
    trace::emit("stop-music");
    awaited.reset();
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
    awaited.reset();
    musicVolume = 1;
    effectsVolume = 1;
}

}  // namespace ww::audio
