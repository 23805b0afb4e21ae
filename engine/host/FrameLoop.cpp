#include "engine/host/FrameLoop.h"

#include "engine/automation/RunOutputs.h"
#include "engine/automation/RunStore.h"
#include "engine/automation/SceneDump.h"
#include "engine/base/Log.h"
#include "engine/base/ReachedFile.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/AssetsLocation.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {

using automation::ScriptStep;

constexpr double kStep = 1.0 / automation::kFramesPerSecond;
/// After a stall a real-time host catches up by at most this many steps, then lets the lost time go.
constexpr int kMaxStepsPerTurn = 5;

/// A line on stderr in the program's name.
void complain(const RunConfig& config, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", config.programName.c_str(), message.c_str());
}

int usageError(const RunConfig& config, const std::string& message) {
    complain(config, message);
    std::fputs(automation::usageText(config).c_str(), stderr);
    return 2;
}

int unknownScene(const RunConfig& config, const std::string& name) {
    std::string known;
    for (const auto& n : SceneRegistry::names())
        known += " " + n;
    return usageError(config, "option --start: unknown scene '" + name + "' (known:" + known + ")");
}

} // namespace

/// What the game asks of the system, answered by the host: links go to it, there is no Java VM (every lookup
/// fails), and ending the process ends the run with that status once the frame is over.
class FrameLoop::Platform : public engine::Platform {
public:
    explicit Platform(Host& host) : host_(host) {}
    void openUrl(const std::string& url) override { host_.openUrl(url); }
    bool callStaticVoidJavaMethod(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void exitProcess(int status) override {
        if (!exitStatus_) exitStatus_ = status;
        Director::getInstance()->end();
    }
    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    Host& host_;
    std::optional<int> exitStatus_;
};

FrameLoop::FrameLoop(Host& host, RunConfig config, automation::Options options, automation::Script script)
    : run_(std::move(config)), host_(host), options_(std::move(options)), script_(std::move(script)) {
    host_.useRunConfig(run_.config());
}

FrameLoop::~FrameLoop() = default;

int FrameLoop::start(const std::function<void()>& createApplication) {
    run_.makeCurrent();
    automation::takeHeader(options_, script_.header);
    storePath_ =
        automation::runStorePath(options_, script_.header, host_.saveFolder(), run_.config().saveFileName);
    // Before any output is opened: a trace or a recording opened over the save would already have emptied it.
    // The file --store names counts even where the run keeps its store in memory (a replay).
    for (const std::string& store : {storePath_, options_.storePath})
        if (std::string why = automation::outputOverStore(options_, store); !why.empty())
            return usageError(run_.config(), why);
    if (std::string why = automation::outputOverOwnFiles(options_); !why.empty())
        return usageError(run_.config(), why);
    for (const std::string& store : {storePath_, options_.storePath})
        kept_.addStore(store, "the saved game '" + store + "'");
    kept_.add(options_.scriptPath, "the --script file");
    kept_.add(options_.tracePath, "the --trace file");
    kept_.add(options_.recordPath, "the --record file");
    // The capture folder before any output is opened, so a refused run leaves no emptied recording behind.
    if (!options_.captureDir.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::is_directory(options_.captureDir, ec)) {
            // One folder is made, as a trace file would be, but never a chain of them from the root.
            const fs::path reached(reachFile(options_.captureDir).path);
            if (!fs::is_directory(reached.parent_path(), ec))
                return usageError(run_.config(), "option --capture: cannot make folder '" +
                                                     options_.captureDir + "': there is no folder " +
                                                     reached.parent_path().string());
            fs::create_directory(reached, ec);
        }
        if (!fs::is_directory(options_.captureDir, ec))
            return usageError(run_.config(),
                              "option --capture: cannot make folder '" + options_.captureDir + "'");
        if (::access(options_.captureDir.c_str(), W_OK | X_OK) != 0)
            return usageError(run_.config(),
                              "option --capture: cannot write into folder '" + options_.captureDir + "'");
    }
    if (!options_.recordPath.empty() && !recorder_.open(options_.recordPath, run_.config().programName))
        return usageError(run_.config(), "option --record: cannot write '" + options_.recordPath + "'");
    if (!options_.tracePath.empty() && !Trace::open(options_.tracePath))
        return usageError(run_.config(), "option --trace: cannot write '" + options_.tracePath + "'");
    if (createApplication) createApplication();
    // Screens usually register when the application is made, so a wrong name is caught before anything runs.
    if (!options_.startScene.empty()) {
        auto known = SceneRegistry::names();
        if (!known.empty() && std::find(known.begin(), known.end(), options_.startScene) == known.end())
            return unknownScene(run_.config(), options_.startScene);
    }
    std::string error;
    if (!host_.open(error)) {
        complain(run_.config(), error);
        return 1;
    }
    if (int status = launch(); status != 0) return status;

