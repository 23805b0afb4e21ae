#pragma once

namespace engine {

/// Runs the application the way the command line asks: a window, or headless with a script, a trace and
/// captures (see README "Automation"). Returns the process exit status (2 for a bad option or script line).
int runApplication(int argc, char** argv);

} // namespace engine
