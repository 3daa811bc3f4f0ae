// The SAS topology walk. One walker object lives for one request: it
// writes nodes into its working buffer, remembers every expander (and PCIe
// switch) it met with its visited PHYs, and every drive of the drive list
// it made a node for, so that each expander and each PHY is asked once.
//
// Every write is bounded: a node that does not fit the buffer (or, the
// buffer's offsets being 16-bit, lies beyond 65535) ends the request with
// 0x800C and the length it needed; a 129th expander, PHYs numbered 128 and
// above, and a third path to one device are left out.

#include "hadrix/devices/HxTopology.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhy.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxDiscovery.h"
#include "hadrix/devices/HxPassthru.h"
#include "hadrix/devices/HxPdList.h"
#include "hadrix/enclosures/HxEnclList.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kWorkBytes = kIsIT ? HX_TOPO_WORK_BYTES_IT : HX_TOPO_WORK_BYTES_IR3;
// Node offsets and the length are 16-bit fields.
constexpr std::size_t kMaxOffset = 0xFFFF;

// The work areas of finished walks, kept for the next ones of the thread:
// a drive's information walks the whole topology, once for every drive of
// a list, and a fresh area of IR3's size is a mapping of its own each time.
// A walk inside a walk takes another area.
std::vector<std::vector<std::uint8_t>>& spareWorkAreas()
{
    thread_local std::vector<std::vector<std::uint8_t>> spare;
    return spare;
}
constexpr std::size_t kMaxSpareWorkAreas = 2;
constexpr std::uint32_t kReportGeneralResponse = kIsIT ? 32 : 1032;
[[maybe_unused]] constexpr std::uint32_t kDiscoverResponse = 1032;
constexpr std::uint8_t kSmpFrameRequest = 0x40;
constexpr std::uint8_t kSmpReportGeneral = 0x00;
[[maybe_unused]] constexpr std::uint8_t kSmpDiscover = 0x10;
[[maybe_unused]] constexpr std::uint16_t kManufacturing9PcieWordAt = 14;
[[maybe_unused]] constexpr std::uint16_t kManufacturing9PcieBit = 0x0010;
[[maybe_unused]] constexpr std::uint8_t kManagedSwitchLevelKind = 7;
[[maybe_unused]] constexpr std::uint8_t kSwitchRecordType = 7;
constexpr std::uint8_t kNoPort = 0;

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t get64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
[[maybe_unused]] std::uint64_t be64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

std::uint8_t bit(std::uint32_t word, unsigned from, std::uint8_t to) { return (word >> from) & 1 ? to : 0; }

// Protocol bits of a controller PHY's connection entry (no SATA-host bit).
std::uint8_t protocolFromPhyConnection(std::uint32_t bits)
{
    return static_cast<std::uint8_t>(bit(bits, 6, HX_TOPO_SSP_INITIATOR) | bit(bits, 5, HX_TOPO_STP_INITIATOR) |
                                     bit(bits, 4, HX_TOPO_SMP_INITIATOR) | bit(bits, 9, HX_TOPO_SSP_TARGET) |
                                     bit(bits, 8, HX_TOPO_STP_TARGET) | bit(bits, 7, HX_TOPO_SMP_TARGET) |
                                     bit(bits, 3, HX_TOPO_SATA_DEVICE));
}

// Protocol bits of SMP DISCOVER response bytes 14 and 15.
[[maybe_unused]] std::uint8_t protocolFromDiscover(std::uint8_t initiators, std::uint8_t targets)
{
    return static_cast<std::uint8_t>(bit(initiators, 3, HX_TOPO_SSP_INITIATOR) |
                                     bit(initiators, 2, HX_TOPO_STP_INITIATOR) |
                                     bit(initiators, 1, HX_TOPO_SMP_INITIATOR) | bit(initiators, 0, HX_TOPO_SATA_HOST) |
                                     bit(targets, 3, HX_TOPO_SSP_TARGET) | bit(targets, 2, HX_TOPO_STP_TARGET) |
                                     bit(targets, 1, HX_TOPO_SMP_TARGET) | bit(targets, 0, HX_TOPO_SATA_DEVICE));
}

bool isExpander(std::uint8_t type) { return type == HX_TOPO_EDGE_EXPANDER || type == HX_TOPO_FANOUT_EXPANDER; }
bool isEndDevice(std::uint8_t type) { return type == HX_TOPO_END_DEVICE || type == HX_TOPO_PCIE_END_DEVICE; }

// An expander (or switch) the walk has met.
struct CTopoExpander {
    std::size_t node = 0;         // offset of its node
    bool placed = false;          // the node was written (numPhy > 0)
    std::uint64_t sasAddr = 0;
    std::uint8_t physicalPort = 0; // IT only; IR3 keys by address alone
    std::uint8_t type = 0;
    std::uint8_t numPhy = 0;
    std::uint8_t phyVisited[HX_TOPO_MAX_EXPANDER_PHYS] = {};
    bool visited = false;
};

struct CTopoPd {
    std::size_t node = 0;
    bool visited = false;
};

} // namespace

// The walker of one request.
class CTopologyDiscovery {
public:
    std::uint32_t m_ctrlId = 0;
    std::uint32_t m_status = HX_SUCCESS; // the drive list's result
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_end = HX_TOPO_HEADER_BYTES;
    std::vector<std::uint8_t> m_pdList;
    std::uint32_t m_pdCount = 0;
    std::vector<CTopoPd> m_visited;
    std::vector<CTopoExpander> m_expanders; // at most HX_TOPO_MAX_EXPANDERS
    bool m_overflow = false;
    std::size_t m_needed = 0;

