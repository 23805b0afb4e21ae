#pragma once

#include <string>

struct SDL_Renderer;

namespace engine::sdl {

/// The SDL render driver that the environment variable `variable` (the program's <NAME>_RENDERER) names
/// ("software", or a driver this SDL was built with, such as "opengl" or "opengles2"), or an empty string for
/// the default choice. A name SDL does not know is logged once, with the names it accepts, and treated as
/// unset: a typo must not leave a window black.
std::string rendererFromEnvironment(const std::string& variable);

/// The name OpenGL gives its renderer when `renderer` is SDL's OpenGL one and Mesa draws it on the CPU
/// (llvmpipe, as on a computer without a graphics card); empty otherwise. The renderer's context must be
/// current (it is once the renderer is made).
std::string openGlInSoftware(SDL_Renderer* renderer);

} // namespace engine::sdl
