// Which scene the game opens with.
#include "AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"

ww::Scene* makeFirstScene() {
    ww::log("[launch] no splash screen yet: starting on an empty scene");
    return ww::Scene::create();
}
