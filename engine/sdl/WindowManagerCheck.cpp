/*
 * Asks the X server whether a window manager has left its mark on the root window; without X11
 * built in, or on another video driver, the answer is false.
 */
#include "engine/sdl/WindowManagerCheck.h"

#ifdef ENGINE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

bool onX11WithoutWindowManager(SDL_Window* window) {
#ifdef ENGINE_X11
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // A window manager that follows the freedesktop.org hints names its check window on the root window.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data);
    // A missing property also returns Success, with type None and count 0, so the status alone
    // proves nothing.
    bool managed = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return !managed;
#else
    (void)window;
    return false;
#endif
}

} // namespace engine::sdl
