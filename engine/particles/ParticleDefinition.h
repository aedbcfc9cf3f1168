// Particle emitter definitions read from the designer's XML .plist files: the emitter values, and
// the texture resolved from the file name or the embedded image. Parsed once per file and shared.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace ww {


// Pool size limit: keeps one draw batch within 16-bit indices and a broken file from taking the memory.
constexpr int kMaxParticlesCap = 16384;

// Sane ranges of a definition's values: a file beyond them is clamped (with a log line), so the worst
// definition still costs a bounded frame: at most kMaxParticlesCap quads, none wider than
// kMaxParticleSize, together covering at most kMaxParticleCoverage square points.
constexpr float kMaxParticleSize = 1024;       // points across (the design screen's width)
constexpr float kMaxParticleLife = 60;         // seconds, base and variance each
constexpr float kMaxEmissionRate = 100000;     // particles per second
constexpr float kMaxParticleSpeed = 10000;     // points/s, base and variance each
constexpr float kMaxParticleAccel = 100000;    // points/s² (gravity, radial, tangential)
constexpr float kMaxParticleRadius = 10000;    // points (radius mode)
constexpr float kMaxParticleTurn = 36000;      // degrees/s (radius mode)
constexpr double kMaxParticleCoverage = 16.0 * 1024 * 768;  // square points: sixteen design screens

enum class EmitterMode { Gravity = 0, Radius = 1 };
// What already emitted particles do when the emitter or its parents move.
enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

// The values of one emitter. Every "…Var" is a ± half range around its base value.
struct ParticleEmitterDef {
    EmitterMode mode = EmitterMode::Gravity;
    int maxParticles = 0;              // pool capacity
    float duration = -1;               // seconds of emission; -1 forever
    float emissionRate = 0;            // particles/s; 0 means maxParticles / life
    float life = 0, lifeVar = 0;       // seconds
    float angle = 0, angleVar = 0;     // degrees, 0 = +x, 90 = up
    Vec2 sourcePosition;               // designer canvas position (informational)
    Vec2 positionVar;                  // ± spawn offset per axis, points
    PositionType positionType = PositionType::Free;
    float yFlip = 1;                   // -1 when the designer's y axis pointed down

    // Gravity mode.
    float speed = 0, speedVar = 0;                  // points/s
    Vec2 gravity;                                   // points/s²
    float radialAccel = 0, radialAccelVar = 0;      // points/s², positive pushes outward
    float tangentialAccel = 0, tangentialAccelVar = 0;  // points/s², positive is counter-clockwise
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;  // points ("maxRadius")
    float endRadius = 0, endRadiusVar = 0;      // points ("minRadius"); -1 keeps the start radius
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees/s

    float startSize = 0, startSizeVar = 0;  // points
    float endSize = -1, endSizeVar = 0;     // points; -1 keeps the start size
    float startSpin = 0, startSpinVar = 0;  // degrees, clockwise
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};

    BlendFunc blend = BlendFunc::alpha();
};

// A parsed file: shared, never changed after loading.
struct ParticleDefinition {
    std::string name;
    ParticleEmitterDef emitter;
    std::string textureFileName;
    RefPtr<Texture> texture;  // null draws plain coloured squares
};

// Where the texture comes from when a file has both a name and embedded data.
enum class ParticleTextureSource { PreferFile, PreferEmbedded };

// Parses plist text. `baseDir` is the folder the texture name is relative to ("" for asset names).
// False with a reason when the text is not a usable emitter; `warnings` gets non-fatal notes.
bool parseParticleDefinition(std::string_view xml, const std::string& name, const std::string& baseDir,
                             ParticleDefinition* out, std::string* why,
                             std::vector<std::string>* warnings = nullptr);

// Base64 (whitespace ignored), then gzip or zlib inflated when the bytes say so. False on corrupt data.
bool decodeEmbeddedImage(std::string_view base64, std::vector<uint8_t>* bytes, std::string* why);

namespace particles {

// The definition of an asset name or absolute path, loaded on first use; null after a log line
// "[particles] cannot load "x": reason". Failures are not cached, so a fixed file loads later.
std::shared_ptr<const ParticleDefinition> loadDefinition(const std::string& file);
void setTextureSource(ParticleTextureSource s);
ParticleTextureSource textureSource();
// Forgets every cached definition (tests, low memory); live systems keep theirs.
void purgeCache();
size_t cachedCount();

}  // namespace particles

}  // namespace ww
