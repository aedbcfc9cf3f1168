// Links every WebAssembly library scripts/web-deps.sh builds and uses each once, in the browser:
// a window with a GL ES 2 context, a PNG written and read back through SDL2_image and libpng, an
// MP3 decoded by SDL2_mixer, XML parsed by pugixml, a Box2D world stepped, and a C++ exception
// caught. Prints "depcheck: <step> ok|FAIL ..." lines and "depcheck: done, N failed" at the end.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_opengles2.h>
#include <box2d/box2d.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// Runs a row of small self-contained checks, each ending in a printed verdict line, and keeps one
// running count of failures that decides the exit status and, in a browser, the page title. The
// GL, picture and sound checks run only once SDL has started its video and audio; the XML,
// physics, exception and zlib checks need no SDL and run either way. A check that fails reports it
// and returns, so the later ones still get their turn.
int failures = 0;

// Prints the verdict and, on a failure, raises the count main turns into the exit status. It
// returns nothing, so a check can write "return report(...)" to record a failure and leave in one
// statement.
void report(const char* step, bool ok, const std::string& detail) {
    std::printf("depcheck: %s %s %s\n", step, ok ? "ok" : "FAIL", detail.c_str());
    if (!ok) ++failures;
}

void checkGl() {
    // SDL reads these attributes when the window is created, so they have to be set before it. ES
    // 2.0 is what Emscripten maps to WebGL 1.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("depcheck", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     64, 48, SDL_WINDOW_OPENGL);
    if (!w) return report("window", false, SDL_GetError());
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) {
        report("gl", false, SDL_GetError());
        SDL_DestroyWindow(w);
        return;
    }
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starts as zeros, so a read that writes nothing leaves green at 0 and fails the test below.
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    char detail[160];
    std::snprintf(detail, sizeof detail, "driver=%s version=\"%s\" pixel=%d,%d,%d",
                  SDL_GetCurrentVideoDriver(), version ? version : "?", px[0], px[1], px[2]);
    // Clearing to 0 and 1 gives exactly 0 and 255 in an 8-bit channel, so no tolerance is needed.
    // Alpha is not compared, since it depends on whether the framebuffer has alpha bits.
    report("gl", version && px[0] == 0 && px[1] == 255 && px[2] == 0, detail);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
}

// Writes a small picture with libpng and reads it back, so both directions of the PNG path run.
void checkPng(const char* assetPng) {
    // RGBA32 names the byte order in memory, whatever the machine's endianness, so the bytes can
    // later be compared as red, green, blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return report("png", false, SDL_GetError());
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    const bool saved = IMG_SavePNG(s, "/tmp/depcheck.png") == 0;
    SDL_FreeSurface(s);
    if (!saved) return report("png", false, std::string("save: ") + IMG_GetError());
    SDL_Surface* back = IMG_Load("/tmp/depcheck.png");
    if (!back) return report("png", false, std::string("load: ") + IMG_GetError());
    // The loader picks its own pixel format, so the picture is converted before its bytes are
    // read. If that fails, p stays null and the check fails; SDL_FreeSurface accepts the null.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    const Uint8* p = rgba ? static_cast<const Uint8*>(rgba->pixels) : nullptr;
    const bool same = p && back->w == 5 && back->h == 3 && p[0] == 10 && p[1] == 20 && p[2] == 30;
    report("png", same, "round trip 5x3");
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);

    SDL_Surface* asset = IMG_Load(assetPng);
    report("png-asset", asset != nullptr,
           asset ? std::to_string(asset->w) + "x" + std::to_string(asset->h) : IMG_GetError());
    if (asset) SDL_FreeSurface(asset);

    // A file that is not a PNG must fail cleanly, not crash.
    SDL_RWops* junk = SDL_RWFromConstMem("\x89PNG\r\n\x1a\nbroken", 14);
    // The 8 signature bytes are right and 6 bytes of text follow, 14 in all without the closing
    // zero, so the data looks like a PNG until its first chunk is read. IMG_LoadPNG_RW leaves the
    // stream open, hence the close after it.
    SDL_Surface* bad = IMG_LoadPNG_RW(junk);
    SDL_RWclose(junk);
    report("png-broken", bad == nullptr, bad ? "decoded garbage" : IMG_GetError());
    if (bad) SDL_FreeSurface(bad);
}

