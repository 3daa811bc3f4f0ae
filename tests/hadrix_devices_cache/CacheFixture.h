#pragma once
// The flavour's HBA of the bundled machine with attached devices and their
// enclosure pages described by the tests (SAS and PCIe devices by their
// page 0 fields, enclosure pages laid out byte by byte), initialised
// through the entry (0/0), and the drive list of request 1/4.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxPdList.h"
#include "hadrix/devices/HxRebuild.h"
#include "tests/hadrix_records_phy/PhyFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

inline constexpr std::uint32_t kCacheCtrl = kPhyCtrl;

inline std::string hex64(std::uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
    return text;
}

// SAS device kinds (DeviceInfo): end devices with their target kind.
inline constexpr std::uint32_t kSsp = 0x0401;  // SSP target
inline constexpr std::uint32_t kSata = 0x0081; // SATA device
inline constexpr std::uint32_t kSep = 0x4401;  // SEP (SSP)
inline constexpr std::uint32_t kExpander = 0x0002; // edge expander

// One attached SAS device of the simulator's description: handle,
// address, DeviceInfo, enclosure handle and slot, and further members
// ("drive" with its INQUIRY identity and faults, "fields" of its page 0).
inline Json sasDev(std::uint16_t handle, std::uint64_t sasAddress, std::uint32_t deviceInfo, std::uint16_t enclosure,
                   std::uint16_t slot, Json more = Json::object())
{
    Json d = std::move(more);
    d["handle"] = handle;
    d["sasAddress"] = hex64(sasAddress);
    d["deviceInfo"] = deviceInfo;
    d["enclosure"] = enclosure;
    d["slot"] = slot;
    return d;
}
// A SEP device: INQUIRY type 0x0D.
inline Json sepDev(std::uint16_t handle, std::uint64_t sasAddress, std::uint16_t enclosure, std::uint16_t slot,
                   Json more = Json::object())
{
    more["drive"] = Json{{"vendor", "QVNSIM"}, {"product", "TEST SEP"}, {"deviceType", 13}};
    return sasDev(handle, sasAddress, kSep, enclosure, slot, std::move(more));
}
// An enclosure of the description (its page 0).
inline Json enclosure(std::uint16_t handle, std::uint64_t logicalId, std::uint8_t managementType,
                      std::uint64_t sep = 0, Json more = Json::object())
{
    Json e = std::move(more);
    e["handle"] = handle;
    e["logicalId"] = hex64(logicalId);
    e["managementType"] = managementType;
    e["numSlots"] = 12;
    if (sep != 0)
        e["sep"] = hex64(sep);
    return e;
}

// One entry of the drive list.
struct ListEntry {
    std::uint16_t deviceId;
    std::uint16_t enclDeviceId;
    std::uint8_t enclIndex;
    std::uint8_t slot;
    std::uint8_t type;
    std::uint64_t sas0;
    std::uint64_t sas1;
    bool operator==(const ListEntry& o) const
    {
        return deviceId == o.deviceId && enclDeviceId == o.enclDeviceId && enclIndex == o.enclIndex &&
               slot == o.slot && type == o.type && sas0 == o.sas0 && sas1 == o.sas1;
    }
};
inline std::ostream& operator<<(std::ostream& os, const ListEntry& e)
{
    char text[160];
    std::snprintf(text, sizeof text, "{id %u encl %u idx %u slot %u type 0x%x %llx %llx}", e.deviceId, e.enclDeviceId,
                  e.enclIndex, e.slot, e.type, static_cast<unsigned long long>(e.sas0),
                  static_cast<unsigned long long>(e.sas1));
    return os << text;
}

struct DriveList {
    std::uint32_t result = 0;
    std::uint32_t size = 0;
    std::uint32_t count = 0;
    std::vector<ListEntry> entries;
};

class CacheTest : public PhyTest {
protected:
    // The flavour's HBA: its SAS devices, PCIe devices and pages.
    virtual Json devices() const { return Json::array(); }
    virtual Json pcieDevices() const { return Json::array(); }
    virtual Json enclosures() const { return Json::array(); }
    virtual Json extraPages() const { return Json::array(); }
    // The unknown-device switch of the initialisation (IT).
    virtual std::uint8_t unknownDevices() const { return 0; }

    Json pages() const override { return extraPages(); }
    Json machine() const override
    {
        Json m = PhyTest::machine();
        Json& h = m["hbas"][kPhyIoc];
        h["sasDevices"] = devices();
        h["enclosures"] = enclosures();
        if (!pcieDevices().empty())
            h["pcieDevices"] = pcieDevices();
        return m;
    }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        initialise();
    }
    // What the initialisation answers on the fixture's machine.
    virtual std::uint32_t initResult() const { return HX_SUCCESS; }
    void initialise()
    {
        HX_CTRL_LIST list;
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_INIT_LIB;
        r.cmdParam_1b[0] = unknownDevices();
        r.dataSize = sizeof list;
        r.pData = reinterpret_cast<std::uint8_t*>(&list);
        ASSERT_EQ(entry(&r), initResult());
        ASSERT_EQ(list.ctrlId[0], kCacheCtrl);
        clearTrace();
        clearLog();
    }

    static CHXCtrl* ctrl() { return GetCtrl(kCacheCtrl); }
    static const CHXPDCache* cache() { return &GetCtrl(kCacheCtrl)->m_pdCache; }

    // Request 1/4 with a buffer of size bytes (prefilled with fill).
    static DriveList pdList(std::uint32_t size = HX_PD_LIST_BYTES, std::uint8_t fill = 0)
    {
        std::vector<std::uint8_t> buffer(std::max<std::uint32_t>(size, 8), fill);
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_GET_PD_LIST;
        r.ctrlId = kCacheCtrl;
        r.dataSize = size;
        r.pData = buffer.data();
        DriveList out;
        out.result = entry(&r);
        out.size = static_cast<std::uint32_t>(le(buffer.data(), 0, 4));
        out.count = static_cast<std::uint32_t>(le(buffer.data(), 4, 4));
        for (std::uint32_t i = 0; i < out.count && 8 + 24 * (i + 1) <= size; ++i) {
            const std::uint8_t* e = buffer.data() + 8 + 24 * i;
            out.entries.push_back(ListEntry{static_cast<std::uint16_t>(le(e, 0, 2)),
                                            static_cast<std::uint16_t>(le(e, 2, 2)), e[4], e[5], e[6], le(e, 8, 8),
                                            le(e, 16, 8)});
        }
        return out;
    }
    // Rebuilds the cache again (as an event would), on the machine as it is now.
    static void rebuild() { UpdateCtrlCache(ctrl()); }
    // The same machine with other devices (the library keeps its controllers).
    void useDevices(const Json& sas, const Json& pcie = Json::array())
    {
        usePages(pages(), [&](Json& m) {
            m["hbas"][kPhyIoc]["sasDevices"] = sas;
            if (!pcie.empty())
                m["hbas"][kPhyIoc]["pcieDevices"] = pcie;
        });
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