    explicit CTopologyDiscovery(std::uint32_t ctrlId) : m_ctrlId(ctrlId)
    {
        m_pdList.assign(HX_PD_LIST_BYTES, 0);
        m_status = GetPDList(ctrlId, HX_PD_LIST_BYTES, m_pdList.data());
        KR_DRIVE_LIST_HEADER header{};
        std::memcpy(&header, m_pdList.data(), sizeof header);
        m_pdCount = std::min<std::uint32_t>(header.count, 256);
        m_expanders.reserve(HX_TOPO_MAX_EXPANDERS);
        std::vector<std::vector<std::uint8_t>>& spare = spareWorkAreas();
        if (!spare.empty()) {
            m_buffer = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~CTopologyDiscovery()
    {
        std::vector<std::vector<std::uint8_t>>& spare = spareWorkAreas();
        if (spare.size() < kMaxSpareWorkAreas && m_buffer.capacity() != 0) {
            m_buffer.clear();
            spare.push_back(std::move(m_buffer));
        }
    }
    CTopologyDiscovery(const CTopologyDiscovery&) = delete;
    CTopologyDiscovery& operator=(const CTopologyDiscovery&) = delete;

    const KR_DRIVE_LIST_ENTRY* pd(std::uint32_t i) const
    {
        return reinterpret_cast<const KR_DRIVE_LIST_ENTRY*>(m_pdList.data() + sizeof(KR_DRIVE_LIST_HEADER)) + i;
    }
    std::uint8_t* at(std::size_t offset) { return m_buffer.data() + offset; }

    // Room for bytes more at the end; otherwise the walk ends.
    bool reserve(std::size_t bytes)
    {
        if (m_overflow)
            return false;
        if (m_end + bytes > std::min<std::size_t>(m_buffer.size(), kMaxOffset)) {
            HXDebugLog(HX_DBG_ERROR, "%s: Error: node of %u bytes does not fit at offset %u", "CTopologyDiscovery",
                       static_cast<unsigned>(bytes), static_cast<unsigned>(m_end));
            m_overflow = true;
            m_needed = m_end + bytes;
            return false;
        }
        return true;
    }

    // ---- the expander table --------------------------------------------
    int FindExpander(std::uint64_t sasAddr, std::uint8_t port) const
    {
        for (std::size_t i = 0; i < m_expanders.size(); ++i)
            if (m_expanders[i].sasAddr == sasAddr && (!kIsIT || m_expanders[i].physicalPort == port))
                return static_cast<int>(i);
        return -1;
    }
    // The existing entry, or a new one for the node about to be written at
    // the end; -1 when the table is full.
    int AddOrFindExpander(std::uint64_t sasAddr, std::uint8_t port, bool* added)
    {
        *added = false;
        const int found = FindExpander(sasAddr, port);
        if (found >= 0)
            return found;
        if (m_expanders.size() >= HX_TOPO_MAX_EXPANDERS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Error: more than %u expanders, sasAddr: %llx left out", "AddOrFindExpander",
                       static_cast<unsigned>(HX_TOPO_MAX_EXPANDERS), static_cast<unsigned long long>(sasAddr));
            return -1;
        }
        CTopoExpander e;
        e.node = m_end;
        e.sasAddr = sasAddr;
        e.physicalPort = kIsIT ? port : 0;
        m_expanders.push_back(e);
        *added = true;
        return static_cast<int>(m_expanders.size() - 1);
    }
    void SetExpanderPhyVisited(int index, std::uint8_t phy)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_expanders.size()) {
            HXDebugLog(HX_DBG_ERROR, "%s: Error: Phy not found: Phy 0x%x  sasAddr: %llx, physicalPort: %x",
                       "SetExpanderPhyVisited", phy, 0ull, 0u);
            return;
        }
        if (phy < HX_TOPO_MAX_EXPANDER_PHYS)
            m_expanders[static_cast<std::size_t>(index)].phyVisited[phy] = 1;
    }
    void SetExpanderVisited(int index) { m_expanders[static_cast<std::size_t>(index)].visited = true; }
    bool IsExpVisited(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_expanders.size() &&
               m_expanders[static_cast<std::size_t>(index)].visited;
    }
    std::uint8_t IsExpPhyVisited(int index, std::uint8_t phy) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_expanders.size()) {
            HXDebugLog(HX_DBG_ERROR, "%s: expander not found", "IsExpPhyVisited");
            return 255;
        }
        return phy < HX_TOPO_MAX_EXPANDER_PHYS ? m_expanders[static_cast<std::size_t>(index)].phyVisited[phy] : 1;
    }

    // The expander's PHY entry k (only within its numPhy and a written node).
    std::uint8_t* expanderPhy(int index, std::uint8_t phy)
    {
        const CTopoExpander& e = m_expanders[static_cast<std::size_t>(index)];
        if (!e.placed || phy >= e.numPhy)
            return nullptr;
        return at(e.node + HX_TOPO_EXP_PHYS + HX_TOPO_PHY_ENTRY_BYTES * phy);
    }
    void linkPhy(std::uint8_t* entry, std::uint8_t type, std::uint8_t remotePhy, std::size_t offset)
    {
        if (entry == nullptr)
            return;
        entry[HX_TOPO_EPHY_TYPE] = type;
        entry[HX_TOPO_EPHY_REMOTE_PHY] = remotePhy;
        put16(entry + HX_TOPO_EPHY_OFFSET, static_cast<std::uint16_t>(offset));
    }

    // Registers a new expander's node: type, address, numPhy, protocol bits;
    // the node takes 16 + 8 x numPhy bytes (none with 0 PHYs).
    bool placeExpander(int index, std::uint8_t type, std::uint8_t numPhy, std::uint8_t protocol)
    {
        CTopoExpander& e = m_expanders[static_cast<std::size_t>(index)];
        e.type = type;
        e.numPhy = numPhy;
        if (numPhy == 0) {
            HXDebugLog(HX_DBG_WARNING, "%s : number of phys is 0", "CTopologyDiscovery");
            return true;
        }
        const std::size_t bytes = HX_TOPO_EXP_PHYS + HX_TOPO_PHY_ENTRY_BYTES * numPhy;
        if (!reserve(bytes))
            return false;
        e.node = m_end;
        e.placed = true;
        std::uint8_t* n = at(e.node);
        n[HX_TOPO_EXP_TYPE] = type;
        n[HX_TOPO_EXP_NUM_PHY] = numPhy;
        n[HX_TOPO_EXP_PROTOCOL] = protocol;
        put64(n + HX_TOPO_EXP_SAS_ADDRESS, e.sasAddr);
        m_end += bytes;
        return true;
    }
    // The offset the PHY leading to the expander records.
    std::size_t expanderOffset(int index) const
    {
        const CTopoExpander& e = m_expanders[static_cast<std::size_t>(index)];
        return e.placed ? e.node : m_end;
    }

    // ---- end devices -----------------------------------------------------
    int findPd(std::uint64_t sasAddr) const
    {
        for (std::uint32_t i = 0; i < m_pdCount; ++i)
            if (sasAddr != 0 && (pd(i)->sasAddr[0] == sasAddr || pd(i)->sasAddr[1] == sasAddr))
                return static_cast<int>(i);
        return -1;
    }
    std::uint16_t findDeviceId(std::uint64_t sasAddr) const
    {
        const int i = findPd(sasAddr);
        if (i < 0) {
            HXDebugLog(HX_DBG_WARNING, "%s: SAS Address not found in PD list: %016llX ", "FindDeviceID",
                       static_cast<unsigned long long>(sasAddr));
            return 0xFFFF;
        }
        return pd(static_cast<std::uint32_t>(i))->deviceId;
    }
    // The node of the device: the one made for it before (its address
    // added as the next path) or a new one. Its offset, or false when the
    // walk has run out of room.
    bool endDevice(std::uint64_t sasAddr, std::uint8_t protocol, std::size_t* offset)
    {
        const int i = findPd(sasAddr);
        if (i >= 0 && m_visited[static_cast<std::size_t>(i)].visited) {
            *offset = m_visited[static_cast<std::size_t>(i)].node;
            std::uint8_t* n = at(*offset);
            if (get64(n + HX_TOPO_END_SAS_ADDRESS_1) == sasAddr || get64(n + HX_TOPO_END_SAS_ADDRESS_2) == sasAddr)
                return true; // the same path again (a wide port)
            if (n[HX_TOPO_END_COUNT] >= 2) {
                HXDebugLog(HX_DBG_WARNING, "%s: third path %llx of a device not recorded", "CTopologyDiscovery",
                           static_cast<unsigned long long>(sasAddr));
                return true;
            }
            put64(n + HX_TOPO_END_SAS_ADDRESS_2, sasAddr);
            n[HX_TOPO_END_COUNT] = 2;
            return true;
        }
        if (!reserve(HX_TOPO_END_BYTES))
            return false;
        *offset = m_end;
        std::uint8_t* n = at(m_end);
        n[HX_TOPO_END_TYPE] = HX_TOPO_END_DEVICE;
        n[HX_TOPO_END_COUNT] = 1;
        put16(n + HX_TOPO_END_DEVICE_ID, findDeviceId(sasAddr));
        n[HX_TOPO_END_PROTOCOL] = protocol;
        put64(n + HX_TOPO_END_SAS_ADDRESS_1, sasAddr);
        if (i >= 0) {
            m_visited[static_cast<std::size_t>(i)].visited = true;
            m_visited[static_cast<std::size_t>(i)].node = m_end;
        }
        m_end += HX_TOPO_END_BYTES;
        return true;
    }

    std::uint32_t VisitExpander(int index);
    std::uint32_t visitSwitch(int index);
    std::uint32_t visitSasExpander(int index);
    std::uint32_t visitChildren(int index, const std::vector<int>& children);
};

