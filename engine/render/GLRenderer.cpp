// The GL renderer's context, frames, targets and read-back; drawing and pictures are in GLBatch.cpp.
#include "engine/render/GLRenderer.h"

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/GLApi.h"
#include "engine/render/GLInternal.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace ww {

namespace {

// Never destroyed, so a renderer that is (wrongly) released during exit still finds it.
std::vector<GLRenderer*>& live() {
    static auto* v = new std::vector<GLRenderer*>();
    return *v;
}

// The renderer whose context is current on this thread, so switching costs nothing when it is.
GLRenderer* currentContext = nullptr;

// `u_xform` packs the scale in xy and the offset in zw, filled by setTargetUniforms(). Multiplying
// the colour by its own alpha here lets vertices keep straight colours.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform vec4 u_xform;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos * u_xform.xy + u_xform.zw, 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_uv = a_uv;
}
)";

// `v_color` arrives premultiplied, so with a premultiplied texel the product is premultiplied as
// well and no further multiply by alpha is needed.
const char* kFragmentShader = R"(
uniform sampler2D u_tex;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

// Point sprites: one vertex a particle, the picture spread over the point by gl_PointCoord. Its
// rows run down the screen; framebuffers hold their rows top first, so there they are flipped.
const char* kPointVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute float a_size;
uniform vec4 u_xform;
uniform vec2 u_point;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_xform.xy + u_xform.zw, 0.0, 1.0);
    gl_PointSize = a_size * u_point.x;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

// `u_point.y` is 0 for the window and 1 for a framebuffer, so mix() picks either the row as given
// or its mirror, 1 - y, without a branch.
const char* kPointFragmentShader = R"(
uniform sampler2D u_tex;
uniform vec2 u_point;
varying vec4 v_color;
void main() {
    vec2 uv = vec2(gl_PointCoord.x, mix(gl_PointCoord.y, 1.0 - gl_PointCoord.y, u_point.y));
    gl_FragColor = texture2D(u_tex, uv) * v_color;
}
)";

// Desktop GL draws point sprites only with these on; GL ES always does.
constexpr GLenum kGLVertexProgramPointSize = 0x8642, kGLPointSprite = 0x8861;

}  // namespace

// Expands WW_GL_LOAD once for each entry of WW_GL_FUNCTIONS and stops at the first name that
// cannot be found, which goes into `why`. initGL() runs this before its other GL work, because
// every call there goes through these pointers.
bool gl::Api::load(std::string* why) {
#define WW_GL_LOAD(name, ret, args)                                                              \
    name = reinterpret_cast<ret(GL_APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name) {                                                                                 \
        *why = "no gl" #name " in the GL library";                                               \
        return false;                                                                            \
    }
    WW_GL_FUNCTIONS(WW_GL_LOAD)
#undef WW_GL_LOAD
    return true;
}

