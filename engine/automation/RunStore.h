#pragma once

#include "engine/automation/Options.h"
#include "engine/services/KeyValueStore.h"

#include <memory>
#include <string>

namespace engine::automation {

/// The saved game a run plays on: the file `--store` names; else the real save in `saveFolder` (the
/// window's); else, for a host with no save folder (headless runs), a fresh store in memory, so tests, demos
/// and the documented examples never touch a child's save. `--set` values are written into it before anything
/// runs.
std::unique_ptr<KeyValueStore> openRunStore(const Options& options, const std::string& saveFolder);

} // namespace engine::automation
