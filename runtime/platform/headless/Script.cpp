#include "runtime/platform/headless/Script.h"

#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"

#include <charconv>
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

std::optional<Command> parseCommand(const std::vector<std::string>& w, std::string& why) {
    const std::string& verb = w[0];
    std::size_t i = 1;
    auto done = [&](Command c) -> std::optional<Command> {
        if (i != w.size()) {
            why = "unexpected \"" + w[i] + "\"";
            return std::nullopt;
        }
        return c;
    };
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
    if (verb == "settle" && w.size() == 1)
        return Command{Settle{}};
    if (verb == "deactivate" && w.size() == 1)
        return Command{Deactivate{}};
    if (verb == "activate" && w.size() == 1)
        return Command{Activate{}};
    if (verb == "screenshot") {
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

std::optional<Script> Script::parse(const std::string& text, std::string& error) {
    Script script;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string content = line.substr(0, line.find('#'));
        const auto w = words(content);
        if (w.empty())
            continue;
        std::string why;
        auto command = parseCommand(w, why);
        if (!command) {
            error = "line " + std::to_string(number) + ": " + io::printableForLog(why, 200) + ": " +
                    io::printableForLog(line, 200);
            return std::nullopt;
        }
        script.lines.push_back({number, line, std::move(*command)});
    }
    return script;
}

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    const io::TextRead file = io::Files::readText(path, kMaxFileBytes, "a script");
    if (!file.text) {
        error = file.error;
        return std::nullopt;
    }
    auto script = parse(*file.text, error);
    if (!script)
        error = path + ": " + error;
    return script;
}

} // namespace rt::headless
