#include "engine/automation/RunOutputs.h"

#include "engine/base/ReachedFile.h"

#include <filesystem>
#include <system_error>

namespace engine::automation {

namespace {

namespace fs = std::filesystem;

const char* const kStoreSides[] = {"", "-wal", "-shm", "-journal", ".lock"};

/// Whether writing `output` could change `kept`: the same file, unless that is something other than a
/// regular file, which a write goes through rather than over (`/dev/null` as two outputs).
bool meets(const ReachedFile& output, const ReachedFile& kept) {
    return sameFile(output, kept) && (!kept.exists || kept.regular);
}

/// Whether `path` is a capture's name (NAME.png) in the --capture folder `captureDir`.
bool isCaptureName(const std::string& path, const std::string& captureDir) {
    if (captureDir.empty() || path.empty() || path == "-") return false;
    const fs::path reached(reachFile(path).path);
    return reached.extension() == ".png" && sameFile(reached.parent_path().string(), captureDir);
}

} // namespace

void KeptFiles::addStore(const std::string& storePath, const std::string& shown) {
    if (storePath.empty()) return;
    // The store's side files lie beside the file its name reaches, where SQLite and the lock make them.
    const std::string file = reachFile(storePath).path;
    for (const char* side : kStoreSides)
        kept_.push_back({file + side, shown});
}

void KeptFiles::add(const std::string& path, const std::string& shown) {
    if (path.empty() || path == "-") return;
    kept_.push_back({path, shown});
}

std::string KeptFiles::writtenOver(const std::string& path) const {
    if (path.empty() || path == "-") return {};
    const ReachedFile output = reachFile(path);
    for (const Kept& k : kept_) {
        const ReachedFile kept = reachFile(k.path);
        if (meets(output, kept)) return k.shown + " (both reach " + kept.path + ")";
    }
    return {};
}

std::string outputOverStore(const Options& options, const std::string& storePath) {
    if (storePath.empty()) return {};
    KeptFiles store;
    store.addStore(storePath, "the saved game '" + storePath + "'");
    const struct {
        const char* option;
        const std::string& path;
    } outputs[] = {
        {"--trace", options.tracePath}, {"--record", options.recordPath}, {"--capture", options.captureDir}};
    for (const auto& o : outputs)
        if (std::string over = store.writtenOver(o.path); !over.empty())
            return std::string("option ") + o.option + ": '" + o.path + "' is " + over +
                   "; it is not written over";
    // Every capture is a NAME.png in the capture folder, the last one end.png.
    if (isCaptureName(storePath, options.captureDir))
        return "option --store: '" + storePath +
               "' is a capture's name in the --capture folder; it would be written over";
    // The store is written, and made where it is missing: over the script as much.
    KeptFiles script;
    script.add(options.scriptPath, "the --script file '" + options.scriptPath + "'");
    for (const char* side : kStoreSides)
        if (std::string over = script.writtenOver(reachFile(storePath).path + side); !over.empty())
            return "option --store: '" + storePath + "' is " + over + "; it is not written over";
    return {};
}

std::string outputOverOwnFiles(const Options& options) {
    KeptFiles kept;
    kept.add(options.scriptPath, "the --script file '" + options.scriptPath + "'");
    const struct {
        const char* option;
        const std::string& path;
    } outputs[] = {{"--trace", options.tracePath}, {"--record", options.recordPath}};
    for (const auto& o : outputs) {
        if (std::string over = kept.writtenOver(o.path); !over.empty())
            return std::string("option ") + o.option + ": '" + o.path + "' is " + over +
                   "; it is not written over";
        if (isCaptureName(o.path, options.captureDir))
            return std::string("option ") + o.option + ": '" + o.path +
                   "' is a capture's name in the --capture folder; it would be written over";
        kept.add(o.path, std::string("the ") + o.option + " file '" + o.path + "'");
    }
    if (isCaptureName(options.scriptPath, options.captureDir))
        return "option --script: '" + options.scriptPath +
               "' is a capture's name in the --capture folder; it would be written over";
    return {};
}

} // namespace engine::automation
