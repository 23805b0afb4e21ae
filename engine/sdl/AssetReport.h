#pragma once

#include <string>

namespace engine::sdl {

/// Reports an asset that cannot be used through the resource provider (one log line and one trace `missing`
/// event per file, however often it is asked for).
void reportUnusableAsset(const std::string& file, const std::string& why);

/// The asset name of a full path inside the assets folder (the path itself when it lies elsewhere).
std::string assetNameOf(const std::string& path);

} // namespace engine::sdl
