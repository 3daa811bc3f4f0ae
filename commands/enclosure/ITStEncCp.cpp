/*
 * Sets the clock of the addressed enclosures to the host's time and collects the outcome as rows.
 * process reads the controller's enclosure list, then calls setOne for each enclosure chosen by
 * /eall or by number. setOne reads the time, has setEnclosureTimestamp build and send the SCSI
 * command, and turns the result into a property row or a status row. Status rows go straight to
 * detailedStatus, while property rows gather in an array that process stores at the end. One
 * enclosure's failure does not keep the others from being set.
 */
#include "commands/enclosure/ITStEncCp.h"

#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/Platform.h"

#include <cstdio>
#include <ctime>

namespace quovarn {

namespace {

// The number that stands for /eall in the first enclosure option; it is compared before any device
// ID is looked up.
constexpr int kAllEnclosures = 500;
// MAINTENANCE OUT, service action SET TIMESTAMP, with its 12-byte
// parameter list: the milliseconds as a 48-bit big-endian value at 4.
constexpr std::uint8_t kMaintenanceOut = 0xA4;
constexpr std::uint8_t kSetTimestamp = 0x0F;
constexpr std::uint8_t kCdbLength = 12;
constexpr std::uint32_t kParameterBytes = 12;
constexpr std::size_t kTimestampAt = 4;
constexpr std::size_t kTimestampBytes = 6;

std::string localTime(std::time_t now)
{
    // Zeroed first, so a failed localtime_r still prints defined fields, as "1900/01/00 00:00:00".
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions: 124 and 0 print as
    // 2024/01.
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace

CommandProcessor* ITStEncCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStEncCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStEncCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SET_ENCL_INFO});
}

int ITStEncCp::IssueSCSIPassthroughCmd(hadrix::HX_LIB_REQUEST* request, int kind)
{
    // The shared helper takes the request by reference, so null has to be turned away before the
    // dereference.
    if (request == nullptr)
        return -1;
    return hba::issueScsiPassthrough("ITStEncCp", *request, kind);
}

void ITStEncCp::addStatusRow(std::uint8_t ctrl, std::uint16_t enclDeviceId, int code, const std::string& message,
                             json::Object& row)
{
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["EID"] = json::TrivialType_T<long>(enclDeviceId);
    row["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failed" : "Success");
    // ErrCd changes type with the outcome: a number for a failure, the text "-" for success. A
    // reader of the row must accept both.
    if (code != 0) {
        row["ErrCd"] = json::TrivialType_T<long>(code);
        row["ErrMsg"] = json::TrivialType_T<std::string>(message);
    } else {
        row["ErrCd"] = json::TrivialType_T<std::string>("-");
        row["ErrMsg"] = json::TrivialType_T<std::string>("-");
    }
}

void ITStEncCp::addPropertyRow(std::uint8_t ctrl, std::uint16_t enclDeviceId, const std::string& property,
                               const std::string& value, json::Object& row)
{
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["EID"] = json::TrivialType_T<long>(enclDeviceId);
    row["Prop"] = json::TrivialType_T<std::string>(property);
    row["Value"] = json::TrivialType_T<std::string>(value);
}

int ITStEncCp::setEnclosureTimestamp(int kind, std::uint32_t ctrlId, std::uint16_t enclDeviceId,
                                     std::uint64_t milliseconds)
{
    debugPrint(3, "Entering ITStEncCp::setEnclosureTimestamp");
    hadrix::HxScsiCmdPtr cmd = hadrix::AllocScsiCmd(kParameterBytes);
    if (!cmd)
        return static_cast<int>(hadrix::HX_ERR_MEMORY_ALLOC);
    debugPrint(3, "ITStEncCp::setEnclosureTimeStamp : timestamp:%lu", static_cast<unsigned long>(milliseconds));
    cmd->devHandle = enclDeviceId;
    cmd->readFlag = 1;
    cmd->lun = 0;
    cmd->direction = hadrix::HX_SCSI_DIR_WRITE;
    cmd->timeout = 0;
    cmd->cdbLength = kCdbLength;
    cmd->cdb[0] = kMaintenanceOut;
    cmd->cdb[1] = kSetTimestamp;
    // Bytes 6 to 9 carry the parameter list length, high byte first: 12 becomes 00 00 00 0C. It
    // has to agree with dataSize and with the bytes allocated behind the record.
    cmd->cdb[6] = static_cast<std::uint8_t>(kParameterBytes >> 24);
    cmd->cdb[7] = static_cast<std::uint8_t>(kParameterBytes >> 16);
    cmd->cdb[8] = static_cast<std::uint8_t>(kParameterBytes >> 8);
    cmd->cdb[9] = static_cast<std::uint8_t>(kParameterBytes);
    cmd->dataSize = kParameterBytes;
    std::uint8_t* parameters = cmd->data();
    // Shifts run from 40 down to 0, so the high byte lands at offset 4 and the low one at 9.
    // 1700000000000 is 0x018BCFE56800 and is stored as 01 8B CF E5 68 00; bits above 48 are
    // dropped.
    for (std::size_t i = 0; i < kTimestampBytes; ++i)
        parameters[kTimestampAt + i] = static_cast<std::uint8_t>(milliseconds >> (8 * (kTimestampBytes - 1 - i)));

    // The request spans the command record and the parameter bytes behind it. It holds only a raw
    // pointer, so cmd must live until the call has returned and scsiStatus has been logged.
    const auto recordBytes = static_cast<std::uint32_t>(sizeof(hadrix::HX_SCSI_CMD) + kParameterBytes);
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_PASSTHRU_CMD_TYPE, hadrix::HX_SCSI_PASSTHRU, ctrlId,
                                             reinterpret_cast<std::uint8_t*>(cmd.get()), recordBytes);
    request.deviceId = enclDeviceId;
    const int result = IssueSCSIPassthroughCmd(&request, kind);
    debugPrint(3, "ITStEncCp::setEnclosureTimestamp : retCode=%d scsiStatus=0x%X", result, cmd->scsiStatus);
    return result;
}

