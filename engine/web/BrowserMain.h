#pragma once

#include <functional>

namespace engine::web {

/// Runs the game in a web page: the browser calls one turn a display frame (requestAnimationFrame), each
/// running the fixed 1/60 s steps that are due and drawing; nothing loops or waits. The page (web/shell.js)
/// mounts the save folder and loads it before this is called, and is told when the game has ended.
/// `createApplication` makes the application; `releaseApplication` destroys it once the game is over.
/// Returns at once.
void runInBrowser(std::function<void()> createApplication, std::function<void()> releaseApplication);

} // namespace engine::web
