// The ordinary menu: a full-window layer holding menu items, taking single touches ahead of
// ordinary layers and swallowing the ones it claims, so nothing beneath a button sees its taps.
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace ww {

// The touch priority of menus: ahead of every layer at the normal priority 0.
constexpr int kMenuHandlerPriority = -128;

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    static Menu* create();
    // Null pointers are skipped, so a null-terminated list works too.
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    bool init() override;
    // Adds the items (up to the first null) as children; places the menu at the window centre.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);
    const char* typeName() const override { return "Menu"; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Rows and columns centred on the menu's origin, gaps in the menu's units.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);

    // The topmost visible, enabled item under a point in design units, or null.
    MenuItem* itemForTouch(Touch* t) const;
    MenuItem* itemAt(Vec2 world) const;

    void setTouchEnabled(bool on) override;
    void onExit() override;

    bool onTouchBegan(Touch* t) override;
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;

protected:
    // Chooses how the menu joins the touch dispatcher: single touches at the menu priority, swallowed.
    virtual void registerWithTouchDispatcher();
    // Claim rule shared by every menu: waiting, visible, enabled and every ancestor visible.
    bool acceptsTouches() const;
    // Drops the pressed look and goes back to waiting (lost touches, leaving the scene).
    void resetTracking();
    void select(MenuItem* item);

    State state_ = State::Waiting;
    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
};

}  // namespace ww
