/*
 * Keeps a table of typed settings, each with the origin of its value, and layers overrides on top
 * of JSON defaults. The defaults decide which keys exist and what type each has; later layers go
 * through setChecked, which can replace a value but not add a key or change a type. The getters
 * look keys up through find and return the caller's fallback, with a log line, when a key is
 * missing or of another type. Values reach the log through shown, which masks keys marked secret,
 * so marks must be in place before values are logged.
 */
#include "runtime/settings/Settings.h"

#include "runtime/core/Log.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace rt {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr std::size_t kMaxKeyBytes = 256;
// Bounds the recursion of flatten.
constexpr int kMaxDepth = 16;
/// Whole numbers beyond this lose precision as doubles.
constexpr double kMaxWhole = 9007199254740992.0;

void logLine(const std::string& line) {
    Log::write("[settings] " + line);
}

// The cases follow the order of the variant's alternatives. The texts also serve as type names in
// find, so the getters must pass exactly these words.
const char* typeName(const Settings::Value& value) {
    switch (value.index()) {
    case 0:
        return "a boolean";
    case 1:
        return "a number";
    default:
        return "a text";
    }
}

std::string plain(const Settings::Value& value) {
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? "true" : "false";
    if (const double* d = std::get_if<double>(&value))
        return Json(*d).dump();
    // Written as a quoted, escaped JSON string, so a line break inside a value cannot split a log
    // line. Invalid UTF-8 is replaced, where the default handler would throw.
    return Json(std::get<std::string>(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Line and column (from 1) of a byte offset, for parse errors: the offending text itself is
/// never quoted, since it may be a secret.
std::string positionOf(std::string_view text, std::size_t byte) {
    byte = std::min(byte, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// `what` only words the log lines. The file system queries take an error_code, so a missing or
// unreadable path gives nullopt instead of an exception.
std::optional<std::string> readText(const fs::path& file, std::string_view what) {
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::exists(status)) {
        logLine("cannot find the " + std::string(what) + " " + file.string());
        return std::nullopt;
    }
    // A directory has no text to read, and a pipe could block the start of the game.
    if (!fs::is_regular_file(status)) {
        logLine("the " + std::string(what) + " " + file.string() + " is not a regular file");
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    const auto size = fs::file_size(file, error);
    if (error || size > Settings::kMaxFileBytes) {
        logLine("the " + std::string(what) + " " + file.string() + " is larger than " +
                std::to_string(Settings::kMaxFileBytes) + " bytes; not read");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logLine("cannot open the " + std::string(what) + " " + file.string());
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logLine("cannot read the " + std::string(what) + " " + file.string());
        return std::nullopt;
    }
    return text;
}

// One setting found by flatten, not yet checked against the table.
struct Leaf {
    std::string key;
    Settings::Value value;
};

/// Collects the booleans, numbers and texts below `node` under dotted keys; anything else is
/// logged by its key (never by its value) and skipped.
void flatten(const Json& node, const std::string& prefix, int depth, std::string_view source,
             std::vector<Leaf>& out) {
    for (const auto& [name, child] : node.items()) {
        // The nested names ads, ios and appId join to "ads.ios.appId". A name that already
        // contains inner dots yields the same key as nesting would.
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        // Empty parts are refused because dots separate the levels that isSecret climbs.
        if (name.empty() || key.size() > kMaxKeyBytes || name.front() == '.' || name.back() == '.' ||
            name.find("..") != std::string::npos) {
            logLine(std::string(source) + ": skipped a key that is empty, over " +
                    std::to_string(kMaxKeyBytes) + " bytes or has an empty part");
            continue;
        }
        if (child.is_object()) {
            // The children of "values" are at depth 0, so sixteen levels of objects below it are
            // followed and a deeper one is skipped with everything in it.
            if (depth >= kMaxDepth) {
                logLine(std::string(source) + ": \"" + key + "\" is nested too deep; skipped");
                continue;
            }
            flatten(child, key, depth + 1, source, out);
        } else if (child.is_boolean()) {
            out.push_back({key, child.get<bool>()});
        } else if (child.is_number()) {
            // Integers and fractions both become double, so a default of 1 can be overridden by
            // 1.5; getInt checks for wholeness later.
            out.push_back({key, child.get<double>()});
        } else if (child.is_string()) {
            out.push_back({key, child.get<std::string>()});
        } else {
            logLine(std::string(source) + ": \"" + key + "\" is " + (child.is_null() ? "null" : "a list") +
                    "; a setting is a boolean, a number or a text; skipped");
        }
    }
}

// Only these lower-case words count; the caller reports anything else.
std::optional<bool> readBool(std::string_view text) {
    if (text == "true" || text == "1" || text == "yes" || text == "on")
        return true;
    if (text == "false" || text == "0" || text == "no" || text == "off")
        return false;
    return std::nullopt;
}

std::optional<double> readNumber(std::string_view text) {
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be used up: "12px" stops after 12 and is refused, as is an empty text.
    // "inf" does parse, so finiteness is tested separately.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Created on first use, so it is ready even if another static initialiser asks for it.
Settings& globalSettings() {
    static Settings settings;
    return settings;
}

} // namespace

// The order sets the priority: the override file, then the assignments, then the simulate
// requests, each replacing what came before.
Settings Settings::load(const SettingsSources& sources) {
    Settings settings;
    std::optional<Settings> defaults;
    if (sources.defaultsFile)
        defaults = loadDefaultsFile(*sources.defaultsFile);
    else
        logLine("no settings file was named");
    if (defaults) {
        settings = std::move(*defaults);
    } else {
        logLine("running without settings: every setting takes the game's built-in fallback");
    }
    // Without defaults the table is empty, and nothing below can fill it, because unknown keys are
    // refused.
    if (sources.overrideFile)
        settings.mergeFile(*sources.overrideFile);
    for (const std::string& assignment : sources.assignments)
        settings.applyAssignment(assignment);
    for (const std::string& service : sources.simulate)
        settings.simulate(service);
    return settings;
}

std::optional<Settings> Settings::loadDefaultsFile(const fs::path& file) {
    const auto text = readText(file, "settings file");
    if (!text)
        return std::nullopt;
    return loadDefaultsText(*text, file.string());
}

// Works on a fresh object, so a refused document gives nullopt and never a half-filled table.
std::optional<Settings> Settings::loadDefaultsText(std::string_view json, std::string_view sourceName) {
    Settings settings;
    if (!settings.mergeDocument(json, sourceName, MergeRole::Defaults))
        return std::nullopt;
    settings.m_defaultsSource = std::string(sourceName);
    logLine("defaults from " + std::string(sourceName) + " (" + std::to_string(settings.m_values.size()) +
            " settings)");
    return settings;
}

bool Settings::mergeFile(const fs::path& file) {
    const auto text = readText(file, "settings override file");
    if (!text)
        return false;
    return mergeText(*text, file.string());
}

// True means the document as a whole was accepted; single values in it may still have been refused
// and logged.
bool Settings::mergeText(std::string_view json, std::string_view sourceName) {
    const bool merged = mergeDocument(json, sourceName, MergeRole::Override);
    if (merged)
        m_overrideSources.emplace_back(sourceName);
    return merged;
}

// All tests that can refuse the document come before the first change to a member, so a false
// return leaves values and secret marks as they were.
bool Settings::mergeDocument(std::string_view json, std::string_view sourceName, MergeRole role) {
    const std::string source(sourceName);
    // Repeated here because text can arrive without passing through readText.
    if (json.size() > kMaxFileBytes) {
        logLine(source + " is larger than " + std::to_string(kMaxFileBytes) + " bytes; not read");
        return false;
    }
    Json document;
    try {
        document = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& error) {
        // The library counts bytes from 1 and positionOf takes an offset from 0, hence the
        // subtraction; 0 stays 0 to avoid wrapping.
        logLine(source + " is not valid JSON (at " + positionOf(json, error.byte == 0 ? 0 : error.byte - 1) +
                "); not used");
        return false;
    } catch (const Json::out_of_range&) {
        logLine(source + " holds a number too large to read; not used");
        return false;
    } catch (const Json::exception&) {
        // The library's texts may quote the file, which may hold a secret.
        logLine(source + " could not be read as JSON; not used");
        return false;
    } catch (const std::exception& error) {
        // Whatever else reading may raise (out of memory) is bad input too, never the end of the game.
        logLine(source + " could not be read (" + error.what() + "); not used");
        return false;
    }
    if (!document.is_object()) {
        logLine(source + " is not a JSON object; not used");
        return false;
    }
    const auto format = document.find("format");
    // Defaults must state their format. An override may leave it out, but if it is there it has to
    // match.
    if (format != document.end() || role == MergeRole::Defaults) {
        if (format == document.end() || !format->is_number_integer() || format->get<long long>() != kFormat) {
            logLine(source + " is not of settings format " + std::to_string(kFormat) + "; not used");
            return false;
        }
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) {
        logLine(source + " has no \"values\" object; not used");
        return false;
    }

    // Secrets first, so that no value of a newly marked key is ever logged below.
    if (const auto secrets = document.find("secrets"); secrets != document.end()) {
        // A malformed secrets list costs only the marks, not the document's values.
        if (!secrets->is_array()) {
            logLine(source + ": \"secrets\" is not a list of keys; ignored");
        } else {
            for (const Json& name : *secrets) {
                if (name.is_string() && !name.get<std::string>().empty())
                    m_secrets.insert(name.get<std::string>());
                else
                    logLine(source + ": an entry of \"secrets\" is not a key; ignored");
            }
        }
    }

    std::vector<Leaf> leaves;
    flatten(*values, "", 0, source, leaves);
    for (Leaf& leaf : leaves) {
        // Defaults create entries and fix their types; overrides have to fit the entries already
        // there.
        if (role == MergeRole::Defaults)
            m_values[leaf.key] = Entry{std::move(leaf.value), "defaults"};
        else
            setChecked(leaf.key, std::move(leaf.value), source);
    }
    return true;
}

// Both the key and the type must match an existing entry, otherwise the old value stays and the
// reason is logged.
bool Settings::setChecked(const std::string& key, Value value, std::string_view origin) {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        logLine(std::string(origin) + ": unknown setting \"" + key + "\" (see docs/settings.md); ignored");
        return false;
    }
    // The index tells which type the variant holds, so a number cannot replace a boolean or a
    // text.
    if (found->second.value.index() != value.index()) {
        logLine(std::string(origin) + ": \"" + key + "\" must be " + typeName(found->second.value) +
                ", not " + typeName(value) + " (" + shown(key, value) + "); keeping " +
                shown(key, found->second.value));
        return false;
    }
    found->second = Entry{std::move(value), std::string(origin)};
    // Reads the stored value, since `value` has been moved from by now.
    logLine(std::string(origin) + " sets \"" + key + "\" to " + shown(key, found->second.value));
    return true;
}

// Command-line text carries no type, so the existing entry decides how it is read: "1" becomes
// true for a boolean, 1.0 for a number and stays "1" for a text.
bool Settings::overrideValue(std::string_view key, std::string_view text) {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        logLine("command line: unknown setting \"" + std::string(key) + "\" (see docs/settings.md); ignored");
        return false;
    }
    const std::string name(key);
    Value value;
    switch (found->second.value.index()) {
    case 0:
        if (const auto b = readBool(text)) {
            value = *b;
        } else {
            // The rejected text goes through shown as well, because it may be a mistyped secret.
            logLine("command line: \"" + name + "\" must be true or false, not " +
                    shown(key, Value(std::string(text))) + "; keeping " + shown(key, found->second.value));
            return false;
        }
        break;
    case 1:
        if (const auto d = readNumber(text)) {
            value = *d;
        } else {
            logLine("command line: \"" + name + "\" must be a number, not " +
                    shown(key, Value(std::string(text))) + "; keeping " + shown(key, found->second.value));
            return false;
        }
        break;
    default:
        // Any text is accepted as it stands, including an empty one.
        value = std::string(text);
        break;
    }
    // The type already fits; this call records the origin and writes the log line.
    return setChecked(name, std::move(value), "command line");
}

bool Settings::applyAssignment(std::string_view assignment) {
    // Splits at the first equals sign, so the value may contain more of them: "a.b=x=y" sets a.b
    // to "x=y". An empty key is refused, an empty value is passed on.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        // The text may hold a secret; name only its shape.
        logLine("command line: a setting must be given as key=value; ignored one of " +
                std::to_string(assignment.size()) + " characters");
        return false;
    }
    return overrideValue(assignment.substr(0, equals), assignment.substr(equals + 1));
}

// Pairs the name given to --simulate with the key it switches on. The two need not resemble each
// other: "crosspromo" sets crossPromotion.service.simulated.
const std::vector<std::pair<std::string, std::string>>& Settings::simulatedServiceKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"ads", "ads.simulated"},
        {"secondAdNetwork", "secondAdNetwork.simulated"},
        {"ratePrompt", "ratePrompt.simulated"},
        {"crossPromotionPlugin", "crossPromotion.plugin.simulated"},
        {"crosspromo", "crossPromotion.service.simulated"},
    };
    return keys;
}

