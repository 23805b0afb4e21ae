#pragma once

#include "engine/automation/Options.h"

#include <string>

namespace engine::automation {

/// Whether `path` is the store at `storePath` or one of the files SQLite and the game keep beside it (its
/// write-ahead log, its index, its lock), whatever the spelling (relative, through links). Nothing is the
/// store of a run without a store file (`storePath` empty).
bool isStoreFile(const std::string& path, const std::string& storePath);

/// Why the run's outputs would write over its saved game (`--trace`, `--record` or `--capture` naming the
/// store or a file beside it, which also covers the store naming one of them) or the store over its script,
/// as a message for the command line; empty when they do not meet.
std::string outputOverStore(const Options& options, const std::string& storePath);

} // namespace engine::automation
