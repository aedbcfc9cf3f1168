// The bath's tool controller: what a touch picks up, what the sponge does while the finger moves
// (foam, bubble by bubble, over the dirt map), and how every tool is put back.
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/bath/BathActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SettingPanel.h"
#include "Classes/SkeletonSprite.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"

namespace {

// Resting places in the coordinates of root_. The sponge's hint hop lands on its home, so the
// hop's target and the spot where putToolBack lays the sponge must stay the same point.
const ww::Vec2 kSpongeHome(281, 136);
const ww::Vec2 kShowerHome(523, 171);
const ww::Vec2 kDryerHome(853, 160);
// Marks the pulse so that getActionByTag can find it among a bubble's other actions.
constexpr int kPulseTag = 0xB0B;

// The foam's breathing: 1.0 -> 1.1 -> 1.0 every 1.4 s. A bubble already breathing keeps its one
// pulse, so sponging over it again does not pile up actions.
void startPulse(ww::Node* bubble) {
    if (!bubble || bubble->getActionByTag(kPulseTag)) return;
    // The tag goes on the outer RepeatForever, because that is the action handed to runAction and
    // so the one the lookup above can find.
    ww::Action* pulse = ww::RepeatForever::create(
        ww::Sequence::create({ww::ScaleTo::create(0.7f, 1.1f), ww::ScaleTo::create(0.7f, 1.0f)}));
    pulse->setTag(kPulseTag);
    bubble->runAction(pulse);
}

void showSettings(PlayAreaServices& frame_) {
    if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();
}

void hideSettings(PlayAreaServices& frame_) {
    if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();
}

}  // namespace

// Decides which tool the finger takes and records it in bathTool; the moves and the release then
// act on that number. The tests run bottle, sponge, shower, dryer, so where areas overlap the
// earlier one wins. Each path returns false, whether or not a tool was taken.
bool BathActivity::touchesBegan(const Touches&) {
    // A scale of 0 is how the phase is hidden, so a hidden bath ignores touches.
    if (!root_ || root_->getScaleX() <= 0) return false;
    BathState& b = bath;
    const float posX = POSX(), posY = POSY();
    ww::logDebug("Layer %0.2f", root_->getScaleX());
    b.bathIdleCounter = 0;

    const ww::Vec2 bottle = b.shampooBottle->getPosition();
    // The area is not centred across the bottle: it starts 100 units left of its position and is
    // 125 wide. With posX at 1 and the bottle at x 200, it covers 100 to 225.
    const ww::Rect shampooArea(bottle.x - 100 * posX, bottle.y - 110 * posY, 125 * posX, 220 * posY);
    if (shampooArea.containsPoint(frame_.touchAt())) {
        // The bottle answers a tap with a little squeeze and a puff, then hints at the sponge.
        if (b.shampooBottle->numberOfRunningActions() == 0) {
            // The rest scale is read only while no action runs. Read in the middle of a squeeze,
            // it would be a squashed value, and the bottle would settle there instead of at its
            // true size.
            const float sx = b.shampooBottle->getScaleX(), sy = b.shampooBottle->getScaleY();
            b.shampooBottle->runAction(ww::Sequence::create({ww::ScaleTo::create(0.12f, sx * 1.08f, sy * 0.88f),
                                                             ww::ScaleTo::create(0.18f, sx, sy)}));
            ww::audio::playEffect("shampoo spray.mp3");
        }
        // A hint: the sponge hops where it lies.
        if (b.sponge->numberOfRunningActions() == 0) {
            // Two hops, 20 high. The touch that starts them ends here; if the sponge is already
            // moving, the code goes on to the tool tests below.
            b.sponge->runAction(ww::JumpTo::create(0.6f, kSpongeHome, 20, 2));
            return false;
        }
    }
    if (b.sponge->boundingBox().containsPoint(frame_.touchAt())) {
        // A hint hop still running would keep writing the sponge's position and pull it away from
        // the finger.
        b.sponge->stopAllActions();
        b.bathTool = 1;
        if (!b.lookingDown) {
            frame_.setPuppyBusy(true);
            b.lookingDown = true;
            idlelookdown();
        }
    } else if (b.showerHead->boundingBox().containsPoint(frame_.touchAt())) {
        b.bathTool = 2;
        // Drops at scale 0 count as absent. With none showing there is nothing to dry, so the
        // dryer is dimmed to 150, which fails the test for more than 150 in the next branch.
        bool dry = true;
        for (ww::Sprite* drop : b.waterDrops) dry = dry && drop->getScaleX() <= 0;
        if (dry) b.hairDryer->setOpacity(150);
    } else if (b.hairDryer->boundingBox().containsPoint(frame_.touchAt()) && b.hairDryer->getOpacity() > 150) {
        if (!b.blowerPlaying) {
            b.blowerPlaying = true;
            // The sound loops, so its id is kept for putToolBack to stop it.
            b.bathSoundId = ww::audio::playEffect("blower.mp3", true);
        }
        b.bathTool = 3;
        if (!b.lookingDown) {
            b.lookingDown = true;
            idlelookdown();
        }
    }
    return false;
}

