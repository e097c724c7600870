/*
 * Tests the settings store from loading to reading. Defaults come first and fix which keys exist
 * and their types; a file, single values and assignments are then laid over them, and getters
 * return the result or the caller's fallback. One group checks the shipped defaults file against
 * the key constants, the expected value forms and the documentation. The others use a small
 * defaults text and watch the log and describe(), which both have to keep secret values out.
 */
#include "runtime/settings/Settings.h"

#include "runtime/settings/SettingKeys.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <regex>

namespace rt {
namespace {

using io::test::fileText;
using io::test::plantFile;
using io::test::TestDirectory;
using testing::LogCapture;

// Built from the source directory, so the tests find the file whatever directory they are run
// from.
const std::filesystem::path kShippedFile =
    std::filesystem::path(SUDSWORTH_SOURCE_DIR) / "assets/settings/settings.json";

/// A small defaults file with one setting of each type and one secret.
constexpr std::string_view kSmallDefaults = R"({
  "format": 1,
  "secrets": ["service.key"],
  "values": {
    "ads": {"simulated": false, "bannerId": "ca-app-pub-0000000000000000/1000000001"},
    "screen": {"inches": 15.6, "count": 2},
    "service": {"key": "0123456789abcdef0123456789abcdef", "url": "https://service.example/"}
  }
})";

// Gives each test its own copy to change. EXPECT is used because ASSERT cannot return from a
// function with a result; on failure the test goes on with empty settings.
Settings smallDefaults() {
    auto settings = Settings::loadDefaultsText(kSmallDefaults, "small.json");
    EXPECT_TRUE(settings.has_value());
    return settings.value_or(Settings());
}

// --- The shipped file --------------------------------------------------------------------

class ShippedSettings : public ::testing::Test {
protected:
    // Declared before settings because members are initialised in this order: the capture has to
    // be running when the file is loaded.
    LogCapture log;
    Settings settings = Settings::loadDefaultsFile(kShippedFile).value_or(Settings());
};

