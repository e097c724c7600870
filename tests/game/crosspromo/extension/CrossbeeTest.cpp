/*
 * Runs the bridge between the game and its native extension, with a plugin in the process-wide
 * extension registry giving the native answers. A test adds listeners to the bridge, raises
 * notices through the plugin, and then calls registry.deliverPending(), because a raised notice
 * waits in the registry and reaches no listener before that call. Listening for removals is also
 * what makes the native side report them, so the listener has to be added before the notice is
 * raised. The registry and the bridge are shared by the whole process, which is why the fixture
 * sets up and clears both around each test.
 */
#include "game/crosspromo/extension/Crossbee.h"

#include "game/crosspromo/extension/events/PackageManagerEvent.h"
#include "runtime/io/Places.h"
#include "runtime/native/ExtensionRegistry.h"
#include "services/crosspromo/CrossbeePlugin.h"
#include "tests/runtime/io/LogCapture.h"
#include "tests/runtime/io/TestDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace game::crosspromo {
namespace {

using ::testing::ElementsAre;

/// The bridge on the desktop stand-in of the native extension, in a fresh data directory.
class CrossbeeTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, and places needs the path of this
    // directory, so it has to stay first.
    rt::io::test::TestDirectory dir;
    rt::io::Places places = rt::io::Places::belowDataDirectory(dir.path());
    rt::io::test::LogCapture log;
    rt::ExtensionRegistry& registry = rt::ExtensionRegistry::instance();
    std::shared_ptr<services::crosspromo::CrossbeePlugin> plugin;

    void SetUp() override {
        // Whatever an earlier test registered goes first, so that the plugin installed next is
        // what answers the bridge.
        registry.reset();
        plugin = services::crosspromo::CrossbeePlugin::install(registry, places);
    }
    void TearDown() override {
        // The bridge is disposed while its extension is still registered; left alive, it would be
        // handed to the next test with a context from this one. The check is needed because
        // service() gives null when no extension is registered.
        if (auto bridge = Crossbee::service())
            bridge->dispose();
        registry.reset();
    }

    /// Listens for removals on the bridge and collects their package names.
    std::vector<std::optional<std::string>>& removals() {
        // The names go into a member, so the returned reference stays valid for the whole test and
        // fills up as notices are delivered.
        Crossbee::service()->addEventListener(PackageManagerEvent::PACKAGE_REMOVED, [this](rt::Event& e) {
            m_removals.push_back(static_cast<PackageManagerEvent&>(e).packageName);
        });
        return m_removals;
    }

private:
    std::vector<std::optional<std::string>> m_removals;
};

TEST_F(CrossbeeTest, TheServiceIsOneInstanceThatAnswersFromTheNativeSide) {
    Crossbee::init("ignored key");
    const auto bridge = Crossbee::service();
    ASSERT_TRUE(bridge);
    EXPECT_EQ(Crossbee::service(), bridge);
    EXPECT_TRUE(Crossbee::isSupported());
    // The bridge knows this number itself: it stays the same when the native calls fail, unlike
    // the two answers below, which come from the plugin.
    EXPECT_EQ(bridge->version(), "1.0.119");
    EXPECT_EQ(bridge->nativeVersion(), services::crosspromo::CrossbeePlugin::NATIVE_VERSION);
    EXPECT_EQ(bridge->implementation(), services::crosspromo::CrossbeePlugin::IMPLEMENTATION);
    const auto id = bridge->uniqueId();
    ASSERT_TRUE(id);
    // Leaving out the argument gives the same id as asking for VENDOR.
    EXPECT_EQ(bridge->uniqueId(Crossbee::VENDOR), id);
}

TEST_F(CrossbeeTest, ARemovedPackageArrivesBetweenFramesAsAPackageManagerEvent) {
    auto& names = removals();
    // This free function reaches the installed plugin without a pointer to it, and its true says
    // that the notice was taken up.
    EXPECT_TRUE(services::crosspromo::raisePackageRemoved("com.example.washer"));
    EXPECT_TRUE(names.empty()) << "not inside the call";
    registry.deliverPending();
    EXPECT_THAT(names, ElementsAre(std::optional<std::string>("com.example.washer")));
}

TEST_F(CrossbeeTest, RemovalsAreOnlyReportedOnceTheyWereAskedFor) {
    std::vector<std::string> heard;
    Crossbee::service()->addEventListener(rt::ErrorEvent::ERROR,
                                          [&](rt::Event&) { heard.push_back("error"); });
    // Listening for errors does not ask for removals, so the count returned is 0 and the notice is
    // dropped, not kept for a later listener. With a removal listener the same call returns 1.
    EXPECT_EQ(plugin->raisePackageRemoved("com.example.early"), 0);
    registry.deliverPending();

    auto& names = removals();
    EXPECT_EQ(plugin->raisePackageRemoved("com.example.late"), 1);
    registry.deliverPending();
    EXPECT_THAT(names, ElementsAre(std::optional<std::string>("com.example.late")));
    // The early removal is lost without an error event.
    EXPECT_TRUE(heard.empty());
}

