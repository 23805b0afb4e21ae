#pragma once

#include "engine/automation/Options.h"
#include "engine/automation/Script.h"
#include "engine/services/KeyValueStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine::automation {

/// Takes what a recording's header says about its start (scene, date, seed) into the options, where the
/// command line has not said otherwise: a plain replay begins the way the recorded run began.
void takeHeader(Options& options, const ScriptHeader& header);

/// Where the saved game of a run lives: the file `--store` names; else the real save, `saveFileName` in
/// `saveFolder` (the window's); else (a host with no save folder: headless runs) nowhere, a fresh store in
/// memory, so tests, demos and the documented examples never touch a child's save. A recording that names its
/// saved values replays on those, in memory, whatever `--store` says, unless `--write-store` asks for the
/// file.
std::string runStorePath(const Options& options, const ScriptHeader& header, const std::string& saveFolder,
                         const std::string& saveFileName);

/// Opens the store at `path` (empty: in memory), writes the header's saved values into it, then `--set`'s.
std::unique_ptr<KeyValueStore> openRunStore(const Options& options, const ScriptHeader& header,
                                            const std::string& path);

/// Every value `store` (opened by openRunStore at `path`) holds, for a recording's header.
std::map<std::string, int32_t> savedValues(KeyValueStore& store, const std::string& path);

} // namespace engine::automation