TEST_F(ShippedSettings, EveryKeyTheCodeNamesIsThereAndNothingElse) {
    // Sorted to match the order of keys(). Comparing whole lists catches a constant without a
    // setting, a setting without a constant and a constant listed twice.
    std::vector<std::string> named(setting::kAll.begin(), setting::kAll.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(settings.keys(), named);
}

TEST_F(ShippedSettings, ValuesHaveTheFormsTheServicesExpect) {
    const std::regex unitId(R"(ca-app-pub-\d{16}/\d{10})");
    const std::regex hex32("[0-9a-f]{32}");
    const std::regex hex24("[0-9a-f]{24}");
    const std::regex hex40("[0-9a-f]{40}");
    const struct {
        std::string_view key;
        // Refers to the expressions above, which live until the end of the test, so no copies are
        // made.
        const std::regex& form;
    } forms[] = {
        {setting::kAdsAndroidBannerUnitId, unitId},
        {setting::kAdsAndroidInterstitialUnitId, unitId},
        {setting::kAdsTestAndroidBanner, unitId},
        {setting::kAdsTestAndroidInterstitial, unitId},
        {setting::kAdsTestAndroidRewarded, unitId},
        {setting::kAdsTestIosBanner, unitId},
        {setting::kAdsTestIosInterstitial, unitId},
        {setting::kAdsTestIosRewarded, unitId},
        {setting::kCrossPromotionGameKey, hex32},
        {setting::kSecondAdNetworkAndroidAppId, hex24},
        {setting::kSecondAdNetworkAndroidAppSignature, hex40},
    };
    // regex_match has to cover the whole value, so a stray space or an extra digit fails as well.
    for (const auto& [key, form] : forms)
        EXPECT_TRUE(std::regex_match(settings.getString(key), form)) << key;

    // The iOS build starts the second network with placeholders and gives the ad wrapper no ids.
    EXPECT_EQ(settings.getString(setting::kSecondAdNetworkIosAppId), "IOS_APP_ID");
    EXPECT_EQ(settings.getString(setting::kSecondAdNetworkIosAppSignature), "IOS_APP_SIGNATURE");
    // The fallback differs from the expected empty text, which tells a key that is present but
    // empty from one that is missing.
    for (auto key : {setting::kAdsIosBannerUnitId, setting::kAdsIosInterstitialUnitId, setting::kAdsIosAppId,
                     setting::kAdsIosRewardedUnitId, setting::kAdsAndroidRewardedUnitId})
        EXPECT_EQ(settings.getString(key, "unset"), "") << key;
    // The fallback is the opposite of what is expected, so a missing key cannot pass as a false
    // one. The desktop tests below do the same.
    EXPECT_FALSE(settings.getBool(setting::kAdsTestMode, true));
}

TEST_F(ShippedSettings, UrlsPointAtTheServicesPlaces) {
    const std::string service = settings.getString(setting::kCrossPromotionServiceBaseUrl);
    const std::string pictures = settings.getString(setting::kCrossPromotionPictureBaseUrl);
    const std::string privacy = settings.getString(setting::kPrivacyPageUrl);
    EXPECT_TRUE(service.starts_with("https://") && service.ends_with("/")) << service;
    EXPECT_TRUE(pictures.starts_with("http://") && pictures.ends_with("images/uploads/")) << pictures;
    EXPECT_TRUE(privacy.ends_with("/privacypolicy-apps.html")) << privacy;
    // The picture host is the service's host.
    const auto host = [](const std::string& url) {
        const auto start = url.find("://") + 3;
        return url.substr(start, url.find('/', start) - start);
    };
    EXPECT_EQ(host(service), host(pictures));
}

TEST_F(ShippedSettings, DesktopDefaults) {
    EXPECT_FALSE(settings.getBool(setting::kAdsSimulated, true));
    EXPECT_FALSE(settings.getBool(setting::kSecondAdNetworkSimulated, true));
    EXPECT_FALSE(settings.getBool(setting::kRatePromptSimulated, true));
    // The only simulated service that is on by default, hence the fallback of false here.
    EXPECT_TRUE(settings.getBool(setting::kCrossPromotionPluginSimulated, false));
    EXPECT_EQ(settings.getString(setting::kDeviceManufacturer, "x"), "");
    EXPECT_EQ(settings.getString(setting::kDeviceLanguageCode, "x"), "");
    EXPECT_EQ(settings.getNumber(setting::kDeviceScreenInches, 1), 0);
    EXPECT_EQ(settings.getString(setting::kApplicationDescriptorContent), "sudsworth.swf");
}

TEST_F(ShippedSettings, KeysAndSignaturesAreSecretAndNeverDescribed) {
    for (auto key : {setting::kCrossPromotionGameKey, setting::kSecondAdNetworkAndroidAppSignature,
                     setting::kSecondAdNetworkIosAppSignature}) {
        EXPECT_TRUE(settings.isSecret(key)) << key;
        // Searching for an empty text succeeds at position 0, so this also fails if one of these
        // keys has no value.
        EXPECT_EQ(settings.describe().find(settings.getString(key)), std::string::npos) << key;
    }
    // The counterpart: an ordinary id must stay readable in the dump, so hiding everything would
    // not pass.
    EXPECT_FALSE(settings.isSecret(setting::kAdsAndroidBannerUnitId));
    EXPECT_NE(settings.describe().find(settings.getString(setting::kAdsAndroidBannerUnitId)),
              std::string::npos);
}

TEST_F(ShippedSettings, DocsNameEverySetting) {
    const std::string docs = fileText(std::filesystem::path(SUDSWORTH_SOURCE_DIR) / "docs/settings.md");
    // Stops here if the document could not be read, instead of reporting each key as undocumented.
    ASSERT_FALSE(docs.empty());
    // The backticks on both sides make the match exact: a key that is only the beginning of a
    // longer one does not count as documented.
    for (const std::string& key : settings.keys())
        EXPECT_NE(docs.find("`" + key + "`"), std::string::npos) << key << " is not in docs/settings.md";
}

TEST(SettingsLoad, WithNoFileNamedTheRunHasNoDefaultsAndSaysSo) {
    LogCapture log;
    // Naming no file is not an error that stops the run: load still returns settings, with an
    // empty source and no keys.
    const Settings settings = Settings::load({});
    EXPECT_TRUE(settings.defaultsSource().empty());
    EXPECT_FALSE(settings.has(setting::kCrossPromotionGameKey));
    EXPECT_TRUE(log.contains("no settings file was named"));
}

TEST(SettingsLoad, WithoutAnyDefaultsEveryGetterFallsBackAndSaysSo) {
    TestDirectory dir;
    LogCapture log;
    // Here a file is named but does not exist. The log has to give its name, and the settings must
    // stay usable through the fallbacks.
    const Settings settings = Settings::load({.defaultsFile = dir / "absent.json"});
    EXPECT_TRUE(log.contains("absent.json"));
    EXPECT_EQ(settings.getString(setting::kPrivacyPageUrl, "fallback"), "fallback");
    EXPECT_TRUE(settings.getBool(setting::kAdsSimulated, true));
    // Reported by the getter at the moment the key was asked for, not by the load.
    EXPECT_TRUE(log.contains("missing setting \"ads.simulated\""));
}

// --- Overrides -------------------------------------------------------------------------

TEST(SettingsOverride, AFileIsMergedOverTheDefaultsKeyByKey) {
    TestDirectory dir;
    // Uses both ways to write a key: nested objects and one dotted name. They have to reach the
    // same settings.
    plantFile(dir / "dev.json", R"({"values": {"ads": {"simulated": true}, "screen.inches": 13.3}})");
    LogCapture log;
    Settings settings = smallDefaults();
    ASSERT_TRUE(settings.mergeFile(dir / "dev.json"));
    EXPECT_TRUE(settings.getBool("ads.simulated", false));
    EXPECT_DOUBLE_EQ(settings.getNumber("screen.inches", 0), 13.3);
    // Untouched neighbours keep their defaults.
    EXPECT_EQ(settings.getString("ads.bannerId"), "ca-app-pub-0000000000000000/1000000001");
    EXPECT_EQ(settings.getInt("screen.count", 0), 2);
    const std::string dump = settings.describe();
    // The dump names the source of each value, so an overridden setting can be told from a
    // default.
    EXPECT_NE(dump.find("ads.simulated = true  (" + (dir / "dev.json").string() + ")"), std::string::npos)
        << dump;
    // Numbers are kept as floating point, which is why the whole number 2 is shown as 2.0.
    EXPECT_NE(dump.find("screen.count = 2.0  (defaults)"), std::string::npos) << dump;
}

TEST(SettingsOverride, MistypedAndUnknownKeysAreLoggedAndTheDefaultsKept) {
    LogCapture log;
    Settings settings = smallDefaults();
    // The merge succeeds although two of the three keys are refused: a bad key costs only itself,
    // not the file.
    ASSERT_TRUE(settings.mergeText(R"({"values": {"ads": {"simulated": "yes", "simulatd": true},
                                                  "screen": {"inches": 14.0}}})",
                                   "dev.json"));
    // The text "yes" is not turned into a boolean. The result is the default false and not the
    // fallback, so the key still has a value.
    EXPECT_FALSE(settings.getBool("ads.simulated", true));
    EXPECT_FALSE(settings.has("ads.simulatd"));
    EXPECT_DOUBLE_EQ(settings.getNumber("screen.inches", 0), 14.0); // the good key still applies
    EXPECT_TRUE(log.contains("\"ads.simulated\" must be a boolean, not a text (\"yes\"); keeping false"));
    EXPECT_TRUE(log.contains("unknown setting \"ads.simulatd\""));
}

