/*
 * Follows one touch from press to release and activates the item under it at the end. onTouchBegan
 * claims a touch that lands on an item, moves shift the pressed look between items, and the end
 * fires whatever lies beneath. selectedItem_ and state_ change together: every way out of tracking
 * clears the selection and returns to Waiting, so the next touch can be claimed.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace ww {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    Size win = Director::get().getWinSize();
    // Item positions are offsets from the window centre, where a new menu sits.
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) {
        if (!item) break;
        addChild(item);
    }
    state_ = State::Waiting;
    selectedItem_ = {};
    enabled_ = true;
    // The menu is not running yet, so this records settings that take effect in onEnter. It is
    // virtual, so a subclass can join differently.
    registerWithTouchDispatcher();
    return true;
}

void Menu::registerWithTouchDispatcher() {
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    Layer::setTouchEnabled(true);
}

void Menu::setTouchEnabled(bool on) {
    // Unregistering mid-touch means the touch's end never arrives; forget it now.
    if (!on) resetTracking();
    Layer::setTouchEnabled(on);
}

void Menu::onExit() {
    // Layer::onExit unregisters without going through setTouchEnabled, so the tracking has to be
    // reset here as well.
    resetTracking();
    Layer::onExit();
}

void Menu::resetTracking() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = {};
    state_ = State::Waiting;
}

// A null item clears the selection while tracking goes on, so a finger can slide off a button and
// back onto it.
void Menu::select(MenuItem* item) {
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starts at minus one gap because the loop adds one per child. Widths 40 and 60 with padding
    // 10 give 110, so x starts at -55 and the centres land at -35 and 25. Positions are centres,
    // which suits the items' default middle anchor.
    float width = -padding;
    for (Node* c : children_) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : children_) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* c : children_) height += c->getContentSize().height * c->getScaleY() + padding;
    // Columns run downwards from the top edge: heights 20 and 30 with padding 10 total 60, placing
    // the centres at 20 and -15.
    float y = height / 2;
    for (Node* c : children_) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // Later children draw on top, so they are asked first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items are passed over, so they do not block an enabled item
        // underneath.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

MenuItem* Menu::itemForTouch(Touch* t) const { return itemAt(t->getLocation()); }

bool Menu::acceptsTouches() const {
    // Requiring Waiting refuses a second finger while the first is still tracked.
    return state_ == State::Waiting && enabled_ && isVisibleInTree();
}

bool Menu::onTouchBegan(Touch* t) {
    if (!acceptsTouches()) return false;
    MenuItem* item = itemForTouch(t);
    if (!item) return false;
    state_ = State::TrackingTouch;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* t) {
    WW_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    select(itemForTouch(t));
}

void Menu::onTouchEnded(Touch* t) {
    WW_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    // The end may land somewhere the last move did not report.
    select(itemForTouch(t));
    // The extra reference keeps the item alive after the selection is cleared. Clearing before
    // activation leaves the menu ready for a new touch whatever the callback does.
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = {};
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    // The callback may tear down this menu; nothing of `this` is touched after it.
    item->activate();
}

void Menu::onTouchCancelled(Touch* t) {
    (void)t;
    WW_ASSERT(state_ == State::TrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    // Takes back the pressed look without activating the item.
    resetTracking();
}

}  // namespace ww
