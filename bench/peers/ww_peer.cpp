// Our side of the peer comparison: the same two pictures as love/main.lua, sfml_peer.cpp and
// raw_peer.cpp, drawn through the engine into an SDL window, the particles by our particle system.
// Submit CPU runs from the frame's start (the update included) to the last GL draw call. Prints one
// JSON line of medians; see run_peers.py.
//   wwpeer sprites|particles [--frames N] [--warmup N]
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Headless.h"
#include "engine/platform/Heap.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

using namespace ww;

namespace {

// Runs one workload through the engine in an SDL window and prints timings and renderer counts as
// JSON. Setup builds a scene holding either the sprites or one particle system, and the loop then
// moves it, has the Director draw it into the GL renderer, flushes and ends the frame. Clock
// readings between those calls split the cost into stages. The scene, the renderer and the window
// depend on one another, so they are taken down in a set order at the end.
constexpr int kW = 1024, kH = 768;
constexpr int kSprites = 2000, kPictures = 8;

// Gives microseconds as a double, so that stages shorter than a microsecond still show as
// fractions.
double cpuUs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The middle value keeps a few stalled frames from shifting the result, as a mean would let them.
// The argument is a copy, so sorting it does not touch the samples; an empty list gives 0.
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
            // Rows follow one another without padding, four bytes a pixel: x = 3, y = 2 starts at
            // (2 * 64 + 3) * 4 = 524.
            uint8_t* p = &px[size_t(y * 64 + x) * 4];
            float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            p[0] = uint8_t(40 + 25 * k), p[1] = uint8_t(x * 4), p[2] = uint8_t(y * 4);
            p[3] = dx * dx + dy * dy < 30.0f * 30.0f ? 255 : 0;
        }
    // The buffer is moved out, so px must not be used after this call.
    return Texture::createFromPixels(64, 64, std::move(px), "sprite");
}

// The particle: a soft white dot of 16 pixels.
Texture* dotPicture() {
    // Every byte starts at 255, so the loop writes alpha alone and the colour stays white even
    // where the dot is clear.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f);
            // Squaring f makes the edge fade softly: halfway out f is 0.5 and alpha 64. The + 3
            // picks the alpha byte.
            px[size_t(y * 16 + x) * 4 + 3] = uint8_t(std::lround(f * f * 255));
        }
    return Texture::createFromPixels(16, 16, std::move(px), "dot");
}

