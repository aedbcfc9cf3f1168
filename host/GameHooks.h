// Connects the drivers (window and headless) to the game's entry points and callbacks.
#pragma once
#include "host/HeadlessDriver.h"
#include "host/Options.h"

namespace wwhost {

GameHooks gameHooks(const Options& o);
int runWindow(const Options& o);

}  // namespace wwhost
