#include "commands/ctrlset/ITCtLaneCp.h"

#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quovarn {

namespace {

constexpr std::uint8_t kExtPcieDevice = 0x1D;
// PCIe IO unit page 0: 20-byte entries from 16, the AttachedDevHandle at 8.
constexpr std::uint32_t kIo0Entries = 16;
constexpr std::uint32_t kIo0Entry = 20;
constexpr std::uint32_t kIo0AttachedHandle = 8;
// PCIe device page 0.
constexpr std::size_t kPortNumAt = 22;
constexpr std::size_t kAccessStatusAt = 23;
constexpr std::size_t kPhysicalPortAt = 26;
constexpr std::size_t kDeviceInfoAt = 28;
constexpr std::size_t kDevicePageBytes = kDeviceInfoAt + 4;
constexpr std::uint8_t kAccessBlocked = 7;
constexpr std::uint32_t kDirectAttached = 0x10;
// Controller information: byte 2120 bit 4 PCIe devices served, byte 2123
// bit 1 the extended lane format.
constexpr std::uint8_t kPcieSupported = 0x10;
constexpr std::uint8_t kExtendedLaneFormat = 0x02;
constexpr const char* kBadLane = "Either LaneNo is Invalid or Exceeded Max lanes per controller";

static_assert(sizeof(KR_PCIE_LANE_CONNECTION) == sizeof(lanes::LaneEntry), "lane entries of the record");
static_assert(sizeof(KR_PCIE_LANE_CONNECTIONS::lane) / sizeof(KR_PCIE_LANE_CONNECTION) == lanes::kLaneRoom,
              "the lane record holds 24 lanes");

std::string formatted(const char* format, long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void text(json::Object& o, const char* name, const std::string& value) { o[name] = json::String(value); }

lanes::LaneEntry entryOf(const KR_PCIE_LANE_CONNECTION& lane)
{
    lanes::LaneEntry e;
    std::memcpy(&e, &lane, sizeof e);
    return e;
}

} // namespace

CommandProcessor* ITCtLaneCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(1);
    return hba::createIfAccepted<ITCtLaneCp>(kind, accepted, {hba::kKindIt});
}

ArrayList<unsigned short>* ITCtLaneCp::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_CTRL_LANEINFO}); }

std::string ITCtLaneCp::mapSpeed(std::uint8_t mask) { return lanes::speedText(mask); }

std::string ITCtLaneCp::getLaneLegend() { return ITUtils::getLaneLegend(); }

int ITCtLaneCp::getAllLaneConnectionInfo(CpController* controller, std::unique_ptr<KR_PCIE_LANE_CONNECTIONS>& record)
{
    const hba::HbaIdentity hba = hba::identityOf(controller);
    KR_PCIE_LANE_CONNECTIONS* read = nullptr;
    const int code = ITUtils::getPCIELaneConnections(hba.kind, hba.ctrlId, &read);
    record.reset(code == 0 ? read : nullptr);
    if (code != 0 || !record) {
        debugPrint(3, "ITCtLaneCp::getAllLaneConnectionInfo failed retCode=%d", code);
        record.reset();
        return -1;
    }
    return 0;
}

ITCtLaneCp::AttachedDevice ITCtLaneCp::readAttachedDevice(int kind, std::uint32_t ctrlId,
                                                          const lanes::LaneEntry& entry, std::uint32_t lane,
                                                          const std::uint8_t* ioUnit0, std::uint32_t ioUnit0Bytes)
{
    AttachedDevice device;
    const unsigned type = lanes::deviceType(entry);
    if (type != lanes::kTypeSwitch && type != lanes::kTypeNvme)
        return device;
    const std::uint64_t at = kIo0Entries + static_cast<std::uint64_t>(kIo0Entry) * lane + kIo0AttachedHandle;
    if (ioUnit0 == nullptr || at + 2 > ioUnit0Bytes)
        return device;
    const std::uint16_t handle = hba::le16(ioUnit0 + at);
    std::uint8_t* page = nullptr;
    std::uint16_t bytes = 0;
    const int code =
        ITUtils::GetConfigPageByPagenum(kind, ctrlId, kPageTypeExtended, kExtPcieDevice, 0, &page, &bytes,
                                        kPageAddressByHandle + handle);
    std::unique_ptr<std::uint8_t[]> owned(page);
    // A page that was not read, or too short for its fields, shows nothing:
    // never the values of another lane's device.
    if (code != 0 || page == nullptr || bytes < kDevicePageBytes) {
        debugPrint(4, "ITCtLaneCp - PCIe device page 0 of handle 0x%04x not read retCode=%d", handle, code);
        return device;
    }
    const std::uint32_t info = hba::le32(page + kDeviceInfoAt);
    const std::uint8_t access = page[kAccessStatusAt];
    device.phyId = formatted("%d", page[kPhysicalPortAt]);
    device.handle = formatted("%04lx", handle);
    device.port = formatted("%d", page[kPortNumAt]);
    device.dirad = (info & kDirectAttached) != 0 ? "1" : "0";
    device.dtype = (info & 0x0F) == lanes::kTypeNvme ? "3" : "0";
    device.abs = access == kAccessBlocked ? "Y" : "N";
    device.access = formatted("%d", access);
    return device;
}

void ITCtLaneCp::buildLaneRow(json::Object& row, std::uint32_t lane, const KR_PCIE_LANE_CONNECTION& entry,
                              bool extended, const AttachedDevice& device, bool collection)
{
    row.Clear();
    lanes::addLaneColumns(row, lane, entryOf(entry), extended,
                          collection ? lanes::DisabledWwid::Absent : lanes::DisabledWwid::Empty);
    text(row, "Attach_PhyID", device.phyId);
    text(row, "Attach_DevHndl", device.handle);
    text(row, "Port", device.port);
    text(row, "DIRAD", device.dirad);
    text(row, "DTYPE", device.dtype);
    text(row, "ABS", device.abs);
    if (!collection)
        text(row, "Access", device.access);
}

