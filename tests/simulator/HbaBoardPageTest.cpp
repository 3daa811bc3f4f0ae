// The board's pages of a simulated HBA read at the offsets of their
// layouts: manufacturing pages 0, 4, 7, 9 and 10, IO unit pages 0, 7, 11
// and 12, extended manufacturing page 49, the key-management helper page
// and the security page (present, or refused with a given IOC status),
// their named fields, and the two HBAs of the bundled machine.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// Builds on hbaMachine(): HBA 0 gets the board, its connectors and security pages, HBA 1 the RAID
// manufacturing pages and the opposite security case. What is not set here, such as HBA 1's tracer
// number, lets the tests check what a page holds without a description.
Json boardMachine()
{
    Json m = hbaMachine();
    Json& it = m["hbas"][0];
    it["boardName"] = "SIM-BOARD-16";
    it["boardAssembly"] = "ASM-0001";
    it["tracerNumber"] = "TRACER0123456789";
    it["nvdataDefault"] = "05.01.02.03";
    it["nvdataPersistent"] = "05.01.02.04";
    it["enclosureName"] = "ENCL";
    // The connectors below claim PHYs 0 to 6, so PHY 7 stays without one and must read as an
    // all-zero entry in manufacturing page 7.
    it["phys"] = 8;
    // Location is given once as a word and once as a number; "external" must read back as 4. Port
    // A leaves out pinout and slot, which then read as 0.
    it["connectors"] = Json::parse(R"([
      {"name": "Port B", "location": "external", "receptacleId": 2, "phys": [0, 1, 2, 3], "pinout": "0x00080000", "slot": 7},
      {"name": "Port A", "location": 2, "receptacleId": 1, "phys": [4, 5, 6]}])");
    // The last entry carries an iocStatus instead of fields: the page still answers its header,
    // but a read comes back with status 8.
    it["configPages"] = Json::parse(R"([
      {"type": 0, "number": 7, "fields": {"IOCTemperature": 212, "IOCTemperatureUnits": 1}},
      {"type": 0, "number": 11, "fields": {"MaxTargetSpinup": 4, "SpinupDelay": 6}},
      {"type": 0, "number": 12, "fields": {"KeySlotsLeft": 3, "SecureBootEnabled": 1, "SecureBootMode": 2}},
      {"extType": "0x1A", "number": 49, "fields": {"SecurityProtocolSPDM": 1}},
      {"extType": "0xE1", "number": 0, "fields": {"SecuritySupported": 1, "EKMSupported": 1}},
      {"extType": "0x1F", "number": 0, "address": "0x10000000", "iocStatus": 8}])");
    Json& ir = m["hbas"][1];
    // Here the two security entries swap roles: page 0x1F is readable and page 0xE1 is refused.
    // The status is written as a hex string this time, so both spellings are loaded.
    ir["configPages"] = Json::parse(R"([
      {"type": 9, "number": 4, "fields": {"CoercionMode": 5, "DriveTypeMixAllowed": 1, "RAID1Disabled": 1,
                                          "RAID10VolumeSettings": 4, "ResyncRate": 77}},
      {"type": 9, "number": 10, "fields": {"FlagsValid": 1, "TreatRAID1EAsRAID10": 1, "PISupported": 1}},
      {"extType": "0x1F", "number": 0, "address": "0x10000000"},
      {"extType": "0xE1", "number": 0, "iocStatus": "0x0F"}])");
    return m;
}

// Cuts a fixed-width field at its first NUL. Without a NUL, find gives npos and substr keeps the
// full width, so a field filled to the last byte is returned whole. The vector must hold off +
// width bytes, which is why the tests assert the page size first.
std::string text(const std::vector<uint8_t>& v, size_t off, size_t width)
{
    std::string s(v.begin() + static_cast<long>(off), v.begin() + static_cast<long>(off + width));
    return s.substr(0, s.find('\0'));
}

