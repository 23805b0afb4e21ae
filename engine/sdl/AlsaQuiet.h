#pragma once

namespace engine::sdl {

/// On a machine without a sound card ALSA prints its own error lines (eight of them, "ALSA lib ...") before
/// SDL reports the device it could not open, which the player then says once as "no sound". Where SDL may
/// pick ALSA (SDL_AUDIODRIVER unset or naming alsa), this loads the same libasound SDL loads and gives it an
/// error handler that prints nothing; elsewhere, or without libasound, it does nothing. Call it before SDL's
/// audio starts. The library stays loaded, with its handler, for the rest of the process.
void quietAlsaErrors();

} // namespace engine::sdl
