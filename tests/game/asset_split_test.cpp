// The browser version fetches the assets in bundles: a small first one with what the splash, the
// main screen and the puppy selection show, then one per activity behind its loading curtain.
// tools/web/asset-groups.json says which asset goes where; this test plays the child's visits and
// checks it against what each scene really looks up and draws. After a change of what the game
// needs, WW_WRITE_ASSET_GROUPS=1 build/wwtests --gtest_filter='AssetSplit*' writes the file anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "engine/audio/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Headless.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Transition.h"
#include "host/EntryPoints.h"
#include "tests/game/child_visit.h"
#include "tests/support/needs_assets.h"

namespace {

const std::string kGroupsFile = std::string(WW_SOURCE_DIR) + "/tools/web/asset-groups.json";

PlayArea* findPlayArea(ww::Node* n, int depth = 0) {
    if (!n || depth > 3) return nullptr;
    if (auto* p = dynamic_cast<PlayArea*>(n)) return p;
    for (ww::Node* c : n->getChildren())
        if (PlayArea* p = findPlayArea(c, depth + 1)) return p;
    return nullptr;
}

bool holds(ww::Node* n, const char* type, int depth = 0) {
    if (!n || depth > 3) return false;
    if (std::string(n->typeName()) == type) return true;
    for (ww::Node* c : n->getChildren())
        if (holds(c, type, depth + 1)) return true;
    return false;
}

// Which bundle the scene on show (or being faded in) asks for: the first before the play area,
// the activity shown in it, and the play area's shared one for the reward that follows it.
std::string where() {
    ww::Scene* scene = ww::Director::get().getRunningScene();
    if (auto* t = dynamic_cast<ww::TransitionScene*>(scene)) scene = t->inScene();
    if (findPlayArea(scene)) return "phase-" + std::to_string(whichPhase);
    if (holds(scene, "CompleteScreen")) return "play";
    return "first";
}

void spritesUnder(ww::Node* n, std::set<std::string>* out) {
    if (!n) return;
    if (auto* s = dynamic_cast<ww::Sprite*>(n))
        if (s->getTexture()) out->insert(s->getTexture()->name());
    for (ww::Node* c : n->getChildren()) spritesUnder(c, out);
}

// Notes the pictures drawn on screen, with where the game was.
class DrawnPictures : public ww::Renderer {
public:
    explicit DrawnPictures(ww::Size frame) : frame_(frame) {}
    void drawTriangles(ww::Texture* tex, ww::BlendFunc, const ww::Vertex* v, int n, const uint16_t*, int) override {
        if (!tex || tex->name().empty() || n <= 0) return;
        float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
        for (int i = 1; i < n; ++i) {
            x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y), y1 = std::max(y1, v[i].pos.y);
        }
        if (x1 < 0 || y1 < 0 || x0 > frame_.width || y0 > frame_.height) return;  // parked off screen
        // A fade draws the outgoing scene too, whose pictures were drawn while it ran; the incoming
        // one draws the same pictures again once it runs.
        if (dynamic_cast<ww::TransitionScene*>(ww::Director::get().getRunningScene())) return;
        // Particle pictures are named by the path they were found at.
        std::string name = tex->name();
        if (name.find('/') != std::string::npos) name = name.substr(name.rfind('/') + 1);
        seen[name].insert(curtainGroup(tex->name()).value_or(where()));
    }
    void pushClip(const ww::Rect&) override {}
    void popClip() override {}
    std::map<std::string, std::set<std::string>> seen;

private:
    // The loading curtain shows at once, before its activity's bundle is in: its frame and button
    // come with the first bundle; its puppy picture with the play area's shared one, which is
    // fetched first after it.
    std::optional<std::string> curtainGroup(const std::string& name) {
        ww::Scene* scene = ww::Director::get().getRunningScene();
        if (auto* t = dynamic_cast<ww::TransitionScene*>(scene)) scene = t->inScene();
        PlayArea* area = findPlayArea(scene);
        if (!area || !area->loadingBackground) return std::nullopt;
        if (area->loadingBackground != curtainOf_) {
            curtainOf_ = area->loadingBackground;
            curtain_.clear();
            spritesUnder(area->loadingBackgroundMenu, &curtain_);
            spritesUnder(area->loadingCloseMenu, &curtain_);
        }
        if (area->loadingPuppy && area->loadingPuppy->getTexture() && area->loadingPuppy->getTexture()->name() == name)
            return "play";
        if (curtain_.count(name)) return "first";
        return std::nullopt;
    }
    ww::Size frame_;
    const void* curtainOf_ = nullptr;
    std::set<std::string> curtain_;
};

