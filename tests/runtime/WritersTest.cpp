/*
 * Pins down, character by character, what printResponse writes for a json document in JSON, text
 * and silent mode. Most tests build a document, let printed() set the mode and capture standard
 * output, and compare with a literal; asJson() first takes off the frame around the documents, and
 * some JSON results also go through python3. The settings are globals of quovarn, so a ModeGuard
 * must stand before anything is printed, and response counts are set after it.
 */
#include "runtime/output/Output.h"
#include "runtime/output/Writers.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using json::Array;
using json::Object;
using json::UnknownElement;
using Text = json::TrivialType_T<std::string>;
using Signed = json::TrivialType_T<long>;
using Unsigned = json::TrivialType_T<unsigned long long>;

// Puts the output globals into a known state on entry. The counts, page length and file flag are
// not put back on exit, so a test may change them as long as the next one makes its own guard.
struct ModeGuard {
    explicit ModeGuard(int mode)
    {
        quovarn::OutputMode = mode;
        quovarn::responsesTotal = quovarn::responsesLeft = 0;
        quovarn::outputPageLength = 0;
        quovarn::outputToFile = false;
    }
    // Goes to text mode whatever the mode was before, so an inner guard would not restore an outer
    // one's mode.
    ~ModeGuard() { quovarn::OutputMode = quovarn::OUTPUT_TEXT; }
};

// The text a document prints as, through the front end.
std::string printed(const Object& document, int mode)
{
    ModeGuard guard(mode);
    testing::internal::CaptureStdout();
    printResponse(document);
    // The text is fetched while the guard still stands. No flush is called here, so printResponse
    // itself has to bring its text to standard output.
    return testing::internal::GetCapturedStdout();
}

// The frame is 18 characters in front and 5 behind, so the document is the output's size less 23.
// The checks on both ends do not stop the cut, which goes by length alone.
std::string asJson(const Object& document)
{
    std::string out = printed(document, quovarn::OUTPUT_JSON);
    const std::string head = "{\n\"Controllers\":[\n", tail = "\n]\n}\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    return out.substr(head.size(), out.size() - head.size() - tail.size());
}

std::string asText(const Object& document) { return printed(document, quovarn::OUTPUT_TEXT); }

// Checks a text with a real JSON parser; answers what it reports.
std::string parseWithPython(const std::string& text, const std::string& expression = "'valid'")
{
    quovarn::test::RunOptions options;
    // Decodes the raw bytes as strict UTF-8, so a stray byte such as 0xff fails whatever the
    // locale. print adds a newline, which the callers' expected texts include.
    options.args = {"-c", "import json,sys\nd=json.loads(sys.stdin.buffer.read().decode('utf-8'))\nprint(" +
                              expression + ")"};
    options.stdinText = text;
    auto result = quovarn::test::runProgram("/usr/bin/python3", options);
    return result.exitStatus == 0 ? result.out : "error: " + result.err;
}

Object statusDocument()
{
    Object status;
    status["Status"] = Text("Success");
    status["Description"] = Text("None");
    Object doc;
    doc["Command Status"] = status;
    return doc;
}

TEST(JWriter, DocumentLayout)
{
    // Status stays ahead of Description: members print in the order they were added, not sorted by
    // name.
    EXPECT_EQ(asJson(statusDocument()),
              "{\n\t\"Command Status\" : {\n\t\t\"Status\" : \"Success\",\n\t\t\"Description\" : \"None\"\n\t}\n}");
}

TEST(JWriter, ScalarsContainersAndReservedNames)
{
    Object doc;
    doc["Empty Object"] = Object();
    doc["Empty Array"] = Array();
    // Prints as 255, as -1 does in text mode; this is not the low byte, which would be 253 for -3.
    doc["Negative"] = Signed(-3);
    doc["Hex"] = Signed(26, 1);
    doc["Big"] = Unsigned(18446744073709551615ull, 2);
    doc["Count&"] = Signed(4);
    doc["Flag"] = json::Boolean(false);
    doc["Nothing"] = UnknownElement();
    doc["Legacy Message"] = Text("only for text");
    doc["Begin Table"] = UnknownElement();
    doc["End Table"] = UnknownElement();
    Array list;
    list.Insert(Signed(1));
    list.Insert(Text("two"));
    doc["List"] = list;
    // Its one member is left out of JSON, yet it prints with a line break between the braces: the
    // short form {} is for an object that holds nothing, not for one that prints nothing.
    Object onlyLegacy;
    onlyLegacy["Legacy Message"] = Text("x");
    doc["Legacy Only"] = onlyLegacy;
    const std::string expected = "{\n"
                                 "\t\"Empty Object\" : {},\n"
                                 "\t\"Empty Array\" : [],\n"
                                 "\t\"Negative\" : 255,\n"
                                 "\t\"Hex\" : 26,\n"
                                 "\t\"Big\" : 18446744073709551615,\n"
                                 "\t\"Count\" : 4,\n"
                                 "\t\"Flag\" : false,\n"
                                 "\t\"Nothing\" : null,\n"
                                 "\t\"List\" : [\n\t\t1,\n\t\t\"two\"\n\t],\n"
                                 "\t\"Legacy Only\" : {\n\t}\n"
                                 "}";
    std::string out = asJson(doc);
    EXPECT_EQ(out, expected);
    // Python integers have no upper limit, so all 20 digits of the largest 64-bit value must
    // survive.
    EXPECT_EQ(parseWithPython(out, "d['Big']"), "18446744073709551615\n");
}

