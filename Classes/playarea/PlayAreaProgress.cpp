// The progress meter: fills for pleasing actions, drains while nobody plays, and leaves for the
// completion screen once it is (nearly) full.
#include "Classes/CompleteScreen.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayArea.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Transition.h"

namespace {
// The bar's own percentage is the only record of progress. fillProgress and reduceProgress pick a
// step, and changeProgress animates the bar by it from wherever it stands. Apart from them,
// checkIsProgressFull looks at the value once a second and, when it is high enough, replaces the
// scene.
constexpr float kFillStep = 3, kFillTime = 0.5f;
constexpr float kWishFillStep = 15, kWishFillTime = 1.0f;
constexpr float kDrainStep = 1, kDrainTime = 0.5f;
// Thirty-three plain fills of 3 from empty, with no drain between, make 99 and already count as
// full.
constexpr float kFullAt = 99;
}  // namespace

void PlayArea::createProgressMeter() {
    const float posX = POSX(), posY = POSY(), posXY = POSXY();
    progressFrame = ww::Sprite::create("Prgress_bar_0.png");
    progressFrame->setScale(posXY);
    progressFrame->setPosition(250 * posX, (isIphone5 ? 709 : 729) * posY);
    addChild(progressFrame, 500);

    ww::Sprite* decoration = ww::Sprite::create("Prgress_bar_1.png");
    decoration->setScale(posXY);
    decoration->setPosition(132, 38);
    progressFrame->addChild(decoration);
    decoration = ww::Sprite::create("Prgress_bar_2.png");
    decoration->setScale(posXY);
    decoration->setPosition(15, 41);
    progressFrame->addChild(decoration, 2);

    progressBar = ww::ProgressTimer::create(ww::Sprite::create("Prgress_bar.png"));
    progressBar->setType(ww::ProgressTimer::Type::Bar);
    progressBar->setAnchorPoint({0, 0.5f});
    progressBar->setMidpoint({0, 0});
    // Growth is along x only and, with the midpoint at x 0, runs from the left edge.
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPercentage(0);
    progressBar->setPosition(53, 38);
    progressFrame->addChild(progressBar, 1);

    wishToken = ww::Sprite::create("progress-complete.png");
    // Invisible until fulfilWish sends it from the bubble to the meter.
    wishToken->setScale(0);
    addChild(wishToken, 1000);

    // Needs progressFrame to exist: without it the check returns and never queues itself again.
    checkIsProgressFull();
}

float PlayArea::progressValue() const { return progressBar ? progressBar->getPercentage() : 0; }

void PlayArea::fillProgress() {
    if (!progressBar) return;
    // A fill that comes while another change runs starts from the value reached so far.
    progressBar->stopAllActions();
    if (progressValue() >= 100) return;
    if (!isWishFill) {
        changeProgress(kFillStep, kFillTime);
    } else {
        // The larger step is good for one fill; fulfilWish sets the flag just before calling here.
        isWishFill = false;
        changeProgress(kWishFillStep, kWishFillTime);
    }
}

void PlayArea::reduceProgress() {
    if (!progressBar) return;
    progressBar->stopAllActions();
    // endTouches repeats this every 3 s until the next touch, so an idle meter loses 1 each time
    // and rests at 0.
    if (progressValue() > 0) changeProgress(-kDrainStep, kDrainTime);
}

void PlayArea::changeProgress(float amount, float seconds) {
    if (!progressBar) return;
    progressBar->stopAllActions();
    const float v = progressValue();
    // What was left of a stopped change is lost: a wish fill from 30 to 45 interrupted at 37.5 by
    // a plain fill ends at 40.5, not 48.
    progressBar->runAction(ww::ProgressFromTo::create(seconds, v, v + amount));
}

void PlayArea::checkIsProgressFull() {
    if (!progressFrame) return;
    if (progressValue() >= kFullAt) {
        // Ends the once-a-second check; the scene is on its way out.
        progressFrame->stopAllActions();
        ww::audio::stopAllEffects();
        // The reward shows the puppy in what it wears at that moment.
        const CompleteScreen::Outfit worn =
            whichPhase >= 1 && whichPhase <= 5 ? activity(whichPhase).worn() : CompleteScreen::Outfit{};
        ww::Director::get().replaceScene(ww::TransitionRoundFade::create(3.0f, CompleteScreen::scene(worn)));
        return;
    }
    // Runs on progressFrame because fulfilWish stops all actions of the play area itself, which
    // would end the check.
    progressFrame->runAction(ww::Sequence::create(
        {ww::DelayTime::create(1.0f), ww::CallFunc::create([this] { checkIsProgressFull(); })}));
}