// send makes one CONFIG request and leaves the IOC status to the caller; page makes two of them,
// header then read, and expects both to succeed. Tests of a refusal therefore go through send.
class HbaBoardPageTest : public HbaNodeTest {
protected:
    Command send(uint32_t ioc, const std::vector<uint8_t>& frame, size_t dataIn)
    {
        Command c(ioc, frame);
        // 0xEE marks bytes the reply never touched, so a refused read can be told from one that
        // returned zeros.
        c.dataIn.assign(dataIn, 0xEE);
        errno = 0;
        // The ioctl returns 0 even when the IOC refuses the page; the refusal shows only in the
        // reply's IOC status.
        EXPECT_EQ(P().ioctl(fd, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    // A page read whole, its length from the header action (action 1, or the one given).
    std::vector<uint8_t> page(uint32_t ioc, uint8_t type, uint8_t number, uint8_t extType = 0, uint32_t address = 0,
                              uint8_t action = kReadCurrent)
    {
        Command head = send(ioc, configFrame(kHeader, type, number, address, extType), 0);
        // EXPECT, because a gtest ASSERT needs a function returning void. After a failure here the
        // read is still sent, with whatever length the reply holds.
        EXPECT_EQ(head.iocStatus(), 0u) << int(type) << "/" << int(extType) << "/" << int(number);
        // Lengths are counted in 4-byte words. Type 0x0F marks an extended page, whose 16-bit
        // length is at reply byte 4; other pages have one byte at 21. The security page's 1066
        // words (4264 bytes) would not fit in that byte.
        const size_t bytes = type == 0x0F ? head.r(4, 2) * 4 : head.r(21, 1) * 4;
        Command c = send(ioc, configFrame(action, type, number, address, extType), bytes);
        EXPECT_EQ(c.iocStatus(), 0u) << int(type) << "/" << int(extType) << "/" << int(number);
        return c.dataIn;
    }
};

TEST_F(HbaBoardPageTest, ManufacturingPagesCarryTheBoardAndItsConnectors)
{
    use(boardMachine());
    std::vector<uint8_t> m0 = page(0, 0x09, 0);
    ASSERT_EQ(m0.size(), 76u);
    EXPECT_EQ(text(m0, 28, 16), "SIM-BOARD-16");
    EXPECT_EQ(text(m0, 44, 16), "ASM-0001");
    EXPECT_EQ(std::string(m0.begin() + 60, m0.begin() + 76), "TRACER0123456789"); // all 16, no terminator
    EXPECT_EQ(text(m0, 4, 16), "SIM00E6");
    std::vector<uint8_t> ir0 = page(1, 0x09, 0);
    // Comparing up to the end also fixes the page size: 16 zero bytes after offset 60 make 76.
    EXPECT_EQ(std::vector<uint8_t>(ir0.begin() + 60, ir0.end()), std::vector<uint8_t>(16, 0)); // no tracer number

    std::vector<uint8_t> m7 = page(0, 0x09, 7);
    ASSERT_EQ(m7.size(), 36u + 28 * 8);
    EXPECT_EQ(text(m7, 16, 16), "ENCL");
    EXPECT_EQ(m7[32], 8); // NumPhys
    // The PHYs chosen are the first and last of each connector, then the one that belongs to none.
    struct Want {
        unsigned phy;
        const char* name;
        unsigned location, receptacle, pinout, slot;
    } wants[] = {{0, "Port B", 4, 2, 0x80000, 7}, {3, "Port B", 4, 2, 0x80000, 7}, {4, "Port A", 2, 1, 0, 0},
                 {6, "Port A", 2, 1, 0, 0},       {7, "", 0, 0, 0, 0}};
    for (const Want& w : wants) {
        // Each PHY has a 28-byte entry after the 36-byte head. For PHY 6 it starts at 36 + 168 =
        // 204: pinout at 204, name at 208, location at 224, receptacle at 225 (57 + 168) and slot
        // at 226.
        const size_t e = 36 + 28 * w.phy;
        EXPECT_EQ(get(m7.data(), e, 4), w.pinout) << w.phy;
        EXPECT_EQ(text(m7, e + 4, 16), w.name) << w.phy;
        EXPECT_EQ(m7[e + 20], w.location) << w.phy;
        EXPECT_EQ(m7[57 + 28 * w.phy], w.receptacle) << w.phy;
        EXPECT_EQ(get(m7.data(), e + 22, 2), w.slot) << w.phy;
    }

    std::vector<uint8_t> m9 = page(0, 0x09, 9);
    ASSERT_EQ(m9.size(), 356u);
    EXPECT_EQ(get(m9.data(), 14, 2) & 0x10, 0u); // no lanes: no PCI Express
    // Manufacturing pages 4 and 10 belong to the integrated-RAID flavour.
    EXPECT_EQ(send(0, configFrame(kHeader, 0x09, 4), 0).iocStatus(), 0x0022u);
    EXPECT_EQ(send(0, configFrame(kHeader, 0x09, 10), 0).iocStatus(), 0x0022u);
    std::vector<uint8_t> m4 = page(1, 0x09, 4);
    ASSERT_EQ(m4.size(), 108u);
    // The mode is the three bits from bit 10 of the little-endian word at offset 8, so 5 is stored
    // as 0x1400. The next two checks look at single bytes of the same word.
    EXPECT_EQ((get(m4.data(), 8, 4) >> 10) & 7, 5u); // coercion mode
    EXPECT_EQ(m4[10] & 0x40, 0x40);                  // drive-type mix allowed
    // The mask covers three neighbouring bits, so the check also proves that the two beside the
    // described one stay clear.
    EXPECT_EQ(m4[8] & 0x38, 0x10);                   // RAID 1 disabled only
    EXPECT_EQ(get(m4.data(), 80, 4), 4u);
    EXPECT_EQ(m4[101], 77);
    EXPECT_EQ(m4[107], 2); // MaxVolumes from the facts
    std::vector<uint8_t> m10 = page(1, 0x09, 10);
    ASSERT_EQ(m10.size(), 104u);
    EXPECT_EQ(m10[4], 1);
    EXPECT_EQ(m10[12] & 0x04, 0x04);
    EXPECT_EQ(m10[13] & 0x01, 0x01);
}

TEST_F(HbaBoardPageTest, IoUnitPagesCarryNvdataLinkTemperaturesSpinUpAndSecureBoot)
{
    use(boardMachine());
    std::vector<uint8_t> io0 = page(0, 0x00, 0);
    ASSERT_EQ(io0.size(), 20u);
    EXPECT_EQ(get(io0.data(), 12, 4), 0x05010203u);
    EXPECT_EQ(get(io0.data(), 16, 4), 0x05010204u);
    EXPECT_EQ(get(page(1, 0x00, 0).data(), 12, 4), 0x01000000u);

    std::vector<uint8_t> io7 = page(0, 0x00, 7);
    ASSERT_EQ(io7.size(), 40u);
    EXPECT_EQ(io7[6], 4u);                     // PCIeWidth: x4
    EXPECT_EQ(io7[7], 2u);                     // PCIeSpeed: 8 GT/s
    EXPECT_EQ(get(io7.data(), 16, 2), 212u);   // IOCTemperature
    EXPECT_EQ(io7[18], 1u);                    // Fahrenheit
    EXPECT_EQ(io7[22], 0u);                    // no board temperature
    std::vector<uint8_t> io11 = page(0, 0x00, 11);
    ASSERT_EQ(io11.size(), 48u);
    EXPECT_EQ(io11[8], 4u);
    EXPECT_EQ(io11[9], 6u);
    std::vector<uint8_t> io12 = page(0, 0x00, 12);
    ASSERT_EQ(io12.size(), 88u);
    EXPECT_EQ(io12[5], 3u);
    // Bit 0 is the enable flag and the mode starts at bit 1: 1 | (2 << 1) = 5.
    EXPECT_EQ(get(io12.data(), 8, 4), 0x05u); // enabled, hard mode
}

TEST_F(HbaBoardPageTest, SecurityPagesPresentOrRefusedWithTheirStatus)
{
    use(boardMachine());
    std::vector<uint8_t> p49 = page(0, 0x0F, 49, 0x1A);
    ASSERT_EQ(p49.size(), 16u);
    EXPECT_EQ(get(p49.data(), 8, 2), 0x04u);
    std::vector<uint8_t> ekm = page(0, 0x0F, 0, 0xE1);
    ASSERT_EQ(ekm.size(), 16u);
    // Both described flags share this byte, as bits 0 and 1.
    EXPECT_EQ(ekm[10], 0x03u);

    // The IT HBA's security page exists but is refused with invalid state, without data.
    Command refused = send(0, configFrame(kReadNvram, 0x0F, 0, 0x10000000, 0x1F, 1066), 4264);
    EXPECT_EQ(refused.iocStatus(), 0x0008u);
    EXPECT_EQ(refused.dataIn[8], 0xEE);
    // The described status applies to the read, not to the header: the length is still reported,
    // so a caller can size its buffer before it is refused.
    EXPECT_EQ(send(0, configFrame(kHeader, 0x0F, 0, 0x10000000, 0x1F), 0).r(4, 2), 1066u);
    // The IR3 HBA's is present (4264 bytes) and only at slot group 0 slot 0.
    EXPECT_EQ(page(1, 0x0F, 0, 0x1F, 0x10000000, kReadNvram).size(), 4264u);
    EXPECT_EQ(send(1, configFrame(kReadNvram, 0x0F, 0, 0x10000001, 0x1F), 4264).iocStatus(), 0x0022u);
    EXPECT_EQ(send(1, configFrame(kReadCurrent, 0x0F, 0, 0, 0xE1), 16).iocStatus(), 0x000Fu);
    // Without an entry there is no security page.
    use(hbaMachine());
    // use() has replaced the machine, so the same read that gave 0x0008 above now gives 0x0022,
    // the status of an absent page.
    EXPECT_EQ(send(0, configFrame(kReadNvram, 0x0F, 0, 0x10000000, 0x1F), 4264).iocStatus(), 0x0022u);
}

TEST_F(HbaBoardPageTest, ManufacturingPage1HoldsTheDescribedVpdInNvram)
{
    Json m = boardMachine();
    m["hbas"][0]["vpd"] = Json::parse(R"({"idString": "Board", "readOnly": [{"keyword": "PN", "data": "P-1"}],
                                         "readWrite": [{"keyword": "V1", "data": "rw"}]})");
    // A string is taken as raw hex, spaces ignored. It must land in the area as given, with no RV
    // or other resource added.
    m["hbas"][1]["vpd"] = "82 0100 41 78";
    use(m);
    std::vector<uint8_t> m1 = page(0, 0x09, 1, 0, 0, kReadNvram);
    // A 4-byte page header and 256 bytes of VPD area.
    ASSERT_EQ(m1.size(), 260u);
    // The identifier string, the read-only resource of PN and RV, the
    // read-write resource, the end tag, then zeros.
    const std::vector<uint8_t> area(m1.begin() + 4, m1.end());
    // Lengths are two bytes, low byte first. The read-only resource has 10: PN takes 3 + 3 and the
    // added RV takes 3 + 1. The RV byte at index 20 is copied from the page itself, because the
    // sum below is what proves it.
    const std::vector<uint8_t> want = {0x82, 5, 0, 'B', 'o', 'a', 'r', 'd', 0x90, 10, 0, 'P', 'N', 3, 'P', '-',
                                       '1', 'R', 'V', 1, area[20], 0x91, 5, 0, 'V', '1', 2, 'r', 'w', 0x78};
    EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + static_cast<long>(want.size())), want);
    unsigned sum = 0;
    // The checksum covers everything from the first tag up to and including the RV byte. Bytes 0
    // to 19 add up to 1281, which is 1 modulo 256, so the RV byte must be 255.
    for (size_t i = 0; i <= 20; ++i)
        sum += area[i];
    EXPECT_EQ(sum % 256, 0u);
    EXPECT_EQ(std::count(area.begin() + static_cast<long>(want.size()), area.end(), 0),
              static_cast<long>(256 - want.size()));
    // Persistent: its header says so, and NVRAM takes a write.
    Command h = send(0, configFrame(kHeader, 0x09, 1), 0);
    // Page type 9 with the persistent attribute 0x20.
    EXPECT_EQ(h.r(23, 1), 0x29u);
    std::vector<uint8_t> ir = page(1, 0x09, 1, 0, 0, kReadNvram);
    EXPECT_EQ(std::vector<uint8_t>(ir.begin() + 4, ir.begin() + 9), (std::vector<uint8_t>{0x82, 1, 0, 'A', 0x78}));

