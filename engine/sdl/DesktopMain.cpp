#include "engine/sdl/DesktopMain.h"

#include "engine/automation/Options.h"
#include "engine/automation/RunOutputs.h"
#include "engine/automation/RunStore.h"
#include "engine/automation/Script.h"
#include "engine/base/FileRead.h"
#include "engine/host/FrameLoop.h"
#include "engine/sdl/HeadlessHost.h"
#include "engine/sdl/SdlSetup.h"
#include "engine/sdl/WindowHost.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine::sdl {

namespace {

int usageError(const RunConfig& config, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s", config.programName.c_str(), message.c_str(),
                 automation::usageText(config).c_str());
    return 2;
}

int drive(Host& host, const RunConfig& config, automation::Options options, automation::Script script,
          const std::function<void()>& createApplication) {
    FrameLoop loop(host, config, std::move(options), std::move(script));
    if (int status = loop.start(createApplication); status != 0) return status;
    while (!loop.isOver()) {
        loop.stepOnce();
        if (host.realTime() && !loop.isOver()) {
            // Between steps the game sleeps until the next is due, or until input arrives (it is handled
            // at the next step either way, but the wait ends with it). Rounded up to whole milliseconds: a
            // turn that wakes a little early finds nothing due and would only turn again, polling.
            const double wait = loop.secondsToNextStep();
            if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
        }
    }
    return loop.finish();
}

} // namespace

int runDesktop(int argc, char** argv, const RunConfig& config, std::function<void()> createApplication) {
    std::string error;
    auto options = automation::parseOptions(argc, argv, error);
    if (!options) return usageError(config, error);
    if (options->help || options->version) {
        std::fputs((options->help ? automation::helpText(config) : automation::versionText(config)).c_str(),
                   stdout);
        return 0;
    }
    // Whatever store the run plays on, the window's real save is never an output's target: a headless run
    // keeps its store elsewhere, so the run's own check against its store would not see it.
    automation::Options outputs = *options;
    outputs.scriptPath.clear();
    if (std::string why = automation::outputOverStore(
            outputs,
            automation::runStorePath({}, {}, desktopSaveFolder(config.saveFolderName), config.saveFileName));
        !why.empty())
        return usageError(config, why);
    // Without its files the game would play a black screen to the end and exit as if all were well.
    std::error_code ec;
    if (!options->assetsDir.empty() && !std::filesystem::is_directory(options->assetsDir, ec))
        return usageError(config, "option --assets: no assets folder at '" + options->assetsDir + "'");
    automation::Script script;
    if (!options->scriptPath.empty()) {
        std::vector<unsigned char> bytes;
        std::string why;
        if (!readRegularFile(options->scriptPath, readLimit::kScript, bytes, why))
            return usageError(config,
                              "option --script: cannot read '" + options->scriptPath + "' (" + why + ")");
        auto parsed = automation::parseScript(std::string(bytes.begin(), bytes.end()), error);
        if (!parsed) return usageError(config, "script " + options->scriptPath + " " + error);
        script = std::move(*parsed);
    }
    if (options->headless) {
        HeadlessHost host;
        return drive(host, config, std::move(*options), std::move(script), createApplication);
    }
    WindowHost host;
    return drive(host, config, std::move(*options), std::move(script), createApplication);
}

} // namespace engine::sdl
