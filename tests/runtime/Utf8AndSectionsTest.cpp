// The JSON writer keeps the document one valid JSON text whatever bytes a
// text holds (checked with a real JSON parser, every class of invalid
// UTF-8), and the text writer prints the "Command Status" and "Response
// Data" sections without a title.

#include "runtime/json/Elements.h"
#include "runtime/output/Output.h"
#include "runtime/output/Writers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using json::Array;
using json::Object;
using Text = json::TrivialType_T<std::string>;
using Signed = json::TrivialType_T<long>;

struct ModeGuard {
    explicit ModeGuard(int mode)
    {
        quovarn::OutputMode = mode;
        quovarn::responsesTotal = quovarn::responsesLeft = 0;
        quovarn::outputPageLength = 0;
        quovarn::outputToFile = false;
    }
    ~ModeGuard() { quovarn::OutputMode = quovarn::OUTPUT_TEXT; }
};

std::string printed(const Object& document, int mode)
{
    ModeGuard guard(mode);
    testing::internal::CaptureStdout();
    quovarn::printResponse(document);
    return testing::internal::GetCapturedStdout();
}

// The UTF-8 form of one code point.
std::string utf8(unsigned cp)
{
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | cp >> 6);
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | cp >> 12);
        s += char(0x80 | (cp >> 6 & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | cp >> 18);
        s += char(0x80 | (cp >> 12 & 0x3F));
        s += char(0x80 | (cp >> 6 & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// Each byte that is not part of a well-formed sequence stands for the
// character of the same value, so nothing the firmware said is lost.
std::string latin1(const std::string& bytes)
{
    std::string s;
    for (unsigned char c : bytes)
        s += utf8(c);
    return s;
}

// The text value of member "Name" of the one document, as a strict JSON
// parser reads the whole output; fails the test when it is not valid JSON.
std::string parsedName(const std::string& value)
{
    Object status;
    status["Status"] = Text("Success");
    Object data;
    data["Name"] = Text(value);
    Array rows;
    Object row;
    row["Cell"] = Text(value);
    rows.Insert(row);
    data["Rows"] = rows;
    Object doc;
    doc["Command Status"] = status;
    doc["Response Data"] = data;
    const std::string out = printed(doc, quovarn::OUTPUT_JSON);
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(out);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << out;
        return "<invalid>";
    }
    const auto& d = parsed["Controllers"][0]["Response Data"];
    EXPECT_EQ(d["Rows"][0]["Cell"], d["Name"]);
    return d["Name"].get<std::string>();
}

TEST(JsonUtf8, EveryClassOfInvalidUtf8GivesValidJson)
{
    struct Case {
        const char* name;
        std::string bytes;    // inside "a" ... "z"
        std::string expected; // what the parser reads between "a" and "z"
    };
    const std::string e = "\xED", f0 = "\xF0";
    std::vector<Case> cases = {
        // Surrogates encoded in UTF-8: lone high, lone low, a pair (CESU-8).
        {"lone high surrogate U+D800", "\xED\xA0\x80", latin1("\xED\xA0\x80")},
        {"lone high surrogate U+DBFF", "\xED\xAF\xBF", latin1("\xED\xAF\xBF")},
        {"lone low surrogate U+DC00", "\xED\xB0\x80", latin1("\xED\xB0\x80")},
        {"lone low surrogate U+DFFF", "\xED\xBF\xBF", latin1("\xED\xBF\xBF")},
        {"surrogate pair", "\xED\xA0\xBD\xED\xB2\xA9", latin1("\xED\xA0\xBD\xED\xB2\xA9")},
        // Overlong forms.
        {"overlong NUL, two bytes", std::string("\xC0\x80", 2), latin1(std::string("\xC0\x80", 2))},
        {"overlong slash, two bytes", "\xC0\xAF", latin1("\xC0\xAF")},
        {"overlong U+007F", "\xC1\xBF", latin1("\xC1\xBF")},
        {"overlong slash, three bytes", "\xE0\x80\xAF", latin1("\xE0\x80\xAF")},
        {"overlong U+07FF, three bytes", "\xE0\x9F\xBF", latin1("\xE0\x9F\xBF")},
        {"overlong slash, four bytes", "\xF0\x80\x80\xAF", latin1("\xF0\x80\x80\xAF")},
        {"overlong U+FFFF, four bytes", "\xF0\x8F\xBF\xBF", latin1("\xF0\x8F\xBF\xBF")},
        // Beyond U+10FFFF and lead bytes that never start a character.
        {"U+110000", "\xF4\x90\x80\x80", latin1("\xF4\x90\x80\x80")},
        {"lead byte F5", "\xF5\x80\x80\x80", latin1("\xF5\x80\x80\x80")},
        {"five-byte form", "\xF8\x88\x80\x80\x80", latin1("\xF8\x88\x80\x80\x80")},
        {"FE and FF", "\xFE\xFF", latin1("\xFE\xFF")},
        // Truncated sequences, at the end and before ASCII.
        {"two-byte lead at the end", "\xC3", latin1("\xC3")},
        {"three-byte sequence cut after two", "\xE2\x82", latin1("\xE2\x82")},
        {"four-byte sequence cut after three", "\xF0\x9F\x92", latin1("\xF0\x9F\x92")},
        {"lead byte before ASCII", "\xE2" "x", latin1("\xE2") + "x"},
        {"lead byte before another lead", "\xC3\xC3\xA9", latin1("\xC3") + utf8(0xE9)},
        {"continuation bytes alone", "\x80\xBF", latin1("\x80\xBF")},
        // Well-formed sequences at the edges of each length stay as they are.
        {"U+0080", "\xC2\x80", utf8(0x80)},
        {"U+07FF", "\xDF\xBF", utf8(0x7FF)},
        {"U+0800", "\xE0\xA0\x80", utf8(0x800)},
        {"U+D7FF", "\xED\x9F\xBF", utf8(0xD7FF)},
        {"U+E000", "\xEE\x80\x80", utf8(0xE000)},
        {"U+FFFF", "\xEF\xBF\xBF", utf8(0xFFFF)},
        {"U+10000", "\xF0\x90\x80\x80", utf8(0x10000)},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", utf8(0x10FFFF)},
        // Control characters and the JSON escapes.
        {"control bytes", std::string("\x01\x1F\x7F\0", 4), std::string("\x01\x1F\x7F\0", 4)},
        {"escapes", "\"\\\b\f\n\r\t", "\"\\\b\f\n\r\t"},
    };
    // Every byte from 0x80 to 0xFF alone.
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        std::string byte(1, char(b));
        cases.push_back({"a lone byte", byte, latin1(byte)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + nlohmann::json(latin1(c.bytes)).dump());
        EXPECT_EQ(parsedName("a" + c.bytes + "z"), "a" + c.expected + "z");
        // At the very end of the text, where a cut sequence has no more bytes.
        EXPECT_EQ(parsedName("a" + c.bytes), "a" + c.expected);
    }
}

TEST(TextSections, CommandStatusAndResponseDataHaveNoTitle)
{
    Object status;
    status["Status"] = Text("Success");
    status["Description"] = Text("None");
    Object sub;
    sub["Key"] = Text("v");
    Object data;
    data["Name"] = Text("x");
    data["Sub"] = sub;
    data["Count"] = Signed(2);
    Object doc;
    doc["Command Status"] = status;
    doc["Response Data"] = data;
    // Each member's line, a nested object as a titled section, and the line
    // break after each of the two sections' values.
    EXPECT_EQ(printed(doc, quovarn::OUTPUT_TEXT), "Status = Success\n"
                                                   "Description = None\n"
                                                   "\n"
                                                   "Name = x\n"
                                                   "\nSub :\n===\n"
                                                   "Key = v\n"
                                                   "\n"
                                                   "Count = 2\n"
                                                   "\n");

    // Any other name over an object is a section with a title.
    Object other;
    other["Response Datum"] = data;
    EXPECT_EQ(printed(other, quovarn::OUTPUT_TEXT), "\nResponse Datum :\n==============\n"
                                                     "Name = x\n"
                                                     "\nSub :\n===\n"
                                                     "Key = v\n"
                                                     "\n"
                                                     "Count = 2\n"
                                                     "\n");

    // Response Data holding an array of rows prints the table without a title.
    Array rows;
    Object row;
    row["ID"] = Signed(0);
    row["Name"] = Text("alpha");
    rows.Insert(row);
    Object table;
    table["Response Data"] = rows;
    EXPECT_EQ(printed(table, quovarn::OUTPUT_TEXT), "\n"
                                                     "---------\n"
                                                     "ID Name  \n"
                                                     "---------\n"
                                                     " 0 alpha \n"
                                                     "---------\n"
                                                     "\n");
}

} // namespace
