/*
 * Turns the command line into an Options value and builds the usage, help and version texts from
 * the RunConfig. Parsing is one pass over the arguments: each is split into name and value,
 * checked against the known names, converted and stored. The first problem ends it with an empty
 * result and a message in the error string. Nothing is printed or carried out here; help and
 * version are merely flags for the caller to act on. An option added to the parser also has to be
 * added by hand to the usage and help texts.
 */
#include "engine/automation/Options.h"

#include "engine/automation/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::automation {

namespace {

// Accepts the whole text or nothing, and leaves the output alone on failure. "-3" and "+7" pass,
// while "7x" and "0x10" fail because strtol stops at the x.
bool parseInt(const std::string& text, int& out) {
    // Without this check an empty text would pass as 0, since strtol would stop right at the
    // terminator.
    if (text.empty()) return false;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, 3000000000 converts without an error and only the range comparison
    // refuses it.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

std::string usageText(const RunConfig& config) {
    // Lines the continuation up under the first option: for "furbellia" that is 7 + 9 + 1 = 17
    // spaces.
    const std::string indent(std::string("usage: ").size() + config.programName.size() + 1, ' ');
    return "usage: " + config.programName +
           " [--assets DIR] [--store FILE] [--set KEY=VALUE]... [--headless] [--script FILE]\n" + indent +
           "[--record FILE] [--trace FILE|-] [--capture DIR] [--until SECONDS]\n" + indent +
           "[--date YYYY-MM-DD] [--start SCENE_NAME] [--seed N] [--write-store]\n" + indent +
           "[--help] [--version]\n";
}

std::string helpText(const RunConfig& config) {
    return usageText(config) + "\n" + config.description +
           "\n"
           "\n"
           "  --assets DIR         the folder the game's files are read from\n"
           "  --store FILE         the saved game (window default: $XDG_DATA_HOME/" +
           config.saveFolderName + "/" + config.saveFileName +
           ";\n"
           "                       headless default: a fresh store in memory)\n"
           "  --set KEY=VALUE      writes a 32-bit integer into the store before the game starts "
           "(repeatable)\n"
           "  --headless           no window, no sound device; 1/60 s of virtual time a frame, "
           "as fast as it can\n"
           "  --script FILE        timed input, one command a line (a recording's header sets the start)\n"
           "  --record FILE        writes this run's start and input as a script\n"
           "  --trace FILE|-       JSON Lines of what the game did (- is stdout)\n"
           "  --capture DIR        where captures go; a headless run also keeps its last frame as end.png\n"
           "  --until SECONDS      quits with status 0 at that virtual time\n"
           "  --date YYYY-MM-DD    the calendar day the game believes\n"
           "  --seed N             seeds the game's random numbers (default: 1 headless, "
           "the wall clock in the window)\n"
           "  --start SCENE_NAME   begins at that screen instead of the home screen\n"
           "  --write-store        a recording replays on the --store file instead of a copy in memory\n"
           "  --help               prints this and exits\n"
           "  --version            prints the version and exits\n";
}

std::string versionText(const RunConfig& config) {
    return config.programName + " " + config.version + "\n";
}

// On success the error string is left untouched, so callers should test the result and not the
// string.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        // Splits at the first equals sign only, so "--set=coins=5" becomes the name "--set" and
        // the value "coins=5". The name is cut back so the comparisons below work for both
        // spellings.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        // Yields the inline value or else consumes the next argument, advancing the loop index
        // past it. That argument is taken even when it starts with a dash, which is what lets
        // "--trace -" work.
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Returns nullopt so that a caller can set the message and leave parseOptions in one
        // statement.
        auto bad = [&](const std::string& why) {
            error = "option " + arg + ": bad value '" + value + "' (" + why + ")";
            return std::nullopt;
        };

        if (arg == "--headless" || arg == "--help" || arg == "--version" || arg == "--write-store") {
            // Even a bare "--headless=" is refused, because the equals sign alone marks an inline
            // value.
            if (hasInlineValue) return bad("takes no value");
            bool& flag = arg == "--headless"  ? options.headless
                         : arg == "--help"    ? options.help
                         : arg == "--version" ? options.version
                                              : options.writeStore;
            flag = true;
            continue;
        }
        if (arg == "--assets" || arg == "--store" || arg == "--script" || arg == "--record" ||
            arg == "--trace" || arg == "--capture" || arg == "--start" || arg == "--set" ||
            arg == "--until" || arg == "--date" || arg == "--seed") {
            // takeValue has already written the message here.
            if (!takeValue()) return std::nullopt;
            // Refusing "--store=" also lets the check after the loop read an empty store path as
            // no --store given.
            if (value.empty()) return bad("empty");
        } else {
            // Stray words without dashes end up here too. The original argument is quoted because
            // the name may have lost its "=value" part.
            error = "unknown option '" + std::string(argv[i]) + "'";
            return std::nullopt;
        }

        // A repeated option overwrites the earlier value, so the last one wins; --set instead
        // appends, keeping the order given.
        if (arg == "--assets")
            options.assetsDir = value;
        else if (arg == "--store")
            options.storePath = value;
        else if (arg == "--script")
            options.scriptPath = value;
        else if (arg == "--record")
            options.recordPath = value;
        else if (arg == "--trace")
            options.tracePath = value;
        else if (arg == "--capture")
            options.captureDir = value;
        else if (arg == "--start")
            options.startScene = value;
        else if (arg == "--set") {
            auto eq = value.find('=');
            int number = 0;
            // An empty key is refused here. An empty number, as in "coins=", and a second equals
            // sign, as in "coins=1=2", are refused by parseInt below.
            if (eq == std::string::npos || eq == 0) return bad("expected KEY=VALUE");
            if (!parseInt(value.substr(eq + 1), number)) return bad("the value must be a 32-bit integer");
            options.sets.emplace_back(value.substr(0, eq), number);
        } else if (arg == "--until") {
            double seconds = 0;
            if (!parseSeconds(value, seconds)) return bad("expected seconds, a number >= 0");
            options.until = seconds;
        } else if (arg == "--date") {
            Date date;
            if (!parseDate(value, date)) return bad("expected a calendar date YYYY-MM-DD");
            options.date = date;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!parseSeed(value, seed)) return bad("expected a whole number from 0 to 18446744073709551615");
            options.seed = seed;
        }
    }
    // Without a file named for it, the store a replay wrote would be the window's: the child's real save.
    if (options.writeStore && options.storePath.empty()) {
        // Tested only after the loop, so --store may stand before or after --write-store.
        error = "option --write-store: needs --store FILE, the store the replay is to write";
        return std::nullopt;
    }
    return options;
}

} // namespace engine::automation