namespace {

// REPORT GENERAL's NUMBER OF PHYS, 0 when it cannot be had.
std::uint8_t GetExpanderNumPhy(CTopologyDiscovery* walker, std::uint64_t sasAddr, std::uint8_t port)
{
    const char* f = "GetExpanderNumPhy";
    const std::uint32_t requestLen = 4;
    std::vector<std::uint8_t> record(sizeof(HX_SMP_CMD) + kReportGeneralResponse + requestLen, 0);
    if (kIsIT) {
        HX_SMP_CMD_EXT head{};
        head.sasAddress = sasAddr;
        head.physicalPort = port;
        head.responseLen = kReportGeneralResponse;
        head.requestLen = requestLen;
        std::memcpy(record.data(), &head, sizeof head);
    } else {
        HX_SMP_CMD head{};
        head.sasAddress = sasAddr;
        head.responseLen = kReportGeneralResponse;
        head.requestLen = requestLen;
        std::memcpy(record.data(), &head, sizeof head);
    }
    std::uint8_t* response = record.data() + sizeof(HX_SMP_CMD);
    std::uint8_t* request = response + kReportGeneralResponse;
    request[0] = kSmpFrameRequest;
    request[1] = kSmpReportGeneral;
    HX_LIB_REQUEST r{};
    r.cmdType = HX_PASSTHRU_CMD_TYPE;
    r.cmd = kIsIT ? HX_SMP_PASSTHRU_EXT : HX_SMP_PASSTHRU;
    r.ctrlId = walker->m_ctrlId;
    r.dataSize = static_cast<std::uint32_t>(record.size());
    r.pData = record.data();
    const std::uint32_t rval = SendSMPPassthru(&r, kIsIT);
    if (rval == HX_ERR_INVALID_CTRL) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid controller", f);
        return 0;
    }
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: SendSMPPassthru failed rval:0x%X", f, rval);
        return 0;
    }
    return response[2] == 0 ? response[9] : 0;
}

