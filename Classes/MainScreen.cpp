// The title scene: stage, clouds, the puppies' idles, the title's voice and the three buttons.
#include "Classes/MainScreen.h"

#include <cstdint>

#include "Classes/CharacterSelection.h"
#include "Classes/Globals.h"
#include "Classes/LanguageSelection.h"
#include "Classes/Layout.h"
#include "Classes/ParticleSetup.h"
#include "Classes/ViewScale.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Texture.h"  // ParticleSystem.h needs it complete
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace ww;

namespace {

const char* kTitleVoice = "Wiggle Woof Wardrobe Showcase.mp3";
const char* kButtonSound = "Other button.mp3";
// In design units; playEffect puts the button back here before each new effect, so jumps cannot
// add up to a drift.
const Vec2 kPlayHome(521.08f, 258.11f);

// Exact fit stretches the wide frame's design units 1.33 times wider than tall, and the layer's
// 0.8 takes back only part of it: the stage's pictures take back the rest across, so each reads
// as on the tablet. The backdrops are drawn for the wide frame and keep their own scale.
float unstretch() {
    if (!isIphone5) return 1.0f;
    Vec2 k = Director::get().designScale();
    return k.y / (k.x * 0.8f);
}

// The position is given in design units and multiplied here, while the scale is applied as given,
// so callers put their layout factors into it first. In a 2048 x 1536 window both factors are 2
// and {512, 384} lands at (1024, 768).
Sprite* addSprite(Layer* layer, const char* file, int z, Vec2 designPos, Vec2 scale) {
    Sprite* s = Sprite::create(file);
    s->setPosition(POSX() * designPos.x, POSY() * designPos.y);
    s->setScale(scale.x, scale.y);
    layer->addChild(s, z);
    return s;
}

// A stage scale (x, y) as the frame draws it in proportion.
Vec2 stage(float x, float y) { return {x * unstretch(), y}; }

// The title's voice bounce: 1.1, 1, 1.07, 1, 1.03, 1 (x POSXY), 0.2 s each, twice.
FiniteTimeAction* titleBounce() {
    float s = POSXY();
    auto to = [](float k) {
        Vec2 v = stage(k, k);
        return ScaleTo::create(0.2f, v.x, v.y);
    };
    auto* once = Sequence::create({to(s * 1.1f), to(s), to(s * 1.07f), to(s), to(s * 1.03f), to(s)});
    return Repeat::create(once, 2);
}

// Forever: wait, widen and stretch the button, back to its resting look (x POSXY).
Action* buttonPulse(float wait) {
    float s = POSXY();
    Vec2 wide = stage(s * 0.85f, s * 1.05f), rest = stage(s * 0.78f, s);
    return RepeatForever::create(Sequence::create({DelayTime::create(wait), ScaleTo::create(0.2f, wide.x, wide.y),
                                                   ScaleTo::create(0.2f, rest.x, rest.y)}));
}

}  // namespace

Scene* MainScreen::scene() {
    Scene* s = Scene::create();
    if (MainScreen* layer = create()) s->addChild(layer);
    return s;
}

MainScreen* MainScreen::create() { return makeAutoreleased<MainScreen>(); }

const char* MainScreen::titleImage(int languageId) {
    static const char* const titles[] = {"Chinese(Simplified).png", "French.png", "German.png", "Spanish.png",
                                         "Russian.png", "Korean.png", "Japanese.png", "Dutch.png",
                                         "Arabic.png", "Hindi.png"};
    // The array order is the language id, so entries cannot be moved freely. Ids 0 to 9 have their
    // own picture; 10, the start value of LanguageID, and anything out of range get the default
    // title.
    if (languageId >= 0 && languageId < 10) return titles[languageId];
    return "title.png";
}