TEST_F(CrossbeeTest, NoticesWithoutAPackageNameOrNotInJsonAreHandledAsTheyCome) {
    auto& names = removals();
    // Of these six notices four become events. The empty object, the number 42 and the list are
    // valid JSON without a usable name and give an event with no name; the text that is not JSON
    // gives a log line, and the unknown code gives nothing.
    plugin->raiseStatus(PackageManagerEvent::PACKAGE_REMOVED, "{}");
    plugin->raiseStatus(PackageManagerEvent::PACKAGE_REMOVED, "{\"packageName\": 42}");
    plugin->raiseStatus(PackageManagerEvent::PACKAGE_REMOVED, "not json {");
    plugin->raiseStatus(PackageManagerEvent::PACKAGE_REMOVED, "[\"a list\"]");
    plugin->raiseStatus("packagemanager:somethingelse", "{\"packageName\":\"x\"}");
    // The quotation marks in the name must come through the JSON content unchanged.
    plugin->raisePackageRemoved("com.example.\"quoted\"");
    registry.deliverPending();
    EXPECT_THAT(names, ElementsAre(std::nullopt, std::nullopt, std::nullopt,
                                   std::optional<std::string>("com.example.\"quoted\"")))
        << "content that is not JSON and other codes send nothing";
    EXPECT_TRUE(log.has({"[Crossbee] ignored a package notice whose content is not JSON"}));
}

/// A client that listens with one of its own methods, as the facade does.
struct Client {
    std::vector<std::string> removed;
    void __packageRemoved(PackageManagerEvent& e) { removed.push_back(e.packageName.value_or("")); }
};

TEST_F(CrossbeeTest, AMemberListenerAlsoStartsTheRemovalNotices) {
    Client client;
    // The bridge gets the address of a local object, so nothing may be delivered to this listener
    // after the test body ends.
    Crossbee::service()->addEventListener(PackageManagerEvent::PACKAGE_REMOVED, &client,
                                          &Client::__packageRemoved);
    plugin->raisePackageRemoved("com.example.member");
    registry.deliverPending();
    EXPECT_THAT(client.removed, ElementsAre("com.example.member"));
}

TEST_F(CrossbeeTest, ANativeErrorComesAsAnErrorEventWithItsText) {
    std::vector<std::string> texts;
    Crossbee::service()->addEventListener(rt::ErrorEvent::ERROR, [&](rt::Event& e) {
        texts.push_back(static_cast<rt::ErrorEvent&>(e).text());
    });
    plugin->raiseError("the package manager went away");
    registry.deliverPending();
    EXPECT_THAT(texts, ElementsAre("the package manager went away"));
}

TEST_F(CrossbeeTest, MakingTheBridgeDirectlyIsTheSingletonErrorAndHarmless) {
    const auto bridge = Crossbee::service();
    {
        // An instance made this way logs the singleton error and has no native side to ask, so it
        // gives the same defaults as failing native calls do.
        Crossbee direct;
        EXPECT_TRUE(log.has(
            {"The singleton has already been created. Use Crossbee.service to access the functionality"}));
        EXPECT_EQ(direct.nativeVersion(), "0");
        EXPECT_EQ(direct.implementation(), "unknown");
        EXPECT_EQ(direct.uniqueId(), std::nullopt);
        // Disposing the extra instance must not make the bridge forget the real one, which
        // service() still has to return below.
        direct.dispose();
    }
    // The second extra instance is destroyed without a dispose(), so both ways of ending one are
    // covered.
    auto again = std::make_shared<Crossbee>();
    again.reset();
    EXPECT_EQ(Crossbee::service(), bridge) << "the real instance is untouched";
    EXPECT_EQ(bridge->nativeVersion(), services::crosspromo::CrossbeePlugin::NATIVE_VERSION);
}

TEST_F(CrossbeeTest, DisposeForgetsTheInstanceAndClosesTheContext) {
    auto& names = removals();
    // Holding the first bridge keeps its address in use, so the comparison at the end cannot be
    // upset by a new bridge placed at the same address.
    const auto first = Crossbee::service();
    first->dispose();
    EXPECT_EQ(plugin->raisePackageRemoved("com.example.after"), 0) << "the context is closed";
    registry.deliverPending();
    EXPECT_TRUE(names.empty());
    const auto second = Crossbee::service();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
}

TEST_F(CrossbeeTest, WithoutTheNativeExtensionThereIsNoServiceAndTheCreationError) {
    registry.reset();
    EXPECT_FALSE(Crossbee::isSupported());
    EXPECT_EQ(Crossbee::service(), nullptr);
    EXPECT_TRUE(log.has({"The native extension context could not be created"}));
}

/// A native side whose calls all fail.
struct Silent : rt::ExtensionContext {
    rt::ExtensionValue call(std::string_view, const std::vector<rt::ExtensionValue>&) override { return {}; }
};

TEST_F(CrossbeeTest, FailingNativeCallsAnswerTheDefaults) {
    // The plugin from SetUp has to go before Silent is registered, so that Silent answers the
    // calls below.
    registry.reset();
    registry.registerExtension(Crossbee::EXT_CONTEXT_ID,
                               [](const std::string&) { return std::make_shared<Silent>(); });
    const auto bridge = Crossbee::service();
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->version(), "1.0.119");
    EXPECT_EQ(bridge->nativeVersion(), "0");
    EXPECT_EQ(bridge->implementation(), "unknown");
    EXPECT_EQ(bridge->uniqueId(), std::nullopt);
    // A service exists here and support is still denied: the answer comes from a native call, not
    // from whether a context could be made.
    EXPECT_FALSE(Crossbee::isSupported());
    // Adding this listener asks the native side to start its notices, and that call fails too.
    // Nothing is expected afterwards; the test only needs it to pass without an exception.
    bridge->addEventListener(PackageManagerEvent::PACKAGE_REMOVED, [](rt::Event&) {});
}

} // namespace
} // namespace game::crosspromo
