// /cN show linkconfig: how the controller's PCIe lanes are grouped into
// links now, after the next restart, and which groupings it offers.

#include "commands/ctrlshow/SwCtPrCpCases.h"

#include "cvfdata/records/KrPhys.h"
#include "driver/CpController.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <algorithm>
#include <vector>

namespace quovarn {
namespace {

constexpr std::uint32_t kDcmdLinkConfig = 0x0C020000;
// Link-configuration record: mode at 4 (bits 0-2), current config ids of
// the eight CSW groups from 15, pending ones from 31, entry count at 47,
// 32-byte entries from 48.
constexpr unsigned kProbeBytes = 80, kHeadBytes = 48, kEntryBytes = 32;
// Group g has its current id at byte 15 + g and its pending id at 31 + g, so group 2 uses bytes 17
// and 33. Its lanes start at 8 * g, here lane 16.
constexpr unsigned kMode = 4, kCurrent = 15, kPending = 31, kEntryCount = 47, kGroups = 8, kGroupLanes = 8;
// Entry: config id at 0, start lane at 1, link count at 15, widths from 16.
constexpr unsigned kConfigId = 0, kStartLane = 1, kLinkCount = 15, kWidths = 16;
// An entry holds 16 link widths; the display keeps marks for 16 entries.
constexpr unsigned kMaxLinks = 16, kMaxEntries = 16;
// Marks both a group without a configuration id and a lane group without a connector.
constexpr std::uint8_t kNone = 0xFF;
// Lane entry byte 11: the connector the lane belongs to.
constexpr unsigned kLaneConnector = 11;

// Indexed by the mode, so the order matters; modes 3 to 7 have no name and read "Unknown".
const std::string kLinkModes[] = {"Not Supported", "Homogeneous", "Heterogeneous"};

// "first-last:xwidth" per link, links in lane order.
std::string linkText(const std::uint8_t* entry, unsigned firstLane)
{
    std::string text;
    // The widths fill bytes 16 to 31 of the 32-byte entry, so a larger link count would read into
    // the next entry.
    const unsigned links = std::min<unsigned>(entry[kLinkCount], kMaxLinks);
    for (unsigned i = 0; i < links; ++i) {
        const unsigned width = entry[kWidths + i];
        // Starting at lane 8 with widths 8 and 4, the text is "8-15:x8,16-19:x4".
        text += (text.empty() ? "" : ",") + std::to_string(firstLane) + "-" +
                std::to_string(static_cast<std::uint16_t>(firstLane + width - 1)) + ":x" + std::to_string(width);
        firstLane = static_cast<std::uint16_t>(firstLane + width);
    }
    return text;
}

} // namespace

// Reads the configuration twice, first to learn the entry count and then with a buffer sized for
// it. Rows are built after all reads have succeeded, so a failure leaves the response data
// untouched by this method.
int SwCtPrCp::processShowLinkInfo(CpController* ctrl)
{
    debugPrint(3, "Entering SwCtPrCp::processShowLinkInfo");
    Controller* hw = ctrl->getController();
    RaidManager* manager = RaidManager::getInstance(hw);
    Adapter* adapter = nullptr;
    if (manager != nullptr)
        manager->getAdapter(&adapter);

    std::vector<std::uint8_t> probe(kProbeBytes, 0);
    DcmdCvfDpParams probeRequest(kDcmdLinkConfig, 0, 0, 0, probe.data(), 0, 0, 0);
    if (hw->execute(&probeRequest) != 0) {
        handleOuput(-1, "Failed to retrieve link config information");
        return -1;
    }
    // The cap keeps the index within used and bounds the buffer: 5 entries take 48 + 5 * 32 = 208
    // bytes, and 16 take 560.
    const unsigned count = std::min<unsigned>(probe[kEntryCount], kMaxEntries);
    std::vector<std::uint8_t> record(kHeadBytes + kEntryBytes * count, 0);
    DcmdCvfDpParams request(kDcmdLinkConfig, 0, 0, 0, record.data(), static_cast<std::uint32_t>(record.size()), 0, 0);
    int status = hw->execute(&request);
    if (status != 0) {
        handleOuput(-1, "Failed to connect with Adatpter");
        return status;
    }
    KrPcieLaneConnections lanes{};
    // A missing adapter is turned into -1, so it takes the same failure path as a failed read.
    status = adapter != nullptr ? adapter->getAllLaneConnectionInfo(&lanes) : -1;
    if (status != 0) {
        handleOuput(-1, "Failed to connect with Adatpter");
        return status;
    }

    // Points into record, which must not be resized or destroyed while the entries are in use.
    const std::uint8_t* entries = record.data() + kHeadBytes;
    json::Array current, pending, available;
    bool used[kMaxEntries] = {};
    json::Object row;
    for (unsigned g = 0; g < kGroups; ++g) {
        const std::uint8_t currentId = record[kCurrent + g], pendingId = record[kPending + g];
        for (unsigned j = 0; j < count; ++j) {
            const std::uint8_t id = entries[kEntryBytes * j + kConfigId];
            debugPrint(4, "SwCtPrCp::processShowLinkInfo linkConfig->currentCSWConfig[%d]=%d, linkCfgInfo[%d].linkConfigIndex=%d",
                       g, currentId, j, id);
            debugPrint(4, "SwCtPrCp::processShowLinkInfo linkConfig->pendingCSWConfig[%d]=%d, linkCfgInfo[%d].linkConfigIndex=%d",
                       g, pendingId, j, id);
            // Testing for kNone first keeps an unassigned group from matching an entry whose id is
            // also 0xFF. When the current and pending ids of a group are equal, the entry gets a
            // current row and no pending one.
            if (currentId != kNone && currentId == id) {
                generateLinkConfig(entries, static_cast<std::uint16_t>(kGroupLanes * g), lanes,
                                   static_cast<std::uint16_t>(j), row);
                current.Insert(json::UnknownElement(row));
                // Set for current entries alone, so a pending entry that is not current is also
                // listed as available.
                used[j] = true;
            } else if (pendingId != kNone && pendingId == id) {
                generateLinkConfig(entries, static_cast<std::uint16_t>(kGroupLanes * g), lanes,
                                   static_cast<std::uint16_t>(j), row);
                pending.Insert(json::UnknownElement(row));
            }
        }
    }
    for (unsigned j = 0; j < count; ++j) {
        if (used[j])
            continue;
        const std::uint8_t* entry = entries + kEntryBytes * j;
        // The row still holds the last group's "Conn" value, which an available entry does not
        // have. generateLinkConfig needs no such clearing, as it sets the same three keys each
        // time.
        row.Clear();
        row["ConfigID"] = json::TrivialType_T<long>(entry[kConfigId]);
        // An entry no group uses has no lane base, so its own start lane is taken as it is.
        row["LinkConfig"] = json::TrivialType_T<std::string>(linkText(entry, entry[kStartLane]));
        available.Insert(json::UnknownElement(row));
    }

    // The mask keeps bits 0 to 2, which allows values up to 7, so the table size is checked before
    // indexing.
    const unsigned mode = record[kMode] & 0x07u;
    if (!current.Empty())
        (*responseData)["Current Config"] = current;
    (*responseData)["Link Configuration"] =
        json::TrivialType_T<std::string>(mode < std::size(kLinkModes) ? kLinkModes[mode] : "Unknown");
    if (!pending.Empty())
        (*responseData)["Pending Config"] = pending;
    if (!available.Empty())
        (*responseData)["Available Config"] = available;
    return 0;
}

// Combines an entry with a group's first lane, since the entry's start lane is relative to the
// group. Names at most two connectors.
void SwCtPrCp::generateLinkConfig(const std::uint8_t* entries, std::uint16_t laneBase,
                                  const KrPcieLaneConnections& lanes, std::uint16_t entryIndex, json::Object& row)
{
    debugPrint(3, "Entering SwCtPrCp::generateLinkConfig");
    const std::uint8_t* entry = entries + kEntryBytes * entryIndex;
    const std::uint16_t firstLane = static_cast<std::uint16_t>(laneBase + entry[kStartLane]);
    // Limits the reported count before it bounds the indexing of the lane entries.
    const unsigned laneCount = std::min<unsigned>(lanes.count, kMaxPhys);
    // A group beyond the lanes the record holds has no connector.
    const std::uint8_t first = laneBase < laneCount ? lanes.entry[laneBase].bytes[kLaneConnector] : kNone;
    // Stays kNone when the scan finds no lane with a different connector, and the name loop then
    // skips it.
    std::uint8_t second = kNone;
    debugPrint(4, "SwCtPrCp::generateLinkConfig LinkIndx:%d ,StartLaneId:%d,ConnIdx0:%d,", entryIndex, firstLane, first);
    for (unsigned k = laneBase + 1u; k < laneCount; ++k) {
        if (lanes.entry[k].bytes[kLaneConnector] != first) {
            second = lanes.entry[k].bytes[kLaneConnector];
            debugPrint(4, "SwCtPrCp::generateLinkConfig ConnIndx1:%d ", second);
            break;
        }
    }

    // Without a manager or adapter the row is still written, with an empty connector text.
    Adapter* adapter = nullptr;
    if (currentRaidManager != nullptr)
        currentRaidManager->getAdapter(&adapter);
    std::string connectors;
    for (std::uint8_t index : {first, second}) {
        if (index == kNone || adapter == nullptr)
            continue;
        // Reset to null for each connector, so a lookup that returns no name cannot lead to
        // deleting the previous string again.
        std::string* name = nullptr;
        adapter->getConnectorName(index, &name);
        if (name != nullptr) {
            connectors += (connectors.empty() ? "" : ", ") + *name;
            // The string handed out by getConnectorName belongs to this method, so it is freed
            // once its text has been appended.
            delete name;
        }
    }
    // For group 2 and start lane 0, a single link of width 8 reads "16-23:x8".
    const std::string links = linkText(entry, firstLane);
    debugPrint(4, "SwCtPrCp::generateLinkConfig connName=%s idx=%d lnkCfg=%s", connectors.c_str(), entry[kConfigId],
               links.c_str());
    row["Conn"] = json::TrivialType_T<std::string>(connectors);
    row["ConfigID"] = json::TrivialType_T<long>(entry[kConfigId]);
    row["LinkConfig"] = json::TrivialType_T<std::string>(links);
}

} // namespace quovarn
