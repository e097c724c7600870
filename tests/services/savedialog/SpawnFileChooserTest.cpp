/*
 * Runs SpawnFileChooser against small shell scripts placed where a desktop's dialogue program
 * would be, so arguments, output and exit status pass through real processes. A test sets up a
 * FakeChooserProgram, hands its environment to the chooser, calls open and then polls until an
 * answer comes. The script notes its arguments while it runs, so they are read only after that
 * answer. The closing tests put the chooser beneath a SaveDialog and follow a picture to disk.
 */
#include "services/savedialog/SpawnFileChooser.h"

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
using test::environmentOf;
using test::namesIn;
using test::pollUntilIdle;

/// A stand-in "zenity" (or "kdialog") program in its own folder: it writes its arguments, one a
/// line, to "arguments" beside itself, prints the contents of "answer" and exits with "status".
class FakeChooserProgram {
public:
    // The name decides which program a search of the PATH will find. The script must be made
    // executable before a chooser can start it.
    explicit FakeChooserProgram(const std::string& name, std::string_view answer, int status) {
        const auto program = m_dir / "bin" / name;
        // The script finds its files through $0, so the working directory it is started in does
        // not matter. The answer is copied by cat exactly as planted, with no newline added.
        plantFile(program,
                  "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$here/arguments\"\n"
                  "cat \"$here/answer\"\n"
                  "exit $(cat \"$here/status\")\n");
        ::chmod(program.c_str(), 0755);
        // Kept in a file of its own, so quotes and newlines in an answer need no shell quoting.
        plantFile(m_dir / "bin" / "answer", answer);
        plantFile(m_dir / "bin" / "status", std::to_string(status));
    }
    /// The environment of a desktop session that has the program.
    SpawnFileChooser::Environment desktop() const {
        // The relative entry comes first to show that it is passed over. The fake stands before
        // /usr/bin, so it wins over a real program of the same name installed there.
        return environmentOf(
            {{"PATH", "relative/bin:" + (m_dir / "bin").string() + ":/usr/bin"}, {"DISPLAY", ":0"}});
    }
    // The file exists only once the script has run, so wait for the answer first.
    std::string arguments() const { return fileText(m_dir / "bin" / "arguments"); }
    const TestDirectory& dir() const { return m_dir; }

private:
    // Holds the script and its files, so this object has to outlive any chooser that runs the
    // program.
    TestDirectory m_dir;
};

// Gives up after 5000 polls, at least ten seconds of sleeping, so a chooser that never answers
// fails the test instead of hanging it.
std::optional<ChooserAnswer> waitForAnswer(SpawnFileChooser& chooser) {
    for (int i = 0; i < 5000; ++i) {
        if (auto answer = chooser.poll())
            return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

TEST(SpawnFileChooser, TheExitStatusTellsChosenCancelledOrFailed) {
    // Status 0 needs a path to count as a choice, 1 means cancelled, and other statuses fail
    // whatever was printed. Just the final newline is removed: "my car\n.jpg\n" gives "my
    // car\n.jpg", since a newline is legal in a file name.
    const struct {
        std::string_view answer;
        int status;
        ChooserAnswer::Kind kind;
        std::filesystem::path path;
    } cases[] = {
        {"/home/pat/Pictures/car.jpg\n", 0, ChooserAnswer::Kind::Chosen, "/home/pat/Pictures/car.jpg"},
        {"/home/pat/my car\n.jpg\n", 0, ChooserAnswer::Kind::Chosen, "/home/pat/my car\n.jpg"},
        {"", 1, ChooserAnswer::Kind::Cancelled, {}},
        {"", 0, ChooserAnswer::Kind::Failed, {}},
        {"/tmp/x.jpg\n", 5, ChooserAnswer::Kind::Failed, {}},
        {"", 255, ChooserAnswer::Kind::Failed, {}},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        FakeChooserProgram program("zenity", c.answer, c.status);
        SpawnFileChooser chooser(ChooserProgram::Zenity, program.desktop());
        // None of these paths has to exist; the chooser passes on what the program printed.
        ASSERT_TRUE(chooser.open("traceImg.jpg", "/home/pat/Pictures"));
        const auto answer = waitForAnswer(chooser);
        ASSERT_TRUE(answer.has_value()) << c.status;
        EXPECT_EQ(answer->kind, c.kind) << c.status << " " << c.answer;
        EXPECT_EQ(answer->path, c.path) << c.status;
        EXPECT_FALSE(chooser.poll().has_value()); // one answer per question
    }
}

TEST(SpawnFileChooser, TheSuggestionIsOneArgumentAndNeverInterpreted) {
    FakeChooserProgram program("zenity", "", 1);
    SpawnFileChooser chooser(ChooserProgram::Zenity, program.desktop());
    // Each touch would leave a file behind if a shell ever read this text as a command.
    const std::string hostile = "$(touch pwned)`touch pwned2`; touch pwned3 'x'.jpg";
    ASSERT_TRUE(chooser.open(hostile, program.dir().path()));
    ASSERT_TRUE(waitForAnswer(chooser).has_value());
    // One argument a line, in order. The whole suggestion stays within the single --filename=
    // line, joined to the start directory.
    const std::string expected =
        "--file-selection\n--save\n--confirm-overwrite\n--title=Save the picture\n"
        "--filename=" +
        (program.dir() / hostile).string() +
        "\n--file-filter=JPEG pictures | *.jpg *.jpeg\n--file-filter=All files | *\n";
    EXPECT_EQ(program.arguments(), expected);
    // A command run by a shell would put its files in the working directory, so that is searched
    // as well as the start directory.
    for (const char* planted : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(std::filesystem::exists(program.dir() / planted));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / planted));
    }
}

