#include "engine/services/AssetsLocation.h"

#include "engine/base/Log.h"

#include <system_error>
#include <vector>

// Both come from the build: the install layout's path from the binary's folder to the assets, and the source
// tree's assets folder (empty in a build made for packaging, which must never read the packager's files).
#ifndef ENGINE_INSTALLED_ASSETS
#define ENGINE_INSTALLED_ASSETS ""
#endif
#ifndef ENGINE_FALLBACK_ASSETS_DIR
#define ENGINE_FALLBACK_ASSETS_DIR ""
#endif

namespace engine {

namespace fs = std::filesystem;

std::string chooseAssetsDir(const fs::path& binary, const std::string& installedRelative,
                            const std::string& buildTimeDir) {
    std::vector<std::string> candidates;
    if (!binary.empty() && !installedRelative.empty())
        candidates.push_back((binary.parent_path() / installedRelative).lexically_normal().string());
    if (!buildTimeDir.empty()) candidates.push_back(buildTimeDir);
    if (candidates.empty()) return "assets";

    for (const auto& dir : candidates) {
        std::error_code ec;
        if (fs::is_directory(dir, ec)) return dir;
    }
    std::string looked;
    for (const auto& dir : candidates)
        looked += (looked.empty() ? "" : " and ") + dir;
    log("assets", "no assets folder in " + looked + "; --assets DIR names one");
    return candidates.front();
}

std::string defaultAssetsDir() {
    // Linux names the running binary here, whatever symlink or relative path started it; elsewhere the
    // build-time folder is all there is.
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (ec) binary.clear();
    return chooseAssetsDir(binary, ENGINE_INSTALLED_ASSETS, ENGINE_FALLBACK_ASSETS_DIR);
}

} // namespace engine
