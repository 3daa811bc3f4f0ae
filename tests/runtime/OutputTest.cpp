/*
 * Follows output text from outputText through a shared buffer to its destination: standard output,
 * a log file or the collected JSON text, depending on OutputMode and outputToFile. Flushing moves
 * the buffer on and is also where log file failures become visible as flags. These settings and
 * flags are global, so the fixture resets them around each test. Paging and key input need a
 * terminal and therefore run on a pseudo terminal, whose transcript is compared.
 */
#include "runtime/log/DebugLog.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/System.h"
#include "runtime/output/Output.h"
#include "runtime/output/Writers.h"

#include "tests/runtime/PtyHelper.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using quovarn::test::runOnPty;
using quovarn::test::TempDir;
using Text = json::TrivialType_T<std::string>;

// Brings the global output state back to its defaults before and after each test, so that neither
// a failed test nor an earlier suite can leak settings into the next.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Flushing comes first, while the old destination still applies. It may also open the log
        // file or raise a failure flag, so the handle and the flags are dealt with only after it.
        flushOutputBuffer();
        quovarn::OutputMode = quovarn::OUTPUT_TEXT;
        quovarn::outputPageLength = 0;
        quovarn::outputLineCount = 0;
        quovarn::outputToFile = false;
        quovarn::outputFileName.clear();
        // The handle is closed before the pointer is cleared, or the open stream would be lost.
        if (quovarn::outputFileHandle != nullptr)
            FileIO::getInstance()->close(quovarn::outputFileHandle);
        quovarn::outputFileHandle = nullptr;
        quovarn::responsesTotal = quovarn::responsesLeft = 0;
        quovarn::DriveFull = false;
        quovarn::LogFileFailed = false;
    }
};

// Short text waits in the buffer, and text too long for it is written out at once, behind what was
// already waiting, so the order is kept.
TEST_F(OutputTest, LongTextIsWrittenInBufferSizedPieces)
{
    testing::internal::CaptureStdout();
    outputText(std::string(100, 'a').c_str());
    EXPECT_EQ(quovarn::outputBufferFill(), 100u);
    outputText(std::string(5000, 'b').c_str());
    // All 5100 characters have gone out. No remainder is held back, although the total is no
    // multiple of the buffer's capacity.
    EXPECT_EQ(quovarn::outputBufferFill(), 0u);
    // Null is accepted and adds nothing to the output, as the comparison below shows.
    outputText(nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string(100, 'a') + std::string(5000, 'b'));

    testing::internal::CaptureStdout();
    outputText(std::string(2047, 'c').c_str()); // exactly fits
    EXPECT_EQ(quovarn::outputBufferFill(), 2047u);
    flushControllerOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 2047u);
}

// The log file is opened for appending, so "earlier" stays, and the handle remains open between
// writes.
TEST_F(OutputTest, LogfileReceivesTheTextInsteadOfStandardOutput)
{
    TempDir dir;
    dir.write("out.log", "earlier\n");
    quovarn::outputToFile = true;
    quovarn::outputFileName = dir.file("out.log");
    json::Object doc;
    doc["Status"] = Text("Success");
    testing::internal::CaptureStdout();
    printResponse(doc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(quovarn::outputFileHandle, nullptr); // open until the processor closes it
    FileIO::getInstance()->close(quovarn::outputFileHandle);
    // With the handle cleared, the next response has to open the file again by its name. It
    // appends a second time and does not start over.
    quovarn::outputFileHandle = nullptr;
    printResponse(doc);
    EXPECT_EQ(dir.read("out.log"), "earlier\nStatus = Success\nStatus = Success\n");
    EXPECT_FALSE(quovarn::DriveFull);
}

// Two flags keep the causes apart: DriveFull for a write that failed, LogFileFailed for a file
// that could not be used at all. The state is reset between the cases, so a flag from one cannot
// satisfy the next.
TEST_F(OutputTest, FullDiskAndUnopenableLogfileAreFlagged)
{
    TempDir dir;
    quovarn::outputToFile = true;
    quovarn::outputFileName = dir.file("full.log");
    {
        // Limited to this block, so that the simulated full disk is over before the reset writes
        // or closes anything.
        quovarn::test::DiskFullAfter full(2);
        outputText("lost\n");
        flushOutputBuffer();
    }
    EXPECT_TRUE(quovarn::DriveFull);
    // The text is dropped after the failed write and not kept for another try.
    EXPECT_EQ(quovarn::outputBufferFill(), 0u);
    reset();

    // A device is no file to write the output to.
    quovarn::outputToFile = true;
    // Writing to this device always reports a full disk. DriveFull staying false therefore shows
    // that it was refused before any write was made.
    quovarn::outputFileName = "/dev/full";
    outputText("lost\n");
    flushOutputBuffer();
    EXPECT_TRUE(quovarn::LogFileFailed);
    EXPECT_FALSE(quovarn::DriveFull);
    reset();

    quovarn::outputToFile = true;
    quovarn::outputFileName = "/nonexistent-dir/out.log";
    outputText("lost\n");
    flushOutputBuffer();
    EXPECT_TRUE(quovarn::LogFileFailed);
    EXPECT_FALSE(quovarn::DriveFull);
    EXPECT_EQ(quovarn::outputFileHandle, nullptr);
}

// In JSON mode the text bypasses the buffer and is gathered in a string of its own. The flush then
// sets it inside the "Controllers" array, so the "{}" passed in comes out as its one element.
TEST_F(OutputTest, JsonModeCollectsTheDocument)
{
    quovarn::OutputMode = quovarn::OUTPUT_JSON;
    outputText("{}");
    EXPECT_EQ(quovarn::outputJsonText(), "{}");
    EXPECT_EQ(quovarn::outputBufferFill(), 0u);
    testing::internal::CaptureStdout();
    flushControllerOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\n\"Controllers\":[\n{}\n]\n}\n");
}