// "all" visits each pair and returns true if at least one was set.
bool Settings::simulate(std::string_view service) {
    bool done = false;
    for (const auto& [name, key] : simulatedServiceKeys()) {
        if (service == "all" || service == name) {
            if (!has(key)) {
                logLine("--simulate " + name + ": the settings have no \"" + key + "\"; ignored");
                continue;
            }
            // setChecked stands left of the ||, so it still runs for later services once `done` is
            // true.
            done = setChecked(key, true, "--simulate") || done;
        }
    }
    if (!done && service != "all") {
        std::string names;
        for (const auto& entry : simulatedServiceKeys())
            names += " " + entry.first;
        logLine("--simulate: no platform service is called \"" + std::string(service) + "\" (known: all" +
                names + "); ignored");
    }
    return done;
}

// Returns a pointer into the table, to be used before the table changes; the getters copy the
// value out at once. Null tells them to use the fallback.
const Settings::Entry* Settings::find(std::string_view key, std::string_view wanted) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        warnOnce(key, "missing setting \"" + std::string(key) + "\"; using the built-in fallback");
        return nullptr;
    }
    const char* actual = typeName(found->second.value);
    // Compares the words themselves, since `wanted` is a string_view.
    if (wanted != actual) {
        warnOnce(key, "setting \"" + std::string(key) + "\" is " + actual + ", not " + std::string(wanted) +
                          "; using the built-in fallback");
        return nullptr;
    }
    return &found->second;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    const Entry* entry = find(key, "a text");
    // std::get cannot throw here, because find has already confirmed the type.
    return entry ? std::get<std::string>(entry->value) : std::string(fallback);
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const Entry* entry = find(key, "a boolean");
    return entry ? std::get<bool>(entry->value) : fallback;
}

