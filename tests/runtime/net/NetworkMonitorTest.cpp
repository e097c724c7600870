#include "runtime/net/NetworkMonitor.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace rt::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Interfaces cannot be added and removed by a test, so the lists come from here.
struct FakeInterfaces {
    std::shared_ptr<std::optional<std::vector<std::string>>> now =
        std::make_shared<std::optional<std::vector<std::string>>>(std::vector<std::string>{"eth0 10.0.0.5"});
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    NetworkMonitor::Lister lister() const {
        return [now = now, calls = calls] {
            ++*calls;
            return *now;
        };
    }
};

class NetworkMonitorTest : public ::testing::Test {
protected:
    FakeInterfaces interfaces;
    std::shared_ptr<NetworkMonitor> monitor = std::make_shared<NetworkMonitor>(interfaces.lister());
    int changes = 0;
    const Clock::time_point t0 = Clock::now();

    void SetUp() override {
        monitor->addEventListener(Event::NETWORK_CHANGE, [this](Event&) { ++changes; });
    }
};

TEST_F(NetworkMonitorTest, SameInterfacesSendNothing) {
    *interfaces.now = std::vector<std::string>{"eth0 10.0.0.5"};
    monitor->poll(t0);
    monitor->poll(t0 + 5s);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(monitor->isAvailable());
}

TEST_F(NetworkMonitorTest, EachKindOfChangeIsNoticedOnce) {
    const std::vector<std::vector<std::string>> steps = {
        {"eth0 10.0.0.5", "wlan0 192.168.1.4"}, // one comes up
        {"wlan0 192.168.1.4"},                  // one goes down
        {"wlan0 192.168.1.9"},                  // new address
        {},                                     // offline
        {"wlan0 192.168.1.9"},                  // back
    };
    auto t = t0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        *interfaces.now = steps[i];
        monitor->poll(t);
        monitor->poll(t + 1100ms); // same list again
        t += 2200ms;
        EXPECT_EQ(changes, int(i + 1)) << "step " << i;
        EXPECT_EQ(monitor->interfaces(), steps[i]);
    }
}

TEST_F(NetworkMonitorTest, OrderOfTheListDoesNotMatter) {
    *interfaces.now = std::vector<std::string>{"wlan0 192.168.1.4", "eth0 10.0.0.5"};
    monitor->poll(t0);
    *interfaces.now = std::vector<std::string>{"eth0 10.0.0.5", "wlan0 192.168.1.4"};
    monitor->poll(t0 + 2s);
    EXPECT_EQ(changes, 1);
}

TEST_F(NetworkMonitorTest, LooksAtMostOnceASecond) {
    const int atStart = *interfaces.calls; // the starting list
    monitor->poll(t0);
    monitor->poll(t0 + 300ms);
    monitor->poll(t0 + 999ms);
    EXPECT_EQ(*interfaces.calls, atStart + 1);
    *interfaces.now = std::vector<std::string>{};
    monitor->poll(t0 + 999ms);
    EXPECT_EQ(changes, 0);
    monitor->poll(t0 + 1000ms);
    EXPECT_EQ(*interfaces.calls, atStart + 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(NetworkMonitorTest, PassingFailureAfterAGoodStartIsSkipped) {
    *interfaces.now = std::nullopt;
    monitor->poll(t0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(monitor->isAvailable());
    *interfaces.now = std::vector<std::string>{"eth0 10.0.0.6"};
    monitor->poll(t0 + 1s);
    EXPECT_EQ(changes, 1);
}

TEST(NetworkMonitorStartTest, MonitorThatCannotListSaysSoAndStaysQuiet) {
    test::LogLines lines;
    int calls = 0;
    auto monitor = std::make_shared<NetworkMonitor>([&calls]() -> std::optional<std::vector<std::string>> {
        ++calls;
        return std::nullopt;
    });
    EXPECT_FALSE(monitor->isAvailable());
    EXPECT_TRUE(lines.contains("could not instantiate"));
    int changes = 0;
    monitor->addEventListener(Event::NETWORK_CHANGE, [&](Event&) { ++changes; });
    monitor->poll(Clock::now() + 10s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(calls, 1);
}

TEST(NetworkMonitorStartTest, SystemListLeavesLoopbackOut) {
    const auto list = NetworkMonitor::systemInterfaces();
    ASSERT_TRUE(list.has_value());
    for (const auto& entry : *list) {
        EXPECT_NE(entry.find(' '), std::string::npos) << entry;
        EXPECT_EQ(entry.find("127.0.0.1"), std::string::npos) << entry;
        EXPECT_EQ(entry.find(" ::1"), std::string::npos) << entry;
    }
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
}

} // namespace
} // namespace rt::net
