#pragma once

#include "game/ads/AdMobAsV3.h"
#include "game/ads/AdSettings.h"
#include "runtime/core/Application.h"
#include "runtime/core/Scheduler.h"
#include "runtime/native/ExtensionRegistry.h"
#include "services/ads/SimulatedAds.h"
#include "tests/support/RuntimeFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::testing {

/// A runtime on the virtual clock (24 fps) with extension notices delivered between frames,
/// optionally the simulated advertising extension, and one journal of the wrapper's log lines
/// and events in the order they happened ("event:FAILED_LOAD" for events).
class AdsTest : public rt::testing::RuntimeTest {
protected:
    static constexpr const char* BANNER_ID = "ca-app-pub-1111111111111111/2222222222";
    static constexpr const char* INTERSTITIAL_ID = "ca-app-pub-1111111111111111/3333333333";
    static constexpr const char* REWARDED_ID = "ca-app-pub-1111111111111111/4444444444";

    std::shared_ptr<services::SimulatedAds> ads;
    std::shared_ptr<AdMobAsV3> wrapper;
    std::vector<std::string> journal;

    void SetUp() override {
        rt::ExtensionRegistry::instance().reset();
        runtime.addBetweenFramesHook([] { rt::ExtensionRegistry::instance().deliverPending(); });
        AdMobAsV3::interstialShowedUp = 0;
        AdSettings::setActive({});
        m_logListener = rt::Log::addListener([this](std::string_view line) {
            if (line.starts_with("[AdMob] "))
                journal.emplace_back(line.substr(8));
        });
    }

    void TearDown() override {
        wrapper.reset();
        ads.reset();
        rt::ExtensionRegistry::instance().reset();
        rt::Log::removeListener(m_logListener);
    }

    /// A fresh start inside one test (for tables of cases): no wrapper, no extension, nothing
    /// shown yet in this run, the application in front. The clock goes on.
    void restart() {
        wrapper.reset();
        ads.reset();
        rt::ExtensionRegistry::instance().reset();
        journal.clear();
        AdMobAsV3::interstialShowedUp = 0;
        rt::Application::instance().activate();
    }

    /// Registers the simulated extension; by default full-screen adverts keep the focus, so the
    /// grace period runs from start-up only.
    services::SimulatedAds& simulate(services::SimulatedAdsOptions options = keepFocus()) {
        ads = services::registerSimulatedAds(std::move(options));
        return *ads;
    }

    static services::SimulatedAdsOptions keepFocus() {
        services::SimulatedAdsOptions o;
        o.focus = services::FullScreenFocus::Keeps;
        return o;
    }

    /// The root clip's wrapper: Android ids, no iOS ids, test mode off, preloading.
    AdMobAsV3& make(AdMobAsV3::Preload preload = AdMobAsV3::Preload::On, std::string rewardedId = "",
                    std::string bannerId = BANNER_ID) {
        wrapper = std::make_shared<AdMobAsV3>(runtime.sharedStage(), std::move(bannerId), INTERSTITIAL_ID, "",
                                              "", stage().stageWidth(), stage().stageHeight(),
                                              AdMobAsV3::ChildDirected::No, AdMobAsV3::TestAds::Off, preload,
                                              "", std::move(rewardedId));
        recordEvents(*wrapper);
        return *wrapper;
    }

    void recordEvents(AdMobAsV3& w) {
        for (const char* type :
             {AdMobAsV3::DESTROY_BANNER, AdMobAsV3::FAILED_LOAD, AdMobAsV3::SCREEN_DISMISSED,
              AdMobAsV3::LEAVE_APPLICATION, AdMobAsV3::TIMER_ENDED, AdMobAsV3::SCREEN_PRESENTED,
              AdMobAsV3::REWARDED_OPENED, AdMobAsV3::REWARDED_STARTED, AdMobAsV3::REWARDED_REWARDED,
              AdMobAsV3::REWARDED_CLOSED}) {
            w.addEventListener(type,
                               [this, type](rt::Event&) { journal.push_back(std::string("event:") + type); });
        }
    }

    static double now() { return rt::Scheduler::instance().now(); }

    /// Runs frames until `ms` more of the runtime clock have passed.
    void runFor(double ms) {
        const double until = now() + ms - 1e-6;
        while (now() < until)
            runtime.runVirtualFrame();
    }

    /// Runs frames until `done` holds (at most `maxFrames`); false when it never did.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 24 * 60) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            runtime.runVirtualFrame();
        return done();
    }

    int count(const std::string& entry) const {
        return int(std::count(journal.begin(), journal.end(), entry));
    }
    bool has(const std::string& entry) const { return count(entry) > 0; }
    /// Position of the first `entry` at or after `from`, or -1.
    int indexOf(const std::string& entry, int from = 0) const {
        for (int i = std::max(0, from); i < int(journal.size()); ++i) {
            if (journal[std::size_t(i)] == entry)
                return i;
        }
        return -1;
    }
    /// The events of the journal from position `from`, in order.
    std::vector<std::string> eventsFrom(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < journal.size(); ++i) {
            if (journal[i].starts_with("event:"))
                out.push_back(journal[i].substr(6));
        }
        return out;
    }

    rt::DisplayObject* onStage(const char* name) { return stage().getChildByName(name); }

private:
    int m_logListener = 0;
};

} // namespace game::testing
