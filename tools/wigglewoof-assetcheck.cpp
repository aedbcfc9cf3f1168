// Checks game assets before they ship: pictures decode, skeletons load with their atlas and pages
// (listing bones, slots, constraints and animations, or printing a pose as JSON: bones, attachment
// vertices and the events passed), particle plists parse.
// Exit status 1 when any file is invalid.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

namespace fs = std::filesystem;
using namespace ww;

namespace {

// Sends each named file, by its extension, to a checker that returns true or leaves the reason for
// failure in why. Lines logged by the engine's loaders land in g_logs through the sink main
// installs; main empties the list before each file, and the checkers use what has gathered since
// as failure reasons. The skeleton, atlas and plist checkers first add the file's own folder to
// the search paths, so that the names inside it resolve. With a pose asked for, skeletons print
// JSON in place of the listing and other kinds are refused.
std::vector<std::string> g_logs;

void usage() {
    std::fprintf(stderr,
                 "usage: wigglewoof-assetcheck [--assets DIR]... [--pose ANIMATION TIME [--from ANIMATION MIX]] FILE...\n"
                 "  FILE: a picture (.png, .jpg), a skeleton (.json, with the .atlas of the same stem),\n"
                 "        an atlas (.atlas) or a particle definition (.plist); a path or an asset name\n"
                 "  --assets DIR  also look for asset names (atlas pages, particle textures) in DIR\n"
                 "  --pose A T    for skeletons, print every bone's world pose in animation A at T seconds, the\n"
                 "                world vertices of every attachment shown (regions, meshes, bounding boxes,\n"
                 "                clipping polygons; a point's position and direction; a sequence's frame;\n"
                 "                a dark colour) and the events passed on the way\n"
                 "  --from B M    with --pose: B was playing (looped, from 0) when A was set to crossfade over M\n"
                 "                seconds, so T = M / 2 shows the crossfade halfway\n");
}

std::string lower(std::string s) {
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF, and char may be signed.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A path as given, or an asset name found on the search paths; empty when neither exists.
std::string locate(const std::string& file) {
    // With an error code, an unreadable or odd path counts as not found instead of throwing. The
    // result is made absolute so that its parent folder, which the checkers search, is not empty
    // for a bare name such as dog.json.
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return fs::absolute(file, ec).lexically_normal().string();
    return files::fullPath(file);
}

// Puts the gathered lines in one string with "; " between them; it is empty when nothing was
// logged.
std::string joinLogs() {
    std::string s;
    for (auto& l : g_logs) s += (s.empty() ? "" : "; ") + l;
    return s;
}

bool checkPicture(const std::string& path, std::string* why) {
    auto data = files::readFile(path);
    // The comma operator sets the reason and then yields false, so message and result fit in one
    // return. The other checkers use the same form.
    if (!data) return *why = "cannot read the file", false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!decodeImage(*data, &rgba, &w, &h, why)) return false;
    std::printf("  picture %dx%d\n", w, h);
    return true;
}

// The animation to crossfade from and the length of the crossfade in seconds. A null anim means no
// crossfade, and mix is then not read.
struct PoseFrom {
    const char* anim = nullptr;
    float mix = 0;
};

// Loads the skeleton, decodes its atlas pages, then either prints the pose as JSON or lists the
// contents. A line logged on the way to that point fails the file, even when the load itself gave
// a result.
bool checkSkeleton(const std::string& path, const char* poseAnim, float poseTime, PoseFrom from, std::string* why) {
    // The atlas is found by stem alone: dog.json needs dog.atlas in the same folder.
    fs::path atlasPath = fs::path(path).replace_extension(".atlas");
    std::error_code ec;
    if (!fs::is_regular_file(atlasPath, ec)) return *why = "no atlas " + atlasPath.filename().string() + " beside it", false;
    // Pages are named relative to the atlas.
    auto paths = files::searchPaths();
    // The atlas's folder goes ahead of the --assets folders in the list.
    paths.insert(paths.begin(), atlasPath.parent_path().string());
    files::setSearchPaths(paths);
    auto data = SkeletonData::load(path, atlasPath.string(), 1);
    if (!data) return *why = joinLogs(), false;
    // Problems with pages are added to g_logs instead of returning at once, so one run names all
    // the bad pages.
    for (const auto& page : data->atlas->pages) {
        std::string pagePath = files::fullPath(page.name);
        std::string pw;
        if (pagePath.empty()) {
            g_logs.push_back("page \"" + page.name + "\" not found");
            continue;
        }
        auto bytes = files::readFile(pagePath);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!bytes || !decodeImage(*bytes, &rgba, &w, &h, &pw)) g_logs.push_back("page \"" + page.name + "\": " + pw);
    }
    // Catches both the page problems above and lines logged by a load that still returned data.
    if (!g_logs.empty()) return *why = joinLogs(), false;