#if defined(QUOVARN_HX_IT)
// The managed PCIe switch among the drive list's devices: its address and
// slot count.
bool GetManagedSwitch(CTopologyDiscovery* walker, std::uint64_t* sasAddr, std::uint16_t* slots)
{
    CHXCtrl* ctrl = GetCtrl(walker->m_ctrlId);
    if (ctrl == nullptr)
        return false;
    for (std::uint32_t i = 0; i < walker->m_pdCount; ++i) {
        const HXPdEntry e = GetPdInfoByDeviceId(ctrl, walker->pd(i)->deviceId);
        if (!e || e->enclDeviceId != e->deviceId || e->enclLevelKind != kManagedSwitchLevelKind)
            continue;
        *sasAddr = e->sasAddr[0];
        std::uint8_t found = 0;
        std::uint16_t offset = 0xFFFF;
        std::uint16_t count = 0;
        const std::uint32_t rv = GetEnclSlotCount(walker->m_ctrlId, e->deviceId, nullptr, &found, &offset, nullptr,
                                                  0, nullptr);
        if (rv < 0x100)
            count = static_cast<std::uint16_t>(rv);
        *slots = count;
        return true;
    }
    return false;
}
#endif

} // namespace

std::uint32_t CTopologyDiscovery::visitChildren(int index, const std::vector<int>& children)
{
    std::uint32_t rval = HX_SUCCESS;
    for (std::size_t k = 0; k < children.size(); ++k) {
        const int child = children[k];
        if (child < 0 || m_overflow)
            continue;
        HXDebugLog(HX_DBG_DETAIL, "%s : Cascaded Enclosure: Phy 0x%x AttachedDeviceType 0x%x", "VisitExpander",
                   static_cast<unsigned>(k), m_expanders[static_cast<std::size_t>(child)].type);
        if (!IsExpVisited(child))
            rval = VisitExpander(child);
    }
    (void)index;
    return rval;
}

