#pragma once

namespace engine {

class Run;

/// The game's application object; the runtime drives it through the platform's life-cycle.
class Application {
public:
    /// Belongs to the run that is current as it is made (or to none, made outside any run).
    Application();
    virtual ~Application();
    /// The current run's application (the most recently made of it that still exists); where the run made
    /// none, the most recent made outside any run; else null. Two games in one process each find their own.
    static Application* getInstance();
    /// Called as `run` ends: its applications that are still alive belong to no run from then on.
    static void forgetRun(const Run* run);

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    const Run* run_;
};

} // namespace engine
