// The five activities the frame holds, and the orders it visits them in.
#include <algorithm>
#include <cmath>

#include "Classes/Layout.h"
#include "Classes/playarea/bath/BathActivity.h"
#include "Classes/playarea/dressup/DressUpActivity.h"
#include "Classes/playarea/food/FoodActivity.h"
#include "Classes/playarea/photo/PhotoActivity.h"
#include "Classes/playarea/toys/ToysActivity.h"
#include "Classes/Globals.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "Classes/playarea/PlayArea.h"

// The studio is built before the eating view, and the toy room, with its physics, last.
const int PlayArea::kBuildOrder[5] = {1, 2, 3, 5, 4};

// Touches reach the dress-up first (its hat and glasses can keep a touch to themselves), then the
// toy room, whose gestures come before its ball.
const int PlayArea::kTouchOrder[5] = {1, 4, 5, 3, 2};

std::unique_ptr<Activity> PlayArea::makeActivity(int n) {
    switch (n) {
    case 1: return std::make_unique<DressUpActivity>(*this);
    case 2: return std::make_unique<BathActivity>(*this);
    case 3: return std::make_unique<PhotoActivity>(*this);
    case 4: return std::make_unique<ToysActivity>(*this);
    default: return std::make_unique<FoodActivity>(*this);
    }
}

void PlayArea::createActivities() {
    for (int n = 1; n <= 5; ++n) activities_[n - 1] = makeActivity(n);
}

void PlayArea::addToFrame(ww::Node* node, int z) { addChild(node, z); }

bool PlayArea::wideClass() const { return isIphone5; }

void PlayArea::drawUnscaled(ww::RenderTexture* rt) {
    const ww::Vec2 scale(getScaleX(), getScaleY()), position = getPosition();
    setScale(1);
    setPosition(0, 0);
    rt->drawNode(this);
    setScale(scale.x, scale.y);
    setPosition(position);
}

void PlayArea::showWishBubble(bool shown) { thinkPopup->setVisible(shown); }

ww::Rect PlayArea::windowInFrame() const {
    const ww::Size win = ww::Director::get().getWinSize();
    const ww::Vec2 a = convertToNodeSpace({0, 0}), b = convertToNodeSpace({win.width, win.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

std::vector<ww::Rect> PlayArea::frameOverlays() const {
    std::vector<ww::Rect> boxes;
    if (progressFrame) boxes.push_back(progressFrame->boundingBox());
    if (thinkPopup) {
        // The bubble may be hidden or between pulses: what counts is where it will show.
        const ww::Size s = thinkPopup->getContentSize();
        const float k = POSXY() * kWishBubbleLargest;
        const ww::Vec2 at = thinkPopup->getPosition(), anchor = thinkPopup->getAnchorPoint();
        boxes.emplace_back(at.x - s.width * k * anchor.x, at.y - s.height * k * anchor.y, s.width * k, s.height * k);
    }
    return boxes;
}

int PlayArea::puppy() const { return characterSelected; }

int PlayArea::activityShown() const { return whichPhase; }

void PlayArea::wishBubbleOpaque() { thinkPopup->setOpacity(255); }

void PlayArea::holdPraise(float seconds) {
    isAppreciationPlaying = true;
    scheduleOnce(&PlayArea::appreciationStop, seconds);
}

void PlayArea::touchesBackIn(float seconds) { scheduleOnce(&PlayArea::touchOnOff, seconds); }

void PlayArea::runFrameUpdate(bool on) {
    if (on)
        scheduleUpdate();
    else
        unscheduleUpdate();
}

ww::SkeletonAnimation* PlayArea::bathPuppy() const { return characterDog; }

void PlayArea::setBathPuppy(ww::SkeletonAnimation* puppy) { characterDog = puppy; }

void PlayArea::fillMeterIn(float after) { scheduleOnce(&PlayArea::fillProgress, after); }

// The globals are the launch's (the scenes outside the play area share them); activities reach
// them only here.
ParticleSetup* PlayArea::particles() const { return particleObjPlyArea; }

SettingPanel* PlayArea::settingPanel() const { return Setting; }
