#include "hadrix/core/HxPageReaders.h"

#include <cstdio>
#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxFacts.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kIocFactsFrameBytes = 12;
constexpr std::uint8_t kExtended = MPI2_CONFIG_PAGETYPE_EXTENDED;

std::uint32_t u32(const HXPage& p, std::size_t off)
{
    std::uint32_t v = 0;
    if (off + 4 <= p.size())
        std::memcpy(&v, p.data() + off, 4);
    return v;
}
std::uint16_t u16(const HXPage& p, std::size_t off)
{
    std::uint16_t v = 0;
    if (off + 2 <= p.size())
        std::memcpy(&v, p.data() + off, 2);
    return v;
}

// One page read into the caller's buffer, which takes the page's length.
std::uint32_t readPage(std::uint32_t ctrlId, HXPage& page, std::uint8_t type, std::uint8_t extType,
                       std::uint8_t number, std::uint32_t address, std::uint32_t expected,
                       std::uint8_t action = MPI2_CONFIG_ACTION_PAGE_READ_CURRENT)
{
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, type, extType, number, address, expected);
    const std::uint32_t rval = GetConfigPage(&icp, action);
    if (rval == HX_SUCCESS) {
        icp.pData.resize(icp.dataLen);
        page = std::move(icp.pData);
    }
    return rval;
}

// Lowers the count byte to the entries the data holds.
void trimCount(const char* f, HXPage& page, std::size_t countAt, std::size_t entriesAt, std::size_t entryBytes)
{
    if (page.size() <= countAt)
        return;
    const std::size_t available = page.size() > entriesAt ? (page.size() - entriesAt) / entryBytes : 0;
    if (page[countAt] > available) {
        page[countAt] = static_cast<std::uint8_t>(available);
        HXDebugLog(HX_DBG_DETAIL, "%s: \tRevised NumPhys 0x%x", f, page[countAt]);
    }
}

void logFactsReply(const char* f, std::uint32_t ctrlId, const HX_IOC_FACTS_REPLY& r)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: *  IOC Facts Reply - MPI Adapter 0x%x", f, ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tFW Version          - 0x%x", f, r.FWVersion);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tIOCRequestFrameSize - 0x%x", f, r.IOCRequestFrameSize);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tIOCMaxChainSegmentSize - 0x%x", f, r.IOCMaxChainSegmentSize);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tMaxInitiators       - 0x%x", f, r.MaxInitiators);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tMaxTargets          - 0x%x", f, r.MaxTargets);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tMaxSasExpanders     - 0x%x", f, r.MaxSasExpanders);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tMaxEnclosures       - 0x%x", f, r.MaxEnclosures);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tHighPriorityCredit  - 0x%x", f, r.HighPriorityCredit);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tReplyFrameSize      - 0x%x", f, r.ReplyFrameSize);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tMaxDevHandle        - 0x%x", f, r.MaxDevHandle);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tMaxPersistentEntries - 0x%x", f, r.MaxPersistentEntries);
}

void logManufacturingPage7(std::uint32_t ctrlId, const HXPage& page)
{
    // Read for every enclosure of every enclosure list: five lines per
    // connector that only level 2 writes.
    if (!HXDebugWants(HX_DBG_DETAIL))
        return;
    const char* f = "GetManufacturingPage7";
    constexpr std::size_t kEntriesAt = 36;
    constexpr std::size_t kEntryBytes = 28;
    char name[17] = {};
    if (page.size() >= 32)
        std::memcpy(name, page.data() + 16, 16);
    const std::size_t available = page.size() > kEntriesAt ? (page.size() - kEntriesAt) / kEntryBytes : 0;
    const unsigned numPhys = page.size() > 32 ? page[32] : 0;
    HXDebugLog(HX_DBG_DETAIL, "%s: *  Manufacturing Page 7 Settings - MPI Adapter 0x%x", f, ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tPage size 0x%x", f, static_cast<unsigned>(page.size()));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tFlags 0x%x", f, u32(page, 12));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureName [%.16s]", f, name);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tNumPhys 0x%x available 0x%x", f, numPhys, static_cast<unsigned>(available));
    for (std::size_t i = 0; i < available && i < numPhys; ++i) {
        const std::size_t e = kEntriesAt + i * kEntryBytes;
        char connector[17] = {};
        std::memcpy(connector, page.data() + e + 4, 16);
        HXDebugLog(HX_DBG_DETAIL, "%s: \t\tPinout   0x%x", f, u32(page, e));
        HXDebugLog(HX_DBG_DETAIL, "%s: \t\t Size of Connector:0x%x Connector [%.16s]", f, 16u, connector);
        HXDebugLog(HX_DBG_DETAIL, "%s: \t\tLocation    0x%x", f, page[e + 20]);
        HXDebugLog(HX_DBG_DETAIL, "%s: \t\tReceptableID 0x%x", f, page[e + 21]);
        HXDebugLog(HX_DBG_DETAIL, "%s: \t\tSlot       0x%x", f, u16(page, e + 22));
    }
}

