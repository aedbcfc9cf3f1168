// The SFML side of the peer comparison: the pictures and motion of ww_peer.cpp, written against
// SFML 2.5's documented API. Sprites go in one vertex array per picture (SFML's advice for many
// sprites); `--mode sprite` draws one sf::Sprite at a time instead. Prints one JSON line of medians.
//   sfml_peer sprites|particles [--frames N] [--warmup N] [--mode batch|sprite]
#include <SFML/Graphics.hpp>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws either textured sprites or additive particles in an SFML window and times each frame in
// two parts. The update part computes positions from the frame number alone, so a given frame
// shows the same picture on a fast or a slow machine. The submit part turns those positions into
// draw calls and ends before the window is presented. Warm-up frames do the same work but are not
// recorded, and the medians are printed once the loop ends. Counts, sizes and formulas have to
// stay equal to those in ww_peer.cpp, or the two results no longer compare.
constexpr int kW = 1024, kH = 768;
constexpr int kSprites = 2000, kPictures = 8, kParticles = 10000;

// CPU time of this thread only: waiting for the display and work done on driver threads are not
// counted.
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Takes a copy because sorting would otherwise reorder the caller's samples. For an even count it
// returns the upper of the two middle values, v[300] of 600, and for no samples 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

sf::Image spritePicture(int k) {
    sf::Image img;
    img.create(64, 64);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            // The centre lies between pixels 31 and 32, which makes the disc symmetric. Its radius
            // of 30 leaves a clear border, so smoothing at the edge of the quad blends with
            // transparent pixels.
            float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            img.setPixel(x, y, sf::Color(sf::Uint8(40 + 25 * k), sf::Uint8(x * 4), sf::Uint8(y * 4),
                                         dx * dx + dy * dy < 30.0f * 30.0f ? 255 : 0));
        }
    return img;
}

