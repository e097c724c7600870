/*
 * Works out what to tell the game about a Linux desktop: its maker, language code, screen diagonal
 * and descriptor content. `facts` looks in the settings first and otherwise turns to the probing
 * methods, which read the vendor file, the locale variables and the display size. A source that is
 * missing or implausible ends in a fixed default, so a caller gets a usable value rather than an
 * error. The environment and the vendor file can be replaced before probing;
 * `languageCodeOfLocale` and `screenInchesOf` depend on their arguments alone.
 */
#include "services/device/DeviceFactsProbe.h"

#include "runtime/core/Log.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace rt::services {

namespace {

constexpr std::size_t kMaxVendorBytes = 256;
constexpr double kMmPerInch = 25.4;
constexpr double kMinInches = 2;
constexpr double kMaxInches = 150;
/// How far the shape in millimetres may differ from the shape in pixels (non-square pixels are
/// rare; a larger difference means the system's millimetres are made up).
constexpr double kMaxShapeDifference = 1.3;

// Plain ASCII ranges rather than std::isalpha, whose answer changes with the C locale and which
// must not be given a negative char.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

std::string trimmed(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Compares the whole text with case intact, so the caller has to trim the vendor first: "None\n"
// would not match.
bool isPlaceholderVendor(const std::string& vendor) {
    static constexpr std::array kPlaceholders = {
        "To Be Filled By O.E.M.",
        "To be filled by O.E.M.",
        "System manufacturer",
        "Default string",
        "OEM",
        "O.E.M.",
        "Not Applicable",
        "None",
        "Unknown",
    };
    return std::find(kPlaceholders.begin(), kPlaceholders.end(), vendor) != kPlaceholders.end();
}

DeviceFactsProbe::Environment processEnvironment() {
    // Copies the value out at once, because the pointer from getenv may stop being valid when the
    // environment changes.
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
}

} // namespace

DisplaySize DisplaySize::fromDiagonalDpi(int widthPixels, int heightPixels, double diagonalDpi) {
    DisplaySize display{widthPixels, heightPixels, 0, 0};
    // A resolution that is zero, negative, infinite or NaN leaves the millimetres at 0, which
    // `screenInchesOf` treats as unknown. With 1920 x 1080 at 96 dpi the width is 1920 / 96 * 25.4
    // = 508 mm and the height 285.75 mm.
    if (diagonalDpi > 0 && std::isfinite(diagonalDpi)) {
        display.widthMm = widthPixels / diagonalDpi * kMmPerInch;
        display.heightMm = heightPixels / diagonalDpi * kMmPerInch;
    }
    return display;
}

DeviceFactsProbe::DeviceFactsProbe() : m_environment(processEnvironment()) {}

std::string DeviceFactsProbe::manufacturer() const {
    std::ifstream in(m_vendorFile, std::ios::binary);
    if (!in)
        return std::string(kDefaultManufacturer);
    std::string raw(kMaxVendorBytes, '\0');
    in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
    // Cuts the buffer to the bytes really read. The replacement below also turns the file's
    // closing newline into a space, which `trimmed` then removes; bytes above 0x7e are caught
    // whether char is signed or not.
    raw.resize(static_cast<std::size_t>(in.gcount()));
    // Only printable ASCII: the text reaches log lines and string comparisons.
    std::replace_if(
        raw.begin(), raw.end(), [](char c) { return c < 0x20 || c > 0x7e; }, ' ');
    const std::string vendor = trimmed(raw);
    if (vendor.empty() || isPlaceholderVendor(vendor))
        return std::string(kDefaultManufacturer);
    // Matches with case intact and anywhere in the name, not just as a whole word.
    if (vendor.find("iOS") != std::string::npos) {
        Log::write("[device] the system vendor \"" + vendor +
                   "\" holds \"iOS\", which the game would read as Apple's; reporting \"Linux\"");
        return std::string(kDefaultManufacturer);
    }
    return vendor;
}

std::optional<std::string> DeviceFactsProbe::languageCodeOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The codeset is already cut off here, so "C.UTF-8" counts as "C" too.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return std::nullopt;
    // A hyphen is accepted as well as an underscore, so "pt-BR" passes through unchanged.
    const auto separator = locale.find_first_of("_-");
    const std::string_view language = locale.substr(0, separator);
    // Two or three letters, as in "de" or "fil"; a longer word such as "english" is refused.
    if (language.size() < 2 || language.size() > 3 ||
        !std::all_of(language.begin(), language.end(), isAsciiLetter))
        return std::nullopt;
    std::string code;
    for (char c : language)
        code += lower(c);
    if (separator == std::string_view::npos)
        return code;
    const std::string_view region = locale.substr(separator + 1);
    // The region is everything after the first separator and must be two letters or three digits.
    // "pt_BR" gives "BR" and passes, "es_419" gives "419" and passes, but "zh_Hant_TW" gives
    // "Hant_TW" and the whole name is refused rather than cut down to "zh".
    const bool letters = region.size() == 2 && std::all_of(region.begin(), region.end(), isAsciiLetter);
    const bool digits = region.size() == 3 && std::all_of(region.begin(), region.end(), isAsciiDigit);
    if (!letters && !digits)
        return std::nullopt;
    code += '-';
    for (char c : region)
        code += upper(c);
    return code;
}