TEST(SpawnFileChooser, KdialogGetsItsOwnArguments) {
    FakeChooserProgram program("kdialog", "/tmp/x.jpg\n", 0);
    SpawnFileChooser chooser(ChooserProgram::Kdialog, program.desktop());
    ASSERT_TRUE(chooser.open("traceImg.jpg", "/home/pat/Pictures"));
    ASSERT_TRUE(waitForAnswer(chooser).has_value());
    // Here the path is an argument of its own, and the filter puts the patterns before the label,
    // the reverse of the zenity form.
    EXPECT_EQ(program.arguments(),
              "--title\nSave the picture\n--getsavefilename\n/home/pat/Pictures/traceImg.jpg\n"
              "*.jpg *.jpeg|JPEG pictures\n");
}

TEST(SpawnFileChooser, AvailableOnlyWithADisplayAndTheProgram) {
    FakeChooserProgram program("zenity", "", 1);
    const std::string path = (program.dir() / "bin").string();
    // Either kind of display will do, but an empty DISPLAY counts as none. The program must also
    // be found on the PATH, so a missing PATH means not available.
    const struct {
        std::map<std::string, std::string> environment;
        bool available;
    } cases[] = {
        {{{"PATH", path}, {"DISPLAY", ":0"}}, true},
        {{{"PATH", path}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"PATH", path}, {"DISPLAY", ""}}, false},
        {{{"PATH", path}}, false},
        {{{"PATH", "/nonexistent"}, {"DISPLAY", ":0"}}, false},
        {{{"DISPLAY", ":0"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpawnFileChooser(ChooserProgram::Zenity, environmentOf(c.environment)).available(),
                  c.available);
    // A program found only through a relative PATH entry is not taken.
    std::error_code ignored;
    // The working directory belongs to the whole process. Moving to the folder above "bin" makes
    // the relative entry really lead to the script, so the refusal is due to the entry being
    // relative. EXPECT, not ASSERT, lets the test go on to restore the directory.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(program.dir().path());
    EXPECT_FALSE(SpawnFileChooser(ChooserProgram::Zenity, environmentOf({{"PATH", "bin"}, {"DISPLAY", ":0"}}))
                     .available());
    std::filesystem::current_path(cwd);
    // With no program to be found, the search gives a null pointer and not an unavailable chooser.
    EXPECT_EQ(SpawnFileChooser::findOnDesktop(environmentOf({{"PATH", "/nonexistent"}, {"DISPLAY", ":0"}})),
              nullptr);
}

TEST(SpawnFileChooser, ThroughTheSaveDialogueTheChosenFileIsWritten) {
    TestDirectory data;
    const auto chosen = data / "chosen" / "car.jpg";
    // The folder must be there beforehand, because a choice in a missing folder ends in an error.
    std::filesystem::create_directories(chosen.parent_path());
    FakeChooserProgram program("zenity", chosen.string() + "\n", 0);
    testing::LogCapture log;
    auto saver = SaveDialog::create(
        {.dataDirectory = data.path(),
         .chooser = std::make_shared<SpawnFileChooser>(ChooserProgram::Zenity, program.desktop()),
         .environment = {}});
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf("jpeg bytes"), "traceImg.jpg");
    ASSERT_TRUE(pollUntilIdle(*saver));
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].path, chosen);
    EXPECT_EQ(fileText(chosen), "jpeg bytes");
    // The dialogue's suggestion reaches the program as a full path in the pictures folder, though
    // the player then chose another place.
    EXPECT_NE(program.arguments().find("--filename=" + (data / "pictures" / "traceImg.jpg").string()),
              std::string::npos);
}

TEST(SpawnFileChooser, ABrokenChooserStillSavesThePicture) {
    TestDirectory data;
    FakeChooserProgram program("zenity", "", 255);
    testing::LogCapture log;
    auto saver = SaveDialog::create(
        {.dataDirectory = data.path(),
         .chooser = std::make_shared<SpawnFileChooser>(ChooserProgram::Zenity, program.desktop()),
         .environment = {}});
    AnswerRecorder recorder(*saver);
    saver->saveBytes(bytesOf("jpeg bytes"), "traceImg.jpg");
    ASSERT_TRUE(pollUntilIdle(*saver));
    ASSERT_EQ(recorder.answers.size(), 1u);
    // The failed chooser does not fail the save: the picture goes to the default folder under the
    // suggested name.
    EXPECT_EQ(recorder.answers[0].destination, SaveDestination::PicturesFolder);
    EXPECT_EQ(namesIn(data / "pictures"), std::vector<std::string>{"traceImg.jpg"});
    // The reason for the fallback is found in the log, which is why the capture is set up before
    // the save.
    EXPECT_TRUE(log.contains("zenity exited with status 255"));
}

} // namespace
} // namespace rt::services
