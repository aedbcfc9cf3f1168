// The language picker: both grid layouts, close, and a pick that persists and restarts the title.
#include "Classes/LanguageSelection.h"

#include <string>

#include "Classes/Globals.h"
#include "Classes/MainScreen.h"
#include "Classes/MultiLanguage.h"
#include "Classes/demoClass.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

using namespace ww;

namespace {

// Far outside any window: a closed picker stays in the scene but can neither be seen nor touched.
const Vec2 kFarAway(564654592.0f, 56456456.0f);

}  // namespace

Scene* LanguageSelection::scene() {
    Scene* s = Scene::create();
    if (LanguageSelection* layer = create()) s->addChild(layer);
    return s;
}

LanguageSelection* LanguageSelection::create() { return makeAutoreleased<LanguageSelection>(); }

// The owning screens keep these past their own visit; a picker that goes takes its pointer along.
LanguageSelection::~LanguageSelection() {
    if (multyLanguageMainScreen == this) multyLanguageMainScreen = nullptr;
    if (multyLanguage_char == this) multyLanguage_char = nullptr;
}

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    isMultiLanguagePopupOpen = true;
    demoClass::VYXPromotion_HideMoreButton();
    demoClass::VYXPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    setScaleX(0.8f);
    winSize = Director::get().getWinSize();
    I5_Height = isIphone5 ? 44 : 0;

    const bool landscape = winSize.width > winSize.height;
    fx = winSize.width / (landscape ? 1024.0f : 768.0f);
    fy = winSize.height / (landscape ? 768.0f : 1024.0f);
    const float f = (fx + fy) / 2;
    const float inset = float(I5_Height);
    auto onTap = [this](MenuItem* item) { Button_TouchMethod(item); };
    auto inOwnMenu = [this](MenuItem* item, Vec2 at) {
        Menu* m = Menu::create(item);
        m->setPosition(at);
        addChild(m);
        return m;
    };

    // The backdrop covers the screen, so its menu takes every tap that misses a button.
    backdropItem = MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png", onTap);
    if (!backdropItem) return false;
    backdropItem->setTag(kBackdrop);
    // The owning scenes compress themselves to 0.8 of the width on the wide class; stretched back,
    // the backdrop still covers the window, so taps beside the box cannot reach the buttons below.
    const float cover = isIphone5 ? 1.25f : 1.0f;
    backdropItem->setScale(fx * cover, fy);
    backdropItem->setEnabled(true);
    backdropMenu = inOwnMenu(backdropItem, {winSize.width / 2, winSize.height / 2});
    // Menus of equal priority are asked in the order they joined; the screen-wide backdrop must be
    // asked after the buttons on it, and still ahead of every layer below.
    backdropMenu->setTouchPriority(kMenuHandlerPriority + 1);

    Sprite* box = Sprite::create("PopUp_Box.png");
    Size bg = backdropItem->getContentSize();
    box->setPosition(bg.width / 2, bg.height / 2 + (landscape ? 0 : inset));
    // Undo the stretch on the box (its own y runs along the window's x once turned).
    if (landscape) {
        box->setRotation(90);
        box->setScale(1.0f, 1.0f / cover);
    } else {
        box->setScale(1.0f / cover, 1.0f);
    }
    backdropItem->addChild(box);

    closeItem = MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", onTap);
    if (!closeItem) return false;
    closeItem->setTag(kClose);
    closeItem->setScale(f);
    Vec2 closeAt = landscape ? Vec2(fx * (isIphone5 ? 860.0f : 880.0f), fy * 691)
                             : Vec2(fx * 675, fy * 850 + inset);
    closeMenu = inOwnMenu(closeItem, closeAt);

    // An even grid centred on the box, the short last row centred under the others. In landscape
    // the layer's 0.8 squeeze makes the 190-unit column step 152 on screen, so the gaps between
    // the 128 x 92 buttons are the same across and down.
    const int columns = landscape ? 4 : 3;
    const float stepX = landscape ? 190.0f : 200.0f, stepY = landscape ? 116.0f : 170.0f;
    const float midX = landscape ? 512.0f : 380.0f, topY = landscape ? 500.0f : 740.0f;
    const int lastRow = (kLanguages - 1) / columns;
    for (int i = 0; i < kLanguages; ++i) {
        std::string file = "Language_" + std::to_string(i) + ".png";
        MenuItemImage* item = MenuItemImage::create(file, file, onTap);
        if (!item) return false;
        item->setTag(i);
        item->setScale(f * 0.6f);
        const int row = i / columns, col = i % columns;
        const int inRow = row == lastRow ? kLanguages - lastRow * columns : columns;
        const float x = midX + (float(col) - float(inRow - 1) / 2) * stepX;
        const float y = topY - float(row) * stepY;
        Vec2 at = landscape ? Vec2(fx * x, fy * y) : Vec2(fx * x, fy * y + inset);
        languageItems[size_t(i)] = item;
        languageMenus[size_t(i)] = inOwnMenu(item, at);
    }

    // The current language wears a ring and a tick; a device language without a translation of
    // its own reads as English.
    const int current = LanguageID >= 0 && LanguageID < kLanguages ? LanguageID : kLanguages - 1;
    chosenMark = Sprite::create("Language_chosen.png");
    if (chosenMark) {
        MenuItemImage* item = languageItems[size_t(current)];
        Size s = item->getContentSize();
        chosenMark->setPosition(s.width / 2, s.height / 2);
        item->addChild(chosenMark, 1);
    }
    return true;
}

void LanguageSelection::moveOffScreen() { setPosition(kFarAway); }

void LanguageSelection::Button_TouchMethod(MenuItem* item) {
    const int tag = item->getTag();
    if (tag == kBackdrop) return;
    if (tag == kClose) {
        demoClass::VYXPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        audio::playEffect("Other button.mp3");
        if (isMainScreen) demoClass::VYXPromotion_ShowHomeScreenPopup(true);
        moveOffScreen();
        return;
    }
    if (tag < 0 || tag >= kLanguages) return;
    isMultiLanguagePopupOpen = false;
    audio::playEffect("Other button.mp3");
    setLanguageID(tag);
    settings::setBool("IsLocalAppLanguage", true);
    settings::flush();
    settings::setInt("MyMultiLanguageID", tag);
    settings::flush();
    moveOffScreen();
    demoClass::VYXPromotion_ShowMoreButton();
    demoClass::My_LanguageCodeIs(LanguageID);
    Director::get().replaceScene(MainScreen::scene());
}

void LanguageSelection::onTouchesBegan(const std::vector<Touch*>& ts) {
    if (!ts.empty()) lastTouch = convertTouchToNodeSpace(ts[0]->getLocation());
}
void LanguageSelection::onTouchesMoved(const std::vector<Touch*>& ts) { onTouchesBegan(ts); }
void LanguageSelection::onTouchesEnded(const std::vector<Touch*>& ts) { onTouchesBegan(ts); }
