// The puppy selection: the drop-in and bounce of both puppies, clouds, and the taps that leave.
#include "Classes/CharacterSelection.h"

#include "Classes/Globals.h"
#include "Classes/LanguageSelection.h"
#include "Classes/Layout.h"
#include "Classes/MainScreen.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayArea.h"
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

using namespace ww;

namespace {

const char* kButtonSound = "Other button.mp3";

// One cycle lasts `wait` + 0.4 s. It ends on (0.78 s, s), the scale `init` gives both corner
// buttons, so the loop repeats without a jump.
Action* buttonPulse(float wait) {
    float s = POSXY();
    return RepeatForever::create(Sequence::create({DelayTime::create(wait),
                                                   ScaleTo::create(0.2f, s * 0.85f, s * 1.05f),
                                                   ScaleTo::create(0.2f, s * 0.78f, s)}));
}

// A relative move, so equal and opposite `dy` values cancel out. The distance is in plain units,
// not multiplied by `POSY()`.
FiniteTimeAction* bounce(float dy) { return EaseBounceOut::create(MoveBy::create(0.5f, {0, dy})); }

// The puppies' loop: two bounces and a swell, twice, the second pair in the other direction.
Action* puppyLoop(float firstDy) {
    // The four bounces add up to zero (25, -25, -25, 25 for the left puppy) and each swell ends
    // back at `s`, so the puppy does not drift however long the loop runs. One round takes 5.3 s.
    float s = POSXY();
    auto swell = [s] { return Sequence::create({ScaleTo::create(0.2f, s * 1.05f), ScaleTo::create(0.2f, s)}); };
    return RepeatForever::create(Sequence::create(
        {DelayTime::create(1.0f), bounce(firstDy), bounce(-firstDy), DelayTime::create(0.5f), swell(),
         DelayTime::create(0.5f), bounce(-firstDy), bounce(firstDy), DelayTime::create(0.5f), swell()}));
}

Sprite* makePuppy(Layer* layer, const char* file, Vec2 from, Vec2 to, float firstDy) {
    Sprite* p = Sprite::create(file);
    p->setScale(POSXY());
    p->setPosition(POSX() * from.x, POSY() * from.y);
    layer->addChild(p, 5);
    // The drop-in takes 1 s, the same as the delay that opens `puppyLoop`. Keep the two equal: a
    // bounce that began earlier would move the puppy while `MoveTo` is still placing it.
    p->runAction(EaseBackInOut::create(MoveTo::create(1.0f, {POSX() * to.x, POSY() * to.y})));
    p->runAction(puppyLoop(firstDy));
    return p;
}

}  // namespace

Scene* CharacterSelection::scene() {
    Scene* s = Scene::create();
    // If the layer cannot be made, the caller still gets a scene, but an empty one.
    if (CharacterSelection* layer = create()) s->addChild(layer);
    return s;
}

CharacterSelection* CharacterSelection::create() { return makeAutoreleased<CharacterSelection>(); }

bool CharacterSelection::init() {
    if (!Layer::init()) return false;
    ScaleMyView_Init();
    schedule(&CharacterSelection::ScaleMyView);

    // The language picker reads this flag when its close button is tapped: while it is false,
    // closing the picker here does not bring up the home screen popup.
    isMainScreen = false;
    demoClass::VYXPromotion_ShowHomeScreenPopup(false);
    scheduleOnce(&CharacterSelection::shorMoreButton, 2.0f);
    whichPhase = 1;

    particles = ParticleSetup::create();
    if (particles) addChild(particles, 1000);
    setClouds();

    const float px = POSX(), py = POSY(), pxy = POSXY();
    if (isIphone5) {
        backdrop = Sprite::create("iphone-sky-bg.png");
        backdrop->setScale(px * 2.25f, py * 2.4f);
        // This scales the layer itself, so its children are narrowed too, and touches have to be
        // converted to layer space before they are compared with a sprite's box.
        setScaleX(pxy * 0.8f);
    } else {
        backdrop = Sprite::create("sky.png");
        backdrop->setScale(px, py);
    }
    backdrop->setPosition(px * 512, py * 384);
    addChild(backdrop, 0);
    if (ParticleSystem* sky = ParticleSystem::create("SkyParticle.plist")) {
        sky->setPosition(px * 512, py * 384);
        addChild(sky);
    }

    // The layer's 0.8 squeeze pulls a corner button inwards on the wide class; 120 units further
    // left puts it as far from the edge as on a tablet, like the main screen's button column.
    const float cornerX = isIphone5 ? -120.0f : 0.0f;
    languageButton = Sprite::create("multy.png");
    languageButton->setScale(pxy * 0.78f, pxy);
    languageButton->setPosition(px * (126 + cornerX), py * 713.36f);
    addChild(languageButton, 5);
    languageButton->runAction(buttonPulse(2.0f));

    homeButton = Sprite::create("back.png");
    homeButton->setScale(pxy * 0.78f, pxy);
    homeButton->setPosition(px * (56.58f + cornerX), py * 713.36f);
    addChild(homeButton, 5);
    homeButton->runAction(buttonPulse(1.0f));

    // The left puppy rises from below the screen and the right one falls from above. They meet at
    // height 410 and then bounce in opposite directions, 25 against -25.
    leftPuppy = makePuppy(this, "Character_2.png", {328, -410}, {328, 410}, 25);
    leftPuppy->setFlipX(true);
    rightPuppy = makePuppy(this, "Character_1.png", {728, 1230}, {728, 410}, -25);

    // Taps start to count after 1 s, when the drop-in has ended, so a puppy cannot be picked in
    // flight.
    scheduleOnce(&CharacterSelection::touch_enable, 1.0f);
    return true;
}