    Skeleton sk(data);
    if (poseAnim) {
        // Both names are looked up before anything is played, so a misspelt one becomes a failure
        // with its name in it.
        if (!data->findAnimation(poseAnim)) return *why = std::string("no animation \"") + poseAnim + "\"", false;
        if (from.anim && !data->findAnimation(from.anim))
            return *why = std::string("no animation \"") + from.anim + "\"", false;
        // Played through an animation state, as the game plays it.
        AnimationState state(data);
        nlohmann::json events = nlohmann::json::array();
        // Other notices from the state, those not of type Event, are ignored. Values are copied
        // into the JSON as they arrive, and each event carries its animation's name, since two can
        // be in play with --from.
        state.setListener([&](TrackEntry& e, const AnimationEvent& ev) {
            if (ev.type != AnimationEvent::Type::Event) return;
            events.push_back({{"name", ev.event->data->name},
                              {"animation", e.animation->name},
                              {"time", ev.event->time},
                              {"int", ev.event->intValue},
                              {"float", ev.event->floatValue},
                              {"string", ev.event->stringValue},
                              {"volume", ev.event->volume},
                              {"balance", ev.event->balance}});
        });
        if (from.anim) {
            // The earlier animation is set and applied at time 0 so that it is the current one
            // when the next is set, and the mix for the pair is registered before that switch.
            // Events gathered by this first apply are dropped, leaving those from the pose's own
            // run.
            state.setAnimation(0, from.anim, true);
            state.apply(sk);
            state.setMix(from.anim, poseAnim, from.mix);
            events.clear();
        }
        // Not looped, unlike the animation it fades from, so a time past the end does not wrap
        // round to the start.
        state.setAnimation(0, poseAnim, false);
        // The whole time is advanced in a single step. The order then matters: apply puts the
        // animation on the skeleton, and updateWorldTransform works out the world values that the
        // bones and vertices below are read from.
        state.update(poseTime);
        sk.update(poseTime);
        state.apply(sk);
        sk.updateWorldTransform();
        // The events are copied into the object here, so it has to be built after the state has
        // been applied.
        nlohmann::json out = {{"skeleton", fs::path(path).filename().string()},
                              {"animation", poseAnim},
                              {"time", poseTime},
                              {"bones", nlohmann::json::array()},
                              {"slots", nlohmann::json::array()},
                              {"events", events}};
        if (from.anim) out["from"] = {{"animation", from.anim}, {"mix", from.mix}};
        for (const auto& b : sk.bones)
            out["bones"].push_back({{"name", b.name()},
                                    {"x", b.worldX()},
                                    {"y", b.worldY()},
                                    {"rotation", b.worldRotation()},
                                    {"scaleX", b.worldScaleX()},
                                    {"scaleY", b.worldScaleY()}});
        std::vector<float> verts;
        // Indexed by the numeric value of Attachment::Type, so the order must match that enum.
        // "path" keeps its place although path attachments are skipped below; without it the names
        // after it would shift.
        static const char* const kTypes[] = {"region", "mesh", "path", "boundingbox", "point", "clipping"};
        // Slots are written in the posed drawing order, which an animation can change, rather than
        // in the order of the skeleton's data.
        for (int si : sk.drawOrder) {
            const Slot& slot = sk.slots[size_t(si)];
            const Attachment* att = slot.attachment;
            if (!att || att->type == Attachment::Type::Path) continue;
            nlohmann::json s = {{"name", slot.data->name},
                                {"attachment", slot.attachmentName},
                                {"type", kTypes[int(att->type)]}};
            Vec2 at;
            float rotation = 0;
            // A point has a position and direction but no outline, so it is tried first. What is
            // not a point is written as world vertices, and a slot that yields none is left out of
            // the output.
            if (sk.pointWorld(si, at, rotation)) {
                s["x"] = at.x;
                s["y"] = at.y;
                s["rotation"] = rotation;
            } else if (sk.computeWorldVertices(si, verts) > 0) {
                s["vertices"] = verts;
            } else {
                continue;
            }
            // A negative endSlot means no end slot is named, and the key is then left out.
            if (att->type == Attachment::Type::Clipping && att->endSlot >= 0)
                s["end"] = data->slots[size_t(att->endSlot)].name;
            // A negative index means the slot has no frame of its own, so the sequence's setup
            // frame is shown. Otherwise the index is held to the last frame: with 4 frames, index
            // 7 gives 3.
            if (att->sequence)
                s["frame"] = slot.sequenceIndex < 0 ? att->sequence->setup
                                                    : std::min(slot.sequenceIndex, int(att->sequence->frames.size()) - 1);
            if (slot.data->hasDark) s["dark"] = {slot.dark.r, slot.dark.g, slot.dark.b};
            out["slots"].push_back(std::move(s));
        }
        // In pose mode neither this function nor main prints anything else to standard output, so
        // for one skeleton the output can be parsed as it stands.
        std::printf("%s\n", out.dump(1).c_str());
        return true;
    }
    std::printf("  skeleton %s, %zu bones, %zu slots, %zu skins, %zu animations, atlas %s (%zu pages, %zu regions)\n",
                data->version.empty() ? "(no version)" : data->version.c_str(), data->bones.size(),
                data->slots.size(), data->skins.size(), data->animations.size(),
                atlasPath.filename().string().c_str(), data->atlas->pages.size(), data->atlas->regions.size());
    // No animation has been applied on this path, so the positions are those of the newly made
    // skeleton. The data holds names and parents, sk the world values, and b.index ties the two
    // together; a bone with a negative parent is a root and shows "-".
    for (const auto& b : data->bones)
        std::printf("  bone %-28s parent %-20s world (%.2f, %.2f)\n", b.name.c_str(),
                    b.parent < 0 ? "-" : data->bones[size_t(b.parent)].name.c_str(), sk.bones[size_t(b.index)].worldX(),
                    sk.bones[size_t(b.index)].worldY());
    for (const auto& s : data->slots)
        std::printf("  slot %-28s bone %-22s attachment %s\n", s.name.c_str(), data->bones[size_t(s.bone)].name.c_str(),
                    s.attachment.empty() ? "-" : s.attachment.c_str());
    // Turns a constraint's bone indices into names separated by commas.
    auto bonesOf = [&](const std::vector<int>& list) {
        std::string s;
        for (int b : list) s += (s.empty() ? "" : ", ") + data->bones[size_t(b)].name;
        return s;
    };
    for (const auto& c : data->ik)
        std::printf("  ik %-30s bones %s -> %s\n", c.name.c_str(), bonesOf(c.bones).c_str(),
                    data->bones[size_t(c.target)].name.c_str());
    for (const auto& c : data->transform)
        std::printf("  transform %-23s bones %s -> %s\n", c.name.c_str(), bonesOf(c.bones).c_str(),
                    data->bones[size_t(c.target)].name.c_str());
    // A path constraint follows a slot, the one holding the path, where the two kinds above aim at
    // a bone.
    for (const auto& c : data->path)
        std::printf("  path %-28s bones %s along slot %s\n", c.name.c_str(), bonesOf(c.bones).c_str(),
                    data->slots[size_t(c.targetSlot)].name.c_str());
    for (const auto& c : data->physics)
        std::printf("  physics %-25s bone %s\n", c.name.c_str(), data->bones[size_t(c.bone)].name.c_str());
    for (const auto& a : data->animations) std::printf("  animation \"%s\" %.3f s\n", a->name.c_str(), double(a->duration));
    return true;
}

