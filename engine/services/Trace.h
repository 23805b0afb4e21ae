#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

/// A value in a trace event.
using TraceValue = std::variant<std::string, int64_t, double, bool>;
using TraceField = std::pair<std::string_view, TraceValue>;

/// The run's trace: JSON Lines, one object per event with "t" (virtual seconds, 3 decimals) and "ev".
/// Silent unless a sink is open, so production code may emit freely.
class Trace {
public:
    /// Starts writing to a file ("-" for stdout); returns false when the file cannot be opened.
    static bool open(const std::string& path);
    /// Writes into a stream (tests).
    static void openStream(std::ostream* out);
    static void close();
    static bool enabled();
    /// Whether a line could not be written since the trace was opened (a full disk, /dev/full, a closed
    /// pipe): the run goes on, and its exit status says the trace is incomplete.
    static bool writeFailed();
    static void emit(std::string_view ev, std::initializer_list<TraceField> fields);
    /// Writes an already-formatted JSON object member list (used for the nested `tree` dump): the text goes
    /// after the "t" and "ev" members.
    static void emitRaw(std::string_view ev, std::string_view jsonMembers);
    /// Escapes a string as a JSON string literal, quotes included.
    static std::string quote(std::string_view text);
    /// The virtual time stamped on events; the director sets it every frame.
    static void setTime(double seconds);
    static double time();

    /// One run's trace: its output, its time and whether a line failed. Each run of the engine owns one and
    /// makes it the one these calls use while the run is current (Run); outside any run they use the
    /// process's own.
    struct State;
    using StatePtr = std::unique_ptr<State, void (*)(State*)>;
    static StatePtr makeState();
    /// Null: the process's own.
    static void useState(State* state);
};

} // namespace engine
