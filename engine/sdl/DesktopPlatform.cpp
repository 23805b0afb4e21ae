/*
 * Serves the game's platform requests through SDL, and stops the run through the Director instead
 * of killing the process.
 */
#include "engine/sdl/DesktopPlatform.h"

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

#include <SDL.h>

namespace engine::sdl {

void DesktopPlatform::openUrl(const std::string& url) {
    if (!openLinks_) return;
    if (SDL_OpenURL(url.c_str()) != 0) log("platform", "cannot open " + url + ": " + SDL_GetError());
}

bool DesktopPlatform::callStaticVoidJavaMethod(const std::string&, const std::string&, const std::string&) {
    return false;
}

void DesktopPlatform::exitProcess(int status) {
    // The first request wins: exitProcess(3) followed by exitProcess(0) leaves 3.
    if (!exitStatus_) exitStatus_ = status;
    Director::getInstance()->end();
}

} // namespace engine::sdl
