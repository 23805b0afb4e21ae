/*
 * Formats one tagged line for stderr and passes the same tag and text on to the trace.
 */
#include "engine/base/Log.h"

#include "engine/services/Trace.h"

#include <cstdio>
#include <string>

namespace engine {

void log(std::string_view tag, std::string_view text) {
    // The explicit lengths matter because a string_view need not end in a null character.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(text.size()), text.data());
    Trace::emit("log", {{"tag", std::string(tag)}, {"text", std::string(text)}});
}

} // namespace engine