double Settings::getNumber(std::string_view key, double fallback) const {
    const Entry* entry = find(key, "a number");
    return entry ? std::get<double>(entry->value) : fallback;
}

long long Settings::getInt(std::string_view key, long long fallback) const {
    const Entry* entry = find(key, "a number");
    if (!entry)
        return fallback;
    const double number = std::get<double>(entry->value);
    // 2.0 passes and 2.5 does not. The limit also rejects infinity and keeps the cast below within
    // range; a NaN fails the first test, being unequal to itself.
    if (std::floor(number) != number || std::fabs(number) > kMaxWhole) {
        warnOnce(key,
                 "setting \"" + std::string(key) + "\" is not a whole number; using the built-in fallback");
        return fallback;
    }
    return static_cast<long long>(number);
}

// Ignores the type and logs nothing, so it can probe for a key quietly.
bool Settings::has(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

bool Settings::isSecret(std::string_view key) const {
    // Looks up the key and then each parent, so marking "a.b" also covers "a.b.c". Cutting only at
    // dots keeps "a.bc" out of it.
    for (std::string_view prefix = key;;) {
        if (m_secrets.find(prefix) != m_secrets.end())
            return true;
        const auto dot = prefix.rfind('.');
        if (dot == std::string_view::npos)
            return false;
        prefix = prefix.substr(0, dot);
    }
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> names;
    names.reserve(m_values.size());
    for (const auto& entry : m_values)
        names.push_back(entry.first);
    return names;
}

// A copy of the value whatever its type, without the warnings of the typed getters.
std::optional<Settings::Value> Settings::value(std::string_view key) const {
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second.value;
}

std::string Settings::shown(std::string_view key, const Value& value) const {
    if (!isSecret(key))
        return plain(value);
    const std::string* text = std::get_if<std::string>(&value);
    // An empty secret is told apart so that one left unfilled can be noticed; secret booleans and
    // numbers always read as set.
    return text && text->empty() ? "<secret, empty>" : "<secret, set>";
}

// Lists the sources in the order they were merged, then each setting with its origin. Values pass
// through shown, so secrets stay masked here too.
std::string Settings::describe() const {
    std::ostringstream out;
    out << "settings format " << kFormat << ", defaults from "
        << (m_defaultsSource.empty() ? std::string("nowhere") : m_defaultsSource);
    for (const std::string& source : m_overrideSources)
        out << ", then " << source;
    out << "\n";
    for (const auto& [key, entry] : m_values)
        out << "  " << key << " = " << shown(key, entry.value) << "  (" << entry.origin << ")\n";
    return out.str();
}

void Settings::warnOnce(std::string_view key, const std::string& line) const {
    // Once per key and problem: a getter asked every frame must not flood the log.
    if (m_warned.insert(std::string(key) + "\n" + line).second)
        logLine(line);
}

// Holds no settings until setGlobal is called, so getters used before that return their fallbacks.
const Settings& Settings::global() {
    return globalSettings();
}

// Assigns into the same object, so references obtained earlier from global() see the new settings.
void Settings::setGlobal(Settings settings) {
    globalSettings() = std::move(settings);
}

} // namespace rt