// Both shaders are compiled, attached and linked here, and both shader objects are let go whatever
// the link gives. `why` is written only on failure; on success the caller gets a program it must
// delete itself.
GLuint linkProgram(gl::Api& gl, const char* vertexShader, const char* fragmentShader, std::string* why,
                   const char* thirdAttrib) {
    // Texture coordinates need more than mediump on large pictures where the device offers it.
    static const char* const kPrecision = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
)";
    auto compile = [&](GLenum kind, const char* src) -> GLuint {
        GLuint s = gl.CreateShader(kind);
        const char* parts[2] = {kPrecision, src};
        // Only the fragment shader gets the precision lines, as a first source string: GLSL ES has
        // a default float precision for vertex shaders but none for fragment shaders. On desktop
        // GL, GL_ES is undefined and the lines vanish.
        if (kind == GL_FRAGMENT_SHADER) gl.ShaderSource(s, 2, parts, nullptr);
        else gl.ShaderSource(s, 1, &src, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // Zero-filled and passed one byte short, so the text ends in a zero even if the driver
            // writes nothing or fills it.
            char log[512] = {};
            gl.GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
            *why = std::string("shader: ") + log;
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertexShader);
    // A failed vertex shader skips the fragment shader, so `why` keeps the first reason, and `fs`
    // being 0 stands for either failure.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentShader) : 0;
    if (!fs) {
        if (vs) gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    // Locations take effect at the next link, so they must be bound before LinkProgram. Naming an
    // attribute the shader lacks, such as `a_dark` in the plain program, is harmless. Fixed
    // numbers let programs share the same vertex attribute setup.
    gl.BindAttribLocation(program, kPosAttrib, "a_pos");
    gl.BindAttribLocation(program, kColorAttrib, "a_color");
    gl.BindAttribLocation(program, kUvAttrib, thirdAttrib);
    gl.BindAttribLocation(program, kDarkAttrib, "a_dark");
    gl.LinkProgram(program);
    // GL only marks attached shaders for deletion; they go when the program does, so nothing has
    // to remember them.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[512] = {};
        gl.GetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        *why = std::string("shader program: ") + log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

GLRenderer::GLRenderer() : gl_(std::make_unique<Api>()) {}

// The renderer finished last, or null when there is none. When it is destroyed, the one created
// before it takes its place. This is not necessarily the one whose GL context is current.
GLRenderer* GLRenderer::current() { return live().empty() ? nullptr : live().back(); }

// Opens a hidden window just to carry a GL context; drawing goes into a framebuffer that create()
// makes at `framePx`. From the hand-over on, the window belongs to create() and the renderer,
// which destroy it on failure too.
std::unique_ptr<GLRenderer> GLRenderer::createOffscreen(Size framePx) {
    if (framePx.width < 1 || framePx.height < 1) {
        logWarning("[render] cannot make an offscreen frame of %gx%g pixels", double(framePx.width), double(framePx.height));
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // No display is needed: Mesa's offscreen EGL unless the caller chose a video driver.
        bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // If the offscreen driver cannot start, the hint is dropped and SDL picks a driver itself.
        // A driver named in the environment is not second-guessed: its failure is final.
        // SDL_WasInit below judges the outcome of both routes.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 && !chosen) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            SDL_InitSubSystem(SDL_INIT_VIDEO);
        }
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            logWarning("[render] no video: %s", SDL_GetError());
            return nullptr;
        }
    }
    // The library SDL loads with the window follows the profile asked for at that moment.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("Wiggle Woof", 0, 0, int(framePx.width), int(framePx.height),
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!w) {
        logWarning("[render] cannot open an offscreen window: %s", SDL_GetError());
        return nullptr;
    }
    return create(w, true, framePx);
}

// The window stays the caller's: neither a failed create() nor the destructor destroys it. It must
// have been made with SDL_WINDOW_OPENGL, which create() checks. No frame size is given, since
// outputSize() asks the window.
std::unique_ptr<GLRenderer> GLRenderer::createForWindow(SDL_Window* window) {
    if (!window) {
        logWarning("[render] no window to draw into");
        return nullptr;
    }
    return create(window, false, {});
}

