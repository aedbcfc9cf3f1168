// The bath: sponge the foam on bubble by bubble, rinse it off with the shower, let the drops show
// and blow them dry. The bathroom and its tools are built in BathActivity.cpp, the dirt map in
// BathActivityDirtMap.cpp, the sponge and the touch steps in BathActivityTools.cpp, the shower and
// the dryer in BathActivityShower.cpp.
#pragma once
#include "Classes/playarea/Activity.h"
#include "Classes/playarea/bath/BathState.h"

namespace ww {
class SkeletonAnimation;
}
class PlayAreaServices;

class BathActivity final : public Activity {
public:
    explicit BathActivity(PlayAreaServices& frame) : frame_(frame) {}

    ww::Layer* root() const override { return root_; }
    // The bathroom, the tools, the bath puppy and the dirt map.
    void build() override;
    void enter() override;
    void leave() override;
    bool touchesBegan(const Touches& ts) override;
    void touchesMoved(const Touches& ts) override;
    void touchesEnded(const Touches& ts) override;
    void touchesCancelled(const Touches& ts) override { touchesEnded(ts); }
    void wake() override;
    bool turnsSad() const override { return true; }
    void sadExpression() override;
    // The tub is wide: the bath's picture is drawn narrower, and the button with it.
    float curtainPictureScaleXWide() const override { return 0.4f; }
    float curtainCloseScaleXWide() const override { return 0.8f; }

private:
    friend struct BathActivityTestSeam;

    // The bath puppy, which the frame keeps.
    ww::SkeletonAnimation* characterDog() const;

    // Scheduled steps of the bath.
    void shampooSFX();
    void Drop_animation();
    void sound();
    void shower_done();
    void showerSFX();
    // Shows the dirt markers and the anchors of the attached bubbles (a debug overlay), or hides them.
    void P2_showDirtMap(bool on);
    // The steps of the bath's touch handling, by tool.
    void P2_spongeMove();
    void P2_foamComplete();
    void P2_showerMove();
    void P2_dirtScan();
    void P2_washingScan();
    void P2_dryerMove();
    void P2_dryingComplete();
    // The tool in the hand back in its place, its sound stopped and the puppy free again.
    void putToolBack();
    // The dirt map of the puppy (marker points, bubble offsets), from its layout file.
    void P2_buildDirtMap();
    // The bath puppy's idle schedule, one tick a second, and its looks.
    void idelRandom();
    void idelhappy();
    void idlelookdown();

    PlayAreaServices& frame_;
    ww::Layer* root_ = nullptr;
    BathState bath;
};
