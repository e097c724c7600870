#include "services/crosspromo/CrossbeePlugin.h"

#include "runtime/io/StringFile.h"
#include "runtime/native/ExtensionRegistry.h"
#include "services/crosspromo/CrossbeePluginContext.h"
#include "tests/runtime/io/LogCapture.h"
#include "tests/runtime/io/TestDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace services::crosspromo {
namespace {

using ::testing::ElementsAre;

class CrossbeePluginTest : public ::testing::Test {
protected:
    rt::io::test::TestDirectory dir;
    // Members are initialised in the order they are declared, so `dir` has to stay above `places`,
    // which is built from its path.
    rt::io::Places places = rt::io::Places::belowDataDirectory(dir.path());
    rt::io::test::LogCapture log;
    rt::ExtensionRegistry& registry = rt::ExtensionRegistry::instance();

    void SetUp() override { registry.reset(); }
    void TearDown() override { registry.reset(); }

    // Anything that is not a string becomes a visible marker, so a wrong kind of answer fails the
    // comparison with a readable message instead of an exception.
    static std::string text(const rt::ExtensionValue& value) {
        const auto* t = std::get_if<std::string>(&value);
        return t ? *t : "<no text>";
    }

    /// Collects "code|content" of every notice reaching `context`.
    static std::vector<std::string>& heardOn(const std::shared_ptr<rt::ExtensionContext>& context,
                                             std::vector<std::string>& into) {
        // The listener keeps a reference to `into`, so the vector must live until the last
        // delivery to this context.
        context->addEventListener(rt::StatusEvent::STATUS, [&into](rt::Event& e) {
            auto& status = static_cast<rt::StatusEvent&>(e);
            into.push_back(status.code() + "|" + status.level());
        });
        return into;
    }
};

TEST_F(CrossbeePluginTest, AnswersTheCallsOfTheExtension) {
    CrossbeePlugin::install(registry, places);
    auto context = registry.createExtensionContext("com.crossbee.Plugin", "");
    ASSERT_TRUE(context);
    EXPECT_EQ(std::get<bool>(context->call("isSupported", {})), true);
    EXPECT_EQ(text(context->call("version", {})), CrossbeePlugin::NATIVE_VERSION);
    EXPECT_EQ(text(context->call("implementation", {})), CrossbeePlugin::IMPLEMENTATION);
    // An unknown call is no error to the caller: it gets no value back, and only the log tells of
    // it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(context->call("launchRockets", {})));
    EXPECT_TRUE(log.has({"[CrossbeePlugin] unknown call \"launchRockets\""}));
    // Asking for an event type the plugin does not offer is declined with false.
    EXPECT_EQ(std::get<bool>(context->call("addEventListener", {std::string("other:type")})), false);
}

TEST_F(CrossbeePluginTest, TheDeviceIdIsMadeOncePerInstallationAndKeptInThePrivateStorage) {
    std::string id;
    {
        auto plugin = CrossbeePlugin::install(registry, places);
        auto context = registry.createExtensionContext("com.crossbee.Plugin", "");
        id = text(context->call("deviceUniqueId", {std::string("vendor")}));
        // The pattern is that of a random (version 4) UUID in lower case: the third group starts
        // with 4 and the fourth with 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(
            id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
        EXPECT_EQ(text(context->call("deviceUniqueId", {})), id) << "\"vendor\" is the default type";
        // Only the "vendor" id exists here; asking for the advertising id gives no value rather
        // than a made-up one.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            context->call("deviceUniqueId", {std::string("advertising")})));
    }
    const auto kept = rt::io::StringFile::read(places.directory(rt::io::Place::PrivateStorage) /
                                               "crossbeePlugin" / "deviceUniqueId.str");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.text, id);

    // Dropping the first registration makes the second plugin depend on the file, so an equal id
    // shows that it was read back and not made anew.
    registry.reset();
    auto restarted = CrossbeePlugin::install(registry, places);
    EXPECT_EQ(restarted->deviceUniqueId("vendor"), id) << "the same installation after a restart";

