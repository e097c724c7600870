/*
 * Turns script text into one flat list of commands in the order they are to be played. `parse` and
 * `load` each set up a `Reader`, whose `read` splits the text into lines and words and gives each
 * command line to `parseCommand`. An include line goes to `include`, which reads the named file
 * and calls `read` again, so the included commands land exactly where the include stood. The first
 * error ends the whole read, and each level adds its own position in front of the message on the
 * way out.
 */
#include "runtime/platform/headless/Script.h"

#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>

namespace rt::headless {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Takes a word only if it is a number from its first to its last character. "12px", a leading '+',
// a value too large for `T` and, for whole numbers, "1.5" are refused. `out` may have been changed
// even when the result is false.
template <class T>
bool number(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

/// "x y" or "path" starting at word `i`; advances `i` past what it used.
bool place(const std::vector<std::string>& w, std::size_t& i, Place& out) {
    if (i >= w.size())
        return false;
    double x = 0, y = 0;
    // Two numbers are tried before a path, so "10 20" is a point and uses up two words, while
    // "stepMC.btnPlay" uses one.
    if (i + 1 < w.size() && number(w[i], x) && number(w[i + 1], y)) {
        out = {std::nullopt, x, y};
        i += 2;
        return true;
    }
    if (number(w[i], x))
        return false; // one coordinate only
    out = {w[i], 0, 0};
    i += 1;
    return true;
}

// `w` must hold at least one word; `read` skips empty lines before calling this. Each return
// without a command sets `why`.
std::optional<Command> parseCommand(const std::vector<std::string>& w, std::string& why) {
    const std::string& verb = w[0];
    std::size_t i = 1;
    // `i` is the first word not yet used, so leftovers are an error: for "click 1 2 3" it stands
    // at 3 and the message is about "3".
    auto done = [&](Command c) -> std::optional<Command> {
        if (i != w.size()) {
            why = "unexpected \"" + w[i] + "\"";
            return std::nullopt;
        }
        return c;
    };
    // Steps over the next word only if it is a number of at least 1. For "move 10 20 0" the 0 is
    // stored but not stepped over, so `done` refuses the line and the driver never gets a count of
    // 0.
    auto optionalFrames = [&](int& frames) {
        if (i < w.size() && number(w[i], frames) && frames >= 1)
            ++i;
    };
    if (verb == "frames") {
        WaitFrames c;
        if (w.size() != 2 || !number(w[1], c.count) || c.count < 0) {
            why = "frames needs a whole number";
            return std::nullopt;
        }
        return Command{c};
    }
    if (verb == "click" || verb == "down" || verb == "up") {
        Place p;
        if (!place(w, i, p)) {
            why = verb + " needs x y or an object path";
            return std::nullopt;
        }
        if (verb == "click")
            return done(Click{p});
        if (verb == "down")
            return done(Down{p});
        return done(Up{p});
    }
    if (verb == "move") {
        Move m;
        if (!place(w, i, m.to)) {
            why = "move needs x y or an object path";
            return std::nullopt;
        }
        optionalFrames(m.frames);
        return done(m);
    }
    if (verb == "drag") {
        Drag d;
        double unused = 0;
        // Word 1 is the dragged object, so the target starts at word 2. A drag has to begin on a
        // named object: "drag 10 20 30 40" is refused because word 1 is a number.
        i = 2;
        if (w.size() < 3 || number(w[1], unused) || !place(w, i, d.to)) {
            why = "drag needs an object path, then x y or an object path";
            return std::nullopt;
        }
        d.path = w[1];
        optionalFrames(d.frames);
        return done(d);
    }
    if (verb == "wheel") {
        Wheel c;
        if (w.size() != 2 || !number(w[1], c.lines) || c.lines == 0) {
            why = "wheel needs a whole number of lines other than 0 (positive: up)";
            return std::nullopt;
        }
        return Command{c};
    }
    if (verb == "key") {
        if (w.size() != 2) {
            why = "key needs one of back, menu, search, other";
            return std::nullopt;
        }
        const std::string& k = w[1];
        PressKey c;
        if (k == "back")
            c.key = Key::Back;
        else if (k == "menu")
            c.key = Key::Menu;
        else if (k == "search")
            c.key = Key::Search;
        else if (k == "other")
            c.key = Key::Other;
        else {
            why = "unknown key \"" + k + "\"";
            return std::nullopt;
        }
        return Command{c};
    }
    // With extra words, these three verbs fall through to the "unknown command" message at the
    // end.
    if (verb == "settle" && w.size() == 1)
        return Command{Settle{}};
    if (verb == "deactivate" && w.size() == 1)
        return Command{Deactivate{}};
    if (verb == "activate" && w.size() == 1)
        return Command{Activate{}};
    if (verb == "screenshot") {
        // The driver appends this name to its screenshot directory, so it has to be a plain file
        // name.
        if (w.size() != 2 || w[1].find('/') != std::string::npos || w[1] == "..") {
            why = "screenshot needs a file name (no directories)";
            return std::nullopt;
        }
        return Command{Screenshot{w[1]}};
    }
    why = "unknown command \"" + verb + "\"";
    return std::nullopt;
}

} // namespace

std::string ScriptLine::where() const {
    return "script line " + std::to_string(number) + (file.empty() ? "" : " of " + file);
}

namespace {

/// What a script may come to with everything it includes: far beyond any real play-through (the
/// whole game is under two thousand commands in ten files), short of what a fan of files, each
/// including the next many times, could make of memory or time.
constexpr std::size_t kMaxCommands = 100'000;
// Counts include lines over the whole read, not their depth. The command limit alone would not
// stop files that include each other's successors but hold no commands.
constexpr int kMaxIncludes = 1'000;

/// The one name of a file, however it is reached (through "..", links); its own name when that
/// cannot be worked out.
std::filesystem::path identityOf(const std::filesystem::path& path) {
    // Passing an error code gives a result to test instead of an exception. A file that does not
    // exist can still get an identity here; reading it then reports the problem.
    std::error_code error;
    auto identity = std::filesystem::weakly_canonical(path, error);
    return error ? path : identity;
}

/// Reads a script and the scripts it includes into one list of commands.
class Reader {
public:
    // Filled by all nested reads together, and complete only once the outermost `read` has
    // returned true.
    Script script;

