// The wardrobe's five panels of ten items: building them, sliding one in (by its button or to the
// wished item), and putting an item on the puppy or taking it off again.
#include <algorithm>
#include <cstdio>

#include "Classes/playarea/dressup/DressUpWardrobe.h"
#include "Classes/Globals.h"
#include "Classes/Layout.h"
#include "Classes/MenuTouchDown.h"
#include "Classes/ParticleSetup.h"
#include "Classes/playarea/PlayAreaServices.h"
#include "Classes/playarea/dressup/DressUpActivity.h"
#include "Classes/ParticleSetup.h"
#include "Classes/SettingPanel.h"
#include "Classes/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ScrollView.h"

namespace wardrobe {

using K = wishes::Kind;
using S = DressUpState;

// Rows stand in the order of DressUpState::Category, since byCategory picks a row by position and
// never looks at its category field. A name pattern marked true takes two numbers, the puppy and
// then the item; one marked false takes the item alone. The tag blocks must not overlap, or byTag
// would answer with the earlier row.
const Category kCategories[S::kCategories] = {
    // The dresses and belts are their worn pictures, shown a fifth larger than they once were for a
    // small finger; a dress row then reaches the content's ends, and its slide goes to the last.
    {S::kDress, K::Dress, "DressUp_Character_%d_DressNW_%d.png", true, "DressUp_Character_%d_DressNW_%d.png", true,
     1000, 0.3f, 50, {600, 150}, 1200, -1200, {-276, 0}, 0.36f, 0.3f, 0.336f, 0.3f, "1.sparkle for dress.mp3",
     {654, 374}},
    {S::kGlasses, K::Glasses, "DressUp_Glasses_%d.png", false, "DressUp_Glasses_%d.png", false, 5000, 0.7f, 40,
     {800, 160}, 1600, -1600, {-700, 0}, 0.8f, 0.7f, 0.75f, 0.7f, "4.sparkle for goggle.mp3", {555, 592}},
    {S::kBelt, K::Belt, "DressUp_Character_%d_Belt_%d.png", true, "DressUp_Character_%d_Belt_%d.png", true, 2000,
     0.6f, 50, {800, 150}, 1600, -1600, {-700, 0}, 0.66f, 0.6f, 0.66f, 0.6f, "2. sparkle for belt.mp3", {623, 477}},
    {S::kHat, K::Hat, "DressUp_Hat_%d.png", false, "DressUp_Hat_%d.png", false, 4000, 0.65f, 50, {900, 150}, 1800,
     -1800, {-900, 0}, 0.7f, 0.65f, 0.75f, 0.65f, "5.sparkle for cap.mp3", {618, 660}},
    {S::kShoes, K::Shoes, "DressUp_shoes%d.png", false, "DressUp_Char%d_Shoes_%d.png", true, 3000, 0.8f, 50,
     {800, 150}, 1600, -1600, {-700, 0}, 0.9f, 0.8f, 0.85f, 0.8f, "3.sparkle for shoes.mp3", {614, 255}},
};

// Null for kNone or a number past the last category, so callers test the result; kHat (4) gives
// row 3.
const Category* byCategory(int category) {
    return category >= 1 && category <= S::kCategories ? &kCategories[category - 1] : nullptr;
}

// Tag 4003 falls in the block from 4000 and gives the hat row with item 4. Tag 0, which stands for
// no last item, matches no row. `item` may be null, and is left untouched when nothing matches.
const Category* byTag(int tag, int* item) {
    for (const Category& c : kCategories) {
        // Each category owns a block of a thousand tags, of which its ten items use the first ten.
        if (tag < c.firstTag || tag >= c.firstTag + 1000) continue;
        if (item) *item = tag - c.firstTag + 1;
        return &c;
    }
    return nullptr;
}

const Category* byWish(int wish) {
    for (const Category& c : kCategories)
        if (wishes::is(wish, c.wish)) return &c;
    return nullptr;
}

namespace {
// The flag must agree with the pattern, or snprintf would look for a number that was not passed.
// Belt 7 of puppy 2 becomes "DressUp_Character_2_Belt_7.png". Names longer than 63 characters
// would be cut.
std::string picture(const char* pattern, bool byPuppy, int puppy, int item) {
    char name[64];
    if (byPuppy) std::snprintf(name, sizeof name, pattern, puppy, item);
    else std::snprintf(name, sizeof name, pattern, item);
    return name;
}
}  // namespace

std::string itemFile(const Category& c, int puppy, int item) {
    return picture(c.itemFile, c.itemFileByPuppy, puppy, item);
}

std::string wornFile(const Category& c, int puppy, int item) {
    return picture(c.wornFile, c.wornFileByPuppy, puppy, item);
}

// One round lasts 4.2 seconds for every button: button 3 waits 3 seconds, swells for 0.2 and waits
// 1 more. Buttons started together therefore wave in turn, a second apart, and stay in step. The
// endless action also marks a button as open to taps, because touchesBegan skips one with no
// running action.
ww::Action* buttonWave(int d) {
    const float p = POSXY();
    return ww::RepeatForever::create(ww::Sequence::create({ww::DelayTime::create(float(d)),
                                                           ww::ScaleTo::create(0.1f, p * 1.05f), ww::ScaleTo::create(0.1f, p),
                                                           ww::DelayTime::create(float(4 - d))}));
}

// Two bounces of 0.25 seconds fill the half second that touchesBegan waits before it calls
// P1_CallScrollViews. It ends at the plain POSXY scale.
ww::FiniteTimeAction* bounceTwice() {
    const float p = POSXY();
    return ww::Repeat::create(
        ww::Sequence::create({ww::ScaleTo::create(0.125f, p * 1.1f), ww::ScaleTo::create(0.125f, p)}), 2);
}

}  // namespace wardrobe

