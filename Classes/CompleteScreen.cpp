// The completion scene's timeline: kiss, mark, kiss sound, idle, repeat, and the way back.
#include "Classes/CompleteScreen.h"

#include <cmath>
#include <cstdio>

#include "Classes/CharacterSelection.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/ViewScale.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/render/Texture.h"  // ParticleSystem.h needs it complete
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

Scene* CompleteScreen::scene() { return scene(Outfit{}); }

Scene* CompleteScreen::scene(const Outfit& worn) {
    Scene* s = Scene::create();
    if (CompleteScreen* layer = create()) {
        layer->wear(worn);
        s->addChild(layer);
    }
    return s;
}

namespace {

// The dress-up view draws the head 1.2 layer units to the skeleton's unit, the worn pictures at one
// pixel to a layer unit; it puts the glasses' lenses on the eyes (76 pixels apart) and the point the
// hat hangs from (its picture's bottom edge) this far from the middle of the eyes (skeleton units,
// y up), per puppy. The reward's puppy 2 has its eyes lower in a taller crown, so its hat sits
// higher above them.
constexpr float kDressUpHead = 1.2f, kLensGap = 76;
const Vec2 kHatFromEyes[2] = {{29.83f / kDressUpHead, 36.88f / kDressUpHead}, {26, 42}};

}  // namespace

CompleteScreen* CompleteScreen::create() { return makeAutoreleased<CompleteScreen>(); }

void CompleteScreen::wear(const Outfit& worn) {
    if (!puppy) return;
    auto put = [this](const char* pattern, int item) -> Sprite* {
        if (item < 1 || item > 10) return nullptr;
        char file[40];
        std::snprintf(file, sizeof file, pattern, item);
        Sprite* s = Sprite::create(file);
        puppy->addChild(s, 1);
        return s;
    };
    glasses = put("DressUp_Glasses_%d.png", worn.glasses);
    hat = put("DressUp_Hat_%d.png", worn.hat);
    if (hat) hat->setAnchorPoint(kHatAnchor);
    if (!hat && !glasses) return;
    followHead(0);
    schedule(&CompleteScreen::followHead);
}

// Placed from the eyes each frame, so the hat and glasses turn and bob with the head.
void CompleteScreen::followHead(float) {
    Bone* face = puppy->findBone("face");
    Bone* nearEye = puppy->findBone("eye_L");
    Bone* farEye = puppy->findBone("eye_R");
    if (!face || !nearEye || !farEye) return;
    const Vec2 a(farEye->worldX(), farEye->worldY()), b(nearEye->worldX(), nearEye->worldY());
    const Vec2 eyes = (a + b) * 0.5f;
    if (glasses) {
        glasses->setPosition(eyes);
        glasses->setScale(a.distance(b) / kLensGap);
        glasses->setRotation(-std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi);
    }
    if (hat) {
        const Vec2 from = kHatFromEyes[characterSelected == 2 ? 1 : 0];
        hat->setPosition(eyes + face->localToWorld(from) - face->localToWorld({0, 0}));
        hat->setScale(face->worldScaleY() / kDressUpHead);
        hat->setRotation(-face->worldRotation());
    }
}

