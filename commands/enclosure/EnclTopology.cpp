// The SAS topology walk behind the controller (SMP REPORT GENERAL and
// DISCOVER, depth first from the controller's PHYs) that finds the
// expanders serving each enclosure, and the PHY error counters of those
// expanders (SMP REPORT PHY ERROR LOG).

#include "commands/enclosure/ShowEncInfoCp.h"

#include "commands/energypack/BbuShared.h"
#include "cvfdata/records/KrPhys.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"

#include <cstring>
#include <memory>

namespace quovarn {

namespace {

constexpr std::uint32_t kOpPdList = 0x02010000;
constexpr std::uint32_t kOpPhyConnections = 0x07010000;
constexpr std::uint32_t kPdListProbe = 32;
constexpr std::size_t kPdListHeader = 8, kPdListEntry = 24;
constexpr std::uint32_t kSmpResponseBytes = 1032;
constexpr std::size_t kMaxExpanders = 128;
constexpr std::size_t kMaxMapEntries = 128;
constexpr std::size_t kPhyMarks = 128;
constexpr std::uint16_t kNoDevice = 0xFFFF; // no device id takes it
// The room the walk's records may take, and what each takes of it.
constexpr std::size_t kWorkArea = 150856;
constexpr std::size_t kControllerArea = kMaxPhys * 7;
constexpr std::size_t kExpanderNodeBytes = 27, kExpanderPhyBytes = 6, kEndDeviceBytes = 21;

enum : std::uint8_t { kNodeNone = 0, kNodeController = 1, kNodeExpander = 2, kNodeFanout = 3, kNodeEnd = 4 };

std::uint64_t be64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

std::uint32_t be32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint64_t le64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

std::uint8_t mapDeviceType(std::uint32_t attached)
{
    switch (attached) {
    case 1:
        return kNodeEnd;
    case 2:
        return kNodeExpander;
    case 3:
        return kNodeFanout;
    default:
        return kNodeNone;
    }
}

bool isExpanderNode(std::uint8_t type) { return type == kNodeExpander || type == kNodeFanout; }

// Protocol flags of a PHY connection entry's device-information word.
std::uint8_t setPhyProtocolFlags(std::uint32_t word)
{
    std::uint8_t f = 0;
    f |= (word >> 6 & 1) << 0; // SSP initiator
    f |= (word >> 5 & 1) << 1; // STP initiator
    f |= (word >> 4 & 1) << 2; // SMP initiator
    f |= (word >> 9 & 1) << 4; // SSP target
    f |= (word >> 8 & 1) << 5; // STP target
    f |= (word >> 7 & 1) << 6; // SMP target
    f |= (word >> 3 & 1) << 7; // SATA device
    return f;
}

// Protocol flags of a DISCOVER response.
std::uint8_t setDiscoverProtocolFlags(const std::uint8_t* r)
{
    std::uint8_t f = 0;
    f |= (r[14] >> 3 & 1) << 0;
    f |= (r[14] >> 2 & 1) << 1;
    f |= (r[14] >> 1 & 1) << 2;
    f |= (r[14] >> 0 & 1) << 3;
    f |= (r[15] >> 3 & 1) << 4;
    f |= (r[15] >> 2 & 1) << 5;
    f |= (r[15] >> 1 & 1) << 6;
    f |= (r[15] >> 0 & 1) << 7;
    return f;
}

constexpr std::uint8_t kTargetRoles = 0x10 | 0x20 | 0x80; // SSP target, STP target, SATA device

} // namespace

struct ShowEncInfoCp::Walk {
    struct Link {
        std::uint8_t type = kNodeNone; // of the attached node; 1 the controller
        std::uint8_t attachedPhy = 0;
        long node = -1;                // the attached node; -1 none or the controller
    };
    struct Node {
        std::uint8_t type = kNodeNone;
        std::uint8_t phyCount = 0;
        std::uint8_t protocol = 0;
        std::uint64_t sasAddress = 0;
        std::uint64_t logicalId = 0;
        std::uint16_t enclId = kNoDevice;
        std::uint16_t zoning = 0;
        std::uint16_t port = 0;
        std::vector<Link> phys;        // expanders
        std::uint8_t addressCount = 0; // end devices
        std::uint16_t deviceId = kNoDevice;
        std::uint64_t addresses[2] = {0, 0};
    };
    struct Visit {
        long node = -1;
        bool visited = false;
        std::uint16_t port = 0;
    };
    struct Expander {
        long node = -1;
        std::uint64_t sasAddress = 0;
        std::uint8_t discovered[kPhyMarks] = {};
        bool visited = false;
    };

