#pragma once

namespace engine {

/// What lives for one run of the engine: the director, the services, the trace, the day the game believes,
/// the registered screens and the order nodes are added in. Making one starts them all afresh and its end
/// tears them all down (the director first, while the services and the trace its scenes use on their way out
/// still exist), so a test or a host holds one of these instead of resetting globals one by one. One at a
/// time: a run inside a run is not supported.
class RunState {
public:
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

private:
    static void clear();
};

} // namespace engine
