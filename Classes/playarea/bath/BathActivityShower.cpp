// The second half of the bath: the shower rinses the foam and the dirt off, the wet puppy shows
// water drops, and the dryer dries them, which finishes the bath.
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/bath/BathActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "Classes/Wishes.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

const ww::Vec2 kDryerHome(853, 160);

// On the wide class the bath layer is drawn narrower than the frame, so the jet, which lives on the
// play area, is pulled towards the shower head drawn in the bath layer, band by band.
struct JetBand {
    float below;  // touch x below this (times POSX)
    float dx;
    const char* line;
};
constexpr JetBand kWideJet[] = {
    {100, 30, "1111"},   {200, 15, "2222"},   {300, -10, "3333"},  {400, -35, "4444"},
    {512, -60, "5555"},  {612, -70, "6666"},  {712, -90, "7777"},  {812, -105, "8888"},
    {912, -130, "9999"}, {1024, -140, "9999"},
};

float jetOffsetX(bool wide, float touchX) {
    if (!wide) return -80;
    const float posX = POSX();
    for (const JetBand& band : kWideJet)
        if (touchX < band.below * posX) {
            ww::logDebug("%s", band.line);
            return band.dx;
        }
    ww::logDebug("ELSE");
    return -150;
}

}  // namespace

void BathActivity::P2_showerMove() {
    BathState& b = bath;
    b.spongeProbe->setPosition(frame_.touchAt() + ww::Vec2(-20, -2000));
    if (!b.toolPicked) {
        b.showerSfxPlaying = false;
        b.toolPicked = true;
        ww::audio::playEffect("tap button.mp3");
    }
    b.showerHead->setScale(0);
    b.showerInHand->setScale(0.7f);
    root_->reorderChild(b.showerInHand, 50);
    b.showerInHand->setPosition(frame_.touchAt() + ww::Vec2(-20, 130));
    b.showerParticle->setPosition(frame_.touchAt() + ww::Vec2(jetOffsetX(frame_.wideClass(), frame_.touchAt().x), 170));
    b.showerSpray->setPosition(frame_.touchAt() + ww::Vec2(-50, 150));
    if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();

    if (!b.showerSfxPlaying) {
        b.showerSfxPlaying = true;
        b.bathSoundId = ww::audio::playEffect("shower.mp3");
        after("showerSFX", 7.1f, [this] { showerSFX(); });
    }

    if (!b.shampooDone && !b.anyBubble) {
        // No foam at all: rinsing the head is enough to make the puppy wet.
        if (b.showerInHand->boundingBox().intersectsRect(b.headMarker->boundingBox()) && b.dropState == 0) {
            b.dropState = -1;
            after("Drop_animation", 2.5f, [this] { Drop_animation(); });
        }
    } else if (!b.shampooDone) {
        P2_washingScan();
    } else {
        P2_dirtScan();
        P2_washingScan();
    }
}

void BathActivity::P2_dirtScan() {
    const ww::Rect spray = bath.showerSpray->boundingBox();
    for (int n = 1; n < BathState::kSlots; ++n) {
        if (n == 4 || !bath.washRects[n].intersectsRect(spray)) continue;
        ww::logDebug("%d", n);
        ww::Node* target = n == 2 ? static_cast<ww::Node*>(bath.earDirt) : bath.dustSpots[n];
        if (!target) continue;
        target->runAction(ww::Sequence::create({ww::FadeTo::create(1.0f, 0), ww::ScaleTo::create(0, 0)}));
    }
}

void BathActivity::P2_washingScan() {
    BathState& b = bath;
    const ww::Rect spray = b.showerSpray->boundingBox();
    // The completion walk stops at the first entry still showing. Nothing the scan does can make an
    // entry show again, so each walk may start where the previous one stopped: the same answers as
    // walking from 0 after every marker, at a fraction of the reads.
    int walk = 0;
    bool washed = false;
    for (int i = 0; i < BathState::kMarkers; ++i) {
        if (b.dirtMarkers[i]->boundingBox().intersectsRect(spray)) {
            SkeletonSprite* bubble = b.bubbles[i];
            bubble->stopAllActions();
            if (bubble->getOpacity() != 0) {
                bubble->setOpacity(uint8_t(bubble->getOpacity() - 5));
                if (bubble->getOpacity() < 11) {
                    bubble->setOpacity(0);
                    bubble->setScale(0);
                }
            }
            auto rinseSmall = [&](SkeletonSprite* holder, int k, uint8_t above) {
                holder->setScale(0);
                ww::Sprite* small = b.smallBubbles[k];
                small->stopAllActions();
                if (small->getOpacity() > above) small->setOpacity(uint8_t(b.bubbles[k]->getOpacity() - 5));
                if (small->getOpacity() < 16) {
                    small->setOpacity(0);
                    small->setScale(0);
                    small->setVisible(false);
                }
            };
            if (i >= 60 && i <= 69) rinseSmall(b.noseHolder, i - 60, 5);
            if (i >= 100 && i <= 103) rinseSmall(b.earHolder, i - 90, 0);
        }

        if (washed) continue;
        for (; walk < BathState::kMarkers; ++walk) {
            if (walk < BathState::kSmallBubbles) {
                ww::Sprite* small = b.smallBubbles[walk];
                if (small->getScaleX() > 0 || small->getOpacity() != 0) {
                    small->setScale(0);
                    small->setOpacity(0);
                    small->setVisible(false);
                    ww::logDebug("SampooNo = %d", walk + 1);
                    break;
                }
            }
            if (b.bubbles[walk]->getScaleX() > 0) break;
        }
        if (walk == BathState::kMarkers) {
            // Everything is rinsed off; later markers find the same, and dropState keeps it to one schedule.
            washed = true;
            frame_.setPuppyBusy(false);
            if (b.dropState == 0) {
                b.dropState = -1;
                after("Drop_animation", 1.0f, [this] { Drop_animation(); });
            }
        }
    }
}