bool CompleteScreen::init() {
    if (!Layer::init()) return false;
    ScaleMyView_Init();
    schedule(&CompleteScreen::ScaleMyView);

    demoClass::VYXPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);

    // Holds the puppy, hearts and kiss mark. At order 1 it stays in front of the backdrop,
    // although the backdrop is added later.
    container = Layer::create();
    addChild(container, 1);

    if (isIphone5) {
        backdrop = Sprite::create("Level_comp_bg_iphone.png");
        backdrop->setScale(POSX() * 2.25f, POSY() * 2.4f);
        setScaleX(POSXY() * 0.8f);
    } else {
        backdrop = Sprite::create("Level_comp_bg_ipad.png");
        backdrop->setScale(POSX(), POSY());
    }
    backdrop->setPosition(POSX() * 512, POSY() * 384);
    addChild(backdrop);

    // Any value other than 1 shows the second puppy. If the skeleton fails to load, puppy stays
    // null and the kiss mark, sound and timers run without it.
    if (characterSelected == 1) {
        puppy = SkeletonAnimation::create("dog_1_comp.json", "dog_1_comp.atlas");
        if (puppy) puppy->setTimeScale(0.5f);
    } else {
        puppy = SkeletonAnimation::create("dog_2_comp.json", "dog_2_comp.atlas");
        if (puppy) puppy->setTimeScale(0.6f);
    }
    if (puppy) {
        puppy->setToSetupPose();
        puppy->setScale(0.6f);
        puppy->setPosition(512, 50);
        container->addChild(puppy, 6);
    }

    hearts = ParticleSystem::create("HeartScreen.plist");
    if (hearts) {
        hearts->setPosition(30, 0);
        // Within the container the hearts at 5 fall behind the puppy at 6, and the kiss mark at
        // 100 lies over both.
        container->addChild(hearts, 5);
        hearts->resetSystem();
    }

    kissMark = Sprite::create("Pink_Kiss_Mark1.png");
    kissMark->setPosition(512, characterSelected == 1 ? 270 : 250);
    container->addChild(kissMark, 100);
    kissMark->setVisible(false);

    // Counted from here, kisses start at 2 and 8 s and idling at 5 and 11 s. The exit at 12 s
    // comes before the third kiss, due at 14 s.
    scheduleOnce(&CompleteScreen::Play_Animation, 2.0f);
    scheduleOnce(&CompleteScreen::Replace_scene, 12.0f);
    return true;
}

void CompleteScreen::ScaleMyView_Init() { ::ScaleMyView_Init(this); }
void CompleteScreen::ScaleMyView(float) { ::ScaleMyView(this); }

// Play_Animation and Idel_Animation schedule each other every 3 s, so the cycle has no end of its
// own; Replace_scene breaks it by unscheduling both.
void CompleteScreen::Play_Animation() {
    kissMark->stopAllActions();
    // The first time the mark is still fully opaque and only hidden, so it pops up after 1 s.
    // Later it has been faded out and needs a fade-in, starting from opacity 0 so that Show can't
    // flash it.
    if (!kissedBefore) {
        kissMark->runAction(Sequence::create({DelayTime::create(1.0f), Show::create()}));
    } else {
        kissMark->setOpacity(0);
        kissMark->runAction(Sequence::create({Show::create(), FadeIn::create(1.0f)}));
    }
    // The sound comes 0.2 s after the mark is fully visible, in the first round and in later ones.
    scheduleOnce(&CompleteScreen::playKissSFX, 1.2f);
    // The kiss is queued behind the animation now playing on track 0 instead of cutting it off.
    if (puppy) puppy->addAnimation(0, "kiss", true);
    scheduleOnce(&CompleteScreen::Idel_Animation, 3.0f);
}

void CompleteScreen::Idel_Animation() {
    kissedBefore = true;
    // Ends any show or fade still running, so two actions don't work on the mark at once. The 1 s
    // fade-out is over well before the next kiss, 3 s from now.
    kissMark->stopAllActions();
    kissMark->runAction(Sequence::create({FadeOut::create(1.0f), Hide::create()}));
    if (puppy) puppy->addAnimation(0, "idle", true);
    scheduleOnce(&CompleteScreen::Play_Animation, 3.0f);
}

void CompleteScreen::playKissSFX() { audio::playEffect("KISS.mp3"); }

void CompleteScreen::Replace_scene() {
    // The fade takes 3 s; a back press meanwhile must not start a second replacement.
    setKeypadEnabled(false);
    // Either half of the cycle may be pending. Left alone, the kiss due at 14 s would start during
    // the fade, which lasts until 15 s.
    unschedule(&CompleteScreen::Idel_Animation);
    unschedule(&CompleteScreen::Play_Animation);
    if (hearts) hearts->stopSystem();
    audio::stopAllEffects();
    Director::get().replaceScene(TransitionRoundFade::create(3.0f, CharacterSelection::scene()));
}

// Unlike the timed exit, this switches to the selection without a fade.
void CompleteScreen::onBackKey() {
    // Once the scene is on its way out, a second press must not replace it again.
    setKeypadEnabled(false);
    audio::stopAllEffects();
    Director::get().replaceScene(CharacterSelection::scene());
}

void CompleteScreen::onTouchesBegan(const std::vector<Touch*>& ts) {
    if (!ts.empty()) lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
}
void CompleteScreen::onTouchesMoved(const std::vector<Touch*>& ts) { onTouchesBegan(ts); }
void CompleteScreen::onTouchesEnded(const std::vector<Touch*>& ts) { onTouchesBegan(ts); }
