/*
 * Checks that a stage is written as a PNG which reads back with the right size and colours, and
 * that a failed write returns false, logs a line and leaves no file. The fixture gives a test its
 * own directory and collects log lines; the tests write through writeStagePng or the function from
 * screenshotWriter and read back with readPng.
 */
#include "runtime/render/cairo/Screenshot.h"

#include "Scenes.h"
#include "TestPictures.h"
#include "runtime/core/Log.h"
#include "runtime/core/Shape.h"
#include "runtime/render/cairo/Renderer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace rt::render::test {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        m_dir = fs::path(::testing::TempDir()) / ("screenshots-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        Log::setEchoToStderr(false);
        m_listener = Log::addListener([this](std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override {
        // The listener captures this, so it has to go before the fixture is destroyed.
        Log::removeListener(m_listener);
        Log::setEchoToStderr(true);
        fs::remove_all(m_dir);
    }

    static std::shared_ptr<Shape> square() {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(kCoral);
        s->graphics().drawRect(600, 300, 100, 100);
        return s;
    }

    fs::path m_dir;
    std::vector<std::string> m_log;
    int m_listener = 0;
};

TEST_F(ScreenshotTest, WritesTheStageAsAPng) {
    Stage stage;
    stage.addChild(square());
    Renderer renderer;
    const std::string path = (m_dir / "shot.png").string();
    {
        // With a file already at the path, the write has to replace it and not just create one.
        std::ofstream old(path);
        old << "an older file";
    }
    ASSERT_TRUE(writeStagePng(renderer, stage, path));
    const auto picture = readPng(path);
    ASSERT_TRUE(picture) << "not a PNG";
    EXPECT_EQ(picture->width(), kScreenshotWidth);
    EXPECT_EQ(picture->height(), kScreenshotHeight);
    EXPECT_EQ(picture->getPixel32(650, 350), 0xFF000000u | kCoral);
    EXPECT_EQ(picture->getPixel32(10, 10), 0xFFFFFFFFu);
    EXPECT_FALSE(fs::exists(path + ".part")) << "no temporary file left";
}

TEST_F(ScreenshotTest, AFailedWriteIsReportedAndLeavesNothing) {
    Stage stage;
    Renderer renderer;
    // The parent directory is not created, so no file can be opened there.
    const std::string path = (m_dir / "missing-dir" / "shot.png").string();
    EXPECT_FALSE(writeStagePng(renderer, stage, path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".part"));
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log.back().find("could not write screenshot"), std::string::npos) << m_log.back();
}

TEST_F(ScreenshotTest, TheDriversWriterDrawsTheRuntimesStage) {
    Runtime runtime;
    runtime.stage().addChild(square());
    auto writer = screenshotWriter();
    const std::string first = (m_dir / "one.png").string(), second = (m_dir / "two.png").string();
    ASSERT_TRUE(writer(runtime, first));
    // If the writer kept its first picture, the second shot would still be coral.
    runtime.stage().removeChildren();
    ASSERT_TRUE(writer(runtime, second));
    EXPECT_EQ(readPng(first)->getPixel32(650, 350), 0xFF000000u | kCoral);
    EXPECT_EQ(readPng(second)->getPixel32(650, 350), 0xFFFFFFFFu) << "each shot shows the stage as it is";
}

} // namespace
} // namespace rt::render::test
