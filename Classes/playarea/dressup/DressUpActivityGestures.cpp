// The dress-up phase's touches: the fingers on the view, the hat and glasses held, dragged within a
// box round the puppy's head, turned and pinched; and the taps on the wardrobe buttons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/playarea/dressup/DressUpWardrobe.h"
#include "Classes/Layout.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/dressup/DressUpActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/SettingPanel.h"
#include "Classes/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"

namespace {

// The box round the puppy's head, in the play area's own units.
constexpr float kBoxLeft = 100, kBoxRight = 850, kBoxBottom = 250, kBoxTop = 700;
constexpr float kDegreesPerRadian = 57.29578f;

bool inEvent(const ww::Touch* t, const Activity::Touches& ts) { return std::find(ts.begin(), ts.end(), t) != ts.end(); }

// Our dispatcher brings one finger per event; a finger that is not in this event has not moved
// since the last one, as a device's move event, which carries every finger, would report it.
ww::Vec2 previousOf(const ww::Touch* t, const Activity::Touches& ts) {
    return inEvent(t, ts) ? t->getPreviousLocation() : t->getLocation();
}

float area(const ww::Rect& r) { return std::max(0.0f, r.size.width) * std::max(0.0f, r.size.height); }

float overlap(const ww::Rect& a, const ww::Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0;
}

// Rounding of the boxes' corners, in square units, that never counts as a step further in.
constexpr float kSlack = 0.5f;
// The farthest a turned or pinched item gives way in one step, in frame units.
constexpr float kMaxGiveWay = 160, kGiveWayStep = 2;

// Where a held item must keep out of: off the window, and under the meter or the wish bubble.
struct Keepout {
    ww::Rect window;
    std::vector<ww::Rect> overlays;

    // How much of a box lies in those places.
    float trespass(const ww::Rect& box) const {
        float off = area(box) - overlap(box, window);
        for (const ww::Rect& o : overlays) off += overlap(box, o);
        return off;
    }
    // Moves an item back inside the window where its box sticks out.
    void keepOnScreen(ww::Sprite* item) const {
        const ww::Rect box = item->boundingBox();
        const float dx = std::max(0.0f, window.minX() - box.minX()) - std::max(0.0f, box.maxX() - window.maxX());
        const float dy = std::max(0.0f, window.minY() - box.minY()) - std::max(0.0f, box.maxY() - window.maxY());
        if (dx != 0 || dy != 0) item->setPosition(item->getPosition() + ww::Vec2(dx, dy));
    }
};

}  // namespace

void DressUpActivity::P1_keepOnScreen(ww::Sprite* item) const { Keepout{frame_.windowInFrame(), {}}.keepOnScreen(item); }

void DressUpActivity::P1_keepClear(ww::Sprite* item, const Pose& before) const {
    // Looked up once: the search below tries many places.
    const Keepout keep{frame_.windowInFrame(), frame_.frameOverlays()};
    const Pose now{item->getPosition(), item->getRotation(), item->getScaleX(), item->getScaleY()};
    auto put = [item](const Pose& p) {
        item->setPosition(p.at);
        item->setRotation(p.rotation);
        item->setScale(p.scaleX, p.scaleY);
    };
    put(before);
    const float was = keep.trespass(item->boundingBox());
    put(now);
    auto fineAt = [&](ww::Vec2 at) {
        item->setPosition(at);
        keep.keepOnScreen(item);
        return keep.trespass(item->boundingBox()) <= was + kSlack;
    };
    if (keep.trespass(item->boundingBox()) <= was + kSlack) return;
    // Carried back inside the window, or sliding along the meter or the bubble, it follows the
    // finger as far as it may.
    for (ww::Vec2 at : {now.at, ww::Vec2(now.at.x, before.at.y), ww::Vec2(before.at.x, now.at.y)})
        if (fineAt(at)) return;
    // Turned or pinched against them it gives way, by the least it must, to a side or down.
    float best = kMaxGiveWay;
    ww::Vec2 bestAt;
    for (ww::Vec2 way : {ww::Vec2(-1, 0), ww::Vec2(1, 0), ww::Vec2(0, -1), ww::Vec2(0, 1)}) {
        // Far enough one way may run into the other obstacle: the first place that is free.
        for (float t = kGiveWayStep; t < best; t += kGiveWayStep) {
            if (!fineAt(now.at + way * t)) continue;
            float lo = t - kGiveWayStep, hi = t;
            for (int i = 0; i < 6; ++i) {
                const float mid = (lo + hi) / 2;
                (fineAt(now.at + way * mid) ? hi : lo) = mid;
            }
            best = hi;
            bestAt = now.at + way * hi;
            break;
        }
    }
    if (best < kMaxGiveWay) {
        fineAt(bestAt);
        return;
    }
    // Nowhere near: the step does not happen.
    put(before);
}

ww::Vec2 DressUpActivity::P1_dragInBox(ww::Vec2 at, ww::Vec2 step, int target) {
    const float dx = step.x, dy = step.y;
    ww::Vec2 p = at;
    if (p.x >= kBoxLeft && p.x <= kBoxRight && p.y >= kBoxBottom && p.y <= kBoxTop) p += step;
    // Held at the box, each side tested on where the item is by then: the hat still follows the
    // finger along the edge and away from it, the glasses stop on it.
    const bool hat = target == DressUpState::kHatTarget;
    if (p.x < kBoxLeft) p = hat ? ww::Vec2(kBoxLeft + dx, p.y + dy) : ww::Vec2(kBoxLeft, p.y + dy);
    if (p.x > kBoxRight) p = hat ? ww::Vec2(kBoxRight + dx, p.y + dy) : ww::Vec2(kBoxRight, p.y + dy);
    if (p.y < kBoxBottom) p = hat ? ww::Vec2(p.x + dx, kBoxBottom + dy) : ww::Vec2(p.x + dx, kBoxBottom);
    if (p.y > kBoxTop) p = hat ? ww::Vec2(p.x + dx, kBoxTop + dy) : ww::Vec2(p.x + dx, kBoxTop);
    return p;
}