// SAS and PCIe IO unit page 0: 20-byte entries from byte 16, NumPhys at 12.
std::uint32_t readIoUnitPage0(const char* f, std::uint32_t ctrlId, std::uint8_t extType, HXPage& page)
{
    const std::uint32_t rval = readPage(ctrlId, page, kExtended, extType, 0, 0, 36);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error getting SAS IO UNIT Page 0: 0x%x", f, rval);
        return rval;
    }
    const unsigned available = page.size() > 16 ? static_cast<unsigned>((page.size() - 16) / 20) : 0;
    HXDebugLog(HX_DBG_DETAIL, "%s: page size 0x%x NumPhys 0x%x available 0x%x", f,
               static_cast<unsigned>(page.size()), page.size() > 12 ? page[12] : 0u, available);
    trimCount(f, page, 12, 16, 20);
    return rval;
}

bool runsIntegratedRaid(const HX_IOC_FACTS_REPLY& facts)
{
    const bool mpiVersion = facts.MsgVersion > 0x0105 || (facts.MsgVersion == 0x0105 && facts.HeaderVersion >= 0x0D00);
    return mpiVersion && (facts.IOCCapabilities & HX_IOC_CAP_INTEGRATED_RAID) != 0;
}

struct ChipRevisions {
    std::uint32_t firstId;
    std::uint32_t lastId;
    const char* texts[4]; // by revision; null where unknown
};

constexpr ChipRevisions kItChips[] = {
    {0xAA, 0xAF, {"A0", "B0", "C0", nullptr}},
    {0xC0, 0xC9, {"A0", "A1", "B0", "C0"}},
    {0xD0, 0xD2, {"A0", "A0", "B0", "C0"}},
    {0xE1, 0xE2, {"A0", nullptr, nullptr, nullptr}},
    {0xE5, 0xE6, {"A0", nullptr, nullptr, nullptr}},
};
constexpr ChipRevisions kIr3Chips[] = {
    {0x90, 0x91, {"A0", "B0", "C0", nullptr}},
    {0x94, 0x97, {"A0", "B0", "C0", nullptr}},
    {0xC0, 0xC9, {"A0", "A1", nullptr, nullptr}},
};

const char* chipText(std::uint32_t deviceId, std::uint32_t revisionId)
{
    auto find = [&](const auto& table) -> const char* {
        for (const ChipRevisions& c : table)
            if (deviceId >= c.firstId && deviceId <= c.lastId && revisionId < 4)
                return c.texts[revisionId];
        return nullptr;
    };
    if constexpr (kIsIT)
        return find(kItChips);
    else
        return find(kIr3Chips);
}

