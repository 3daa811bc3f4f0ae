#pragma once
// Drive information and locate on a small simulated machine. Each HBA of
// the machine's HBA side (IT ioc 0 on host 2, IR3 ioc 1 on host 3) has:
//   PHY 0  disk A    (handle 0x20) SES enclosure 1, slot 0, solid state, ConnectorName "C0.0"
//   PHY 1  SATA S    (0x21) SGPIO enclosure 2, slot 0, ConnectorName "C1X "
//   PHY 2  tape T    (0x22) enclosure 1, slot 3, ConnectorName "C2.6"
//   PHY 3  SEP       (0x23) of enclosure 1, slot 7, ConnectorName " C0."
//   PHY 4  expander  (0x24): PHY 1 disk C (0x25, three LUNs, enclosure 3),
//                            PHY 2 disk Z (0x26, one block: size 0, enclosure 4)
//   PHY 5  disk D    (0x27) enclosure 4, of no management and no SEP; its PHY
//                   mode page is cut to 59 bytes, one short of the first descriptor
//   PHY 6  SATA S2   (0x28) enclosure 4, IDENTIFY word 76 0x000A
// and the IT HBA a dual-ported disk M on PHYs 7 and 8 (0x29, 0x2A; enclosure
// 1, slot 5; PHY mode page hardware maxima 0xB and 0xA) and one NVMe drive
// N (0x30, enclosure 4) on lane 0. Manufacturing page 7
// names the connectors "C0.0 (0-3)" (receptacle 1, PHY 0), "C1X" (2, PHY
// 1) and "C2.5" (5, PHY 2).

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hadrix/devices/HxPdInfo.h"
#include "hadrix/devices/HxPdList.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

constexpr std::uint64_t kDiskA = 0x5000c50000a00001ull;
constexpr std::uint64_t kSataS = 0x5000c50000a00002ull;
constexpr std::uint64_t kTapeT = 0x5000c50000a00003ull;
constexpr std::uint64_t kSep = 0x5000c50000a000feull;
constexpr std::uint64_t kExpander = 0x5000c50000a000e0ull;
constexpr std::uint64_t kDiskC = 0x5000c50000a00005ull;
constexpr std::uint64_t kDiskZ = 0x5000c50000a00006ull;
constexpr std::uint64_t kDiskD = 0x5000c50000a00007ull;
constexpr std::uint64_t kSataS2 = 0x5000c50000a00008ull;
constexpr std::uint64_t kDualM = 0x5000c50000a00009ull;
constexpr std::uint64_t kDualM2 = 0x5000c50000a0000aull;
constexpr std::uint64_t kNvme = 0x0025385a71c00001ull;
constexpr std::uint64_t kEnclosure1Id = 0x5000c50000a0e100ull;