namespace {

// The GL driver's libraries stay loaded until the process ends. Mesa keeps allocations of its own
// until exit; once SDL unloads it, a leak check can no longer tell them from ours by library name
// (they show as "<unknown module>"), so its suppressions stop matching and real leaks hide among
// them. Pinned, every frame of theirs keeps its name.
void pinGLDriver() {
#ifndef __EMSCRIPTEN__  // in a browser the GL driver is the browser's own
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    std::vector<std::string> names;
    // Walks every loaded library and gathers the paths that match; they are reopened only after
    // the walk has ended. Returning 0 from the callback means carry on to the next library.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* n = info->dlpi_name;
            if (!n || !*n) return 0;
            const char* base = std::strrchr(n, '/');
            // Only the file name is matched, so a library that merely lives in a directory called
            // "mesa" is not picked up.
            base = base ? base + 1 : n;
            for (const char* k : {"mesa", "gallium", "_dri", "LLVM", "libGL", "libEGL", "libglapi", "libdrm"})
                if (std::strstr(base, k)) {
                    static_cast<std::vector<std::string>*>(out)->push_back(n);
                    break;
                }
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new, it only finds what is already there, and RTLD_NODELETE marks
    // that copy as permanent. The handles are not needed afterwards.
    for (const auto& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

// Builds a renderer in a fixed order: context, GL functions and shared objects, the offscreen
// frame if the window is ours, then the base target. Until the context exists, failure is cleaned
// up by hand; after that, dropping `r` runs the destructor, which frees whatever was made so far.
std::unique_ptr<GLRenderer> GLRenderer::create(SDL_Window* window, bool ownWindow, Size framePx) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    r->window_ = window;
    r->ownWindow_ = ownWindow;
    struct Kind {
        const char* name;
        int profile, major, minor;
    };
    std::vector<Kind> kinds = {{"opengles2", SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, {"opengl", 0, 2, 1}};
    // Only the exact value "opengl" changes anything, putting desktop GL first; the other kind is
    // still tried as the fallback.
    if (const char* env = std::getenv("SDL_RENDER_DRIVER"); env && std::strcmp(env, "opengl") == 0)
        std::swap(kinds[0], kinds[1]);
    std::string why = "no GL context";
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) why = "the window was not made for OpenGL";
    else
        for (const Kind& k : kinds) {
            // SDL reads these attributes when it creates a context, so they are set anew for each
            // attempt. Profile 0 takes back the ES request of an earlier attempt.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
            r->context_ = SDL_GL_CreateContext(window);
            if (r->context_) {
                r->driver_ = k.name;
                break;
            }
            why = SDL_GetError();
        }
    if (!r->context_) {
        logWarning("[render] no GL renderer: %s", why.c_str());
        // The window is destroyed here and `window_` cleared, so that the destructor does not
        // destroy it a second time or touch a window the caller owns.
        if (ownWindow) SDL_DestroyWindow(window);
        r->window_ = nullptr;
        return nullptr;
    }
    // SDL_GL_CreateContext changes the current context behind our record. Forgetting the record
    // makes the next makeCurrent(), on this renderer or another, really switch.
    currentContext = nullptr;
    // Comes after the context, because by then the driver's libraries are loaded and can be found.
    pinGLDriver();
    if (!r->makeCurrent() || !r->initGL(&why)) {
        logWarning("[render] no GL renderer (%s): %s", r->driver_.c_str(), why.c_str());
        return nullptr;
    }
    // The host paces frames itself; a swap never waits for the display.
    if (!ownWindow) SDL_GL_SetSwapInterval(0);
    if (ownWindow && !r->createFrame(framePx)) return nullptr;
    // Slot 0 is the base target. It must exist before bindBaseTarget() fills it, and popTarget()
    // does not go below it.
    r->targets_.resize(1);
    // Listed only once all steps that can fail are past, so current() does not hand out a
    // half-made renderer.
    live().push_back(r.get());
    r->bindBaseTarget();
    // A re-created drawing surface (a later renderer initialisation) is announced by this notice.
    GLRenderer* self = r.get();
    // The lambda keeps a bare pointer, which stays valid when the unique_ptr is moved; the
    // destructor removes the observer before anything else.
    r->surfaceObserver_ = notifications::addObserver("event_come_to_foreground", [self](const std::string&) {
        self->resetGraphicsState();
    });
    return r;
}

// Brings GL and the renderer's record of it back into step without recreating any object:
// programs, buffers and textures are taken to exist still.
void GLRenderer::resetGraphicsState() {
    ++graphicsResets_;
    if (!makeCurrent()) return;
    submit();
    // Whoever else drew on this context may have changed anything: every switch, binding and the
    // program are set again, and the record of what is bound starts afresh.
    Api& gl = *gl_;
    // Called directly and the record written by hand, since the record may no longer match what GL
    // has bound.
    gl.UseProgram(program_);
    boundProgram_ = program_;
    gl.Uniform1i(gl.GetUniformLocation(program_, "u_tex"), 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, white_);
    boundTexture_ = white_;
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    boundIndexBuffer_ = quadIndexBuffer_;
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers_[ring_]);
    for (GLuint a : {kPosAttrib, kColorAttrib, kUvAttrib}) gl.EnableVertexAttribArray(a);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    // A width and height of -1 mean no scissor, the same mark applyClip() uses.
    boundScissor_[2] = boundScissor_[3] = -1;
    gl.Enable(GL_BLEND);
    // -1 is no GL blend factor, so this record cannot equal a real blend function and be mistaken
    // for one already set.
    boundBlend_ = BlendFunc{-1, -1};
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    lastTexture_ = nullptr;
    // Restores the framebuffer, viewport, uniforms and clip of whichever target is on top, so a
    // reset between pushTarget() and popTarget() keeps its place.
    applyTarget();
}

// Must succeed before any GL call, as the functions act on whichever context is current. On
// failure the record is left as it was.
bool GLRenderer::makeCurrent() {
    if (currentContext == this) return true;
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        logWarning("[render] cannot make the GL context current: %s", SDL_GetError());
        return false;
    }
    currentContext = this;
    return true;
}

