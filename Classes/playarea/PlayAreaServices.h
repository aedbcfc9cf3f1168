// What an activity may ask of the play area's frame: nothing else of the frame is in its reach.
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Touch.h"

namespace ww {
class Node;
class RenderTexture;
class SkeletonAnimation;
}  // namespace ww
class ParticleSetup;
class SettingPanel;

class PlayAreaServices {
public:
    // The wish bubble's depth in the frame: whatever an activity adds to the frame stays below it.
    static constexpr int kWishBubbleZ = 1010;

    // --- the view -----------------------------------------------------------------------------
    // Adds a node to the frame: an activity's root layer, or what must draw above every root.
    virtual void addToFrame(ww::Node* node, int z) = 0;
    // The frame's own node, for what lives on it beside the roots (the worn hat and glasses).
    virtual ww::Node* frameNode() = 0;
    // The wide phone class (its own layouts), else the tablet.
    virtual bool wideClass() const = 0;
    // The whole play area drawn into `rt` in its own units: the wide-screen and view-scale squeeze
    // are for the screen, and would cut a saved picture off.
    virtual void drawUnscaled(ww::RenderTexture* rt) = 0;
    // A point of the frame in world units.
    virtual ww::Vec2 frameToWorld(ww::Vec2 p) const = 0;
    // The wish bubble back at full opacity.
    virtual void wishBubbleOpaque() = 0;
    // The wish bubble shown or hidden (a picture is taken without it).
    virtual void showWishBubble(bool shown) = 0;
    // The window in frame units (the wide class and the host's view scale squeeze the frame).
    virtual ww::Rect windowInFrame() const = 0;
    // What of the frame lies over the activities, in frame units: the meter and the wish bubble
    // where it shows for the activity, at the top of its pulse. The worn hat and glasses keep off.
    virtual std::vector<ww::Rect> frameOverlays() const = 0;

    // --- touches ------------------------------------------------------------------------------
    // Where the current touch is, in play-area units.
    virtual ww::Vec2 touchAt() const = 0;
    // Every finger down, in the order they came; the dress-up keeps it for its two-finger gestures.
    virtual std::vector<ww::RefPtr<ww::Touch>>& fingers() = 0;
    // The activity the frame shows or is switching to, 1..5.
    virtual int activityShown() const = 0;

    // --- the meter and the wish ---------------------------------------------------------------
    // Every touch turned on again `seconds` from now (the CD chooser turns them off).
    virtual void touchesBackIn(float seconds) = 0;
    // The frame's per-frame step, which calls every activity's update, on or off.
    virtual void runFrameUpdate(bool on) = 0;

    // One fill step of the meter `after` seconds from now (a pending one is replaced).
    virtual void fillMeterIn(float after) = 0;
    // The wish on show (1..80), 100 for none.
    virtual int currentWish() const = 0;
    // The steps that follow when the wished thing was done.
    virtual void fulfilWish() = 0;

    // --- the puppy ----------------------------------------------------------------------------
    // The puppy picked, 1 or 2.
    virtual int puppy() const = 0;
    // While the puppy is busy eating or with a bath tool, the idle schedules hold.
    virtual bool puppyBusy() const = 0;
    virtual void setPuppyBusy(bool busy) = 0;
    // The bath's puppy, which the frame keeps for the launch (null until the bath is built).
    virtual ww::SkeletonAnimation* bathPuppy() const = 0;
    virtual void setBathPuppy(ww::SkeletonAnimation* puppy) = 0;
    // One of the frame's praise lines, unless one is playing.
    virtual void praise() = 0;
    // A praise line is playing: no other starts until it is over.
    virtual bool praisePlaying() const = 0;
    // A praise line started that lasts `seconds`.
    virtual void holdPraise(float seconds) = 0;
    // The intro line of activity 1..5, once per visit.
    virtual void playIntroVoice(int activity) = 0;
    // The sparkles and hearts the activities burst, null when there are none.
    virtual ParticleSetup* particles() const = 0;
    // The settings panel over the play area, null when there is none.
    virtual SettingPanel* settingPanel() const = 0;

protected:
    ~PlayAreaServices() = default;
};
