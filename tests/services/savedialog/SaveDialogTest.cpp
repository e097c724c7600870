/*
 * Runs whole saves through SaveDialog against real temporary directories, checking both the answer
 * events sent and the files left on disk. The usual path is to create the dialogue, attach an
 * AnswerRecorder, call saveBytes and then poll until the dialogue is idle. The recorder has to be
 * attached before that polling, because answers are sent from poll. Where a player's choice
 * matters, a ScriptedFileChooser gives it, and the test keeps its own reference so it can read
 * afterwards what the chooser was asked. The name-cleaning rules are tested on their own, without
 * a dialogue.
 */
#include "services/savedialog/SaveDialog.h"

#include "SaveDialogTestSupport.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rt::services {
namespace {

using io::test::fileText;
using io::test::plantFile;
using io::test::TestDirectory;
using test::AnswerRecorder;
using test::bytesOf;
using test::namesIn;
using test::pollUntilIdle;
using test::ScriptedFileChooser;

// Begins and ends with the JPEG start and end markers. The bytes above 0x7F would show up any
// treatment of the picture as text.
constexpr std::string_view kPicture = "\xFF\xD8\xFF\xE0 a picture \xFF\xD9";

// The leading :: is needed: inside rt, plain "testing" finds rt::testing, where LogCapture lives,
// and not GoogleTest.
class SaveDialogTest : public ::testing::Test {
protected:
    // The dialogue's data directory. It starts empty, and CancelWritesNothing relies on that.
    TestDirectory dir;
    testing::LogCapture log;

    // With no chooser the dialogue has nobody to ask and saves straight into the pictures folder.
    std::shared_ptr<SaveDialog> dialog(std::shared_ptr<FileChooser> chooser = nullptr) {
        return SaveDialog::create(
            {.dataDirectory = dir.path(), .chooser = std::move(chooser), .environment = {}});
    }
    // Only works out the path. The folder does not exist until a save or a test creates it, so
    // tests can check for its absence.
    std::filesystem::path pictures() const { return dir / "pictures"; }
};

TEST_F(SaveDialogTest, WithoutAChooserEachSaveTakesTheNextFreeName) {
    auto saver = dialog();
    AnswerRecorder recorder(*saver);
    // A picture the player saved earlier is never written over.
    plantFile(pictures() / "traceImg-2.jpg", "older");
    // Each save must finish before the next starts, or saveBytes would answer Busy. The first
    // takes traceImg.jpg; the second finds that and the planted -2 taken, so it gets -3; the third
    // gets -4.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(saver->saveBytes(bytesOf(kPicture), "traceImg.jpg"), SaveStart::Started);
        ASSERT_TRUE(pollUntilIdle(*saver));
    }
    ASSERT_EQ(recorder.answers.size(), 3u);
    const char* expected[] = {"traceImg.jpg", "traceImg-3.jpg", "traceImg-4.jpg"};
    for (int i = 0; i < 3; ++i) {
        const auto& answer = recorder.answers[i];
        EXPECT_EQ(answer.type, Event::COMPLETE);
        EXPECT_EQ(answer.path, pictures() / expected[i]);
        EXPECT_EQ(answer.destination, SaveDestination::PicturesFolder);
        // The player is told where the picture went.
        EXPECT_NE(answer.message.find(answer.path.string()), std::string::npos) << answer.message;
        EXPECT_EQ(fileText(answer.path), kPicture);
    }
    // In the sorted listing below, '-' comes before '.', which puts traceImg.jpg last.
    EXPECT_EQ(fileText(pictures() / "traceImg-2.jpg"), "older");
    // No temporary file is left behind.
    EXPECT_EQ(namesIn(pictures()), (std::vector<std::string>{"traceImg-2.jpg", "traceImg-3.jpg",
                                                             "traceImg-4.jpg", "traceImg.jpg"}));
}

TEST_F(SaveDialogTest, AnswersComeOnlyFromPoll) {
    auto saver = dialog();
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
    // Even with no chooser to wait for, saveBytes sends no event itself; the listener hears
    // nothing until poll runs.
    EXPECT_TRUE(saver->busy());
    EXPECT_TRUE(recorder.answers.empty());
    ASSERT_TRUE(pollUntilIdle(*saver));
    EXPECT_EQ(recorder.answers.size(), 1u);

    saver->saveBytes({}, "traceImg.jpg"); // refused, but still answered from poll
    // A refused save keeps the dialogue busy until its error has been delivered, so callers can
    // treat it like any other save.
    EXPECT_TRUE(recorder.answers.size() == 1u && saver->busy());
    // One poll is enough here, since there is nothing to write.
    saver->poll();
    ASSERT_EQ(recorder.answers.size(), 2u);
    EXPECT_EQ(recorder.answers[1].type, ErrorEvent::IO_ERROR);
}

