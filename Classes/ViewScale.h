// The host's view-scale request as the scenes follow it: the layer shrinks vertically towards its
// top edge to `ScalePixels` percent. Scenes call these from their own ScaleMyView_Init / ScaleMyView
// members (as ::ScaleMyView_Init(this) and ::ScaleMyView(this)).
#pragma once

namespace ww {
class Node;
}

// Applies the current `ScalePixels` at once (anchor at the middle of the top edge) and clears the
// pending request.
void ScaleMyView_Init(ww::Node* layer);

// Every frame: when a request is pending, animates the layer's vertical scale to `ScalePixels` / 100
// in 0.5 s (horizontal scale back to 1) and clears the request.
void ScaleMyView(ww::Node* layer);

// The host may free at most half the screen: a request beyond 50..100 percent of the height (a
// garbage, zero, negative or huge number would shrink the scene to nothing or turn it upside down)
// is held to that range.
constexpr float kMinViewScalePercent = 50.0f;
constexpr float kMaxViewScalePercent = 100.0f;
// The percent of the height a request of n gives: n + 1, held to the range above.
float viewScaleFor(int n);

// The values of the host's request, safe from any thread: n (atoi-style text, clamped to int) sets
// `ScalePixels` to viewScaleFor(n) and raises `IsScaleWithAnimation`. Returns n; `held` (if given)
// tells whether n + 1 lay outside the range. (AndroidJNI::ScaleMyView adds the log lines.)
int requestViewScale(const char* text, bool* held = nullptr);

// atoi's reading of `text` (leading blanks, a sign, digits up to the first other character; no
// digits give 0), with values past the int range clamped instead of overflowing.
int parseViewScale(const char* text);
