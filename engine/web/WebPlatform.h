#pragma once

#include "engine/services/Platform.h"

#include <optional>

namespace engine::web {

/// The browser's side of the platform: a link opens its web page in a new tab (a store deep link becomes
/// the store's https page), there is no Java VM so every lookup fails, and ending the process ends the frame
/// loop, after which the page says goodbye.
class WebPlatform : public Platform {
public:
    void openUrl(const std::string& url) override;
    bool callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) override;
    void exitProcess(int status) override;
    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    std::optional<int> exitStatus_;
};

} // namespace engine::web