    if (options_.until)
        endFrame_ = automation::frameForTime(*options_.until);
    else if (!host_.realTime())
        // Nobody watches a run that is not in real time: without --until it ends a second after its
        // script's last command, so no run goes on for ever.
        endFrame_ = script_.steps.empty() ? 10 * automation::kFramesPerSecond
                                          : script_.lastFrame() + automation::kFramesPerSecond;
    previous_ = host_.wallSeconds();
    return 0;
}

void FrameLoop::startWithoutLaunch() {
    run_.makeCurrent();
    std::string error;
    if (!host_.open(error)) log("host", error);
    Director* director = Director::getInstance();
    Size frame = host_.frameSize();
    director->getView().setFrameSize(frame.width, frame.height);
    host_.createSurface(director->getView().getDesignResolutionSize());
    previous_ = host_.wallSeconds();
}

int FrameLoop::launch() {
    std::string assets = options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir;
    auto resources = std::make_unique<FileResources>(assets);
    resources->setTextMeasurer(host_.textMeasurer());
    Services::setResources(std::move(resources));

    Services::setStore(host_.keepDurable(automation::openRunStore(options_, script_.header, storePath_)));

    Services::setAudio(host_.createAudio());
    auto platform = std::make_unique<Platform>(host_);
    platform_ = platform.get();
    Services::setPlatform(std::move(platform));
    setToday(options_.date);
    // A game in real time is new each time; a run that is not repeats unless told otherwise. The seed is
    // logged so any run can be replayed with --seed.
    std::uint64_t seed = options_.seed.value_or(
        host_.realTime()
            ? static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())
            : 1);
    Services::random().seed(seed);
    log("random", "seed " + std::to_string(seed));
    if (recorder_.isOpen()) {
        // Everything the game may read before the first input, so the recording replays the same on any
        // machine and any save.
        automation::ScriptHeader header;
        header.startScene = options_.startScene;
        header.date = today();
        header.seed = seed;
        header.saved = automation::savedValues(Services::store(), storePath_);
        recorder_.writeHeader(header);
    }

    app_ = Application::getInstance();
    if (!app_) {
        complain(run_.config(), "no application object was created");
        return 1;
    }
    Director* director = Director::getInstance();
    Size frame = host_.frameSize();
    director->getView().setFrameSize(frame.width, frame.height);
    app_->applicationDidFinishLaunching();
    if (!director->getRunningScene() && !run_.config().firstScene.empty()) {
        auto first = SceneRegistry::create(run_.config().firstScene);
        if (!first) return unknownScene(run_.config(), run_.config().firstScene);
        director->runWithScene(std::move(first));
    }
    if (!options_.startScene.empty()) {
        // The named scene is the first to run (trace op "run"), before any frame; what the launch set up on
        // the director stays.
        director->restart();
        auto scene = SceneRegistry::create(options_.startScene);
        if (!scene) return unknownScene(run_.config(), options_.startScene);
        director->runWithScene(std::move(scene));
    }
    host_.createSurface(director->getView().getDesignResolutionSize());
    return 0;
}

void FrameLoop::apply(const ScriptStep& step, bool fromScript) {
    using K = ScriptStep::Kind;
    Director* director = Director::getInstance();
    EventDispatcher& input = director->getEventDispatcher();
    bool isInput = step.kind != K::Capture && step.kind != K::Dump;
    if (isInput && (!fromScript || recorder_.isOpen())) recorder_.record(frame_, step);
    switch (step.kind) {
    case K::Down:
        input.touchBegan(0, step.point);
        break;
    case K::Move:
        input.touchMoved(0, step.point);
        break;
    case K::Up:
        input.touchEnded(0, step.point);
        break;
    case K::Cancel:
        input.touchCancelled(0, step.point);
        break;
    case K::KeyBack:
        input.keyPressed(KeyCode::Back);
        input.keyReleased(KeyCode::Back);
        break;
    case K::Capture: {
        std::filesystem::path dir = options_.captureDir.empty() ? "." : options_.captureDir;
        const std::string path = (dir / step.file).string();
        if (std::string over = kept_.writtenOver(path); !over.empty()) {
            log("capture", "not writing capture " + path + " over " + over);
            ++failedCaptures_;
        } else if (host_.capture(path, [director](Renderer& r) { director->drawScene(r); })) {
            Trace::emit("capture", {{"file", step.file}});
        } else {
            ++failedCaptures_;
        }
        break;
    }
    case K::Dump:
        Trace::emitRaw("tree", automation::dumpTreeMembers(director->getRunningScene()));
        break;
    case K::Background:
        if (!inBackground_) {
            inBackground_ = true;
            app_->applicationDidEnterBackground();
            // The system may end a game in the background without a word.
            Services::store().checkpoint();
        }
        break;
    case K::Foreground:
        if (inBackground_) {
            inBackground_ = false;
            app_->applicationWillEnterForeground();
        }
        break;
    case K::Quit:
        quit_ = true;
        break;
    }
}

