// The more-games buttons of the title and the finale open the cross-promotion screen when the
// development service runs (as with --simulate crosspromo), and do nothing harmful without it.

#include "game/app/GameClasses.h"
#include "game/crosspromo/CrossBee.h"
#include "game/crosspromo/MoreGamesApp.h"
#include "game/crosspromo/extension/Crossbee.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/io/Storage.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/net/Network.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"
#include "services/crosspromo/CrossbeePlugin.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/crosspromo-service/CrossPromoService.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using crosspromo::CrossBee;

class MoreGamesButtonsTest : public rt::testing::RuntimeTest {
protected:
    // Members are destroyed in reverse order, so the directory outlives the service and the root
    // clip declared after it.
    rt::io::test::TestDirectory dir;
    std::unique_ptr<tools::crosspromo::CrossPromoService> service;
    std::shared_ptr<rt::MovieClip> root;

    void SetUp() override {
        // The client is reached through static functions and can outlive a test, so it is dropped
        // at both ends of each one.
        forgetClient();
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(dir.path()));
        rt::ExtensionRegistry::instance().reset();
        // The plugin is given the storage places, so the storage must already point at the test
        // directory; the registry is emptied first so that the reset does not remove the plugin.
        services::crosspromo::CrossbeePlugin::install(rt::ExtensionRegistry::instance(),
                                                      rt::io::Storage::instance().places());
        // The network is polled before the registry delivers, so a notice raised by an answer can
        // go out in the same pause between frames.
        runtime.addBetweenFramesHook([] {
            rt::net::Network::shared().poll();
            rt::ExtensionRegistry::instance().deliverPending();
        });
        registerGameClasses(library());
        ASSERT_TRUE(rt::assets::AssetLibrary::loadArt(ART_DIR, library()).ok());
    }
    void TearDown() override {
        // The client goes while the service still exists; only then is the service stopped. In the
        // test without a service that pointer is empty, and resetting it does nothing.
        forgetClient();
        ItemConter::getHander()->remove();
        service.reset();
        rt::ExtensionRegistry::instance().reset();
        // Puts back empty settings, so this test's service address does not reach the next one.
        rt::Settings::setGlobal(rt::Settings{});
    }
    static void forgetClient() {
        CrossBee::forget();
        // There may be no bridge, for instance when none was ever created, hence the check.
        if (auto bridge = crosspromo::Crossbee::service())
            bridge->dispose();
    }
    /// The settings pointed at `serviceUrl` (the service of this test, or a closed port).
    void startGame(const std::string& serviceUrl) {
        // Starts from the default settings and changes only the two addresses. They become global
        // before the root is made, so the game finds them from its first frame. serviceUrl must
        // end in a slash, as the picture path is appended directly.
        auto settings = rt::Settings::loadDefaultsFile(SETTINGS_FILE);
        ASSERT_TRUE(settings);
        settings->overrideValue(rt::setting::kCrossPromotionServiceBaseUrl, serviceUrl);
        settings->overrideValue(rt::setting::kCrossPromotionPictureBaseUrl, serviceUrl + "images/uploads/");
        rt::Settings::setGlobal(std::move(*settings));
        root = library().make<rt::MovieClip>("root");
        stage().addChild(root);
    }
    int run(const std::string& script) {
        std::string error;
        const auto parsed = rt::headless::Script::parse(script, error);
        EXPECT_TRUE(parsed) << error;
        return rt::headless::HeadlessDriver(runtime).run(*parsed);
    }
    // A screen that was never created and one that exists but is hidden both count as closed.
    bool screenOpen() { return CrossBee::moreGames() && CrossBee::moreGames()->view().visible(); }
};

TEST_F(MoreGamesButtonsTest, TheTitlesAndTheFinalesButtonsOpenTheScreenOfOtherGames) {
    std::string error;
    tools::crosspromo::ServiceOptions options;
    service = tools::crosspromo::CrossPromoService::start(options, error);
    ASSERT_TRUE(service) << error;
    // The address comes from the running service, so it has to be started before the settings are
    // written.
    startGame(service->baseUrl());
    EXPECT_EQ(run("frames 100\nsettle\nframes 30\nclick stepMC.btnMoreGame\nframes 2\n"), 0);
    ASSERT_TRUE(screenOpen());
    EXPECT_TRUE(log.contains("more games"));
    EXPECT_EQ(root->currentFrame(), 2) << "the title goes on underneath";
    EXPECT_EQ(run("key back\nframes 2\n"), 0);
    EXPECT_FALSE(screenOpen());
    EXPECT_FALSE(runtime.application().exitRequested()) << "the back key closed only the screen";

    // Jumps straight to the finale; step 13 is the root's frame 14.
    API::eventListener.send(GameType::SKIP, BusData(13));
    EXPECT_EQ(run("frames 40\nclick btnMoreGame\nframes 2\n"), 0);
    ASSERT_EQ(root->currentFrame(), 14);
    EXPECT_TRUE(screenOpen());
    // Clicked by position, not by name, so the numbers must follow if the screen's layout changes.
    EXPECT_EQ(run("click 1205 54\nframes 2\n"), 0); // the close button, top right
    EXPECT_FALSE(screenOpen());
    EXPECT_EQ(run("settle\n"), 0);
    // The count is taken on the service's side, after the run has settled: one opening from the
    // title and one from the finale make 2.
    EXPECT_EQ(service->reports().reports("sendData/moreappsImpression").size(), 2u) << "one for each opening";
}

TEST_F(MoreGamesButtonsTest, WithoutTheServiceTheButtonsShowNothingAndTheGameGoesOn) {
    startGame("http://127.0.0.1:9/"); // nothing listens there
    EXPECT_EQ(run("frames 100\nsettle\nframes 30\nclick stepMC.btnMoreGame\nframes 10\nsettle\nframes 2\n"),
              0);
    EXPECT_FALSE(screenOpen());
    // The reason after the colon is left open, since it can differ between systems.
    EXPECT_TRUE(log.contains("[CrossBee] getAuth failed: "));
    // The title must still react after the failed request, so play is clicked in the same run
    // without a restart.
    EXPECT_EQ(run("click stepMC.btnPlay\nframes 40\n"), 0);
    EXPECT_EQ(root->currentFrame(), 3) << "play still leads on";
}

} // namespace
} // namespace game
