// Our side of the peer comparison: the same two pictures as love/main.lua and sfml_peer.cpp, drawn
// through the engine into an SDL window. Prints one JSON line of medians; see run_peers.py.
//   wwpeer sprites|particles [--frames N] [--warmup N]
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Headless.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

// Draws sprites or particles through the engine in an SDL window and prints median times per
// frame. The sprite workload uses real nodes whose position and rotation are set each frame, while
// the particle workload is a single node that rewrites one vertex array. Each frame runs in a
// fixed order: update, beginFrame, drawScene, flush, endFrame, with CPU clocks read between the
// steps. The formulas depend on the frame number, not on elapsed time, and have to match
// sfml_peer.cpp for the figures to compare. SDL supplies the window, and Headless hosts the scene
// without driving the loop.
constexpr int kW = 1024, kH = 768;
constexpr int kSprites = 2000, kPictures = 8, kParticles = 10000;

// Counts this thread alone, so time blocked in endFrame does not show here; frame_ms uses the
// steady clock for that.
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Sorts its own copy, leaving the samples in recorded order; an empty list, as with --frames 0,
// gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Picture k of the sprite workload: a disc of 60 pixels, red by k, green and blue by position.
Texture* spritePicture(int k) {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[size_t(y * 64 + x) * 4];
            float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            // The largest values still fit a byte: red reaches 40 + 25 * 7 = 215, green and blue
            // 63 * 4 = 252.
            p[0] = uint8_t(40 + 25 * k), p[1] = uint8_t(x * 4), p[2] = uint8_t(y * 4);
            p[3] = dx * dx + dy * dy < 30.0f * 30.0f ? 255 : 0;
        }
    return Texture::createFromPixels(64, 64, std::move(px), "sprite");
}

// The particle: a soft white dot of 16 pixels.
Texture* dotPicture() {
    // Filled with 255, so each pixel starts as opaque white and the loop has only the alpha to
    // write.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f);
            px[size_t(y * 16 + x) * 4 + 3] = uint8_t(std::lround(f * f * 255));
        }
    return Texture::createFromPixels(16, 16, std::move(px), "dot");
}

