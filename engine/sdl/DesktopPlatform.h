#pragma once

#include "engine/services/Platform.h"

#include <optional>

namespace engine::sdl {

/// The desktop's side of the platform: links open in the browser (not in headless runs, where they are only
/// traced), there is no Java VM so every lookup fails, and ending the process ends the frame loop with a
/// status.
class DesktopPlatform : public Platform {
public:
    explicit DesktopPlatform(bool openLinks) : openLinks_(openLinks) {}
    void openUrl(const std::string& url) override;
    bool callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) override;
    void exitProcess(int status) override;

    /// The status asked for by the game, if it asked to end.
    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    bool openLinks_;
    std::optional<int> exitStatus_;
};

} // namespace engine::sdl
