#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The assets folder a run uses when no `--assets` is given. An installed binary reads the folder its install
/// put beside it (`bin/../share/<program>/assets`, the path from the binary's folder given at build time,
/// found from the binary's own path so a moved prefix still works); a binary in a build folder has no such
/// folder beside it and reads the source tree's `assets/` named at build time.
std::string defaultAssetsDir();

/// The choice `defaultAssetsDir` makes, for a given binary path (empty: unknown), the installed folder
/// relative to the binary's folder, and the build-time folder (empty: none). When neither folder exists the
/// result is the one that was looked for first, so the files reported missing name the place they were
/// expected.
std::string chooseAssetsDir(const std::filesystem::path& binary, const std::string& installedRelative,
                            const std::string& buildTimeDir);

} // namespace engine