void FrameLoop::handle(const InputEvent& event) {
    using K = InputEvent::Kind;
    auto live = [&](ScriptStep::Kind kind, Vec2 point = {}) {
        apply(ScriptStep{frame_, kind, automation::roundedForRecording(point), {}}, false);
    };
    switch (event.kind) {
    case K::TouchDown:
        live(ScriptStep::Kind::Down, event.point);
        break;
    case K::TouchMove:
        live(ScriptStep::Kind::Move, event.point);
        break;
    case K::TouchUp:
        live(ScriptStep::Kind::Up, event.point);
        break;
    case K::TouchCancel:
        live(ScriptStep::Kind::Cancel, event.point);
        break;
    case K::KeyBack:
        live(ScriptStep::Kind::KeyBack);
        break;
    case K::Background:
        // A platform may say so more than once; the recording keeps only the change.
        if (!inBackground_) live(ScriptStep::Kind::Background);
        break;
    case K::Foreground:
        if (inBackground_) live(ScriptStep::Kind::Foreground);
        break;
    case K::Quit:
        live(ScriptStep::Kind::Quit);
        break;
    case K::Resized:
        Director::getInstance()->getView().setFrameSize(event.point.x, event.point.y);
        drawn_ = false;
        break;
    case K::Exposed:
        drawn_ = false;
        break;
    }
}

void FrameLoop::applyDueSteps() {
    while (nextStep_ < script_.steps.size() && script_.steps[nextStep_].frame <= frame_ && !quit_)
        apply(script_.steps[nextStep_++], true);
}

void FrameLoop::stepFrame() {
    applyDueSteps();
    if (quit_) return;
    Director* director = Director::getInstance();
    if (director->isAnimating() && !director->hasEnded()) director->mainLoop();
    ++frame_;
}

bool FrameLoop::isOver() const {
    const Director* director = Director::instanceIfAny();
    return over_ || quit_ || (director && director->hasEnded());
}

void FrameLoop::stepOnce() {
    run_.makeCurrent();
    drewLastTurn_ = false;
    if (isOver()) return;
    events_.clear();
    host_.pollInput(events_);
    for (const InputEvent& event : events_)
        handle(event);
    if (host_.realTime()) {
        stepRealTime();
        return;
    }
    if (isOver()) return;
    if (endFrame_ && frame_ >= *endFrame_) {
        // The commands timed at the very end still run (a last capture, a dump), then the run is over.
        applyDueSteps();
        over_ = true;
        return;
    }
    stepFrame();
}

void FrameLoop::stepRealTime() {
    double now = host_.wallSeconds();
    pending_ = std::min(pending_ + (now - previous_), kMaxStepsPerTurn * kStep);
    previous_ = now;
    while (pending_ >= kStep && !isOver() && !host_.holdsSteps()) {
        pending_ -= kStep;
        if (endFrame_ && frame_ >= *endFrame_) {
            quit_ = true;
            break;
        }
        stepFrame();
        drawn_ = false;
    }
    if (!isOver() && !drawn_) draw();
}

void FrameLoop::draw() {
    Renderer* renderer = host_.beginFrame();
    if (!renderer) return;
    Director::getInstance()->drawScene(*renderer);
    host_.present();
    drawn_ = true;
    drewLastTurn_ = true;
}

double FrameLoop::secondsToNextStep() const {
    // The time the turn itself took (its steps, the drawing) is already gone from the wait.
    return kStep - pending_ - std::max(0.0, host_.wallSeconds() - previous_);
}

int FrameLoop::finish() {
    run_.makeCurrent();
    const Director* director = Director::instanceIfAny();
    if (!host_.realTime() && !options_.captureDir.empty() && !(director && director->hasEnded()))
        apply(ScriptStep{frame_, ScriptStep::Kind::Capture, {}, "end.png"}, true);
    recorder_.close();
    // The end of the run is a quiet moment too: the store is closed (and its log copied in by SQLite) only
    // once the run and its scenes are gone, which a kill on the way out may never reach.
    Services::store().checkpoint();
    // An output the run could not write in full is a failed run, even where the game itself ended well.
    bool incomplete = false;
    auto failed = [&](const std::string& what) {
        complain(run_.config(), what);
        incomplete = true;
    };
    if (recorder_.writeFailed())
        failed("the recording '" + options_.recordPath + "' could not be written in full");
    if (failedCaptures_ > 0)
        failed(std::to_string(failedCaptures_) + " capture(s) could not be written into '" +
               (options_.captureDir.empty() ? "." : options_.captureDir) + "'");
    std::optional<int> asked = platform_ ? platform_->exitStatus() : std::nullopt;
    int status = asked.value_or(0);
    if (!asked) Trace::emit("exit", {{"status", int64_t{0}}}); // else the platform service has traced it
    if (Trace::writeFailed()) failed("the trace '" + options_.tracePath + "' could not be written in full");
    return incomplete && status == 0 ? 1 : status;
}

} // namespace engine
