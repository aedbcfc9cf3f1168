#include "ViewScale.h"

#include <algorithm>
#include <climits>

#include "Globals.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace {
// Lets a new request replace an animation still running from the last one.
constexpr int kViewScaleActionTag = 0x5ca1e;
constexpr float kAnimationSeconds = 0.5f;
}  // namespace

void ScaleMyView_Init(ww::Node* layer) {
    if (!layer) return;
    // Cleared first: a request arriving meanwhile stays pending and animates on the next frame.
    IsScaleWithAnimation.exchange(false, std::memory_order_acq_rel);
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(ScalePixels.load(std::memory_order_acquire) / 100.0f);
}

void ScaleMyView(ww::Node* layer) {
    if (!layer) return;
    // Acquire pairs with the host's release, so the value read below is at least as new as the flag.
    if (!IsScaleWithAnimation.exchange(false, std::memory_order_acq_rel)) return;
    float target = ScalePixels.load(std::memory_order_acquire) / 100.0f;
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->stopActionByTag(kViewScaleActionTag);
    // Wide screens draw their scenes compressed to 0.8 of the width; a vertical request keeps that.
    float sx = isIphone5 ? layer->getScaleX() : 1.0f;
    ww::Action* a = ww::ScaleTo::create(kAnimationSeconds, sx, target);
    a->setTag(kViewScaleActionTag);
    layer->runAction(a);
}

int parseViewScale(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long v = 0;
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v >= limit) {
            v = limit;
            break;
        }
    }
    return negative ? int(-v) : int(v);
}

float viewScaleFor(int n) {
    // In float arithmetic: n + 1 overflows int at INT_MAX.
    float percent = float(n) + 1.0f;
    return std::min(std::max(percent, kMinViewScalePercent), kMaxViewScalePercent);
}

int requestViewScale(const char* text, bool* held) {
    int n = parseViewScale(text);
    float percent = viewScaleFor(n);
    if (held) *held = percent != float(n) + 1.0f;
    ScalePixels.store(percent, std::memory_order_relaxed);
    IsScaleWithAnimation.store(true, std::memory_order_release);
    return n;
}