TEST(SettingsOverride, UnreadableFilesChangeNothing) {
    const struct {
        const char* name;
        std::string_view text;
        const char* logged;
    } cases[] = {
        {"not JSON", R"({"values": {"ads": {"simulated": true})", "not valid JSON (at line 1"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"another format", R"({"format": 2, "values": {"ads": {"simulated": true}}})",
         "not of settings format 1"},
        {"no values", R"({"ads": {"simulated": true}})", "has no \"values\" object"},
        {"too large", std::string_view(), "larger than"},
    };
    // One byte over the limit, and blank so that its content gives nothing else to complain about.
    // The table marks this case with an empty text, because this string is built at run time.
    const std::string large(Settings::kMaxFileBytes + 1, ' ');
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        LogCapture log;
        Settings settings = smallDefaults();
        // The dump lists values with their sources, so comparing it before and after shows that
        // nothing was applied, not even the valid entries of a file with the wrong format.
        const std::string before = settings.describe();
        EXPECT_FALSE(settings.mergeText(c.text.empty() ? large : c.text, "dev.json")) << c.name;
        EXPECT_EQ(settings.describe(), before) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
}

TEST(SettingsOverride, SingleValuesAreReadByTheDefaultsType) {
    const struct {
        std::string_view key;
        std::string_view text;
        bool accepted;
        // The value after the call. For refused text this is the default, such as 15.6 for the
        // inches.
        Settings::Value expected;
    } cases[] = {
        {"ads.simulated", "true", true, true},
        {"ads.simulated", "off", true, false},
        {"ads.simulated", "1", true, true},
        {"ads.simulated", "maybe", false, false},
        {"screen.inches", "13.3", true, 13.3},
        {"screen.inches", "-2", true, -2.0},
        {"screen.inches", "13.3in", false, 15.6},
        {"screen.inches", "nan", false, 15.6},
        {"screen.inches", "", false, 15.6},
        {"service.url", "http://127.0.0.1:8080/", true, std::string("http://127.0.0.1:8080/")},
        {"service.url", "", true, std::string()},
        {"no.such.key", "1", false, Settings::Value()},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Settings settings = smallDefaults();
        // The type of the default decides how the text is read: "1" is true for a boolean,
        // "13.3in" is refused because a number must use up the whole text, and an empty text is
        // fine for a text setting but not for a number.
        EXPECT_EQ(settings.overrideValue(c.key, c.text), c.accepted) << c.key << "=" << c.text;
        // An unknown key is refused and not created, so it has no value to compare.
        if (settings.has(c.key)) {
            EXPECT_EQ(settings.value(c.key), c.expected) << c.key << "=" << c.text;
        }
        // Each refusal has to leave at least one line in the log, so a mistyped override does not
        // go unnoticed.
        if (!c.accepted) {
            EXPECT_FALSE(log.lines().empty()) << c.key << "=" << c.text;
        }
    }
}