// The `::` is needed here and in the next method: inside the class the member of the same name
// hides the free function.
void CharacterSelection::ScaleMyView_Init() { ::ScaleMyView_Init(this); }
void CharacterSelection::ScaleMyView(float) { ::ScaleMyView(this); }

void CharacterSelection::shorMoreButton() {
    // A puppy picked within the first 2 s has locked the scene for the play area; keep it locked.
    if (chosenAction == kPlay) return;
    demoClass::VYXPromotion_ShowMoreButton();
    setKeypadEnabled(true);
}

void CharacterSelection::touch_enable() { setTouchEnabled(true); }

// Sends one cloud across and books the next call 3 s later, so a single call from `init` keeps the
// sky filled. A crossing takes 15 to 30 s, which leaves about five to ten clouds alive at a time.
void CharacterSelection::setClouds() {
    Sprite* cloud = Sprite::create("cloud.png");
    cloud->setScale(0.3f + 0.7f * random::unit());
    // With a remainder of 0..668 the height falls in 50..718 design units.
    float y = POSY() * float(50 + random::next() % 669);
    cloud->setPosition(POSX() * 1500, y);
    addChild(cloud, 0);
    float seconds = float(15 + random::next() % 16);
    // A visit can last long: a cloud that has crossed the sky goes.
    cloud->runAction(Sequence::create({MoveTo::create(seconds, {POSX() * -500, y}), RemoveSelf::create()}));
    // The chain runs as an action of the layer, not of the cloud, so it outlives the cloud's
    // removal. Calling `stopAllActions` on the layer would end it.
    runAction(Sequence::create({DelayTime::create(3.0f), CallFunc::create([this] { setClouds(); })}));
}

// The endless pulse has to stop first, or both would set the button's scale at once. It is not
// started again; the button stays at `rest`, reached after 0.5 s.
void CharacterSelection::squash(Sprite* button, Vec2 big, Vec2 rest) {
    button->stopAllActions();
    button->runAction(Sequence::create({EaseBackInOut::create(ScaleTo::create(0.25f, big.x, big.y)),
                                        EaseBackInOut::create(ScaleTo::create(0.25f, rest.x, rest.y))}));
}

