#pragma once

#include "game/app/GameClasses.h"
#include "game/crosspromo/CrossBee.h"
#include "game/crosspromo/MoreGamesApp.h"
#include "game/crosspromo/extension/Crossbee.h"
#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "game/crosspromo/utils/ParentalGate.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/core/Application.h"
#include "runtime/io/Storage.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/net/Network.h"
#include "runtime/net/RecordingUrlLauncher.h"
#include "runtime/net/UrlOpener.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"
#include "services/crosspromo/CrossbeePlugin.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/crosspromo-service/CrossPromoService.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace game::crosspromo::test {

/// The game's key at the service, as the shipped settings have it.
inline constexpr const char* kGameKey = "3c8e1f6a9d2b47e05a1c9f3e7b6d2a48";

/// The client against the development service on loopback, both fresh for every test: a real
/// runtime with the game's art, storage in a temporary data directory, the desktop stand-in of
/// the native bridge, the settings pointed at the service, and store pages recorded instead of
/// opened.
class ClientTest : public rt::testing::RuntimeTest {
protected:
    rt::io::test::TestDirectory dir;
    std::unique_ptr<tools::crosspromo::CrossPromoService> service;
    std::shared_ptr<services::crosspromo::CrossbeePlugin> plugin;
    std::shared_ptr<rt::net::RecordingUrlLauncher> opened = std::make_shared<rt::net::RecordingUrlLauncher>();
    std::vector<std::string> events;

    void SetUp() override {
        forgetClient();
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(dir.path()));
        LocCROSSBEE::setStores(rt::io::Storage::instance().sharedStores());
        LocCROSSBEE::INS().loadCookiesOrUseOSlangOrSetDefault(); // nothing stored yet: the device's language
        rt::ExtensionRegistry::instance().reset();
        plugin = services::crosspromo::CrossbeePlugin::install(rt::ExtensionRegistry::instance(),
                                                               rt::io::Storage::instance().places());
        rt::net::UrlOpener::setLauncher(opened);
        runtime.addBetweenFramesHook([] {
            rt::net::Network::shared().poll();
            rt::ExtensionRegistry::instance().deliverPending();
        });
        registerGameClasses(library());
        const auto art = rt::assets::AssetLibrary::loadArt(ART_DIR, library());
        ASSERT_TRUE(art.ok()) << art.errors.front();
        startService();
        for (const char* type :
             {CrossBee::MOREAPPS_CLICKED, CrossBee::MOREAPPS_DISMISSED, CrossBee::BANNER_CLICKED})
            CrossBee::DISPACHER()->addEventListener(
                type, [this, type](rt::Event&) { events.emplace_back(type); }, listening());
    }

    void TearDown() override {
        forgetClient();
        rt::net::UrlOpener::setLauncher(nullptr);
        service.reset();
        rt::ExtensionRegistry::instance().reset();
        rt::Settings::setGlobal(rt::Settings{});
    }

    /// Forgets the client and its native bridge, as a new process would start without them.
    static void forgetClient() {
        CrossBee::forget();
        if (auto bridge = Crossbee::service())
            bridge->dispose();
    }

    /// (Re)starts the service, keeping nothing of an earlier one, with `options` changed by `edit`.
    void startService(const std::function<void(tools::crosspromo::ServiceOptions&)>& edit = {}) {
        service.reset();
        tools::crosspromo::ServiceOptions options;
        options.slowDelay = std::chrono::milliseconds(300);
        if (edit)
            edit(options);
        std::string error;
        service = tools::crosspromo::CrossPromoService::start(options, error);
        ASSERT_TRUE(service) << error;
        pointSettingsAt(service->baseUrl(), service->pictureBaseUrl());
    }

    static void pointSettingsAt(const std::string& serviceUrl, const std::string& pictureUrl,
                                bool parentalGate = false) {
        auto settings = rt::Settings::loadDefaultsFile(SETTINGS_FILE);
        ASSERT_TRUE(settings);
        settings->overrideValue(rt::setting::kCrossPromotionServiceBaseUrl, serviceUrl);
        settings->overrideValue(rt::setting::kCrossPromotionPictureBaseUrl, pictureUrl);
        settings->overrideValue(rt::setting::kCrossPromoParentalGate, parentalGate ? "true" : "false");
        rt::Settings::setGlobal(std::move(*settings));
    }

    /// Moves the network on, without frames, until `done` or a generous real-time limit.
    template <class Done>
    bool settle(Done done) {
        auto& network = rt::net::Network::shared();
        for (int i = 0; i < 2000; ++i) {
            network.poll();
            rt::ExtensionRegistry::instance().deliverPending();
            if (done())
                return true;
            network.wait(std::chrono::milliseconds(5));
        }
        return done();
    }
    /// Moves the network on a little (for checks that nothing more is sent while slow answers
    /// are still on their way).
    void pollBriefly() {
        auto& network = rt::net::Network::shared();
        for (int i = 0; i < 20; ++i) {
            network.poll();
            network.wait(std::chrono::milliseconds(2));
        }
    }
    /// Lets the network finish everything under way.
    void settleAll() {
        settle([] { return rt::net::Network::shared().activeTransfers() == 0; });
        rt::net::Network::shared().poll();
    }
    /// Runs frames (waiting for the network between them) until `done`, at most `frames`.
    template <class Done>
    bool framesUntil(Done done, int frames = 400) {
        for (int i = 0; i < frames && !done(); ++i) {
            runFrames(1);
            rt::net::Network::shared().wait(std::chrono::milliseconds(2));
        }
        return done();
    }

    /// Starts the client and waits for the auth answer.
    void startClient(int bannerVersion = 1, int bannerAlign = 0) {
        CrossBee::init(kGameKey, bannerVersion, bannerAlign);
        ASSERT_TRUE(settle([] { return CrossBee::getAuthLoaded() == 1; })) << "no auth answer";
    }

    /// The reports the service received on `route`.
    std::vector<tools::crosspromo::Report> received(std::string_view route) {
        return service->reports().reports(route);
    }

    /// Listener options that end with the test.
    rt::ListenerOptions listening() {
        rt::ListenerOptions o;
        o.owner = std::weak_ptr<const void>(m_listenerOwner);
        return o;
    }

    /// A press and release at a stage point.
    void tap(rt::Point p) {
        stage().pointerMove(p);
        stage().pointerDown(p);
        stage().pointerUp(p);
    }
    /// The centre of `object` on the stage.
    static rt::Point centreOf(const rt::DisplayObject& object) {
        const auto b = object.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

private:
    std::shared_ptr<int> m_listenerOwner = std::make_shared<int>(0);
};

} // namespace game::crosspromo::test
