#include "engine/runtime/Run.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
/// The runs that exist, the current one last.
std::vector<Run*>& living() {
    static auto* runs = new std::vector<Run*>;
    return *runs;
}

/// Points every part of the engine back at the process's own state (no run is left).
void installNone() {
    Director::useSlot(nullptr);
    Services::useState(nullptr);
    Trace::useState(nullptr);
    useFixedDay(nullptr);
    SceneRegistry::useFactories(nullptr);
    Node::useArrivalCounter(nullptr);
}
} // namespace

Run::Run(RunConfig config)
    : config_(std::move(config)), services_(Services::makeState()), trace_(Trace::makeState()) {
    living().push_back(this);
    install();
}

Run::~Run() {
    // Torn down as the current run, so what the scenes do on their way out reaches this run's services
    // and trace; the director goes first, while they still exist.
    install();
    if (director_) Director::resetInstance();
    // The game's own values next (its application among them), while this run is still the current one.
    while (!locals_.empty()) {
        // Out of the list before it goes: its end may use another of the run's values.
        std::shared_ptr<void> last = std::move(locals_.back().second);
        locals_.pop_back();
        last.reset();
    }
    Application::forgetRun(this);
    Services::reset();
    Trace::close();
    Services::useState(nullptr);
    services_.reset();
    std::erase(living(), this);
    if (living().empty())
        installNone();
    else
        living().back()->install();
}

Run* Run::current() {
    return living().empty() ? nullptr : living().back();
}

void Run::makeCurrent() {
    if (isCurrent()) return;
    auto& runs = living();
    std::erase(runs, this);
    runs.push_back(this);
    install();
}

Director& Run::director() {
    if (!director_) {
        Run* before = current();
        makeCurrent();
        Director::getInstance();
        if (before && before != this) before->makeCurrent();
    }
    return *director_;
}

void* Run::localSlot(const void* key, std::shared_ptr<void> (*make)()) {
    for (auto& [k, value] : locals_)
        if (k == key) return value.get();
    locals_.emplace_back(key, make());
    return locals_.back().second.get();
}

void Run::install() {
    Director::useSlot(&director_);
    Services::useState(services_.get());
    Trace::useState(trace_.get());
    useFixedDay(&day_);
    SceneRegistry::useFactories(&screens_);
    Node::useArrivalCounter(&arrivals_);
}

} // namespace engine