// 10,000 particles moved by formula and drawn as one run of quads, as the particle system draws.
class Particles : public Node {
public:
    static Particles* create() { return makeAutoreleased<Particles>(); }
    bool init() override {
        dot_ = dotPicture();
        // The node keeps a raw pointer across frames, so it holds its own reference, given back in
        // the destructor.
        dot_->retain();
        // Sized once here; move overwrites the vertices in place and allocates nothing per frame.
        verts_.resize(size_t(kParticles) * 4);
        return true;
    }
    ~Particles() override {
        if (dot_) dot_->release();
    }
    // Writes positions for frame f in design units of the whole window, and has to run before the
    // scene is drawn. As draw ignores the transform it is given, moving or scaling this node would
    // have no effect.
    void move(int f) {
        for (int i = 0; i < kParticles; ++i) {
            float a = float(i) * 2.39996f + float(f) * 0.02f * float(1 + i % 3);
            float r = std::fmod(float(i) * 0.37f + float(f) * 1.5f, 380.0f);
            float x = 512 + std::cos(a) * r, y = 384 + std::sin(a) * r;
            float h = float(8 + i % 9) * 0.5f;
            Color4B c{255, uint8_t(100 + i % 156), 60, 160};
            // Screen rows run down in the peers; design units run up.
            float yu = float(kH) - y;
            // The corners run bottom left, bottom right, top left, top right, unlike the
            // round-the-quad order of the SFML side. Texture coordinates go from 0 to 1, with v =
            // 1 at the bottom because the rows of the picture run down.
            Vertex* q = &verts_[size_t(i) * 4];
            q[0] = {{x - h, yu - h}, c, {0, 1}};
            q[1] = {{x + h, yu - h}, c, {1, 1}};
            q[2] = {{x - h, yu + h}, c, {0, 0}};
            q[3] = {{x + h, yu + h}, c, {1, 0}};
        }
    }
    void draw(Renderer& r, const AffineTransform&) override {
        // The count is in quads, not vertices: 10,000 quads read the 40,000 entries of verts_.
        r.drawQuads(dot_, BlendFunc::additive(), verts_.data(), kParticles);
    }

private:
    Texture* dot_ = nullptr;
    std::vector<Vertex> verts_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    std::string workload = argc > 1 ? argv[1] : "sprites";
    int frames = 600, warmup = 60;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::atoi(argv[i + 1]);
    }
    // A wrong workload name exits with 2 before any window opens; set-up failures below exit with
    // 1.
    if (workload != "sprites" && workload != "particles") {
        std::fprintf(stderr, "wwpeer: sprites or particles, not \"%s\"\n", workload.c_str());
        return 2;
    }
    Headless h({float(kW), float(kH)});
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "wwpeer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("wwpeer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    std::unique_ptr<GLRenderer> gl = GLRenderer::createForWindow(window);
    if (!gl) {
        std::fprintf(stderr, "wwpeer: no GL renderer\n");
        return 1;
    }
    // The same background as the SFML side: 0.1 * 255 rounds to 26 and 0.15 * 255 to 38.
    gl->setClearColor({0.1f, 0.1f, 0.15f, 1});

    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    // Plain pointers for the update loop, usable only while the layer with these sprites is in the
    // running scene.
    std::vector<Sprite*> sprites;
    Particles* particles = nullptr;
    if (workload == "sprites") {
        Texture* pictures[kPictures];
        for (int k = 0; k < kPictures; ++k) pictures[k] = spritePicture(k);
        for (int i = 0; i < kSprites; ++i) {
            // Gives 250 neighbouring sprites the same picture, so texture changes between
            // consecutive sprites are few: seven over the whole layer.
            Sprite* s = Sprite::createWithTexture(pictures[i * kPictures / kSprites]);
            s->setScale(0.5f + float(i % 7) * 0.1f);
            s->setOpacity(uint8_t(128 + i % 128));
            layer->addChild(s);
            sprites.push_back(s);
        }
    } else {
        particles = Particles::create();
        layer->addChild(particles);
    }
    h.runScene(scene);
    // The only step of the run. The loop below calls drawScene directly, so timers and actions
    // take no part in the measured frames.
    h.step();

    std::vector<double> update, submit, frame, build;
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        double c0 = threadCpuUs();
        // Just one of the two updates does work: particles is null in the sprite workload, and
        // sprites is empty in the other.
        if (particles) particles->move(f);
        for (int i = 0; i < int(sprites.size()); ++i) {
            float x = std::fmod(float(i * 37) + float(f) * float(1 + i % 5), float(kW));
            float y = std::fmod(float(i * 53) + float(f) * float(1 + i % 3), float(kH));
            // The formula counts y downwards and the engine upwards, so it is flipped: sprite 1 in
            // frame 10 has y = 73 and is placed at 695.
            sprites[size_t(i)]->setPosition(x, float(kH) - y);
            sprites[size_t(i)]->setRotation(std::fmod(float(i + 2 * f), 360.0f));
        }
        double c1 = threadCpuUs();
        gl->beginFrame();
        Director::get().drawScene(*gl);
        // Splits the submit time: build_us covers beginFrame and the scene walk, while submit_us
        // runs on to the end of flush and so includes it.
        double c1b = threadCpuUs();
        gl->flush();
        double c2 = threadCpuUs();
        // Left out of submit, as window.display is on the SFML side; its cost appears only in
        // frame_ms.
        gl->endFrame();
        auto now = std::chrono::steady_clock::now();
        if (f == 0) {
            double ms = std::chrono::duration<double, std::milli>(now - launched).count();
            std::printf("{\"first_frame_ms\":%.2f}\n", ms);
            std::fflush(stdout);
        }
        if (f >= warmup) {
            update.push_back(c1 - c0);
            submit.push_back(c2 - c1);
            build.push_back(c1b - c1);
            frame.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        // Moves on in warm-up frames as well, so the first recorded frame is not charged for them.
        last = now;
    }
    // The batch count is read once after the loop; it is not a median like the times beside it.
    std::printf("{\"engine\":\"ww\",\"workload\":\"%s\",\"update_us\":%.1f,\"submit_us\":%.1f,\"frame_ms\":%.3f,"
                "\"build_us\":%.1f,\"batches\":%u,\"driver\":\"%s\"}\n",
                workload.c_str(), median(update), median(submit), median(frame), median(build), gl->stats().batches,
                gl->driverName().c_str());
    // Tear-down goes from user to owner: an empty scene replaces the one holding the sprites, the
    // Director is reset, and the renderer goes before the window it was created for. Turning this
    // order round would leave the renderer without its window.
    h.runScene(Scene::create());
    Director::get().reset();
    gl.reset();
    SDL_DestroyWindow(window);
    return 0;
}
