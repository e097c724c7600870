#include "runtime/net/PictureLoader.h"

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "runtime/net/Network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace rt::net {
namespace {

using ::testing::ElementsAre;

/// Stands in for the real decoders: "PIC!" is a 2 × 1 picture, "BOOM" throws, anything else is no picture.
struct FakeDecoder {
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    PictureLoader::Decoder function() const {
        return [calls = calls](std::span<const std::uint8_t> bytes) -> std::shared_ptr<BitmapData> {
            ++*calls;
            const std::string text(bytes.begin(), bytes.end());
            if (text == "BOOM")
                throw std::runtime_error("broken stream");
            return text == "PIC!" ? std::make_shared<BitmapData>(2, 1) : nullptr;
        };
    }
};

class PictureLoaderTest : public ::testing::Test {
protected:
    test::LoopbackServer server;
    Network network;
    FakeDecoder decoder;
    std::shared_ptr<PictureLoader> loader = std::make_shared<PictureLoader>(network, decoder.function());
    std::shared_ptr<test::EventLog> log = test::record(*loader);

    void finish() {
        ASSERT_TRUE(test::pollUntil(network, [&] { return log->finished(); }));
    }
};

TEST_F(PictureLoaderTest, DecodedPictureCompletes) {
    loader->load(UrlRequest(server.url("/pic")));
    finish();
    EXPECT_THAT(log->events, ElementsAre("status 200", "complete"));
    ASSERT_NE(loader->bitmap(), nullptr);
    EXPECT_EQ(loader->bitmap()->width(), 2);
    EXPECT_EQ(*decoder.calls, 1);
}

TEST_F(PictureLoaderTest, BytesThatAreNoPictureAreAnIoError) {
    test::LogLines lines;
    loader->load(UrlRequest(server.url("/text")));
    finish();
    EXPECT_THAT(log->events, ElementsAre("status 200", "ioError"));
    EXPECT_EQ(log->failure, LoadFailure::NotAPicture);
    EXPECT_EQ(loader->bitmap(), nullptr);
    EXPECT_TRUE(lines.contains("not a picture"));
}

TEST_F(PictureLoaderTest, FailedDownloadNeverReachesTheDecoderAndDropsTheOldPicture) {
    loader->load(UrlRequest(server.url("/pic")));
    finish();
    ASSERT_NE(loader->bitmap(), nullptr);
    log->events.clear();

    loader->load(UrlRequest(server.url("/missing.png")));
    finish();
    EXPECT_THAT(log->events, ElementsAre("status 404", "ioError"));
    EXPECT_EQ(log->failure, LoadFailure::HttpStatus);
    EXPECT_EQ(*decoder.calls, 1);
    EXPECT_EQ(loader->bitmap(), nullptr);
}

TEST_F(PictureLoaderTest, BytesAreDecodedOnTheNextPollWithoutStatusEvent) {
    loader->loadBytes({'P', 'I', 'C', '!'});
    EXPECT_EQ(*decoder.calls, 0);
    EXPECT_TRUE(log->events.empty());
    network.poll();
    EXPECT_THAT(log->events, ElementsAre("complete"));
    EXPECT_NE(loader->bitmap(), nullptr);
}

TEST_F(PictureLoaderTest, DecoderThatThrowsCountsAsNoPicture) {
    loader->loadBytes({'B', 'O', 'O', 'M'});
    network.poll();
    EXPECT_THAT(log->events, ElementsAre("ioError"));
    EXPECT_EQ(log->failure, LoadFailure::NotAPicture);
    EXPECT_NE(log->errorText.find("broken stream"), std::string::npos);
}

TEST_F(PictureLoaderTest, CloseAfterLoadBytesSendsNothing) {
    loader->loadBytes({'P', 'I', 'C', '!'});
    loader->close();
    network.poll();
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(*decoder.calls, 0);
}

} // namespace
} // namespace rt::net
