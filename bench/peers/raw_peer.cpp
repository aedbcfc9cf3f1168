// The limit of the peer comparison: the pictures and motion of ww_peer.cpp drawn straight through
// OpenGL ES 2 on SDL's context in the cheapest way we know. Sprites: corners worked out on the CPU,
// one vertex upload a frame over one static index buffer, one draw per picture. Particles: the same
// emitter as the engines' particle systems, simulated in a flat array and drawn as one point sprite
// each. No engine, no scene, no checks; the C library's heap kept between frames as our hosts keep
// it (engine/platform/Heap.cpp). Prints one JSON line of medians, as the other peers do.
//   raw_peer sprites|particles [--frames N] [--warmup N]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs one of two workloads, turning textured quads or a particle fountain, for a number of
// warm-up and measured frames, and times the CPU work of each stage. GL state is set up once: one
// program, one vertex buffer and attribute pointers that fit both vertex layouts stay bound
// throughout. Every frame then rebuilds its vertices in a CPU array, uploads them, draws and
// swaps. Clock readings between these stages become samples once the warm-up is over, and their
// medians are printed at the end.
constexpr int kW = 1024, kH = 768;
// The sprite count must be a multiple of the picture count, here 250 per picture, or the remainder
// is not drawn. It must also stay at or below 16384, because four vertices per sprite are
// addressed with 16-bit indices.
constexpr int kSprites = 2000, kPictures = 8, kParticles = 10000;

// Microseconds of CPU time on a thread or process clock, so time spent blocked or asleep is not
// counted.
double cpuUs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper
// middle value: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

GLuint program(const char* vs, const char* fs) {
    auto shader = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, shader(GL_VERTEX_SHADER, vs));
    glAttachShader(p, shader(GL_FRAGMENT_SHADER, fs));
    // Locations take effect at link time, so they are bound before it. Both programs use the same
    // three, which lets main set up the attributes without asking which program is in use.
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_color");
    glBindAttribLocation(p, 2, "a_extra");
    glLinkProgram(p);
    return p;
}

// Pixels to clip space, rows down.
const char* kQuadVS = R"(
attribute vec2 a_pos; attribute vec4 a_color; attribute vec2 a_extra;
varying vec4 v_color; varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos.x / 512.0 - 1.0, 1.0 - a_pos.y / 384.0, 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a); v_uv = a_extra;
})";
// Texture and vertex colour are both premultiplied, so their product is too, as the GL_ONE source
// factor expects.
const char* kQuadFS = R"(
precision mediump float; uniform sampler2D u_tex; varying vec4 v_color; varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; })";
const char* kPointVS = R"(
attribute vec2 a_pos; attribute vec4 a_color; attribute float a_extra;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos.x / 512.0 - 1.0, 1.0 - a_pos.y / 384.0, 0.0, 1.0);
    gl_PointSize = a_extra;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
})";
// gl_PointCoord runs from 0 to 1 across the point, so a particle needs one vertex and no texture
// coordinates.
const char* kPointFS = R"(
precision mediump float; uniform sampler2D u_tex; varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_tex, gl_PointCoord) * v_color; })";

GLuint texture(int w, int h, const std::vector<uint8_t>& px) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // There are no mipmaps, and the default minifying filter wants them: without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return t;
}

// Premultiplied, as the engines keep their pictures.
std::vector<uint8_t> spritePicture(int k) {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[size_t(y * 64 + x) * 4];
            // The centre of 64 pixels lies between 31 and 32. A radius of 30 leaves a clear
            // border, so the disc is not cut at the quad's edge.
            float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            bool in = dx * dx + dy * dy < 30.0f * 30.0f;
            // Red reaches 40 + 25 * 7 = 215 for the last picture; from k = 9 on it would overflow
            // the byte. Pixels outside the disc are zero in colour as well as alpha, as
            // premultiplied data requires.
            p[0] = in ? uint8_t(40 + 25 * k) : 0, p[1] = in ? uint8_t(x * 4) : 0, p[2] = in ? uint8_t(y * 4) : 0;
            p[3] = in ? 255 : 0;
        }
    return px;
}

std::vector<uint8_t> dotPicture() {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            // The clamp matters because f is squared next: a corner, 10.6 pixels out, would
            // otherwise turn its negative f into a faint glow. The pixels nearest the centre, 0.71
            // out, get f = 0.91 and a byte of 212.
            float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f);
            uint8_t a = uint8_t(std::lround(f * f * 255));
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;
        }
    return px;
}

// The field order is a contract with the attribute pointers in main: position at byte 0, colour at
// 8, texture coordinates at 12. PointVertex has its size at 12, so only the stride and the last
// component count differ.
struct QuadVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};
struct PointVertex {
    float x, y;
    uint8_t r, g, b, a;
    float size;
};