std::uint32_t CTopologyDiscovery::VisitExpander(int index)
{
    const char* f = "VisitExpander";
    if (index < 0 || static_cast<std::size_t>(index) >= m_expanders.size()) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pTopoEx] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (m_expanders[static_cast<std::size_t>(index)].sasAddr == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: pTopoEx->sasAddr is ZERO ", f);
        return HX_ERR_NULL_POINTER;
    }
    if (GetCtrl(m_ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    SetExpanderVisited(index);
    if (m_expanders[static_cast<std::size_t>(index)].type == HX_TOPO_PCIE_SWITCH)
        return visitSwitch(index);
    return visitSasExpander(index);
}

std::uint32_t CTopologyDiscovery::visitSwitch(int index)
{
#if defined(QUOVARN_HX_IT)
    const char* f = "VisitExpander";
    HX_ENCL_LIST_EXT probe{};
    HX_LIB_REQUEST r{};
    r.ctrlId = m_ctrlId;
    r.dataSize = sizeof probe;
    r.pData = reinterpret_cast<std::uint8_t*>(&probe);
    std::uint32_t rval = GetEnclListFuncExt(m_ctrlId, &r);
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint32_t total = std::max<std::uint32_t>(probe.totalSize, sizeof probe);
    std::vector<std::uint8_t> list(total, 0);
    r.dataSize = total;
    r.pData = list.data();
    rval = GetEnclListFuncExt(m_ctrlId, &r);
    if (rval != HX_SUCCESS)
        return rval;
    CHXCtrl* ctrl = GetCtrl(m_ctrlId);
    HX_ENCL_LIST_EXT head{};
    std::memcpy(&head, list.data(), sizeof head);
    std::size_t at = sizeof head;
    for (std::uint32_t n = 0; n < head.count && at + sizeof(HX_ENCL_INFO_EXT) <= list.size(); ++n) {
        HX_ENCL_INFO_EXT info{};
        std::memcpy(&info, list.data() + at, sizeof info);
        const std::size_t size = std::max<std::size_t>(info.size, sizeof info);
        const std::size_t slotsAt = at + offsetof(HX_ENCL_INFO_EXT, pdIn);
        at += size;
        if (info.enclType != kSwitchRecordType && info.positionKind != kSwitchRecordType)
            continue;
        CTopoExpander& sw = m_expanders[static_cast<std::size_t>(index)];
        // The node was sized by the slot count found before; a record that
        // names more slots cannot widen it.
        const std::uint16_t slots = std::min<std::uint16_t>(info.slotCount, sw.numPhy);
        HXDebugLog(HX_DBG_DETAIL, "%s: pTopoEx->numPhy=%d", f, slots);
        if (slots == 0) {
            HXDebugLog(HX_DBG_DETAIL, "%s: no slots to explore for DevHandle: 0x%x", f, info.deviceId);
            continue;
        }
        for (std::uint16_t s = 0; s < slots && slotsAt + 2u * (s + 1u) <= list.size(); ++s) {
            const std::uint8_t visited = IsExpPhyVisited(index, static_cast<std::uint8_t>(s));
            if (visited == 255)
                return HX_ERR_INVALID_PARAMETER;
            if (visited != 0)
                continue;
            HXDebugLog(HX_DBG_DETAIL, "%s: Expander not visited: slot 0x%x", f, s);
            const std::uint16_t deviceId = get16(list.data() + slotsAt + 2u * s);
            if (deviceId == 0xFFFF)
                continue;
            const HXPdEntry e = GetPdInfoByDeviceId(ctrl, deviceId);
            if (!e)
                continue;
            const std::uint8_t type = GetDeviceType(static_cast<std::uint8_t>(e->deviceInfo & 0x0F), true);
            std::uint8_t* entry = expanderPhy(index, static_cast<std::uint8_t>(s));
            SetExpanderPhyVisited(index, static_cast<std::uint8_t>(s));
            std::size_t offset = m_end;
            if (isEndDevice(type) && !endDevice(e->sasAddr[0], 0, &offset))
                return HX_ERR_INCORRECT_DATA_SIZE;
            linkPhy(entry, type, static_cast<std::uint8_t>(s), offset);
        }
    }
    return HX_SUCCESS;
#else
    (void)index;
    return HX_SUCCESS;
#endif
}

std::uint32_t CTopologyDiscovery::visitSasExpander(int index)
{
    [[maybe_unused]] const char* f = "VisitExpander";
    const CTopoExpander self = m_expanders[static_cast<std::size_t>(index)];
    const std::uint8_t phys = static_cast<std::uint8_t>(std::min<std::size_t>(self.numPhy, HX_TOPO_MAX_EXPANDER_PHYS));
    std::vector<int> children(phys, -1);
#if defined(QUOVARN_HX_IT)
    CHXCtrl* ctrl = GetCtrl(m_ctrlId);
    // The expander's handle: its page 0, walked by handle.
    std::uint16_t handle = HX_FIRST_HANDLE;
    std::uint16_t expHandle = 0;
    bool found = false;
    for (std::uint32_t walked = 0; walked < HX_MAX_WALKED_DEVICES; ++walked) {
        HX_DEVICE_ADDRESS a{};
        a.ctrlId = m_ctrlId;
        a.targetId = handle;
        a.form = HX_PAGE_FORM_GET_NEXT_HANDLE;
        HXPage page;
        const std::uint32_t rv = GetSASExpanderPage0(&a, page);
        if (rv != HX_SUCCESS)
            return rv;
        const std::uint16_t next = static_cast<std::uint16_t>(HxPageField(page, HX_EXP0_DEV_HANDLE, 2));
        if (HxPageField(page, HX_EXP0_SAS_ADDRESS, 8) == self.sasAddr &&
            HxPageField(page, HX_EXP0_PHYSICAL_PORT, 1) == self.physicalPort) {
            expHandle = next;
            found = true;
            HXDebugLog(HX_DBG_DETAIL, "%s: Match found SAS Address expanderDevHandle 0x%x pTopoEx->sasAddr:%llx ", f,
                       expHandle, static_cast<unsigned long long>(self.sasAddr));
            break;
        }
        // A walk that does not move on would never end: after the first
        // page, each handle must be above the one before (a page naming
        // 0xFFFF, the start, again ends it too).
        if (walked != 0 && next <= handle)
            break;
        handle = next;
    }
    if (!found)
        return HX_ERR_DEVICE_NOT_FOUND;
    for (std::uint8_t k = 0; k < phys; ++k) {
        const std::uint8_t visited = IsExpPhyVisited(index, k);
        if (visited == 255)
            return HX_ERR_INVALID_PARAMETER;
        if (visited != 0)
            continue;
        HX_DEVICE_ADDRESS a{};
        a.ctrlId = m_ctrlId;
        a.targetId = expHandle;
        a.phyNum = k;
        a.form = HX_PAGE_FORM_PHY_AND_HANDLE;
        HXPage page1;
        std::uint32_t rv = GetSASExpanderPage1(&a, page1);
        if (rv != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s:GetSASExpanderPage1 failed; rval = 0x%X", f, rv);
            return rv;
        }
        const std::uint32_t info = static_cast<std::uint32_t>(HxPageField(page1, HX_EXP1_ATTACHED_DEVICE_INFO, 4));
        const std::uint16_t attachedHandle = static_cast<std::uint16_t>(HxPageField(page1, HX_EXP1_ATTACHED_DEV_HANDLE, 2));
        const std::uint8_t attachedPhy = static_cast<std::uint8_t>(HxPageField(page1, HX_EXP1_ATTACHED_PHY_IDENTIFIER, 1));
        const std::uint8_t port = static_cast<std::uint8_t>(HxPageField(page1, HX_EXP1_PHYSICAL_PORT, 1));
        const std::uint8_t type = GetDeviceType(static_cast<std::uint8_t>(info & 0x7), false);
        std::uint8_t* entry = expanderPhy(index, k);
        if (entry != nullptr) {
            entry[HX_TOPO_EPHY_TYPE] = type;
            entry[HX_TOPO_EPHY_REMOTE_PHY] = attachedPhy;
        }
        SetExpanderPhyVisited(index, k);
        std::uint64_t address = 0;
        if (isExpander(type)) {
            HX_DEVICE_ADDRESS b{};
            b.ctrlId = m_ctrlId;
            b.targetId = attachedHandle;
            b.form = HX_PAGE_FORM_BY_HANDLE;
            HXPage page0;
            rv = GetSASExpanderPage0(&b, page0);
            if (rv != HX_SUCCESS)
                return rv;
            address = HxPageField(page0, HX_EXP0_SAS_ADDRESS, 8);
        } else {
            HXPdEntry e = GetPdInfoByDeviceHandle(&ctrl->m_pdCache, attachedHandle);
            if (!e)
                e = GetPdInfoByAltDeviceHandle(&ctrl->m_pdCache, attachedHandle);
            if (!e || attachedHandle == 0) {
                HXDebugLog(HX_DBG_DETAIL,
                           "%s: pSasExpPg1->AttachedDevHandle 0x%x not present in the PD list; go to next phy", f,
                           attachedHandle);
                if (entry != nullptr)
                    std::memset(entry, 0, HX_TOPO_PHY_ENTRY_BYTES);
                continue;
            }
            address = e->sasAddr[0];
        }
        const std::uint8_t protocol = TopologyProtocolFromDeviceInfo(info);
#else
    for (std::uint8_t k = 0; k < phys; ++k) {
        const std::uint8_t visited = IsExpPhyVisited(index, k);
        if (visited == 255)
            return HX_ERR_INVALID_PARAMETER;
        if (visited != 0)
            continue;
        HXDebugLog(HX_DBG_DETAIL, "VisitExpander: Before Sending Discover SMP passthru");
        const std::uint32_t requestLen = 12;
        std::vector<std::uint8_t> record(sizeof(HX_SMP_CMD) + kDiscoverResponse + requestLen, 0);
        HX_SMP_CMD head{};
        head.sasAddress = self.sasAddr;
        head.responseLen = kDiscoverResponse;
        head.requestLen = requestLen;
        std::memcpy(record.data(), &head, sizeof head);
        std::uint8_t* response = record.data() + sizeof head;
        std::uint8_t* request = response + kDiscoverResponse;
        request[0] = kSmpFrameRequest;
        request[1] = kSmpDiscover;
        request[9] = k;
        HX_LIB_REQUEST r{};
        r.cmdType = HX_PASSTHRU_CMD_TYPE;
        r.cmd = HX_SMP_PASSTHRU;
        r.ctrlId = m_ctrlId;
        r.dataSize = static_cast<std::uint32_t>(record.size());
        r.pData = record.data();
        const std::uint32_t rv = SendSMPPassthru(&r, false);
        if (rv != HX_SUCCESS)
            return rv;
        if (response[2] != 0)
            continue;
        const std::uint8_t type = GetDeviceType(static_cast<std::uint8_t>((response[12] >> 4) & 0x7), false);
        const std::uint64_t address = be64(response + 24);
        const std::uint8_t attachedPhy = response[32];
        const std::uint8_t protocol = protocolFromDiscover(response[14], response[15]);
        const std::uint8_t port = kNoPort;
        std::uint8_t* entry = expanderPhy(index, k);
        if (entry != nullptr) {
            entry[HX_TOPO_EPHY_TYPE] = type;
            entry[HX_TOPO_EPHY_REMOTE_PHY] = attachedPhy;
        }
        SetExpanderPhyVisited(index, k);
#endif
        std::size_t offset = m_end;
        if (isExpander(type)) {
            bool added = false;
            const int child = AddOrFindExpander(address, port, &added);
            if (child >= 0) {
                if (added && !placeExpander(child, type, GetExpanderNumPhy(this, address, port), protocol))
                    return HX_ERR_INCORRECT_DATA_SIZE;
                // The child's PHY toward this expander leads back here.
                linkPhy(expanderPhy(child, attachedPhy), self.type, k, expanderOffset(index));
                offset = expanderOffset(child);
                children[k] = child;
            } else {
                // An expander beyond the table is left out: nothing points to it.
                if (entry != nullptr)
                    std::memset(entry, 0, HX_TOPO_PHY_ENTRY_BYTES);
                continue;
            }
        } else if (isEndDevice(type)) {
            if (!endDevice(address, protocol, &offset))
                return HX_ERR_INCORRECT_DATA_SIZE;
        }
        if (entry != nullptr)
            put16(entry + HX_TOPO_EPHY_OFFSET, static_cast<std::uint16_t>(offset));
    }
    return visitChildren(index, children);
}

std::uint8_t TopologyProtocolFromDeviceInfo(std::uint32_t info)
{
    return static_cast<std::uint8_t>(bit(info, 6, HX_TOPO_SSP_INITIATOR) | bit(info, 5, HX_TOPO_STP_INITIATOR) |
                                     bit(info, 4, HX_TOPO_SMP_INITIATOR) | bit(info, 3, HX_TOPO_SATA_HOST) |
                                     bit(info, 10, HX_TOPO_SSP_TARGET) | bit(info, 9, HX_TOPO_STP_TARGET) |
                                     bit(info, 8, HX_TOPO_SMP_TARGET) | bit(info, 7, HX_TOPO_SATA_DEVICE));
}

std::uint8_t GetDeviceType(std::uint8_t type, bool isPCIe)
{
    if (!isPCIe) {
        switch (type) {
        case 0: return HX_TOPO_NO_DEVICE;
        case 1: return HX_TOPO_END_DEVICE;
        case 2: return HX_TOPO_EDGE_EXPANDER;
        case 3: return HX_TOPO_FANOUT_EXPANDER;
        default: break;
        }
    } else {
        switch (type) {
        case 0: return HX_TOPO_NO_DEVICE;
        case 1: return HX_TOPO_PCIE_SWITCH;
        case 3: return HX_TOPO_PCIE_END_DEVICE;
        default: break;
        }
    }
    HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid Type Field 0x%x ", "GetDeviceType", type);
    return HX_TOPO_NO_DEVICE;
}

namespace {

// The first pass over the controller's PHYs (and IT's PCIe lanes).
std::uint32_t walkControllerPhys(CTopologyDiscovery& w, const KR_SAS_PHY_CONNECTIONS& phys, std::uint8_t count,
                                 const KR_PCIE_LANE_CONNECTIONS* lanes, std::vector<int>& attachedExpander)
{
    [[maybe_unused]] const char* f = "GetTopologyInfo";
    for (std::uint8_t i = 0; i < count; ++i) {
        std::uint8_t* entry = w.at(HX_TOPO_PHYS_AT + HX_TOPO_PHY_ENTRY_BYTES * i);
        const KR_SAS_PHY_CONNECTION& c = phys.phy[i];
        std::size_t offset = 0;
        if (c.sasAddress != 0) {
            const std::uint8_t type = GetDeviceType(static_cast<std::uint8_t>(c.bits & KR_PHY_DEVICE_TYPE_MASK), false);
            entry[HX_TOPO_CPHY_ATTACHED_PHY] = c.attachedPhyId;
            entry[HX_TOPO_CPHY_TYPE] = type;
            const std::uint8_t port = static_cast<std::uint8_t>((c.bits >> KR_PHY_PORT_SHIFT) & 0x3F);
            const std::uint8_t protocol = protocolFromPhyConnection(c.bits);
            offset = w.m_end;
            if (isExpander(type)) {
                bool added = false;
                const int x = w.AddOrFindExpander(c.sasAddress, port, &added);
                if (x >= 0) {
                    if (added &&
                        !w.placeExpander(x, type, GetExpanderNumPhy(&w, c.sasAddress, port), protocol))
                        return HX_ERR_INCORRECT_DATA_SIZE;
                    w.linkPhy(w.expanderPhy(x, c.attachedPhyId), HX_TOPO_CONTROLLER, i, 0);
                    w.SetExpanderPhyVisited(x, c.attachedPhyId);
                    offset = w.expanderOffset(x);
                    attachedExpander[i] = x;
                } else {
                    std::memset(entry, 0, HX_TOPO_PHY_ENTRY_BYTES);
                    continue;
                }
            } else if (type == HX_TOPO_END_DEVICE) {
                if (!w.endDevice(c.sasAddress, protocol, &offset))
                    return HX_ERR_INCORRECT_DATA_SIZE;
            }
        } else if (lanes != nullptr && i < KR_MAX_PHY_CONNECTIONS && lanes->lane[i].wwid != 0) {
            const KR_PCIE_LANE_CONNECTION& l = lanes->lane[i];
            const std::uint8_t type = GetDeviceType(static_cast<std::uint8_t>((l.typeAndClocking >> 2) & 0x0F), true);
            entry[HX_TOPO_CPHY_ATTACHED_PHY] = HX_TOPO_PCIE_LANE_PHY;
            entry[HX_TOPO_CPHY_TYPE] = type;
            offset = w.m_end;
            if (isEndDevice(type)) {
                if (!w.endDevice(l.wwid, 0, &offset))
                    return HX_ERR_INCORRECT_DATA_SIZE;
            } else if (type == HX_TOPO_PCIE_SWITCH) {
#if defined(QUOVARN_HX_IT)
                std::uint64_t address = 0;
                std::uint16_t slots = 0;
                if (GetManagedSwitch(&w, &address, &slots) && address != 0) {
                    bool added = false;
                    const int x = w.AddOrFindExpander(address, kNoPort, &added);
                    if (x >= 0) {
                        const std::uint8_t numPhy = static_cast<std::uint8_t>(std::min<std::uint16_t>(slots, 0xFF));
                        if (added) {
                            HXDebugLog(HX_DBG_DETAIL, "%s: pTopoEx->numPhy = %d", f, numPhy);
                            if (!w.placeExpander(x, HX_TOPO_PCIE_SWITCH, numPhy, 0))
                                return HX_ERR_INCORRECT_DATA_SIZE;
                        }
                        w.linkPhy(w.expanderPhy(x, i), HX_TOPO_NO_DEVICE, i, 0);
                        w.SetExpanderPhyVisited(x, i);
                        offset = w.expanderOffset(x);
                        attachedExpander[i] = x;
                    }
                }
#endif
            }
        } else {
            entry[HX_TOPO_CPHY_TYPE] = HX_TOPO_NO_DEVICE;
            HXDebugLog(HX_DBG_DETAIL, "%s: attached device type is HX_NO_DEVICE", f);
        }
        put16(entry + HX_TOPO_CPHY_OFFSET, static_cast<std::uint16_t>(offset));
    }
    return HX_SUCCESS;
}

} // namespace

std::uint32_t GetTopologyInfo(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetTopologyInfo";
    const std::uint32_t ctrlId = lplcp->ctrlId;
    // The walker (IT's TopologyConstructor): the drive list first.
    CTopologyDiscovery w(ctrlId);
    if (kIsIT && w.m_status != HX_SUCCESS)
        return w.m_status;

    KR_SAS_PHY_CONNECTIONS phys{};
    std::uint32_t rval = GetSASPhyConnection(ctrlId, &phys);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetSASPhyConnection Failed rval 0x%x", f, rval);
        return rval;
    }
    const std::uint8_t count = static_cast<std::uint8_t>(std::min<std::uint32_t>(phys.count, HX_TOPO_MAX_CTRL_PHYS));
    KR_PCIE_LANE_CONNECTIONS lanes{};
    bool haveLanes = false;
#if defined(QUOVARN_HX_IT)
    HXPage page9;
    const std::uint32_t rv9 = GetManufacturingPage9(ctrlId, page9);
    if (rv9 != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage9 failed rval 0x%x", f, rv9);
    } else if ((HxPageField(page9, kManufacturing9PcieWordAt, 2) & kManufacturing9PcieBit) != 0) {
        rval = GetPCIeLaneConnection(ctrlId, &lanes);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetPCIeLaneConnection Failed rval 0x%x", f, rval);
            return rval;
        }
        haveLanes = true;
    }
#endif
    HXDebugLog(HX_DBG_DETAIL, "%s: maxDataSize : 0x%llx", f, static_cast<unsigned long long>(kWorkBytes));
    w.m_buffer.assign(kWorkBytes, 0);
    w.m_buffer[HX_TOPO_FORMAT_AT] = HX_TOPO_FORMAT;
    w.m_buffer[HX_TOPO_NUM_PHYS_AT] = count;
    w.m_end = HX_TOPO_HEADER_BYTES;
    if (w.m_pdCount == 0)
        HXDebugLog(HX_DBG_DETAIL, "%s: pd count is 0", f);
    w.m_visited.assign(w.m_pdCount, CTopoPd{});

    std::vector<int> attachedExpander(count, -1);
    rval = walkControllerPhys(w, phys, count, haveLanes ? &lanes : nullptr, attachedExpander);
    if (rval == HX_SUCCESS) {
        for (std::uint8_t i = 0; i < count && !w.m_overflow; ++i) {
            const int x = attachedExpander[i];
            if (x < 0)
                continue;
            HXDebugLog(HX_DBG_DETAIL, "%s: Explore Expander: Phy 0x%x : Type 0x%x", f, i,
                       w.m_expanders[static_cast<std::size_t>(x)].type);
            if (!w.IsExpVisited(x)) {
                HXDebugLog(HX_DBG_DETAIL, "%s: Will VisitExpander attached to HBA at Phy 0x%x and port 0x%x", f, i,
                           w.m_expanders[static_cast<std::size_t>(x)].physicalPort);
                rval = w.VisitExpander(x);
            }
        }
    }
    if (w.m_overflow)
        rval = HX_ERR_INCORRECT_DATA_SIZE;

    const std::size_t length = w.m_overflow ? w.m_needed : w.m_end;
    put16(w.at(HX_TOPO_LENGTH_AT), static_cast<std::uint16_t>(std::min<std::size_t>(w.m_end, kMaxOffset)));
    const std::size_t written = w.m_end;
    if (lplcp->dataSize < written) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Data buffer not large enough: Need:%d  Got:%d", f,
                   static_cast<int>(length), static_cast<int>(lplcp->dataSize));
        std::memcpy(lplcp->pData, w.m_buffer.data(), lplcp->dataSize);
        rval = HX_ERR_INCORRECT_DATA_SIZE;
    } else {
        std::memcpy(lplcp->pData, w.m_buffer.data(), written);
    }
    lplcp->dataSize = static_cast<std::uint32_t>(length);
    return rval;
}