namespace {

// Whatever is not puppy 2 counts as puppy 1, so the file names only ever ask for those two.
int puppyNumber(const PlayAreaServices& frame) { return frame.puppy() == 2 ? 2 : 1; }

// Both factors are whole scales times POSXY, not multiples of the item's own scale. It runs until
// stopAllActions.
ww::Action* pulse(float up, float down) {
    const float p = POSXY();
    return ww::RepeatForever::create(
        ww::Sequence::create({ww::ScaleTo::create(0.3f, p * up), ww::ScaleTo::create(0.3f, p * down)}));
}

// A reference, so the same lookup serves reading and writing. Shoes are the default case, so a
// category from outside the table would land on them too.
int& wornNumber(DressUpState& d, int category) {
    switch (category) {
        case DressUpState::kDress: return d.wornDressNo;
        case DressUpState::kGlasses: return d.wornGlassesNo;
        case DressUpState::kBelt: return d.wornBeltNo;
        case DressUpState::kHat: return d.wornHatNo;
        default: return d.wornShoesNo;
    }
}

}  // namespace

// Needs root_ to exist already, as the panels become its children. Items go into a menu, the menu
// into a panel's content, and the pointers are kept by category - 1 and item - 1 for the later
// lookups.
void DressUpActivity::P1_CreateAllScrollViews() {
    const float posXY = POSXY();
    const ww::Size win = ww::Director::get().getWinSize();
    const int puppy = puppyNumber(frame_);
    for (const wardrobe::Category& c : wardrobe::kCategories) {
        const int i = c.category - 1;
        std::vector<ww::MenuItem*> items;
        for (int n = 1; n <= DressUpState::kItems; ++n) {
            const std::string file = wardrobe::itemFile(c, puppy, n);
            ww::MenuItemImage* item =
                ww::MenuItemImage::create(file, file, [this](ww::MenuItem* it) { P1_ScrollAction(it); });
            // The tag is all P1_ScrollAction has to tell items apart: belt 3 gets 2002, which
            // byTag turns back into belt and 3.
            item->setTag(c.firstTag + n - 1);
            item->setScale(posXY * c.itemScale);
            dress.wardrobeItems[i][n - 1] = item;
            items.push_back(item);
        }
        MenuTouchDown* menu = MenuTouchDown::createWithArray(items);
        menu->alignItemsHorizontallyWithPadding(c.gap);
        menu->setPosition(c.menuPosition);
        dress.wardrobeMenus[i] = menu;

        // Goes with the x in P1_panelPlace: from -70, a width of 140 more reaches 70 past each
        // side, while from 50, a width of 100 less leaves 50 free at each side. Change both
        // together.
        const ww::Size view(frame_.wideClass() ? win.width + 140 : win.width - 100, 300);
        ww::ScrollView* panel = ww::ScrollView::create(view, ww::Node::create());
        root_->addChild(panel, 1000);
        panel->setPosition(OFFSCREEN_POINT);
        panel->setDirection(ww::ScrollView::Direction::Horizontal);
        panel->setContentSize({c.contentWidth, 100});
        panel->addChild(menu);
        dress.wardrobePanels[i] = panel;
    }
}