void BathActivity::touchesMoved(const Touches&) {
    if (!root_ || root_->getScaleX() <= 0) return;
    bath.bathIdleCounter = 0;
    // The values 0 and -1 fall to the default, so a drag without a tool moves nothing.
    switch (bath.bathTool) {
        case 1: P2_spongeMove(); break;
        case 2: P2_showerMove(); break;
        case 3: P2_dryerMove(); break;
        default: break;
    }
}

void BathActivity::P2_spongeMove() {
    BathState& b = bath;
    if (!b.toolPicked) {
        b.toolPicked = true;
        ww::audio::playEffect("tap button.mp3");
        // The foam appears half a second into the drag; a ScaleTo of zero length works as a
        // delayed set. Putting the sponge back stops this action, or a short drag would leave foam
        // showing after the release.
        b.foamParticle->runAction(ww::Sequence::create({ww::DelayTime::create(0.5f), ww::ScaleTo::create(0, 1)}));
    }
    hideSettings(frame_);

    // The real sponge follows unseen; the player sees the one above the finger, with the foam.
    b.sponge->setOpacity(0);
    // The touch is in frame coordinates while the sponge is a child of root_, so the point goes
    // through world space first. The foam and the visible sponge take the frame point directly.
    b.sponge->setPosition(root_->convertToNodeSpace(frame_.frameToWorld(frame_.touchAt())) + ww::Vec2(0, 80));
    b.foamParticle->setPosition(frame_.touchAt() + ww::Vec2(0, 80));
    b.dragSponge->setPosition(frame_.touchAt() + ww::Vec2(0, 80));
    // The probe, not the sponge, decides what gets foamed. It sits 50 units below the visible
    // sponge and 20 to the left of the finger.
    b.spongeProbe->setPosition(frame_.touchAt() + ww::Vec2(-20, 30));

    const ww::Rect probe = b.spongeProbe->boundingBox();
    bool sponged = false;
    for (int i = 0; i < BathState::kMarkers; ++i) {
        // Marker i and bubble i belong together, so the two arrays must keep the same order.
        if (!probe.intersectsRect(b.dirtMarkers[i]->boundingBox())) continue;
        sponged = true;
        b.anyBubble = true;
        // The flag limits the spray sound to one start per 0.3 s, however many markers the probe
        // crosses; shampooSFX clears it.
        if (!b.shampooSfxPlaying) {
            b.shampooSfxPlaying = true;
            ww::audio::playEffect("shampoo spray.mp3");
            after("shampooSFX", 0.3f, [this] { shampooSFX(); });
        }
        startPulse(b.bubbles[i]);
        // Markers 60 to 69 also show the nose's small bubbles 0 to 9: marker 64 shows small bubble
        // 4.
        if (i >= 60 && i <= 69) {
            b.noseHolder->setScale(1);
            ww::Sprite* small = b.smallBubbles[i - 60];
            small->setVisible(true);
            small->setScale(1);
            small->setOpacity(255);
            startPulse(b.bubbles[i - 60]);
        }
        // The ear's small bubbles follow the nose's in the same array, hence the offset of 90:
        // marker 102 shows small bubble 12.
        if (i >= 100 && i <= 103) {
            b.earHolder->setScale(1);
            ww::Sprite* small = b.smallBubbles[i - 90];
            small->setVisible(true);
            small->setScale(1);
            small->setOpacity(255);
            startPulse(b.bubbles[i - 90]);
        }
        b.bubbles[i]->setVisible(true);
        b.bubbles[i]->setScale(1);
        b.bubbles[i]->setOpacity(255);
    }
    // Sponging again wipes the drops and takes the dryer away: once a move, however many markers
    // it touched, since stopping actions walks every running action.
    if (sponged) {
        b.dropState = 0;
        for (ww::Sprite* drop : b.waterDrops) {
            drop->setScale(0, 0);
            drop->stopAllActions();
        }
        // At exactly 150 the dryer cannot be picked up, since touchesBegan asks for more.
        b.hairDryer->setOpacity(150);
    }

    // Without this check, each later move over the finished foam would run the completion again
    // and knock the sponge out of the hand.
    if (b.shampooDone) return;
    // Complete when every bubble has left scale 0, and the small bubbles too, with the ear's dirt
    // (slot 14) still in place.
    for (SkeletonSprite* bubble : b.bubbles)
        if (bubble->getScaleX() == 0) return;
    for (ww::Sprite* small : b.smallBubbles)
        if (small->getScaleX() == 0) return;
    if (b.earDirt->getScaleX() == 0) return;
    P2_foamComplete();
}