TEST_F(SaveDialogTest, CancelWritesNothing) {
    auto chooser =
        std::make_shared<ScriptedFileChooser>(ChooserAnswer{ChooserAnswer::Kind::Cancelled, {}, {}});
    auto saver = dialog(chooser);
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
    ASSERT_TRUE(pollUntilIdle(*saver));
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].type, Event::CANCEL);
    // The whole data directory is checked, so a cancelled save may not even create the pictures
    // folder.
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST_F(SaveDialogTest, ThePlayersChoiceIsHonouredAndMayReplaceAFile) {
    // A second directory keeps the player's choice apart from the default folder, so a write to
    // the wrong place would be seen.
    TestDirectory elsewhere;
    plantFile(elsewhere / "mine.jpg", "old picture");
    auto chooser = std::make_shared<ScriptedFileChooser>(
        ChooserAnswer{ChooserAnswer::Kind::Chosen, elsewhere / "mine.jpg", {}});
    auto saver = dialog(chooser);
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
    ASSERT_TRUE(pollUntilIdle(*saver));

    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].type, Event::COMPLETE);
    EXPECT_EQ(recorder.answers[0].path, elsewhere / "mine.jpg");
    EXPECT_EQ(recorder.answers[0].destination, SaveDestination::ChosenByPlayer);
    EXPECT_EQ(fileText(elsewhere / "mine.jpg"), kPicture);
    // The old file was replaced under its own name: no numbered copy and no temporary file lies
    // beside it.
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"mine.jpg"});
    // The pictures folder is offered as the starting place but is not created when the player
    // saves elsewhere.
    EXPECT_FALSE(std::filesystem::exists(pictures()));
    // The chooser was asked with the suggestion, starting in the pictures folder.
    ASSERT_EQ(chooser->questions.size(), 1u);
    EXPECT_EQ(chooser->questions[0].first, "traceImg.jpg");
    EXPECT_EQ(chooser->questions[0].second, pictures());
}

TEST_F(SaveDialogTest, AChooserThatCannotAskFallsBackToThePicturesFolder) {
    // The first two rows hold a Chosen answer that must never be used. If the dialogue took it,
    // the picture would land in never.jpg and the path check would fail.
    const struct {
        const char* name;
        bool available;
        bool opens;
        ChooserAnswer::Kind answer;
    } cases[] = {
        {"not available", false, true, ChooserAnswer::Kind::Chosen},
        {"does not start", true, false, ChooserAnswer::Kind::Chosen},
        {"fails while open", true, true, ChooserAnswer::Kind::Failed},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh directory; in a shared one the second save would be named
        // traceImg-2.jpg.
        TestDirectory data;
        auto chooser =
            std::make_shared<ScriptedFileChooser>(ChooserAnswer{c.answer, data / "never.jpg", "broke"});
        chooser->isAvailable = c.available;
        chooser->opens = c.opens;
        auto saver =
            SaveDialog::create({.dataDirectory = data.path(), .chooser = chooser, .environment = {}});
        AnswerRecorder recorder(*saver);
        saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
        ASSERT_TRUE(pollUntilIdle(*saver)) << c.name;
        ASSERT_EQ(recorder.answers.size(), 1u) << c.name;
        EXPECT_EQ(recorder.answers[0].type, Event::COMPLETE) << c.name;
        EXPECT_EQ(recorder.answers[0].path, data / "pictures" / "traceImg.jpg") << c.name;
        EXPECT_EQ(recorder.answers[0].destination, SaveDestination::PicturesFolder) << c.name;
        EXPECT_EQ(fileText(data / "pictures" / "traceImg.jpg"), kPicture) << c.name;
        // The scripted chooser notes the question before open reports failure, so "does not start"
        // counts one question. An unavailable chooser is not asked at all.
        EXPECT_EQ(chooser->questions.size(), c.available ? 1u : 0u) << c.name;
    }
}

TEST_F(SaveDialogTest, WhatCannotBeWrittenIsAnIoError) {
    TestDirectory elsewhere;
    std::filesystem::create_directories(elsewhere / "a folder");
    // Unlike a chooser that fails, a choice that cannot be written does not fall back to the
    // pictures folder: the player gets an error. The relative path is refused too, not resolved
    // against the working directory.
    const struct {
        const char* name;
        std::filesystem::path chosen;
    } cases[] = {
        {"a folder that does not exist", elsewhere / "gone" / "mine.jpg"},
        {"a folder as the file", elsewhere / "a folder"},
        {"a relative path", "mine.jpg"},
    };
    for (const auto& c : cases) {
        auto chooser =
            std::make_shared<ScriptedFileChooser>(ChooserAnswer{ChooserAnswer::Kind::Chosen, c.chosen, {}});
        auto saver = dialog(chooser);
        AnswerRecorder recorder(*saver);
        saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
        ASSERT_TRUE(pollUntilIdle(*saver)) << c.name;
        ASSERT_EQ(recorder.answers.size(), 1u) << c.name;
        EXPECT_EQ(recorder.answers[0].type, ErrorEvent::IO_ERROR) << c.name;
        EXPECT_FALSE(recorder.answers[0].message.empty()) << c.name;
    }
    // The missing "gone" folder was not created on the player's behalf, and no partial file
    // remains.
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"a folder"});
    EXPECT_TRUE(namesIn(elsewhere / "a folder").empty());
}