struct StatusName {
    std::uint16_t status;
    const char* text;
};
constexpr StatusName kStatusNames[] = {
    {0x00, "Success"}, {0x01, "Invalid Function"}, {0x02, "IOC Busy"}, {0x03, "Invalid SGL"},
    {0x04, "Internal Error"}, {0x06, "Insufficient Resources"}, {0x07, "Invalid Field"}, {0x08, "Invalid State"},
    {0x09, "Operational State Not Supported"}, {0x0A, "Insufficient Power"}, {0x20, "Invalid Action"},
    {0x21, "Invalid Type"}, {0x22, "Invalid Page"}, {0x23, "Invalid Data"}, {0x24, "No Defaults"},
    {0x25, "Can't Commit"}, {0x40, "Recovered Error"}, {0x42, "Invalid Bus"}, {0x43, "Device Not There"},
    {0x44, "Data Overrun"}, {0x45, "Data Underrun"}, {0x46, "I/O Data Error"}, {0x47, "Protocol Error"},
    {0x48, "Task Terminated"}, {0x49, "Residual Mismatch"},
    {0x4A, kIsIT ? "Task Management Failed" : "Task Managment Failed"}, {0x4B, "IOC Terminated"},
    {0x4C, "Externally Terminated"}, {0xA0, "Diagnostic Buffer Released"},
};

// A capability list ends at pointer 0; a pointer outside the capability
// area, or more entries than the area can hold, ends a looped list too.
constexpr std::uint8_t kCapFirst = 0x40;
constexpr std::uint8_t kCapLast = 0xFC;
constexpr int kMaxCapabilities = 48;
constexpr std::uint8_t kCapPciX = 0x07;
constexpr std::uint8_t kCapPciExpress = 0x10;

} // namespace

std::uint32_t GetIOCFacts(std::uint32_t ctrlId, HX_IOC_FACTS_REPLY* reply)
{
    const char* f = "GetIOCFacts";
    if (reply == nullptr)
        return HX_ERR_NULL_POINTER;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    m.messageFrameSize = kIocFactsFrameBytes;
    m.replyFrameSize = sizeof(HX_IOC_FACTS_REPLY);
    m.replyBytesRead = sizeof(HX_IOC_FACTS_REPLY);
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    m.pMessageFrame[3] = MPI2_FUNCTION_IOC_FACTS;
    std::uint32_t rval = SendMpiIoctl(&m);
    if (rval == HX_SUCCESS) {
        std::memcpy(reply, m.pReplyFrame, sizeof *reply);
        std::uint16_t status = 0;
        std::memcpy(&status, m.pReplyFrame + 14, 2);
        status &= MPI2_IOCSTATUS_MASK;
        if (status != 0)
            rval = HX_MPI_STATUS_BASE + status;
        else if (kIsIT)
            logFactsReply(f, ctrlId, *reply);
    } else if (!kIsIT) {
        HXDebugLog(HX_DBG_ERROR, "IOC Facts rVal :%d\n", static_cast<int>(rval));
    }
    FreeMpiIoctlBuffers(&m);
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval = 0x%x", f, rval);
    return rval;
}

std::uint32_t GetIOCPage0(std::uint32_t ctrlId, HXPage& page)
{
    const char* f = "GetIOCPage0";
    const std::uint32_t rval = readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_IOC, 0, 0, 0, 28);
    if (rval != HX_SUCCESS)
        return rval;
    HXDebugLog(HX_DBG_DETAIL, "%s: *  IOC Page 0 Settings - MPI Adapter 0x%x", f, ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tVendorID - 0x%X", f, u16(page, 12));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tDeviceID - 0x%X", f, u16(page, 14));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tRevisionID - 0x%x", f, page.size() > 16 ? page[16] : 0u);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tClassCode - 0x%X", f, u32(page, 20));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tSubsystemVendorID - 0x%X", f, u16(page, 24));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tSubsystemID - 0x%X", f, u16(page, 26));
    return rval;
}

