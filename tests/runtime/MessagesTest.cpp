/*
 * Covers message output to console and file, the message tables, and the status members written
 * into JSON results. CtPrint, Resource, FileIO and CtError are reached through getInstance(), so
 * mode, file name, vocabulary and status code outlast a test; the ConsoleTest fixture restores the
 * printing state, while the other tests set what they rely on. Text for the output file is
 * collected in a buffer first, so write failures surface at a flush, through the flags
 * quovarn::LogFileFailed and quovarn::DriveFull.
 */
#include "runtime/messages/CtError.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"

#include "tests/runtime/PtyHelper.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quovarn::test::TempDir;
using Text = json::TrivialType_T<std::string>;

// Compares values as they are rendered, so a status code of -1 reads "255".
std::string textOf(const json::UnknownElement& e)
{
    json::UnknownElement::const_toStringVisitor v;
    e.Accept(v);
    return v.text;
}

// Resets before and after each test, because the printer and the two failure flags are shared by
// the whole process.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        CtPrint* p = CtPrint::getInstance();
        // Text a test left in the buffer is flushed into /dev/null first; otherwise it would end
        // up in the next test's file.
        p->setMode(CtPrint::MODE_FILE);
        p->setFileName("/dev/null");
        p->print("", true);
        p->setMode(CtPrint::MODE_CONSOLE);
        p->setPageLength(0);
        p->setLineCount(0);
        p->setFileName("");
        // Cleared last, since the flush above can itself set these flags.
        quovarn::DriveFull = false;
        quovarn::LogFileFailed = false;
    }
};