TEST_F(SaveDialogTest, AnUnwritablePicturesFolderIsAnIoError) {
    // A plain file in the folder's place makes the save fail even for a user whom permission bits
    // would not stop.
    plantFile(pictures(), "a file where the folder should be");
    auto saver = dialog();
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
    ASSERT_TRUE(pollUntilIdle(*saver));
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].type, ErrorEvent::IO_ERROR);
    EXPECT_EQ(fileText(pictures()), "a file where the folder should be");
}

TEST_F(SaveDialogTest, OneSaveAtATime) {
    auto chooser =
        std::make_shared<ScriptedFileChooser>(ChooserAnswer{ChooserAnswer::Kind::Cancelled, {}, {}});
    // The scripted chooser returns nothing for five polls and answers on the sixth, so the
    // question is still open when the second save is tried below.
    chooser->pollsBeforeAnswer = 5;
    auto saver = dialog(chooser);
    AnswerRecorder recorder(*saver);
    EXPECT_EQ(saver->saveBytes(bytesOf(kPicture), "traceImg.jpg"), SaveStart::Started);
    saver->poll();
    // Busy is told by the return value alone: the counts below show no second question and no
    // extra answer event.
    EXPECT_EQ(saver->saveBytes(bytesOf(kPicture), "other.jpg"), SaveStart::Busy);
    ASSERT_TRUE(pollUntilIdle(*saver));
    EXPECT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(chooser->questions.size(), 1u);
    // Once answered, the next save goes ahead.
    EXPECT_EQ(saver->saveBytes(bytesOf(kPicture), "traceImg.jpg"), SaveStart::Started);
}

TEST_F(SaveDialogTest, ClosingTheGameClosesAnOpenChooser) {
    auto chooser =
        std::make_shared<ScriptedFileChooser>(ChooserAnswer{ChooserAnswer::Kind::Cancelled, {}, {}});
    // Far more polls than the test makes, so the chooser is surely still open when the dialogue
    // goes.
    chooser->pollsBeforeAnswer = 1000;
    {
        // Leaving this block drops the test's reference to the dialogue while the question is
        // open. The chooser outlives it, so its count of closes can still be read.
        auto saver = dialog(chooser);
        saver->saveBytes(bytesOf(kPicture), "traceImg.jpg");
        saver->poll();
    }
    EXPECT_EQ(chooser->closes, 1);
}

TEST_F(SaveDialogTest, ASuggestedNameCannotLeadOutOfTheFolder) {
    auto saver = dialog();
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf(kPicture), "../../escape.jpg");
    ASSERT_TRUE(pollUntilIdle(*saver));
    ASSERT_EQ(recorder.answers.size(), 1u);
    // Followed literally, the suggestion would climb two levels above the pictures folder.
    EXPECT_EQ(recorder.answers[0].path.parent_path(), pictures());
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"pictures"});
}

TEST(SaveDialogNames, SafeFileNames) {
    // 304 bytes long. The stem is cut and the extension kept: 196 + 4 = 200 bytes.
    const std::string longName = std::string(300, 'x') + ".jpg";
    // 203 bytes long. A cut at 200 would leave half of the first "é", so the whole character goes
    // and 199 bytes remain.
    const std::string longUtf8 = std::string(199, 'x') + "\xC3\xA9\xC3\xA9"; // "é" straddles the limit
    // Separators and control characters become '_' and leading dots are dropped:
    // "../../escape.jpg" turns into ".._.._escape.jpg" and then "_.._escape.jpg". A name with
    // nothing left becomes "picture". The row with a NUL gives its length of 9, since a plain
    // literal would end at the NUL.
    const struct {
        std::string suggested;
        std::string safe;
    } cases[] = {
        {"traceImg.jpg", "traceImg.jpg"},
        {"../../escape.jpg", "_.._escape.jpg"},
        {"/etc/passwd", "_etc_passwd"},
        {"..", "picture"},
        {".", "picture"},
        {"", "picture"},
        {".hidden.jpg", "hidden.jpg"},
        {std::string("a\0b\nc.jpg", 9), "a_b_c.jpg"},
        {"back\\slash.jpg", "back_slash.jpg"},
        {"Bild für Oma.jpg", "Bild für Oma.jpg"},
        {longName, std::string(196, 'x') + ".jpg"},
        {longUtf8, std::string(199, 'x')},
    };
    for (const auto& c : cases) {
        const std::string safe = SaveDialog::safeFileName(c.suggested);
        EXPECT_EQ(safe, c.safe) << c.suggested;
        // The limit counts bytes, not characters.
        EXPECT_LE(safe.size(), SaveDialog::kMaxNameBytes);
    }
}

} // namespace
} // namespace rt::services