std::uint32_t GetManufacturingPage0(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 0, 0, 76);
}
std::uint32_t GetManufacturingPage4(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 4, 0, 108);
}
std::uint32_t GetManufacturingPage5(std::uint32_t ctrlId, HXPage& page)
{
    const std::uint32_t rval = readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 5, 0, 32);
    if (rval == HX_SUCCESS)
        trimCount("GetManufacturingPage5", page, 4, 16, 16);
    return rval;
}
std::uint32_t GetManufacturingPage7(std::uint32_t ctrlId, HXPage& page, std::uint8_t action)
{
    const std::uint32_t rval = readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 7, 0, 64, action);
    if (rval == HX_SUCCESS) {
        logManufacturingPage7(ctrlId, page);
        trimCount("GetManufacturingPage7", page, 32, 36, 28);
    }
    return rval;
}
std::uint32_t GetManufacturingPage9(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 9, 0, 356);
}
std::uint32_t GetManufacturingPage10(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 10, 0, 104);
}
std::uint32_t GetManufacturingPage30(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 30, 0, 40);
}
std::uint32_t GetIoUnitPage0(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 0, 0, 20);
}
std::uint32_t GetIOUnitPage7(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 7, 0, 40);
}
std::uint32_t GetIoUnitPage11(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 11, 0, 48);
}
std::uint32_t GetIoUnitPage12(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 12, 0, 88);
}

std::uint32_t GetIOCPage6(std::uint32_t ctrlId, HXPage& page)
{
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetIOCPage6: pCtrl is NULL, ctrlId %d\n", static_cast<int>(ctrlId));
        return HX_ERR_INVALID_CTRL;
    }
    if (!runsIntegratedRaid(ctrl->m_iocFactsReply))
        return HX_ERR_INVALID_CONFIG_PAGE;
    return readPage(ctrlId, page, MPI2_CONFIG_PAGETYPE_IOC, 0, 6, 0, 60);
}

std::uint32_t GetSasIOUnitPage0(std::uint32_t ctrlId, HXPage& page)
{
    return readIoUnitPage0("GetSasIOUnitPage0", ctrlId, MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT, page);
}
std::uint32_t GetSasIOUnitPage1(std::uint32_t ctrlId, HXPage& page)
{
    return readPage(ctrlId, page, kExtended, MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT, 1, 0, 32);
}
std::uint32_t GetPcieIOUnitPage0(std::uint32_t ctrlId, HXPage& page)
{
    return readIoUnitPage0("GetPcieIOUnitPage0", ctrlId, MPI2_CONFIG_EXTPAGETYPE_PCIE_IO_UNIT, page);
}
std::uint32_t GetPcieIOUnitPage1(std::uint32_t ctrlId, HXPage& page)
{
    const char* f = "GetPcieIOUnitPage1";
    const std::uint32_t rval = readPage(ctrlId, page, kExtended, MPI2_CONFIG_EXTPAGETYPE_PCIE_IO_UNIT, 1, 0, 32);
    if (rval == HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL, "%s: success return value 0x%x", f, rval);
    else
        HXDebugLog(HX_DBG_ERROR, "%s: failed return value 0x%x", f, rval);
    return rval;
}
std::uint32_t GetSASPhyPage0(std::uint32_t ctrlId, std::uint8_t phy, HXPage& page)
{
    return readPage(ctrlId, page, kExtended, MPI2_CONFIG_EXTPAGETYPE_SAS_PHY, 0, phy, 32);
}
std::uint32_t GetSASPhyPage1(std::uint32_t ctrlId, std::uint8_t phy, HXPage& page)
{
    return readPage(ctrlId, page, kExtended, MPI2_CONFIG_EXTPAGETYPE_SAS_PHY, 1, phy, 28);
}
std::uint32_t GetIOCExtMfgPage49(std::uint32_t ctrlId, HXPage& page)
{
    const std::uint32_t rval = readPage(ctrlId, page, kExtended, MPI2_CONFIG_EXTPAGETYPE_EXT_MANUFACTURING, 49, 0, 16);
    if (rval == HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL, "%s: Flags 0x%x", "GetIOCExtMfgPage49", u16(page, 8));
    return rval;
}
std::uint32_t GetSecurityPage0(std::uint32_t ctrlId, std::uint8_t slotGroup, std::uint8_t slot, HXPage& page)
{
    const std::uint32_t address = 0x10000000u + (static_cast<std::uint32_t>(slotGroup) << 8) + slot;
    return readPage(ctrlId, page, kExtended, HX_CONFIG_EXTPAGETYPE_SECURITY, 0, address, 4264,
                    MPI2_CONFIG_ACTION_PAGE_READ_NVRAM);
}
std::uint32_t GetEKMHelperExtendedPage(std::uint32_t ctrlId, std::uint8_t pageNumber, HXPage& page)
{
    // The helper page carries key material: its bytes never reach the log.
    return readPage(ctrlId, page, kExtended, HX_CONFIG_EXTPAGETYPE_EKM_HELPER, pageNumber, 0, 16);
}

