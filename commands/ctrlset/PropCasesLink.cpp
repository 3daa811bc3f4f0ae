// /cN set linkconfig [conname=cx,cy] configid=<id>: chooses one of the PCIe
// link configurations the controller offers. The change is asked of the
// crossbar-switch group the named connectors' lanes belong to and takes
// effect after a reboot.

#include "commands/ctrlset/PropTemplates.h"

#include "cvfdata/records/KrLinkConfig.h"
#include "cvfdata/records/KrPhys.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quovarn {

namespace ctrlset {

// The two connectors a command names; kNone where it names none.
struct ConnectorPair {
    static constexpr std::uint16_t kNone = 0xFFFF;
    std::uint16_t first = kNone;
    std::uint16_t second = kNone;
};

namespace {

using namespace parser;

constexpr std::uint32_t kDcmdLinkConfig = 0x0C020000;
constexpr std::uint32_t kDcmdLinkChange = 0x0C030000;
constexpr int kStatusRebootRequired = 116;
constexpr std::uint8_t kNoCsw = 255;
constexpr std::uint8_t kTypeNoGroups = 1;
constexpr std::uint8_t kTypeGrouped = 2;
constexpr long kMaxConnector = 255; // a lane names its connector in one byte
constexpr unsigned kLaneConnectorByte = 11; // of a lane entry
constexpr char kInvalidConnector[] = "Invalid connector index specified";
constexpr char kNoConnection[] = "Failed to connect with Adapter";

// A connector name is c (or C) and its decimal index.
bool connectorIndex(const std::string& name, std::uint16_t* index)
{
    if (name.size() < 2 || name.size() > 4 || (name[0] != 'c' && name[0] != 'C'))
        return false;
    long value = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    if (value > kMaxConnector)
        return false;
    *index = static_cast<std::uint16_t>(value);
    return true;
}

// The configurations the controller offers: the head first, then the
// whole record of the size the head announces. False when the run ended.
bool readLinkRecord(StCtPrCp& cp, PropRun& run, KrLinkConfigProbe* probe, std::vector<std::uint8_t>* record)
{
    DcmdCvfDpParams head(kDcmdLinkConfig, 0, 0, 0, probe, 0, 0, 0);
    if (run.hw->execute(&head) != 0) {
        cp.endRun(run, -1, kNoConnection);
        return false;
    }
    record->assign(sizeof(KrLinkConfigHead) + sizeof(KrLinkConfigEntry) * probe->head.count, 0);
    DcmdCvfDpParams whole(kDcmdLinkConfig, 0, 0, 0, record->data(), static_cast<std::uint32_t>(record->size()), 0,
                          0);
    const int status = run.hw->execute(&whole);
    if (status != 0) {
        cp.endRun(run, -1, kNoConnection);
        run.stopCode = status;
        return false;
    }
    return true;
}

// Whether the record lists the id; the whole typed number is compared.
bool offersConfig(const std::vector<std::uint8_t>& record, unsigned count, long long configId)
{
    for (unsigned i = 0; i < count; ++i) {
        KrLinkConfigEntry entry{};
        std::copy_n(record.data() + sizeof(KrLinkConfigHead) + sizeof entry * i, sizeof entry,
                    reinterpret_cast<std::uint8_t*>(&entry));
        if (entry.configId == configId)
            return true;
    }
    return false;
}

// The shown text "cx'cy" and the pair; false when a name is malformed.
bool connectorNames(const PropRun& run, ConnectorPair* pair, std::string* shown)
{
    KeyValue* first = run.options->getKeyValue(TOKEN_CONNECTOR_NAME, 0);
    if (first == nullptr)
        return true;
    KeyValue* second = run.options->getKeyValue(TOKEN_CONNECTOR_NAME, 1);
    const std::string a = first->getValue(), b = second != nullptr ? second->getValue() : a;
    *shown = a + "'" + b;
    return connectorIndex(a, &pair->first) && connectorIndex(b, &pair->second);
}

void linkRow(StCtPrCp& cp, PropRun& run, int status, long long configId, const std::string& shown,
             const std::string& message)
{
    StCtPrCp::buildLinkConfigRow(run.ctrl, status, configId, shown, message, run.row);
    if (status != 0)
        cp.addFailureObject(run, run.row);
    else
        run.successes.Insert(json::UnknownElement(run.row));
}

void linkConfig(StCtPrCp& cp, PropRun& run)
{
    run.label = "Link Config ";
    run.code = 0;
    bool pcie = false;
    if (run.adapter->isPCIESupported(&pcie) != 0 || !pcie) {
        char text[100];
        std::snprintf(text, sizeof text, "%s does not support Lane Configuration",
                      vocabularyWord("Controller", "Adapter"));
        cp.endRun(run, -1, text);
        return;
    }
    KrLinkConfigProbe probe{};
    std::vector<std::uint8_t> record;
    if (!readLinkRecord(cp, run, &probe, &record))
        return;
    const std::uint8_t type = probe.head.type & kLinkTypeMask;
    if (type != kTypeNoGroups && type != kTypeGrouped) {
        cp.endRun(run, -1, type == 0 ? "Link Configuration changes not supported" : "Unknown link configuration");
        return;
    }

    ConnectorPair pair;
    std::string shown;
    const bool namesValid = connectorNames(run, &pair, &shown);
    const long long configId = getKeyValueLong(run.first(TOKEN_LINK_CONFIG_ID));
    if (!offersConfig(record, probe.head.count, configId)) {
        cp.endRun(run, -1, "Invalid config index");
        return;
    }
    if (!namesValid) {
        run.code = -1;
        linkRow(cp, run, -1, configId, shown, kInvalidConnector);
        return;
    }

    std::string message;
    const int status =
        cp.processLinkConfig(run, true, static_cast<std::uint16_t>(configId), pair, type, &message);
    run.handled = true;
    if (status == 0) {
        run.code = 0;
    } else if (status == kStatusRebootRequired) {
        // Failures of earlier options stand.
        run.code = 0;
        linkRow(cp, run, 0, configId, shown, message);
        run.description = "System reboot required";
    } else {
        run.code = status;
        linkRow(cp, run, status, configId, shown, message);
    }
}

// The CSW group of the named connectors: kNoCsw on a controller without
// groups; false (with the message) when they are missing, on no lane or
// in two groups.
bool cswGroup(const KrPcieLaneConnections& lanes, const ConnectorPair& pair, std::uint8_t type, std::uint8_t* csw)
{
    *csw = kNoCsw;
    if (type == kTypeNoGroups)
        return true;
    if (pair.first == ConnectorPair::kNone || pair.second == ConnectorPair::kNone)
        return false;
    const unsigned count = std::min<std::uint32_t>(lanes.count, kMaxPhys);
    bool firstSeen = false, secondSeen = false;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t connector = lanes.entry[i].bytes[kLaneConnectorByte];
        const bool isFirst = connector == pair.first, isSecond = connector == pair.second;
        if (!isFirst && !isSecond)
            continue;
        firstSeen = firstSeen || isFirst;
        secondSeen = secondSeen || isSecond;
        const std::uint8_t group = static_cast<std::uint8_t>(i / kLinkGroupLanes);
        if (*csw == kNoCsw)
            *csw = group;
        else if (*csw != group)
            return false;
    }
    return firstSeen && secondSeen;
}

} // namespace

