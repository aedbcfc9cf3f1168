// The photograph phase: the studio, its curtains, the camera and the picture preview. For now
// only its root layer and the hooks the frame calls.
#include "Classes/Layout.h"
#include "Classes/PlayArea.h"

void PlayArea::createPhotographView() {
    photographLayer = ww::Layer::create();
    photographLayer->setScale(0);
    addChild(photographLayer);
}

void PlayArea::P3_callPhase() {
    playIntroVoice(3);
    if (photographLayer) photographLayer->setScale(POSXY());
}

void PlayArea::P3_touchesBegan(const std::vector<ww::Touch*>&) {}

void PlayArea::P3_closePreview(bool) { isPopupOpen = false; }

void PlayArea::P3_MenuAction(ww::MenuItem*) {}

ww::Node* PlayArea::P3_wishButton(int) { return nullptr; }

void PlayArea::P3_stopItemActions() {}
