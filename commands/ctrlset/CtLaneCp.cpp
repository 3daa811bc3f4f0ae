/*
 * Lists PCIe lanes or asks the controller for a new speed per lane, with one result row for each
 * lane addressed. process checks PCIe support and stores the parsed options in allLanes_ and
 * speedText_ before it calls the show or set handler, which depend on them. Both handlers read the
 * lane record, take their lanes from addressedLanes and check them against the count from
 * readLanes. A lane that fails becomes a row in failures_ and raises failed_ without stopping the
 * others. The show handler publishes its own rows; those of a set are published by process.
 */
#include "commands/ctrlset/CtLaneCp.h"

#include "commands/energypack/BbuShared.h"
#include "cvfdata/LaneTable.h"
#include "cvfdata/records/KrPhys.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

using namespace parser;

// fillLaneRow copies the raw bytes of a record entry into a LaneEntry, which is only right while
// the two have the same size.
static_assert(sizeof(lanes::LaneEntry) == sizeof(KrLaneConnection), "lane entries of the record");

// Stands for every lane when it is the value of the first lane option; process turns it into
// allLanes_.
constexpr int kAllLanes = lanes::kAllLanes;
// The record has room for this many lanes, whatever its count says.
constexpr std::uint32_t kLaneRoom = sizeof(KrPcieLaneConnections::entry) / sizeof(KrLaneConnection);
static_assert(kLaneRoom == lanes::kLaneRoom, "the lane record holds 24 lanes");
constexpr std::uint32_t kOpSetLaneSpeed = 0x0C040000;
// The set request answers this when the speed is accepted but takes effect after a restart;
// setLane counts it as success.
constexpr int kStatusReboot = 116;
constexpr const char* kBadLane = "Either LaneNo is Invalid or Exceeded Max lanes per controller";
// The marker by which normaliseSpeed reports an unusable speed; handleSetCommand tests for it
// before it asks speedCode.
constexpr const char* kNotValid = "Not_Valid";

const char* controllerWord() { return Resource::getInstance()->getPersonality() == 3 ? "Adapter" : "Controller"; }

// Each speed has a bit of its own, from 1 for 2.5 to 8 for 16.0. The text must already be
// normalised: "8" would give 0, "8.0" gives 4. 0 means the speed is not offered.
int speedCode(const std::string& speed)
{
    if (speed == "2.5")
        return 1;
    if (speed == "5.0")
        return 2;
    if (speed == "8.0")
        return 4;
    if (speed == "16.0")
        return 8;
    return 0;
}

} // namespace

CommandProcessor* CtLaneCp::create(std::uint16_t kind) { return createForCorvane<CtLaneCp>(kind); }

ArrayList<unsigned short>* CtLaneCp::getTokenList() { return cpidTokenList(TOKEN_CPID_CTRL_LANEINFO); }

std::string CtLaneCp::mapSpeed(unsigned char bits) { return lanes::speedText(bits); }

std::string CtLaneCp::normaliseSpeed(const std::string& typed)
{
    const std::size_t dot = typed.find('.');
    if (dot == std::string::npos)
        return typed + ".0";
    // Keeps the point and one decimal. For "2.50" the prefix is "2.5" and the next character is 0,
    // so "2.5" is returned; for "2.55" the next character is 5 and the speed is refused.
    const std::string prefix = typed.substr(0, dot + 2);
    if (prefix.size() < typed.size() && typed[prefix.size()] != '0')
        return kNotValid;
    return prefix;
}

std::string CtLaneCp::getLaneLegend()
{
    return "LaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE Link Number\n"
           "CurrSpeed-Current Speed in GT/s|Wwid-WWID|SupSpeed-Supported Lane Speed in GT/s|MaxSpeed-Maximum Speed "
           "in GT/s\nClockMode-Current Clock Mode|Device_Type-PCIE Device Type\n";
}

// The two bytes travel in the mailbox; setLane puts the lane number in the first and the speed
// code in the second, and passes no data buffer.
int CtLaneCp::sendCvfSetCmd(std::uint32_t opcode, void* data, std::uint8_t byte0, std::uint8_t byte1,
                            CpController* controller)
{
    DcmdMbox mbox;
    mbox.b[0] = byte0;
    mbox.b[1] = byte1;
    DcmdCvfDpParams request(opcode, mbox, data, 0, 0, 0);
    return controller->getController()->execute(&request);
}

// bytes must hold a whole lane entry. The copy avoids reading a structure through a byte pointer
// that may not be aligned for it. speedAndClock_ has to be set beforehand, as it is passed on for
// the choice of columns.
void CtLaneCp::fillLaneRow(std::uint32_t lane, const std::uint8_t* bytes)
{
    lanes::LaneEntry e;
    std::memcpy(&e, bytes, sizeof e);
    successRow_.Clear();
    lanes::addLaneColumns(successRow_, lane, e, speedAndClock_);
}

