// The menu of item panels inside scroll views: it shares touches with the scroll view beneath
// (normal priority, nothing swallowed) and fires an item only for a tap, never for a drag.
#pragma once
#include <vector>

#include "engine/scene/Menu.h"

class MenuTouchDown : public ww::Menu {
public:
    static MenuTouchDown* create();
    // Null pointers end the list, so `create(a, b, nullptr)` and `create(a, b)` agree.
    template <class... Items>
    static MenuTouchDown* create(ww::MenuItem* first, Items... rest) {
        return createWithArray({first, static_cast<ww::MenuItem*>(rest)...});
    }
    static MenuTouchDown* createWithItems(ww::MenuItem* first, const std::vector<ww::MenuItem*>& rest);
    static MenuTouchDown* createWithArray(const std::vector<ww::MenuItem*>& items);
    ~MenuTouchDown() override;

    const char* typeName() const override { return "MenuTouchDown"; }

    bool onTouchBegan(ww::Touch* t) override;
    void onTouchMoved(ww::Touch* t) override;
    void onTouchEnded(ww::Touch* t) override;
    void onTouchCancelled(ww::Touch* t) override;

    // Furthest a finger may wander, in design units along each axis, for the touch to count as a tap.
    static constexpr float kTapSlop = 10;

protected:
    void registerWithTouchDispatcher() override;

private:
    ww::Vec2 touchStart_;
};