// Checks that the atlas parses, that each page decodes and that each region fits its page. It
// returns at the first problem, where the skeleton check collects the problems of all pages.
bool checkAtlas(const std::string& path, std::string* why) {
    auto paths = files::searchPaths();
    paths.insert(paths.begin(), fs::path(path).parent_path().string());
    files::setSearchPaths(paths);
    auto atlas = Atlas::load(path);
    if (!atlas) return *why = joinLogs(), false;
    for (const auto& page : atlas->pages) {
        std::string pagePath = files::fullPath(page.name);
        if (pagePath.empty()) return *why = "page \"" + page.name + "\" not found", false;
        auto bytes = files::readFile(pagePath);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // decodeImage has already put its reason in why, so the page's name is set in front of it.
        if (!bytes || !decodeImage(*bytes, &rgba, &w, &h, why)) return *why = "page \"" + page.name + "\": " + *why, false;
        std::printf("  page %s %dx%d%s\n", page.name.c_str(), w, h, page.pma ? " (premultiplied)" : "");
    }
    for (const auto& r : atlas->regions) {
        const AtlasPage& p = atlas->pages[size_t(r.page)];
        // A region turned by 90 degrees lies on the page with its sides swapped. One 30 wide and
        // 50 high takes 50 across, so at x 480 it reaches 530 and overruns a page 512 wide, though
        // unturned it would end at 510.
        int w = r.degrees == 90 ? r.height : r.width, h = r.degrees == 90 ? r.width : r.height;
        // The limits are the page size the atlas states, not the decoded picture's; a page with no
        // stated width skips the test. A region may touch the right or bottom edge exactly.
        if (p.width > 0 && (r.x < 0 || r.y < 0 || r.x + w > p.width || r.y + h > p.height))
            return *why = "region \"" + r.name + "\" lies outside its page", false;
    }
    std::printf("  atlas: %zu pages, %zu regions\n", atlas->pages.size(), atlas->regions.size());
    // A line logged during loading fails the atlas even though the summary has been printed.
    return g_logs.empty() || (*why = joinLogs(), false);
}

