// Which scene the game opens with.
#include "AppDelegate.h"
#include "SplashScreen.h"

ww::Scene* makeFirstScene() { return SplashScreen::scene(); }
