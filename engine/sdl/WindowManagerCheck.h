#pragma once

#include <SDL.h>

namespace engine::sdl {

/// True when `window` is on an X display where no window manager runs (a bare X server, a kiosk). SDL's full
/// screen is a request to the window manager there: with none, SDL takes the new size as granted while the
/// window keeps its old one, and the picture no longer matches the window.
bool onX11WithoutWindowManager(SDL_Window* window);

} // namespace engine::sdl
