#pragma once

#include <string>

namespace engine::sdl {

/// The SDL render driver that FURBELLIA_RENDERER names ("software", or a driver this SDL was built with, such
/// as "opengl" or "opengles2"), or an empty string for the default choice. A name SDL does not know is
/// logged once, with the names it accepts, and treated as unset: a typo must not leave a window black.
std::string rendererFromEnvironment();

} // namespace engine::sdl