TEST_F(ConsoleTest, ExitCodeMessageAndUnknownCodes)
{
    testing::internal::CaptureStdout();
    printMessage(0x80002, 0);
    // A code with no message prints nothing, so its argument 7 does not show up in the output.
    printMessage(0x12345, 7);
    // The percent sign arrives in an argument, not in the format, and must come out unchanged.
    printMessage(0x1, "%d plain");
    printMessage(0x3000A, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nExit Code: 0x00\n%d plainFailed sending command to Adapter 2\n");
}

TEST_F(ConsoleTest, CopiesToTheOutputFileThroughItsBuffer)
{
    TempDir dir;
    CtPrint* p = CtPrint::getInstance();
    p->setMode(CtPrint::MODE_FILE);
    p->setFileName(dir.file("copy.txt"));
    testing::internal::CaptureStdout();
    p->print("one\n", false);
    EXPECT_EQ(dir.read("copy.txt"), ""); // collected, file open
    p->print(std::string(2045, 'x'), false); // does not fit: buffer written, file closed
    // Only the 4 waiting characters were written; the 2045 new ones now wait in the buffer
    // themselves.
    EXPECT_EQ(dir.read("copy.txt"), "one\n");
    p->print("tail\n", true); // flush: buffer and text
    // The waiting text comes before the new text, and "one\n" survives, so reopening the file
    // appends to it.
    EXPECT_EQ(dir.read("copy.txt"), "one\n" + std::string(2045, 'x') + "tail\n");
    p->print(std::string(5000, 'y'), false); // longer than the buffer
    p->print("", true);
    // The total of 7054 characters shows that nothing was lost or written twice.
    EXPECT_EQ(dir.read("copy.txt").size(), 4u + 2045 + 5 + 5000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // console bit clear
}

TEST_F(ConsoleTest, OutputFileFailures)
{
    CtPrint* p = CtPrint::getInstance();
    p->setMode(CtPrint::MODE_FILE);
    p->setFileName("/nonexistent-dir/copy.txt");
    p->print("text", false);
    // The text has only been collected so far; the missing directory is reported at the flush.
    EXPECT_FALSE(quovarn::LogFileFailed);
    p->print("", true);
    EXPECT_TRUE(quovarn::LogFileFailed);

    // A device is no file to write the output to.
    quovarn::LogFileFailed = false;
    p->setFileName("/dev/full");
    p->print("text", false);
    p->print("", true);
    EXPECT_TRUE(quovarn::LogFileFailed);
    // Writing to this device would report a full disk, but it is turned down before that, so only
    // the other flag is set.
    EXPECT_FALSE(quovarn::DriveFull);

    // A full disk.
    quovarn::LogFileFailed = false;
    TempDir dir;
    p->setFileName(dir.file("copy.txt"));
    {
        // The inner block limits the simulated full disk to these two prints, so it is over before
        // TearDown prints again.
        quovarn::test::DiskFullAfter full(2);
        p->print("text", false);
        p->print("", true);
    }
    EXPECT_TRUE(quovarn::DriveFull);
    EXPECT_FALSE(quovarn::LogFileFailed);
}

TEST_F(ConsoleTest, PagedConsolePrompts)
{
    // With a page length of 2, "a" and "b" fill the first page and bring the first prompt. "c" is
    // line one of the next page, "partial" does not count until its newline arrives, and that
    // newline brings the second prompt. The terminal turns each \n into \r\n, hence the endings
    // expected below.
    auto result = quovarn::test::runOnPty(
        [] {
            CtPrint* p = CtPrint::getInstance();
            p->setMode(CtPrint::MODE_CONSOLE);
            p->setPageLength(2);
            p->print("a\nb\nc\n", false);
            p->print("partial", false); // no newline: not counted
            p->print("\n", false);
            // Pushes out text still held by stdio before the function returns.
            std::fflush(stdout);
            return 0;
        },
        "Press <ENTER> to continue....", '\n');
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.prompts, 2);
    EXPECT_EQ(result.transcript.find("a\r\nb\r\nPress <ENTER> to continue....\r\n"), 0u) << result.transcript;
    EXPECT_NE(result.transcript.find("c\r\npartial\r\nPress <ENTER> to continue....\r\n"), std::string::npos)
        << result.transcript;
}

TEST(Resource, VocabulariesFollowTheOemCode)
{
    Resource* r = Resource::getInstance();
    // The same id gives different wording per code: id 1 says "Adapter" for 3 and "Controller" for
    // 0, while id 85 reads the same for both. Ids without a text give an empty string and not a
    // null pointer, which EXPECT_STREQ would tell apart.
    const struct { int oem; int id; const char* text; } cases[] = {
        {3, 1, "Adapter %d not found."},
        {0, 1, "Controller %d not found."},
        {3, 26, "Cannot set a Drive in Shielded state as Spare."},
        {5, 26, "Cannot set a PD in Shielded state as Hot Spare."},
        {1, 53, "DiscardCache not supported on Virtual Drive"},
        {3, 85, "Failed to get EPD count"},
        {0, 85, "Failed to get EPD count"},
        {0, 0, "OK"},
        {3, 2, "No LD's have been configured."},
        {0, 124, "Controller does not support Drive Failure Event Options"},
        {3, 124, "Adapter does not support Drive Failure Event Options"},
        {0, 125, ""},
        {0, -1, ""},
    };
    for (const auto& c : cases) {
        // Has to come before getMessage, as it selects the wording. The last case leaves code 0
        // set for whatever runs next.
        r->setPersonality(c.oem);
        EXPECT_STREQ(r->getMessage(c.id), c.text) << c.oem << "/" << c.id;
    }
}

TEST(StringTables, LookupByGroupAndEntry)
{
    // Placeholders come back unfilled; only the text is looked up here.
    EXPECT_EQ(CmdToolDebugStrings::getString(0x0301), "CVF opcode 0x%.8x returned with error code 0x%.8x");
    for (uint16_t code : {0x0306, 0x0820, 0x0120, 0x0400})
        EXPECT_EQ(CmdToolDebugStrings::getString(code), "") << code;
    EXPECT_EQ(CmdToolErrorStrings::getString(0x0101), "Error - Invalid option %s specified");
    EXPECT_EQ(CmdToolErrorStrings::getString(0x0300), "");
    EXPECT_EQ(CtAppLogDebugStrings::getString(0x0307), "LdAdd option execution completed successfully");
    EXPECT_EQ(CtAppLogDebugStrings::getString(0x0000), "");

    // This value has an entry of its own, unlike 0x99 below, which yields an empty text.
    CtMessage m(0xFFFFFFFF);
    EXPECT_EQ(m.getText(), "Last Message String.");
    CtMessage none(0x99);
    EXPECT_EQ(none.getText(), "");
}

TEST(MessagesToFile, FormattedOnceAndWritten)
{
    TempDir dir;
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->open(dir.file("m.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // If the finished text were used as a format again, "% d" in "100% done" would be read as a
    // conversion.
    EXPECT_EQ(printMessageToFile(f, 0x34005, "100% done"), 0);
    EXPECT_EQ(printMessageToFile(f, 0x777), 0);
    // Closed before reading, so that buffered text has reached the file.
    io->close(f);
    EXPECT_EQ(dir.read("m.txt"), "Time: 100% done\n");
    // A null handle is accepted and also returns 0, so the result does not tell whether anything
    // was written.
    EXPECT_EQ(printMessageToFile(nullptr, 0x34005, "x"), 0);
}

TEST(CtError, StatusMembers)
{
    CtError* e = CtError::getInstance();
    json::Object info;
    // A description passed in wins; an empty one is replaced by the text for the code, or by
    // "None" for code 0. Any code but 0 gives "Failure".
    const struct { int code; const char* description; const char* status; const char* expected; } cases[] = {
        {0, "", "Success", "None"},
        {1, "", "Failure", "Unable to obtain the list of Drives."},
        {-1, "Failed to do it", "Failure", "Failed to do it"},
        {2, "Mine", "Failure", "Mine"},
        {2, "", "Failure", "Unable to obtain the list of Virtual Drives."},
    };
    for (const auto& c : cases) {
        json::Object target;
        EXPECT_EQ(e->addStatusMembers(c.code, c.description, info, target), 0);
        EXPECT_EQ(textOf(target["Status"]), c.status);
        EXPECT_EQ(textOf(target["Description"]), c.expected);
        // Checked with Find, because a subscript on a modifiable object would add the name. It is
        // absent because info is still empty.
        EXPECT_EQ(target.Find("Object Information"), target.End());
        EXPECT_EQ(target.Size(), 3u);
    }
    json::Object target;
    target["Controller"] = json::TrivialType_T<long>(0);
    target["Status"] = Text("old");
    info["Drive"] = Text("252:1");
    e->addStatusMembers(-1, "", info, target);
    EXPECT_EQ(textOf(target["Status Code"]), "255");
    auto it = target.Begin();
    ++it;
    EXPECT_EQ(it->name, "Status"); // kept its place
    // Now that info has a member, it is included.
    EXPECT_NE(target.Find("Object Information"), target.End());

    e->setStatusCode(5);
    // The code is stored negated: 5 reads back as -5.
    EXPECT_EQ(e->getStatusCode(), -5);
    testing::internal::CaptureStdout();
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    e->reportError(0x0101, "abc");
    // This code has no text, so nothing is printed, yet it still becomes the status code.
    e->reportError(0x0555);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error - Invalid option abc specified");
    EXPECT_EQ(e->getStatusCode(), -0x0555);
}

} // namespace
