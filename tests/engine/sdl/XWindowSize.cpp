// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with gtest's names.
#include "XWindowSize.h"

#ifdef FURBELLIA_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

bool xWindowSize(SDL_Window* window, int& width, int& height) {
#ifndef FURBELLIA_X11
    (void)window, (void)width, (void)height;
    return false;
#else
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
#endif
}
