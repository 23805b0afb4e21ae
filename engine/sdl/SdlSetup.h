#pragma once

#include "engine/base/Types.h"

#include <SDL_stdinc.h>

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine::sdl {

/// Picks SDL's renderer for a window: the one `named` (as the environment names it, rendererFromEnvironment;
/// "software" for exact, repeatable pixels), else the accelerated one, else software. Sanitizer builds draw
/// headless captures in software: Mesa's GL driver leaks a few kilobytes by itself, which the leak checker
/// would blame on every run.
SDL_Renderer* createRenderer(SDL_Window* window, bool vsync, bool headless, const std::string& named);

/// SDL's own software renderer for a window (`flags` besides SDL_RENDERER_SOFTWARE), drawing into the
/// window's surface in memory.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window, Uint32 flags);

/// Hands the system back the free pages the allocator still holds among its used ones. Worth it after a
/// screen's pictures go: the many small ones leave holes the next screen's would otherwise stack on top of.
void releaseFreedMemory();

/// A window's size in its own units (SDL_GetWindowSize), which a host's view maps the design area onto.
Size windowSize(SDL_Window* window);

/// Closes the fonts, SDL_ttf and SDL itself, whatever of them was opened.
void quitSdl();

/// Where the desktop keeps the saved game: the folder `name` in $XDG_DATA_HOME, else in ~/.local/share.
std::string desktopSaveFolder(const std::string& name);

} // namespace engine::sdl