std::uint32_t GetTopology(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return GetTopologyInfo(lplcp);
}

int FindConnectedPhy(const std::uint8_t* topology, std::size_t length, std::uint16_t deviceId)
{
    if (topology == nullptr || length < HX_TOPO_HEADER_BYTES)
        return -1;
    std::vector<std::uint64_t> visited;
    // A node offset is followed only when the whole node lies inside.
    auto endMatches = [&](std::size_t offset) {
        return offset >= HX_TOPO_HEADER_BYTES && offset + HX_TOPO_END_BYTES <= length &&
               get16(topology + offset + HX_TOPO_END_DEVICE_ID) == deviceId;
    };
    auto search = [&](auto& self, std::size_t offset) -> bool {
        if (offset < HX_TOPO_HEADER_BYTES || offset + HX_TOPO_EXP_PHYS > length)
            return false;
        const std::uint8_t* node = topology + offset;
        const std::uint64_t address = get64(node + HX_TOPO_EXP_SAS_ADDRESS);
        if (std::find(visited.begin(), visited.end(), address) != visited.end())
            return false;
        if (visited.size() >= HX_PORT_BITMAP_VISITED)
            return false;
        visited.push_back(address);
        const std::uint8_t numPhy = node[HX_TOPO_EXP_NUM_PHY];
        for (std::uint8_t k = 0; k < numPhy; ++k) {
            const std::size_t at = offset + HX_TOPO_EXP_PHYS + HX_TOPO_PHY_ENTRY_BYTES * k;
            if (at + HX_TOPO_PHY_ENTRY_BYTES > length)
                return false;
            const std::uint8_t type = topology[at + HX_TOPO_EPHY_TYPE];
            const std::size_t next = get16(topology + at + HX_TOPO_EPHY_OFFSET);
            if (type == HX_TOPO_END_DEVICE && endMatches(next))
                return true;
            if (isExpander(type) && self(self, next))
                return true;
        }
        return false;
    };
    const std::uint8_t count =
        static_cast<std::uint8_t>(std::min<std::size_t>(topology[HX_TOPO_NUM_PHYS_AT], HX_TOPO_MAX_CTRL_PHYS));
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = topology + HX_TOPO_PHYS_AT + HX_TOPO_PHY_ENTRY_BYTES * i;
        const std::uint8_t type = entry[HX_TOPO_CPHY_TYPE];
        const std::size_t offset = get16(entry + HX_TOPO_CPHY_OFFSET);
        if (type == HX_TOPO_END_DEVICE && endMatches(offset))
            return i;
        if (isExpander(type) && search(search, offset))
            return i;
    }
    return -1;
}

