/*
 * Gives menu items their callback, hit test and pictures. A menu finds an item through
 * containsWorldPoint, marks it with selected and unselected, and calls activate on release. The
 * image item keeps up to three sprites as children and shows one at a time, choosing again
 * whenever a sprite, the pressed state or the enabled state changes. The normal sprite is required
 * and sets the item's size, hence its touch area.
 */
#include "engine/scene/MenuItem.h"

#include <cmath>

#include "engine/render/Sprite.h"

namespace ww {

MenuItem* MenuItem::create(Callback cb) {
    auto* item = new MenuItem();
    item->initWithCallback(std::move(cb));
    item->autorelease();
    return item;
}

bool MenuItem::init() { return initWithCallback({}); }

bool MenuItem::initWithCallback(Callback cb) {
    anchor_ = {0.5f, 0.5f};
    callback_ = std::move(cb);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or the whole scene); keep it alive until it returns.
    retain();
    // Calling a copy lets the callback be replaced on the item while it is still running.
    Callback cb = callback_;
    cb(this);
    // This may free the item, so no member may be used after it.
    release();
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    AffineTransform t = nodeToWorldTransform();
    // An item squashed to nothing (inside a layer hidden at scale 0) covers no point.
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-12f) return false;
    // Testing in the item's own space handles rotation and scale. For a 100x40 item drawn at scale
    // 2 with its lower left corner at (10, 10), world point (110, 50) maps to (50, 20), which is
    // inside.
    Vec2 local = t.inverse().apply(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback cb) {
    // An empty file name gives no sprite, and the normal picture then covers that state.
    return createWithSprites(Sprite::create(normalFile), selectedFile.empty() ? nullptr : Sprite::create(selectedFile),
                             nullptr, std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback cb) {
    return createWithSprites(Sprite::create(normalFile), selectedFile.empty() ? nullptr : Sprite::create(selectedFile),
                             disabledFile.empty() ? nullptr : Sprite::create(disabledFile), std::move(cb));
}

MenuItemImage* MenuItemImage::createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback cb) {
    auto* item = new MenuItemImage();
    if (!item->initWithSprites(normal, selected, disabled, std::move(cb))) {
        // Deleted directly, as the item has not been handed to the autorelease pool yet. Callers
        // get null when there is no normal sprite.
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback cb) {
    initWithCallback(std::move(cb));
    if (!normal) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

std::string MenuItemImage::dumpImage() const { return normal_ ? normal_->dumpImage() : std::string(); }

// Taking the slot by reference lets one routine serve all three pictures. A null sprite empties
// the slot.
void MenuItemImage::replaceImage(Sprite*& slot, Sprite* s) {
    if (s == slot) return;
    if (slot) removeChild(slot, true);
    slot = s;
    if (s) {
        // A sprite still attached elsewhere is detached before it is added here.
        if (s->getParent()) s->removeFromParent();
        // Anchoring at the lower left puts the sprite's corner on the item's origin, in line with
        // the rectangle used for hit tests.
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        addChild(s);
    }
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Sprite* s) {
    // Null is ignored, so a normal picture can be swapped but not taken away.
    if (!s) return;
    replaceImage(normal_, s);
    setContentSize(s->getContentSize());
}

void MenuItemImage::setSelectedImage(Sprite* s) { replaceImage(selectedImage_, s); }
void MenuItemImage::setDisabledImage(Sprite* s) { replaceImage(disabled_, s); }

void MenuItemImage::selected() {
    // The base call comes first because the visibility choice reads the state flags.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

void MenuItemImage::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    // Hidden sprites are updated too, so the opacity does not jump when the shown picture changes.
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setOpacity(o);
}

void MenuItemImage::setColor(Color3B c) {
    MenuItem::setColor(c);
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setColor(c);
}

void MenuItemImage::updateImagesVisibility() {
    // Without a picture for the current look the normal one stands in.
    Sprite* shown = normal_;
    // Disabled takes precedence over pressed: a disabled item without its own picture shows the
    // normal one even while selected.
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setVisible(s == shown);
}

}  // namespace ww