bool ITStEncCp::setOne(const hba::HbaIdentity& hba, std::uint16_t enclDeviceId, const char* property,
                       json::Array& properties)
{
    // Each enclosure gets the time read just before its own request.
    const std::time_t now = os::platform().time(nullptr);
    // The row shows local time to the second, while the device gets the count of milliseconds made
    // from the same reading. A negative time, such as the -1 of a failed read, is sent as 0.
    const std::string shown = localTime(now);
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(now < 0 ? 0 : now) * 1000u;
    const int code = setEnclosureTimestamp(hba.kind, hba.ctrlId, enclDeviceId, milliseconds);
    json::Object row;
    if (code != 0) {
        addStatusRow(hba.ctrlNumber, enclDeviceId, code, "", row);
        detailedStatus->Insert(row);
        return false;
    }
    addPropertyRow(hba.ctrlNumber, enclDeviceId, property, shown, row);
    properties.Insert(row);
    return true;
}

int ITStEncCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITStEncCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    parser::OptionQuery query(command != nullptr ? command->getOptionList() : nullptr);
    const int named = query.getTokenCount(parser::TOKEN_OBJ_ENCLOSURE);
    const parser::KeyValue* first = query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, 0);
    // Only the first enclosure option is tested for the /eall number; the null test covers a
    // command without one.
    const bool all = first != nullptr && parser::getKeyValueInt(first) == kAllEnclosures;

    EnclRecord* list = nullptr;
    std::uint32_t count = 0;
    const int listCode = ITUtils::GetCLIEnclListFunc(hba.kind, hba.ctrlId, &list, &count, 0);
    // Ownership is taken before the code is checked, so whatever the call left in list is released
    // on the error path too.
    enclList_.reset(list);
    if (listCode != 0)
        return handleOuput(listCode, "Failed to get enclosure information");
    if (!enclList_ || count == 0) {
        json::Object row;
        addStatusRow(hba.ctrlNumber, 0, -1, "Enclosure not found", row);
        detailedStatus->Insert(row);
        return -1;
    }

    json::Array properties;
    bool failed = false;
    if (all) {
        // setOne stands left of the ||, so it runs even after an earlier failure; with the
        // operands swapped, the first failure would skip the remaining enclosures.
        for (std::uint32_t i = 0; i < count; ++i)
            failed = !setOne(hba, enclList_[i].deviceId, "Enclsoure Time", properties) || failed;
    } else {
        for (int n = 0; n < named; ++n) {
            const parser::KeyValue* option = query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, n);
            const auto wanted = static_cast<std::uint16_t>(parser::getKeyValueInt(option));
            bool found = false;
            for (std::uint32_t i = 0; i < count; ++i) {
                // The search goes on after a match, so each list record with the wanted device ID
                // gets its own request and row.
                if (enclList_[i].deviceId != wanted)
                    continue;
                found = true;
                failed = !setOne(hba, wanted, "Enclosure Time", properties) || failed;
            }
            if (!found) {
                json::Object row;
                addStatusRow(hba.ctrlNumber, wanted, -1, "Enclosure  not found", row);
                detailedStatus->Insert(row);
                failed = true;
            }
        }
    }
    // Stored only when at least one clock was set. With three enclosures and the second failing,
    // there are two property rows, one status row and a result of -1.
    if (!properties.Empty())
        (*responseData)["Properties"] = properties;
    return failed ? -1 : 0;
}

} // namespace quovarn
