/*
 * Checks how facts about the device are found and which source wins. The first tests feed single
 * steps from tables: locale names, display sizes and vendor files. The later ones combine them in
 * facts(), where a filled setting beats what the machine reports, and a fixed default steps in
 * when neither gives a usable value. Environment and vendor file can be replaced on the probe,
 * which keeps the results independent of the computer running the tests. The last test follows the
 * facts into the shared Application.
 */
#include "services/device/DeviceFactsProbe.h"

#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"
#include "services/device/ApplyDeviceFacts.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace rt::services {
namespace {

using io::test::plantFile;
using io::test::TestDirectory;
using testing::LogCapture;

// The returned function owns its map, so a probe may go on calling it after the argument has gone.
DeviceFactsProbe::Environment environmentOf(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        // A variable that is not set gives no value, which differs from one that is set to an
        // empty text; the tests need both.
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

Settings deviceSettings(std::string_view values) {
    auto settings =
        Settings::loadDefaultsText(R"({"format": 1, "values": )" + std::string(values) + "}", "test");
    // ASSERT cannot be used in a function that returns a value, so text that does not parse is
    // reported here and the test goes on with empty settings.
    EXPECT_TRUE(settings.has_value());
    return settings.value_or(Settings());
}

// Blank texts and zero inches count as not set, which leaves these facts to the machine.
constexpr std::string_view kEmptyDeviceSettings =
    R"({"device": {"manufacturer": "", "languageCode": "", "screenInches": 0},
        "application": {"descriptorContent": "sudsworth-samsung.swf"}})";

// Encoding and modifier are cut off at "." and "@", the language becomes lower case and the region
// upper case, so "FR_fr" gives "fr-FR". Languages of two or three letters pass, as do regions of
// two letters or three digits. Anything else gives no code, such as "english", "pt_BRA" or the
// unfinished "pt_".
TEST(LanguageCode, OfLocaleNames) {
    const struct {
        std::string_view locale;
        std::optional<std::string> code;
    } cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},    {"en_GB.utf8", "en-GB"},
        {"de_DE@euro", "de-DE"},     {"sr_RS.UTF-8@latin", "sr-RS"},
        {"es_419.UTF-8", "es-419"},  {"fr", "fr"},
        {"FR_fr", "fr-FR"},          {"zh-TW", "zh-TW"},
        {"fil_PH", "fil-PH"},        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},   {"POSIX", std::nullopt},
        {"", std::nullopt},          {"e", std::nullopt},
        {"english", std::nullopt},   {"pt_BRA", std::nullopt},
        {"12_34", std::nullopt},     {"pt_", std::nullopt},
        {"../../etc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceFactsProbe::languageCodeOfLocale(c.locale), c.code) << c.locale;
}

// The order is LC_ALL, LC_MESSAGES, LANG, and an empty variable is passed over. The first filled
// one decides even if it names no language: LC_ALL "C" gives "en" although LANG says pt_BR. "C" is
// an ordinary value and is not logged, while a malformed name is.
TEST(LanguageCode, TheFirstSetVariableDecides) {
    const struct {
        std::map<std::string, std::string> environment;
        std::string code;
        bool logged;
    } cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "pt_BR"}}, "de-DE", false},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "pt_BR"}}, "fr-FR", false},
        {{{"LANG", "pt_PT.UTF-8"}}, "pt-PT", false},
        {{{"LC_ALL", "C"}, {"LANG", "pt_BR"}}, "en", false},
        {{{"LANG", "C.UTF-8"}}, "en", false},
        {{}, "en", false},
        {{{"LANG", "klingon!"}}, "en", true},
    };
    for (const auto& c : cases) {
        // A capture for each case keeps a line logged by an earlier one from counting here.
        LogCapture log;
        DeviceFactsProbe probe;
        probe.setEnvironment(environmentOf(c.environment));
        EXPECT_EQ(probe.languageCode(), c.code);
        EXPECT_EQ(log.contains("is not a locale name"), c.logged) << c.code;
    }
}