bool checkPlist(const std::string& path, std::string* why) {
    // Textures are named relative to the plist, and asset names resolve only inside asset folders.
    auto paths = files::searchPaths();
    paths.insert(paths.begin(), fs::path(path).parent_path().string());
    files::setSearchPaths(paths);
    auto text = files::readFile(path);
    if (!text) return *why = "cannot read the file", false;
    std::string baseDir = fs::path(path).parent_path().string();
    ParticleDefinition def;
    std::vector<std::string> warnings;
    // The view borrows the bytes in text and copies nothing, so text has to stay alive until the
    // parse is done.
    std::string_view xml(reinterpret_cast<const char*>(text->data()), text->size());
    // An error fills why and fails the file, while warnings are just printed and leave it valid.
    if (!parseParticleDefinition(xml, fs::path(path).filename().string(), baseDir, &def, why, &warnings)) return false;
    for (auto& w : warnings) std::printf("  warning: %s\n", w.c_str());
    // A texture that is named but not loaded makes the file invalid. With no name given there is
    // nothing to look for, and the summary says so.
    if (!def.texture && !def.textureFileName.empty()) {
        *why = "texture \"" + def.textureFileName + "\" cannot be loaded" + (g_logs.empty() ? "" : ": " + joinLogs());
        return false;
    }
    const ParticleEmitterDef& e = def.emitter;
    std::printf("  particles: %s mode, %d particles, duration %.2f s, life %.2f s, texture %s\n",
                e.mode == EmitterMode::Gravity ? "gravity" : "radius", e.maxParticles, double(e.duration),
                double(e.life), def.textureFileName.empty() ? "(embedded or none)" : def.textureFileName.c_str());
    return true;
}

}  // namespace