#if !defined(QUOVARN_HX_IT)
std::uint32_t GetConnectedPortBitmap(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t* out)
{
    std::vector<std::uint8_t> buffer(HX_PORT_BITMAP_TOPO_BYTES, 0);
    HX_LIB_REQUEST r{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_GET_TOPOLOGY;
    r.ctrlId = ctrlId;
    r.dataSize = HX_PORT_BITMAP_TOPO_BYTES;
    r.pData = buffer.data();
    // Whatever the walk left in the buffer is searched.
    (void)GetTopologyInfo(&r);
    const std::size_t length = std::min<std::size_t>(get16(buffer.data() + HX_TOPO_LENGTH_AT), buffer.size());
    const int phy = FindConnectedPhy(buffer.data(), length, deviceId);
    // The byte holds the PHYs 0-7 only.
    if (phy < 0 || phy >= 8)
        return HX_ERR_DEVICE_NOT_FOUND;
    if (out != nullptr)
        *out = static_cast<std::uint8_t>(1u << phy);
    return HX_SUCCESS;
}
#endif

void RegisterTopologyHandlers(HXDispatchTable& table) { table.install(HX_CTRL_CMD_TYPE, HX_GET_TOPOLOGY, GetTopology); }

} // namespace quovarn::hadrix::HX_FLAVOUR
