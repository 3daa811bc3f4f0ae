// The flavour's event description table: its size, the rows' codes, the
// columns of the rows the library produces, the codes without text, IR3's
// own text of code 63 and its diagnostic-trigger row, and texts printed
// as the log mapping prints them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/events/HxDescStr.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... A>
std::string printRow(std::uint32_t code, A... args)
{
    const HX_EVENT_DESC* row = GetEventDesc(code);
    if (row == nullptr || row->text == nullptr)
        return "<none>";
    char text[512];
    std::snprintf(text, sizeof text, row->text, args...);
    return text;
}
#pragma GCC diagnostic pop

TEST(DescTableTest, RowsOfTheFlavourEachWithItsOwnCode)
{
    const std::uint32_t rows = kIsIT ? 652 : 646;
    EXPECT_EQ(HX_EVENT_DESC_COUNT, rows);
    EXPECT_EQ(sizeof gEventDescTable / sizeof gEventDescTable[0], rows);
    std::uint32_t withText = 0;
    for (std::uint32_t code = 0; code < rows; ++code) {
        const HX_EVENT_DESC* row = GetEventDesc(code);
        ASSERT_NE(row, nullptr) << code;
        EXPECT_EQ(row, &gEventDescTable[code]);
        EXPECT_EQ(row->code, code);
        EXPECT_GE(row->eventClass, -2) << code;
        EXPECT_LE(row->eventClass, 4) << code;
        if (row->text != nullptr) {
            ++withText;
            EXPECT_LT(std::strlen(row->text), 128u) << code;
        }
    }
    EXPECT_EQ(withText, kIsIT ? 641u : 635u);
    EXPECT_EQ(GetEventDesc(rows), nullptr);
    EXPECT_EQ(GetEventDesc(0xFFFE), nullptr);
}

TEST(DescTableTest, CodesWithoutTextHaveNone)
{
    for (std::uint32_t code : {254u, 256u, 379u, 383u, 384u, 385u, 441u, 474u, 573u, 640u, 641u})
        EXPECT_EQ(GetEventDesc(code)->text, nullptr) << code;
}

TEST(DescTableTest, DiagnosticTriggerRowOnlyInIr3)
{
    const HX_EVENT_DESC* row = GetEventDesc(0xFFFF);
    if (kIsIT) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->code, 0xFFFFu);
    EXPECT_EQ(row->locale, 0x20);
    EXPECT_EQ(row->eventClass, 2);
    EXPECT_EQ(row->argType, 0u);
    EXPECT_STREQ(row->text, "Diagnostic trigger fired");
}

struct RowCase {
    std::uint32_t code;
    std::uint16_t locale;
    int eventClass;
    std::uint32_t argType;
    const char* text;
};

TEST(DescTableTest, ProducedRowsHaveTheirColumnsAndTexts)
{
    const RowCase cases[] = {
        {0, 0x20, 0, 16, "Firmware initialization started (PCI ID %04x/%04x/%04x/%04x)"},
        {20, 0x20, 2, 0, "Flash error"},
        {21, 0x20, 0, 18, "Flashing image: %s"},
        {52, 0x01, -1, 7, "Background Initialization progress on %s is %s"},
        {73, 0x01, 0, 21, "%s Properties updated to %s"},
        {91, 0x02, 0, 10, "Inserted: %s"},
        {103, 0x02, -1, 14, "Rebuild progress on %s is %s"},
        {119, 0x10, 2, 0, "SAS topology error: Loop detected"},
        {135, 0x42, 0, 22, "Global Hot Spare created on %s (%s)"},
        {138, 0x41, 0, 2, "Created %s"},
        {166, 0x04, 2, 10, "Enclosure %s communication lost"},
        {168, 0x04, 2, 23, "Enclosure %s fan %d failed"},
        {189, 0x06, 1, 10, "SAS/SATA mixing not supported in enclosure; %s disabled"},
        {223, 0x10, 1, 27, "SAS wide port %d lost link on PHY %d"},
        {226, 0x02, 0, 26, "Bad block reassigned on %s at %lx to %lx"},
        {247, 0x02, 0, 29, "Inserted: %s Info: %s"},
        {248, 0x02, 0, 29, "Removed: %s Info: %s"},
        {268, 0x02, 1, 11, "%s reset (Type %02x)"},
        {288, 0x12, 0, 34, "Redundant path restored for %s"},
        {300, 0x02, 0, 10, "Microcode update completed on %s"},
        {645, 0x20, 0, 0, nullptr}, // checked for its text below
    };
    for (const RowCase& c : cases) {
        const HX_EVENT_DESC* row = GetEventDesc(c.code);
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_EQ(row->locale, c.locale) << c.code;
        EXPECT_EQ(row->eventClass, c.eventClass) << c.code;
        EXPECT_EQ(row->argType, c.argType) << c.code;
        if (c.text != nullptr) {
            EXPECT_STREQ(row->text, c.text) << c.code;
        }
    }
    EXPECT_EQ(GetEventDesc(55)->locale, 0);
    EXPECT_STREQ(GetEventDesc(55)->text, "OBSOLETE");
    EXPECT_STREQ(GetEventDesc(382)->text, "Performance Metrics: collection command 0x%lx");
    EXPECT_EQ(GetEventDesc(382)->eventClass, -2);
    for (std::uint32_t code : {15u, 32u, 34u})
        EXPECT_EQ(GetEventDesc(code)->eventClass, 4) << code;
}

TEST(DescTableTest, TheThirteenProgressEventsHaveTheProgressClass)
{
    const std::vector<std::uint32_t> progress = {52, 65, 69, 77, 84, 94, 103, 279, 356, 422, 427, 438, 595};
    std::vector<std::uint32_t> minusOne;
    for (std::uint32_t code = 0; code < HX_EVENT_DESC_COUNT; ++code)
        if (GetEventDesc(code)->eventClass == -1)
            minusOne.push_back(code);
    EXPECT_EQ(minusOne, progress);
    for (std::uint32_t code : progress)
        EXPECT_NE(std::strstr(GetEventDesc(code)->text, " is %s"), nullptr) << code;
    EXPECT_EQ(GetEventDesc(52)->argType, 7u);
    EXPECT_EQ(GetEventDesc(103)->argType, 14u);
}

TEST(DescTableTest, TextsOfTheLastRowsAndOfCode63)
{
    EXPECT_STREQ(GetEventDesc(63)->text, kIsIT ? "Consistency Check found inconsistency on %s at strip %lx"
                                               : "Consistency Check found inconsistent parity on %s at strip %lx");
    EXPECT_STREQ(GetEventDesc(626)->text, "Certificate is bad %s ");
    EXPECT_STREQ(GetEventDesc(1)->text, "Firmware version %s");
    if (kIsIT) {
        EXPECT_STREQ(GetEventDesc(646)->text,
                     "NAND refresh in progress: changing WB virtual disks to WT, Forced WB VDs are not affected");
        EXPECT_STREQ(GetEventDesc(651)->text, "Rebuild error counter cleared on %s");
    }
}

TEST(DescTableTest, FirmwareLogTextsPrintedWithTheirValues)
{
    EXPECT_EQ(printRow(0, 0x2222, 0x1111, 0x4444, 0x3333),
              "Firmware initialization started (PCI ID 2222/1111/4444/3333)");
    EXPECT_EQ(printRow(624, "Slot 2 Group 1a"), "Certificate slot Slot 2 Group 1a sealed");
    EXPECT_EQ(printRow(20), "Flash error");
    EXPECT_EQ(printRow(223, 2, 5), "SAS wide port 2 lost link on PHY 5");
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