// Makes the point sprite program on first need; endFrame() asks for it after the first frame so
// that its compile does not delay that frame.
bool GLRenderer::pointProgramReady() {
    if (pointProgram_) return true;
    if (pointProgramFailed_ || !makeCurrent()) return false;
    Api& gl = *gl_;
    std::string why;
    // "a_size" takes the attribute location that "a_uv" has in the main program, so a particle's
    // size travels in the third attribute.
    pointProgram_ = linkProgram(gl, kPointVertexShader, kPointFragmentShader, &why, "a_size");
    if (!pointProgram_) {
        // Particles draw as quads instead, which look the same.
        pointProgramFailed_ = true;
        logWarning("[render] no point sprites: %s", why.c_str());
        return false;
    }
    // glUniform acts on the program in use, so this one is bound before its sampler is set.
    // setTargetUniforms() at the end puts the main program back.
    useProgram(pointProgram_);
    pointXformUniform_ = unsigned(gl.GetUniformLocation(pointProgram_, "u_xform"));
    pointScaleUniform_ = unsigned(gl.GetUniformLocation(pointProgram_, "u_point"));
    gl.Uniform1i(gl.GetUniformLocation(pointProgram_, "u_tex"), 0);
    if (driver_ == "opengl") {
        gl.Enable(kGLVertexProgramPointSize);
        gl.Enable(kGLPointSprite);
    }
    GLfloat range[2] = {1, 1};
    gl.GetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR || !(range[0] >= 0) || !(range[1] >= range[0])) {
        pointProgramFailed_ = true;
        logWarning("[render] no point sprites: GL error %u or point sizes %g..%g", unsigned(e), double(range[0]),
                   double(range[1]));
        return false;
    }
    // Sizes below one pixel are raised to one: a point that small would no longer match its quad.
    pointRange_[0] = std::max(1.0f, range[0]);
    pointRange_[1] = range[1];
    // The program was missing when the current target was applied, so its transform and point
    // scale are filled in now.
    setTargetUniforms();
    return true;
}

// Needs the context to be current. Sets up what every frame shares and leaves the record of bound
// objects matching GL. On failure it cleans up nothing itself: create() drops the renderer and the
// destructor frees what exists.
bool GLRenderer::initGL(std::string* why) {
    Api& gl = *gl_;
    if (!gl.load(why)) return false;
    program_ = linkProgram(gl, kVertexShader, kFragmentShader, why);
    if (!program_) return false;
    gl.UseProgram(program_);
    boundProgram_ = program_;
    // A location of -1, meaning the uniform is absent, survives the cast to unsigned and back, and
    // GL ignores writes to it.
    xformUniform_ = unsigned(gl.GetUniformLocation(program_, "u_xform"));
    gl.Uniform1i(gl.GetUniformLocation(program_, "u_tex"), 0);

    gl.GenBuffers(kBufferRing, vertexBuffers_);
    gl.GenBuffers(kBufferRing, indexBuffers_);
    gl.GenBuffers(1, &quadIndexBuffer_);
    // One index buffer serves every run of quads: each starts its vertices afresh at zero.
    std::vector<uint16_t> quads(size_t(kMaxBatchVertices / 4) * 6);
    for (size_t q = 0; q < kMaxBatchVertices / 4; ++q) {
        // There are 65536 / 4 = 16384 quads, so the last one starts at 16383 * 4 = 65532 and its
        // highest index is 65535, the most a uint16_t holds. Raising kMaxBatchVertices would wrap
        // these.
        const uint16_t b = uint16_t(q * 4);
        uint16_t* o = &quads[q * 6];
        // Corners come in strip order, the two triangles sharing the edge between the second and
        // third. Quad 1 gives 4, 5, 6 and 6, 5, 7.
        o[0] = b, o[1] = uint16_t(b + 1), o[2] = uint16_t(b + 2);
        o[3] = uint16_t(b + 2), o[4] = uint16_t(b + 1), o[5] = uint16_t(b + 3);
    }
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.size() * 2), quads.data(), GL_STATIC_DRAW);
    boundIndexBuffer_ = quadIndexBuffer_;
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers_[0]);
    // The dark colour's attribute is left off, as the main program does not read it.
    for (GLuint a : {kPosAttrib, kColorAttrib, kUvAttrib}) gl.EnableVertexAttribArray(a);

    // Untextured triangles sample one white texel, so one program draws everything.
    gl.GenTextures(1, &white_);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    boundTexture_ = white_;

    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    // Rows of four-byte pixels are multiples of 4 at any width, so this alignment adds no padding
    // to RGBA uploads or to the read-back below.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        *why = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