    std::vector<std::uint8_t> pdList;
    std::uint32_t pdCount = 0;
    std::vector<Visit> visits;
    std::vector<Node> nodes;
    std::size_t used = kControllerArea;
    std::vector<Expander> expanders;
    std::vector<ExpanderMapEntry>* map = nullptr;

    std::uint16_t entryDeviceId(std::uint32_t i) const
    {
        const std::uint8_t* e = pdList.data() + kPdListHeader + kPdListEntry * i;
        return static_cast<std::uint16_t>(e[0] | e[1] << 8);
    }
    std::uint16_t entryEnclId(std::uint32_t i) const
    {
        const std::uint8_t* e = pdList.data() + kPdListHeader + kPdListEntry * i;
        return static_cast<std::uint16_t>(e[2] | e[3] << 8);
    }
    bool entryHas(std::uint32_t i, std::uint64_t address) const
    {
        const std::uint8_t* e = pdList.data() + kPdListHeader + kPdListEntry * i;
        return le64(e + 8) == address || le64(e + 16) == address;
    }

    // A new node, when the work area has room for it; -1 otherwise.
    long addNode(const Node& n, std::size_t bytes)
    {
        if (used + bytes > kWorkArea)
            return -1;
        used += bytes;
        nodes.push_back(n);
        return static_cast<long>(nodes.size() - 1);
    }
    long cursor() const { return static_cast<long>(nodes.size()); }
    bool isNode(long node) const { return node >= 0 && node < cursor(); }
    // A new expander node for the mark findExpander made; the mark goes
    // again when the work area is full.
    long addExpander(const Node& n)
    {
        const long node = addNode(n, kExpanderNodeBytes + kExpanderPhyBytes * n.phys.size());
        if (node < 0 && !expanders.empty())
            expanders.pop_back();
        return node;
    }

