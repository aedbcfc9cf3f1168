// The SFML side of the peer comparison: the pictures and motion of ww_peer.cpp, written against
// SFML 2.5's documented API. Sprites go in one vertex array per picture (SFML's advice for many
// sprites); `--mode sprite` draws one sf::Sprite at a time instead. SFML has no particle system: the
// emitter of raw_peer.cpp is simulated here in a flat array and drawn as one vertex array of quads.
// Submit CPU runs from the frame's start (the update included) to the last draw call. Prints one
// JSON line of medians.
//   sfml_peer sprites|particles [--frames N] [--warmup N] [--mode batch|sprite]
#include <SFML/Graphics.hpp>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Times one of two generated scenes, moving sprites or a stream of particles, in an SFML window.
// The pictures are made in memory and uploaded first; then each pass of the loop moves the scene,
// draws it and shows it, with the CPU clocks read between those stages. Passes before the warmup
// count are drawn but not sampled. Motion follows the frame number or a fixed step of 1/60 s, so a
// slow machine draws the same frames as a fast one, just later.
constexpr int kW = 1024, kH = 768;
constexpr int kSprites = 2000, kPictures = 8, kParticles = 10000;

// The clock id chooses whose CPU time is read, this thread's or the whole process's. The start of
// either clock is arbitrary here, so callers use differences between two readings.
double cpuUs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Particle {
    float x, y, vx, vy, age, life;
};

