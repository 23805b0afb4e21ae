#include "engine/sdl/DesktopMain.h"

#include "engine/automation/Options.h"
#include "engine/automation/Script.h"
#include "engine/host/FrameLoop.h"
#include "engine/sdl/HeadlessHost.h"
#include "engine/sdl/WindowHost.h"

#include <SDL.h>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine::sdl {

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "furbellia: %s\n%s", message.c_str(), automation::usageText());
    return 2;
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

int drive(Host& host, automation::Options options, automation::Script script,
          const std::function<void()>& createApplication) {
    FrameLoop loop(host, std::move(options), std::move(script));
    if (int status = loop.start(createApplication); status != 0) return status;
    while (!loop.isOver()) {
        loop.stepOnce();
        if (host.realTime() && !loop.isOver() && !loop.drewLastTurn()) {
            // Nothing new to show (no vsync to wait on, or minimised): sleep until the next step is due.
            double wait = loop.secondsToNextStep();
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    return loop.finish();
}

} // namespace

int runDesktop(int argc, char** argv, std::function<void()> createApplication) {
    std::string error;
    auto options = automation::parseOptions(argc, argv, error);
    if (!options) return usageError(error);
    if (options->help || options->version) {
        std::fputs(options->help ? automation::helpText() : automation::versionText(), stdout);
        return 0;
    }
    automation::Script script;
    if (!options->scriptPath.empty()) {
        std::string text;
        if (!readWholeFile(options->scriptPath, text))
            return usageError("option --script: cannot read '" + options->scriptPath + "'");
        auto parsed = automation::parseScript(text, error);
        if (!parsed) return usageError("script " + options->scriptPath + " " + error);
        script = std::move(*parsed);
    }
    if (options->headless) {
        HeadlessHost host;
        return drive(host, std::move(*options), std::move(script), createApplication);
    }
    WindowHost host;
    return drive(host, std::move(*options), std::move(script), createApplication);
}

} // namespace engine::sdl
