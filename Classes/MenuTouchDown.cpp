/*
 * Claims a touch that starts on an item, moves the selection with the finger, and activates the
 * item under it on release if the finger stayed near its start. A claimed onTouchBegan must come
 * first, as the later handlers assert TrackingTouch.
 */
#include "MenuTouchDown.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

using namespace ww;

MenuTouchDown* MenuTouchDown::create() { return createWithArray({}); }

// A null first item gives an empty menu, and rest is then ignored.
MenuTouchDown* MenuTouchDown::createWithItems(MenuItem* first, const std::vector<MenuItem*>& rest) {
    std::vector<MenuItem*> items;
    if (first) {
        items.push_back(first);
        items.insert(items.end(), rest.begin(), rest.end());
    }
    return createWithArray(items);
}

MenuTouchDown* MenuTouchDown::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new MenuTouchDown();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

MenuTouchDown::~MenuTouchDown() = default;

void MenuTouchDown::registerWithTouchDispatcher() {
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    // Touches claimed here still go on to other layers.
    setSwallowsTouches(false);
    Layer::setTouchEnabled(true);
}

bool MenuTouchDown::onTouchBegan(Touch* t) {
    if (!acceptsTouches()) return false;
    MenuItem* item = itemForTouch(t);
    if (!item) return false;
    // Kept only for the claimed touch: a second finger must not move the first one's start.
    touchStart_ = t->getLocation();
    state_ = State::TrackingTouch;
    select(item);
    return true;
}

void MenuTouchDown::onTouchMoved(Touch* t) {
    WW_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    select(itemForTouch(t));
}

void MenuTouchDown::onTouchEnded(Touch* t) {
    WW_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    // The local reference keeps the item alive through activate, and the menu is already back in
    // Waiting if the handler touches it.
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = {};
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    Vec2 end = t->getLocation();
    Vec2 d = end - touchStart_;
    float height = Director::get().getWinSize().height;
    // Each axis is tested alone, so the allowed area is a square around the start.
    bool tap = d.x <= kTapSlop && d.y <= kTapSlop && d.x >= -kTapSlop && d.y >= -kTapSlop;
    if (tap && end.y > 0 && end.y < height) item->activate();
}

void MenuTouchDown::onTouchCancelled(Touch* t) {
    (void)t;
    WW_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    resetTracking();
}
