// The play area's fold-out settings button: a gear that unfolds home, sound and share buttons,
// and the share capture of the play area handed to the host's share sheet.
#pragma once
#include "engine/scene/Layer.h"

namespace ww {
class Menu;
class MenuItem;
class MenuItemImage;
}  // namespace ww

class SettingPanel : public ww::Layer {
public:
    // Item tags; ActionOnSettingPanel dispatches on them.
    enum Tag { kGear = 1000, kHome = 1001, kSound = 1002, kShare = 1003 };

    static ww::Scene* scene();
    static SettingPanel* create();
    bool init() override;
    const char* typeName() const override { return "SettingPanel"; }

    // Makes all four buttons visible / invisible (the play area hides the panel while items are dragged).
    void ShowSettingPanel();
    void HideSettingPanel();
    // Enables / disables the three fold-out buttons.
    void EnabledPanel();
    void DisabledPanel();
    // The handler of every button, keyed by the item's tag.
    void ActionOnSettingPanel(ww::MenuItem* item);
    // Lets the next share through.
    void closeShare();

    bool isUnfolded() const { return unfolded == 1; }
    ww::Menu* getMenu() const { return menu; }
    ww::MenuItemImage* getGear() const { return gear; }
    ww::MenuItemImage* getHome() const { return home; }
    ww::MenuItemImage* getSound() const { return sound; }
    ww::MenuItemImage* getShare() const { return share; }

    // Only record the touch; the buttons work through the menu.
    void onTouchesBegan(const std::vector<ww::Touch*>& ts) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& ts) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& ts) override;

private:
    void fold();
    void unfold();
    void toggleSound();
    void shareCapture();
    // Fold-out buttons in column order: home, sound, share.
    ww::MenuItemImage* foldOut(int i) const;

    int unfolded = 0;
    ww::MenuItemImage* gear = nullptr;
    ww::MenuItemImage* home = nullptr;
    ww::MenuItemImage* sound = nullptr;
    ww::MenuItemImage* share = nullptr;
    ww::Menu* menu = nullptr;
    ww::Vec2 lastTouch;
};