bool MainScreen::init() {
    if (!Layer::init()) return false;
    demoClass::VYXPromotion_ShowMoreButton();
    schedule(&MainScreen::ScaleMyView);
    scheduleOnce(&MainScreen::setCustomPopup, 2.5f);
    setKeypadEnabled(true);
    setTouchEnabled(true);

    const float px = POSX(), py = POSY(), pxy = POSXY();
    if (isIphone5) {
        sky = addSprite(this, "iphone-sky-bg.png", 0, {512, 384}, {px * 2.25f, py * 2.4f});
        front = addSprite(this, "front-bg.iphone.png", 1, {512, 384}, {px * 2.25f, py * 2.4f});
        setScaleX(pxy * 0.8f);
    } else {
        sky = addSprite(this, "sky.png", 0, {512, 384}, {px, py});
        front = addSprite(this, "front-bg.png", 1, {512, 384}, {px, py});
    }

    particles = ParticleSetup::create();
    if (particles) addChild(particles, 1000);
    setClouds();

    // The stage, in the tablet's proportions on every frame (`sx`: the across scale of 1).
    const float sx = px * unstretch();
    camera = addSprite(this, "camera.png", 2, {368, 246}, {sx, py});
    camera->setAnchorPoint({0.5f, 0.1f});
    camera->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(4.5f), ScaleTo::create(0.3f, sx, py * 1.03f), ScaleTo::create(0.3f, sx, py)})));

    cap1 = addSprite(this, "cap_1.png", 2, {618, 107}, {sx, py});
    const Vec2 capSmall = stage(pxy * 0.9f, pxy * 0.9f), capRest = stage(pxy, pxy);
    cap1->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(2.0f, capSmall.x, capSmall.y), ScaleTo::create(2.0f, capRest.x, capRest.y)})));
    cap2 = addSprite(this, "cap_2.png", 2, {617, 125}, {sx, py});
    cap2->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(2.0f, {0, 20}), MoveBy::create(2.0f, {0, -20})})));

    shadow1 = addSprite(this, "dog-shadow.png", 2, {812.59f, 140.32f}, {sx, py});
    shadow2 = addSprite(this, "dog-shadow.png", 2, {148.55f, 149.32f}, {sx, py});

    light1 = addSprite(this, "light.png", 3, {1023, 3}, {sx, py});
    light1->setAnchorPoint({0.75f, 0.1f});
    light1->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(4.5f), ScaleTo::create(0.5f, sx, py * 1.03f), ScaleTo::create(0.5f, sx, py)})));
    light2 = addSprite(this, "light.png", 3, {0, 3}, {-sx, py});
    light2->setAnchorPoint({0.75f, 0.1f});
    light2->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(5.0f), ScaleTo::create(0.5f, -sx, py * 1.03f), ScaleTo::create(0.5f, -sx, py)})));

    // The puppies.
    puppy2 = SkeletonAnimation::create("dog_2_main_screen.json", "dog_2_main_screen.atlas");
    if (puppy2) {
        puppy2->setPosition(px * 329, py * 122);
        puppy2->setScale(-sx * 0.6f, py * 0.7f);
        puppy2->setTimeScale(0.6f);
        puppy2->setSlotsToSetupPose();
        puppy2->setAnimation(0, "idle", true);
        addChild(puppy2, 2);
    }
    puppy1 = SkeletonAnimation::create("dog_1_main_screen.json", "dog_1_main_screen.atlas");
    if (puppy1) {
        puppy1->setPosition(px * 689, py * 122);
        puppy1->setScale(pxy * unstretch() * 0.65f, pxy * 0.75f);
        puppy1->setTimeScale(0.6f);
        puppy1->setSlotsToSetupPose();
        puppy1->setAnimation(0, "idle", true);
        addChild(puppy1, 2);
    }

    goggles = addSprite(this, "goggals.png", 2, {338.36f, 114.38f}, {sx, py});
    goggles->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(4.0f), JumpBy::create(0.3f, {0, 0}, pxy * 20, 1)})));

    // The buttons.
    playButton = addSprite(this, "play.png", 5, kPlayHome, playRestScale());
    playButton->runAction(JumpTo::create(1.5f, playButton->getPosition(), 15, 3));

    const float x0 = isIphone5 ? px * 56.58f - 120 : px * 56.58f;
    languageButton = Sprite::create("multy.png");
    languageButton->setPosition(x0, py * 527);
    const Vec2 buttonRest = stage(pxy * 0.78f, pxy);
    languageButton->setScale(buttonRest.x, buttonRest.y);
    addChild(languageButton, 5);
    languageButton->runAction(buttonPulse(2.0f));

    soundButton = Sprite::create(music == 1 ? "sound-on.png" : "sound off.png");
    soundButton->setPosition(x0, py * 713);
    soundButton->setScale(buttonRest.x, buttonRest.y);
    addChild(soundButton, 5);
    soundButton->runAction(buttonPulse(1.0f));

    title = addSprite(this, titleImage(LanguageID), 5, {517.03f, 468.79f}, stage(pxy, pxy));
    title->setAnchorPoint({0.5f, 0.2f});
    auto* wobble = Sequence::create({RotateTo::create(0.2f, -5), RotateTo::create(0.2f, 5),
                                     RotateTo::create(0.2f, -5), RotateTo::create(0.2f, 5)});
    title->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(3.0f, {0, 10}), MoveBy::create(3.0f, {0, -10}), EaseElasticOut::create(wobble, 0.6f),
         RotateTo::create(0.1f, 0)})));

    titleTapAllowed = false;
    if (ParticleSystem* skyParticles = ParticleSystem::create("SkyParticle.plist")) {
        skyParticles->setPosition(px * 512, py * 384);
        addChild(skyParticles);
    }

    scheduleOnce(&MainScreen::title_vocal_play, 3.0f);
    scheduleOnce(&MainScreen::setTouch, 2.5f);
    schedule(&MainScreen::charIdleAnimation, 3.0f);
    schedule(&MainScreen::playCameraSound, 5.0f);
    schedule(&MainScreen::playEffect, 2.5f);
    return true;
}