sf::Image dotPicture() {
    sf::Image img;
    img.create(16, 16);
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            // The clamp matters in the corners: at distance 10.6 the value would be about -0.33,
            // and squaring it would give a visible alpha of 27. The pixels nearest the centre, at
            // 0.71, get 212.
            float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f);
            img.setPixel(x, y, sf::Color(255, 255, 255, sf::Uint8(std::lround(f * f * 255))));
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    std::string workload = argc > 1 ? argv[1] : "sprites", mode = "batch";
    int frames = 600, warmup = 60;
    // Options come in pairs after the workload name, so a last flag without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--mode")) mode = argv[i + 1];
    }
    sf::RenderWindow window(sf::VideoMode(kW, kH), "sfml_peer", sf::Style::Titlebar | sf::Style::Close);
    // With vertical sync and the frame limit off, frame_ms shows the cost of the work instead of
    // the refresh rate.
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);

    // Sized once and never grown: each sf::Sprite keeps a pointer to its texture, which a
    // reallocation would leave dangling.
    std::vector<sf::Texture> pictures(kPictures);
    for (int k = 0; k < kPictures; ++k) {
        pictures[size_t(k)].loadFromImage(spritePicture(k));
        pictures[size_t(k)].setSmooth(true);
    }
    sf::Texture dot;
    dot.loadFromImage(dotPicture());
    dot.setSmooth(true);
    std::vector<sf::VertexArray> runs(kPictures, sf::VertexArray(sf::Quads));
    std::vector<sf::Sprite> sprites;
    for (int i = 0; i < kSprites; ++i) {
        // Integer division splits the sprites into eight runs of 250: i = 249 gives picture 0, 250
        // gives 1 and 1999 gives 7.
        sf::Sprite s(pictures[size_t(i * kPictures / kSprites)]);
        // Puts the origin at the middle of the 64-pixel picture, so position and rotation apply to
        // the centre.
        s.setOrigin(32, 32);
        float sc = 0.5f + float(i % 7) * 0.1f;
        s.setScale(sc, sc);
        s.setColor(sf::Color(255, 255, 255, sf::Uint8(128 + i % 128)));
        sprites.push_back(s);
    }
    sf::VertexArray particles(sf::Quads, size_t(kParticles) * 4);
    const sf::Color clear(26, 26, 38);

    std::vector<double> update, submit, frame;
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        // Events are read and dropped to keep the window responsive; closing it does not end the
        // run.
        sf::Event e;
        while (window.pollEvent(e)) {
        }
        double c0 = threadCpuUs();
        if (workload == "sprites") {
            for (int i = 0; i < kSprites; ++i) {
                // Sprite 1 in frame 10 is at x = 37 + 10 * 2 = 57 and y = 53 + 10 * 2 = 73; fmod
                // brings sprites that pass an edge back to the opposite one.
                float x = std::fmod(float(i * 37) + float(f) * float(1 + i % 5), float(kW));
                float y = std::fmod(float(i * 53) + float(f) * float(1 + i % 3), float(kH));
                float rot = std::fmod(float(i + 2 * f), 360.0f);
                sprites[size_t(i)].setPosition(x, y);
                sprites[size_t(i)].setRotation(rot);
            }
        } else {
            for (int i = 0; i < kParticles; ++i) {
                float a = float(i) * 2.39996f + float(f) * 0.02f * float(1 + i % 3);
                // The radius wraps at 380, just under half the window height of 384, so particle
                // centres stay inside the window.
                float r = std::fmod(float(i) * 0.37f + float(f) * 1.5f, 380.0f);
                float x = 512 + std::cos(a) * r, y = 384 + std::sin(a) * r;
                float h = float(8 + i % 9) * 0.5f;
                sf::Color c(255, sf::Uint8(100 + i % 156), 60, 160);
                sf::Vertex* q = &particles[size_t(i) * 4];
                // Corners go round the quad, as sf::Quads needs, and texture coordinates are in
                // pixels, 0 to 16.
                q[0] = sf::Vertex({x - h, y - h}, c, {0, 0});
                q[1] = sf::Vertex({x + h, y - h}, c, {16, 0});
                q[2] = sf::Vertex({x + h, y + h}, c, {16, 16});
                q[3] = sf::Vertex({x - h, y + h}, c, {0, 16});
            }
        }
        double c1 = threadCpuUs();
        window.clear(clear);
        if (workload == "sprites") {
            if (mode == "batch") {
                // The corners are worked out while drawing, as the other two engines do.
                for (auto& r : runs) r.clear();
                for (int i = 0; i < kSprites; ++i) {
                    const sf::Sprite& s = sprites[size_t(i)];
                    // SFML recomputes a transform when it is asked for after a change, so the
                    // matrix work falls in submit, not in update.
                    const sf::Transform& t = s.getTransform();
                    sf::Color c = s.getColor();
                    sf::VertexArray& run = runs[size_t(i * kPictures / kSprites)];
                    run.append(sf::Vertex(t.transformPoint(0, 0), c, {0, 0}));
                    run.append(sf::Vertex(t.transformPoint(64, 0), c, {64, 0}));
                    run.append(sf::Vertex(t.transformPoint(64, 64), c, {64, 64}));
                    run.append(sf::Vertex(t.transformPoint(0, 64), c, {0, 64}));
                }
                // Eight draws cover all the sprites. As the runs follow the order of i, sprites
                // overlap just as they do in sprite mode.
                for (int k = 0; k < kPictures; ++k) window.draw(runs[size_t(k)], &pictures[size_t(k)]);
            }
            else
                for (auto& s : sprites) window.draw(s);
        } else {
            // A vertex array holds no texture, so the dot travels in the render states. With
            // additive blending the order of the particles does not affect the sum.
            window.draw(particles, sf::RenderStates(sf::BlendAdd, sf::Transform::Identity, &dot, nullptr));
        }
        double c2 = threadCpuUs();
        window.display();
        auto now = std::chrono::steady_clock::now();
        // Taken after display returns, and flushed at once so the line is out long before the
        // medians.
        if (f == 0) {
            double ms = std::chrono::duration<double, std::milli>(now - launched).count();
            std::printf("{\"first_frame_ms\":%.2f}\n", ms);
            std::fflush(stdout);
        }
        if (f >= warmup) {
            update.push_back(c1 - c0);
            submit.push_back(c2 - c1);
            frame.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        // Updated in warm-up frames too, so the first recorded interval spans one frame and not
        // the whole warm-up.
        last = now;
    }
    std::printf("{\"engine\":\"sfml\",\"workload\":\"%s\",\"mode\":\"%s\",\"update_us\":%.1f,\"submit_us\":%.1f,"
                "\"frame_ms\":%.3f}\n",
                workload.c_str(), mode.c_str(), median(update), median(submit), median(frame));
    return 0;
}
