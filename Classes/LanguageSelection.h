// The language picker popup: eleven language buttons and a close button over a dimmed backdrop
// that catches every other tap. A pick is stored, told to the host, and restarts at the main screen.
#pragma once
#include <array>

#include "engine/scene/Layer.h"

namespace ww {
class Menu;
class MenuItem;
class MenuItemImage;
class Sprite;
}  // namespace ww

class LanguageSelection : public ww::Layer {
public:
    static constexpr int kLanguages = 11;
    enum Tag { kBackdrop = 1000, kClose = 1001 };

    static ww::Scene* scene();
    static LanguageSelection* create();
    ~LanguageSelection() override;
    bool init() override;
    const char* typeName() const override { return "LanguageSelection"; }

    // Handler of every item: a language index 0..10, the backdrop or the close button.
    void Button_TouchMethod(ww::MenuItem* item);

    void onTouchesBegan(const std::vector<ww::Touch*>& ts) override;
    void onTouchesMoved(const std::vector<ww::Touch*>& ts) override;
    void onTouchesEnded(const std::vector<ww::Touch*>& ts) override;

    ww::MenuItemImage* getCloseItem() const { return closeItem; }
    ww::MenuItemImage* getBackdropItem() const { return backdropItem; }
    ww::MenuItemImage* getLanguageItem(int i) const { return languageItems[size_t(i)]; }
    // The ring and tick laid over the current language's button.
    ww::Sprite* getChosenMark() const { return chosenMark; }

private:
    void moveOffScreen();

    ww::Size winSize;
    float fx = 1, fy = 1;
    ww::MenuItemImage* backdropItem = nullptr;
    ww::Menu* backdropMenu = nullptr;
    ww::MenuItemImage* closeItem = nullptr;
    ww::Menu* closeMenu = nullptr;
    std::array<ww::MenuItemImage*, kLanguages> languageItems{};
    std::array<ww::Menu*, kLanguages> languageMenus{};
    ww::Sprite* chosenMark = nullptr;
    ww::Vec2 lastTouch;
};
