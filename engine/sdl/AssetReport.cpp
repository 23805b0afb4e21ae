/*
 * Both functions check at run time whether the current resource provider is file-based, and fall
 * back to plain behaviour for other kinds.
 */
#include "engine/sdl/AssetReport.h"

#include "engine/base/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

namespace engine::sdl {

void reportUnusableAsset(const std::string& file, const std::string& why) {
    if (auto* files = dynamic_cast<FileResources*>(&Services::resources())) {
        files->reportMissing(file, why);
        return;
    }
    log("assets", why + ": " + file);
    Trace::emit("missing", {{"file", file}});
}

std::string assetNameOf(const std::string& path) {
    if (auto* files = dynamic_cast<FileResources*>(&Services::resources())) {
        std::string prefix = files->dir() + "/";
        // The slash keeps the match on a folder boundary: with dir "a", "a/b.png" gives "b.png"
        // but "ab/c.png" stays whole.
        if (path.rfind(prefix, 0) == 0) return path.substr(prefix.size());
    }
    return path;
}

} // namespace engine::sdl