// Order matters: first nothing can reach this renderer any more, then GL objects go while the
// context is current, then the context, and last the window it was made for.
GLRenderer::~GLRenderer() {
    if (surfaceObserver_) notifications::removeObserver(surfaceObserver_);
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (context_ && makeCurrent()) {
        Api& gl = *gl_;
        // Queued drawing may belong to a render texture, so it is sent before the targets are read
        // back.
        if (program_) submit();
        depth_ = 0;
        // Render textures keep what was drawn into them as pixels and go on without the GPU.
        auto textures = gpuTextures_;
        // Walks a copy, so the loop stays valid even if destroy() changes the renderer's own list.
        for (GpuTexture* g : textures) {
            // Must come before the handle is cleared: readTarget() finds the framebuffer through
            // `backendHandle` and returns nothing without it.
            if (g->target) g->texture->setPixels(readTarget(g->texture));
            // The texture may outlive the renderer; with both fields null it has no way back to a
            // GpuTexture that is gone.
            g->texture->backendHandle = nullptr;
            g->texture->backendRelease = nullptr;
            destroy(g);
        }
        gpuTextures_.clear();
        if (frameFbo_) gl.DeleteFramebuffers(1, &frameFbo_);
        if (frameTexture_) gl.DeleteTextures(1, &frameTexture_);
        if (white_) gl.DeleteTextures(1, &white_);
        // initGL() makes both rings and the quad index buffer together, so the first name tells
        // whether all of them exist.
        if (vertexBuffers_[0]) {
            gl.DeleteBuffers(kBufferRing, vertexBuffers_);
            gl.DeleteBuffers(kBufferRing, indexBuffers_);
            gl.DeleteBuffers(1, &quadIndexBuffer_);
        }
        if (program_) gl.DeleteProgram(program_);
        if (pointProgram_) gl.DeleteProgram(pointProgram_);
        releaseTwoColor();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    // Otherwise a later renderer allocated at the same address would pass for current without ever
    // being made so.
    if (currentContext == this) currentContext = nullptr;
    if (ownWindow_ && window_) SDL_DestroyWindow(window_);
}

// Replaces the offscreen frame. The old one is deleted first, so the two do not take up memory
// together and its picture is not carried over. Fractions of a pixel are cut off.
bool GLRenderer::createFrame(Size px) {
    Api& gl = *gl_;
    if (frameFbo_) gl.DeleteFramebuffers(1, &frameFbo_);
    if (frameTexture_) gl.DeleteTextures(1, &frameTexture_);
    frameFbo_ = frameTexture_ = 0;
    const int w = int(px.width), h = int(px.height);
    if (!makeFramebuffer(w, h, nullptr, &frameTexture_, &frameFbo_)) {
        logWarning("[render] cannot make an offscreen frame of %dx%d pixels", w, h);
        return false;
    }
    frameW_ = w;
    frameH_ = h;
    return true;
}

// Size in pixels, not design units. For a window it is the drawable size, which can exceed the
// window's own size on dense displays. With neither frame nor window it is 0 by 0.
Size GLRenderer::outputSize() const {
    if (frameFbo_) return {float(frameW_), float(frameH_)};
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

// For offscreen renderers only; a window's size is read afresh by bindBaseTarget() each frame.
// Queued drawing is submitted first because it was meant for the old frame.
void GLRenderer::resize(Size px) {
    if (!frameFbo_ || px.width < 1 || px.height < 1 || !makeCurrent()) return;
    submit();
    SDL_SetWindowSize(window_, int(px.width), int(px.height));
    createFrame(px);
    bindBaseTarget();
}

// Drops all pushed targets and clips and works out pixels per design unit afresh: a 1920-pixel
// output over a 960-unit design gives `sx` = 2. A design size of 0, before one is set, falls back
// to 1 instead of dividing by it.
void GLRenderer::bindBaseTarget() {
    TargetState& base = targets_.front();
    Size out = outputSize();
    Size win = Director::get().getWinSize();
    base.fbo = frameFbo_;
    base.width = out.width;
    base.height = out.height;
    base.sx = win.width > 0 ? out.width / win.width : 1;
    base.sy = win.height > 0 ? out.height / win.height : 1;
    base.clips.clear();
    depth_ = 0;
    applyTarget();
}

void GLRenderer::beginFrame() {
    if (!makeCurrent()) return;
    submit();
    WW_ASSERT(depth_ == 0, "a render texture's begin() lacks its end() before the frame");
    stats_ = {};
    // Each frame notes the pictures it draws afresh.
    lastTexture_ = nullptr;
    // The counter is raised before the test, so the first frame is number 1, which endFrame()
    // relies on. Idle pictures are looked for once every 60 frames.
    if (++frame_ % 60 == 0) releaseIdleTextures();
    bindBaseTarget();
    clearTarget(clear_);
}

// Sends what is queued before undoing unbalanced targets and clips, so that drawing still lands
// where it was aimed. Only then is the frame shown or finished.
void GLRenderer::endFrame() {
    if (!makeCurrent()) return;
    submit();
    WW_ASSERT(depth_ == 0, "a render texture's begin() lacks its end() at the end of the frame");
    while (depth_ > 0) popTarget();
    if (!target().clips.empty()) {
        WW_ASSERT(false, "pushClip lacks its popClip at the end of the frame");
        target().clips.clear();
        applyClip();
    }
    // Nothing swaps an offscreen frame: finishing it keeps Mesa from queueing frames up.
    if (frameFbo_) gl_->Finish();
    else SDL_GL_SwapWindow(window_);
    // What the first frame does not need is made once it is shown.
    if (frame_ == 1) pointProgramReady();
}

// Makes GL follow the top of the target stack. pushTarget() and popTarget() submit before calling
// this, or queued drawing would land in the new target.
void GLRenderer::applyTarget() {
    const TargetState& t = target();
    Api& gl = *gl_;
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.Viewport(0, 0, GLsizei(t.width), GLsizei(t.height));
    setTargetUniforms();
    applyClip();
}

void GLRenderer::setTargetUniforms() {
    const TargetState& t = target();
    Api& gl = *gl_;
    // Design units to clip space. Pictures drawn into keep their rows top first, as uploaded ones do,
    // so a framebuffer's first row is the top: y is flipped there, not on the window.
    const float kx = 2 * t.sx / t.width, ky = 2 * t.sy / t.height;
    // With 960 units on 1920 pixels, `sx` is 2 and `kx` is 4 / 1920, so x = 0 maps to -1 and x =
    // 960 to 1. On the window y = 0 maps to -1, the bottom; in a framebuffer it maps to 1, its
    // last row.
    const float xf[4] = {kx, t.fbo ? -ky : ky, -1, t.fbo ? 1.0f : -1.0f};
    // Both programs are kept up to date, so a switch between them needs no uniform work. The main
    // program is set last and stays in use.
    if (pointProgram_) {
        useProgram(pointProgram_);
        gl.Uniform4f(GLint(pointXformUniform_), xf[0], xf[1], xf[2], xf[3]);
        gl.Uniform2f(GLint(pointScaleUniform_), t.sx, t.fbo ? 1.0f : 0.0f);
    }
    useProgram(program_);
    gl.Uniform4f(GLint(xformUniform_), xf[0], xf[1], xf[2], xf[3]);
}

// Makes no GL call, only notes the box in `scissor_`; a width of -1 means no clip and `clipEmpty_`
// that nothing can show.
void GLRenderer::applyClip() {
    const TargetState& t = target();
    if (t.clips.empty()) {
        scissor_[2] = scissor_[3] = -1;
        clipEmpty_ = false;
        return;
    }
    const Rect& c = t.clips.back();
    int x = int(c.origin.x), y = int(c.origin.y), w = int(c.size.width), h = int(c.size.height);
    clipEmpty_ = w <= 0 || h <= 0;
    scissor_[0] = x;
    // Clips are stored with rows counted from the top. GL counts a window's rows from the bottom:
    // on a height of 1280, y = 100 and h = 200 give 1280 - 100 - 200 = 980. A framebuffer already
    // has its top row first.
    scissor_[1] = t.fbo ? y : int(t.height) - y - h;
    scissor_[2] = w;
    scissor_[3] = h;
}

// Takes a rectangle in design units, y up, and stores it in whole pixels, y down. Edges are
// rounded rather than the size, so touching rectangles share an edge: at 1.5 pixels per unit, 1 to
// 3 becomes 2 to 5.
void GLRenderer::pushClip(const Rect& d) {
    TargetState& t = target();
    float x0 = std::round(d.minX() * t.sx), x1 = std::round(d.maxX() * t.sx);
    float y0 = std::round(t.height - d.maxY() * t.sy), y1 = std::round(t.height - d.minY() * t.sy);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // A nested clip can only narrow its parent. If they do not meet, say 0 to 100 and 150 to 200,
    // the width would be -50; it is held at 0 and applyClip() marks the clip empty.
    if (!t.clips.empty()) {
        const Rect& p = t.clips.back();
        x0 = std::max(x0, p.minX());
        y0 = std::max(y0, p.minY());
        x1 = std::min(x1, p.maxX());
        y1 = std::min(y1, p.maxY());
    }
    t.clips.push_back(Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)));
    applyClip();
}

