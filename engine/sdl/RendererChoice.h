#pragma once

#include <string>

namespace engine::sdl {

/// The SDL render driver that the environment variable `variable` (the program's <NAME>_RENDERER) names
/// ("software", or a driver this SDL was built with, such as "opengl" or "opengles2"), or an empty string for
/// the default choice. A name SDL does not know is logged once, with the names it accepts, and treated as
/// unset: a typo must not leave a window black.
std::string rendererFromEnvironment(const std::string& variable);

} // namespace engine::sdl
