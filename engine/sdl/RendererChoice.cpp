/*
 * Picks an SDL render driver by name and recognises an OpenGL renderer that runs on the CPU.
 * Neither function keeps state, and both answer with an empty string when there is nothing to
 * report. The first can run before a renderer exists, while the second questions one already made.
 */
#include "engine/sdl/RendererChoice.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine::sdl {

std::string rendererFromEnvironment(const std::string& variable) {
    const char* wanted = std::getenv(variable.c_str());
    if (!wanted || !*wanted) return {};
    // Accepted even if SDL does not list it; the loop skips names already present, so the log
    // shows each once.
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

std::string openGlInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The order matters: the name is compared only after SDL has filled `info`.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so this code needs no OpenGL library at link time.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return {};
    // Mesa's rasterisers that run on the CPU.
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(name, software)) return name;
    return {};
}

} // namespace engine::sdl
