/*
 * Holds the table of script commands and the functions that expand one command line into steps.
 * parseScript looks a command up by name and calls its function with the remaining words, the
 * start frame and a callback; the function checks its arguments before adding a step, or sets a
 * message and returns false. A second table maps step kinds back to words for the recorder, and
 * those words must stay readable as commands here.
 */
#include "engine/automation/ScriptCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>

namespace engine::automation {

namespace {

using K = ScriptStep::Kind;

// Bounds that no real script comes near, so a typing slip cannot ask for gigabytes of steps.
constexpr int kMaxMovesPerCommand = 60 * 60 * 60; // an hour of frames

// The whole word must be a number. One too large for a float comes back from strtof as infinity
// and is refused with "inf" and "nan".
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Seven digits at most, so atoi cannot overflow an int; signs are refused by the digit check, and
// zero at the end.
bool parsePositiveInt(const std::string& text, int& out) {
    if (text.empty() || text.size() > 7) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return out > 0;
}

/// Exactly `count` numbers.
bool numbers(std::span<const std::string> args, size_t count, std::vector<float>& out) {
    if (args.size() != count) return false;
    out.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (!parseFloat(args[i], out[i])) return false;
    return true;
}

// Lets a command set its message and return false in one statement.
bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

/// A touch step at one point: down, move, up, cancel.
template <K kind>
bool touch(std::string_view name, std::span<const std::string> args, uint64_t frame, const AddStep& add,
           std::string& why) {
    std::vector<float> n;
    if (!numbers(args, 2, n)) return fail(why, std::string(name) + " needs X Y");
    add(frame, kind, {n[0], n[1]}, {});
    return true;
}

// The release comes one frame after the press, so the touch is held across a frame boundary.
bool tap(std::string_view name, std::span<const std::string> args, uint64_t frame, const AddStep& add,
         std::string& why) {
    std::vector<float> n;
    if (!numbers(args, 2, n)) return fail(why, std::string(name) + " needs X Y");
    add(frame, K::Down, {n[0], n[1]}, {});
    add(frame + 1, K::Up, {n[0], n[1]}, {});
    return true;
}

bool drag(std::string_view, std::span<const std::string> args, uint64_t frame, const AddStep& add,
          std::string& why) {
    std::vector<float> n;
    // The length is bounded before it is turned into an int below, so neither the conversion nor
    // the number of steps can run away.
    if (!numbers(args, 5, n) || n[4] < 0 || n[4] * kFramesPerSecond > kMaxMovesPerCommand)
        return fail(why, "drag needs X1 Y1 X2 Y2 SECONDS (at most an hour)");
    Vec2 a{n[0], n[1]}, b{n[2], n[3]};
    // 0.5 seconds gives 30 moves. A drag of 0 seconds still gets one, so it reaches its end point.
    int moves = std::max(1, static_cast<int>(std::lround(n[4] * kFramesPerSecond)));
    add(frame, K::Down, a, {});
    // Starts at 1 because Down already stands at the start. From 0 0 to 90 0 in 0.05 seconds there
    // are 3 moves, at x 30, 60 and 90 on the three frames after Down.
    for (int i = 1; i <= moves; ++i) {
        float k = static_cast<float>(i) / moves;
        add(frame + i, K::Move, a + (b - a) * k, {});
    }
    // Shares the frame of the last Move and must be added after it, since steps of one line and
    // frame keep the order they were added in.
    add(frame + moves, K::Up, b, {});
    return true;
}

bool rub(std::string_view, std::span<const std::string> args, uint64_t frame, const AddStep& add,
         std::string& why) {
    int moves = 0;
    float x = 0, y = 0, r = 0;
    // The count is tested first, as the later tests index into `args`.
    if (args.size() != 4 || !parseFloat(args[0], x) || !parseFloat(args[1], y) || !parseFloat(args[2], r) ||
        r < 0 || !parsePositiveInt(args[3], moves) || moves > kMaxMovesPerCommand)
        return fail(why, "rub needs X Y RADIUS MOVES (at most " + std::to_string(kMaxMovesPerCommand) + ")");
    // Sixteen moves go once round, so every move covers the same distance whatever the count.
    auto around = [&](int i) {
        // Step 0 is (x + r, y), step 4 is (x, y + r) and step 16 is back at the start. With 8
        // moves the rub ends half a turn round, at (x - r, y).
        double a = 2 * std::numbers::pi * i / 16.0;
        return Vec2(x + r * static_cast<float>(std::cos(a)), y + r * static_cast<float>(std::sin(a)));
    };
    add(frame, K::Down, around(0), {});
    for (int i = 1; i <= moves; ++i)
        add(frame + i, K::Move, around(i), {});
    add(frame + moves, K::Up, around(moves), {});
    return true;
}

bool key(std::string_view, std::span<const std::string> args, uint64_t frame, const AddStep& add,
         std::string& why) {
    if (args.size() != 1 || args[0] != "back") return fail(why, "only 'key back' is known");
    add(frame, K::KeyBack, {}, {});
    return true;
}

// The name must be longer than ".png" itself and hold no '/'. As parseScript splits lines at
// whitespace, a name with a space arrives as two arguments and is refused.
bool capture(std::string_view, std::span<const std::string> args, uint64_t frame, const AddStep& add,
             std::string& why) {
    const std::string& name = args.size() == 1 ? args[0] : std::string();
    bool plain = !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
                 name.size() > 4 && name.substr(name.size() - 4) == ".png";
    if (args.size() != 1 || !plain) return fail(why, "capture needs a file name NAME.png (no folders)");
    add(frame, K::Capture, {}, name);
    return true;
}

/// A step with no arguments: dump, background, foreground, quit.
template <K kind>
bool bare(std::string_view name, std::span<const std::string> args, uint64_t frame, const AddStep& add,
          std::string& why) {
    if (!args.empty()) return fail(why, std::string(name) + " takes no arguments");
    add(frame, kind, {}, {});
    return true;
}

// The names are matched exactly, case included. Functions made from one template serve several
// rows and are passed the row's name for their messages.
constexpr ScriptCommand kCommands[] = {
    {"tap", &tap},
    {"down", &touch<K::Down>},
    {"move", &touch<K::Move>},
    {"up", &touch<K::Up>},
    {"cancel", &touch<K::Cancel>},
    {"drag", &drag},
    {"rub", &rub},
    {"key", &key},
    {"capture", &capture},
    {"dump", &bare<K::Dump>},
    {"background", &bare<K::Background>},
    {"foreground", &bare<K::Foreground>},
    {"quit", &bare<K::Quit>},
};

struct StepName {
    K kind;
    std::string_view name;
};

// Touch and bare steps use the same words as the command table, and "key back" is a command with
// its argument; a word changed in one table alone would make recordings fail to parse.
constexpr StepName kStepNames[] = {
    {K::Down, "down"},
    {K::Move, "move"},
    {K::Up, "up"},
    {K::Cancel, "cancel"},
    {K::KeyBack, "key back"},
    {K::Capture, "capture"},
    {K::Dump, "dump"},
    {K::Background, "background"},
    {K::Foreground, "foreground"},
    {K::Quit, "quit"},
};
// Counts rows against Quit as the last kind, so a kind added before Quit without a row here stops
// the build. A new last kind must replace Quit in this test.
static_assert(std::size(kStepNames) == static_cast<size_t>(K::Quit) + 1, "a step kind has no name");

} // namespace

std::span<const ScriptCommand> scriptCommands() {
    return kCommands;
}

// The pointer leads into the constant table, so it stays valid for the whole run. Null means an
// unknown name, which parseScript reports.
const ScriptCommand* findScriptCommand(std::string_view name) {
    for (const ScriptCommand& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

// Searches by kind, so the order of the rows does not matter; a kind with no row gives an empty
// name.
std::string_view stepName(ScriptStep::Kind kind) {
    for (const StepName& step : kStepNames)
        if (step.kind == kind) return step.name;
    return {};
}

} // namespace engine::automation
