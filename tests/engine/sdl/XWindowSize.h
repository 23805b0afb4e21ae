#pragma once

#include <SDL.h>

/// The size of `window` as the X server has it (which SDL may not know), or false when it is no X window.
bool xWindowSize(SDL_Window* window, int& width, int& height);
