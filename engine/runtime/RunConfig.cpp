/*
 * Forms an environment variable name by upper-casing letters, keeping digits and replacing other
 * characters: "my-game" with "RENDERER" gives MY_GAME_RENDERER.
 */
#include "engine/runtime/RunConfig.h"

#include <cctype>

namespace engine {

std::string programEnvironment(const RunConfig& config, const std::string& what) {
    std::string name;
    for (char c : config.programName)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    return name + "_" + what;
}

} // namespace engine
