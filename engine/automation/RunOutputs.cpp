#include "engine/automation/RunOutputs.h"

#include <filesystem>
#include <system_error>

namespace engine::automation {

namespace {

namespace fs = std::filesystem;

bool samePlace(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true; // both exist: hard links and links included
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

} // namespace

bool isStoreFile(const std::string& path, const std::string& storePath) {
    if (path.empty() || storePath.empty() || path == "-") return false;
    for (const char* side : {"", "-wal", "-shm", "-journal", ".lock"})
        if (samePlace(path, storePath + side)) return true;
    return false;
}

std::string outputOverStore(const Options& options, const std::string& storePath) {
    if (storePath.empty()) return {};
    const struct {
        const char* option;
        const std::string& path;
    } outputs[] = {
        {"--trace", options.tracePath}, {"--record", options.recordPath}, {"--capture", options.captureDir}};
    for (const auto& o : outputs)
        if (isStoreFile(o.path, storePath))
            return std::string("option ") + o.option + ": '" + o.path + "' is the saved game (" + storePath +
                   "); it is not written over";
    // Every capture is a NAME.png in the capture folder, the last one end.png.
    const fs::path store(storePath);
    if (!options.captureDir.empty() && store.extension() == ".png" &&
        samePlace(store.parent_path().empty() ? "." : store.parent_path().string(), options.captureDir))
        return "option --store: '" + storePath +
               "' is a capture's name in the --capture folder; it would be written over";
    // The store is written, and made where it is missing: over the script as much.
    if (!options.scriptPath.empty() && samePlace(options.scriptPath, storePath))
        return "option --store: '" + storePath + "' is the --script file; it is not written over";
    return {};
}

} // namespace engine::automation
