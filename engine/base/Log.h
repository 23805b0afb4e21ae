#pragma once

#include <string_view>

namespace engine {

/// Debug log with a tag. Goes to stderr and, when tracing, into the trace as a `log` event.
void log(std::string_view tag, std::string_view text);

} // namespace engine
