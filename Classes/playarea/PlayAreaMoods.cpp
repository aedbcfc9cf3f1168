// The puppies' moods: sad after a while without touches, happy after a good action, the studio
// puppy's endless poses, the bath puppy's idle schedule, and the praise lines.
#include <initializer_list>

#include "Classes/Globals.h"
#include "Classes/playarea/PlayArea.h"
#include "Classes/playarea/PuppyMoods.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Texture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

using moods::kPhotoSadTable;
using moods::kSadTable;
using moods::queueSadLook;

}  // namespace

void PlayArea::sadExpression() {
    unschedule(&PlayArea::charAnimPlayingView);
    ww::log("Sad Expression");
    if (toys.playingPuppy) queueSadLook(toys.playingPuppy, kSadTable);
}

void PlayArea::P3_sadExpression() {
    photo.photoPuppySad = true;
    // Ends the random-animation chain until the next touch brings it back.
    if (photo.photoPuppy) photo.photoPuppy->stopAllActions();
    unschedule(&PlayArea::RandomAnimation);
    if (photo.photoPuppy) queueSadLook(photo.photoPuppy, kPhotoSadTable);
}

void PlayArea::charHappyExp() {
    static const char* const kHappy[5] = {"idle_happy", "idle_happy_EB", "idle_happy_looking_left_side_EB",
                                          "idle_happy_looking_up_side_EB", "idle_happy_looking_down_side_EB"};
    ww::log("Happy Expression ");
    if (!toys.playingPuppy) return;
    toys.playingPuppy->addAnimation(0, kHappy[ww::random::next() % 5u], false, 0);
    toys.playingPuppy->addAnimation(0, "idle", true, 0);
}

void PlayArea::RandomAnimation() {
    if (!photo.photoPuppy) return;
    photo.photoPuppy->stopAllActions();
    if (ww::random::next() % 5u <= 2)
        scheduleOnce(&PlayArea::Idel_Animation, 0.1f);
    else
        scheduleOnce(&PlayArea::Action_Animation, 0.1f);
    photo.photoPuppy->runAction(
        ww::Sequence::create({ww::DelayTime::create(3.0f), ww::CallFunc::create([this] { RandomAnimation(); })}));
}

void PlayArea::Action_Animation() {
    struct Step {
        const char* once;
        const char* loop;
    };
    static constexpr Step kSteps[3] = {{"action_1_EB", "idle"}, {"action_2_EB", "idle_EB"}, {"action_3_EB", "idle"}};
    if (!photo.photoPuppy || photo.photoActionStep < 1 || photo.photoActionStep > 3) return;
    const Step& s = kSteps[photo.photoActionStep - 1];
    photo.photoPuppy->addAnimation(0, s.once, false, 0);
    photo.photoPuppy->addAnimation(0, s.loop, true, 0);
    photo.photoActionStep = photo.photoActionStep % 3 + 1;
}

void PlayArea::Idel_Animation() {
    struct Step {
        const char* once;  // may be null
        const char* loop;
    };
    // Steps 4..19; names with a trailing blank are distinct animations.
    static constexpr Step kSteps[16] = {
        {nullptr, "idle"},
        {nullptr, "idle_EB"},
        {"idle_happy", "idle_EB"},
        {"idle_happy_EB", "idle"},
        {"idle_normal", "idle_EB"},
        {"idle_happy_EB", "idle"},
        {"idle_normal", "idle_EB"},
        {"idle_normal_EB ", "idle"},
        {"idle_happy_looking_left_side_EB", "idle_EB"},
        {"idle_happy_looking_right_side_EB ", "idle"},
        {"idle_happy_looking_up_side_EB ", "idle"},
        {"idle_happy_looking_down_side_EB ", "idle"},
        {"idle_sad_looking_left_side_EB ", "idle_EB"},
        {"idle_sad_looking_right_side_EB ", "idle"},
        {"idle_sad_looking_up_side_EB ", "idle_EB"},
        {"idle_sad_looking_down_side_EB ", "idle"},
    };
    if (!photo.photoPuppy || photo.photoIdleStep < 4 || photo.photoIdleStep > 19) return;
    const Step& s = kSteps[photo.photoIdleStep - 4];
    if (s.once) photo.photoPuppy->addAnimation(0, s.once, false, 0);
    photo.photoPuppy->addAnimation(0, s.loop, true, 0);
    photo.photoIdleStep = photo.photoIdleStep == 19 ? 4 : photo.photoIdleStep + 1;
}

void PlayArea::idelRandom() {
    if (puppyBusy_) return;
    const int n = bath.bathIdleCounter;
    bath.bathIdleCounter = n + 1;
    if (characterDog) {
        if (n == 2 || n == 9) characterDog->setAnimation(0, "idle_EB", true);
        if (bath.bathIdleCounter == 6) characterDog->addAnimation(0, "idle", true, 0);
        if (bath.bathIdleCounter == 15) {
            static const char* const kLongIdle[21] = {
                "idle", "idle", "idle_happy_looking_right_side_EB", "idle_normal", "idle_happy_looking_left_side_EB",
                "idle", "idle_normal", "idle_happy_looking_right_side_EB", "idle_normal",
                "idle_happy_looking_left_side_EB", "idle_normal", "idle_normal", "idle_happy_looking_right_side_EB",
                "idle_normal", "idle_happy_looking_left_side_EB", "idle", "idle_normal", "idle_normal",
                "idle_happy_looking_right_side_EB", "idle", "idle_happy_looking_left_side_EB"};
            characterDog->stopAllActions();
            characterDog->clearTrack(0);
            characterDog->setToSetupPose();
            for (const char* name : kLongIdle) characterDog->addAnimation(0, name, false, 0);
            characterDog->addAnimation(0, "idle", true, 0);
        }
    }
    if (bath.bathIdleCounter == 40) bath.bathIdleCounter = 0;
}

void PlayArea::idelhappy() {
    if (characterDog) characterDog->addAnimation(0, "idle_happy", false, 0);
}

void PlayArea::idlelookdown() {
    if (characterDog) characterDog->setAnimation(0, "idle", true);
}

void PlayArea::randomAppretiation() {
    static const char* const kPraise[6] = {"AHA GREAT CHOICE .mp3", "AMAZING .mp3", "FANTASTIC .mp3",
                                           "HA THAT'S TERRIFIC .mp3", "HM LOVELY .mp3", "THAT'S COOL .mp3"};
    if (isAppreciationPlaying) return;
    isAppreciationPlaying = true;
    unschedule(&PlayArea::appreciationStop);
    scheduleOnce(&PlayArea::appreciationStop, 3.0f);
    const char* line = kPraise[ww::random::next() % 6u];
    // The praise cuts off an intro line that is still speaking.
    ww::audio::stopEffect(introVoiceId);
    introVoiceId = ww::audio::playEffect(line);
}

void PlayArea::appreciationStop() { isAppreciationPlaying = false; }

void PlayArea::setHeartParticle() {
    ww::ParticleSystem* hearts = ww::ParticleSystem::create("hearPrticle.plist");
    if (!hearts || !progressFrame) return;
    hearts->setPosition(progressFrame->getPosition());
    hearts->setDuration(0.5f);
    hearts->setAutoRemoveOnFinish(true);
    addChild(hearts, 501);
}
