// The five activities the frame holds, and the orders it visits them in.
#include "Classes/playarea/bath/BathActivity.h"
#include "Classes/playarea/dressup/DressUpActivity.h"
#include "Classes/playarea/food/FoodActivity.h"
#include "Classes/playarea/photo/PhotoActivity.h"
#include "Classes/playarea/toys/ToysActivity.h"
#include "Classes/playarea/PlayArea.h"

// The studio is built before the eating view, and the toy room, with its physics, last.
const int PlayArea::kBuildOrder[5] = {1, 2, 3, 5, 4};

// Touches reach the dress-up first (its hat and glasses can keep a touch to themselves), then the
// toy room, whose gestures come before its ball.
const int PlayArea::kTouchOrder[5] = {1, 4, 5, 3, 2};

void PlayArea::createActivities() {
    activities_[0] = std::make_unique<DressUpActivity>(*this);
    activities_[1] = std::make_unique<BathActivity>(*this);
    activities_[2] = std::make_unique<PhotoActivity>(*this);
    activities_[3] = std::make_unique<ToysActivity>(*this);
    activities_[4] = std::make_unique<FoodActivity>(*this);
}
