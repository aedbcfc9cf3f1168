// The bath's dirt map: where the 250 markers lie on the puppy and where the attached foam bubbles
// ride on its bones. The points are layout data made from the puppy art by the asset generator
// (one file per puppy); this file places them and draws them for review.
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/bath/BathActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "engine/base/Log.h"
#include "engine/platform/JsonFile.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// The bubbles that ride on a bone, by puppy; every other bubble stays at the skeleton's origin.
const char* attachedBone(int puppy, int i) {
    if (i >= 106 && i <= 248 && i % 2 == 0) return "body";
    if (i >= 0 && i <= 20 && i % 2 == 0) return "ear_L";
    if (puppy == 1) {
        for (int h : {26, 28, 34, 40, 80, 90})
            if (i == h) return "head";
    } else {
        for (int f : {30, 32, 34, 84})
            if (i == f) return "face";
    }
    return nullptr;
}

// Marker points lie on the bath's screen, in its design units: one outside could never be reached
// by the sponge or the shower, and the foam would never complete.
const ww::Rect kMarkerArea(0, 0, 1024, 768);
// Bubble offsets are from their bone; the puppy art needs some 240 units at most.
constexpr float kMaxOffset = 512;

enum class Point { Good, Broken, Far };

Point readPoint(const nlohmann::json& v, ww::Vec2* out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return Point::Broken;
    const double x = v[0].get<double>(), y = v[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return Point::Broken;
    *out = {float(x), float(y)};
    return Point::Good;
}

}  // namespace

void BathActivity::P2_buildDirtMap() {
    const float posX = POSX(), posY = POSY();
    const int puppy = frame_.puppy() == 2 ? 2 : 1;
    char file[32];
    std::snprintf(file, sizeof file, "dog_%d_bath_map.json", puppy);

    // Refused before parsing when nested or sized beyond what a dirt map needs (a deep file would
    // recurse when read); then the markers wait where they can still be reached.
    nlohmann::json map = ww::files::readAssetJson(file, ww::files::kDirtMapJson);
    if (map.is_discarded() || !map.is_object()) {
        if (!map.is_discarded()) ww::logWarning("[bath] cannot read the dirt map \"%s\": not a JSON object", file);
        map = nlohmann::json::object();
    }

    // A missing point falls on the middle of the puppy's body, so the foam can still be completed.
    ww::Vec2 fallback(512, 450);
    if (characterDog())
        if (ww::Bone* body = characterDog()->findBone("body"))
            fallback = characterDog()->nodeToParentTransform().apply({body->worldX(), body->worldY() + 150});

    const nlohmann::json& markers = ww::files::jsonMember(map, "markers");
    const nlohmann::json& offsets = ww::files::jsonMember(map, "offsets");
    int missing = 0, far = 0;
    for (int i = 0; i < BathState::kMarkers; ++i) {
        ww::Vec2 at;
        Point read = markers.is_array() && size_t(i) < markers.size() ? readPoint(markers[i], &at) : Point::Broken;
        if (read == Point::Good && !kMarkerArea.containsPoint(at)) read = Point::Far;
        if (read != Point::Good) {
            at = fallback;
            ++(read == Point::Far ? far : missing);
        }
        bath.dirtMarkers[i]->setPosition(at.x * posX, at.y * posY);
    }

    int unplaced = 0, farOff = 0;
    for (int i = 0; i < BathState::kMarkers; ++i) {
        const char* bone = attachedBone(puppy, i);
        if (!bone || !characterDog()) continue;
        ww::Vec2 off;
        const nlohmann::json& value = ww::files::jsonMember(offsets, std::to_string(i).c_str());
        Point read = value.is_null() ? Point::Broken : readPoint(value, &off);
        if (read == Point::Good && (std::fabs(off.x) > kMaxOffset || std::fabs(off.y) > kMaxOffset)) read = Point::Far;
        if (read != Point::Good) {
            off = {};
            ++(read == Point::Far ? farOff : unplaced);
        }
        bath.bubbles[i]->AttachBone(bone, off.x, off.y);
    }
    if (missing || unplaced)
        ww::logWarning("[bath] dirt map \"%s\": %d marker points and %d bubble offsets missing or broken", file,
                       missing, unplaced);
    if (far || farOff)
        ww::logWarning("[bath] dirt map \"%s\": %d marker points off the bath and %d bubble offsets more than %.0f "
                       "units from their bone dropped",
                       file, far, farOff, double(kMaxOffset));
}

namespace {
constexpr int kAnchorDotTag = 0x0B0B;
}

void BathActivity::P2_showDirtMap(bool on) {
    if (bath.dirtMapOverlay) {
        bath.dirtMapOverlay->removeFromParent();
        bath.dirtMapOverlay = nullptr;
    }
    if (characterDog())
        while (ww::Node* dot = characterDog()->getChildByTag(kAnchorDotTag)) dot->removeFromParent();
    if (!on || !root_) return;

    // Red: the markers the tools are tested against; blue: where the attached bubbles ride.
    ww::Node* overlay = ww::Node::create();
    root_->addChild(overlay, 2000);
    bath.dirtMapOverlay = overlay;
    for (ww::Sprite* marker : bath.dirtMarkers) {
        ww::Sprite* dot = ww::Sprite::create("ptex_dot32.png");
        dot->setColor({230, 40, 40});
        dot->setScale(0.45f);
        dot->setPosition(marker->getPosition());
        overlay->addChild(dot);
    }
    if (!characterDog()) return;
    const int puppy = frame_.puppy() == 2 ? 2 : 1;
    for (int i = 0; i < BathState::kMarkers; ++i) {
        const char* bone = attachedBone(puppy, i);
        if (!bone) continue;
        SkeletonSprite* dot = SkeletonSprite::create("ptex_dot32.png", characterDog());
        if (!dot) continue;
        dot->setColor({20, 60, 255});
        dot->setScale(0.55f);
        dot->CanUpdateScaling(false);
        dot->CanUpdateRotation(false);
        dot->AttachBone(bone, bath.bubbles[i]->GetOffsetX(), bath.bubbles[i]->GetOffsetY());
        dot->setTag(kAnchorDotTag);
        characterDog()->reorderChild(dot, 100);
    }
}
