#pragma once

#include <optional>
#include <string>

namespace engine::web {

/// The page a link opens in a browser tab. A store deep link (`market://details?id=...`, which opens
/// nothing outside a phone) becomes the store's https details page with the same query; an http or https
/// link stays as it is; anything else has no web page (nothing is opened).
std::optional<std::string> webPageFor(const std::string& link);

} // namespace engine::web