// Notes the music started before the play area: it comes in a small bundle of its own right after
// the first, and starts when it arrives, so the first frame does not wait for it.
class LaunchMusic : public ww::SilentAudio {
public:
    explicit LaunchMusic(std::set<std::string>* out) : out_(out) {}
    void playMusic(const std::string& file, bool) override {
        if (where() == "first") out_->insert(file);
    }

private:
    std::set<std::string>* out_;
};

std::vector<std::string> manifest() {
    std::ifstream in(wwtest::assetDir() + "/manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// A picture or file seen in one activity belongs to it; seen in several, to the play area's shared
// bundle; seen before the play area to the first. What no visit touched comes last.
std::string groupOf(const std::set<std::string>& where) {
    if (where.empty()) return "more";
    if (where.count("first")) return "first";
    if (where.count("play")) return "play";
    return where.size() == 1 ? *where.begin() : "play";
}

TEST(AssetSplit, EveryAssetLiesInTheBundleOfTheSceneThatFirstNeedsIt) {
    WW_NEEDS_ASSETS();
    std::map<std::string, std::set<std::string>> needs, pictures;
    std::set<std::string> launchMusic;
    struct Shape {
        const char* name;
        ww::Size frame;
    };
    for (const Shape& s : {Shape{"tablet", {1024, 768}}, Shape{"wide", {1136, 640}}}) {
        for (int first : {1, 2}) {
            ww::Headless h(s.frame, 7);
            DrawnPictures drawn(s.frame);
            h.setRenderer(&drawn);
            ww::audio::setBackend(std::make_unique<LaunchMusic>(&launchMusic));
            ww::files::setLookupObserver([&](const std::string& name) { needs[name].insert(where()); });
            childvisit::Options o;
            o.frame = s.frame;
            o.className = s.name;
            childvisit::Child child(h, o);
            ASSERT_TRUE(child.launch());
            ASSERT_TRUE(child.visit(first, childvisit::Policy::RoundFirst));
            ASSERT_TRUE(child.visit(3 - first, childvisit::Policy::WishesOnly));
            ww::files::setLookupObserver(nullptr);
            h.setRenderer(nullptr);
            // Pictures are read for their size when a scene is built: where they are drawn counts.
            for (const auto& [name, w] : drawn.seen) pictures[name].insert(w.begin(), w.end());
            wwhost::resetEntryPoints();
            resetGlobals();
        }
    }

    std::map<std::string, std::string> group;
    const auto all = manifest();
    ASSERT_FALSE(all.empty());
    for (const auto& name : all) {
        if (name.rfind("voice/", 0) == 0) continue;
        const bool picture = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        auto& from = picture ? pictures : needs;
        auto it = from.find(name);
        std::set<std::string> w = it == from.end() ? std::set<std::string>{} : it->second;
        group[name] = groupOf(w);
    }
    ASSERT_FALSE(launchMusic.empty()) << "no music started at launch";
    for (const auto& name : launchMusic)
        if (group[name] == "first") group[name] = "music";
    // A translated voice line goes with the line it translates, but never into the first bundle:
    // until the play area's bundle is in, the first screens speak English.
    for (const auto& name : all)
        if (name.rfind("voice/", 0) == 0) {
            std::string plain = name.substr(name.rfind('/') + 1);
            group[name] = group.count(plain) ? group[plain] : "more";
            if (group[name] == "first") group[name] = "play";
        }

    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, g] : group) out[g].push_back(name);
    if (const char* w = std::getenv("WW_WRITE_ASSET_GROUPS"); w && std::string(w) == "1") {
        std::ofstream(kGroupsFile) << out.dump(1) << "\n";
        GTEST_SKIP() << "wrote " << kGroupsFile;
    }
    std::ifstream in(kGroupsFile);
    ASSERT_TRUE(in.good()) << kGroupsFile << " is missing";
    nlohmann::json committed = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(committed.is_object()) << kGroupsFile << " is no JSON object";
    std::map<std::string, std::string> was;
    for (const auto& [g, names] : committed.items())
        for (const auto& n : names) {
            EXPECT_FALSE(was.count(n)) << n << " lies in two bundles";
            was[n.get<std::string>()] = g;
        }
    std::ostringstream diff;
    for (const auto& [name, g] : group)
        if (!was.count(name) || was[name] != g)
            diff << "  " << name << ": " << (was.count(name) ? was[name] : "(none)") << " -> " << g << "\n";
    EXPECT_TRUE(diff.str().empty()) << "the asset split no longer matches what the scenes use; run "
                                       "WW_WRITE_ASSET_GROUPS=1 build/wwtests --gtest_filter='AssetSplit*'\n"
                                    << diff.str();
}

}  // namespace
