// Buttons of a menu: MenuItem is the pressable node (enabled switch, pressed look, callback);
// MenuItemImage shows a normal, a pressed and an optional disabled picture.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace ww {

class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    static MenuItem* create(Callback cb = {});
    bool init() override;
    bool initWithCallback(Callback cb);
    const char* typeName() const override { return "MenuItem"; }

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // Fires the callback when the item is enabled.
    virtual void activate();
    // Pressed look on and off; the menu calls these while a finger is on the item.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // The item's box in its parent's space (scale, rotation and anchor included).
    Rect rect() const { return boundingBox(); }
    // True when a point in design units lies on the item's content rectangle.
    bool containsWorldPoint(Vec2 world) const;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback cb = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback cb);
    // Any picture may be null except the normal one.
    static MenuItemImage* createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled = nullptr,
                                            Callback cb = {});
    bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback cb);

    const char* typeName() const override { return "MenuItemImage"; }
    // The normal picture's file name.
    std::string dumpImage() const override;

    // Replaces a picture; the normal one also sets the item's content size.
    void setNormalImage(Sprite* s);
    void setSelectedImage(Sprite* s);
    void setDisabledImage(Sprite* s);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    Sprite* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    // Opacity and colour reach the pictures, so a dimmed button dims all its looks.
    void setOpacity(uint8_t o) override;
    void setColor(Color3B c) override;

private:
    void replaceImage(Sprite*& slot, Sprite* s);
    void updateImagesVisibility();

    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
};

}  // namespace ww
