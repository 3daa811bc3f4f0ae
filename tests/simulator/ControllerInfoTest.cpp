// The controller-information record's field table against offsets written
// down independently here, and the builder's own fields.

#include <set>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "tests/simulator/SimMachine.h"

namespace quovarn::sim::testing {
namespace {

TEST(ControllerInfo, FieldsSitWhereTheRecordHasThem)
{
    // bit is the field's lowest bit within its byte, or -1 for a field of whole bytes, whose kind
    // is not checked.
    struct Expect {
        const char* name;
        unsigned offset;
        unsigned width;
        int bit;
    } expected[] = {
        {"pciVendorId", 0, 2, -1},        {"pciSubDeviceId", 6, 2, -1},     {"chipRevision", 10, 2, -1},
        {"pcieLinkRate", 34, 1, -1},      {"backendPortCount", 111, 1, -1}, {"maxLds", 1343, 1, -1},
        {"productName", 1344, 80, -1},    {"serialNumber", 1424, 32, -1},   {"hwBbuPresent", 1456, 1, 0},
        {"hwExpanderPresent", 1456, 1, 7}, {"currentFwTime", 1460, 4, -1},  {"memorySize", 1488, 2, -1},
        {"raidLevel5", 1500, 1, 2},       {"raidLevel60", 1500, 1, 7},      {"noRaidLevel00", 1501, 1, 1},
        {"adpOpAllowedOperations", 1506, 1, 6}, {"minStripSize", 1512, 1, -1}, {"pdOpSanitize", 1518, 1, 3},
        {"packageVersion", 1600, 288, -1}, {"adpOp2Jbod", 1957, 1, 3},       {"maxConfigurablePds", 1996, 2, -1},
        {"cpldVersion", 2032, 12, -1},    {"adpOp4DualImageInfo", 2045, 1, 3}, {"adpOp5Pcie", 2120, 1, 4},
        {"adpOp5DisableAutoSelectBootDrive", 2127, 1, 6}, {"psocPartNumber", 2464, 16, -1},
        {"maxOcrDelay", 2483, 1, -1},
    };
    size_t count = 0;
    const FieldDef* table = controllerInfoFields(&count);
    for (const Expect& e : expected) {
        const FieldDef* f = findField(table, count, e.name);
        // An ASSERT, because the lines below read through f.
        ASSERT_NE(f, nullptr) << e.name;
        EXPECT_EQ(f->offset, e.offset) << e.name;
        EXPECT_EQ(f->width, e.width) << e.name;
        if (e.bit >= 0) {
            EXPECT_EQ(f->kind, FieldKind::Bits) << e.name;
            EXPECT_EQ(f->bitLow, e.bit) << e.name;
        }
    }
    // No two fields share a byte or a bit, and all lie inside the record.
    std::set<std::pair<unsigned, unsigned>> used;
    std::set<std::string> seen;
    for (size_t i = 0; i < count; ++i) {
        const FieldDef& f = table[i];
        EXPECT_TRUE(seen.insert(f.name).second) << f.name;
        ASSERT_LE(f.offset + f.width, kControllerInfoSize) << f.name;
        // Bytes 1536 to 1599 are set aside for the properties copy, so no field of the table may
        // start there.
        EXPECT_FALSE(f.offset >= 1536 && f.offset < 1600) << f.name << " lies in the properties copy";
        for (unsigned b = 0; b < f.width; ++b)
            for (unsigned bit = 0; bit < 8; ++bit) {
                // A bit field claims its own bits, any other field all eight of each byte. So
                // hwBbuPresent at bit 0 and hwExpanderPresent at bit 7 can both live in byte 1456,
                // while a whole-byte field there would fail the insert.
                bool covers = f.kind != FieldKind::Bits || (bit >= f.bitLow && bit < f.bitLow + f.bitCount);
                if (covers) {
                    EXPECT_TRUE(used.insert({f.offset + b, bit}).second) << f.name << " overlaps";
                }
            }
    }
}

TEST(ControllerInfo, DescriptionSetsAnyFieldByName)
{
    Json m = smallMachine();
    m["controllers"][0]["info"] = {{"raidLevel6", false}, {"maxSpans", 2}, {"domainId", "00112233"},
                                   {"stsMaintenanceMode", 2}, {"pciDeviceId", "0x10E4"}};
    m["controllers"][0]["images"] = Json::array({{{"name", "APP"}, {"version", "1.2.3"}}});
    m["controllers"][0]["pendingImages"] = Json::array({{{"name", "BIOS"}, {"version", "9.9"}}});
    // Must come before the record is built, because the controller is taken from the Simulator's
    // current machine.
    useMachine(m);
    Record r = buildControllerInfo(Simulator::instance(), Simulator::instance().machine().controllers[0]);
    const auto& b = r.bytes();
    ASSERT_EQ(b.size(), 2488u);
    // raidLevel6 is bit 4 and was set to false; raidLevel5, bit 2 of the same byte, is not changed
    // by this test and stays set.
    EXPECT_EQ(b[1500] & 0x10, 0);
    EXPECT_EQ(b[1500] & 0x04, 0x04);
    EXPECT_EQ(b[1341], 2);
    // Hex digits fill the bytes in the order written, 00 11 22 33 from 2004 on, whereas the number
    // 0x10E4 is stored low byte first: E4 at 2, 10 at 3.
    EXPECT_EQ(b[2004], 0x00);
    EXPECT_EQ(b[2007], 0x33);
    // A field of two bits, 3 and 4 of its byte, so the value is shifted down and masked with 3.
    EXPECT_EQ((b[1529] >> 3) & 3, 2);
    EXPECT_EQ(b[2] | b[3] << 8, 0x10E4);
    // The one image gives 1 here and its version at 192; the pending one has its own place, 1 at
    // 760 and the name from 764.
    EXPECT_EQ(b[180], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[192])), "1.2.3");
    EXPECT_EQ(b[760], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[764])), "BIOS");
}

} // namespace
} // namespace quovarn::sim::testing
