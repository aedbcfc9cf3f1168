// Feeds arbitrary text to the particle definition parser, then runs and draws what it accepts:
// every input must be accepted or refused with a reason, never crash or overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto def = std::make_shared<ww::ParticleDefinition>();
    std::string why;
    if (!ww::parseParticleDefinition(text, "fuzz.plist", "", def.get(), &why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (def->emitter.maxParticles < 0 || def->emitter.maxParticles > ww::kMaxParticlesCap) __builtin_trap();
    {
        ww::RefPtr<ww::ParticleSystem> p(ww::ParticleSystem::createWithDefinition(def));
        p->setTotalParticles(std::min(def->emitter.maxParticles, 512));
        for (int i = 0; i < 20; ++i) p->update(1.0f / 30);
        p->buildVertices(ww::AffineTransform::identity());
        if (p->vertices().size() != size_t(p->getParticleCount()) * 4) __builtin_trap();
    }
    ww::AutoreleasePool::drain();
    return 0;
}
