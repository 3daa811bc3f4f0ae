// Connector names of an HBA's drives: the connector, PHY-connection and
// PCIe lane tables the library emulates (request 6/3), the name of the
// connectors that reach a drive through each path with the path's width,
// the two paths' names joined, and the legends of the PHY and lane tables.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hadrix/core/HxDcmdRecord.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

using quovarn::hadrix::HX_DCMD_INPUT_S;
using quovarn::hadrix::KR_CTRL_INFO;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

constexpr std::uint8_t kDcmdPassthru = 3;
constexpr std::uint8_t kDirectionRead = 2;
constexpr std::uint8_t kInterfaceNvme = 5;
constexpr std::uint8_t kNoConnector = 0xFF;
constexpr std::size_t kPathNameBytes = 50;
// Controller information bits.
constexpr std::uint8_t kMoreThan8Phys = 0x04;   // byte 1506
constexpr std::uint8_t kMoreThan16Phys = 0x04;  // byte 2027
constexpr std::uint8_t kNvmeLinkWidths = 0x04;  // byte 2123
// Enclosure list fields that decide whether a width is shown.
constexpr std::uint8_t kEnclTypeSgpio = 3;

// One table through request 6/3: a new zero-filled record the caller owns.
template <class Table>
int fetchTable(int kind, std::uint32_t ctrlId, std::uint32_t opcode, Table** out)
{
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::unique_ptr<Table> table(new (std::nothrow) Table());
    if (!table)
        return -1;
    HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    input.dataTransferLength = sizeof(Table);
    input.opcode = opcode;
    input.mbox[4] = kDirectionRead; // byte 12 of the record
    input.pData = reinterpret_cast<std::uint8_t*>(table.get());
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PASSTHRU_CMD_TYPE, kDcmdPassthru, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    r.cmdParam_1b[0] = 1;
    const int result = send(dp, r);
    if (result != 0)
        return result;
    *out = table.release();
    return 0;
}

// Appends text when it fits whole into the buffer (kept terminated).
bool appendWhole(char* buffer, std::size_t size, const std::string& text)
{
    const std::size_t used = std::strlen(buffer);
    if (used + text.size() + 1 > size)
        return false;
    std::memcpy(buffer + used, text.c_str(), text.size() + 1);
    return true;
}

// The text into out: whole when it fits, else cut after the last whole
// name that fits (names are joined by " & "), always terminated.
void fitText(const std::string& text, char* out, std::size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return;
    std::string kept = text;
    if (kept.size() + 1 > outSize) {
        std::size_t cut = std::string::npos;
        for (std::size_t at = text.find(" & "); at != std::string::npos && at + 1 <= outSize;
             at = text.find(" & ", at + 1))
            cut = at;
        kept = cut != std::string::npos ? text.substr(0, cut) : text.substr(0, outSize - 1);
    }
    std::memcpy(out, kept.c_str(), kept.size() + 1);
}

bool drivePorts(const KR_CTRL_INFO& info, const KrPdInfo& pd, std::uint8_t ports[2])
{
    if ((info.phyFlags & kMoreThan16Phys) != 0) {
        ports[0] = pd.portNumber[0];
        ports[1] = pd.portNumber[1];
        return true;
    }
    if ((info.adapterOperations[2] & kMoreThan8Phys) != 0) {
        ports[0] = pd.connectedPortBitmap & 0x0F;
        ports[1] = pd.connectedPortBitmap >> 4;
        return true;
    }
    return false;
}

} // namespace

int ITUtils::getConnectors(int kind, std::uint32_t ctrlId, KR_SAS_CONNECTORS** out)
{
    debugPrint(3, "Entering ITUtils::getConnectors");
    const int result = fetchTable(kind, ctrlId, quovarn::hadrix::KR_DCMD_SAS_CONFIG_GET_CONNECTORS, out);
    debugPrint(3, "Exiting ITUtils::getConnectors retCode=%d", result);
    return result;
}

int ITUtils::getSASPhyConnections(int kind, std::uint32_t ctrlId, KR_SAS_PHY_CONNECTIONS** out)
{
    debugPrint(3, "Entering ITUtils::getSASPhyConnections");
    const int result = fetchTable(kind, ctrlId, quovarn::hadrix::KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, out);
    debugPrint(3, "Exiting ITUtils::getSASPhyConnections retCode=%d", result);
    return result;
}

int ITUtils::getPCIELaneConnections(int kind, std::uint32_t ctrlId, KR_PCIE_LANE_CONNECTIONS** out)
{
    debugPrint(3, "Entering ITUtils::getPCIELaneConnections");
    const int result = fetchTable(kind, ctrlId, quovarn::hadrix::KR_DCMD_PCIE_LANE_CONNECTIONS, out);
    debugPrint(3, "Exiting ITUtils::getPCIELaneConnections retCode=%d", result);
    return result;
}

