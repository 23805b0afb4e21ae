#pragma once

#include "engine/automation/Script.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The input script's language in one place: each timed command (`at SECONDS COMMAND ARGS...`) with how it
// expands into steps, and each kind of step with the name a recording and the browser page give it. The
// parser, the recorder and the page all read these tables; a new command is one row here.

namespace engine::automation {

/// Adds one step at a frame (a point for touches, a file name for captures).
using AddStep = std::function<void(uint64_t frame, ScriptStep::Kind kind, Vec2 point, std::string file)>;

/// One timed command.
struct ScriptCommand {
    std::string_view name;
    /// Expands the command's arguments (the words after its name) at `frame` into steps; returns false with
    /// `why` set when the arguments are not the command's.
    bool (*expand)(std::string_view name, std::span<const std::string> args, uint64_t frame,
                   const AddStep& add, std::string& why);
};

/// Every timed command of the script language.
std::span<const ScriptCommand> scriptCommands();

/// The command called `name`, or null.
const ScriptCommand* findScriptCommand(std::string_view name);

/// How a step of this kind is written in a recording, after `at SECONDS` ("down", "key back", ...).
std::string_view stepName(ScriptStep::Kind kind);

} // namespace engine::automation