void BathActivity::P2_foamComplete() {
    BathState& b = bath;
    // With no tool set, the rest of this drag does nothing, and neither does putToolBack when the
    // finger lifts.
    b.bathTool = -1;
    b.lookingDown = false;
    // The sponge is dropped while the finger is still down: the next drag is a first one again.
    b.toolPicked = false;
    b.sponge->setPosition(kSpongeHome);
    b.sponge->setOpacity(255);
    b.dragSponge->setPosition(OFFSCREEN_POINT);
    // Actions stop before the scale is set, so the delayed ScaleTo cannot bring the foam back.
    b.foamParticle->stopAllActions();
    b.foamParticle->setScale(0);
    b.spongeProbe->setPosition(frame_.touchAt() + ww::Vec2(-20, -2000));
    showSettings(frame_);
    b.shampooDone = true;
    // The voice, the particle burst and the meter belong to the first completion; the flag keeps
    // them from running twice.
    if (!b.lovelyVoicePlayed) {
        b.lovelyVoicePlayed = true;
        ww::audio::playEffect("AW LOVELY SHAMPOO .mp3");
        if (ParticleSetup* p = frame_.particles()) p->ResetParticle(false, {520, 434}, 0.2f);
        frame_.fillMeterIn(0.5f);
    }
}

void BathActivity::shampooSFX() { bath.shampooSfxPlaying = false; }

void BathActivity::touchesEnded(const Touches&) {
    if (!root_ || root_->getScaleX() <= 0) return;
    bath.bathIdleCounter = 0;
    putToolBack();
}

// Undoes what the pick-up and the drag changed for the tool in bathTool. Each case sets bathTool
// to -1, so a second call finds nothing to do.
void BathActivity::putToolBack() {
    BathState& b = bath;
    switch (b.bathTool) {
        case 1:
            b.lookingDown = false;
            b.toolPicked = false;
            b.bathTool = -1;
            b.sponge->setPosition(kSpongeHome);
            b.sponge->setOpacity(255);
            b.dragSponge->setPosition(OFFSCREEN_POINT);
            // Far below the finger, the probe is out of the way of the dirt markers.
            b.spongeProbe->setPosition(frame_.touchAt() + ww::Vec2(-20, -300));
            showSettings(frame_);
            frame_.setPuppyBusy(false);
            b.foamParticle->stopAllActions();
            b.foamParticle->setScale(0);
            break;
        case 2:
            b.showerSfxPlaying = false;
            b.toolPicked = false;
            b.lookingDown = false;
            b.bathTool = -1;
            // The shower is two sprites, one at rest and one in the hand, swapped by scale: one
            // goes to 1 as the other goes to 0.
            b.showerHead->setScale(1);
            b.showerInHand->setScale(0);
            b.showerInHand->setPosition(kShowerHome);
            b.showerParticle->setPosition(frame_.touchAt() + ww::Vec2(-100, -1000));
            b.showerSpray->setPosition(frame_.touchAt() + ww::Vec2(-90, 1000));
            showSettings(frame_);
            // The shower and the dryer share bathSoundId, which works because one tool is held at
            // a time.
            ww::audio::stopEffect(b.bathSoundId);
            root_->reorderChild(b.showerInHand, 10);
            frame_.setPuppyBusy(false);
            // Drops the pending sound timer along with its flag, so it cannot fire into the next
            // drag.
            cancel("showerSFX");
            break;
        case 3:
            b.blowerPlaying = false;
            b.toolPicked = false;
            b.lookingDown = false;
            b.bathTool = -1;
            // The dryer's opacity is left alone, so one that could be used before the release can
            // be picked up again.
            b.hairDryer->setScale(1);
            b.dryerInHand->setScale(0);
            b.dryerInHand->setPosition(kDryerHome);
            b.dryerProbe->setPosition(frame_.touchAt() + ww::Vec2(-180, -1000));
            showSettings(frame_);
            ww::audio::stopEffect(b.bathSoundId);
            frame_.setPuppyBusy(false);
            b.dryerInHand->stopAllActions();
            break;
        default: break;
    }
}
