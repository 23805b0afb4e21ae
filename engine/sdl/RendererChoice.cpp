#include "engine/sdl/RendererChoice.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace engine::sdl {

std::string rendererFromEnvironment(const std::string& variable) {
    const char* wanted = std::getenv(variable.c_str());
    if (!wanted || !*wanted) return {};
    std::vector<std::string> accepted = {"software"};
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name &&
            std::find(accepted.begin(), accepted.end(), info.name) == accepted.end())
            accepted.emplace_back(info.name);
    }
    if (std::find(accepted.begin(), accepted.end(), wanted) != accepted.end()) return wanted;
    std::string names;
    for (const auto& name : accepted) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    log("render",
        variable + "='" + wanted + "' names no renderer (accepted: " + names + "); using the default");
    return {};
}

} // namespace engine::sdl