// Restores the enclosing clip, which was stored already intersected, so nothing is recomputed.
void GLRenderer::popClip() {
    TargetState& t = target();
    WW_ASSERT(!t.clips.empty(), "popClip without a pushClip");
    if (t.clips.empty()) return;
    t.clips.pop_back();
    applyClip();
}

// Moves a texture's picture into a framebuffer so it can be drawn into; a texture that is already
// a target of this renderer is left alone.
bool GLRenderer::makeTarget(Texture* tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return false;
    if (isTarget(tex)) return true;
    takeOver(tex);
    if (!makeCurrent()) return false;
    submit();
    const int w = tex->width(), h = tex->height();
    std::vector<uint8_t> px = tex->takePixels();
    // Fewer than width * height * 4 bytes count as no picture: 64 by 64 needs 16384.
    // captureScreenshot() passes none at all.
    const bool hasPixels = px.size() >= size_t(w) * size_t(h) * 4;
    if (hasPixels) premultiply(px.data(), size_t(w) * size_t(h));
    auto* g = new GpuTexture();
    if (!makeFramebuffer(w, h, hasPixels ? px.data() : nullptr, &g->gl, &g->fbo)) {
        logWarning("[render] cannot make a %dx%d render target", w, h);
        delete g;
        return false;
    }
    // The target holds the picture now; the renderer hands it back as pixels when it goes.
    tex->releasePixels();
    g->owner = this;
    g->texture = tex;
    g->w = w;
    g->h = h;
    g->target = true;
    g->version = tex->version();
    gpuTextures_.push_back(g);
    tex->backendHandle = g;
    tex->backendRelease = &releaseHandle;
    tex->backendVersion = tex->version();
    return true;
}