// The last step of an opening. Clearing the category matters as much as enabling the menus, since
// touchesBegan ignores the wardrobe buttons while it is set.
void DressUpActivity::P1_setScrollViewTouchON() {
    dress.wardrobeCategory = DressUpState::kNone;
    for (MenuTouchDown* m : dress.wardrobeMenus)
        if (m) m->setEnabled(true);
}

// Comes before each opening: with every panel parked off screen, only the one placed next is seen,
// and its items take no taps while they slide.
void DressUpActivity::P1_setScrollViewTouchOFF() {
    for (MenuTouchDown* m : dress.wardrobeMenus)
        if (m) m->setEnabled(false);
    for (ww::ScrollView* p : dress.wardrobePanels)
        if (p) p->setPosition(OFFSCREEN_POINT);
}

void DressUpActivity::P1_setScrollTouchON() {
    for (ww::ScrollView* p : dress.wardrobePanels)
        if (p) p->setTouchEnabled(true);
}

// Stops scrolling only, so that dragging a held hat or glasses does not move a panel as well;
// touchesEnded turns it on again. Taps on items are governed by the menus.
void DressUpActivity::P1_setScrollTouchOFF() {
    for (ww::ScrollView* p : dress.wardrobePanels)
        if (p) p->setTouchEnabled(false);
}

namespace {

// Of "Bottom_panel.png"'s height, the share its scalloped trim takes along the top, to the tips
// of the scallops.
constexpr float kPanelTrim = 40.0f / 180.0f;

}  // namespace

// Needs dressupBottomPanel. With a panel 180 high standing at 0 and wholly in the window, the trim
// leaves a body from 0 to 140 with its middle at 70; a menu at height 150 inside its panel then
// puts the panel at -80.
ww::Vec2 DressUpActivity::P1_panelPlace(const wardrobe::Category& c) const {
    const float x = frame_.wideClass() ? -70 : 50;
    // The row's middle in the middle of the panel's body as the window shows it: under the trim and
    // above the window's bottom edge, which cuts the panel's foot off on the wide class.
    const ww::Rect panel = dress.dressupBottomPanel->boundingBox();
    const float top = panel.maxY() - panel.size.height * kPanelTrim;
    float bottom = panel.minY();
    // A layer scaled to zero cannot be converted back into, so the panel's own lower edge serves
    // then.
    if (root_->getScaleY() != 0) {
        const ww::Vec2 windowFoot = frame_.frameToWorld({0, frame_.windowInFrame().minY()});
        bottom = std::max(bottom, root_->convertToNodeSpace(windowFoot).y);
    }
    return {x, (top + bottom) / 2 - c.menuPosition.y};
}

