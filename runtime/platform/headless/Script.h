#pragma once

#include "runtime/core/Event.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt::headless {

/// Where a pointer command acts: stage coordinates, or the centre of a named object.
struct Place {
    std::optional<std::string> path; ///< "stepMC.btnPlay", resolved from the root when the command runs
    double x = 0;
    double y = 0;
};

struct WaitFrames {
    long count = 1;
};
struct Click {
    Place at;
};
struct Down {
    Place at;
};
struct Move {
    Place to;
    int frames = 1;
};
struct Up {
    Place at;
};
struct Drag {
    std::string path;
    Place to; ///< resolved when the drag starts
    int frames = 1;
};
/// The wheel turns `lines` (positive up) where the pointer is.
struct Wheel {
    int lines = 0;
};
/// Waits, in real time and without frames, until no network transfer is under way (at most
/// `Settle::kLimit`): answers from a real server then arrive on the next frame.
struct Settle {
    static constexpr long kLimitMs = 10'000;
};
struct PressKey {
    Key key = Key::Other;
};
struct Deactivate {};
struct Activate {};
struct Screenshot {
    std::string fileName;
};

using Command = std::variant<WaitFrames, Click, Down, Move, Up, Drag, Wheel, Settle, PressKey, Deactivate,
                             Activate, Screenshot>;

struct ScriptLine {
    int number = 0; ///< in the file it was read from
    std::string text;
    Command command;
    std::string file; ///< the included script it was read from; empty for the script itself

    /// "script line 12", or "script line 12 of scripts/wash.txt" for an included line.
    std::string where() const;
};

/// A script of input events, one command a line; `#` starts a comment. `include FILE` plays
/// another script in its place, FILE named from the folder of the script that includes it.
struct Script {
    /// Longer files are not read; real scripts are a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;

    std::vector<ScriptLine> lines;

    /// Parses the text; on a bad line gives an error naming the line instead. Text not read
    /// from a file has no folder to name includes from: an include is a bad line there.
    static std::optional<Script> parse(const std::string& text, std::string& error);
    /// Reads the script at `path` with the scripts it includes; on a bad line (or a bad included
    /// script) gives an error naming the file and the line instead.
    static std::optional<Script> load(const std::string& path, std::string& error);
};

} // namespace rt::headless
