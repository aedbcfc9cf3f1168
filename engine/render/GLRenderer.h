// The GL back end: SDL's renderer on OpenGL ES 2 (or desktop GL), drawing batched triangle lists into
// a window, an offscreen frame, or a render texture. Everything on the GPU is premultiplied alpha:
// pictures are premultiplied on upload and blend functions are read with that in mind.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace ww {

class GLRenderer : public Renderer {
public:
    // A renderer drawing into a hidden window's offscreen frame of `framePx` pixels, read back with
    // readPixels(). Starts SDL video (the offscreen driver when none is chosen); null when no GL
    // renderer can be made (the reason is logged).
    static std::unique_ptr<GLRenderer> createOffscreen(Size framePx);
    // A renderer presenting to the host's window; the window stays the host's. Null without GL.
    static std::unique_ptr<GLRenderer> createForWindow(SDL_Window* window);
    // The most recently created renderer still alive, or null (render textures draw through it).
    static GLRenderer* current();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Frames: beginFrame clears to the clear colour; endFrame submits, and presents a window.
    void setClearColor(Color4F c) { clear_ = c; }
    Color4F clearColor() const { return clear_; }
    void beginFrame();
    void endFrame();
    // The offscreen frame size changes to `px`; a window's renderer follows its window by itself.
    void resize(Size px);
    // The size of the drawing surface in pixels.
    Size outputSize() const;
    bool isOffscreen() const { return frame_ != nullptr; }
    // The last offscreen frame as an upright opaque RGBA8 image of outputSize(); empty for a window.
    std::vector<uint8_t> readPixels();
    // Name of SDL's back end ("opengles2", "opengl").
    const std::string& driverName() const { return driver_; }

    void drawTriangles(Texture* tex, BlendFunc blend, const Vertex* v, int vertexCount,
                       const uint16_t* indices, int indexCount) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    // Counts since beginFrame: SDL geometry submissions and triangles.
    struct Stats {
        uint32_t batches = 0;
        uint32_t triangles = 0;
    };
    const Stats& stats() const { return stats_; }

    // --- render targets (used by RenderTexture and screenshots) -----------------------------
    // Gives `tex` a GPU target of its size holding its current pixels; false when SDL refuses.
    bool makeTarget(Texture* tex);
    // True when `tex` is a target of this renderer.
    bool isTarget(const Texture* tex) const;
    // Draws into `tex` (a target) until the matching popTarget; `pixelsPerUnit` maps design units
    // to its pixels (1 for render textures, the frame's scale for screenshots).
    void pushTarget(Texture* tex, Vec2 pixelsPerUnit = {1, 1});
    void popTarget();
    // Fills the current target (or frame) with `c`, ignoring the clip.
    void clearTarget(Color4F c);
    // Reads a target back as an upright RGBA8 image, straight alpha or as stored (premultiplied).
    std::vector<uint8_t> readTarget(Texture* tex, bool straightAlpha = true);
    // Sends every batched triangle to SDL.
    void flush();

private:
    struct GpuTexture;
    struct TargetState {
        SDL_Texture* texture = nullptr;  // null: the window or the offscreen frame
        float width = 0, height = 0;     // pixels
        float sx = 1, sy = 1;            // design units to pixels
        std::vector<Rect> clips;         // pixel rectangles, origin top left, already intersected
    };

    GLRenderer() = default;
    static std::unique_ptr<GLRenderer> create(SDL_Window* window, bool ownWindow, Size framePx);
    bool createFrame(Size px);
    SDL_Texture* resolve(Texture* tex);
    GpuTexture* upload(Texture* tex, GpuTexture* existing);
    void applyTarget();
    void applyClip();
    void bindBaseTarget();
    static void releaseHandle(void* handle);
    void forget(GpuTexture* g);
    std::vector<uint8_t> readCurrent(int w, int h);

    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // the offscreen frame, when there is no window to present to
    std::string driver_;
    Color4F clear_{0, 0, 0, 1};
    std::vector<TargetState> targets_;
    std::vector<GpuTexture*> gpuTextures_;
    Stats stats_;

    // The batch being gathered: consecutive triangles with one texture and one blend function.
    struct BatchVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    std::vector<BatchVertex> verts_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    bool clipEmpty_ = false;
};

// Draws the running scene into an offscreen picture of the renderer's output size, exactly as the
// player sees it, and writes it as PNG (atomically). False, with a log line, on failure.
bool captureScreenshot(GLRenderer& r, const std::string& path);

}  // namespace ww
