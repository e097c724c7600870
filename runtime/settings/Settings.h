#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

/// Where the run's settings come from, in the order they are applied (later wins).
struct SettingsSources {
    /// The versioned defaults (the program finds them in its data folder, see docs/install.md);
    /// none: the run has no defaults.
    std::optional<std::filesystem::path> defaultsFile;
    /// A developer's file of the same shape, merged over the defaults (`--settings FILE`).
    std::optional<std::filesystem::path> overrideFile;
    /// Platform services to simulate, by name (`--simulate SERVICE`): see `Settings::simulate`.
    std::vector<std::string> simulate;
    /// Single values, each "key=value" (see `Settings::overrideValue`).
    std::vector<std::string> assignments;
};

/// The build settings: one versioned JSON file of defaults (assets/settings/settings.json),
/// overridable by a file and by single values. Values are booleans, numbers or texts under
/// dotted keys ("ads.android.bannerUnitId"); an override must keep the type of the default,
/// and keys that the defaults do not know are refused, so a typo is a log line, not a silent
/// no-op. Keys listed as secrets in any file never have their value written to the log or to
/// `describe()`. Every problem is logged with a "[settings] " prefix and the run goes on.
class Settings {
public:
    /// A settings file larger than this is not read.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    /// The file format this build reads.
    static constexpr int kFormat = 1;

    using Value = std::variant<bool, double, std::string>;

    /// An empty set: every getter logs the key as missing and gives its fallback.
    Settings() = default;

    /// Loads the defaults and applies the overrides of `sources`. Never fails: whatever
    /// cannot be read is logged and skipped (with no defaults at all, every getter falls back).
    static Settings load(const SettingsSources& sources);

    /// Reads a file as the defaults: none (logged) when it is missing, too large, not JSON,
    /// of another format or holds no "values" object.
    static std::optional<Settings> loadDefaultsFile(const std::filesystem::path& file);
    /// Reads defaults from JSON text; `sourceName` names it in log lines.
    static std::optional<Settings> loadDefaultsText(std::string_view json, std::string_view sourceName);

    /// Merges a developer's file over the values: every key it names must exist with the same
    /// type; other keys are logged and skipped. Its "secrets" are added to the secret keys.
    /// False (logged, nothing changed) when the file cannot be read or parsed.
    bool mergeFile(const std::filesystem::path& file);
    /// The same from JSON text.
    bool mergeText(std::string_view json, std::string_view sourceName);

    /// Sets one value from text, read by the type of the default: "true"/"false" (also 1/0,
    /// yes/no, on/off) for a boolean, a decimal number for a number, the text as it is for a
    /// text. False (logged, nothing changed) for an unknown key or a text that does not read as
    /// the key's type.
    bool overrideValue(std::string_view key, std::string_view text);
    /// `overrideValue` of "key=value" (the first '=' splits).
    bool applyAssignment(std::string_view assignment);
    /// Marks a platform service as simulated: "ads", "secondAdNetwork", "ratePrompt",
    /// "crossPromotionPlugin", or "all". False (logged) for another name.
    bool simulate(std::string_view service);
    /// The service names `simulate` takes, each with the key it sets.
    static const std::vector<std::pair<std::string, std::string>>& simulatedServiceKeys();

    /// Typed reads. A missing key, or one of another type (or, for `getInt`, not a whole
    /// number in range), gives `fallback` and logs once per key which it was.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    bool getBool(std::string_view key, bool fallback) const;
    long long getInt(std::string_view key, long long fallback) const;
    double getNumber(std::string_view key, double fallback) const;

    bool has(std::string_view key) const;
    /// True when `key`, or a dotted prefix of it, is listed as a secret.
    bool isSecret(std::string_view key) const;
    /// Every key, sorted.
    std::vector<std::string> keys() const;
    /// The raw value, if any (for tools; prefer the typed getters).
    std::optional<Value> value(std::string_view key) const;

    /// A developer's dump: where the settings came from and one "key = value  (origin)" line
    /// per key, sorted; secret values show only as <secret, set> or <secret, empty>.
    std::string describe() const;

    /// The file the defaults came from ("" when none).
    const std::string& defaultsSource() const { return m_defaultsSource; }

    /// The settings the running game reads (installed by the front end at start-up).
    static const Settings& global();
    static void setGlobal(Settings settings);

private:
    struct Entry {
        Value value;
        std::string origin;
    };
    enum class MergeRole { Defaults, Override };

    bool mergeDocument(std::string_view json, std::string_view sourceName, MergeRole role);
    bool setChecked(const std::string& key, Value value, std::string_view origin);
    /// The value as log lines may show it (redacted for secrets).
    std::string shown(std::string_view key, const Value& value) const;
    const Entry* find(std::string_view key, std::string_view wanted) const;
    void warnOnce(std::string_view key, const std::string& line) const;

    std::map<std::string, Entry, std::less<>> m_values;
    std::set<std::string, std::less<>> m_secrets;
    std::string m_defaultsSource;
    std::vector<std::string> m_overrideSources;
    mutable std::set<std::string, std::less<>> m_warned;
};

} // namespace rt