// A button leaves its choice in wardrobeCategory, while the bubble relies on the current wish.
// Both ways place the panel at once, slide its content and leave the menus disabled until the
// delayed P1_setScrollViewTouchON.
void DressUpActivity::P1_CallScrollViews() {
    demoClass::setMultiTouchOn(true);
    for (ww::ScrollView* p : dress.wardrobePanels)
        if (p) p->setVisible(true);

    // The slide from the category's start to the wished item, which pulses.
    auto slideToWish = [this](const wardrobe::Category& c) {
        ww::Node* content = dress.wardrobePanels[c.category - 1]->getContainer();
        content->stopAllActions();
        content->setPositionX(c.slideFrom);
        // Items 1 to 5 show with the content at 0, the later ones at slideTo: a wish for belt 7
        // slides from -1600 to -700.
        const bool firstHalf = wishes::itemOf(frame_.currentWish()) <= DressUpState::kItems / 2;
        content->runAction(ww::MoveTo::create(1.3f, firstHalf ? ww::Vec2(0, 0) : c.slideTo));
        const int n = wishes::itemOf(frame_.currentWish());
        if (n >= 1 && n <= DressUpState::kItems)
            dress.wardrobeItems[c.category - 1][n - 1]->runAction(pulse(c.pulseUp, c.pulseDown));
    };

    if (wishes::phaseOf(frame_.currentWish()) != 1 || dress.openedByButton) {
        frame_.wishBubbleOpaque();
        // Cleared at once, or the next tap on the bubble would be taken for a button's.
        dress.openedByButton = false;
        const wardrobe::Category* c = wardrobe::byCategory(dress.wardrobeCategory);
        if (!c) return;
        const int i = c->category - 1;
        dress.wardrobePanels[i]->setPosition(P1_panelPlace(*c));
        if (!dress.panelFirstOpen[i]) {
            // Opened before in this visit: the items stay where the player left them.
            after("P1_setScrollViewTouchON", 1.5f, [this] { P1_setScrollViewTouchON(); });
            return;
        }
        dress.panelFirstOpen[i] = false;
        if (wishes::is(frame_.currentWish(), c->wish)) {
            slideToWish(*c);
        } else {
            ww::Node* content = dress.wardrobePanels[i]->getContainer();
            content->stopAllActions();
            content->setPositionX(c->slideFrom);
            content->runAction(ww::MoveTo::create(1.3f, {0, 0}));
        }
        // Longer than the 1.3 second slide, so the items stand still before they can be tapped.
        after("P1_setScrollViewTouchON", 1.5f, [this] { P1_setScrollViewTouchON(); });
        return;
    }

    // Opened from the bubble: the wish names the category.
    const wardrobe::Category* c = wardrobe::byWish(frame_.currentWish());
    if (!c) return;
    dress.wardrobePanels[c->category - 1]->setPosition(P1_panelPlace(*c));
    slideToWish(*c);
    after("P1_setScrollViewTouchON", 1.5f, [this] { P1_setScrollViewTouchON(); });
}