void checkMp3(const char* mp3) {
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        return report("mp3", false, std::string("Mix_Init: ") + Mix_GetError());
    // The mixer has to be open before the load, because Mix_LoadWAV converts the decoded sound to
    // the output format.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
        return report("mp3", false, std::string("Mix_OpenAudio: ") + Mix_GetError());
    Mix_Chunk* c = Mix_LoadWAV(mp3);
    if (!c) {
        report("mp3", false, Mix_GetError());
    } else {
        // 16-bit stereo at 44.1 kHz: bytes / 4 / 44100 seconds.
        const double seconds = c->alen / 4.0 / 44100.0;
        long energy = 0;
        const Sint16* s = reinterpret_cast<const Sint16*>(c->abuf);
        // Sums absolute sample values, two bytes each. The negation happens in int, so -32768
        // becomes 32768 without wrapping.
        for (Uint32 i = 0; i < c->alen / 2; ++i) energy += s[i] < 0 ? -s[i] : s[i];
        char detail[160];
        // The 1 added to the sample count keeps the division valid for an empty chunk.
        std::snprintf(detail, sizeof detail, "audio=%s %.2f s, mean level %ld",
                      SDL_GetCurrentAudioDriver(), seconds, energy / long(c->alen / 2 + 1));
        // A decoder that returns an empty or silent buffer without an error still fails here.
        report("mp3", seconds > 0.2 && energy > 0, detail);
        Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

void checkXml() {
    pugi::xml_document doc;
    const char* xml = "<scene name='main'><node x='1.5'/><node x='2.5'/></scene>";
    pugi::xml_parse_result r = doc.load_string(xml);
    double sum = 0;
    // Both numbers and their sum are exact in binary, so 4.0 can be compared with ==. A lost node
    // would leave 1.5 or 2.5.
    for (pugi::xml_node n : doc.child("scene").children("node")) sum += n.attribute("x").as_double();
    report("xml", r && sum == 4.0, std::string(r.description()) + " sum=" + std::to_string(sum));
    pugi::xml_document bad;
    report("xml-broken", !bad.load_string("<scene><node></scene>"), "unclosed tag rejected");
}

void checkBox2d() {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 10.0f);
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1.0f);
    // Box2D updates speed before position, so 60 steps drop the ball 10 * (1 + ... + 60) / 3600 =
    // 5.08 m, to about 4.92. Nothing is there to hit, so the iteration counts 8 and 3 do not
    // matter.
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f, 8, 3);
    const float y = body->GetPosition().y;
    // Free fall for one second from 10 m: about 5 m down.
    report("box2d", y > 4.0f && y < 6.0f, "y after 1 s = " + std::to_string(y));
}

// From depth 5 the throw happens in the sixth nested call, so the exception has to pass through
// several frames before it is caught.
[[noreturn]] void throwFromDeep(int depth) {
    if (depth == 0) throw std::runtime_error("broken asset");
    throwFromDeep(depth - 1);
}

void checkExceptions() {
    std::string what;
    try {
        // Caught as the base class by reference, which also tests matching by type and keeps the
        // message. In an Emscripten build without exception support the throw aborts the program
        // instead.
        throwFromDeep(5);
    } catch (const std::exception& e) {
        what = e.what();
    }
    report("exceptions", what == "broken asset", "caught \"" + what + "\"");
}

void checkZlib() {
    const char text[] = "wiggle woof wiggle woof wiggle woof";
    Bytef packed[128];
    uLongf packedLen = sizeof packed;
    Bytef unpacked[128];
    uLongf unpackedLen = sizeof unpacked;
    // Each length goes in as the buffer's capacity and comes back as the bytes used, so packedLen
    // is right for uncompress only after compress has succeeded. The text is 35 characters plus
    // its closing zero, 36 bytes, and both must survive.
    const bool ok = compress(packed, &packedLen, reinterpret_cast<const Bytef*>(text), sizeof text) == Z_OK &&
                    uncompress(unpacked, &unpackedLen, packed, packedLen) == Z_OK &&
                    unpackedLen == sizeof text && std::memcmp(unpacked, text, sizeof text) == 0;
    report("zlib", ok, std::string("version ") + zlibVersion());
}

}  // namespace

int main(int argc, char** argv) {
    const char* png = argc > 1 ? argv[1] : "/data/picture.png";
    const char* mp3 = argc > 2 ? argv[2] : "/data/sound.mp3";
    SDL_version v;
    SDL_GetVersion(&v);
    std::printf("depcheck: SDL %d.%d.%d, SDL_image %d.%d.%d, SDL_mixer %d.%d.%d\n", v.major, v.minor,
                v.patch, IMG_Linked_Version()->major, IMG_Linked_Version()->minor,
                IMG_Linked_Version()->patch, Mix_Linked_Version()->major, Mix_Linked_Version()->minor,
                Mix_Linked_Version()->patch);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        report("init", false, SDL_GetError());
    } else {
        checkGl();
        checkPng(png);
        checkMp3(mp3);
    }
    checkXml();
    checkBox2d();
    checkExceptions();
    checkZlib();
    SDL_Quit();
    std::printf("depcheck: done, %d failed\n", failures);
#ifdef __EMSCRIPTEN__
    // Outside a page, as in Node, there is no document, so the title is set only where one exists.
    EM_ASM({ if (typeof document !== "undefined") document.title = "depcheck " + ($0 === 0 ? "passed" : "failed"); }, failures);
#endif
    return failures == 0 ? 0 : 1;
}
