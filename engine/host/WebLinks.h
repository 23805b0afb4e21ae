#pragma once

#include <optional>
#include <string>

namespace engine {

/// The page a link opens in a web browser, the same on every host that has no store app (the desktop hands it
/// to the user's browser, the browser build to a new tab). A store deep link (`market://details?id=...`,
/// which opens nothing outside a phone) becomes the store's https details page with the same query; an http
/// or https link stays as it is; anything else has no web page (nothing is opened).
std::optional<std::string> webPageFor(const std::string& link);

} // namespace engine
