// Feeds arbitrary bytes to the particle-file reader: it must return a config or nothing, never crash.
#include "engine/scene/ParticleConfig.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto config = engine::parseParticlePlist(text, "fuzz.plist");
    if (config && config->maxParticles < 0) __builtin_trap();
    return 0;
}