// Fills failureRow_ or successRow_ according to status, and the caller must insert the same one.
// Both are members used again for each lane, so the chosen row is cleared first to keep out the
// columns of the lane before.
void CtLaneCp::fillSetRow(int status, std::uint32_t lane, const std::string& speed, const std::string& error)
{
    json::Object& row = status != 0 ? failureRow_ : successRow_;
    row.Clear();
    if (status != 0) {
        row["Ctrl"] = json::Number(ctrl_);
        row["Status"] = json::String("Failed");
    }
    // Lane 24, one past the record's room, names every lane.
    if (lane == kLaneRoom)
        row["Lane No"] = json::String("all");
    else
        row["Lane No"] = json::Number(lane);
    row["LaneSpeed"] = json::String(speed);
    if (status != 0) {
        row["ErrMsg"] = json::String(error);
        row["ErrCd"] = json::Number(status);
    } else {
        // An accepted request can still carry firmware text, such as that of the reboot status; a
        // dash stands in when there is none.
        row["Description"] = json::String(error.empty() ? "-" : error);
    }
}

void CtLaneCp::fillShowRow(int status, std::uint32_t lane, const std::string& text)
{
    failureRow_.Clear();
    failureRow_["Ctrl"] = json::Number(ctrl_);
    failureRow_["Status"] = json::String("Failed");
    failureRow_["Lane No"] = json::Number(lane);
    failureRow_["ErrMsg"] = json::String(text);
    failureRow_["ErrCd"] = json::Number(status);
}

// Reports a failure itself, so callers only pass the code on. A null failure text selects message
// 61 of the resources.
int CtLaneCp::fetchAdapter(CpController* controller, const char* failure)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    // Reset first, so that a failed fetch cannot leave the pointer of an earlier one in place.
    adapter_ = nullptr;
    const int status = manager != nullptr ? manager->getAdapter(&adapter_) : -1;
    if (status == 0 && adapter_ != nullptr)
        return 0;
    // A status of 0 with no adapter would look like success to the caller, so it becomes -1.
    const int code = status != 0 ? status : -1;
    handleOuput(code, failure != nullptr ? failure : Resource::getInstance()->getMessage(61));
    return code;
}

// The count is capped at the room of the record: a count of 30 gives 24, so indexing entry below
// laneCount stays in bounds. After a failed read it is 0.
int CtLaneCp::readLanes(KrPcieLaneConnections& record, std::uint32_t& laneCount)
{
    std::memset(&record, 0, sizeof record);
    const int status = adapter_->getAllLaneConnectionInfo(&record);
    // Never more lanes than the record has entries for.
    laneCount = status == 0 ? std::min<std::uint32_t>(record.count, kLaneRoom) : 0;
    return status;
}

// Typed lanes are returned as they stand, duplicates included and without a range check, so each
// caller must compare them with laneCount. A negative number turns into a very large unsigned one
// and fails that same comparison.
std::vector<std::uint32_t> CtLaneCp::addressedLanes(CmdObject* command, std::uint32_t laneCount) const
{
    std::vector<std::uint32_t> lanes;
    if (allLanes_) {
        for (std::uint32_t lane = 0; lane < laneCount; ++lane)
            lanes.push_back(lane);
        return lanes;
    }
    OptionQuery options(command->getOptionList());
    for (int n = 0; KeyValue* option = options.getKeyValue(TOKEN_OBJ_LANE, n); ++n)
        lanes.push_back(static_cast<std::uint32_t>(getKeyValueInt(option)));
    return lanes;
}

int CtLaneCp::handleShowCommand(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtLaneCp::handleShowCommand");
    const int fetched = fetchAdapter(controller, nullptr);
    if (fetched != 0)
        return fetched;
    successes_.Clear();
    // Has to be known before the first fillLaneRow, which uses it for each row.
    speedAndClock_ = adapter_->isCurSpeedAndClkModeNVMeSupported() == 1;
    KrPcieLaneConnections record;
    std::uint32_t laneCount = 0;
    const int status = readLanes(record, laneCount);
    if (status != 0)
        return handleOuput(status, "Failed to get Lane Information");
    for (std::uint32_t lane : addressedLanes(command, laneCount)) {
        // Lanes count from 0: with a laneCount of 8, lane 7 is the last one shown and lane 8 gets
        // a failed row.
        if (lane >= laneCount) {
            fillShowRow(-1, lane, kBadLane);
            failures_.Insert(json::UnknownElement(failureRow_));
            failed_ = true;
            continue;
        }
        fillLaneRow(lane, record.entry[lane].bytes);
        successes_.Insert(json::UnknownElement(successRow_));
    }
    if (!failures_.Empty())
        *detailedStatus = failures_;
    if (!successes_.Empty()) {
        (*responseData)["LaneInformation"] = json::UnknownElement(successes_);
        (*responseData)["Legacy Message"] = json::String(getLaneLegend());
    }
    successes_.Clear();
    return failed_ ? 1 : 0;
}