void ITCtLaneCp::addLaneRow(std::uint32_t lane, const KR_PCIE_LANE_CONNECTION& entry, const AttachedDevice& device)
{
    buildLaneRow(laneRow_, lane, entry, extendedFormat_, device, false);
    laneRows_.Insert(laneRow_);
}

void ITCtLaneCp::addLaneStatusRow(int code, std::uint32_t lane, const std::string& message)
{
    statusRow_.Clear();
    statusRow_["Ctrl"] = json::Number(hba_.ctrlNumber);
    statusRow_["Status"] = json::String("Failed");
    statusRow_["Lane No"] = json::Number(lane);
    statusRow_["ErrMsg"] = json::String(message);
    statusRow_["ErrCd"] = json::Number(code);
}

int ITCtLaneCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITCtLaneCp::process");
    const parser::OptionQuery q(command->getOptionList());
    hba_ = hba::identityOf(controller);
    // Lanes are shown by the IT flavour only, and a lane show takes no
    // view word.
    if (q.getTokenCount(parser::TOKEN_ALL) > 0 || hba_.kind == hba::kKindIr3)
        return handleOuput(-1, hba::kUnsupportedCommandSmall);

    hadrix::KR_CTRL_INFO info;
    std::memset(&info, 0, sizeof info);
    const int code = ITUtils::getHxCtrlInfo(hba_.kind, hba_.ctrlId, &info);
    if (code != 0)
        return handleOuput(code, hba::kCtrlInfoUnread);
    pcieSupported_ = (info.adapterOperations2[0] & kPcieSupported) != 0;
    if (!pcieSupported_)
        return handleOuput(-1, "FW doesnt support NVMe/PCIe devices");
    extendedFormat_ = (info.adapterOperations2[3] & kExtendedLaneFormat) != 0;

    const parser::KeyValue* first = q.getKeyValue(parser::TOKEN_OBJ_LANE, 0);
    if (first == nullptr)
        return handleOuput(-1, hba::kUnsupportedCommandSmall);
    allLanes_ = parser::getKeyValueInt(first) == lanes::kAllLanes;

    int result = -1;
    switch (command->getVerb()) {
    case parser::TOKEN_SHOW:
        result = handleShowCommand(controller, command);
        result = handleOuput(result, "");
        break;
    case parser::TOKEN_SET:
        result = handleOuput(-1, hba::kUnsupportedCommandSmall);
        break;
    default:
        result = handleOuput(-1, "Invalid token");
        break;
    }
    debugPrint(3, "Exiting ITCtLaneCp::process retCode=%d", result);
    return result;
}

int ITCtLaneCp::handleShowCommand(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITCtLaneCp::handleShowCommand");
    laneRows_.Clear();
    std::uint8_t* io0 = nullptr;
    std::uint32_t io0Bytes = 0;
    const int code = ITUtils::GetPcieIoUnitPage0(controller, &io0, &io0Bytes);
    std::unique_ptr<std::uint8_t[]> io0Owner(io0);
    if (code != 0 || io0 == nullptr)
        return handleOuput(code != 0 ? code : -1, "Unable to retrieve PcieIoUnitPage0 information");
    std::unique_ptr<KR_PCIE_LANE_CONNECTIONS> record;
    if (getAllLaneConnectionInfo(controller, record) != 0)
        return handleOuput(-1, "Failed to get pcie Lane Information");
    const int result = showLanes(command, *record, io0, io0Bytes);
    debugPrint(3, "Exiting ITCtLaneCp::handleShowCommand retCode=%d", result);
    return result;
}

int ITCtLaneCp::showLanes(CmdObject* command, const KR_PCIE_LANE_CONNECTIONS& record, const std::uint8_t* ioUnit0,
                          std::uint32_t ioUnit0Bytes)
{
    // Never more lanes than the record has entries for.
    const std::uint32_t laneCount = std::min<std::uint32_t>(record.count, lanes::kLaneRoom);
    const parser::OptionQuery q(command->getOptionList());
    const std::uint32_t steps =
        allLanes_ ? laneCount : static_cast<std::uint32_t>(q.getTokenCount(parser::TOKEN_OBJ_LANE));
    for (std::uint32_t k = 0; k < steps; ++k) {
        const std::uint32_t lane =
            allLanes_ ? k
                      : static_cast<std::uint32_t>(
                            parser::getKeyValueInt(q.getKeyValue(parser::TOKEN_OBJ_LANE, static_cast<int>(k))));
        if (lane >= laneCount) {
            addLaneStatusRow(-1, lane, kBadLane);
            statusRows_.Insert(statusRow_);
            laneError_ = true;
            continue;
        }
        const KR_PCIE_LANE_CONNECTION& entry = record.lane[lane];
        addLaneRow(lane, entry,
                   readAttachedDevice(hba_.kind, hba_.ctrlId, entryOf(entry), lane, ioUnit0, ioUnit0Bytes));
    }
    if (!statusRows_.Empty())
        *detailedStatus = statusRows_;
    if (!laneRows_.Empty()) {
        (*responseData)["LaneInformation"] = laneRows_;
        (*responseData)["Legacy Message"] = json::String(getLaneLegend());
    }
    laneRows_.Clear();
    return laneError_ ? 1 : 0;
}

} // namespace quovarn