// The emitter every peer draws: 5,000 a second for 1.5 to 2.5 s each, all around at 50 to 250 px/s,
// falling at 60 px/s², 16 px across at birth and 6 at death, from warm orange to clear red.
struct Particle {
    // Pixels from the top left with y downwards, so a positive vy falls. Age and life are in
    // seconds, and a particle is removed once age reaches life, which keeps age / life below 1
    // when drawn.
    float x, y, vx, vy, age, life;
};

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    std::string workload = argc > 1 ? argv[1] : "sprites";
    int frames = 600, warmup = 60;
    // Options are read as pairs after the workload, so unknown pairs are skipped and a last option
    // without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::atoi(argv[i + 1]);
    }
    // Freed memory at the top of the heap is returned to the system only above 32 MiB, and blocks
    // below 4 MiB normally come from the heap instead of their own mapping. This keeps page faults
    // out of the measured frames.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("raw_peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "raw_peer: %s\n", SDL_GetError());
        return 1;
    }
    // Asks for swaps that do not wait for the display's refresh, which would otherwise set the
    // frame time.
    SDL_GL_SetSwapInterval(0);
    const bool sprites = workload == "sprites";
    GLuint prog = sprites ? program(kQuadVS, kQuadFS) : program(kPointVS, kPointFS);
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "u_tex"), 0);
    glEnable(GL_BLEND);
    // Sprites are laid over each other in order. Particles simply add up, so their order does not
    // matter and simulate may reshuffle them.
    if (sprites) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFunc(GL_ONE, GL_ONE);
    GLuint pictures[kPictures], dot = 0;
    if (sprites)
        for (int k = 0; k < kPictures; ++k) pictures[k] = texture(64, 64, spritePicture(k));
    else
        dot = texture(16, 16, dotPicture());

    GLuint vbo = 0, ibo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t stride = sprites ? sizeof(QuadVertex) : sizeof(PointVertex);
    const size_t vertices = sprites ? size_t(kSprites) * 4 : size_t(kParticles);
    // Reserves room for the largest frame once; the per-frame uploads then only overwrite the
    // start of it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stride * vertices), nullptr, GL_DYNAMIC_DRAW);
    if (sprites) {
        std::vector<uint16_t> idx(size_t(kSprites) * 6);
        for (int q = 0; q < kSprites; ++q) {
            // Two triangles share the edge between corners 1 and 2: quad 3 gets 12, 13, 14 and 14,
            // 13, 15.
            uint16_t b = uint16_t(q * 4), *o = &idx[size_t(q) * 6];
            o[0] = b, o[1] = uint16_t(b + 1), o[2] = uint16_t(b + 2), o[3] = uint16_t(b + 2), o[4] = uint16_t(b + 1),
            o[5] = uint16_t(b + 3);
        }
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    }
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    // A pointer call records the buffer bound at that moment, so vbo has to be bound already. The
    // last argument is a byte offset into it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, sprites ? 2 : 1, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(12));
    glClearColor(0.1f, 0.1f, 0.15f, 1);

    std::vector<QuadVertex> quads(sprites ? vertices : 0);
    std::vector<PointVertex> points(sprites ? 0 : vertices);
    std::vector<Particle> particles;
    // Emission stops at kParticles, so this capacity is enough and push_back does not reallocate
    // during a measured frame.
    particles.reserve(kParticles);
    // The fixed seed gives every run the same sequence of particles.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> unit(0, 1);
    double owed = 0;
    const float dt = 1.0f / 60;
    auto simulate = [&] {
        for (size_t i = 0; i < particles.size();) {
            Particle& p = particles[i];
            p.age += dt;
            if (p.age >= p.life) {
                // The last particle fills the gap and i stays put, so the moved one is aged in
                // this same step.
                p = particles.back();
                particles.pop_back();
                continue;
            }
            p.vy += 60 * dt;
            p.x += p.vx * dt, p.y += p.vy * dt;
            ++i;
        }
        // A step owes 5000 / 60 = 83.3 particles; the fraction is carried over, so about every
        // third step emits 84 instead of 83.
        owed += 5000.0 * dt;
        for (; owed >= 1 && int(particles.size()) < kParticles; owed -= 1) {
            float a = unit(rng) * 6.2831853f, s = 50 + 200 * unit(rng);
            particles.push_back({512, 384, std::cos(a) * s, std::sin(a) * s, 0, 1.5f + unit(rng)});
        }
        // When the array is full, the unpaid debt is cut to one particle, so room that opens later
        // is not filled in a burst.
        owed = std::min(owed, 1.0);
    };

    std::vector<double> update, submit, frameCpu, allCpu, frame;
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        SDL_Event e;
        // Events are drained and dropped, so closing the window does not end the run; only the
        // frame count does.
        while (SDL_PollEvent(&e)) {
        }
        const double c0 = cpuUs(CLOCK_THREAD_CPUTIME_ID), p0 = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        if (!sprites) simulate();
        const double c1 = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        glClear(GL_COLOR_BUFFER_BIT);
        if (sprites) {
            for (int i = 0; i < kSprites; ++i) {
                // Motion depends only on the sprite and frame numbers, so runs are identical.
                // Sprite 30 at frame 100 has x = 1110 + 100 = 1210, wrapped to 186.
                float x = std::fmod(float(i * 37) + float(f) * float(1 + i % 5), float(kW));
                float y = std::fmod(float(i * 53) + float(f) * float(1 + i % 3), float(kH));
                float rad = std::fmod(float(i + 2 * f), 360.0f) * 0.017453293f;
                // Half the side length: i % 7 scales it from 16 to 35.2 pixels, so sprites are 32
                // to 70.4 across.
                float h = 32 * (0.5f + float(i % 7) * 0.1f);
                float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
                uint8_t a = uint8_t(128 + i % 128);
                QuadVertex* q = &quads[size_t(i) * 4];
                // Bottom-left, bottom-right, top-left, top-right of the picture (rows down), turned clockwise.
                q[0] = {x - cs - sn, y - sn + cs, 255, 255, 255, a, 0, 1};
                q[1] = {x + cs - sn, y + sn + cs, 255, 255, 255, a, 1, 1};
                q[2] = {x - cs + sn, y - sn - cs, 255, 255, 255, a, 0, 0};
                q[3] = {x + cs + sn, y + sn - cs, 255, 255, 255, a, 1, 0};
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads.size() * sizeof(QuadVertex)), quads.data());
            for (int k = 0; k < kPictures; ++k) {
                // One bind per picture works because sprites are grouped by index: picture 0
                // covers sprites 0 to 249, and picture 1 starts at index byte 250 * 6 * 2 = 3000.
                glBindTexture(GL_TEXTURE_2D, pictures[k]);
                const int per = kSprites / kPictures;
                glDrawElements(GL_TRIANGLES, per * 6, GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>(uintptr_t(k * per * 6 * 2)));
            }
        } else {
            for (size_t i = 0; i < particles.size(); ++i) {
                const Particle& p = particles[i];
                float t = p.age / p.life;
                auto ch = [&](float a0, float a1) { return a0 + (a1 - a0) * t; };
                float alpha = ch(0.8f, 0);
                // Colour, alpha and size fade linearly with age: at half its life a particle has
                // alpha 0.4, stored as 102, and is 11 pixels wide.
                points[i] = {p.x, p.y, 255, uint8_t(ch(0.7f, 0.3f) * 255), uint8_t(ch(0.25f, 0.1f) * 255),
                             uint8_t(alpha * 255), ch(16, 6)};
            }
            glBindTexture(GL_TEXTURE_2D, dot);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(particles.size() * sizeof(PointVertex)), points.data());
            glDrawArrays(GL_POINTS, 0, GLsizei(particles.size()));
        }
        const double c2 = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        SDL_GL_SwapWindow(window);
        // The process clock also counts other threads, such as any the GL driver runs, which the
        // thread clock misses.
        const double c3 = cpuUs(CLOCK_THREAD_CPUTIME_ID), p3 = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        auto now = std::chrono::steady_clock::now();
        // The first frame is timed from the start of main. The 180 extra steps that follow are
        // three simulated seconds, longer than the longest life of 2.5, so the population has
        // settled. They run after this frame's clock readings and fall into the next frame's wall
        // time, which the warm-up normally discards.
        if (f == 0) {
            double ms = std::chrono::duration<double, std::milli>(now - launched).count();
            std::printf("{\"first_frame_ms\":%.2f}\n", ms);
            std::fflush(stdout);
            // The emitter runs full before the measured frames, as in the other peers.
            if (!sprites)
                for (int i = 0; i < 180; ++i) simulate();
        }
        if (f >= warmup) {
            // The first three samples all start at c0, so they are cumulative: submit includes
            // update, and frameCpu includes both plus the swap.
            update.push_back(c1 - c0);
            submit.push_back(c2 - c0);
            frameCpu.push_back(c3 - c0);
            allCpu.push_back(p3 - p0);
            frame.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
    }
    // For particles, count is the number alive after the last frame, not an average.
    std::printf("{\"engine\":\"raw\",\"workload\":\"%s\",\"update_us\":%.1f,\"submit_us\":%.1f,\"frame_cpu_us\":%.1f,"
                "\"all_cpu_us\":%.1f,\"frame_ms\":%.3f,\"count\":%zu}\n",
                workload.c_str(), median(update), median(submit), median(frameCpu), median(allCpu), median(frame),
                sprites ? size_t(kSprites) : particles.size());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
