#pragma once

#include "engine/automation/Options.h"
#include "engine/automation/RunOutputs.h"
#include "engine/automation/Script.h"
#include "engine/host/Host.h"
#include "engine/runtime/Run.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Application;

/// The engine's frame stepping, the same on every platform: fixed 1/60 s steps of virtual time, the
/// script's commands at the start of their frames, the recording, the trace, the captures and the end of the
/// run (`--until`, `quit`, the game ending the process). It owns the run (Run) and knows nothing of any
/// platform: a Host gives it input, a clock and a surface, and drives it (see Host.h). Nothing in it blocks
/// or sleeps.
class FrameLoop {
public:
    /// A run made from `config` (what the game says of itself), stepped over `host`.
    FrameLoop(Host& host, RunConfig config, automation::Options options, automation::Script script);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// Opens the outputs, makes the application with `createApplication` (once the trace is open, so what it
    /// logs is traced; without one the application must exist already), opens the host and launches the
    /// game: the application's launch, then the config's first screen, or the `--start` scene when asked.
    /// Returns 0, or the exit status of a run that cannot start (its message printed: 2 for a bad option, 1
    /// when the platform cannot run the game).
    int start(const std::function<void()>& createApplication);
    /// Instead of start: steps a run whose services and scenes its owner sets up itself (the tests' headless
    /// engine): no outputs, no application and no launch, only the host opened and its surface made. Such a
    /// run ends only when its director does.
    void startWithoutLaunch();
    /// One turn: the host's input, then the steps that are due (a real-time host: as many as its clock asks,
    /// at most five after a stall; otherwise exactly one), then the frame when there is something new to
    /// show.
    void stepOnce();
    bool isOver() const;
    /// Once over: a headless run's last frame captured, the recording closed. Returns the exit status.
    int finish();

    /// Whether the last turn drew a frame.
    bool drewLastTurn() const { return drewLastTurn_; }
    /// How long from now until the next step is due (at most zero when it is due already): a real-time
    /// host that owns its loop may sleep that long between turns.
    double secondsToNextStep() const;
    /// Steps run so far.
    uint64_t frame() const { return frame_; }
    /// The run this loop steps.
    Run& run() { return run_; }

private:
    int launch();
    void handle(const InputEvent& event);
    void apply(const automation::ScriptStep& step, bool fromScript);
    void applyDueSteps();
    void stepFrame();
    void stepRealTime();
    void draw();

    // First, so the run outlives everything below that may still use it on the way out.
    Run run_;
    Host& host_;
    automation::Options options_;
    automation::Script script_;
    automation::ScriptRecorder recorder_;
    Application* app_ = nullptr;
    class Platform;
    Platform* platform_ = nullptr;
    std::string storePath_;      // the run's store file; empty when it keeps its store in memory
    automation::KeptFiles kept_; // what no capture may write over: the saved game, the script, the outputs
    int failedCaptures_ = 0;
    std::optional<uint64_t> endFrame_;
    std::vector<InputEvent> events_;
    size_t nextStep_ = 0;
    uint64_t frame_ = 0;
    double pending_ = 0;
    double previous_ = 0;
    bool quit_ = false;
    bool over_ = false;
    bool inBackground_ = false;
    bool drawn_ = false;
    bool drewLastTurn_ = false;
};

} // namespace engine