// Returns 0 when all files are valid, 1 when one or more are not, and 2 when the command line
// itself is wrong.
int main(int argc, char** argv) {
    std::vector<std::string> assetDirs, inputs;
    const char* poseAnim = nullptr;
    float poseTime = 0;
    PoseFrom from;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option checks that its values are there. One that lacks them matches no branch here
        // and falls to the test for a leading dash, which prints the usage and returns 2.
        if (a == "--assets" && i + 1 < argc) {
            assetDirs.push_back(argv[++i]);
        } else if (a == "--pose" && i + 2 < argc) {
            poseAnim = argv[++i];
            char* end = nullptr;
            poseTime = std::strtof(argv[++i], &end);
            // strtof leaves end at the first character it could not use, so "1.5s" stops at the s
            // and is refused.
            if (!end || *end) {
                std::fprintf(stderr, "wigglewoof-assetcheck: --pose time \"%s\" is not a number\n", argv[i]);
                return 2;
            }
        } else if (a == "--from" && i + 2 < argc) {
            from.anim = argv[++i];
            char* end = nullptr;
            from.mix = std::strtof(argv[++i], &end);
            // Written as !(mix >= 0) so that NaN is refused along with negative numbers, since a
            // comparison with NaN is false.
            if (!end || *end || !(from.mix >= 0)) {
                std::fprintf(stderr, "wigglewoof-assetcheck: --from mix \"%s\" is not a number of seconds\n", argv[i]);
                return 2;
            }
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            usage();
            return 2;
        } else {
            inputs.push_back(a);
        }
    }
    // A crossfade has no meaning without a pose to fade to, so --from alone is a usage error.
    if (inputs.empty() || (from.anim && !poseAnim)) {
        usage();
        return 2;
    }
    files::setSearchPaths(assetDirs);
    // Installed before the first file is loaded, since the checkers rely on g_logs for their
    // reasons.
    setLogSink([](const std::string& l) { g_logs.push_back(l); });

    int bad = 0;
    for (const auto& in : inputs) {
        // Without this, lines from one file would fail the next.
        g_logs.clear();
        std::string path = locate(in);
        std::string why;
        bool ok = false;
        // The kind comes from the name as typed, in lower case, so DOG.PNG is treated as a
        // picture.
        std::string ext = lower(fs::path(in).extension().string());
        // The name and the OK line are left out in pose mode to keep the JSON on its own.
        if (!poseAnim) std::printf("%s\n", in.c_str());
        if (path.empty()) why = "no such file (nor asset of that name)";
        else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") ok = !poseAnim && checkPicture(path, &why);
        else if (ext == ".json") ok = checkSkeleton(path, poseAnim, poseTime, from, &why);
        else if (ext == ".atlas") ok = !poseAnim && checkAtlas(path, &why);
        else if (ext == ".plist") ok = !poseAnim && checkPlist(path, &why);
        else why = "unknown kind of asset (expected .png, .jpg, .json, .atlas or .plist)";
        // With --pose the other kinds stop at !poseAnim without calling their checker, leaving ok
        // false and why empty. That pair is how the case is told apart from a real failure, which
        // has its own reason.
        if (poseAnim && why.empty() && !ok) why = "--pose applies to skeletons only";
        if (!ok) {
            // A bad file is counted and reported on standard error, and the loop goes on to the
            // rest.
            ++bad;
            std::fprintf(stderr, "%s: INVALID: %s\n", in.c_str(), why.c_str());
        } else if (!poseAnim) {
            std::printf("  OK\n");
        }
    }
    return bad ? 1 : 0;
}