TEST(JWriter, TextsFromFirmwareStayValidJson)
{
    // Valid UTF-8 passes unchanged, while bytes that are not UTF-8 become one escape each. The
    // explicit length of 8 keeps the NUL case from ending after its first 3 characters.
    const struct { std::string in; std::string out; } cases[] = {
        {"tab\there", "\"tab\\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\b\f\n\r", "\"\\b\\f\\n\\r\""},
        {std::string("ctl\x01\x1f", 5), "\"ctl\\u0001\\u001f\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"raw\xff\xfe", "\"raw\\u00ff\\u00fe\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
    };
    for (const auto& c : cases) {
        Object doc;
        doc["Model"] = Text(c.in);
        std::string out = asJson(doc);
        EXPECT_EQ(out, "{\n\t\"Model\" : " + c.out + "\n}");
        EXPECT_EQ(parseWithPython(out), "valid\n") << out;
    }
    // Names are escaped the same way.
    Object doc;
    doc["odd \"name\"\n"] = Signed(1);
    // The name ends in a newline and print adds another, hence two.
    EXPECT_EQ(parseWithPython(asJson(doc), "list(d.keys())[0]"), "odd \"name\"\n\n");
}

TEST(JWriter, WrapperJoinsTheDocumentsOfOneCommand)
{
    ModeGuard guard(quovarn::OUTPUT_JSON);
    // Set after the guard, whose constructor zeroes both. With 3 to come, the first document opens
    // the frame, commas join them and the third closes it.
    quovarn::responsesTotal = quovarn::responsesLeft = 3;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        Object doc;
        doc["Controller"] = Signed(i);
        printResponse(doc);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "{\n\"Controllers\":[\n"
                   "{\n\t\"Controller\" : 0\n},\n"
                   "{\n\t\"Controller\" : 1\n},\n"
                   "{\n\t\"Controller\" : 2\n}\n]\n}\n");
    EXPECT_EQ(parseWithPython(out, "len(d['Controllers'])"), "3\n");
    EXPECT_EQ(quovarn::responsesLeft, 0u);

    // Without a count every document is framed on its own.
    quovarn::responsesTotal = quovarn::responsesLeft = 0;
    testing::internal::CaptureStdout();
    printResponse(statusDocument());
    printResponse(statusDocument());
    out = testing::internal::GetCapturedStdout();
    size_t first = out.find("{\n\"Controllers\":[");
    EXPECT_NE(out.find("{\n\"Controllers\":[", first + 1), std::string::npos);
}

TEST(LWriter, StatusSectionAndScalars)
{
    EXPECT_EQ(asText(statusDocument()), "Status = Success\nDescription = None\n\n");

    Object doc;
    doc["Legacy Message"] = Text("Done");
    doc["Negative"] = Signed(-1);
    doc["Hex"] = Signed(-1, 1);
    doc["Other format"] = Signed(26, 2);
    // This is 2 to the power 63, one more than a signed 64-bit number holds. Format 2 leaves an
    // unsigned number decimal, though it turns the signed 26 into 0x1A.
    doc["Big"] = Unsigned(9223372036854775808ull, 2);
    doc["Flag"] = json::Boolean(true);
    doc["Nothing"] = UnknownElement();
    doc["Name&"] = Text("v");
    doc["Object Information"] = Text("hidden");
    doc["Empty"] = Array();
    doc["Empty Object"] = Object();
    EXPECT_EQ(asText(doc), "Done\n"
                           "Negative = 255\n"
                           "Hex = 0xFF\n"
                           "Other format = 0x1A\n"
                           "Big = 9223372036854775808\n"
                           "Flag = true\n"
                           "Nothing = null\n"
                           "Name = v\n"
                           "\nEmpty :\n=====\n\n"
                           "\nEmpty Object :\n============\n\n");
}

TEST(LWriter, ByteDumpBreaksEvery48Characters)
{
    Object doc;
    // The second argument 1 makes the text a dump, which starts below its name: 100 characters
    // break into 48, 48 and 4.
    doc["Dump"] = Text(std::string(100, 'a'), 1);
    EXPECT_EQ(asText(doc), "Dump = \n" + std::string(48, 'a') + "\n" + std::string(48, 'a') + "\naaaa\n");
}