// The size is the diagonal in millimetres divided by 25.4: 344.2 by 193.6 gives about 394.9 mm, so
// 15.55 inches. The result is refused if it is too small or too large for a screen, or if the
// shape does not match that of the pixels: 500 by 100 is 5 to 1, but 1920 by 1080 about 1.78 to 1.
// Turning the screen by a quarter does not count as a mismatch.
TEST(ScreenInches, FromTheDisplaysMillimetres) {
    const struct {
        DisplaySize display;
        std::optional<double> inches;
    } cases[] = {
        {{1920, 1080, 344.2, 193.6}, 15.55},      // a 15.6" laptop panel
        {{2560, 1440, 597.0, 336.0}, 26.97},      // a 27" monitor
        {{1080, 1920, 344.2, 193.6}, 15.55},      // turned, millimetres reported unturned
        {{0, 0, 344.2, 193.6}, 15.55},            // pixels unknown: the millimetres alone
        {{1920, 1080, 0, 0}, std::nullopt},       // no millimetres (virtual displays)
        {{1920, 1080, 16, 9}, std::nullopt},      // an aspect ratio posing as a size
        {{1920, 1080, 500, 100}, std::nullopt},   // a shape that is not the pixels'
        {{1920, 1080, 4000, 2250}, std::nullopt}, // 180": not a screen
        {{1920, 1080, -344, 193}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto inches = DeviceFactsProbe::screenInchesOf(c.display);
        // This leaves the test on a mismatch, so below either both values exist or neither does
        // and *c.inches can be read.
        ASSERT_EQ(inches.has_value(), c.inches.has_value())
            << c.display.widthMm << " x " << c.display.heightMm;
        if (inches) {
            EXPECT_NEAR(*inches, *c.inches, 0.01);
        }
    }
}

TEST(ScreenInches, FromADiagonalDpi) {
    // 1920 x 1080 has a diagonal of 2202.9 pixels: at 141.2 dpi that is 15.6 inches.
    const auto inches = DeviceFactsProbe::screenInchesOf(DisplaySize::fromDiagonalDpi(1920, 1080, 141.21));
    ASSERT_TRUE(inches.has_value());
    EXPECT_NEAR(*inches, 15.6, 0.01);
    // A density of 0 says nothing about the size, so there is no value instead of an infinite one.
    EXPECT_FALSE(DeviceFactsProbe::screenInchesOf(DisplaySize::fromDiagonalDpi(1920, 1080, 0)).has_value());
}

// Space at both ends is trimmed, and a missing, blank or placeholder name becomes "Linux". Each
// unprintable byte turns into one space and inner spaces are not merged: two such bytes and the
// real space make the three in "Micro   Star". Long names are cut at 256 characters.
TEST(Manufacturer, FromTheVendorFile) {
    const struct {
        std::optional<std::string> file;
        std::string manufacturer;
    } cases[] = {
        {"LENOVO\n", "LENOVO"},
        {"  Dell Inc.  \n", "Dell Inc."},
        {std::nullopt, "Linux"},
        {"", "Linux"},
        {"\n", "Linux"},
        {"To Be Filled By O.E.M.\n", "Linux"},
        {"System manufacturer\n", "Linux"},
        {"Micro\x01\xff Star\n", "Micro   Star"},
        {"Fruit iOS Devices\n", "Linux"}, // the game would take this for an iPhone
        {std::string(1000, 'A'), std::string(256, 'A')},
    };
    for (const auto& c : cases) {
        TestDirectory dir;
        LogCapture log;
        // Without a value no file is written, so the probe is pointed at a path that does not
        // exist.
        if (c.file)
            plantFile(dir / "sys_vendor", *c.file);
        DeviceFactsProbe probe;
        probe.setVendorFile(dir / "sys_vendor");
        EXPECT_EQ(probe.manufacturer(), c.manufacturer) << c.file.value_or("(none)");
    }
}

TEST(DeviceFacts, TheMachinesFactsWithEmptySettings) {
    TestDirectory dir;
    plantFile(dir / "sys_vendor", "ASUSTeK COMPUTER INC.\n");
    LogCapture log;
    DeviceFactsProbe probe;
    probe.setVendorFile(dir / "sys_vendor");
    probe.setEnvironment(environmentOf({{"LANG", "pt_BR.UTF-8"}}));
    const Settings settings = deviceSettings(kEmptyDeviceSettings);

    const DeviceFacts facts = probe.facts(settings, DisplaySize{2560, 1440, 597.0, 336.0});
    EXPECT_EQ(facts.manufacturer, "ASUSTeK COMPUTER INC.");
    EXPECT_EQ(facts.languageCode, "pt-BR");
    EXPECT_NEAR(facts.screenInches, 26.97, 0.01);
    EXPECT_EQ(facts.descriptorContent, "sudsworth-samsung.swf");

    // No display at all and a display without millimetres end in the same default size.
    EXPECT_DOUBLE_EQ(probe.facts(settings, std::nullopt).screenInches,
                     DeviceFactsProbe::kDefaultScreenInches);
    EXPECT_DOUBLE_EQ(probe.facts(settings, DisplaySize{1920, 1080, 0, 0}).screenInches,
                     DeviceFactsProbe::kDefaultScreenInches);
    EXPECT_TRUE(log.contains("is not plausible"));
}

TEST(DeviceFacts, SettingsWinOverTheMachine) {
    LogCapture log;
    DeviceFactsProbe probe;
    probe.setEnvironment(environmentOf({{"LANG", "pt_BR.UTF-8"}}));
    const Settings settings = deviceSettings(
        R"({"device": {"manufacturer": "iOS", "languageCode": "sv", "screenInches": 9.7},
            "application": {"descriptorContent": "sudsworth-amazon.swf"}})");
    // The display alone would give 15.55 inches and LANG would give pt-BR, so these results can
    // only come from the settings. "iOS" is accepted here, although a vendor file containing it is
    // refused.
    const DeviceFacts facts = probe.facts(settings, DisplaySize{1920, 1080, 344.2, 193.6});
    EXPECT_EQ(facts.manufacturer, "iOS");
    EXPECT_EQ(facts.languageCode, "sv");
    EXPECT_DOUBLE_EQ(facts.screenInches, 9.7);
    EXPECT_EQ(facts.descriptorContent, "sudsworth-amazon.swf");
}

