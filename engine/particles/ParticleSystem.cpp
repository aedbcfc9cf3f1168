// Emission by accumulated time, explicit Euler motion per mode, linear colour/size/spin over life.
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Texture.h"

namespace ww {

namespace {

// Uniform in [-1, 1]: every variance is a ± half range.
inline float r11() { return random::unit() * 2.0f - 1.0f; }

inline float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. An input of 1 gives 255.5, which is
// cut to 255 and cannot wrap.
inline uint8_t toByte(float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); }

// Each channel has its own random draw, so a variance can shift the hue as well as the brightness.
Color4F sampleColor(Color4F base, Color4F var) {
    return {clamp01(base.r + var.r * r11()), clamp01(base.g + var.g * r11()), clamp01(base.b + var.b * r11()),
            clamp01(base.a + var.a * r11())};
}

}  // namespace

// initWithDefinition takes file_ only from a definition, so it is set here as well: a system whose
// file did not load still reports the name in dumpImage.
ParticleSystem* ParticleSystem::create(const std::string& plist) {
    ParticleSystem* p = createWithDefinition(particles::loadDefinition(plist));
    p->file_ = plist;
    return p;
}

ParticleSystem* ParticleSystem::createWithDefinition(std::shared_ptr<const ParticleDefinition> def) {
    auto* p = new ParticleSystem();
    p->initWithDefinition(std::move(def));
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithDefinition(std::shared_ptr<const ParticleDefinition> def) {
    def_ = std::move(def);
    if (def_) file_ = def_->name;
    particles_.clear();
    if (!def_) {
        // The empty stand-in: nothing to emit, already finished.
        cfg_ = ParticleEmitterDef{};
        active_ = false;
        return true;
    }
    // A copy, so setTotalParticles changes this system only and not the definition shared with
    // others.
    cfg_ = def_->emitter;
    texture_ = def_->texture.get();
    const float life = cfg_.life;
    // Without an explicit rate the pool fills over one lifetime: 100 particles living 2 seconds
    // give 50 per second. A life of 0 gives a rate of 0, and update then emits nothing.
    if (cfg_.emissionRate > 0) rate_ = cfg_.emissionRate;
    else rate_ = life > 0 ? float(cfg_.maxParticles) / life : 0;
    particles_.reserve(size_t(cfg_.maxParticles));
    active_ = true;
    elapsed_ = emitAcc_ = 0;
    return true;
}

std::string ParticleSystem::dumpImage() const { return file_; }

// Shrinking drops live particles from the end of the vector at once. The upper limit is what keeps
// the indices in draw within 16 bits.
void ParticleSystem::setTotalParticles(int n) {
    n = std::clamp(n, 0, kMaxParticlesCap);
    cfg_.maxParticles = n;
    if (particles_.size() > size_t(n)) particles_.resize(size_t(n));
}

void ParticleSystem::resetSystem() {
    if (!def_) return;
    active_ = true;
    elapsed_ = 0;
    emitAcc_ = 0;
    particles_.clear();
}

// Ends births only; update goes on moving the live particles until they die.
void ParticleSystem::stopSystem() { active_ = false; }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Gives the emitter's origin in the space a particle stays fixed to: the world for Free, the
// parent for Relative. Grouped needs no record, because buildVertices uses the emitter's current
// position.
Vec2 ParticleSystem::spawnReference() const {
    switch (cfg_.positionType) {
        case PositionType::Free: return nodeToWorldTransform().apply({0, 0});
        case PositionType::Relative: return nodeToParentTransform().apply({0, 0});
        case PositionType::Grouped: break;
    }
    return {};
}

void ParticleSystem::spawn(Vec2 ref) {
    const ParticleEmitterDef& e = cfg_;
    Particle p;
    p.life = std::max(0.0f, e.life + e.lifeVar * r11());
    p.pos = {e.positionVar.x * r11(), e.positionVar.y * r11()};
    p.spawnRef = ref;
    // Each rate of change is the whole change divided by the life. A life of 0 gives rates of 0
    // instead of infinities, and the next update removes the particle.
    const float inv = p.life > 0 ? 1.0f / p.life : 0.0f;

    p.color = sampleColor(e.startColor, e.startColorVar);
    Color4F end = sampleColor(e.endColor, e.endColorVar);
    p.deltaColor = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                    (end.a - p.color.a) * inv};

    // Never wider than kMaxParticleSize, whatever a setter was given (NaN gives 0).
    p.size = std::min(kMaxParticleSize, std::max(0.0f, e.startSize + e.startSizeVar * r11()));
    if (e.endSize != -1) {
        float endSize = std::min(kMaxParticleSize, std::max(0.0f, e.endSize + e.endSizeVar * r11()));
        p.deltaSize = (endSize - p.size) * inv;
    }

    float rot0 = e.startSpin + e.startSpinVar * r11();
    float rot1 = e.endSpin + e.endSpinVar * r11();
    p.rotation = rot0;
    p.deltaRotation = (rot1 - rot0) * inv;

    float theta = degToRad(e.angle + e.angleVar * r11());
    if (e.mode == EmitterMode::Gravity) {
        float v = e.speed + e.speedVar * r11();
        p.dir = {std::cos(theta) * v, std::sin(theta) * v};
        p.radialAccel = e.radialAccel + e.radialAccelVar * r11();
        p.tangentialAccel = e.tangentialAccel + e.tangentialAccelVar * r11();
        // Negated because atan2 counts counter-clockwise and rotation clockwise: a particle flying
        // at 90 degrees gets a rotation of -90.
        if (e.rotationIsDir) p.rotation = -radToDeg(std::atan2(p.dir.y, p.dir.x));
    } else {
        p.radius = e.startRadius + e.startRadiusVar * r11();
        if (e.endRadius != -1) {
            float r1 = e.endRadius + e.endRadiusVar * r11();
            p.deltaRadius = (r1 - p.radius) * inv;
        }
        // The particle sits opposite its polar angle, hence the minus signs below: polar 0 with
        // radius 100 puts it at (-100, 0). This position replaces the random offset set above.
        p.polar = theta;
        p.angularSpeed = degToRad(e.rotatePerSecond + e.rotatePerSecondVar * r11());
        // Place it at once, so a particle is never drawn at the origin before its first step.
        p.pos = {-std::cos(p.polar) * p.radius, -std::sin(p.polar) * p.radius * e.yFlip};
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (isFinished() && autoRemove_ && parent_) {
        // Keep this node alive until the frame ends: the parent may hold the last reference.
        retain();
        autorelease();
        removeFromParent();
        return;
    }
    if (!def_) return;

    const ParticleEmitterDef& e = cfg_;
    const float yFlip = e.yFlip;
    const bool gravityMode = e.mode == EmitterMode::Gravity;
    // Without radial or tangential acceleration the pull is gravity alone: no length to take.
    const bool turning = e.radialAccel != 0 || e.radialAccelVar != 0 || e.tangentialAccel != 0 ||
                         e.tangentialAccelVar != 0;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravityMode) {
            Vec2 acc = e.gravity;
            if (turning) {
                float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
                Vec2 n = len > 0 ? Vec2{p.pos.x / len, p.pos.y / len} : Vec2{};
                acc = {n.x * p.radialAccel - n.y * p.tangentialAccel + e.gravity.x,
                       n.y * p.radialAccel + n.x * p.tangentialAccel + e.gravity.y};
            }
            p.dir += acc * dt;
            p.pos.x += p.dir.x * dt;
            p.pos.y += p.dir.y * dt * yFlip;
        } else {
            p.polar += p.angularSpeed * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.polar) * p.radius, -std::sin(p.polar) * p.radius * yFlip};
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Births come after the step: a new particle shows at its spawn point, and deaths free room first.
    if (active_ && rate_ > 0) {
        int room = cfg_.maxParticles - int(particles_.size());
        if (room > 0) {
            emitAcc_ += dt;
            double want = std::floor(emitAcc_ * double(rate_));
            int n = want >= double(room) ? room : int(want);
            Vec2 ref = n > 0 ? spawnReference() : Vec2{};
            for (int i = 0; i < n; ++i) spawn(ref);
            emitAcc_ -= double(n) / double(rate_);
            // A full pool owes nothing: no catch-up burst once particles die.
            if (n == room) emitAcc_ = std::min(emitAcc_, 1.0 / double(rate_));
        }
    }
    if (active_) {
        elapsed_ += dt;
        if (cfg_.duration >= 0 && elapsed_ >= double(cfg_.duration)) active_ = false;
    }
}