// Takes a point in layer space and tests language, home, left puppy, right puppy in that order;
// the first hit wins. A hit records `chosenAction` and leaves the work to `openView`, scheduled
// after a delay.
void CharacterSelection::touchAt(Vec2 p) {
    const float px = POSX(), py = POSY(), pxy = POSXY();
    if (languageButton->boundingBox().containsPoint(p)) {
        // Raised at the tap, before the picker exists, so that a back press in the meantime is
        // taken as closing the picker and not as leaving the screen.
        isMultiLanguagePopupOpen = true;
        demoClass::VYXPromotion_HideMoreButton();
        audio::playEffect(kButtonSound);
        if (isIphone5)
            squash(languageButton, {px, py * 1.1f}, {px * 0.95f, py});
        else
            squash(languageButton, {pxy * 0.88f, pxy * 1.1f}, {pxy * 0.78f, pxy});
        chosenAction = kOpenLanguage;
        scheduleOnce(&CharacterSelection::openView, 0);
        return;
    }
    if (homeButton->boundingBox().containsPoint(p)) {
        demoClass::VYXPromotion_HideMoreButton();
        audio::playEffect(kButtonSound);
        squash(homeButton, {px, py * 1.1f}, {px * 0.9f, py});
        chosenAction = kGoHome;
        // Matches the two 0.25 s halves of `squash`, so the button finishes before the scene
        // changes.
        scheduleOnce(&CharacterSelection::openView, 0.5f);
        return;
    }
    Sprite* picked = nullptr;
    if (leftPuppy->boundingBox().containsPoint(p)) {
        picked = leftPuppy;
        characterSelected = 1;
    } else if (rightPuppy->boundingBox().containsPoint(p)) {
        picked = rightPuppy;
        characterSelected = 2;
    } else {
        return;
    }
    // Between the pick and `openView` a second tap could change `characterSelected` or
    // `chosenAction`, so touches are off for those 0.7 s.
    setTouchEnabled(false);
    demoClass::VYXPromotion_HideMoreButton();
    picked->stopAllActions();
    if (picked == leftPuppy) {
        if (particles) particles->ResetParticle(false, {329, 402}, 0.1f);
        picked->runAction(
            Sequence::create({ScaleTo::create(0.25f, px, py * 1.1f), ScaleTo::create(0.25f, px * 0.9f, py)}));
    } else {
        if (particles) particles->ResetParticle(false, {731, 402}, 0.1f);
        picked->runAction(Sequence::create({ScaleTo::create(0.25f, pxy * 1.1f), ScaleTo::create(0.25f, pxy)}));
    }
    // Also tells `shorMoreButton` to do nothing if its 2 s timer has yet to fire; otherwise it
    // would turn the keypad back on.
    chosenAction = kPlay;
    scheduleOnce(&CharacterSelection::openView, 0.7f);
    setKeypadEnabled(false);
}

// Carries out the action recorded by the last tap. With `kNone` it does nothing beyond enabling
// touches.
void CharacterSelection::openView() {
    setTouchEnabled(true);
    switch (chosenAction) {
        case kOpenLanguage: {
            // A picker closed by its button is only parked; without this, every opening would
            // leave one more behind for as long as the screen lasts.
            if (multyLanguage_char && multyLanguage_char->getParent() == this) removeChild(multyLanguage_char);
            LanguageSelection* picker = LanguageSelection::create();
            if (!picker) return;
            multyLanguage_char = picker;
            // Order 500 puts the picker above the puppies and buttons (5) and below the particles
            // (1000).
            addChild(picker, 500);
            picker->setPositionY(POSY() * 22);
            break;
        }
        case kGoHome:
            log("Go To choose Character Scene");
            // The fade lasts 1.5 s; a back press during it would otherwise start a second
            // replacement. For `kPlay` the keypad was already turned off at the tap.
            setKeypadEnabled(false);
            Director::get().replaceScene(TransitionRoundFade::create(1.5f, MainScreen::scene()));
            break;
        case kPlay:
            log("Go To choose Character Scene");
            Director::get().replaceScene(TransitionRoundFade::create(1.5f, PlayArea::scene()));
            break;
        default:
            break;
    }
}

void CharacterSelection::onTouchesBegan(const std::vector<Touch*>& ts) {
    if (ts.empty()) return;
    // Sprite boxes are in the layer's own space, so the touch is converted through the layer's
    // scale first. Further fingers in the same event are ignored.
    lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
    touchAt(lastTouch);
}

void CharacterSelection::onTouchesMoved(const std::vector<Touch*>& ts) {
    if (!ts.empty()) lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
}

void CharacterSelection::onTouchesEnded(const std::vector<Touch*>& ts) { onTouchesMoved(ts); }

// Works in two stages: with the picker open or about to open, a press closes it and stays here;
// otherwise it goes back to the main screen.
void CharacterSelection::onBackKey() {
    if (isMultiLanguagePopupOpen) {
        demoClass::VYXPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        // The picker opens on the frame after its button; a back press in between cancels the opening.
        if (chosenAction == kOpenLanguage) unschedule(&CharacterSelection::openView);
        // The pointer may be left over from an earlier visit; only a picker of this layer goes.
        if (multyLanguage_char && multyLanguage_char->getParent() == this) removeChild(multyLanguage_char);
        // Clears the pointer even when the picker belongs to another layer and was left in place.
        multyLanguage_char = nullptr;
        return;
    }
    // Turned off before the replacement, so a second press during the fade does not replace the
    // scene again.
    setKeypadEnabled(false);
    audio::stopAllEffects();
    Director::get().replaceScene(TransitionRoundFade::create(1.5f, MainScreen::scene()));
}
