#pragma once

#include "runtime/core/Application.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Settings;
}

namespace rt::services {

/// A display as the front end measures it: its size in pixels and, where the system knows
/// it, in millimetres (0 when unknown).
struct DisplaySize {
    int widthPixels = 0;
    int heightPixels = 0;
    double widthMm = 0;
    double heightMm = 0;

    /// A display whose millimetres follow from a diagonal resolution in dots per inch.
    static DisplaySize fromDiagonalDpi(int widthPixels, int heightPixels, double diagonalDpi);
};

/// Finds the device facts of a Linux desktop: the maker from the firmware's DMI table, the
/// language from the locale variables, the screen size from the display. The settings may
/// name any of them instead (for trying the game as another device would run it).
class DeviceFactsProbe {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    static constexpr double kDefaultScreenInches = 15.6;
    static constexpr std::string_view kDefaultManufacturer = "Linux";
    static constexpr std::string_view kDefaultLanguageCode = "en";
    static constexpr std::string_view kVendorFile = "/sys/class/dmi/id/sys_vendor";

    /// A probe of this process's environment and this machine's vendor file.
    DeviceFactsProbe();

    void setEnvironment(Environment environment) { m_environment = std::move(environment); }
    void setVendorFile(std::filesystem::path file) { m_vendorFile = std::move(file); }

    /// The system vendor's name, trimmed; "Linux" when there is none, it is a firmware
    /// placeholder ("To Be Filled By O.E.M."), or it holds "iOS" (which the game reads as an
    /// iPhone or iPad).
    std::string manufacturer() const;

    /// The language of the locale that LC_ALL, else LC_MESSAGES, else LANG names, in the form
    /// "pt-BR" (language in small letters, region in capitals) or "de"; "en" for the C and POSIX
    /// locales, when none is set, and (logged) when the value is not a locale name.
    std::string languageCode() const;

    /// "pt_BR.UTF-8" → "pt-BR", "de_DE@euro" → "de-DE", "es_419" → "es-419", "fr" → "fr";
    /// none for C, POSIX and anything that is not a locale name.
    static std::optional<std::string> languageCodeOfLocale(std::string_view locale);

    /// The diagonal in inches; none when the millimetres are missing or implausible (below 2 or
    /// above 150 inches, or a shape that does not match the pixels').
    static std::optional<double> screenInchesOf(const DisplaySize& display);

    /// Every fact: each non-empty (or, for the screen, positive) device setting wins, then what
    /// the machine says, then the desktop defaults. The content entry comes from the settings.
    DeviceFacts facts(const Settings& settings, const std::optional<DisplaySize>& display) const;

private:
    Environment m_environment;
    std::filesystem::path m_vendorFile{kVendorFile};
};

} // namespace rt::services