std::uint32_t SetIOUnitPage1(std::uint32_t ctrlId, HXPage& page)
{
    const char* f = "SetIOUnitPage1";
    if (page.size() < 20)
        page.resize(32);
    if (!kIsIT) {
        if (page[18] == 0)
            page[18] = 60;
        if (page[19] == 0)
            page[19] = 25;
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry ReportDeviceMissingDelay: 0x%x IODeviceMissingDelay: 0x%x", f, page[18],
               page[19]);
    HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, kExtended, MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT, 1, 0, 0);
    std::uint32_t rval = GetConfigPageSize(&icp);
    const std::uint8_t attribute = icp.request.Header.PageType & MPI2_CONFIG_PAGEATTR_MASK;
    if (rval == HX_SUCCESS &&
        (attribute == MPI2_CONFIG_PAGEATTR_CHANGEABLE || attribute == MPI2_CONFIG_PAGEATTR_PERSISTENT)) {
        // The page is written whole: a short write would clear the PHY
        // entries beyond the caller's bytes.
        page.resize(icp.dataLen);
        std::memcpy(page.data() + 4, &icp.request.ExtPageLength, 2);
        page[6] = MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT;
        icp.pData = page;
        rval = WriteConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval: 0x%X", f, rval);
    return rval;
}

std::uint8_t PciBusTypeOfConfigSpace(const std::uint8_t* config)
{
    const char* f = "GetPCIBusType";
    std::uint8_t pointer = config[0x34];
    for (int seen = 0; pointer != 0 && seen < kMaxCapabilities; ++seen) {
        if (pointer < kCapFirst || pointer > kCapLast)
            break;
        const std::uint8_t id = config[pointer];
        if (id == kCapPciX) {
            HXDebugLog(HX_DBG_DETAIL, "%s: PCI X bus type detected!! cap Id %d", f, id);
            return 3;
        }
        if (id == kCapPciExpress) {
            HXDebugLog(HX_DBG_DETAIL, "%s: PCI Express bus type detected!! cap Id %d", f, id);
            return 2;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: PCI cap Id %d", f, id);
        pointer = config[pointer + 1];
    }
    return 1;
}

std::uint32_t GetPCIBusType(std::uint32_t ctrlId, std::uint8_t* busType)
{
    if (busType == nullptr)
        return HX_ERR_NULL_POINTER;
    *busType = 1;
    std::uint8_t config[256] = {};
    const std::uint32_t rval = GetPCIInfoFunc(ctrlId, config, sizeof config);
    if (rval != HX_SUCCESS)
        return rval;
    *busType = PciBusTypeOfConfigSpace(config);
    return HX_SUCCESS;
}

std::uint32_t GetChipName(std::uint32_t deviceId, std::uint32_t revisionId, char* name)
{
    if (name == nullptr)
        return HX_ERR_NULL_POINTER;
    char text[6] = "xx";
    if (const char* known = chipText(deviceId, revisionId))
        std::snprintf(text, sizeof text, "%s", known);
    else
        std::snprintf(text, sizeof text, "X%x", revisionId);
    std::memcpy(name, text, 2);
    return HX_SUCCESS;
}

const char* GetIOCStatusName(std::uint16_t status)
{
    for (const StatusName& s : kStatusNames)
        if (s.status == status)
            return s.text;
    return "";
}

} // namespace quovarn::hadrix::HX_FLAVOUR