// The leading :: is needed, since the member would otherwise hide the free function of the same
// name.
void MainScreen::ScaleMyView(float) { ::ScaleMyView(this); }

void MainScreen::setCustomPopup() {
    demoClass::VYXPromotion_ShowHomeScreenPopup(true);
    isMainScreen = true;
}

void MainScreen::setTouch() { titleTapAllowed = true; }

void MainScreen::title_vocal_play() {
    // The bounce only scales, while the title's endless loop only moves and turns it, so the two
    // run together without fighting over a property.
    title->runAction(titleBounce());
    audio::playEffect(kTitleVoice);
}

void MainScreen::setClouds() {
    Sprite* cloud = Sprite::create("cloud.png");
    const float size = 0.3f + 0.7f * random::unit();
    cloud->setScale(size * unstretch(), size);
    float y = POSY() * float(470 + random::next() % 299);
    cloud->setPosition(POSX() * 1500, y);
    // Above the sky, below the front backdrop.
    addChild(cloud, 0);
    float seconds = float(20 + random::next() % 11);
    // A visit can last long: a cloud that has crossed the sky goes.
    cloud->runAction(Sequence::create({MoveTo::create(seconds, {POSX() * -500, y}), RemoveSelf::create()}));
    runAction(Sequence::create({DelayTime::create(5.0f), CallFunc::create([this] { setClouds(); })}));
}