void BathActivity::Drop_animation() {
    BathState& b = bath;
    const float posY = POSY(), posXY = POSXY();
    b.dropState = -1;
    for (int k = 0; k < BathState::kDrops; ++k) {
        ww::Sprite* drop = b.waterDrops[k];
        drop->setScale(0.3f, 0.3f);
        const float d = 0.3f + 0.7f * float(double(ww::random::next()) / 4294967295.0);
        const ww::Vec2 at = b.dropPoints[k];
        drop->runAction(ww::RepeatForever::create(ww::Spawn::create({
            ww::Sequence::create({ww::DelayTime::create(d), ww::MoveTo::create(0, at), ww::FadeTo::create(0.5f, 200),
                                  ww::MoveTo::create(1.0f, at - ww::Vec2(0, 10 * posY)), ww::FadeTo::create(0.4f, 0)}),
            ww::Sequence::create({ww::DelayTime::create(d), ww::ScaleTo::create(0, 0.3f * posXY),
                                  ww::ScaleTo::create(1.9f, 0.2f * posXY)}),
        })));
    }
    if (!b.coolVoicePlayed) {
        b.coolVoicePlayed = true;
        after("sound", 1.0f, [this] { sound(); });
    }
    after("shower_done", 0.1f, [this] { shower_done(); });
}

void BathActivity::sound() {
    ww::audio::playEffect("COOL SHOWER .mp3");
    if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, {500, 384}, 0.2f);
    frame_.fillMeterIn(0.5f);
}

void BathActivity::shower_done() {
    bath.hairDryer->setOpacity(255);
    frame_.fillMeterIn(0.5f);
}

void BathActivity::showerSFX() { bath.showerSfxPlaying = false; }

void BathActivity::P2_dryerMove() {
    BathState& b = bath;
    if (!b.toolPicked) {
        // The looping blower started at pick-up keeps playing.
        b.blowerPlaying = false;
        b.toolPicked = true;
        ww::audio::playEffect("tap button.mp3");
        b.dryerInHand->setScale(0.4f);
        b.dryerInHand->runAction(ww::RepeatForever::create(
            ww::Sequence::create({ww::ScaleTo::create(0.1f, 0.42f), ww::ScaleTo::create(0.1f, 0.4f)})));
    }
    b.hairDryer->setScale(0);
    b.dryerAir->setScale(0);
    b.dryerInHand->setPosition(frame_.touchAt() + ww::Vec2(-20, 130));
    b.dryerProbe->setPosition(frame_.touchAt() + ww::Vec2(-180, 180));
    if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();

    const ww::Rect probe = b.dryerProbe->boundingBox();
    for (ww::Sprite* drop : b.waterDrops) {
        if (!drop->boundingBox().intersectsRect(probe)) continue;
        drop->setScale(0);
        drop->stopAllActions();
        bool dry = true;
        for (ww::Sprite* d : b.waterDrops) dry = dry && d->getScaleX() <= 0 && d->getScaleY() <= 0;
        if (dry) {
            // Once: the rest of this sweep finds the same drops dry.
            P2_dryingComplete();
            return;
        }
    }
}

void BathActivity::P2_dryingComplete() {
    BathState& b = bath;
    b.shampooDone = false;
    b.bathTool = -1;
    // The tool is dropped while the finger is still down: the next drag is a first one again.
    b.toolPicked = false;
    b.hairDryer->setScale(1);
    b.dryerInHand->setScale(0);
    b.dryerInHand->setPosition(kDryerHome);
    b.dryerInHand->stopAllActions();
    b.dryerProbe->setPosition(frame_.touchAt() + ww::Vec2(-180, -1000));
    ww::audio::stopEffect(b.bathSoundId);
    b.blowerPlaying = false;
    if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();
    b.lookingDown = false;
    b.dropState = 0;
    b.hairDryer->setOpacity(150);
    frame_.fillMeterIn(0.5f);

    if (wishes::is(frame_.currentWish(), wishes::Kind::Bath)) frame_.fulfilWish();

    if (!b.ticklishVoicePlayed) {
        b.ticklishVoicePlayed = true;
        ww::audio::playEffect("AW THE DRYER IS TICKLISH .mp3");
        if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, {500, 384}, 0.2f);
    }
    if (characterDog())
        characterDog()->runAction(
            ww::Sequence::create({ww::DelayTime::create(0.1f), ww::CallFunc::create([this] { idelhappy(); })}));
}