TEST(SettingsOverride, AnAssignmentSplitsAtTheFirstEqualsSign) {
    LogCapture log;
    Settings settings = smallDefaults();
    EXPECT_TRUE(settings.applyAssignment("service.url=https://x.example/?a=b"));
    EXPECT_EQ(settings.getString("service.url"), "https://x.example/?a=b");
    EXPECT_FALSE(settings.applyAssignment("service.url"));
    // An empty name is refused just like a missing equals sign.
    EXPECT_FALSE(settings.applyAssignment("=value"));
}

TEST(SettingsOverride, LaterSourcesWin) {
    TestDirectory dir;
    plantFile(dir / "defaults.json", kSmallDefaults);
    plantFile(dir / "dev.json",
              R"({"values": {"service": {"url": "https://file.example/"}, "ads.simulated": true}})");
    LogCapture log;
    // Applied in the order defaults, file, assignments. The url is set in all three and ends with
    // the assignment's value, while ads.simulated is set in the first two and keeps the file's
    // true.
    const Settings settings = Settings::load({.defaultsFile = dir / "defaults.json",
                                              .overrideFile = dir / "dev.json",
                                              .assignments = {"service.url=https://line.example/"}});
    EXPECT_EQ(settings.getString("service.url"), "https://line.example/");
    EXPECT_TRUE(settings.getBool("ads.simulated", false));
}

TEST(SettingsOverride, SimulateNamesServices) {
    LogCapture log;
    // Uses the shipped defaults because the small ones hold only one of the simulated switches.
    Settings settings = Settings::loadDefaultsFile(kShippedFile).value_or(Settings());
    EXPECT_TRUE(settings.simulate("ads"));
    EXPECT_TRUE(settings.getBool(setting::kAdsSimulated, false));
    // Naming one service must leave the others as they were.
    EXPECT_FALSE(settings.getBool(setting::kRatePromptSimulated, true));
    EXPECT_FALSE(settings.simulate("adverts"));
    EXPECT_TRUE(log.contains("no platform service is called \"adverts\""));
    EXPECT_TRUE(settings.simulate("all"));
    // Walks the store's own table of services, so a service added there is covered without
    // changing the test.
    for (const auto& [name, key] : Settings::simulatedServiceKeys())
        EXPECT_TRUE(settings.getBool(key, false)) << name;
}

// --- Getters -----------------------------------------------------------------------------

TEST(SettingsGet, AWrongTypeGivesTheFallbackAndOneLogLine) {
    LogCapture log;
    const Settings settings = smallDefaults();
    EXPECT_TRUE(settings.getBool("service.url", true));
    // The same wrong read again: it must give the same fallback but add no second line, so a
    // getter called often does not flood the log.
    EXPECT_TRUE(settings.getBool("service.url", true));
    EXPECT_EQ(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [](const std::string& l) { return l.find("\"service.url\" is a text") != l.npos; }),
        1);
    EXPECT_EQ(settings.getString("screen.inches", "x"), "x");
    EXPECT_EQ(settings.getInt("screen.inches", 7), 7); // 15.6 is not whole
    EXPECT_TRUE(log.contains("\"screen.inches\" is not a whole number"));
    // Stored as a floating-point number too, but 2.0 has no fraction and is therefore accepted as
    // an integer.
    EXPECT_EQ(settings.getInt("screen.count", 7), 2);
}