    /// Starts with the file the script itself was read from, if any; it may not be included.
    explicit Reader(std::optional<std::filesystem::path> top) {
        if (top)
            m_reading.push_back(identityOf(*top));
    }

    /// Reads the text of one script. `folder` is where its includes are named from (none: it was
    /// not read from a file, and may include nothing); `file` is where it came from ("" for the top).
    bool read(const std::string& text, const std::optional<std::filesystem::path>& folder,
              const std::string& file, std::string& error) {
        std::istringstream in(text);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            // Counted before blank and comment lines are skipped, so the numbers match the file.
            ++number;
            // A '#' cuts the line even inside a word: "click a#b" is read as "click a". Without
            // one, find gives npos and the whole line stays.
            std::string content = line.substr(0, line.find('#'));
            const auto w = words(content);
            if (w.empty())
                continue;
            const std::string at = "line " + std::to_string(number) + ": ";
            if (w[0] == "include") {
                if (!include(w, line, folder, error)) {
                    error = at + error;
                    return false;
                }
                continue;
            }
            std::string why;
            auto command = parseCommand(w, why);
            if (!command) {
                error = at + io::printableForLog(why, 200) + ": " + io::printableForLog(line, 200);
                return false;
            }
            // Tested before adding, so exactly `kMaxCommands` commands are accepted and the next
            // one fails.
            if (script.lines.size() == kMaxCommands) {
                error =
                    at + "more than " + std::to_string(kMaxCommands) + " commands with everything included";
                return false;
            }
            // The line is kept as written, comment included, next to its number and file, so that
            // a failure during the run can still be traced to its source.
            script.lines.push_back({number, line, std::move(*command), file});
        }
        return true;
    }

private:
    bool include(const std::vector<std::string>& w, const std::string& line,
                 const std::optional<std::filesystem::path>& folder, std::string& error) {
        if (w.size() != 2 || !folder) {
            error = std::string(folder ? "include needs one file name"
                                       : "only a script read from a file may include") +
                    ": " + io::printableForLog(line, 200);
            return false;
        }
        if (++m_includes > kMaxIncludes) {
            error = "more than " + std::to_string(kMaxIncludes) + " includes";
            return false;
        }
        // The name is taken from the including script's folder, but an absolute name replaces that
        // folder under the path rules of the standard library.
        const auto path = (*folder / w[1]).lexically_normal();
        const std::string shown = io::printableForLog(path.string(), 200);
        const auto identity = identityOf(path);
        // Only files still being read are searched. Including the same file twice in a row is
        // therefore fine, while a loop such as a, b, a is caught before it recurses.
        if (std::find(m_reading.begin(), m_reading.end(), identity) != m_reading.end()) {
            error = "\"" + shown + "\" includes itself";
            return false;
        }
        const io::TextRead included = io::Files::readText(path, Script::kMaxFileBytes, "a script");
        if (!included.text) {
            error = io::printableForLog(included.error, 400);
            return false;
        }
        m_reading.push_back(identity);
        std::string inner;
        if (!read(*included.text, path.parent_path(), path.string(), inner)) {
            error = shown + ": " + inner;
            return false;
        }
        // Without this, a later include of the same file would be taken for a loop. The failure
        // return above needs no pop, because an error abandons the whole read.
        m_reading.pop_back();
        return true;
    }

    std::vector<std::filesystem::path> m_reading; ///< the files being read, outermost first
    int m_includes = 0;
};

} // namespace

std::optional<Script> Script::parse(const std::string& text, std::string& error) {
    Reader reader(std::nullopt);
    if (!reader.read(text, std::nullopt, "", error))
        return std::nullopt;
    // `script` is a member of a local object, so without the move the whole list would be copied.
    return std::move(reader.script);
}

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    const io::TextRead file = io::Files::readText(path, kMaxFileBytes, "a script");
    if (!file.text) {
        error = file.error;
        return std::nullopt;
    }
    // Giving the reader the top file lets it refuse an included script that includes this one
    // again.
    Reader reader{std::filesystem::path(path)};
    // The empty file name marks the lines of the top script, and `where` then leaves out the " of
    // ..." part.
    if (!reader.read(*file.text, std::filesystem::path(path).parent_path(), "", error)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return std::move(reader.script);
}

} // namespace rt::headless
