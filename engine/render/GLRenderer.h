// The GL back end: our own OpenGL ES 2 path (desktop GL 2.1 where ES is missing) on SDL's GL context,
// drawing into a window, an offscreen frame, or a render texture. A frame's triangles gather in
// persistent buffers (quads as 4 vertices over a shared index buffer) and go to GL in one upload per
// submission. Everything on the GPU is premultiplied alpha: pictures are premultiplied on upload and
// blend functions are read with that in mind.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace ww {

struct GLVertex;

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
    bool isOffscreen() const { return frameFbo_ != 0; }
    // The last offscreen frame as an upright opaque RGBA8 image of outputSize(); empty for a window.
    std::vector<uint8_t> readPixels();
    // The kind of GL context: "opengles2" or "opengl".
    const std::string& driverName() const { return driver_; }

    void drawTriangles(Texture* tex, BlendFunc blend, const Vertex* v, int vertexCount,
                       const uint16_t* indices, int indexCount) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    // Drawn at once, after what was gathered before, by a second program made on first use
    // (GLTwoColor.cpp), so pictures without a dark colour never pay for it.
    void drawTwoColorTriangles(Texture* tex, BlendFunc blend, const Vertex* v, const Color4B* dark, int vertexCount,
                               const uint16_t* indices, int indexCount) override;

    // Four vertices a quad (bottom-left, bottom-right, top-left, top-right), drawn over the shared
    // quad index buffer.
    void drawQuads(Texture* tex, BlendFunc blend, const Vertex* v, int quadCount) override;
    // Written straight into the storage the frame's upload is made from.
    Vertex* beginQuads(Texture* tex, BlendFunc blend, int quadCount) override;
    void endQuads(int written) override;
    bool drawsPoints(float minSize, float maxSize) override;
    PointVertex* beginPoints(Texture* tex, BlendFunc blend, int count) override;
    void endPoints(int written) override;
    // Point sprites on (the default) or off, in which case drawsPoints always says no: for comparing.
    void setPointSprites(bool on) { pointSprites_ = on; }
    // The point sizes GL draws, in pixels (GL_ALIASED_POINT_SIZE_RANGE).
    float minPointSize() const { return pointRange_[0]; }
    float maxPointSize() const { return pointRange_[1]; }

    // Sets every piece of GL state the renderer relies on again and forgets what it thought was
    // bound. Runs on each "event_come_to_foreground" (a later renderer initialisation).
    void resetGraphicsState();
    int graphicsResets() const { return graphicsResets_; }

    // Counts since beginFrame: GL draw calls, triangles and point sprites.
    struct Stats {
        uint32_t batches = 0;
        uint32_t triangles = 0;
        uint32_t points = 0;
    };
    const Stats& stats() const { return stats_; }

    // --- render targets (used by RenderTexture and screenshots) -----------------------------
    // Gives `tex` a GPU target of its size holding its current pixels; false when GL refuses.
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
    // Sends every batched triangle to GL.
    void flush();