// `backendRelease` doubles as a type tag: only when it is our releaseHandle may the untyped handle
// be read as a GpuTexture. The owner check then turns away targets of another renderer, whose
// framebuffers mean nothing in this context.
bool GLRenderer::isTarget(const Texture* tex) const {
    if (!tex || !tex->backendHandle || tex->backendRelease != &releaseHandle) return false;
    auto* g = static_cast<const GpuTexture*>(tex->backendHandle);
    return g->owner == this && g->target;
}

// Sends later drawing into `tex` until the matching popTarget(); calls may nest. `pixelsPerUnit`
// scales design units to the texture's pixels.
void GLRenderer::pushTarget(Texture* tex, Vec2 pixelsPerUnit) {
    if (!makeCurrent()) return;
    submit();
    TargetState s;
    if (isTarget(tex)) {
        s.fbo = static_cast<GpuTexture*>(tex->backendHandle)->fbo;
        s.width = float(tex->width());
        s.height = float(tex->height());
        s.sx = pixelsPerUnit.x;
        s.sy = pixelsPerUnit.y;
    } else {
        // Keep begin/end balanced: drawing goes where it went before.
        WW_ASSERT(false, "pushTarget needs a texture made by makeTarget");
        s = target();
    }
    // `s` is a copy, so growing the vector cannot invalidate it. Slots stay after a pop and are
    // refilled field by field, letting the clip list reuse its memory.
    if (++depth_ == targets_.size()) targets_.emplace_back();
    TargetState& t = targets_[depth_];
    t.fbo = s.fbo;
    t.width = s.width;
    t.height = s.height;
    t.sx = s.sx;
    t.sy = s.sy;
    t.clips.assign(s.clips.begin(), s.clips.end());
    applyTarget();
}