// Every 3 s draws one of nine numbers for seven clips, so about two ticks in nine change nothing.
// Each puppy's queue is checked separately, and one may take the clip while the other skips it.
void MainScreen::charIdleAnimation(float) {
    static const char* const once[] = {"idle_EB", "idle_happy_looking_down_side_EB",
                                       "idle_happy_looking_left_side_EB", "idle_happy_looking_right_side_EB",
                                       "idle_happy_looking_up_side_EB", "idle_normal", "idle_normal_EB"};
    uint32_t k = random::next() % 9;
    if (k > 6) return;
    // At time scale 0.6 an idle and its loop outlast the 3 s tick: queue only behind what plays now,
    // or the queue would grow for as long as the title shows.
    auto queue = [](SkeletonAnimation* puppy, const char* first, const char* then) {
        // The pair is queued together, so the count drops to zero only once the closing loop
        // itself is playing.
        if (!puppy || puppy->state().queuedCount(0) > 0) return;
        puppy->addAnimation(0, first, false);
        puppy->addAnimation(0, then, true);
    };
    queue(puppy2, once[k], "idle");
    // For k = 4 the second puppy looks up once and returns to "idle", while the first plays
    // "idle_happy" and then keeps the looking-up clip as its loop until a later draw replaces it.
    if (k == 4)
        queue(puppy1, "idle_happy", "idle_happy_looking_up_side_EB");
    else
        queue(puppy1, once[k], "idle");
}

void MainScreen::playCameraSound(float) {
    if (!isMultiLanguagePopupOpen) audio::playEffect("CAMERA.mp3");
}

// The wide class once showed the button at 0.95 across, near twice as wide as tall; it keeps the
// tablet's shape now, like the rest of the stage.
Vec2 MainScreen::playRestScale() const { return stage(POSXY() * 0.78f, POSXY()); }

void MainScreen::playEffect(float) {
    playButton->stopAllActions();
    Vec2 rest = playRestScale();
    playButton->setScale(rest.x, rest.y);
    playButton->setRotation(0);
    playButton->setPosition(POSX() * kPlayHome.x, POSY() * kPlayHome.y);

    // The four squeeze steps as (x, y) scale factors.
    Vec2 steps[4];
    const Vec2 f[4] = {{0.68f, 0.9f}, {0.78f, 1.0f}, {0.88f, 1.1f}, {0.78f, 1.0f}};
    for (int i = 0; i < 4; ++i) steps[i] = stage(f[i].x * POSXY(), f[i].y * POSXY());
    const float turns[4] = {10, 0, -10, 0};
    switch (random::next() % 3) {
        case 0: {
            std::vector<FiniteTimeAction*> seq;
            for (auto& s : steps) seq.push_back(ScaleTo::create(0.15f, s.x, s.y));
            playButton->runAction(Sequence::create(seq));
            break;
        }
        case 1: {
            std::vector<FiniteTimeAction*> seq;
            for (int i = 0; i < 4; ++i)
                seq.push_back(Spawn::create({ScaleTo::create(0.15f, steps[i].x, steps[i].y),
                                             RotateTo::create(0.2f, turns[i])}));
            playButton->runAction(Sequence::create(seq));
            break;
        }
        default:
            playButton->runAction(JumpTo::create(1.5f, playButton->getPosition(), 15, 3));
            break;
    }
}

// Stopping the actions also ends the endless pulse of the language and sound buttons, which is not
// started again here; the play button gets new motion from the next playEffect tick.
void MainScreen::squash(Sprite* button, Vec2 big, Vec2 rest) {
    button->stopAllActions();
    button->runAction(Sequence::create({EaseBackInOut::create(ScaleTo::create(0.25f, big.x, big.y)),
                                        EaseBackInOut::create(ScaleTo::create(0.25f, rest.x, rest.y))}));
}

void MainScreen::bounceTitle() { title->runAction(titleBounce()); }