private:
    struct GpuTexture;
    struct Api;
    struct TwoColor;
    bool initTwoColor();
    void releaseTwoColor();
    struct TargetState {
        unsigned fbo = 0;                // 0: the window
        float width = 0, height = 0;     // pixels
        float sx = 1, sy = 1;            // design units to pixels
        std::vector<Rect> clips;         // pixel rectangles, origin top left, already intersected
    };
    // How a command's vertices are drawn: over the shared quad index buffer, over indices of its
    // own (quads that met triangles become these), or as point sprites (PointVertex).
    enum class Kind : uint8_t { Quads, Triangles, Points };
    // A run of one kind with one texture, blend function and scissor, over vertices of its own.
    struct Command {
        unsigned texture = 0;
        BlendFunc blend;
        int scissor[4] = {0, 0, 0, 0};  // GL window coordinates; w < 0: no scissor
        uint32_t firstByte = 0, vertexCount = 0;  // into gather_
        uint32_t firstIndex = 0, indexCount = 0;  // into indices_; Triangles only
        Kind kind = Kind::Quads;
    };

    GLRenderer();
    static std::unique_ptr<GLRenderer> create(SDL_Window* window, bool ownWindow, Size framePx);
    bool initGL(std::string* why);
    bool makeCurrent();
    bool createFrame(Size px);
    unsigned resolve(Texture* tex);
    GpuTexture* upload(Texture* tex, GpuTexture* existing);
    void applyTarget();
    void applyClip();
    void bindBaseTarget();
    // A texture of w x h (with premultiplied pixels, or cleared) and a framebuffer drawing into it.
    bool makeFramebuffer(int w, int h, const uint8_t* pixels, unsigned* texture, unsigned* fbo);
    void destroy(GpuTexture* g);
    // Frees another renderer's copy of `tex`, keeping a render target's picture as pixels.
    static void takeOver(Texture* tex);
    // GL state, set only when it changes; a null box turns the scissor off.
    void setScissor(const int* box);
    void bindTexture(unsigned texture);
    void setBlend(BlendFunc b);
    // The command the next `vertexCount` vertices of this state go to; null while clipped away.
    Command* commandFor(unsigned texture, BlendFunc blend, int vertexCount, Kind kind);
    // Room for `bytes` more in gather_, at gatherBytes_.
    uint8_t* gatherRoom(size_t bytes);
    void appendQuadIndices(Command& c, uint32_t firstVertex, uint32_t quads);
    bool drawOneQuad(Texture* tex, BlendFunc blend, const Vertex* v);
    void gatherQuads(Texture* tex, BlendFunc blend, const Vertex* v, int quadCount);
    // Compiles the point sprite program the first time it is wanted; false when GL refuses it.
    bool pointProgramReady();
    void useProgram(unsigned program);
    void setTargetUniforms();
    void submit();
    void releaseIdleTextures();
    // True when the bounds of these vertices miss the current target altogether.
    bool outsideTarget(const Vertex* v, int n) const;
    static void releaseHandle(void* handle);
    void forget(GpuTexture* g);
    std::vector<uint8_t> readCurrent(int w, int h);
    TargetState& target() { return targets_[depth_]; }

    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<Api> gl_;
    unsigned program_ = 0, xformUniform_ = 0;
    // Point sprites: their own program, made after the first frame (or when first wanted).
    unsigned pointProgram_ = 0, pointXformUniform_ = 0, pointScaleUniform_ = 0;
    bool pointProgramFailed_ = false, pointSprites_ = true;
    float pointRange_[2] = {1, 1};
    unsigned boundProgram_ = 0;
    std::unique_ptr<TwoColor> twoColor_;
    // Submissions take turns over a few vertex and index buffers, so the one written to is never
    // one the GPU may still be reading.
    static constexpr int kBufferRing = 3;
    unsigned vertexBuffers_[kBufferRing] = {}, indexBuffers_[kBufferRing] = {};
    size_t vertexBytes_[kBufferRing] = {}, indexBytes_[kBufferRing] = {};
    int ring_ = 0;
    unsigned quadIndexBuffer_ = 0, white_ = 0;
    unsigned frameFbo_ = 0, frameTexture_ = 0;  // the offscreen frame
    int frameW_ = 0, frameH_ = 0;
    std::string driver_;
    Color4F clear_{0, 0, 0, 1};
    std::vector<TargetState> targets_;  // [0] is the window or frame; never shrinks, so no allocation
    size_t depth_ = 0;
    std::vector<GpuTexture*> gpuTextures_;
    Stats stats_;
    uint64_t frame_ = 0;

    // What the current submission gathers; cleared, never freed, after each. Vertices of every
    // kind share one byte store (GLVertex and PointVertex, both 4-byte aligned), uploaded at once.
    std::vector<uint8_t> gather_;  // grows, never shrinks; gatherBytes_ of it in use
    std::vector<uint16_t> indices_;
    std::vector<Command> commands_;
    uint32_t gatherBytes_ = 0, indexCount_ = 0;
    // The command a beginQuads or beginPoints is writing into, and whether it made it.
    Command* inPlace_ = nullptr;
    bool inPlaceNew_ = false;
    uint32_t inPlaceRoom_ = 0;
    unsigned boundTexture_ = 0, boundIndexBuffer_ = 0;
    BlendFunc boundBlend_{-1, -1};
    int boundScissor_[4] = {0, 0, -1, -1};
    int scissor_[4] = {0, 0, -1, -1};  // of the current clip, as commands record it
    bool clipEmpty_ = false;
    // The last texture resolved, so runs of one picture skip the lookup.
    Texture* lastTexture_ = nullptr;
    uint64_t lastVersion_ = 0;
    unsigned lastGL_ = 0;
    int surfaceObserver_ = 0;
    int graphicsResets_ = 0;
};

// Draws the running scene into an offscreen picture of the renderer's output size, exactly as the
// player sees it, and writes it as PNG (atomically). False, with a log line, on failure.
bool captureScreenshot(GLRenderer& r, const std::string& path);

}  // namespace ww