TEST(DeviceFacts, MissingSettingsFallBackToTheDesktopDefaults) {
    LogCapture log;
    DeviceFactsProbe probe;
    // The empty environment and the missing vendor file shut out the real machine, whose language
    // or maker would otherwise show up in the results.
    probe.setEnvironment(environmentOf({}));
    probe.setVendorFile("/nonexistent/sys_vendor");
    const DeviceFacts facts = probe.facts(Settings(), std::nullopt);
    EXPECT_EQ(facts.manufacturer, "Linux");
    EXPECT_EQ(facts.languageCode, "en");
    EXPECT_DOUBLE_EQ(facts.screenInches, 15.6);
    EXPECT_EQ(facts.descriptorContent, DeviceFacts().descriptorContent);
    EXPECT_TRUE(log.contains("missing setting \"device.languageCode\""));
}

TEST(DeviceFacts, ApplyFillsTheApplication) {
    LogCapture log;
    Application& application = Application::instance();
    // The application is shared by the whole process, so facts left by another test must go first.
    application.reset();
    const Settings settings = deviceSettings(
        R"({"device": {"manufacturer": "Tester", "languageCode": "ja", "screenInches": 0},
            "application": {"descriptorContent": "sudsworth.swf"}})");
    // Manufacturer and language are set, so only the zero inches are filled from the display. The
    // exact value is about 15.548, which is why the log line rounds it to 15.5.
    applyDeviceFacts(application, settings, DisplaySize{1920, 1080, 344.2, 193.6});
    EXPECT_EQ(application.device().manufacturer, "Tester");
    EXPECT_EQ(application.device().languageCode, "ja");
    EXPECT_NEAR(application.device().screenInches, 15.55, 0.01);
    EXPECT_TRUE(log.contains("[device] manufacturer \"Tester\", language \"ja\", screen 15.5 inches"));
    // Puts the default facts back, so that later tests do not meet the manufacturer "Tester".
    application.setDevice(DeviceFacts());
}

} // namespace
} // namespace rt::services
