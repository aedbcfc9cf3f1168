// A picture node: a texture or a rectangle of one, with flip, tint, opacity and blend function.
#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace ww {

class Texture;

class Sprite : public Node {
public:
    // A sprite of the picture; a visible placeholder (and a log line) when it cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // Null when the picture cannot be loaded.
    static Sprite* createOrNull(const std::string& file);
    static Sprite* createWithTexture(Texture* tex);
    static Sprite* createWithTexture(Texture* tex, const Rect& rect);
    static Sprite* create();
    ~Sprite() override;

    bool init() override;
    bool initWithTexture(Texture* tex, const Rect& rect);
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);

    const char* typeName() const override { return "Sprite"; }
    std::string dumpImage() const override;

    void setTexture(Texture* tex);
    // Swaps to another picture through the texture cache, keeping the sprite's other state.
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_; }
    // Rectangle of the texture in pixels, origin top left; also sets the content size.
    void setTextureRect(const Rect& r);
    Rect getTextureRect() const { return rect_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& r, const AffineTransform& world) override;

private:
    void updateUV();

protected:
    Texture* texture_ = nullptr;
    Rect rect_;
    float uv_[4] = {0, 1, 0, 1};  // u0, u1, v0, v1 of rect_ on texture_, unflipped
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::alpha();
};

}  // namespace ww
