// Temporary: stands in for the particle-file reader until engine/scene/ParticlePlist.cpp is in the tree. It
// is weak, so the real reader replaces it as soon as it is linked.
#include "engine/base/Log.h"
#include "engine/scene/ParticleConfig.h"

namespace engine {

__attribute__((weak)) std::optional<ParticleConfig> parseParticlePlist(const std::string&,
                                                                       const std::string& fileNameForLog) {
    log("particles", "no particle reader in this build: " + fileNameForLog);
    return std::nullopt;
}

} // namespace engine
