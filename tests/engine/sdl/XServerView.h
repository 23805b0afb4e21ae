#pragma once

#include <SDL.h>
#include <cstdint>
#include <vector>

/// The size of `window` as the X server has it (which SDL may not know), or false when it is no X window.
bool xWindowSize(SDL_Window* window, int& width, int& height);

/// The pixels of `window` as the X server shows them (RGBA, rows from the top), or false when it is no X
/// window or they cannot be read.
bool xWindowPixels(SDL_Window* window, std::vector<std::uint8_t>& rgba, int& width, int& height);
