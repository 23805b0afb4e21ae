#pragma once

#include <functional>

namespace engine {

/// Runs the application the way the command line asks: a window, or headless with a script, a trace and
/// captures (see README "Automation"). Returns the process exit status (2 for a bad option or script line).
/// `createApplication`, when given, makes the application once the trace is open; otherwise it must exist
/// already.
int runApplication(int argc, char** argv, std::function<void()> createApplication = {});

} // namespace engine