    rt::io::test::TestDirectory otherDir;
    CrossbeePlugin other(rt::io::Places::belowDataDirectory(otherDir.path()));
    EXPECT_NE(other.deviceUniqueId("vendor"), id) << "another installation";
}

TEST_F(CrossbeePluginTest, AnUnreadableIdFileIsSetAsideAndANewIdMade) {
    const auto file =
        places.directory(rt::io::Place::PrivateStorage) / "crossbeePlugin" / "deviceUniqueId.str";
    // The byte 0xFF never occurs in UTF-8, so the file exists but cannot be read as text.
    rt::io::test::plantFile(file, std::string("\xFF\xFF", 2));
    CrossbeePlugin plugin(places);
    const auto id = plugin.deviceUniqueId("vendor");
    ASSERT_TRUE(id);
    // The new id takes the place of the old file, so the next start finds a readable one.
    EXPECT_EQ(rt::io::StringFile::read(file).text, *id);
    auto aside = file;
    // Appending keeps the whole name, giving deviceUniqueId.str.corrupt beside the original; the
    // unreadable bytes are preserved there unchanged.
    aside += ".corrupt";
    EXPECT_EQ(rt::io::test::fileText(aside), std::string("\xFF\xFF", 2));
    EXPECT_TRUE(log.has({"[CrossbeePlugin] the device id file is unreadable"}));
}

TEST_F(CrossbeePluginTest, PackageRemovalsReachOnlyOpenContextsThatAskedForThem) {
    auto plugin = CrossbeePlugin::install(registry, places);
    auto asked = registry.createExtensionContext("com.crossbee.Plugin", "");
    auto silent = registry.createExtensionContext("com.crossbee.Plugin", "");
    auto closed = registry.createExtensionContext("com.crossbee.Plugin", "");
    EXPECT_EQ(std::get<bool>(asked->call("addEventListener", {std::string("packagemanager:packageremoved")})),
              true);
    // This context asks for the event before it is disposed, so its silence later is due to the
    // disposal and not to a missing request.
    closed->call("addEventListener", {std::string("packagemanager:packageremoved")});
    closed->dispose();
    std::vector<std::string> onAsked, onSilent, onClosed;
    heardOn(asked, onAsked);
    heardOn(silent, onSilent);
    heardOn(closed, onClosed);

    // The result counts the contexts reached. A package removal goes to the one open context that
    // asked for it; an error needs no request and reaches both open ones.
    EXPECT_EQ(plugin->raisePackageRemoved("com.example.soap"), 1);
    EXPECT_EQ(plugin->raiseError("disk full"), 2);
    // Nothing has been heard up to here. Delivery keeps the order of raising, so the removal comes
    // before the error.
    registry.deliverPending();
    EXPECT_THAT(onAsked, ElementsAre("packagemanager:packageremoved|{\"packageName\":\"com.example.soap\"}",
                                     "extension:error|disk full"));
    EXPECT_THAT(onSilent, ElementsAre("extension:error|disk full"));
    EXPECT_TRUE(onClosed.empty());
}

TEST_F(CrossbeePluginTest, TheDeveloperOptionNeedsAnInstalledStandIn) {
    // With no plugin installed the free function answers false and logs it; after the install
    // below, the same function finds the plugin without being given it.
    EXPECT_FALSE(raisePackageRemoved("com.example.none"));
    EXPECT_TRUE(log.has({"[CrossbeePlugin] not installed"}));

    auto plugin = CrossbeePlugin::install(registry, places);
    auto context = registry.createExtensionContext("com.crossbee.Plugin", "");
    // Without this request the event would pass the context by, as it does for the silent one in
    // the test above.
    context->call("addEventListener", {std::string("packagemanager:packageremoved")});
    std::vector<std::string> heard;
    heardOn(context, heard);
    EXPECT_TRUE(raisePackageRemoved("com.example.dev"));
    registry.deliverPending();
    EXPECT_THAT(heard, ElementsAre("packagemanager:packageremoved|{\"packageName\":\"com.example.dev\"}"));
}

} // namespace
} // namespace services::crosspromo