    Expander* findMark(std::uint64_t address)
    {
        for (Expander& e : expanders)
            if (e.sasAddress == address)
                return &e;
        return nullptr;
    }
    // The node of a known expander, or the cursor for a new one (-1 when
    // the expander table is full).
    long findExpander(std::uint64_t address)
    {
        if (Expander* e = findMark(address))
            return e->node;
        if (expanders.size() >= kMaxExpanders)
            return -1;
        Expander e;
        e.node = cursor();
        e.sasAddress = address;
        expanders.push_back(e);
        return e.node;
    }
    void setExpanderPhyVisited(std::uint8_t phy, std::uint64_t address)
    {
        Expander* e = findMark(address);
        if (e != nullptr && phy < kPhyMarks)
            e->discovered[phy] = 1;
    }
    bool isExpPhyVisited(std::uint8_t phy, std::uint64_t address)
    {
        Expander* e = findMark(address);
        return e != nullptr && phy < kPhyMarks && e->discovered[phy] != 0;
    }
    bool isExpVisited(std::uint64_t address)
    {
        Expander* e = findMark(address);
        return e != nullptr && e->visited;
    }
    void setExpanderVisited(std::uint64_t address)
    {
        if (Expander* e = findMark(address))
            e->visited = true;
    }
    long findIfVisited(std::uint64_t address, std::uint16_t port)
    {
        for (std::uint32_t i = 0; i < pdCount; ++i) {
            if (!entryHas(i, address))
                continue;
            if (visits[i].visited && visits[i].port == port)
                return visits[i].node;
            visits[i] = {cursor(), true, port};
            return cursor();
        }
        return cursor();
    }
    std::uint16_t findDeviceID(std::uint64_t address, std::uint64_t logicalId, std::uint16_t port) const
    {
        for (std::uint32_t i = 0; i < pdCount; ++i)
            if (entryHas(i, address))
                return entryDeviceId(i);
        for (const ExpanderMapEntry& m : *map)
            if (m.port == port && m.logicalId == logicalId)
                return m.enclId;
        return kNoDevice;
    }
    bool isValidToAddThisDevice(std::uint16_t enclId, std::uint64_t logicalId, std::uint64_t address,
                                std::uint16_t port) const
    {
        bool listed = false;
        for (std::uint32_t i = 0; i < pdCount && !listed; ++i)
            listed = entryDeviceId(i) == entryEnclId(i) && entryDeviceId(i) == enclId;
        if (!listed)
            return false;
        for (const ExpanderMapEntry& m : *map)
            if (m.logicalId == logicalId && m.sasAddress == address && m.port == port)
                return false;
        return true;
    }
    // The PHY entry of a node for an attached PHY identifier; null when the
    // node has no such PHY.
    Link* phyOf(long node, std::uint8_t phy)
    {
        if (!isNode(node) || phy >= nodes[node].phys.size())
            return nullptr;
        return &nodes[node].phys[phy];
    }
};

int ShowEncInfoCp::readPdList(CpController* controller, Walk& walk)
{
    std::vector<std::uint8_t> probe(kPdListProbe, 0);
    // The first read takes the list's head: a list of no drives is shorter
    // than the probe.
    DcmdCvfDpParams first(kOpPdList, 0, 0, 0, probe.data(), kPdListProbe, 0, 0);
    first.setLeastAnswer(kPdListHeader);
    int status = controller->getController()->execute(&first);
    if (status != 0)
        return status;
    const std::uint32_t size = static_cast<std::uint32_t>(probe[0] | probe[1] << 8 | probe[2] << 16) |
                               static_cast<std::uint32_t>(probe[3]) << 24;
    const std::uint32_t count = static_cast<std::uint32_t>(probe[4] | probe[5] << 8 | probe[6] << 16) |
                                static_cast<std::uint32_t>(probe[7]) << 24;
    // The count is the firmware's: it must fit the list size the firmware
    // reports, computed without wrapping.
    const std::uint64_t length = std::uint64_t(count) * kPdListEntry + kPdListHeader;
    if (length > size || length > UINT32_MAX)
        return -1;
    walk.pdList.assign(length, 0);
    // The list may have shrunk since the probe: its head and the entries of
    // its own count must have come.
    DcmdCvfDpParams second(kOpPdList, 0, 0, 0, walk.pdList.data(), static_cast<std::uint32_t>(length), 0, 0);
    second.setLeastAnswer(kPdListHeader);
    status = controller->getController()->execute(&second);
    if (status != 0)
        return status;
    const std::uint32_t again = static_cast<std::uint32_t>(walk.pdList[4] | walk.pdList[5] << 8 |
                                                           walk.pdList[6] << 16) |
                                static_cast<std::uint32_t>(walk.pdList[7]) << 24;
    walk.pdCount = again < count ? again : count;
    if (std::uint64_t(walk.pdCount) * kPdListEntry + kPdListHeader > second.getAnswered())
        return shortAnswerFound();
    return 0;
}

int ShowEncInfoCp::GetExpanderNumPhy(CpController* controller, std::uint64_t sasAddress, std::uint64_t* logicalId,
                                     std::uint8_t* zoning)
{
    std::uint8_t request[4] = {0x40, 0x00, 0x11, 0x00};
    std::unique_ptr<std::uint8_t[]> response(new std::uint8_t[kSmpResponseBytes]());
    SMPCvfDpParams smp(7, sasAddress, 3, request, response.get(), sizeof request, kSmpResponseBytes, 0x00, 0x40, 0, 0,
                       0, 0, 0);
    const int status = controller->getController()->execute(&smp);
    if (status != 0)
        return 0;
    const std::uint8_t* r = response.get();
    *logicalId = be64(r + 12);
    *zoning = r[36] & 1;
    debugPrint(4,
               "ShwEncCp::GetExpanderNumPhy - zoningEnabled:%d zoningSupported:%d physicalPresenceAsserted:%d "
               "physicalPresenceSupported:%d zoneLocked:%d numZoneGroups:%d",
               r[36] & 1, r[36] >> 1 & 1, r[36] >> 2 & 1, r[36] >> 3 & 1, r[36] >> 4 & 1, r[36] >> 6 & 3);
    return r[9];
}

int ShowEncInfoCp::VisitExpander(Walk& walk, std::size_t node, CpController* controller)
{
    const std::uint64_t self = walk.nodes[node].sasAddress;
    walk.setExpanderVisited(self);
    const std::size_t phys = walk.nodes[node].phys.size();
    int result = 0;
    for (std::size_t p = 0; p < phys; ++p) {
        const auto phy = static_cast<std::uint8_t>(p);
        if (walk.isExpPhyVisited(phy, self))
            continue;
        std::uint8_t request[12] = {0x40, 0x10};
        request[9] = phy;
        std::unique_ptr<std::uint8_t[]> response(new std::uint8_t[kSmpResponseBytes]());
        SMPCvfDpParams smp(7, self, 3, request, response.get(), sizeof request, kSmpResponseBytes, 0x10, 0x40, 0, 0,
                           0, 0, 0);
        const int status = controller->getController()->execute(&smp);
        if (status != 0) {
            catalogueText(1, "Return Code:");
            catalogueLine(3, status);
            return status;
        }
        const std::uint8_t* r = response.get();
        const std::uint8_t type = mapDeviceType(r[12] >> 4 & 7);
        const std::uint8_t attachedPhy = r[32];
        const std::uint64_t address = be64(r + 24);
        walk.nodes[node].phys[p].type = type;
        walk.nodes[node].phys[p].attachedPhy = attachedPhy;
        walk.setExpanderPhyVisited(phy, self);
        const Walk::Node here = walk.nodes[node];
        if (isExpanderNode(type)) {
            const long child = walk.findExpander(address);
            if (child == walk.cursor()) {
                Walk::Node n;
                n.type = type;
                n.sasAddress = address;
                n.protocol = setDiscoverProtocolFlags(r);
                std::uint8_t zoning = 0;
                n.phyCount = static_cast<std::uint8_t>(GetExpanderNumPhy(controller, address, &n.logicalId, &zoning));
                n.zoning = zoning;
                n.port = here.port;
                n.phys.resize(n.phyCount < kPhyMarks ? n.phyCount : kPhyMarks);
                if (walk.addExpander(n) < 0)
                    continue;
            }
            if (Walk::Link* back = walk.phyOf(child, attachedPhy))
                *back = {here.type, phy, static_cast<long>(node)};
            walk.nodes[node].phys[p].node = walk.isNode(child) ? child : -1;
        } else if (type == kNodeEnd) {
            long end = walk.findIfVisited(address, here.port);
            if (end == walk.cursor()) {
                Walk::Node n;
                n.type = kNodeEnd;
                n.deviceId = walk.findDeviceID(address, here.logicalId, here.port);
                n.protocol = setDiscoverProtocolFlags(r);
                n.addressCount = 1;
                n.addresses[0] = address;
                end = walk.addNode(n, kEndDeviceBytes);
                const bool virtualPhy = (r[43] & 0x80) != 0;
                if (end >= 0 && virtualPhy &&
                    ((n.protocol & kTargetRoles) != 0 ||
                     walk.isValidToAddThisDevice(n.deviceId, here.logicalId, here.sasAddress, here.port)) &&
                    walk.map->size() < kMaxMapEntries) {
                    walk.nodes[node].enclId = n.deviceId;
                    ExpanderMapEntry m{};
                    m.sasAddress = here.sasAddress;
                    m.logicalId = here.logicalId;
                    m.enclId = n.deviceId;
                    m.phyCount = here.phyCount;
                    m.port = here.port;
                    m.zoning = static_cast<std::uint8_t>(here.zoning);
                    debugPrint(4,
                               "ShwEncCp::VisitExpander - Setting expander map table - Index:%d EnclId:%d "
                               "SASAddr:0x%llx NumPhys:%d ZoningEnabled:%d",
                               static_cast<int>(walk.map->size()), m.enclId,
                               static_cast<unsigned long long>(m.sasAddress), m.phyCount, m.zoning);
                    walk.map->push_back(m);
                }
            } else if (walk.isNode(end) && walk.nodes[end].addressCount == 1) {
                walk.nodes[end].addresses[1] = address;
                walk.nodes[end].addressCount = 2;
            }
            walk.nodes[node].phys[p].node = walk.isNode(end) ? end : -1;
        }
    }
    for (std::size_t p = 0; p < phys; ++p) {
        const Walk::Link link = walk.nodes[node].phys[p];
        if (!isExpanderNode(link.type) || !walk.isNode(link.node) || !isExpanderNode(walk.nodes[link.node].type) ||
            walk.isExpVisited(walk.nodes[link.node].sasAddress))
            continue;
        result = VisitExpander(walk, static_cast<std::size_t>(link.node), controller);
    }
    return result;
}

int ShowEncInfoCp::getTopology(CpController* controller)
{
    debugPrint(3, "Entering ShowEncInfoCp::getTopology");
    expanderMap_.clear();
    Walk walk;
    walk.map = &expanderMap_;
    int status = readPdList(controller, walk);
    if (status != 0)
        return status;
    auto table = std::make_unique<KrPhyConnections>();
    std::memset(table.get(), 0, sizeof *table);
    status = bbu::sendDcmd(controller, kOpPhyConnections, reinterpret_cast<std::uint8_t*>(table.get()),
                           sizeof *table);
    if (status != 0)
        return status;
    walk.visits.assign(walk.pdCount, Walk::Visit());
    const std::uint32_t phys = table->count < kMaxPhys ? table->count : kMaxPhys;
    std::vector<Walk::Link> controllerPhys(phys);
    for (std::uint32_t i = 0; i < phys; ++i) {
        const KrPhyConnection& e = table->entry[i];
        if (e.sasAddress == 0)
            continue;
        const std::uint8_t attachedPhy = e.attachedPhyId;
        const std::uint8_t type = mapDeviceType(e.portInfo & 7);
        controllerPhys[i].type = type;
        controllerPhys[i].attachedPhy = attachedPhy;
        const auto port = static_cast<std::uint16_t>((e.portInfo >> kPhyPortShift) & kPhyPortMask);
        if (isExpanderNode(type)) {
            long node = walk.findExpander(e.sasAddress);
            if (node == walk.cursor()) {
                Walk::Node n;
                n.type = type;
                n.sasAddress = e.sasAddress;
                n.port = port;
                std::uint8_t zoning = 0;
                n.phyCount = static_cast<std::uint8_t>(GetExpanderNumPhy(controller, e.sasAddress, &n.logicalId, &zoning));
                n.zoning = zoning;
                n.protocol = setPhyProtocolFlags(e.portInfo);
                n.phys.resize(n.phyCount < kPhyMarks ? n.phyCount : kPhyMarks);
                node = walk.addExpander(n);
            }
            if (Walk::Link* link = walk.phyOf(node, attachedPhy))
                *link = {kNodeController, static_cast<std::uint8_t>(i), -1};
            if (walk.isNode(node))
                walk.setExpanderPhyVisited(attachedPhy, e.sasAddress);
            controllerPhys[i].node = walk.isNode(node) ? node : -1;
        } else if (type == kNodeEnd) {
            long end = walk.findIfVisited(e.sasAddress, port);
            if (end == walk.cursor()) {
                Walk::Node n;
                n.type = kNodeEnd;
                n.deviceId = walk.findDeviceID(e.sasAddress, 0, port);
                n.addressCount = 1;
                n.addresses[0] = e.sasAddress;
                n.protocol = setPhyProtocolFlags(e.portInfo);
                end = walk.addNode(n, kEndDeviceBytes);
            } else if (walk.isNode(end) && walk.nodes[end].addressCount == 1) {
                walk.nodes[end].addresses[1] = e.sasAddress;
                walk.nodes[end].addressCount = 2;
            }
            controllerPhys[i].node = walk.isNode(end) ? end : -1;
        }
    }
    int result = 0;
    for (const Walk::Link& link : controllerPhys) {
        if (!isExpanderNode(link.type) || !walk.isNode(link.node) ||
            walk.isExpVisited(walk.nodes[link.node].sasAddress))
            continue;
        result = VisitExpander(walk, static_cast<std::size_t>(link.node), controller);
    }
    return result;
}

void ShowEncInfoCp::parsePhyErrorLog(const std::uint8_t* response, std::uint32_t counters[4])
{
    for (int i = 0; i < 4; ++i)
        counters[i] = be32(response + 12 + 4 * i);
}

void ShowEncInfoCp::crtPhyErrCntrRow(std::uint16_t enclId, std::uint8_t phy, const std::uint32_t counters[4],
                                     json::Object& row)
{
    row["EID"] = json::Number(enclId);
    row["PNO"] = json::Number(phy);
    row["InDwdCnt"] = json::Number(counters[0]);
    row["RnDiErCnt"] = json::Number(counters[1]);
    row["LsDwSyCnt"] = json::Number(counters[2]);
    row["PRstPrbCnt"] = json::Number(counters[3]);
}

} // namespace quovarn
