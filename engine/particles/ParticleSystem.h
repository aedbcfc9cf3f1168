// A particle emitter node built from a shared definition: emission, per-particle motion in the
// gravity or radius mode, and drawing every particle as a textured quad in one batch.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/ParticleDefinition.h"
#include "engine/scene/Node.h"

namespace ww {

class ParticleSystem : public Node {
public:
    // One live particle; positions are in the emitter's own space, relative to its origin.
    struct Particle {
        Vec2 pos;
        Vec2 spawnRef;  // emitter origin at birth: world (free) or parent space (relative)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;  // degrees, clockwise
        float life = 0;                         // seconds left
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float polar = 0, radius = 0, deltaRadius = 0, angularSpeed = 0;  // radians, points, radians/s
    };

    // A system of a .plist asset (or absolute path). A definition that cannot be loaded logs
    // "[particles] cannot load "x": reason" and gives an empty system that never emits or draws.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithDefinition(std::shared_ptr<const ParticleDefinition> def);
    bool initWithDefinition(std::shared_ptr<const ParticleDefinition> def);

    const char* typeName() const override { return "ParticleSystem"; }
    std::string dumpImage() const override;

    // False for the stand-in made when the definition failed to load.
    bool isLoaded() const { return def_ != nullptr; }
    const ParticleDefinition* definition() const { return def_.get(); }

    // Clears every particle and starts emitting from the beginning.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Emitting now.
    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    int getParticleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Removes the node from its parent once it has finished.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // --- emitter values, starting from the definition -------------------------------------
    const ParticleEmitterDef& emitter() const { return cfg_; }
    // Seconds of emission from a reset; -1 forever.
    void setDuration(float s) { cfg_.duration = s < 0 ? -1 : s; }
    float getDuration() const { return cfg_.duration; }
    // Pool capacity, 0..kMaxParticlesCap; extra live particles are dropped.
    void setTotalParticles(int n);
    int getTotalParticles() const { return cfg_.maxParticles; }
    // Particles per second.
    void setEmissionRate(float r) { rate_ = r > 0 ? r : 0; }
    float getEmissionRate() const { return rate_; }
    // Seconds each new particle lives, ± variance.
    void setLife(float s) { cfg_.life = s > 0 ? s : 0; }
    float getLife() const { return cfg_.life; }
    void setLifeVar(float s) { cfg_.lifeVar = s; }
    // Colour of new particles at birth and at death, channels 0..1.
    void setStartColor(Color4F c) { cfg_.startColor = c; }
    Color4F getStartColor() const { return cfg_.startColor; }
    void setStartColorVar(Color4F c) { cfg_.startColorVar = c; }
    void setEndColor(Color4F c) { cfg_.endColor = c; }
    Color4F getEndColor() const { return cfg_.endColor; }
    void setEndColorVar(Color4F c) { cfg_.endColorVar = c; }
    // Quad side of new particles in points; an end size of -1 keeps the start size.
    void setStartSize(float s) { cfg_.startSize = s; }
    void setEndSize(float s) { cfg_.endSize = s; }
    void setAngle(float deg) { cfg_.angle = deg; }
    void setAngleVar(float deg) { cfg_.angleVar = deg; }
    // Gravity mode: launch speed (points/s) and constant acceleration (points/s²).
    void setSpeed(float s) { cfg_.speed = s; }
    void setSpeedVar(float s) { cfg_.speedVar = s; }
    void setGravity(Vec2 g) { cfg_.gravity = g; }
    // ± spawn offset around the emitter origin, points.
    void setPosVar(Vec2 v) { cfg_.positionVar = v; }
    void setPositionType(PositionType t) { cfg_.positionType = t; }
    PositionType getPositionType() const { return cfg_.positionType; }
    void setBlendFunc(BlendFunc b) { cfg_.blend = b; }
    BlendFunc getBlendFunc() const { return cfg_.blend; }
    void setTexture(Texture* t) { texture_ = t; }
    Texture* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const AffineTransform& world) override;

    // Builds the quads for `world` into vertices() without drawing (for checks and measuring; draw
    // writes straight into the renderer's storage).
    void buildVertices(const AffineTransform& world);
    const std::vector<Vertex>& vertices() const { return vertices_; }
    // True when, under `world`, this system draws one point sprite a particle on `r`: its
    // particles never turn, its picture has a clear border (see Texture::hasClearBorder), the node
    // only scales them, and `r` draws points of their sizes.
    bool drawsAsPoints(Renderer& r, const AffineTransform& world) const;

private:
    // Every particle, in pool order: four vertices as quads, or one as a point.
    void writeQuads(const AffineTransform& world, Vertex* out) const;
    void writePoints(const AffineTransform& world, PointVertex* out) const;
    void spawn(Vec2 ref);
    Vec2 spawnReference() const;

    std::shared_ptr<const ParticleDefinition> def_;
    std::string file_;  // what create() was asked for, also when it failed
    ParticleEmitterDef cfg_;
    RefPtr<Texture> texture_;
    float rate_ = 0;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    double elapsed_ = 0;
    double emitAcc_ = 0;
    bool active_ = false;
    bool autoRemove_ = false;
};

}  // namespace ww