int ITUtils::getConnectorNameStr(int kind, std::uint32_t ctrlId, std::uint8_t index, std::string* out)
{
    debugPrint(3, "Entering ITUtils::getConnectorNameStr");
    if (out == nullptr)
        return -1;
    KR_SAS_CONNECTORS* table = nullptr;
    const int result = getConnectors(kind, ctrlId, &table);
    if (result != 0)
        return result;
    std::unique_ptr<KR_SAS_CONNECTORS> owned(table);
    // The table has room for 8 connectors, whatever its count says.
    const std::size_t count = std::min<std::size_t>(table->count & 0xFF, ITU_MAX_CONNECTORS);
    if (index >= count)
        return -1;
    const char* name = table->connector[index].connectorName;
    *out = std::string(name, strnlen(name, sizeof table->connector[index].connectorName));
    debugPrint(3, "Exiting ITUtils::getConnectorNameStr");
    return 0;
}

int ITUtils::splitConnectorName(const char* name, int* first, int* second)
{
    int numbers[2] = {-1, -1};
    int found = 0;
    bool ok = name != nullptr;
    const char* p = name;
    while (ok && *p != '\0') {
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            // Nothing may follow the second number.
            ok = found < 2;
            ++p;
            continue;
        }
        long value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = std::min<long>(value * 10 + (*p - '0'), 0x7FFFFFFF);
            ++p;
        }
        if (found == 2) {
            ok = false;
            break;
        }
        numbers[found++] = static_cast<int>(value);
    }
    ok = ok && found == 2 && numbers[0] != numbers[1];
    if (!ok) {
        if (first != nullptr)
            *first = -1;
        return 1;
    }
    if (first != nullptr)
        *first = numbers[0];
    if (second != nullptr)
        *second = numbers[1];
    return 0;
}

void ITUtils::sortConnectorName(const char* name1, const char* name2, char* out, std::size_t outSize)
{
    const std::string a = name1 != nullptr ? name1 : "";
    const std::string b = name2 != nullptr ? name2 : "";
    int firstA = -1, firstB = -1, second = -1;
    const bool splitA = splitConnectorName(a.c_str(), &firstA, &second) == 0;
    const bool splitB = splitConnectorName(b.c_str(), &firstB, &second) == 0;
    if (splitA && splitB) {
        fitText(firstB < firstA ? b + " & " + a : a + " & " + b, out, outSize);
        return;
    }
    if (!a.empty() && !b.empty())
        fitText(std::strcmp(b.c_str(), a.c_str()) < 0 ? b + " & " + a : a + " & " + b, out, outSize);
    else if (!a.empty())
        fitText(a, out, outSize);
    else if (!b.empty())
        fitText(b, out, outSize);
}

int ITUtils::getConnectorName(int kind, std::uint32_t ctrlId, std::uint8_t portNumber, char* name,
                              std::size_t nameSize, bool enclosureFlag, const KR_CTRL_INFO* info, const KrPdInfo* pd)
{
    debugPrint(3, "Entering ITUtils::getConnectorName");
    if (name == nullptr || nameSize == 0 || info == nullptr || pd == nullptr)
        return -1;
    name[nameSize - 1] = '\0';
    KR_SAS_CONNECTORS* connectors = nullptr;
    int result = getConnectors(kind, ctrlId, &connectors);
    if (result != 0)
        return result;
    std::unique_ptr<KR_SAS_CONNECTORS> ownedConnectors(connectors);

    std::vector<std::uint8_t> indexes;
    indexes.reserve(ITU_MAX_PHY_CONNECTIONS);
    unsigned matched = 0;
    const bool nvme = pd->interfaceType == kInterfaceNvme;
    if (!nvme) {
        KR_SAS_PHY_CONNECTIONS* phys = nullptr;
        result = getSASPhyConnections(kind, ctrlId, &phys);
        if (result != 0)
            return result;
        if (phys == nullptr)
            return -1;
        std::unique_ptr<KR_SAS_PHY_CONNECTIONS> owned(phys);
        const std::size_t count = std::min<std::size_t>(phys->count, ITU_MAX_PHY_CONNECTIONS);
        for (std::size_t i = 0; i < count; ++i) {
            const KR_SAS_PHY_CONNECTION& e = phys->phy[i];
            if ((e.bits & ITU_PHY_PORT_VALID) == 0 || ((e.bits >> ITU_PHY_PORT_SHIFT) & ITU_PHY_PORT_MASK) != portNumber)
                continue;
            ++matched;
            if (std::find(indexes.begin(), indexes.end(), e.connectorIndex) == indexes.end())
                indexes.push_back(e.connectorIndex);
        }
    } else {
        KR_PCIE_LANE_CONNECTIONS* lanes = nullptr;
        if (getPCIELaneConnections(kind, ctrlId, &lanes) == 0 && lanes != nullptr) {
            std::unique_ptr<KR_PCIE_LANE_CONNECTIONS> owned(lanes);
            const std::size_t count = std::min<std::size_t>(lanes->count, ITU_MAX_PHY_CONNECTIONS);
            for (std::size_t i = 0; i < count; ++i) {
                const KR_PCIE_LANE_CONNECTION& e = lanes->lane[i];
                if ((e.port & ITU_LANE_PORT_VALID) == 0 || ((e.port >> 1) & 0x3F) != portNumber)
                    continue;
                ++matched;
                if (e.connectorIndex != kNoConnector && indexes.size() < ITU_MAX_CONNECTORS &&
                    std::find(indexes.begin(), indexes.end(), e.connectorIndex) == indexes.end())
                    indexes.push_back(e.connectorIndex);
            }
        }
    }
    std::sort(indexes.begin(), indexes.end());

    // Names that do not fit whole are left out: the buffer ends after the
    // last whole one.
    bool room = true;
    for (std::uint8_t index : indexes) {
        std::string connector;
        if (!room || getConnectorNameStr(kind, ctrlId, index, &connector) != 0)
            continue;
        if (name[0] == '\0')
            room = appendWhole(name, nameSize, connector + " ");
        else if (std::strncmp(name, connector.c_str(), connector.size()) != 0)
            room = appendWhole(name, nameSize, "& " + connector + " ");
    }

    // (A width code outside the table counts as none: no "x0".)
    const int codedWidth = getNVMeMaxWidth(static_cast<std::uint8_t>(pd->nvmeLaneWidth >> 4));
    char width[16] = {};
    if (nvme && (info->adapterOperations2[3] & kNvmeLinkWidths) != 0 && codedWidth != 0)
        std::snprintf(width, sizeof width, "x%d", codedWidth);
    else if (!enclosureFlag && matched > 0)
        std::snprintf(width, sizeof width, "x%u", matched);
    if (width[0] != '\0')
        appendWhole(name, nameSize, width);
    debugPrint(3, "Exiting ITUtils::getConnectorName");
    return 0;
}