TEST(LWriter, TableOfTheVirtualDrives)
{
    Array rows;
    Object row;
    row["ID"] = Signed(0);
    row["Name"] = Text("alpha");
    row["Size"] = Text("1.5 GB");
    rows.Insert(row);
    // The first row still prints alpha afterwards, so the inserted row does not share what Clear
    // empties.
    row.Clear();
    row["ID"] = Signed(12);
    row["Name"] = Text("b");
    row["Size"] = Text("100 GB");
    rows.Insert(row);
    Object doc;
    doc["VD LIST"] = rows;
    // Each column is as wide as its longest text plus a space: 2, 5 and 6 give 3 + 6 + 7 = 16
    // dashes. The IDs and the Size heading are padded on the left.
    EXPECT_EQ(asText(doc), "\nVD LIST :\n=======\n\n"
                           "----------------\n"
                           "ID Name    Size \n"
                           "----------------\n"
                           " 0 alpha 1.5 GB \n"
                           "12 b     100 GB \n"
                           "----------------\n"
                           "\n");
}

TEST(LWriter, NestedCellsBecomeSectionsAfterTheTable)
{
    Array rows;
    for (int i = 0; i < 2; ++i) {
        Object info;
        info["Model"] = Text(i == 0 ? "M0" : "M1");
        Object row;
        row["ID"] = Signed(i);
        row["Info"] = info;
        rows.Insert(row);
    }
    Object doc;
    doc["Drives"] = rows;
    // The marker has 8 characters but its column gets 10, so the rule is 3 + 11 = 14 dashes long.
    EXPECT_EQ(asText(doc), "\nDrives :\n======\n\n"
                           "--------------\n"
                           "ID Info       \n"
                           "--------------\n"
                           " 0 <Info 0>   \n"
                           " 1 <Info 1>   \n"
                           "--------------\n"
                           "\n<Info 0>:\n========\nModel = M0\n"
                           "\n<Info 1>:\n========\nModel = M1\n"
                           "\n");
}

TEST(LWriter, ShortRowsAndArraysOfScalars)
{
    Array rows;
    Object full;
    full["A"] = Text("xx");
    full["B"] = Text("yy");
    rows.Insert(full);
    Object shortRow;
    shortRow["A"] = Text("z");
    rows.Insert(shortRow);
    // An entry that is no object adds no line to the table, while a row without B gets a blank
    // cell. The array of scalars below prints its title and none of its values.
    rows.Insert(Text("not a row"));
    Object doc;
    doc["T"] = rows;
    Array scalars;
    scalars.Insert(Signed(1));
    doc["S"] = scalars;
    EXPECT_EQ(asText(doc), "\nT :\n=\n\n"
                           "------\n"
                           "A  B  \n"
                           "------\n"
                           "xx yy \n"
                           "z     \n"
                           "------\n"
                           "\n"
                           "\nS :\n=\n\n\n");
}

TEST(LWriter, OneRowTableBetweenBeginAndEnd)
{
    Object doc;
    doc["Begin Table"] = UnknownElement();
    doc["A"] = Text("x");
    // In the table the heading of this name stays blank, but its 6 characters, & included, still
    // set the width: 2 + 7 = 9 dashes.
    doc["Count&"] = Signed(5);
    doc["End Table"] = UnknownElement();
    doc["After"] = Text("y");
    EXPECT_EQ(asText(doc), "A        \n"
                           "---------\n"
                           "x      5 \n"
                           "After = y\n");
}

TEST(UnknowWriter, SilentModePrintsNothing)
{
    EXPECT_EQ(printed(statusDocument(), 5), "");
    // Nothing may wait in the buffer either, or it would come out with a later test's text.
    EXPECT_EQ(quovarn::outputBufferFill(), 0u);
}

TEST(Writer, OutputHelpers)
{
    ModeGuard guard(quovarn::OUTPUT_TEXT);
    json::Writer* w = getCurrentWriter();
    testing::internal::CaptureStdout();
    EXPECT_EQ(w->outputPrintf(nullptr), 0);
    EXPECT_EQ(w->outputString(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(w->outputPrintf("%s=%d", "n", 5), 3);
    w->outputRepeat('-', 0);
    w->outputRepeat('-', -2);
    w->outputRepeat('-', 3);
    w->outputChar('!');
    std::string big(6000, 'b');
    EXPECT_EQ(w->outputPrintf("%s", big.c_str()), 6000);
    // The helpers may leave text in the output buffer, so it is flushed before the capture is
    // read.
    flushControllerOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "n=5---!" + big);
}

} // namespace