// Takes a copy, so sorting leaves the caller's samples in frame order. With an even count the
// upper middle value is returned: of 600 samples, index 300. No samples, as with --frames 0, gives
// 0.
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
            float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            // With k from 0 to 7 red runs from 40 to 215, and x * 4 ends at 252, so no channel
            // wraps. Alpha is cut hard at a radius of 30 around the centre, 31.5.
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
            // Falls from 1 at the centre to 0 at 8 pixels; the corners lie farther out and are
            // clamped. The four middle pixels are 0.71 from the centre, so f is about 0.91 and
            // their alpha 212, not 255.
            float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f);
            img.setPixel(x, y, sf::Color(255, 255, 255, sf::Uint8(std::lround(f * f * 255))));
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    // Any workload word other than sprites takes the particle branches below.
    std::string workload = argc > 1 ? argv[1] : "sprites", mode = "batch";
    int frames = 600, warmup = 60;
    // Options are read as name and value pairs; an unknown pair is skipped, and so is a last name
    // without a value.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--mode")) mode = argv[i + 1];
    }
    sf::RenderWindow window(sf::VideoMode(kW, kH), "sfml_peer", sf::Style::Titlebar | sf::Style::Close);
    // Neither vertical sync nor SFML's own limiter should pace the loop, or frame_ms would show
    // the waiting instead of the work.
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);

    // Sized once and not grown afterwards: each sf::Sprite keeps a pointer to its texture, which a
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
        // The integer division gives each picture 250 neighbouring sprites: 0 to 249 use picture
        // 0, 250 to 499 picture 1. Drawing picture by picture therefore keeps the sprites' order.
        sf::Sprite s(pictures[size_t(i * kPictures / kSprites)]);
        // Half of 64, so position and rotation both refer to the disc's centre.
        s.setOrigin(32, 32);
        float sc = 0.5f + float(i % 7) * 0.1f;
        s.setScale(sc, sc);
        s.setColor(sf::Color(255, 255, 255, sf::Uint8(128 + i % 128)));
        sprites.push_back(s);
    }
    sf::VertexArray quads(sf::Quads);
    std::vector<Particle> particles;
    particles.reserve(kParticles);
    // A fixed seed repeats the same emission in every run on the same standard library.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> unit(0, 1);
    double owed = 0;
    const float dt = 1.0f / 60;
    // One step ages, removes and moves the live particles, then emits new ones, which first move
    // in the next step. It works on the captured vector, generator and owed count, so calls must
    // follow one another.
    auto simulate = [&] {
        for (size_t i = 0; i < particles.size();) {
            Particle& p = particles[i];
            p.age += dt;
            if (p.age >= p.life) {
                // The last particle fills the gap, and i stays put so that the moved one is still
                // aged in this step. The order of the particles is not kept.
                p = particles.back();
                particles.pop_back();
                continue;
            }
            // Speed changes before position, and y grows downwards in SFML, so a positive pull
            // makes particles fall.
            p.vy += 60 * dt;
            p.x += p.vx * dt, p.y += p.vy * dt;
            ++i;
        }
        // A step owes about 83.3 particles: 83 are emitted and the fraction is carried over, which
        // makes it 84 in about every third step.
        owed += 5000.0 * dt;
        for (; owed >= 1 && int(particles.size()) < kParticles; owed -= 1) {
            float a = unit(rng) * 6.2831853f, s = 50 + 200 * unit(rng);
            particles.push_back({512, 384, std::cos(a) * s, std::sin(a) * s, 0, 1.5f + unit(rng)});
        }
        // While the array is full the debt would keep growing; cut to one, it can't burst out when
        // places come free.
        owed = std::min(owed, 1.0);
    };
    const sf::Color clear(26, 26, 38);

    std::vector<double> update, submit, frameCpu, allCpu, frame;
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        sf::Event e;
        // The queue is emptied before the clocks are read, and a close request is ignored, so the
        // run keeps its length.
        while (window.pollEvent(e)) {
        }
        const double c0 = cpuUs(CLOCK_THREAD_CPUTIME_ID), p0 = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        if (workload == "sprites") {
            for (int i = 0; i < kSprites; ++i) {
                // Each position is computed from f alone and wraps at the window's edge. Sprite 7
                // at frame 100 has x = 259 + 300 = 559, y = 371 + 200 = 571 and a rotation of 207
                // degrees.
                float x = std::fmod(float(i * 37) + float(f) * float(1 + i % 5), float(kW));
                float y = std::fmod(float(i * 53) + float(f) * float(1 + i % 3), float(kH));
                float rot = std::fmod(float(i + 2 * f), 360.0f);
                sprites[size_t(i)].setPosition(x, y);
                sprites[size_t(i)].setRotation(rot);
            }
        } else {
            simulate();
            // Old vertices may remain after the resize; the loop overwrites all four of every
            // particle.
            quads.resize(particles.size() * 4);
            for (size_t i = 0; i < particles.size(); ++i) {
                const Particle& p = particles[i];
                float t = p.age / p.life;
                // Blends from the value at birth to the value at death. t stays below 1 because
                // simulate has removed expired particles; at t = 0.5 the side is 11, so h is 5.5.
                auto ch = [&](float a0, float a1) { return a0 + (a1 - a0) * t; };
                float h = ch(16, 6) * 0.5f;
                sf::Color c(255, sf::Uint8(ch(0.7f, 0.3f) * 255), sf::Uint8(ch(0.25f, 0.1f) * 255),
                            sf::Uint8(ch(0.8f, 0) * 255));
                sf::Vertex* q = &quads[i * 4];
                q[0] = sf::Vertex({p.x - h, p.y - h}, c, {0, 0});
                q[1] = sf::Vertex({p.x + h, p.y - h}, c, {16, 0});
                q[2] = sf::Vertex({p.x + h, p.y + h}, c, {16, 16});
                q[3] = sf::Vertex({p.x - h, p.y + h}, c, {0, 16});
            }
        }
        const double c1 = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        window.clear(clear);
        if (workload == "sprites") {
            if (mode == "batch") {
                // The corners are worked out while drawing, as the other two engines do.
                for (auto& r : runs) r.clear();
                for (int i = 0; i < kSprites; ++i) {
                    const sf::Sprite& s = sprites[size_t(i)];
                    // SFML rebuilds the matrix on the first request after a move, so that cost
                    // falls in the submit time, not in the update.
                    const sf::Transform& t = s.getTransform();
                    sf::Color c = s.getColor();
                    sf::VertexArray& run = runs[size_t(i * kPictures / kSprites)];
                    // The corners are local, the origin being part of the transform. SFML measures
                    // texture coordinates in pixels, hence the same numbers twice.
                    run.append(sf::Vertex(t.transformPoint(0, 0), c, {0, 0}));
                    run.append(sf::Vertex(t.transformPoint(64, 0), c, {64, 0}));
                    run.append(sf::Vertex(t.transformPoint(64, 64), c, {64, 64}));
                    run.append(sf::Vertex(t.transformPoint(0, 64), c, {0, 64}));
                }
                for (int k = 0; k < kPictures; ++k) window.draw(runs[size_t(k)], &pictures[size_t(k)]);
            }
            else
                for (auto& s : sprites) window.draw(s);
        } else {
            window.draw(quads, sf::RenderStates(sf::BlendAdd, sf::Transform::Identity, &dot, nullptr));
        }
        const double c2 = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        window.display();
        // The process clock also counts other threads, such as any the graphics driver runs, which
        // the thread clock leaves out.
        const double c3 = cpuUs(CLOCK_THREAD_CPUTIME_ID), p3 = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        auto now = std::chrono::steady_clock::now();
        // The 180 extra steps make 3 s of motion, longer than the longest life of 2.5 s, so the
        // particle count has levelled off by then.
        if (f == 0) {
            double ms = std::chrono::duration<double, std::milli>(now - launched).count();
            std::printf("{\"first_frame_ms\":%.2f}\n", ms);
            std::fflush(stdout);
            // The emitter runs full before the measured frames, as in the other peers.
            if (workload != "sprites")
                for (int i = 0; i < 180; ++i) simulate();
        }
        if (f >= warmup) {
            update.push_back(c1 - c0);
            submit.push_back(c2 - c0);
            frameCpu.push_back(c3 - c0);
            allCpu.push_back(p3 - p0);
            frame.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        // Since now was read before the extra steps of frame 0, their time lands in frame 1's
        // interval, which the default warmup discards.
        last = now;
    }
    std::printf("{\"engine\":\"sfml\",\"workload\":\"%s\",\"mode\":\"%s\",\"update_us\":%.1f,\"submit_us\":%.1f,"
                "\"frame_cpu_us\":%.1f,\"all_cpu_us\":%.1f,\"frame_ms\":%.3f,\"count\":%zu}\n",
                workload.c_str(), mode.c_str(), median(update), median(submit), median(frameCpu), median(allCpu),
                median(frame), workload == "sprites" ? size_t(kSprites) : particles.size());
    return 0;
}