// Diagnostics share standard output with the answer in text mode but move to standard error in
// JSON mode, where a stray line would make the document unparsable.
TEST_F(OutputTest, DiagnosticsStayOutOfAJsonDocument)
{
    TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The configuration is written to the working directory under its bare name, so the test moves
    // there first, and the file must exist before the DebugLog instance is made.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    dir.write("quovarnconf.ini", "SCREEN=1\n");
    DebugLog::getInstance(false);
    const json::Object empty;
    for (int mode : {quovarn::OUTPUT_TEXT, quovarn::OUTPUT_JSON}) {
        quovarn::OutputMode = mode;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        debugPrint(1, "echoed");
        (void)empty["missing"];
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        // The two names swap streams with the mode, so one set of checks covers both: the
        // diagnostics are in screen, and answer stays empty.
        std::string& screen = mode == quovarn::OUTPUT_JSON ? err : out;
        std::string& answer = mode == quovarn::OUTPUT_JSON ? out : err;
        EXPECT_NE(screen.find(" : echoed\n"), std::string::npos) << mode;
        EXPECT_NE(screen.find("\nObject member not found\n"), std::string::npos) << mode;
        EXPECT_EQ(answer, "") << mode;
    }
    // Ends the instance that was set up with SCREEN=1, so later tests do not echo debug lines. The
    // old working directory is restored after it.
    DebugLog::destroyInstance();
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(OutputTest, SharedResponsePartsExistOnce)
{
    initOutputWriters();
    const auto& parts = sharedResponseParts();
    ASSERT_NE(parts.detailedStatus, nullptr);
    ASSERT_NE(parts.responseData, nullptr);
    ASSERT_NE(parts.responseArray, nullptr);
    ASSERT_NE(parts.description, nullptr);
    ASSERT_NE(parts.operationName, nullptr);
    // Both calls give the same object, so a change made through one reference is seen by every
    // other user of it.
    EXPECT_EQ(&sharedResponseParts(), &parts);
    EXPECT_TRUE(parts.responseData->Empty());
}

TEST_F(OutputTest, PagingWaitsForOneKeyEveryPage)
{
    auto result = runOnPty(
        [] {
            quovarn::outputPageLength = 3;
            for (int i = 1; i <= 7; ++i)
                outputText(("line " + std::to_string(i) + "\n").c_str());
            flushControllerOutput();
            std::fflush(stdout);
            // Waiting for a single key needs line mode and echo switched off. Reading the settings
            // afterwards checks that both are on again, as a shell would otherwise be left
            // unusable.
            struct termios t;
            tcgetattr(STDIN_FILENO, &t);
            bool restored = (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
            std::printf("%s\n", restored ? "terminal restored" : "terminal NOT restored");
            return 0;
        },
        "Press any key to continue", 'k');
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.prompts, 2);
    // The terminal turns line feeds into CR LF.
    EXPECT_EQ(result.transcript, "line 1\r\nline 2\r\nline 3\r\nPress any key to continue\r\n"
                                 "line 4\r\nline 5\r\nline 6\r\nPress any key to continue\r\n"
                                 "line 7\r\nterminal restored\r\n");
}

// The key arrives without a line end, so waitForKey would hang here if the terminal were still
// collecting whole lines.
TEST_F(OutputTest, KeyboardReadsOneKeyWithoutEnter)
{
    auto result = runOnPty(
        [] {
            int key = Keyboard::getInstance()->waitForKey();
            std::printf("got %c\n", key);
            return 0;
        },
        "Press any key to continue", 'q');
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.transcript, "Press any key to continue\r\ngot q\r\n"); // no echo of the key
}

} // namespace
