// A picture that nodes are drawn into (the eating canvas, the photo): a node showing its texture
// through a sprite child, readable back as RGBA and savable as PNG or JPEG. Without a GL renderer it
// keeps working on a CPU buffer: clears fill it, drawing into it is skipped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace ww {

class GLRenderer;
class Sprite;
class Texture;

enum class ImageFormat { PNG, JPEG };

// Encodes upright straight-alpha RGBA8 pixels. JPEG has no alpha: colours are composed over black.
bool encodeImage(const uint8_t* rgba, int w, int h, ImageFormat f, std::vector<uint8_t>* out, std::string* why);
// Encodes and writes atomically to `path`, whatever its extension says.
bool writeImage(const std::string& path, const uint8_t* rgba, int w, int h, ImageFormat f, std::string* why);

class RenderTexture : public Node {
public:
    // A transparent w x h picture; one design unit is one of its pixels. Null for a size below 1.
    static RenderTexture* create(int w, int h);
    using Node::init;
    bool init(int w, int h);
    ~RenderTexture() override;
    const char* typeName() const override { return "RenderTexture"; }
    std::string dumpImage() const override { return "(render texture)"; }

    // Between begin and end, nodes visited with renderer() draw into the picture; (0, 0) is its
    // bottom-left corner, y up. Pairs nest with other render textures' pairs.
    void begin();
    void beginWithClear(float r, float g, float b, float a) { beginWithClear(Color4F{r, g, b, a}); }
    void beginWithClear(Color4F c);
    void end();
    // Fills the whole picture with `c` (straight alpha), inside or outside begin/end.
    void clear(Color4F c);
    void clear(float r, float g, float b, float a) { clear(Color4F{r, g, b, a}); }
    // What to pass to visit() between begin and end: the GL renderer, or a null one headless.
    Renderer& renderer();
    // Visits `n` into the picture, its parent space being the picture's; begins and ends if needed.
    void drawNode(Node* n);

    // The sprite child showing the picture, centred on this node's position.
    Sprite* getSprite() const { return sprite_; }
    Texture* getTexture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // True while the picture lives on the GPU of a GL renderer.
    bool isOnGPU() const;

    // The picture as upright straight-alpha RGBA8, width() x height().
    std::vector<uint8_t> readPixels();
    // Writes the picture into the writable folder as `name`, in `format` whatever the name's
    // extension; emits a "file" trace event. False, with a log line, on failure.
    bool saveToFile(const std::string& name, ImageFormat format);

private:
    GLRenderer* gpu();

    Texture* texture_ = nullptr;
    Sprite* sprite_ = nullptr;
    GLRenderer* begunOn_ = nullptr;
    int width_ = 0, height_ = 0;
    int depth_ = 0;
    NullRenderer null_;
};

}  // namespace ww