// --- Secrets -----------------------------------------------------------------------------

TEST(SettingsSecrets, NoSecretValueEverReachesTheLogOrTheDump) {
    // Distinct texts that appear nowhere else in the settings, so finding one in a log line or the
    // dump can only mean that the value leaked.
    const std::string secretA = "fedcba9876543210fedcba9876543210";
    const std::string secretB = "sig-4242424242";
    TestDirectory dir;
    LogCapture log;
    Settings settings = smallDefaults();
    // Set from a file, from the command line, mistyped, in a broken file, and newly marked.
    plantFile(dir / "a.json", R"({"values": {"service": {"key": ")" + secretA + R"("}}})");
    EXPECT_TRUE(settings.mergeFile(dir / "a.json"));
    EXPECT_TRUE(settings.overrideValue("service.key", secretA));
    EXPECT_TRUE(settings.applyAssignment("service.key=" + secretA));
    // Without the equals sign the key cannot be told from the value, so the message must not
    // repeat the argument.
    EXPECT_FALSE(settings.applyAssignment("service.key" + secretA)); // no '=': still not shown
    // Refused as a number in a text setting. The usual message would quote the value, so it has to
    // show the secret mark instead.
    settings.mergeText(R"({"values": {"service": {"key": 4242424242}}})", "b.json");
    // The closing quote is absent, so this is not valid JSON. The error has to be reported without
    // quoting the text around it.
    settings.mergeText(R"({"values": {"service": {"key": ")" + secretB + R"(}}})", "c.json");
    // Marks the url secret in the same file that sets it, so the mark must hold for that value
    // too.
    settings.mergeText(
        R"({"secrets": ["service.url"], "values": {"service": {"url": ")" + secretB + R"("}}})", "d.json");
    // A wrong-type read of a secret also logs a line, which the loop below checks.
    settings.getBool("service.key", false);

    EXPECT_TRUE(settings.isSecret("service.url"));
    // The refused number and the broken file left the earlier value in place.
    EXPECT_EQ(settings.getString("service.key"), secretA);
    EXPECT_EQ(settings.getString("service.url"), secretB);
    const std::string dump = settings.describe();
    EXPECT_NE(dump.find("service.key = <secret, set>"), std::string::npos) << dump;
    // The digits alone are listed because they came in as a number, without the prefix of secretB.
    for (const std::string& secret : {secretA, secretB, std::string("4242424242")}) {
        EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("\"service.key\" must be a text, not a number (<secret, set>)"));
}

TEST(SettingsSecrets, APrefixMarksEveryKeyBelowIt) {
    LogCapture log;
    Settings settings = smallDefaults();
    // The empty values object is needed: a file without one is refused as a whole, and its secrets
    // would not be taken over.
    settings.mergeText(R"({"secrets": ["screen"], "values": {}})", "dev.json");
    EXPECT_TRUE(settings.isSecret("screen.inches"));
    // The prefix ends at a dot, so "screen" covers "screen.inches" but not a longer word that
    // merely starts the same way.
    EXPECT_FALSE(settings.isSecret("screenshots"));
    EXPECT_NE(settings.describe().find("screen.inches = <secret, set>"), std::string::npos);
}

} // namespace
} // namespace rt