bool DressUpActivity::touchesBegan(const Touches& ts) {
    for (ww::Touch* t : ts) frame_.fingers().emplace_back(t);

    // The item held comes to the front; an item not worn is not there to hold.
    auto hold = [&](ww::Sprite* item, int target) {
        if (!item || !item->isVisible() || !item->boundingBox().containsPoint(frame_.touchAt())) return false;
        if (SettingPanel* panel = frame_.settingPanel()) panel->HideSettingPanel();
        dress.isGestureActive = true;
        if (dress.wornHat) frame_.frameNode()->reorderChild(dress.wornHat, target == DressUpState::kHatTarget ? 1001 : 1000);
        if (dress.wornGlasses) frame_.frameNode()->reorderChild(dress.wornGlasses, target == DressUpState::kGlassesTarget ? 1001 : 1000);
        dress.gestureTarget = target;
        P1_setScrollTouchOFF();
        return true;
    };
    if (hold(dress.wornGlasses, DressUpState::kGlassesTarget)) return true;
    if (hold(dress.wornHat, DressUpState::kHatTarget)) return true;

    // The buttons are in the phase layer; the touch point is in the play area's units.
    const ww::Vec2 at = root_->convertToNodeSpace(frame_.frameToWorld(frame_.touchAt()));
    for (int d = 0; d < DressUpState::kCategories; ++d) {
        ww::Sprite* b = dress.wardrobeButtons[d];
        // Only a waving button answers: the one whose panel was just opened stays still.
        if (!b || !b->boundingBox().containsPoint(at) || dress.wardrobeCategory != DressUpState::kNone ||
            b->numberOfRunningActions() == 0)
            continue;
        dress.openedByButton = true;
        ww::audio::playEffect("tap button.mp3");
        P1_setScrollViewTouchOFF();
        for (int j = 0; j < DressUpState::kCategories; ++j) {
            if (!dress.wardrobeButtons[j]) continue;
            dress.wardrobeButtons[j]->stopAllActions();
            if (j != d) dress.wardrobeButtons[j]->runAction(wardrobe::buttonWave(j));
        }
        b->runAction(wardrobe::bounceTwice());
        dress.wardrobeCategory = d + 1;
        after("P1_CallScrollViews", 0.5f, [this] { P1_CallScrollViews(); });
    }
    return false;
}

void DressUpActivity::touchesMoved(const Touches& ts) {
    if (!dress.isGestureActive) return;
    ww::Sprite* target = dress.gestureTarget == DressUpState::kHatTarget       ? dress.wornHat
                         : dress.gestureTarget == DressUpState::kGlassesTarget ? dress.wornGlasses
                                                                               : nullptr;
    if (!target) return;
    const Pose before{target->getPosition(), target->getRotation(), target->getScaleX(), target->getScaleY()};

    // Two fingers down: turn, pinch and carry by the midpoint of the first two.
    if (ts.size() > 1 || frame_.fingers().size() > 1) {
        if (frame_.fingers().size() < 2) return;
        const ww::Touch* a = frame_.fingers()[0].get();
        const ww::Touch* b = frame_.fingers()[1].get();
        const ww::Vec2 a1 = a->getLocation(), b1 = b->getLocation();
        const ww::Vec2 a0 = previousOf(a, ts), b0 = previousOf(b, ts);

        const float angle = std::atan2(a1.x - b1.x, a1.y - b1.y) * kDegreesPerRadian;
        if (dress.hasPreviousAngle) target->setRotation(target->getRotation() + angle - dress.previousAngle);
        dress.hasPreviousAngle = true;
        dress.previousAngle = angle;

        const float scale = target->getScaleX() * a1.distance(b1) / a0.distance(b0);
        // Comparisons with a NaN fail, so fingers that met leave the scale alone.
        if (scale > dress.minItemScale && scale < dress.maxItemScale) target->setScale(scale);

        const ww::Vec2 mid = (a1 + b1) * 0.5f, mid0 = (a0 + b0) * 0.5f;
        // Carried within the same box as by one finger, or a hat pushed off the screen would stay
        // there for every hat worn after it.
        if (!(mid == mid0)) target->setPosition(P1_dragInBox(target->getPosition(), mid - mid0, dress.gestureTarget));
        P1_keepClear(target, before);
        return;
    }

    if (frame_.fingers().empty()) return;
    const ww::Touch* a = frame_.fingers()[0].get();
    target->setPosition(P1_dragInBox(target->getPosition(), a->getLocation() - previousOf(a, ts), dress.gestureTarget));
    P1_keepClear(target, before);
}

void DressUpActivity::touchesEnded(const Touches& ts) {
    if (SettingPanel* panel = frame_.settingPanel()) panel->ShowSettingPanel();
    std::erase_if(frame_.fingers(), [&](const ww::RefPtr<ww::Touch>& t) { return inEvent(t.get(), ts); });
    P1_setScrollTouchON();
    dress.isGestureActive = false;
    dress.gestureTarget = DressUpState::kNoTarget;
    dress.hasPreviousAngle = false;
}

// A lost finger (a call, the app sent away) leaves the list like a lifted one, so the next drag
// never reads a touch that no longer exists.
void DressUpActivity::touchesCancelled(const Touches& ts) { touchesEnded(ts); }
