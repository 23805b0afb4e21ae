#pragma once

#include <functional>

namespace engine::web {

/// Runs the application in a web page: the browser calls one frame at a time (requestAnimationFrame), each
/// running the fixed 1/60 s steps that are due, then drawing. The page (web/shell.js) mounts the save folder
/// and loads it before this is called. `createApplication` makes the application. Returns at once; the page
/// is told when the game has ended.
void runInBrowser(std::function<void()> createApplication);

} // namespace engine::web
