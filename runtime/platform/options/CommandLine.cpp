/*
 * Turns the argument list into a CommandLine in one pass from left to right. Options with a value
 * fetch it through a shared helper that also moves the loop on. The first mistake ends the pass
 * with an error text and no result, so a caller gets a complete set of options or none.
 */
#include "runtime/platform/options/CommandLine.h"

#include <charconv>

namespace rt {

namespace {

// Accepts the text only when the number uses all of it: "12" passes, while "12x", an empty text, a
// leading space or a value too large for T fails.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string CommandLine::usage() {
    return "usage: sudsworth [--headless] [--script FILE] [--frames N] [--screenshot-dir DIR]\n"
           "                 [--log FILE] [--data-dir DIR] [--settings FILE] [--simulate SERVICE]... [--set "
           "KEY=VALUE]...\n"
           "                 [--skip-to STEP] [--contact-sheet FILE] [--data-root DIR]\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and steps over it, so the loop does not read it as an option:
        // for "--frames 10 --headless", i goes from 0 to 1 here and the loop then moves to 2. A
        // value that itself begins with dashes is taken as it stands.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a later mistake still gives an error instead of help.
            line.help = true;
        } else if (arg == "--script") {
            const auto* v = value();
            if (!v)
                return std::nullopt;
            line.scriptPath = *v;
        } else if (arg == "--frames") {
            const auto* v = value();
            long n = 0;
            // When the value is missing, the helper has already written the error, which must not
            // be replaced.
            if (!v || !parseNumber(*v, n) || n < 0) {
                if (v)
                    error = "--frames needs a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
            line.frames = n;
        } else if (arg == "--skip-to") {
            const auto* v = value();
            int n = 0;
            if (!v || !parseNumber(*v, n) || n < 1) {
                if (v)
                    error = "--skip-to needs a step number, not \"" + *v + "\"";
                return std::nullopt;
            }
            line.skipTo = n;
        } else if (arg == "--screenshot-dir" || arg == "--log" || arg == "--data-dir" ||
                   arg == "--settings" || arg == "--simulate" || arg == "--contact-sheet" || arg == "--set" ||
                   arg == "--data-root") {
            const auto* v = value();
            if (!v)
                return std::nullopt;
            // The last branch stands for --simulate, so an option added to the condition above
            // needs its own branch here or its value lands in that list. Repeating --set or
            // --simulate adds an entry; repeating the others replaces the value.
            if (arg == "--screenshot-dir")
                line.screenshotDir = *v;
            else if (arg == "--log")
                line.logPath = *v;
            else if (arg == "--data-dir")
                line.dataDir = *v;
            else if (arg == "--settings")
                line.settingsPath = *v;
            else if (arg == "--contact-sheet")
                line.contactSheetPath = *v;
            else if (arg == "--set")
                line.assignments.push_back(*v);
            else if (arg == "--data-root")
                line.dataRoot = *v;
            else
                line.simulate.push_back(*v);
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return line;
}

} // namespace rt
