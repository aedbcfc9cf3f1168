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