int ITUtils::getPDConnectorName(Controller* controller, char* out, std::size_t outSize, const KR_CTRL_INFO* info,
                                const KrPdInfo* pd)
{
    debugPrint(3, "Entering ITUtils::getPDConnectorName");
    if (controller == nullptr || info == nullptr || pd == nullptr)
        return -1;
    auto* id = dynamic_cast<HxItCtrlId*>(controller->getControllerId());
    if (id == nullptr)
        return -1;
    const int kind = static_cast<int>(id->getType());
    const std::uint32_t ctrlId = id->getHxCtrlId();
    char names[2][kPathNameBytes] = {};

    EnclRecord* list = nullptr;
    std::uint32_t count = 0;
    if (GetCLIEnclListFunc(kind, ctrlId, &list, &count, 0) != 0)
        return -1;
    std::unique_ptr<EnclRecord[]> owned(list);
    if (count == 0)
        return -1;

    bool enclosureFlag = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const EnclRecord& e = list[i];
        if (e.deviceId != pd->enclDeviceId)
            continue;
        const bool ordinaryKind = e.subtype != 5 && e.subtype != 6 && e.subtype != 14;
        const bool knownConnector =
            pd->connectorIndex[0] != kNoConnector || pd->connectorIndex[1] != kNoConnector;
        enclosureFlag = e.type != kEnclTypeSgpio && ordinaryKind && knownConnector;
        break;
    }

    std::uint8_t ports[2] = {};
    if (!drivePorts(*info, *pd, ports)) {
        debugPrint(3, "Exiting ITUtils::getPDConnectorName");
        return 0;
    }
    bool examined[2] = {false, false};
    for (int path = 0; path < 2; ++path) {
        if (pd->sasAddr[path] == 0)
            continue;
        examined[path] = true;
        getConnectorName(kind, ctrlId, ports[path], names[path], sizeof names[path], enclosureFlag, info, pd);
    }
    if (examined[0] && examined[1])
        sortConnectorName(names[0], names[1], out, outSize);
    else if (examined[0] || examined[1])
        fitText(names[examined[0] ? 0 : 1], out, outSize);
    debugPrint(3, "Exiting ITUtils::getPDConnectorName");
    return 0;
}

int ITUtils::getNVMeMaxWidth(std::uint8_t code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    default: return 0;
    }
}

std::string ITUtils::getPhyLegend()
{
    return "PhyNo-Phy Number|HBASASADDR-HBA SAS ADDRESS|Enbl-Enable|APhy-Attached Phy Identifier\n"
           "AhDH-Attached Device Handle|AhDevAddr-Attached Enclosure Device Address\n"
           "SMPT-SMP Target|SMPI-SMP Initiator|STPT-STP Target|STPI-STP Initiator|SSPT-SSP Target\n"
           "SSPI-SSP Initiator|SEPDI-SEP Device|ATAPT-ATAP Target|DIRAD-Device Info Direct Attached\n"
           "DTYPE-Device Type|ABS-Access Status Device Blocked|SATAH-SATA Host|SATAE-SATA Device\n";
}

std::string ITUtils::getLaneLegend()
{
    return "LaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE LinkNumber\n"
           "CurrSpeed-Current Speed|Wwid-WWID|SupSpeed-Supported Lane Speed|Device_Type-PCIE Device Type\n"
           "Attach_PhyID-Attached Phy Identifier|Attach_DevHndl-Attached Device Handle|Port-Physical Port\n"
           "DIRAD-Device Info Direct Attached|DTYPE-Device Type|ABS-Access Status Device Blocked\n";
}
