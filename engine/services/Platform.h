#pragma once

#include <string>

namespace engine {

/// What the game asks of the operating system and of the phone's Java side.
class Platform {
public:
    virtual ~Platform() = default;
    /// Opens a link with the system (browser or store app); the result is not reported to the game.
    virtual void openUrl(const std::string& url) = 0;
    /// Looks up a static Java method by class path ("com/example/Foo"), name and signature and calls it with
    /// no arguments. Returns whether the lookup succeeded; a failed lookup does nothing.
    virtual bool callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                          const std::string& signature) = 0;
    /// Ends the process with a status once the current frame is over.
    virtual void exitProcess(int status) = 0;
};

} // namespace engine
