// The photo studio: its curtains, the posing puppy and the camera (PhotoActivity.cpp); taking the
// picture, the magazine preview and its saving (PhotoActivityCapture.cpp).
#pragma once
#include "Classes/playarea/Activity.h"
#include "Classes/playarea/photo/PhotoState.h"

class PlayAreaServices;

class PhotoActivity final : public Activity {
public:
    explicit PhotoActivity(PlayAreaServices& frame) : frame_(frame) {}

    ww::Layer* root() const override { return root_; }
    void build() override;
    void enter() override;
    // A switch away closes a preview that is pending or open.
    void leave() override;
    void wake() override;
    // The camera, then the curtain buttons; never keeps the touch.
    bool touchesBegan(const Touches& ts) override;
    bool backKey() override;
    // The preview's cancel and download buttons.
    bool menuAction(ww::MenuItem* item) override;
    bool turnsSad() const override { return true; }
    void sadExpression() override;
    ww::Node* wishButton(int wish) override;
    void wishWithdrawn() override;
    bool wishTaken(int wish) override;

private:
    friend struct PhotoActivityTestSeam;

    // The curtain takes its first pattern, 1.2 s after the studio is built.
    void Curtain_action();
    // Curtain button k (1..5) is the chosen one; the others look choosable.
    void P3_restyleCurtainButtons(int k);
    // The camera's part of a touch began: takes the picture when the camera was tapped.
    void P3_cameraStep();
    // The curtain buttons' part of a touch began.
    void P3_chooseCurtain();
    // The preview opens, 1 s after the picture was taken.
    void Delay_action_call();
    // One of the eight praise lines of the studio.
    void Sound_random_call();
    // The steps every way out of the preview shares; the camera takes taps again.
    void P3_closeSteps();
    // Closes the picture preview as its cancel button does, optionally without the sound.
    void P3_closePreview(bool withSound);
    // Saves the magazine cover and hands it to the host's share sheet.
    void P3_download();
    // The posing puppy's endless chain of idle and action steps.
    void RandomAnimation();
    void Idel_Animation();
    void Action_Animation();

    PlayAreaServices& frame_;
    ww::Layer* root_ = nullptr;
    PhotoState photo;
};
