// Asset groups that may arrive after the game has started: the browser fetches the pictures and
// sounds of each activity in a bundle of its own while the child plays. On the desktop every file
// is there from the start, so every group is ready and nothing is pending.
#pragma once
#include <functional>
#include <string>

namespace ww {

// True once every file of `group` (for example "phase-3", an activity) can be read.
bool assetsReady(const std::string& group);
// True while the file an asset name resolves to only stands in for one still on its way (a picture
// whose header is known, not yet its pixels): draw nothing for it yet, and read it again later.
bool assetPending(const std::string& name);
// Goes up each time a group arrives, so look-ups that found nothing before are made again.
unsigned assetArrivals();

// Tests stand in for the page: `pending` answers assetPending (null gives the platform's answers
// back), and each fakeAssetArrival() counts as a group arriving.
void fakeAssetPending(std::function<bool(const std::string&)> pending);
void fakeAssetArrival();

}  // namespace ww
