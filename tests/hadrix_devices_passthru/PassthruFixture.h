/*
 * Builds the simulated SAS and PCIe fabric and gives the pass-through tests their way in and out
 * of the library. PassthruTest returns fabricMachine() from machine(), so its tests run on that
 * layout. call() sends a record through the flavour's entry and the library writes its answer into
 * the same bytes. deviceIdOf() uses call() to turn a SAS address into the device id a record
 * needs, and mpi() picks the traced requests of one MPI function. The address constants tie the
 * layout to the tests' expectations.
 */
#pragma once
// A machine with a SAS fabric behind each HBA of the shared HBA machine,
// and requests whose record size comes back.
//
// Each HBA: PHYs 0-3 a wide port to an edge expander X (36 PHYs; PHY 8 a
// SAS disk B0, PHY 9 a SATA SSD B1 with handle 0x120, PHY 10 a second
// expander Y whose PHY 1 holds the SAS disk B2); PHY 5 to an expander Z1
// whose PHY 3 leads to Z2, whose PHY 6 holds the SAS disk B3. The IT HBA
// has an NVMe drive on PCIe lane 6.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxPdList.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

// Indexed by HBA. The expanders and disks below have the same addresses behind both HBAs.
constexpr std::uint64_t kHbaAddress[2] = {0x5fffff1000e0f000ull, 0x5fffff1000f10000ull};
constexpr std::uint64_t kX = 0x500a0000000000f0ull;
constexpr std::uint64_t kY = 0x500a0000000000f1ull;
constexpr std::uint64_t kZ1 = 0x500a0000000000f2ull;
constexpr std::uint64_t kZ2 = 0x500a0000000000f3ull;
constexpr std::uint64_t kB0 = 0x5000c500000000b0ull;
constexpr std::uint64_t kB1 = 0x5000c500000000b1ull;
constexpr std::uint64_t kB2 = 0x5000c500000000b2ull;
constexpr std::uint64_t kB3 = 0x5000c500000000b3ull;
constexpr std::uint64_t kNvme = 0x0025385a71b000aaull;
// Wider than one byte on purpose of the checks on it: cut to 8 bits it is 0x20, which differs from
// the full handle in the trace.
constexpr std::uint16_t kSataHandle = 0x120;

// Pads to 16 digits, so kNvme keeps its leading zeros. The text is 18 characters and a terminator,
// which fits the 24 bytes.
inline std::string hexAddress(std::uint64_t a)
{
    char b[24];
    std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(a));
    return b;
}

inline Json fabricMachine()
{
    Json m = sim::testing::hbaMachine();
    for (int i = 0; i < 2; ++i) {
        Json& h = m["hbas"][i];
        const std::string hba = hexAddress(kHbaAddress[i]);
        Json phys = Json::array();
        // HBA PHY p meets PHY p of X, and all four share port 0, which makes them one wide port.
        for (int p = 0; p < 4; ++p)
            phys.push_back({{"attached", hexAddress(kX)}, {"attachedPhy", p}, {"port", 0}});
        // An empty object holds the place of PHY 4, so that the next entry lands on PHY 5.
        phys.push_back(Json::object());
        phys.push_back({{"attached", hexAddress(kZ1)}, {"attachedPhy", 0}, {"port", 5}});
        h["sasPhys"] = phys;
        // The links are written from both ends and have to agree: these four mirror the HBA's PHYs
        // 0 to 3, and PHY 10 below mirrors PHY 0 of Y.
        Json xAttached = Json::array();
        for (int p = 0; p < 4; ++p)
            xAttached.push_back({{"phy", p}, {"sasAddress", hba}, {"attachedPhy", p}});
        xAttached.push_back({{"phy", 8}, {"sasAddress", hexAddress(kB0)}, {"attachedPhy", 0}});
        xAttached.push_back({{"phy", 9}, {"sasAddress", hexAddress(kB1)}, {"attachedPhy", 0}});
        xAttached.push_back({{"phy", 10}, {"sasAddress", hexAddress(kY)}, {"attachedPhy", 0}});
        // SMP function 0x11 on PHY 7 ends with SAS status 0x10, while the same function on PHY 2
        // returns the counters set below.
        const Json xFaults = Json::parse(R"([{"function": "0x11", "phy": 7, "sasStatus": "0x10"}])");
        Json x = {{"sasAddress", hexAddress(kX)}, {"deviceInfo", "0x102"},
                  {"expander", {{"phys", 36}, {"attached", xAttached}, {"faults", xFaults},
                                {"phyErrors", {{"2", {{"invalidDwords", 7}, {"resetProblems", 3}}}}}}}};
        Json y = {{"sasAddress", hexAddress(kY)}, {"deviceInfo", "0x102"},
                  {"expander", {{"phys", 8}, {"attached", Json::array({
                      {{"phy", 0}, {"sasAddress", hexAddress(kX)}, {"attachedPhy", 10}},
                      {{"phy", 1}, {"sasAddress", hexAddress(kB2)}, {"attachedPhy", 0}}})}}}};
        // Z1 hangs on HBA PHY 5 alone and has no link to X, so Z2 behind it is reached through
        // port 5 and not through port 0.
        Json z1 = {{"sasAddress", hexAddress(kZ1)}, {"deviceInfo", "0x103"},
                   {"expander", {{"phys", 8}, {"attached", Json::array({
                       {{"phy", 0}, {"sasAddress", hba}, {"attachedPhy", 5}},
                       {{"phy", 3}, {"sasAddress", hexAddress(kZ2)}, {"attachedPhy", 0}}})}}}};
        Json z2 = {{"sasAddress", hexAddress(kZ2)}, {"deviceInfo", "0x102"},
                   {"expander", {{"phys", 8}, {"attached", Json::array({
                       {{"phy", 0}, {"sasAddress", hexAddress(kZ1)}, {"attachedPhy", 3}},
                       {{"phy", 6}, {"sasAddress", hexAddress(kB3)}, {"attachedPhy", 0}}})}}}};
        h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", hexAddress(kHbaAddress[i] + 0x100)},
                                        {"numSlots", 16}}});
        // The slot is the low hex digit of the address: B0, B2 and B3 get 0, 2 and 3. B1 takes
        // slot 1 and the NVMe drive slot 6, so no two share a slot.
        auto disk = [](std::uint64_t a, const char* serial) {
            return Json{{"sasAddress", hexAddress(a)}, {"deviceInfo", "0x401"}, {"enclosure", 1},
                        {"slot", static_cast<int>(a & 0x0F)},
                        {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS FABRIC"}, {"serial", serial},
                                   {"rawBlocks", 1000000}}}};
        };
        Json sata = {{"sasAddress", hexAddress(kB1)}, {"deviceInfo", "0x81"}, {"handle", "0x120"},
                     {"enclosure", 1}, {"slot", 1}};
        h["sasDevices"] = Json::array({x, y, z1, z2, disk(kB0, "QVFB0"), sata, disk(kB2, "QVFB2"),
                                       disk(kB3, "QVFB3")});
        // The first HBA alone gets PCIe devices. Six empty lanes come first, which puts the drive
        // on lane 6.
        if (i == 0) {
            h["lanes"] = 8;
            h["pcieLanes"] = Json::array({Json::object(), Json::object(), Json::object(), Json::object(),
                                          Json::object(), Json::object(), {{"attached", hexAddress(kNvme)}}});
            // The fault makes opcode 0x02 fail with IOC status 0x0004, while other opcodes are
            // answered normally.
            h["pcieDevices"] = Json::array(
                {{{"wwid", hexAddress(kNvme)}, {"enclosure", 1}, {"slot", 6},
                  {"drive", {{"interface", "NVMe"}, {"media", "SSD"}, {"serial", "QVNVME01"},
                             {"faults", Json::parse(R"([{"cdb": "0x02", "iocStatus": "0x0004"}])")}}}}});
        }
    }
    return m;
}

