// The text rules of the enclosure processor that need no controller: the
// joining of two connector texts, the connector range, the trimming of
// INQUIRY texts, the port numbers of an expander and the element offsets
// of the configuration page.

#include "commands/enclosure/ShowEncInfoCp.h"
#include "cvfdata/records/KrPhys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quovarn {
namespace {

TEST(ConnectorText, JoinsByRangeElseByteOrder)
{
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"C1 x4", "C0 x4", "C0 x4 & C1 x4"}, // both ranges: the lower first number first
        {"C0 x4", "C1 x4", "C0 x4 & C1 x4"},
        {"Port B", "Port A", "Port A & Port B"}, // no numbers: byte order
        {"C1", "C0", "C0 & C1"},                 // one number each: byte order
        {"C0 x4", "", "C0 x4"},
        {"", "C1 x4", "C1 x4"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(ShowEncInfoCp::joinConnectorNames(c.a, c.b, out), 0);
        EXPECT_EQ(out, c.joined) << c.a << " + " << c.b;
    }
    std::string unchanged = "kept";
    ShowEncInfoCp::joinConnectorNames("", "", unchanged);
    EXPECT_EQ(unchanged, "kept");
}

TEST(ConnectorText, RangeNeedsTwoDifferentNumbersAtTheEnd)
{
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(ShowEncInfoCp::parseConnectorRange("C0 x4", &a, &b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 4);
    for (const char* bad : {"C4 x4", "C0", "C0 x4 ", "", "C0 x4y"}) {
        EXPECT_EQ(ShowEncInfoCp::parseConnectorRange(bad, &a, &b), 1) << bad;
        EXPECT_EQ(a, -1);
        EXPECT_EQ(b, -1);
    }
}

TEST(ConnectorText, TrimmingLeavesABlankForAnEmptyText)
{
    char text[16];
    std::strcpy(text, "SimBay \t ");
    ShowEncInfoCp::trimTrailingSpaces(text);
    EXPECT_STREQ(text, "SimBay");
    std::strcpy(text, "   ");
    ShowEncInfoCp::trimTrailingSpaces(text);
    EXPECT_STREQ(text, " ");
    text[0] = '\0';
    ShowEncInfoCp::trimTrailingSpaces(text);
    EXPECT_STREQ(text, " ");
}

TEST(ConnectorText, AtMostFourDistinctPortNumbersOfExpanderPhys)
{
    KrPhyConnections table{};
    const std::uint32_t expander = 2u | 1u << 17; // edge expander, port number valid
    const unsigned ports[] = {3, 3, 5, 1, 7, 2};
    table.count = 7;
    for (unsigned i = 0; i < 6; ++i) {
        table.entry[i].sasAddress = 0x500605b000e00000ull;
        table.entry[i].portInfo = expander | ports[i] << 11;
    }
    table.entry[6].sasAddress = 0x500605b000e00000ull;
    table.entry[6].portInfo = 1u | 1u << 17 | 4u << 11; // an end device's port is no expander port
    std::uint8_t list[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    ShowEncInfoCp::populatePortNumber(0x500605b000e00000ull, list, reinterpret_cast<const std::uint8_t*>(&table));
    EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{3, 5, 1, 7})); // the fifth, 2, is dropped
}

TEST(ConnectorText, ElementOffsetsOfTheConfigurationPage)
{
    EnclConfigRecord record{};
    record.page[0] = 0x01;
    record.page[10] = 3;  // type headers
    record.page[11] = 36; // no vendor-specific bytes
    const std::uint8_t headers[] = {23, 24, 0, 0, 2, 2, 0, 0, 3, 4, 0, 0};
    std::memcpy(record.page + 48, headers, sizeof headers);
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 2, 0), 112u);
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 3, 1), 128u);
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 23, 0), 12u);
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 4, 0), 0u); // not listed
    // Vendor-specific bytes move the headers.
    EnclConfigRecord shifted{};
    shifted.page[0] = 0x01;
    shifted.page[10] = 1;
    shifted.page[11] = 40;
    shifted.vendorSpecificLength = 4;
    shifted.page[52] = 2;
    shifted.page[53] = 1;
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&shifted, 2, 0), 12u);
    // Not a configuration page, or a descriptor shorter than the standard one: nothing located.
    record.page[0] = 0x02;
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 2, 0), 0u);
    record.page[0] = 0x01;
    record.page[11] = 20;
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 2, 0), 0u);
    // Headers counted past the 1008 bytes read are not read.
    record.page[11] = 36;
    record.vendorSpecificLength = 0;
    record.page[10] = 255;
    for (std::size_t i = 48; i < kSesConfigBytes; i += 4) {
        record.page[i] = 23;
        record.page[i + 1] = 1;
    }
    record.page[48] = 4;
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&record, 2, 0), 0u);
}

} // namespace
} // namespace quovarn