// The emitter every peer draws (see raw_peer.cpp), through our particle system: 5,000 a second for
// 1.5 to 2.5 s each, all around at 50 to 250 px/s, falling at 60 px/s², 16 px across at birth and 6 at
// death, from warm orange to clear red, added to what is below.
ParticleSystem* emitter() {
    // Ranges are written as a middle and a variance: 2 with 0.5 gives lives of 1.5 to 2.5 s, 150
    // with 100 gives 50 to 250 px/s, and 180 either side of 0 covers the full circle. Gravity is
    // negative because y grows upwards here.
    const std::string body =
        "<key>maxParticles</key><integer>10000</integer>"
        "<key>particleLifespan</key><real>2</real><key>particleLifespanVariance</key><real>0.5</real>"
        "<key>angle</key><real>0</real><key>angleVariance</key><real>180</real>"
        "<key>speed</key><real>150</real><key>speedVariance</key><real>100</real>"
        "<key>gravityy</key><real>-60</real>"
        "<key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>6</real>"
        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.7</real>"
        "<key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>0.8</real>"
        "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.3</real>"
        "<key>finishColorBlue</key><real>0.1</real><key>finishColorAlpha</key><real>0</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>";
    auto def = std::make_shared<ParticleDefinition>();
    std::string why;
    // A definition that can't be parsed ends the process with status 1 and the parser's reason, so
    // no timing is printed for a broken emitter.
    if (!parseParticleDefinition("<plist><dict>" + body + "</dict></plist>", "peer.plist", "", def.get(), &why)) {
        std::fprintf(stderr, "wwpeer: %s\n", why.c_str());
        std::exit(1);
    }
    // The property list names no picture, so the generated dot is put in before the system is
    // created from the definition.
    def->texture = dotPicture();
    ParticleSystem* p = ParticleSystem::createWithDefinition(def);
    // At 5,000 a second and a mean life of 2 s about 10,000 particles are alive, which is just the
    // maximum set above. Changing the rate, the life or the maximum alone upsets that balance.
    p->setEmissionRate(5000);
    p->setPosition(float(kW) / 2, float(kH) / 2);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    std::string workload = argc > 1 ? argv[1] : "sprites";
    int frames = 600, warmup = 60;
    // Steps over pairs, so a name must be followed by its value. A value that isn't a number
    // becomes 0 through atoi.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::atoi(argv[i + 1]);
    }
    // Checked before any window is opened. A wrong word exits with 2, a failed setup with 1, so a
    // calling script can tell them apart.
    if (workload != "sprites" && workload != "particles") {
        std::fprintf(stderr, "wwpeer: sprites or particles, not \"%s\"\n", workload.c_str());
        return 2;
    }
    ww::heap::keepForFrames();  // as the game's hosts do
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
    // The same background as the SFML side's 26, 26, 38: 0.1 * 255 is 25.5 and 0.15 * 255 is
    // 38.25.
    gl->setClearColor({0.1f, 0.1f, 0.15f, 1});

    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    std::vector<Sprite*> sprites;
    // Stays null for the sprite workload, and sprites stays empty for the other; the loop relies
    // on this instead of comparing the workload's name again.
    ParticleSystem* particles = nullptr;
    if (workload == "sprites") {
        Texture* pictures[kPictures];
        for (int k = 0; k < kPictures; ++k) pictures[k] = spritePicture(k);
        for (int i = 0; i < kSprites; ++i) {
            // Sprites are added in runs of 250 that share a picture, so neighbours in the layer
            // differ in texture at only seven places.
            Sprite* s = Sprite::createWithTexture(pictures[i * kPictures / kSprites]);
            s->setScale(0.5f + float(i % 7) * 0.1f);
            s->setOpacity(uint8_t(128 + i % 128));
            layer->addChild(s);
            sprites.push_back(s);
        }
    } else {
        particles = emitter();
        layer->addChild(particles);
    }
    h.runScene(scene);
    // This step comes before the loop, so its cost counts towards first_frame_ms but not towards
    // any sampled frame.
    h.step();

    std::vector<double> update, submit, frameCpu, allCpu, frame, build;
    long faults = 0;
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        // The baseline is read when warmup ends, which keeps page faults from loading and the
        // first frames out of the average.
        if (f == warmup) faults = ww::heap::minorFaults();
        SDL_Event e;
        // Events are drained before c0, so handling them costs no measured CPU time, though it
        // does count in frame_ms.
        while (SDL_PollEvent(&e)) {
        }
        const double c0 = cpuUs(CLOCK_THREAD_CPUTIME_ID), p0 = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        // The step is fixed whatever the real frame time, so the particles' progress depends on
        // the number of frames and not on speed.
        if (particles) particles->update(1.0f / 60);
        for (int i = 0; i < int(sprites.size()); ++i) {
            float x = std::fmod(float(i * 37) + float(f) * float(1 + i % 5), float(kW));
            float y = std::fmod(float(i * 53) + float(f) * float(1 + i % 3), float(kH));
            // The motion is worked out from the top edge and turned over for the engine's upward
            // y. Sprite 1 at frame 10 has x = 57 and y = 53 + 20 = 73, and is placed at 695.
            sprites[size_t(i)]->setPosition(x, float(kH) - y);
            sprites[size_t(i)]->setRotation(std::fmod(float(i + 2 * f), 360.0f));
        }
        const double c1 = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        gl->beginFrame();
        Director::get().drawScene(*gl);
        // Separates walking the scene from the flush: build_us is c1b - c1, the time of beginFrame
        // and drawScene. The reading must stay between drawScene and flush.
        const double c1b = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        gl->flush();  // the last draw call
        const double c2 = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        // Lies outside submit_us but inside frame_cpu_us, which runs on to c3.
        gl->endFrame();
        const double c3 = cpuUs(CLOCK_THREAD_CPUTIME_ID), p3 = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        auto now = std::chrono::steady_clock::now();
        // Time since launch covers the window, the renderer, the pictures and this first frame. It
        // is printed and flushed at once, as a JSON line of its own.
        if (f == 0) {
            double ms = std::chrono::duration<double, std::milli>(now - launched).count();
            std::printf("{\"first_frame_ms\":%.2f}\n", ms);
            std::fflush(stdout);
            // The emitter runs full before the measured frames, as in the other peers.
            if (particles)
                for (int i = 0; i < 180; ++i) particles->update(1.0f / 60);
        }
        // Both CPU sums start at c0, so submit_us contains update_us; subtract one from the other
        // to get drawing alone.
        if (f >= warmup) {
            update.push_back(c1 - c0);
            submit.push_back(c2 - c0);
            frameCpu.push_back(c3 - c0);
            allCpu.push_back(p3 - p0);
            build.push_back(c1b - c1);
            frame.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
    }
    // The max keeps --frames 0 from dividing by zero.
    const double faultsPerFrame = double(ww::heap::minorFaults() - faults) / std::max(1, frames);
    // The counts come from the live renderer and particle system, so this has to run before the
    // teardown below.
    std::printf("{\"engine\":\"ww\",\"workload\":\"%s\",\"page_faults_per_frame\":%.1f,\"update_us\":%.1f,\"submit_us\":%.1f,\"frame_cpu_us\":%.1f,"
                "\"all_cpu_us\":%.1f,\"frame_ms\":%.3f,\"build_us\":%.1f,\"batches\":%u,\"points\":%u,\"count\":%d,"
                "\"driver\":\"%s\"}\n",
                workload.c_str(), faultsPerFrame, median(update), median(submit), median(frameCpu), median(allCpu),
                median(frame), median(build), gl->stats().batches, gl->stats().points,
                particles ? particles->getParticleCount() : int(sprites.size()), gl->driverName().c_str());
    // An empty scene takes the place of the drawn one first, then the Director is reset. The
    // renderer goes next, while the window it was created for still exists, and the window last.
    h.runScene(Scene::create());
    Director::get().reset();
    gl.reset();
    SDL_DestroyWindow(window);
    return 0;
}