    // Without a description the area is not programmed.
    use(hbaMachine());
    const std::vector<uint8_t> blank = page(0, 0x09, 1, 0, 0, kReadNvram);
    EXPECT_EQ(std::count(blank.begin() + 4, blank.end(), 0), 256);

    // In order: a keyword that is not two characters, an unknown member in an entry, an unknown
    // member of the description, a string that is not hex, and a value that is neither object nor
    // string.
    const char* const refused[] = {
        R"({"idString": "x", "readOnly": [{"keyword": "PNX", "data": "1"}]})",
        R"({"idString": "x", "readOnly": [{"keyword": "PN", "data": "1", "size": 1}]})",
        R"({"idString": "x", "tag": 1})",
        R"("82zz")",
        R"(12)",
    };
    for (const char* vpd : refused) {
        Json bad = hbaMachine();
        bad["hbas"][0]["vpd"] = Json::parse(vpd);
        EXPECT_THROW(useMachine(bad), std::invalid_argument) << vpd;
    }
    Json tooLong = hbaMachine();
    // The tag and length take 3 bytes, so 254 characters need 257 and overflow the 256-byte area
    // even before the end tag.
    tooLong["hbas"][0]["vpd"] = {{"idString", std::string(254, 'x')}};
    EXPECT_THROW(useMachine(tooLong), std::invalid_argument);
}