// Handles one lane from check to result row. It returns nothing; the outcome is left in failures_
// or successes_ and in failed_.
void CtLaneCp::setLane(CpController* controller, std::uint32_t lane, std::uint32_t laneCount, std::uint8_t code,
                       const std::string& rowSpeed)
{
    debugPrint(3, "CtLaneCp::handleSetCommand processing laneNo=%d", static_cast<int>(lane));
    if (lane >= laneCount) {
        fillSetRow(-1, lane, rowSpeed, kBadLane);
        failures_.Insert(json::UnknownElement(failureRow_));
        failed_ = true;
        return;
    }
    int status = sendCvfSetCmd(kOpSetLaneSpeed, nullptr, static_cast<std::uint8_t>(lane), code, controller);
    // The text is fetched before the reboot status is turned into 0, so the success row can still
    // show what the firmware says about the restart.
    errorText_ = getfwerrordescription(status);
    if (errorText_.empty() && status != 0)
        errorText_ = "Set lane speed failed";
    if (status == kStatusReboot)
        status = 0;
    fillSetRow(status, lane, rowSpeed, errorText_);
    if (status != 0) {
        failures_.Insert(json::UnknownElement(failureRow_));
        failed_ = true;
    } else {
        successes_.Insert(json::UnknownElement(successRow_));
    }
}

int CtLaneCp::handleSetCommand(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtLaneCp::handleSetCommand");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    const int refreshed = manager != nullptr ? manager->refresh() : -1;
    if (refreshed != 0)
        return handleOuput(refreshed, "Memory Allocation Failed");
    // Fetched again although process already did so: the manager has just been refreshed, and the
    // lanes are read through the adapter it hands out now.
    const int fetched = fetchAdapter(controller, "Failed to communicate with the controller");
    if (fetched != 0)
        return fetched;
    // The speed is checked in full before the record is read and before the first lane is set, so
    // a bad speed changes no lane.
    if (speedText_ == kNotValid)
        return handleOuput(-1, "LaneSpeed can have only 5 values(2.5,5,8 and 16)");
    const int code = speedCode(speedText_);
    if (code == 0)
        return handleOuput(-1, "LaneSpeed can have only values(2.5,5,8 and 16)");
    const std::string rowSpeed = speedText_ + "GT/s";
    KrPcieLaneConnections record;
    std::uint32_t laneCount = 0;
    const int status = readLanes(record, laneCount);
    // Without the record no lane can be checked: that is the answer, not "no lanes".
    if (status != 0)
        return handleOuput(status, "Failed to get Lane Information");
    for (std::uint32_t lane : addressedLanes(command, laneCount))
        setLane(controller, lane, laneCount, static_cast<std::uint8_t>(code), rowSpeed);
    debugPrint(3, "Exiting CtLaneCp::handleSetCommand");
    return failed_ ? 1 : 0;
}

int CtLaneCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtLaneCp::process");
    std::string description;
    ctrl_ = controller->getController()->getControllerId()->getCtrlNum();
    const std::uint16_t verb = command->getVerb();
    messageBuffer[0] = '\0';
    OptionQuery options(command->getOptionList());

    const int fetched = fetchAdapter(controller, nullptr);
    if (fetched != 0)
        return fetched;
    // Starts as false, so a query that leaves it untouched counts as no PCIe support and ends the
    // command.
    bool pcie = false;
    adapter_->isPCIESupported(&pcie);
    if (!pcie) {
        std::snprintf(messageBuffer, sizeof messageBuffer, "%s does not support Lane Configuration", controllerWord());
        return handleOuput(-1, messageBuffer);
    }
    KeyValue* first = options.getKeyValue(TOKEN_OBJ_LANE, 0);
    // Only the first lane option is examined for the value that means all.
    allLanes_ = first != nullptr && getKeyValueInt(first) == kAllLanes;
    if (KeyValue* speed = options.getKeyValue(TOKEN_PCI_LANE_SPEED, 0)) {
        debugPrint(4, "CtLaneCp::process - Processing TOKEN_PCI_LANE_SPEED");
        speedText_ = normaliseSpeed(speed->getValue());
        debugPrint(4, "CtLaneCp::process - Lane speed=%s", speedText_.c_str());
    }

    int result = 0;
    if (verb == TOKEN_SHOW) {
        result = handleShowCommand(controller, command);
    } else if (verb == TOKEN_SET) {
        result = handleSetCommand(controller, command);
        if (!failures_.Empty())
            *detailedStatus = failures_;
        // One accepted lane is enough for the reboot notice, even if other lanes failed; result is
        // then 1 and both kinds of rows are output.
        if (!successes_.Empty()) {
            (*responseData)["Lane Info"] = json::UnknownElement(successes_);
            description = "System reboot required";
        }
    }
    handleOuput(result, description);
    debugPrint(3, "Exiting CtLaneCp::process with retCode=%d", result);
    return result;
}

} // namespace quovarn