inline Json pdInfoMachine()
{
    Json m = sim::testing::hbaMachine();
    for (int i = 0; i < 2; ++i) {
        Json& h = m["hbas"][i];
        const std::string hba = h["sasAddress"];
        h["connectors"] = Json::parse(R"J([
          {"name": "C0.0 (0-3)", "receptacleId": 1, "phys": [0]},
          {"name": "C1X", "receptacleId": 2, "phys": [1]},
          {"name": "C2.5", "receptacleId": 5, "phys": [2]}])J");
        h["sasPhys"] = Json::parse(R"([
          {"attached": "0x5000c50000a00001", "negotiatedLinkRate": "0xAB"},
          {"attached": "0x5000c50000a00002"},
          {"attached": "0x5000c50000a00003"},
          {"attached": "0x5000c50000a000fe"},
          {"attached": "0x5000c50000a000e0"},
          {"attached": "0x5000c50000a00007"},
          {"attached": "0x5000c50000a00008"}])");
        h["enclosures"] = Json::parse(R"([
          {"handle": 1, "logicalId": "0x5000c50000a0e100", "managementType": 1, "sep": "0x5000c50000a000fe",
           "numSlots": 8, "slotStatus": {"0": "0x00000001"}},
          {"handle": 2, "logicalId": "0x5000c50000a0e200", "managementType": 2, "numSlots": 4},
          {"handle": 3, "logicalId": "0x5000c50000a0e300", "managementType": 0, "numSlots": 4},
          {"handle": 4, "logicalId": "0x5000c50000a0e400", "managementType": 0, "numSlots": 8}])");
        Json devices = Json::parse(R"([
          {"sasAddress": "0x5000c50000a00001", "handle": "0x20", "deviceInfo": "0x401", "enclosure": 1, "slot": 0,
           "fields": {"ConnectorName": "C0.0"},
           "drive": {"vendor": "QVNSIM", "product": "SIMSAS A", "serial": "QVA001", "rotationRate": 1}},
          {"sasAddress": "0x5000c50000a00002", "handle": "0x21", "deviceInfo": "0x81", "enclosure": 2, "slot": 0,
           "fields": {"ConnectorName": "C1X "},
           "drive": {"vendor": "ATA", "product": "SIMSATA S", "serial": "QVS001", "media": "SSD", "interface": "SATA"}},
          {"sasAddress": "0x5000c50000a00003", "handle": "0x22", "deviceInfo": "0x401", "enclosure": 1, "slot": 3,
           "fields": {"ConnectorName": "C2.6"},
           "drive": {"vendor": "QVNSIM", "product": "SIMTAPE", "serial": "QVT001", "deviceType": 1}},
          {"sasAddress": "0x5000c50000a000fe", "handle": "0x23", "deviceInfo": "0x4401", "enclosure": 1, "slot": 7,
           "fields": {"ConnectorName": " C0."}},
          {"sasAddress": "0x5000c50000a000e0", "handle": "0x24", "deviceInfo": "0x102",
           "expander": {"phys": 4, "attached": [
             {"phy": 1, "sasAddress": "0x5000c50000a00005", "negotiatedLinkRate": "0x9B"},
             {"phy": 2, "sasAddress": "0x5000c50000a00006"}]}},
          {"sasAddress": "0x5000c50000a00005", "handle": "0x25", "deviceInfo": "0x401", "enclosure": 3, "slot": 1,
           "drive": {"vendor": "QVNSIM", "product": "SIMSAS C", "serial": "QVC001", "lunBlocks": [1001, 2001, 3001]}},
          {"sasAddress": "0x5000c50000a00006", "handle": "0x26", "deviceInfo": "0x401", "enclosure": 4, "slot": 2,
           "drive": {"vendor": "QVNSIM", "product": "SIMSAS Z", "serial": "QVZ001", "lunBlocks": [1]}},
          {"sasAddress": "0x5000c50000a00007", "handle": "0x27", "deviceInfo": "0x401", "enclosure": 4, "slot": 5,
           "drive": {"vendor": "QVNSIM", "product": "SIMSAS D", "serial": "QVD001",
                     "faults": [{"cdb": "0x1A", "truncate": 59,
                                 "patch": [{"offset": 0, "width": 1, "value": 58}]}]}},
          {"sasAddress": "0x5000c50000a00008", "handle": "0x28", "deviceInfo": "0x81", "enclosure": 4, "slot": 6,
           "drive": {"vendor": "ATA", "product": "SIMSATA S2", "serial": "QVS002", "media": "SSD", "interface": "SATA",
                     "sataCapabilities": "0x000A"}}])");
        devices[4]["expander"]["attached"].push_back({{"phy", 0}, {"sasAddress", hba}, {"attachedPhy", 4}});
        h["sasDevices"] = devices;
    }
    Json& it = m["hbas"][0];
    it["sasPhys"].push_back({{"attached", "0x5000c50000a00009"}});
    it["sasPhys"].push_back({{"attached", "0x5000c50000a0000a"}});
    it["sasDevices"].push_back(Json::parse(R"({"sasAddress": "0x5000c50000a00009", "handle": "0x29",
      "deviceInfo": "0x401", "enclosure": 1, "slot": 5,
      "drive": {"vendor": "QVNSIM", "product": "SIMSAS M", "serial": "QVM001", "hwMaxLinkRate": [11, 10]}})"));
    it["sasDevices"].push_back(Json::parse(R"({"sasAddress": "0x5000c50000a0000a", "handle": "0x2A",
      "deviceInfo": "0x401", "enclosure": 1, "slot": 5, "sameDeviceAs": "0x5000c50000a00009"})"));
    it["lanes"] = 1;
    it["pcieLanes"] = Json::parse(R"([{"attached": "0x0025385a71c00001"}])");
    it["pcieDevices"] = Json::parse(R"([
      {"wwid": "0x0025385a71c00001", "deviceType": 3, "handle": "0x30", "enclosure": 4, "slot": 7,
       "fields": {"SupportedLinkRates": "0x0F", "MaxPortWidth": 4, "NegotiatedPortWidth": 2},
       "page2": {"VendorID": "0x1AB1", "DeviceID": "0x2BC2", "SubsystemVendorID": "0x1AB3", "SubsystemID": "0x0042",
                 "RevisionID": 3},
       "drive": {"vendor": "NVMe", "product": "SIMNVME N", "serial": "QVN001", "media": "SSD", "interface": "NVMe"}}])");
    return m;
}