class PassthruTest : public ScsiTest {
protected:
    Json machine() const override { return fabricMachine(); }

public:
    // A request; the record size the library leaves comes back in *size.
    static std::uint32_t call(std::uint8_t type, std::uint8_t cmd, std::uint8_t* data, std::uint32_t* size)
    {
        // Zeroed first, so the fields not set below reach the library as 0.
        HX_LIB_REQUEST r{};
        r.cmdType = type;
        r.cmd = cmd;
        r.ctrlId = kScsiCtrl;
        r.pData = data;
        r.dataSize = *size;
#if defined(QUOVARN_HX_IT)
        const std::uint32_t rv = ProcessLibCommandIT(&r);
#else
        const std::uint32_t rv = ProcessLibCommandIR3(&r);
#endif
        *size = r.dataSize;
        return rv;
    }
    static std::uint32_t call(std::uint8_t type, std::uint8_t cmd, std::vector<std::uint8_t>& record)
    {
        // The record is changed in place, but the size the library leaves is dropped here. A test
        // that needs it calls the other overload.
        std::uint32_t size = static_cast<std::uint32_t>(record.size());
        return call(type, cmd, record.data(), &size);
    }
    // The device id of the drive list entry with the SAS address.
    std::uint16_t deviceIdOf(std::uint64_t address)
    {
        std::vector<std::uint8_t> list(HX_PD_LIST_BYTES, 0);
        std::uint32_t size = HX_PD_LIST_BYTES;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(call(HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, list.data(), &size), HX_SUCCESS);
        KR_DRIVE_LIST_HEADER h{};
        std::memcpy(&h, list.data(), sizeof h);
        for (std::uint32_t i = 0; i < h.count; ++i) {
            KR_DRIVE_LIST_ENTRY e{};
            // The entries start after 8 header bytes and are 24 bytes apart, so entry 2 is read at
            // 8 + 48 = 56.
            std::memcpy(&e, list.data() + 8 + 24 * i, sizeof e);
            // Either port's address finds a dual-ported drive.
            if (e.sasAddr[0] == address || e.sasAddr[1] == address)
                return e.deviceId;
        }
        // This marks the test as failed without ending it, so the caller goes on with 0xFFFF.
        ADD_FAILURE() << "no drive " << hexAddress(address);
        return 0xFFFF;
    }
    // A plain text match over the whole trace since it was last cleared. The function has to be
    // spelt as the trace prints it, such as 0x1A.
    std::vector<std::string> mpi(const char* function) const
    {
        std::vector<std::string> out;
        for (const std::string& l : trace())
            if (l.find(std::string("function=") + function) != std::string::npos)
                out.push_back(l);
        return out;
    }
    static std::uint64_t le(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width)
    {
        // Lowest byte first: 04 00 read with width 2 gives 0x0004. The width may be at most 8, and
        // at() throws when the record is too short.
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(b.at(at + i)) << (8 * i);
        return v;
    }
    static void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
