#include "runtime/native/ExtensionRegistry.h"

#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <thread>

namespace rt {
namespace {

using ::testing::ElementsAre;

struct Echo : ExtensionContext {
    ExtensionValue call(std::string_view function, const std::vector<ExtensionValue>& args) override {
        if (function == "echo" && !args.empty())
            return args.front();
        return {};
    }
};

class ExtensionRegistryTest : public testing::RuntimeTest {
protected:
    ExtensionRegistry& registry = ExtensionRegistry::instance();
    void SetUp() override {
        registry.reset();
        registry.registerExtension("test.echo", [](const std::string&) { return std::make_shared<Echo>(); });
    }
    void TearDown() override { registry.reset(); }
};

TEST_F(ExtensionRegistryTest, AnUnknownExtensionIsNotSupported) {
    EXPECT_EQ(registry.createExtensionContext("com.example.none", ""), nullptr);
    EXPECT_FALSE(registry.isSupported("com.example.none"));
    EXPECT_TRUE(log.contains("extension \"com.example.none\" is not available"));
}

TEST_F(ExtensionRegistryTest, CallsAnswerAndNoticesArriveBetweenFramesInOrder) {
    auto context = registry.createExtensionContext("test.echo", "");
    ASSERT_TRUE(context);
    EXPECT_EQ(std::get<std::string>(context->call("echo", {std::string("hi")})), "hi");
    std::vector<std::string> codes;
    context->addEventListener(StatusEvent::STATUS,
                              [&](Event& e) { codes.push_back(static_cast<StatusEvent&>(e).code()); });
    std::thread worker([&] { context->postStatus("FROM_THREAD", "status"); });
    worker.join();
    context->postStatus("SECOND", "status");
    EXPECT_TRUE(codes.empty()) << "nothing is delivered inside the call";
    registry.deliverPending();
    EXPECT_THAT(codes, ElementsAre("FROM_THREAD", "SECOND"));
}

TEST_F(ExtensionRegistryTest, ADisposedContextHearsNothingMore) {
    auto context = registry.createExtensionContext("test.echo", "");
    int heard = 0;
    context->addEventListener(StatusEvent::STATUS, [&](Event&) { ++heard; });
    context->postStatus("LATE", "status");
    context->dispose();
    registry.deliverPending();
    EXPECT_EQ(heard, 0);
}

} // namespace
} // namespace rt
