#pragma once

#include "engine/runtime/RunConfig.h"

#include <functional>

namespace engine::sdl {

/// The desktop's main loop: runs the game the way the command line asks, in a window or headless with a
/// script, a trace and captures (see docs/automation.md), and returns the process exit status (2 for a bad
/// option or script line). `config` is what the game says of itself (design size, title, the save's names);
/// `createApplication`, when given, makes the application once the trace is open; otherwise it must exist
/// already. The desktop owns its call stack, so it turns the frame loop itself and
/// sleeps between a window's frames.
int runDesktop(int argc, char** argv, const RunConfig& config, std::function<void()> createApplication = {});

} // namespace engine::sdl