namespace {

// What every particle's vertices share: where its origin lands and its tint.
struct Placement {
    AffineTransform world, parentWorld;
    PositionType type;
    float tr, tg, tb, ta;
    Vec2 centre(const ParticleSystem::Particle& p) const {
        Vec2 c{world.a * p.pos.x + world.c * p.pos.y, world.b * p.pos.x + world.d * p.pos.y};
        if (type == PositionType::Free) c += p.spawnRef;
        else if (type == PositionType::Relative) c += parentWorld.apply(p.spawnRef);
        else c += Vec2{world.tx, world.ty};
        return c;
    }
    Color4B colour(const ParticleSystem::Particle& p) const {
        return {toByte(p.color.r * tr), toByte(p.color.g * tg), toByte(p.color.b * tb), toByte(p.color.a * ta)};
    }
};

}  // namespace

void ParticleSystem::writeQuads(const AffineTransform& world, Vertex* out) const {
    // Where each particle's origin lands, per position type (see spawnReference).
    const Placement at{world, parentToNodeTransform().concat(world), cfg_.positionType, color_.r / 255.0f,
                       color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    for (const Particle& p : particles_) {
        const Vec2 c = at.centre(p);
        float h = p.size * 0.5f;
        // Spin is clockwise-positive, so the quad turns by -rotation in y-up space.
        float cs = h, sn = 0;
        if (p.rotation != 0) {
            float rad = -degToRad(p.rotation);
            cs = std::cos(rad) * h;
            sn = std::sin(rad) * h;
        }
        // Local half-edges (cs, sn) and (-sn, cs) through the linear part of the transform.
        Vec2 u{world.a * cs + world.c * sn, world.b * cs + world.d * sn};
        Vec2 v{-world.a * sn + world.c * cs, -world.b * sn + world.d * cs};
        const Color4B col = at.colour(p);
        // Bottom-left, bottom-right, top-left, top-right; texture rows run top to bottom.
        out[0] = {c - u - v, col, {0, 1}};
        out[1] = {c + u - v, col, {1, 1}};
        out[2] = {c - u + v, col, {0, 0}};
        out[3] = {c + u + v, col, {1, 0}};
        out += 4;
    }
}

void ParticleSystem::writePoints(const AffineTransform& world, PointVertex* out) const {
    const Placement at{world, parentToNodeTransform().concat(world), cfg_.positionType, color_.r / 255.0f,
                       color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    const float scale = world.a;
    for (const Particle& p : particles_) *out++ = {at.centre(p), at.colour(p), p.size * scale};
}

bool ParticleSystem::drawsAsPoints(Renderer& r, const AffineTransform& world) const {
    const ParticleEmitterDef& e = cfg_;
    // A turned particle is a turned quad; a point never turns.
    if (e.startSpin != 0 || e.startSpinVar != 0 || e.endSpin != 0 || e.endSpinVar != 0 ||
        (e.rotationIsDir && e.mode == EmitterMode::Gravity))
        return false;
    // A point's edges may take a pixel column its quad leaves out, or the other way round: only a
    // picture whose border is clear (a round one) makes that invisible.
    if (!texture_ || !texture_->hasClearBorder()) return false;
    // Nor does it shear, stretch, mirror or turn with the node: only a plain scale keeps it a square.
    const float s = world.a;
    if (!(s > 0) || std::fabs(world.d - s) > 1e-5f * s || std::fabs(world.b) > 1e-6f * s ||
        std::fabs(world.c) > 1e-6f * s)
        return false;
    // Every size a particle can take over its life lies between its start and end sizes.
    auto range = [](float base, float var, float* lo, float* hi) {
        *lo = std::clamp(base - std::fabs(var), 0.0f, kMaxParticleSize);
        *hi = std::clamp(base + std::fabs(var), 0.0f, kMaxParticleSize);
    };
    float lo = 0, hi = 0;
    range(e.startSize, e.startSizeVar, &lo, &hi);
    if (e.endSize != -1) {
        float lo1 = 0, hi1 = 0;
        range(e.endSize, e.endSizeVar, &lo1, &hi1);
        lo = std::min(lo, lo1), hi = std::max(hi, hi1);
    }
    return r.drawsPoints(lo * s, hi * s);
}

void ParticleSystem::buildVertices(const AffineTransform& world) {
    vertices_.resize(particles_.size() * 4);
    writeQuads(world, vertices_.data());
}

void ParticleSystem::draw(Renderer& r, const AffineTransform& world) {
    if (particles_.empty() || r.isNull() || opacity_ == 0) return;
    // Scale 0 is how the game hides emitters; nothing would be visible.
    if (world.a == 0 && world.b == 0 && world.c == 0 && world.d == 0) return;
    // The pool never holds more than one batch takes (kMaxParticlesCap).
    const int count = std::min(int(particles_.size()), kMaxQuadsInPlace);
    if (drawsAsPoints(r, world)) {
        if (PointVertex* out = r.beginPoints(texture_.get(), cfg_.blend, count)) {
            writePoints(world, out);
            r.endPoints(count);
        }
        return;
    }
    if (Vertex* out = r.beginQuads(texture_.get(), cfg_.blend, count)) {
        writeQuads(world, out);
        r.endQuads(count);
    }
}

}  // namespace ww
