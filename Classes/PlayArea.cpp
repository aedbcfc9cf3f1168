// Creation and layout of the play area frame.
#include "Classes/PlayArea.h"

#include "engine/base/Ref.h"

ww::Scene* PlayArea::scene() {
    ww::Scene* s = ww::Scene::create();
    if (PlayArea* layer = create()) s->addChild(layer);
    return s;
}

PlayArea* PlayArea::create() { return ww::makeAutoreleased<PlayArea>(); }

bool PlayArea::init() { return Layer::init(); }
