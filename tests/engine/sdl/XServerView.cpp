// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with gtest's names.
#include "XServerView.h"

#ifdef ENGINE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#ifdef ENGINE_X11
namespace {

/// The X window behind `window` and its size as the X server has it, once the server has done what was asked.
bool xWindowOf(SDL_Window* window, Display*& display, ::Window& xWindow, int& width, int& height) {
    // The struct's version must be set before the call below, because SDL checks it to know which
    // layout the caller was built with.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // The subsystem is checked before anything is read from the union in `info`, whose X11 members
    // mean nothing under another video driver.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    // Waits until the server has handled the requests queued so far, so a resize just asked for
    // shows in the attributes. False leaves waiting events in the queue for SDL to read.
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xWindow, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

} // namespace
#endif

bool xWindowSize(SDL_Window* window, int& width, int& height) {
#ifndef ENGINE_X11
    (void)window, (void)width, (void)height;
    return false;
#else
    Display* display = nullptr;
    ::Window xWindow = 0;
    return xWindowOf(window, display, xWindow, width, height);
#endif
}

bool xWindowPixels(SDL_Window* window, std::vector<std::uint8_t>& rgba, int& width, int& height) {
#ifndef ENGINE_X11
    (void)window, (void)rgba, (void)width, (void)height;
    return false;
#else
    Display* display = nullptr;
    ::Window xWindow = 0;
    if (!xWindowOf(window, display, xWindow, width, height)) return false;
    XImage* image = XGetImage(display, xWindow, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    // Four bytes a pixel, with no padding between rows. The caller's vector is untouched on the
    // failures above.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            std::uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // The mask picks the channel and its count of trailing zeros shifts it down: with a
            // red mask of 0xff0000, pixel 0x336699 gives 0x33. Values are not widened, so full
            // range needs channels of eight bits.
            out[0] = static_cast<std::uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = static_cast<std::uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = static_cast<std::uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            out[3] = 255;
        }
    XDestroyImage(image);
    return true;
#endif
}
