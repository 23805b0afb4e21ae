// Feeds arbitrary text to the input-script reader: it must give a script or a reason, never crash, and a
// script it gives runs its steps in frame order.
#include "engine/automation/Script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = engine::automation::parseScript(text, error);
    if (!script) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (size_t i = 1; i < script->steps.size(); ++i)
        if (script->steps[i].frame < script->steps[i - 1].frame) __builtin_trap();
    return 0;
}
