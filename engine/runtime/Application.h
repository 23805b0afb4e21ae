#pragma once

namespace engine {

/// The game's application object; the runtime drives it through the platform's life-cycle.
class Application {
public:
    Application();
    virtual ~Application();
    /// The one application of the process (the most recently constructed that still exists), or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