void MainScreen::touchAt(Vec2 p) {
    const float pxy = POSXY();
    const Vec2 big = stage(pxy * 0.88f, pxy * 1.1f), rest = stage(pxy * 0.78f, pxy);

    // A tap leaves a pending choice alone: the picker on its way has already raised the open flag
    // and hidden the more-games button, and only its opening or closing puts them right.
    if (title->boundingBox().containsPoint(p) && titleTapAllowed) {
        audio::playEffect(kTitleVoice);
        titleTapAllowed = false;
        bounceTitle();
        scheduleOnce(&MainScreen::setTouch, 2.5f);
        return;
    }
    if (playButton->boundingBox().containsPoint(p)) {
        // Play overrides a picker still on its way; its open flag must not follow into the next scene.
        if (chosenButton == kLanguage) isMultiLanguagePopupOpen = false;
        setKeypadEnabled(false);
        // The promotion belongs to this screen: switched on during the fade it would stay on over the selection.
        unschedule(&MainScreen::setCustomPopup);
        demoClass::VYXPromotion_HideMoreButton();
        if (particles) particles->ResetParticle(false, {530, 271}, 0.1f);
        setTouchEnabled(false);
        audio::playEffect("play button.mp3");
        squash(playButton, big, rest);
        chosenButton = kPlay;
        scheduleOnce(&MainScreen::openView, 0.5f);
        return;
    }
    if (languageButton->boundingBox().containsPoint(p)) {
        demoClass::VYXPromotion_HideMoreButton();
        audio::playEffect(kButtonSound);
        squash(languageButton, big, rest);
        chosenButton = kLanguage;
        isMultiLanguagePopupOpen = true;
        scheduleOnce(&MainScreen::openView, 1.0f);
        return;
    }
    if (soundButton->boundingBox().containsPoint(p)) {
        squash(soundButton, big, rest);
        music = music == 1 ? 0 : 1;
        float volume = music == 1 ? 1.0f : 0.0f;
        soundButton->setTexture(music == 1 ? "sound-on.png" : "sound off.png");
        audio::setBackgroundMusicVolume(volume);
        audio::setEffectsVolume(volume);
        audio::playEffect(kButtonSound);
    }
}

// Runs after the button's squash and carries out chosenButton, which touchAt must have set before.
void MainScreen::openView() {
    setTouchEnabled(true);
    if (chosenButton == kPlay) {
        log("Replace Level Screen");
        Director::get().replaceScene(TransitionRoundFade::create(1.5f, CharacterSelection::scene()));
    } else if (chosenButton == kLanguage) {
        // A picker closed by its button is only parked: the next opening replaces it.
        if (multyLanguageMainScreen && multyLanguageMainScreen->getParent() == this)
            removeChild(multyLanguageMainScreen);
        LanguageSelection* picker = LanguageSelection::create();
        if (!picker) return;
        multyLanguageMainScreen = picker;
        // Over the buttons at 5, so the picker's backdrop covers them.
        addChild(picker, 500);
        picker->setPositionY(POSY() * 22);
    }
}

void MainScreen::onTouchesBegan(const std::vector<Touch*>& ts) {
    if (ts.empty()) return;
    lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
    touchAt(lastTouch);
}

void MainScreen::onTouchesMoved(const std::vector<Touch*>& ts) {
    if (!ts.empty()) lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
}

void MainScreen::onTouchesEnded(const std::vector<Touch*>& ts) {
    if (ts.empty()) return;
    lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
    logDebug("ccp(POSX*%0.2f,POSY*%0.2f)", lastTouch.x, lastTouch.y);
}

// With the open flag raised, undoes what the language tap did, whether the picker is already
// showing or still on its way; otherwise the press goes on to the host class.
void MainScreen::onBackKey() {
    if (isMultiLanguagePopupOpen) {
        demoClass::VYXPromotion_ShowHomeScreenPopup(true);
        demoClass::VYXPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        // The picker opens 1 s after its button; a back press in between cancels the opening.
        if (chosenButton == kLanguage) unschedule(&MainScreen::openView);
        // The pointer may be left over from an earlier visit; only a picker of this screen goes.
        if (multyLanguageMainScreen && multyLanguageMainScreen->getParent() == this)
            removeChild(multyLanguageMainScreen);
        multyLanguageMainScreen = nullptr;
        return;
    }
    demoClass::getInstance();
    log("Back Key Click");
}