// The tag is resolved before anything changes, so an unknown item does nothing. Only the very last
// item comes off by a second tap: after hat 4 and then belt 3, tapping hat 4 puts it on again.
void DressUpActivity::P1_ScrollAction(ww::MenuItem* item) {
    if (!item) return;
    const int t = item->getTag();
    int n = 0;
    const wardrobe::Category* c = wardrobe::byTag(t, &n);
    if (!c) return;
    const int puppy = puppyNumber(frame_);
    ww::Sprite* worn = P1_wornSprite(c->category);
    if (!worn) return;

    if (t == dress.lastItemTag) {
        dress.lastItemTag = 0;
        worn->setVisible(false);
        // The sprite is hidden, not removed, and serves the next item of its category. While
        // hidden, touchesBegan will not let it be held.
        worn->setTexture(wardrobe::wornFile(*c, puppy, 1));
        wornNumber(dress, c->category) = 0;
        if (c->category == DressUpState::kHat) dress.isHatWorn = false;
        if (c->category == DressUpState::kGlasses) dress.isGlassesWorn = false;
        return;
    }

    // Set for each dress of puppy 2, or a dress would keep the scale of the one before it.
    if (c->category == DressUpState::kDress && puppy == 2) worn->setScale(n == 1 || n == 2 || n == 9 ? 1.05f : 0.98f);
    if (c->category == DressUpState::kHat) dress.isHatWorn = true;
    if (c->category == DressUpState::kGlasses) dress.isGlassesWorn = true;

    ww::audio::playEffect(c->sound);
    if (ParticleSetup* p = frame_.particles())
        p->ResetParticle(false, {c->burstAt.x * POSX(), c->burstAt.y * POSY()}, 0.1f);

    frame_.fillMeterIn(0.5f);
    // Every item put on fills the meter and earns praise, but only one matching both the kind and
    // the number of the wish fulfils it.
    if (frame_.currentWish() == wishes::wishFor(c->wish, n)) frame_.fulfilWish();
    frame_.praise();

    dress.lastItemTag = t;
    wornNumber(dress, c->category) = n;
    // The new picture must be in place before P1_keepOnScreen, which measures the sprite's box;
    // the sprite is shown last, where it will stay.
    worn->setTexture(wardrobe::wornFile(*c, puppy, n));
    // A wider hat or pair of glasses put on where the last one was dragged stays whole on screen.
    if (c->category == DressUpState::kHat || c->category == DressUpState::kGlasses) P1_keepOnScreen(worn);
    worn->setVisible(true);

    const float p = POSXY();
    // Ends the wish's pulse, which would otherwise go on changing the scale against this bounce.
    item->stopAllActions();
    item->runAction(ww::Sequence::create({ww::ScaleTo::create(0.1f, p * c->bounceUp), ww::ScaleTo::create(0.1f, p * c->bounceRest)}));
}

ww::Node* DressUpActivity::wishButton(int wish) {
    ww::log("dress_up view");
    const wardrobe::Category* c = wardrobe::byWish(wish);
    const int n = wishes::itemOf(wish);
    if (!c || n < 1 || n > DressUpState::kItems) return nullptr;
    return dress.wardrobeItems[c->category - 1][n - 1];
}

// The wish is not passed in, so every item is stopped rather than the pulsing one looked up; a
// sliding panel is not affected.
void DressUpActivity::wishWithdrawn() {
    for (auto& row : dress.wardrobeItems)
        for (ww::MenuItemImage* item : row)
            if (item) item->stopAllActions();
}

// The panels are parked before P1_CallScrollViews places the wished one. Setting the category
// keeps the wardrobe buttons from answering until the opening is over.
void DressUpActivity::wishTapped(int wish) {
    ww::log("dress_up view");
    P1_setScrollViewTouchOFF();
    if (const wardrobe::Category* c = wardrobe::byWish(wish)) dress.wardrobeCategory = c->category;
    P1_CallScrollViews();
}

// Zero means nothing worn, and is ruled out first so that a wish without an item number cannot
// match it.
bool DressUpActivity::wishTaken(int wish) {
    const wardrobe::Category* c = wardrobe::byWish(wish);
    if (!c) return false;
    const int worn = wornNumber(dress, c->category);
    return worn != 0 && wishes::itemOf(wish) == worn;
}

// The hat and glasses count only while their flags are set; the other three go by number alone, 0
// meaning none.
CompleteScreen::Outfit DressUpActivity::worn() const {
    const DressUpState& d = dress;
    CompleteScreen::Outfit o;
    o.dress = d.wornDressNo;
    o.glasses = d.isGlassesWorn ? d.wornGlassesNo : 0;
    o.belt = d.wornBeltNo;
    o.hat = d.isHatWorn ? d.wornHatNo : 0;
    o.shoes = d.wornShoesNo;
    return o;
}