void GLRenderer::popTarget() {
    if (!makeCurrent()) return;
    submit();
    WW_ASSERT(depth_ > 0, "popTarget without a pushTarget");
    if (depth_ > 0) --depth_;
    applyTarget();
}

// Clears the whole current target, even inside a clip: glClear obeys the scissor, so that is
// lifted first. Targets hold premultiplied colour, so white at alpha 0.5 clears to 128 / 255 in
// every channel.
void GLRenderer::clearTarget(Color4F c) {
    if (!makeCurrent()) return;
    submit();
    auto ch = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    const unsigned a = ch(c.a);
    setScissor(nullptr);
    gl_->ClearColor(mul255(ch(c.r), a) / 255.0f, mul255(ch(c.g), a) / 255.0f, mul255(ch(c.b), a) / 255.0f,
                    float(a) / 255.0f);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
}

// Reads whichever framebuffer is bound, so callers submit and bind first. Returns premultiplied
// RGBA rows in framebuffer order, or an empty vector on a GL error.
std::vector<uint8_t> GLRenderer::readCurrent(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    gl_->ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (GLenum e = gl_->GetError(); e != GL_NO_ERROR) {
        logWarning("[render] cannot read pixels back: GL error %u", unsigned(e));
        px.clear();
    }
    return px;
}

std::vector<uint8_t> GLRenderer::readTarget(Texture* tex, bool straightAlpha) {
    if (!isTarget(tex) || !makeCurrent()) return {};
    submit();
    gl_->BindFramebuffer(GL_FRAMEBUFFER, static_cast<GpuTexture*>(tex->backendHandle)->fbo);
    // A target's first row is the picture's top: the rows come back upright.
    auto px = readCurrent(tex->width(), tex->height());
    if (straightAlpha) unpremultiply(px);
    // Drawing goes on in the current target, so its framebuffer is bound again; the viewport was
    // not touched.
    gl_->BindFramebuffer(GL_FRAMEBUFFER, target().fbo);
    return px;
}

// Reads the last offscreen frame. Its rows come top first, because setTargetUniforms() flips y for
// any framebuffer, the offscreen frame included.
std::vector<uint8_t> GLRenderer::readPixels() {
    if (!frameFbo_) {
        logWarning("[render] readPixels needs an offscreen renderer; use captureScreenshot for a window");
        return {};
    }
    if (!makeCurrent()) return {};
    submit();
    gl_->BindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    auto px = readCurrent(frameW_, frameH_);
    // The frame is premultiplied over black: its colours are what the screen shows.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, target().fbo);
    return px;
}

// Draws the scene once more into a texture of the output's size instead of reading the window, so
// it serves windows and offscreen renderers alike.
bool captureScreenshot(GLRenderer& r, const std::string& path) {
    Size out = r.outputSize();
    int w = int(out.width), h = int(out.height);
    if (w <= 0 || h <= 0) {
        logWarning("[render] cannot capture \"%s\": the renderer has no surface", path.c_str());
        return false;
    }
    std::vector<uint8_t> px;
    {
        // The block frees the texture, and with it our hold on the target, before the file is
        // written; only `px` outlives it.
        RefPtr<Texture> shot(Texture::createFromPixels(w, h, {}, "(screenshot)"));
        if (!r.makeTarget(shot.get())) return false;
        Size win = Director::get().getWinSize();
        r.pushTarget(shot.get(), {out.width / win.width, out.height / win.height});
        // The texture started without pixels, so it is cleared to the same colour beginFrame()
        // uses.
        r.clearTarget(r.clearColor());
        Director::get().drawScene(r);
        r.popTarget();
        // Premultiplied over black is what the screen shows.
        px = r.readTarget(shot.get(), false);
    }
    if (px.empty()) return false;
    // Image files take colours as straight alpha, so leaving the premultiplied alpha in would
    // darken translucent parts a second time.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::string why;
    if (!writeImage(path, px.data(), w, h, ImageFormat::PNG, &why)) {
        logWarning("[render] cannot write screenshot \"%s\": %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace ww