std::string DeviceFactsProbe::languageCode() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = m_environment(name);
        // A variable that is set but empty counts as unset, so the next one is asked.
        if (!value || value->empty())
            continue;
        // The first variable that is set decides, as it does for every other program.
        if (const auto code = languageCodeOfLocale(*value))
            return *code;
        // Parsing failed, which is normal for C and POSIX and worth a log line for the rest. The
        // codeset is cut off again so that "C.UTF-8" stays quiet.
        const std::string_view base = std::string_view(*value).substr(0, value->find_first_of(".@"));
        if (base != "C" && base != "POSIX") {
            // The value is foreign text of unknown length, so the log gets at most 64 bytes of it,
            // with unprintable ones shown as "?".
            std::string shown = value->substr(0, 64);
            std::replace_if(
                shown.begin(), shown.end(), [](char c) { return c < 0x20 || c > 0x7e; }, '?');
            Log::write(std::string("[device] ") + name + "=\"" + shown +
                       "\" is not a locale name; using the language \"en\"");
        }
        // Returns instead of trying the next variable: with LC_ALL="english" and
        // LANG="de_DE.UTF-8" the answer is "en", not "de-DE".
        return std::string(kDefaultLanguageCode);
    }
    return std::string(kDefaultLanguageCode);
}

std::optional<double> DeviceFactsProbe::screenInchesOf(const DisplaySize& display) {
    // Written as "not greater than zero" so that NaN, which fails every such comparison, is
    // refused along with zero and negative sizes.
    if (!(display.widthMm > 0) || !(display.heightMm > 0) || !std::isfinite(display.widthMm) ||
        !std::isfinite(display.heightMm)) {
        return std::nullopt;
    }
    // Without pixel sizes there is no shape to compare, and the millimetres are judged by the
    // diagonal alone.
    if (display.widthPixels > 0 && display.heightPixels > 0) {
        // Orientation-free: a turned screen may report its millimetres unturned.
        const double pixelShape = double(std::max(display.widthPixels, display.heightPixels)) /
                                  std::min(display.widthPixels, display.heightPixels);
        const double mmShape =
            std::max(display.widthMm, display.heightMm) / std::min(display.widthMm, display.heightMm);
        // Dividing the larger shape by the smaller makes the limit work both ways. For 1920 x 1080
        // pixels (1.78), 344 x 193 mm (also 1.78) gives about 1.0 and passes; 400 x 400 mm (1.0)
        // gives 1.78 and is refused.
        if (std::max(pixelShape, mmShape) / std::min(pixelShape, mmShape) > kMaxShapeDifference)
            return std::nullopt;
    }
    // 344 x 193 mm has a diagonal of about 394.4 mm, which is 15.5 inches.
    const double inches = std::hypot(display.widthMm, display.heightMm) / kMmPerInch;
    if (inches < kMinInches || inches > kMaxInches)
        return std::nullopt;
    return inches;
}

DeviceFacts DeviceFactsProbe::facts(const Settings& settings,
                                    const std::optional<DisplaySize>& display) const {
    DeviceFacts facts;
    const std::string maker = settings.getString(setting::kDeviceManufacturer);
    // A maker from the settings skips the filters of `manufacturer`, so a name holding "iOS" gets
    // through when it is set on purpose.
    facts.manufacturer = maker.empty() ? manufacturer() : maker;

    const std::string language = settings.getString(setting::kDeviceLanguageCode);
    facts.languageCode = language.empty() ? languageCode() : language;

    const double inches = settings.getNumber(setting::kDeviceScreenInches, 0);
    // A positive setting is taken as it is; the 2 to 150 inch limits apply to measured displays.
    if (inches > 0) {
        facts.screenInches = inches;
    } else if (const auto measured = display ? screenInchesOf(*display) : std::nullopt) {
        facts.screenInches = *measured;
    } else {
        // Logged just for a display that was given and refused; a headless run has none and takes
        // the default quietly.
        if (display) {
            Log::write("[device] the display's size (" + std::to_string(display->widthMm) + " x " +
                       std::to_string(display->heightMm) + " mm) is not plausible; assuming " +
                       std::to_string(kDefaultScreenInches) + " inches");
        }
        facts.screenInches = kDefaultScreenInches;
    }

    const std::string content = settings.getString(setting::kApplicationDescriptorContent);
    // An empty setting leaves the entry as DeviceFacts initialises it.
    if (!content.empty())
        facts.descriptorContent = content;
    return facts;
}

} // namespace rt::services