// Uses a Simulator of its own, loaded through the environment, and calls mptIoctl on it directly
// instead of going through the fixture's node.
TEST(HbaBundledMachine, TheBundledHbasHaveTheirBoardsConnectorsAndLanes)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    quovarn::test::TempDir dir;
    ::setenv("QUOVARN_SIM_MACHINE", (std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("bundled.json").c_str(), 1);
    Simulator s;
    std::string err;
    ASSERT_TRUE(s.load(err)) << err;
    // Sizes come from the caller's layout arithmetic, not from a header request. The buffer starts
    // as zeros here, so a byte the reply leaves alone reads as 0.
    auto read = [&s](uint32_t ioc, uint8_t type, uint8_t number, uint8_t extType, uint32_t address, size_t size,
                     uint16_t want = 0) {
        Command c(ioc, configFrame(kReadCurrent, type, number, address, extType));
        c.dataIn.assign(size, 0);
        EXPECT_EQ(mptIoctl(s, kCommand, c.packet()), 0);
        EXPECT_EQ(c.iocStatus(), want) << ioc << ": " << int(type) << "/" << int(extType) << "/" << int(number);
        return c.dataIn;
    };
    struct Want {
        uint32_t ioc;
        const char* tracer;
        // Zero lanes means that the HBA has no PCI Express page, and its read must be refused with
        // 0x0022.
        unsigned phys, connectors, lanes;
    } wants[] = {{0, "SIMHBA2IT0001", 16, 4, 16}, {1, "SIMHBA3IR0001", 8, 2, 0}};
    for (const Want& w : wants) {
        std::vector<uint8_t> m0 = read(w.ioc, 0x09, 0, 0, 0, 76);
        EXPECT_EQ(text(m0, 60, 16), w.tracer);
        EXPECT_FALSE(text(m0, 28, 16).empty());
        std::vector<uint8_t> m7 = read(w.ioc, 0x09, 7, 0, 0, 36 + 28 * w.phys);
        EXPECT_EQ(m7[32], w.phys);
        for (unsigned phy = 0; phy < w.phys; ++phy) {
            // PHYs 0 to 3 give receptacle 1 and PHY 15 gives 15 / 4 + 1 = 4, so the last PHY's
            // receptacle equals the connector count checked after the loop.
            EXPECT_EQ(m7[57 + 28 * phy], phy / 4 + 1) << phy; // four PHYs per connector
            EXPECT_EQ(m7[56 + 28 * phy], 2u) << phy;          // internal
        }
        EXPECT_EQ(m7[57 + 28 * (w.phys - 1)], w.connectors);
        std::vector<uint8_t> io0 = read(w.ioc, 0x0F, 0, 0x10, 0, 16 + 20 * w.phys);
        EXPECT_EQ(io0[12], w.phys);
        // PHYs 0-3 reach the devices (the IT HBA's expander, the IR3 HBA's
        // drives), the others nothing; the device walk starts with them.
        for (unsigned phy = 0; phy < w.phys; ++phy)
            EXPECT_EQ(get(io0.data(), 16 + 20 * phy + 8, 2), phy >= 4 ? 0u : w.ioc == 0 ? 17u : 10u + phy) << phy;
        // Address 0xFFFF asks for the lowest walked handle. Handles 1 to the PHY count belong to
        // the controller itself and are not walked, so the walk starts at 16 + 1 = 17 on the IT
        // HBA and 8 + 1 = 9 on the IR3 HBA.
        EXPECT_EQ(get(read(w.ioc, 0x0F, 0, 0x12, 0xFFFF, 56).data(), 24, 2), w.ioc == 0 ? 17u : 9u);
        std::vector<uint8_t> io7 = read(w.ioc, 0x00, 7, 0, 0, 40);
        EXPECT_EQ(io7[18], 2u); // Celsius
        EXPECT_EQ(io7[22], 2u);
        EXPECT_GT(get(io7.data(), 16, 2), 0u);
        if (w.lanes != 0)
            EXPECT_EQ(read(w.ioc, 0x0F, 0, 0x1B, 0, 16 + 20 * w.lanes)[12], w.lanes);
        else
            read(w.ioc, 0x0F, 0, 0x1B, 0, 36, 0x0022);
    }
    // The same bit is clear for the test machine, which describes no lanes.
    EXPECT_EQ(get(read(0, 0x09, 9, 0, 0, 356).data(), 14, 2) & 0x10, 0x10u); // PCI Express supported
    // The PCI ids are ones the chip table knows: 0xE6 and 0x97 at revision 0.
    std::vector<uint8_t> ioc0 = read(0, 0x01, 0, 0, 0, 28);
    EXPECT_EQ(get(ioc0.data(), 14, 2), 0xE6u);
    EXPECT_EQ(ioc0[16], 0u);
    EXPECT_EQ(get(read(1, 0x01, 0, 0, 0, 28).data(), 14, 2), 0x97u);
    std::vector<uint8_t> m4 = read(1, 0x09, 4, 0, 0, 108);
    EXPECT_EQ(m4[101], 30u);
    EXPECT_EQ(read(1, 0x09, 10, 0, 0, 104)[4], 1u);
}

} // namespace
} // namespace quovarn::sim::testing