class PdInfoTest : public ScsiTest {
protected:
    Json machine() const override { return pdInfoMachine(); }

    // The device id of a SAS address (WWID) from the drive list, or 0xFFFF.
    std::uint16_t deviceIdOf(std::uint64_t address)
    {
        std::vector<std::uint8_t> list(HX_PD_LIST_BYTES, 0);
        if (request(HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, kScsiCtrl, list.data(), HX_PD_LIST_BYTES) != HX_SUCCESS)
            return 0xFFFF;
        KR_DRIVE_LIST_HEADER head;
        std::memcpy(&head, list.data(), sizeof head);
        for (std::uint32_t i = 0; i < head.count && i < 256; ++i) {
            KR_DRIVE_LIST_ENTRY e;
            std::memcpy(&e, list.data() + 8 + 24 * i, sizeof e);
            if (e.sasAddr[0] == address)
                return e.deviceId;
        }
        return 0xFFFF;
    }
    // Request 2/0 of the drive into a 512-byte buffer; clears the trace first.
    std::uint32_t pdInfo(std::uint16_t deviceId, std::vector<std::uint8_t>& record)
    {
        record.assign(512, 0xA5);
        clearTrace();
        HX_LIB_REQUEST r{};
        r.cmdType = HX_PD_CMD_TYPE;
        r.cmd = HX_GET_PD_INFO;
        r.ctrlId = kScsiCtrl;
        r.deviceId = deviceId;
        r.pData = record.data();
        r.dataSize = 512;
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }
    std::uint32_t pdRequest(std::uint8_t cmd, std::uint16_t deviceId, std::uint8_t* data, std::uint32_t size)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_PD_CMD_TYPE;
        r.cmd = cmd;
        r.ctrlId = kScsiCtrl;
        r.deviceId = deviceId;
        r.pData = data;
        r.dataSize = size;
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }
    // A little-endian field of a record, by offset.
    static std::uint64_t at(const std::vector<std::uint8_t>& r, std::size_t offset, std::size_t width)
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(r.at(offset + i)) << (8 * i);
        return v;
    }
    // The SCSI IO trace lines whose CDB begins with these hex digits (lower case).
    std::vector<std::string> scsiTraced(const std::string& op) const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=SCSI_IO") != std::string::npos && l.find("cdb=" + op) != std::string::npos)
                out.push_back(l);
        return out;
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