void addLinkCases(PropCaseTable& table)
{
    table.add(TOKEN_LINK_INFO, &linkConfig);
    table.passOver({TOKEN_CONNECTOR_NAME, TOKEN_LINK_CONFIG_ID});
}

} // namespace ctrlset

using namespace ctrlset;

void StCtPrCp::buildLinkConfigRow(std::uint8_t ctrl, int status, long long configId, const std::string& connName,
                                  const std::string& message, json::Object& row)
{
    row.Clear();
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>(status != 0 ? "Failed" : "Success");
    if (!connName.empty())
        row["ConnName"] = json::TrivialType_T<std::string>(connName);
    row["LinkCfgId"] = json::TrivialType_T<long>(configId);
    if (status != 0) {
        row["ErrMsg"] = json::TrivialType_T<std::string>(message);
        row["ErrCd"] = json::TrivialType_T<long>(status);
    } else {
        row["Description"] = json::TrivialType_T<std::string>(message.empty() ? std::string("-") : message);
    }
}

int StCtPrCp::processLinkConfig(PropRun& run, bool logged, std::uint16_t configId, const ConnectorPair& pair,
                                std::uint8_t type, std::string* message)
{
    debugPrint(3, "Entering StCtPrCp::processLinkConfig");
    debugPrint(4, "StCtPrCp::processLinkConfig flag=%d configId=%d type=%d", logged ? 1 : 0, configId, type);
    Adapter* adapter = nullptr;
    int status = run.manager != nullptr ? run.manager->getAdapter(&adapter) : -1;
    if (status != 0 || adapter == nullptr) {
        *message = "Failed to communicate with the controller";
        return status != 0 ? status : -1;
    }
    KrPcieLaneConnections lanes{};
    status = adapter->getAllLaneConnectionInfo(&lanes);
    if (status != 0) {
        *message = "Failed to get Lane Information";
        return status;
    }
    std::uint8_t csw = kNoCsw;
    if (!cswGroup(lanes, pair, type, &csw)) {
        *message = kInvalidConnector;
        return -1;
    }

    DcmdMbox mbox;
    mbox.b[0] = csw;
    mbox.b[1] = static_cast<std::uint8_t>(configId);
    DcmdCvfDpParams request(kDcmdLinkChange, mbox, nullptr, 0, 0, 0);
    status = run.hw->execute(&request);
    debugPrint(4, "StCtPrCp::processLinkConfig csw=%d status=%d", csw, status);
    // A refused change carries the firmware's own account of it.
    if (status != 0)
        *message = fwText(status);
    return status;
}

} // namespace quovarn
