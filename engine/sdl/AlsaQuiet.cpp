#include "engine/sdl/AlsaQuiet.h"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define ENGINE_ALSA_QUIET 1
#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#endif

namespace engine::sdl {

#ifdef ENGINE_ALSA_QUIET
namespace {

/// Whether SDL may open its audio through ALSA: no driver named, or alsa among those named.
bool alsaMayBeTheDriver() {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    if (!named || !*named) return true;
    std::string drivers(named);
    for (char& c : drivers)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return drivers.find("alsa") != std::string::npos;
}

// snd_lib_error_handler_t, as alsa/error.h declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietAlsaErrors() {
    static bool done = false;
    if (done || !alsaMayBeTheDriver()) return;
    done = true;
    // The name SDL loads, so its dlopen finds this copy, handler and all. Never closed: SDL may load and let
    // go of the library more than once, and the handler must outlast every time.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return; // no ALSA on this machine: SDL cannot use it either
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&discardAlsaError);
}
#else
void quietAlsaErrors() {}
#endif

} // namespace engine::sdl
