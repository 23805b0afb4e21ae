#pragma once

#include "engine/runtime/RunConfig.h"

#include <functional>

namespace engine::web {

/// Runs the game in a web page: the browser calls one turn a display frame (requestAnimationFrame), each
/// running the fixed 1/60 s steps that are due and drawing; nothing loops or waits. The page (web/shell.js)
/// mounts the save folder and loads it before this is called, and is told when the game has ended.
/// `config` is what the game says of itself; `createApplication` makes the application;
/// `releaseApplication` destroys it once the game is over. Returns at once.
void runInBrowser(const RunConfig& config, std::function<void()> createApplication,
                  std::function<void()> releaseApplication);

} // namespace engine::web
