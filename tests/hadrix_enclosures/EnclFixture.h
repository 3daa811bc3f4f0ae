#pragma once
// One enclosure behind the flavour's HBA, managed by the IOC through SES:
// a SEP (handle 0x30) whose SES content lists 12 device slots, 2 power
// supplies, 3 fans, 2 temperature sensors, an alarm and a SIM, with six
// SAS drives in slots 0-5. Tests change the description through
// sesContent(), enclosureMembers() and drives(); requests go through the
// flavour's entry after 0/0.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/enclosures/HxEnclRecords.h"
#include "tests/hadrix_devices_cache/CacheFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

inline constexpr std::uint64_t kSepAddress = 0x5000C500000E0AFFull;
inline constexpr std::uint64_t kDriveAddress = 0x5000C500000E0A00ull; // + slot
inline constexpr std::uint16_t kSepHandle = 0x30;

// The SES content of the test enclosure.
inline Json defaultSes()
{
    return Json::parse(R"({
      "logicalId": "0x500605b000e0a000", "vendor": "QVNSIM", "product": "SimBay 12",
      "types": [
        {"type": 1, "count": 12, "elements": ["01000000", "01000000", "01000000", "01000000", "01000000",
                                               "01000000", "05000000", "05000000", "05000000", "05000000",
                                               "05000000", "05000000"], "text": "Slots"},
        {"type": 2, "count": 2, "elements": ["01000020", "02000022"], "overall": "01000000", "text": "PSU"},
        {"type": 3, "count": 3, "elements": ["01000A21", "03000B22", "06000000"], "text": "Fans"},
        {"type": 4, "count": 2, "elements": ["01002D00", "01003000"], "text": "Temp"},
        {"type": 6, "count": 1, "elements": ["01000000"]},
        {"type": 7, "count": 1, "elements": ["01000000"], "text": "SIM"}
      ]})");
}

class EnclTest : public CacheTest {
protected:
    virtual Json sesContent() const { return defaultSes(); }
    virtual Json enclosureMembers() const { return Json::object(); }
    virtual std::vector<std::uint16_t> driveSlots() const { return {0, 1, 2, 3, 4, 5}; }
    virtual Json sepMembers() const { return Json::object(); }

    void SetUp() override
    {
        CacheTest::SetUp();
        // Discovery's baseline reads of the enclosure's status are not the
        // test's: the description's faults count from here.
        sim::Simulator::instance().useMachine(sim::machineFromJson(machine()));
        clearTrace();
        clearLog();
    }

    Json enclosures() const override
    {
        Json more = enclosureMembers();
        if (!more.contains("ses") && !sesContent().is_null())
            more["ses"] = sesContent();
        Json e = enclosure(1, 0x500605B000E0A000ull, 1, kSepAddress, more);
        for (auto it = more.begin(); it != more.end(); ++it)
            e[it.key()] = it.value();
        return Json::array({e});
    }
    Json devices() const override
    {
        Json d = Json::array({sepDev(kSepHandle, kSepAddress, 1, 0xFF, sepMembers())});
        std::uint16_t handle = 0x20;
        for (std::uint16_t slot : driveSlots())
            d.push_back(sasDev(handle++, kDriveAddress + slot, kSsp, 1, slot,
                               Json{{"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS"},
                                               {"serial", "QVE" + std::to_string(slot)}}}}));
        return d;
    }

    // The device id of a device of the drive list by SAS address.
    static std::uint16_t idOf(std::uint64_t sasAddress)
    {
        for (const ListEntry& e : pdList().entries)
            if (e.sas0 == sasAddress)
                return e.deviceId;
        ADD_FAILURE() << "no device of SAS address " << std::hex << sasAddress;
        return 0xFFFF;
    }
    static std::uint16_t sepId() { return idOf(kSepAddress); }

    // A request of the enclosure types with a caller buffer.
    struct Answer {
        std::uint32_t result = 0;
        std::uint32_t dataSize = 0;
        std::vector<std::uint8_t> data;
        std::uint64_t at(std::size_t off, std::size_t width) const { return le(data.data(), off, width); }
    };
    static Answer send(std::uint8_t type, std::uint8_t cmd, std::uint16_t deviceId, std::uint32_t size,
                       std::vector<std::uint8_t> input = {}, std::uint8_t param0 = 0, std::uint32_t ctrlId = kCacheCtrl)
    {
        Answer a;
        a.data.assign(std::max<std::uint32_t>(size, 1), 0xA5);
        std::copy(input.begin(), input.end(), a.data.begin());
        HX_LIB_REQUEST r{};
        r.cmdType = type;
        r.cmd = cmd;
        r.ctrlId = ctrlId;
        r.deviceId = deviceId;
        r.cmdParam_1b[0] = param0;
        r.dataSize = size;
        r.pData = a.data.data();
        a.result = entry(&r);
        a.dataSize = r.dataSize;
        return a;
    }

    // The CDBs of the SCSI IO requests of the trace, in order.
    std::vector<std::string> cdbs() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            if (l.find("name=SCSI_IO") == std::string::npos)
                continue;
            const std::size_t at = l.find(" cdb=");
            out.push_back(l.substr(at + 5, l.find(' ', at + 5) - at - 5));
        }
        return out;
    }
    // The SCSI IO lines of a CDB.
    std::vector<std::string> scsiLines(const std::string& cdb) const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=SCSI_IO") != std::string::npos && l.find(" cdb=" + cdb + " ") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
