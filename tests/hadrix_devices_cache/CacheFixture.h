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

// One attached SAS device: handle, address, DeviceInfo and its page 0 fields.
struct SasDev {
    std::uint16_t handle;
    std::uint64_t sasAddress;
    std::uint32_t deviceInfo;
    std::uint16_t slot;
    std::uint16_t enclosure;
    Json more = Json::object(); // further page fields ("AccessStatus", "ConnectorName")
};
inline Json sasDevices(const std::vector<SasDev>& devs)
{
    Json list = Json::array();
    for (const SasDev& d : devs) {
        Json fields = d.more;
        fields["Slot"] = d.slot;
        fields["EnclosureHandle"] = d.enclosure;
        list.push_back(Json{{"handle", d.handle},
                            {"sasAddress", hex64(d.sasAddress)},
                            {"deviceInfo", d.deviceInfo},
                            {"fields", fields}});
    }
    return list;
}

// SAS enclosure page 0 by handle: logical id, Flags, SEP handle, slots and
// the three position bytes.
struct Enclosure {
    std::uint16_t handle;
    std::uint64_t logicalId;
    std::uint16_t flags;
    std::uint16_t sepHandle;
    std::uint8_t chassisSlot = 0;
    std::uint8_t level = 0;
    std::uint8_t oemrd = 0;
    std::uint16_t numSlots = 12;
};
inline Json enclosurePage(const Enclosure& e)
{
    return wholePage(extKey(0x15, 0, 0x10000000u + e.handle), 40,
                     {{12, 8, e.logicalId},
                      {20, 2, e.flags},
                      {22, 2, e.handle},
                      {24, 2, e.numSlots},
                      {28, 1, e.chassisSlot},
                      {29, 1, e.level},
                      {30, 2, e.sepHandle},
                      {32, 1, e.oemrd}});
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
    virtual std::vector<SasDev> devices() const { return {}; }
    virtual Json pcieDevices() const { return Json::array(); }
    virtual std::vector<Enclosure> enclosures() const { return {}; }
    virtual Json extraPages() const { return Json::array(); }
    // The unknown-device switch of the initialisation (IT).
    virtual std::uint8_t unknownDevices() const { return 0; }

    Json pages() const override
    {
        Json p = extraPages();
        for (const Enclosure& e : enclosures())
            p.push_back(enclosurePage(e));
        return p;
    }
    Json machine() const override
    {
        Json m = PhyTest::machine();
        Json& h = m["hbas"][kPhyIoc];
        h["sasDevices"] = sasDevices(devices());
        if (!pcieDevices().empty())
            h["pcieDevices"] = pcieDevices();
        return m;
    }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        initialise();
    }
    void initialise()
    {
        HX_CTRL_LIST list;
        HX_LIB_REQUEST r{};
        r.cmdType = HX_SYSTEM_CMD_TYPE;
        r.cmd = HX_INIT_LIB;
        r.cmdParam_1b[0] = unknownDevices();
        r.dataSize = sizeof list;
        r.pData = reinterpret_cast<std::uint8_t*>(&list);
        ASSERT_EQ(entry(&r), HX_SUCCESS);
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
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
