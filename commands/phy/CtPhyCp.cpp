#include "commands/phy/CtPhyCp.h"

#include "cvfdata/records/KrSasPhyPage.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr std::uint32_t kOpPhyConnections = 0x07010000;
constexpr int kAllPhys = 500;
// More numbers than the table has entries are all refused.
constexpr int kMostPhyNumbers = 24;

// Bit fields of an entry's device-information word.
constexpr std::uint32_t kDeviceTypeMask = 0x7;
constexpr std::uint32_t kPhyDisabledBit = 1u << 10;
constexpr unsigned kCurrentSpeedShift = 24;
constexpr std::uint32_t kCurrentSpeedMask = 0xFF;

// The forms only the HBA PHY processor serves.
constexpr int kRefusedForms[] = {parser::TOKEN_PHY_ERROR_COUNTERS, parser::TOKEN_RESET, parser::TOKEN_HARD,
                                 parser::TOKEN_PHY_EVENTS, parser::TOKEN_ERRORLOG};

bool has(const OptionQuery& query, int token) { return query.getKeyValue(token, 0) != nullptr; }

// The first rule that matches: the attached device type, then the protocol
// bits from SATA device up to SSP target.
const char* deviceTypeText(std::uint32_t word)
{
    switch (word & kDeviceTypeMask) {
    case 1: return "End Device";
    case 2: return "Edge Expander";
    case 3: return "Fanout Expander";
    default: break;
    }
    static const char* const kProtocols[] = {"SATA Device", "SMP Initiator", "STP Initiator", "SSP Initiator",
                                             "SMP Target",  "STP Target",    "SSP Target"};
    for (unsigned bit = 0; bit < sizeof kProtocols / sizeof kProtocols[0]; ++bit)
        if ((word & (1u << (3 + bit))) != 0)
            return kProtocols[bit];
    return "-";
}

std::string hexAddress(std::uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%.16llX", static_cast<unsigned long long>(address));
    return text;
}

} // namespace

CtPhyCp::CtPhyCp() { std::memset(&table_, 0, sizeof table_); }

CommandProcessor* CtPhyCp::create(std::uint16_t kind) { return createForCorvane<CtPhyCp>(kind); }

ArrayList<unsigned short>* CtPhyCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_PHYINFO);
}

const char* CtPhyCp::linkSpeedText(std::uint32_t code)
{
    switch (code) {
    case 0: return "No limit ";
    case 1: return "1.5Gb/s ";
    case 2: return "3.0Gb/s ";
    case 4: return "6.0Gb/s ";
    case 8: return "12.0Gb/s ";
    case 16: return "22.5Gb/s ";
    case 255: return "N/A";
    default: return "Not In Range ";
    }
}

std::string CtPhyCp::normaliseLinkSpeed(const std::string& value)
{
    const std::size_t dot = value.find('.');
    if (dot == std::string::npos)
        return value + ".0";
    const std::string head = value.substr(0, dot + 2);
    const std::string rest = dot + 2 < value.size() ? value.substr(dot + 2, 1) : std::string();
    return rest.empty() || rest == "0" ? head : std::string("Not_Valid");
}

std::string CtPhyCp::getPhyInfoLegend()
{
    return "PhyNo-Phy Number|SAS_Addr-Phy SAS Address|Phy_Identifier-SAS Phy Identifier|Link_Speed-Link Speed in "
           "Gb/s\nDevice_Type-SAS Device Type|Port-SAS Port|Port_valid-SAS Port Number Valid|\nDescription-"
           "Description|MaxSpeed-Maximum Speed|Enbl-Enabled\n";
}

std::string CtPhyCp::getPhyErrorCounterLegend()
{
    return "Invld_Dwrd_Cnt=Invalid DWord Count\nDis_Prt_Err_Cnt=Running Disparity Error Count\nLs_Dwrd_Syn_Cnt=Loss "
           "of DWord Synch Count\nPhy_Rst_Prbl_Cnt=Phy Reset problem Count\n";
}

int CtPhyCp::sendCvfCmd(std::uint32_t opcode, void* buffer, CpController* controller)
{
    DcmdCvfDpParams request(opcode, 0, 0, 0, buffer, sizeof table_, 0, 0);
    return controller->getController()->execute(&request);
}

int CtPhyCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtPhyCp::process");
    ctrlNumber_ = controller->getController()->getControllerId()->getCtrlNum();
    int code = sendCvfCmd(kOpPhyConnections, &table_, controller);
    if (code != 0) {
        message_ = "Failed to get phy information !!";
        return handleOuput(code, message_);
    }
    const OptionQuery query(command->getOptionList());
    for (int token : kRefusedForms)
        if (has(query, token))
            return handleOuput(-1, "Un-supported command");
    readOptions(command);

    std::string description;
    code = 0;
    const std::uint16_t verb = command->getVerb();
    if (verb == parser::TOKEN_COMPARE) {
        code = -1;
        description = "Unsupported command";
    } else if (verb == parser::TOKEN_SHOW) {
        code = handleShowCommand(controller, command);
        if (earlyFailure_)
            description = message_;
        debugPrint(4, "CtPhyCp::process - handleShowCommand retCode:%d", code);
    } else if (verb == parser::TOKEN_SET && has(query, parser::TOKEN_STATE)) {
        debugPrint(4, "CtPhyCp::process - handleSetPhyStateCommand ");
        description = "Set Phy state";
        code = handleSetPhyStateCommand(controller, command);
        moveSetRows(false, description);
    } else if (verb == parser::TOKEN_SET) {
        code = handleSetCommand(controller, command);
        if (earlyFailure_)
            description = message_;
        debugPrint(4, "CtPhyCp::process - handleSetCommand retCode:%d", code);
        moveSetRows(true, description);
    }
    handleOuput(code, description);
    debugPrint(3, "Exiting CtPhyCp::process retCode=%d", code);
    return code;
}

void CtPhyCp::readOptions(CmdObject* command)
{
    const OptionQuery query(command->getOptionList());
    if (const parser::KeyValue* phy = query.getKeyValue(parser::TOKEN_OBJ_PHY, 0)) {
        const int value = parser::getKeyValueInt(phy);
        if (value == kAllPhys)
            allPhys_ = true;
        else
            phyNumber_ = static_cast<std::uint32_t>(value);
    }
    showAll_ = has(query, parser::TOKEN_ALL);
    if (const parser::KeyValue* speed = query.getKeyValue(parser::TOKEN_PHY_LINK_SPEED, 0))
        linkSpeedText_ = normaliseLinkSpeed(speed->getValue());
}

// The rows the set handlers built go into the response data.
void CtPhyCp::moveSetRows(bool linkSpeed, std::string& description)
{
    if (!errorRows_.Empty())
        (*responseData)["Detailed Status"] = errorRows_;
    if (!dataRows_.Empty()) {
        (*responseData)["Phy Info"] = dataRows_;
        if (linkSpeed)
            description = "System reboot required";
    }
}

int CtPhyCp::showFailure(int code, const char* text)
{
    message_ = text;
    earlyFailure_ = true;
    return code;
}

// The adapter from the controller's manager, refreshed first when asked;
// false with the early failure's code when it cannot be had.
bool CtPhyCp::openAdapter(CpController* controller, bool refresh, int* code)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr) {
        *code = showFailure(-1, "Memory Allocation Failed");
        return false;
    }
    if (refresh && (*code = manager->refresh()) != 0) {
        showFailure(*code, "Memory Allocation Failed");
        return false;
    }
    *code = manager->getAdapter(&adapter_);
    if (*code != 0 || adapter_ == nullptr) {
        *code = showFailure(*code != 0 ? *code : -1, "Failed to communicate with the controller");
        return false;
    }
    return true;
}

// The entries the table answers: its count, never more than it holds, so
// that no number beyond the entries (nor one whose low byte names another
// PHY or all of them) reaches a row or a request.
std::uint32_t CtPhyCp::tableCount() const { return table_.count < kMaxPhys ? table_.count : kMaxPhys; }

bool CtPhyCp::numberRefused(std::uint32_t phy, int given) const
{
    return phy >= tableCount() || given > kMostPhyNumbers;
}

std::vector<std::uint32_t> CtPhyCp::explicitPhys(CmdObject* command)
{
    const OptionQuery query(command->getOptionList());
    const int given = query.getTokenCount(parser::TOKEN_OBJ_PHY);
    std::vector<std::uint32_t> phys;
    for (int n = 0; n < given; ++n) {
        const auto phy = static_cast<std::uint32_t>(parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_PHY, n)));
        if (numberRefused(phy, given)) {
            fillPhyStatusRow(-1, phy, "Either PhyNo is Invalid or Exceeded Max Phys per controller");
            errorRows_.Insert(json::UnknownElement(errorRow_));
            partialError_ = true;
        }
        phys.push_back(phy);
    }
    return phys;
}

int CtPhyCp::handleShowCommand(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CtPhyCp::handleShowCommand");
    int code = 0;
    if (!openAdapter(controller, true, &code))
        return code;
    std::vector<std::uint32_t> phys;
    if (allPhys_) {
        if (const int status = adapter_->getPhyCount(&phyCount_); status != 0)
            return showFailure(status, "Failed to get Phy count");
        for (std::uint32_t phy = 0; phy < phyCount_; ++phy)
            phys.push_back(phy);
    } else {
        phys = explicitPhys(command);
    }
    showPhyRows(phys);
    if (showAll_)
        showErrorCounters(phys);
    debugPrint(3, "Exiting CtPhyCp::handleShowCommand");
    return partialError_ ? -1 : 0;
}

void CtPhyCp::showPhyRows(const std::vector<std::uint32_t>& phys)
{
    const bool currentSpeedShown = adapter_->isCurSpeedSASSupported() != 0;
    for (std::uint32_t phy : phys) {
        if (phy >= tableCount())
            continue;
        fillPhyInfoRow(phy, table_.entry[phy], currentSpeedShown);
        dataRows_.Insert(json::UnknownElement(dataRow_));
    }
    if (!errorRows_.Empty())
        *detailedStatus = errorRows_;
    if (!dataRows_.Empty()) {
        (*responseData)["PhyInfo"] = dataRows_;
        (*responseData)[json::Object::kLegacyMessage] = json::String(getPhyInfoLegend());
    }
    dataRows_.Clear();
}

void CtPhyCp::showErrorCounters(const std::vector<std::uint32_t>& phys)
{
    if (adapter_->isGen2Card(&secondGeneration_) != 0)
        secondGeneration_ = false;
    for (std::uint32_t phy : phys)
        if (phy < tableCount())
            showCounterRowOf(phy);
    if (!errorRows_.Empty())
        *detailedStatus = errorRows_;
    if (!dataRows_.Empty()) {
        (*responseData)["Phy Error Counters"] = dataRows_;
        (*responseData)[json::Object::kLegacyMessage] = json::String(getPhyErrorCounterLegend());
    }
}

// A PHY's failure does not fail the command.
void CtPhyCp::showCounterRowOf(std::uint32_t phy)
{
    const auto number = static_cast<std::int32_t>(phy);
    bool disabled = false;
    int status = adapter_->isPhyDisable(number, &disabled);
    if (status != 0 || disabled) {
        message_ = status != 0 ? "Failed to get Phy disable info" : "Phy is Disabled";
        fillPhyErrorCounterRow(status != 0 ? status : -1, phy, 0, 0, 0, 0, message_);
        errorRows_.Insert(json::UnknownElement(errorRow_));
        return;
    }
    KrSasPhyPage1 page{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(&page);
    status = secondGeneration_ ? adapter_->getConfigPageInfoMPI2(number, bytes)
                               : adapter_->getConfigPageInfo(number, bytes);
    if (status != 0) {
        message_ = "Failed to get configmpi2 info";
        fillPhyErrorCounterRow(-1, phy, 0, 0, 0, 0, message_);
        errorRows_.Insert(json::UnknownElement(errorRow_));
        return;
    }
    fillPhyErrorCounterRow(0, phy, page.invalidDwordCount, page.runningDisparityErrorCount, page.lossDwordSyncCount,
                           page.phyResetProblemCount, std::string());
    dataRows_.Insert(json::UnknownElement(dataRow_));
}

void CtPhyCp::fillPhyInfoRow(std::uint32_t phy, const KrPhyConnection& entry, bool currentSpeedShown)
{
    const std::uint32_t word = entry.portInfo;
    const std::uint32_t maxSpeed = (word >> kPhyLinkSpeedShift) & kPhyLinkSpeedMask;
    const std::uint32_t currentSpeed = (word >> kCurrentSpeedShift) & kCurrentSpeedMask;
    dataRow_.Clear();
    dataRow_["PhyNo"] = json::Number(phy);
    dataRow_["SAS_Addr"] = json::String(hexAddress(entry.sasAddress));
    dataRow_["Phy_Identifier"] = json::Number(entry.attachedPhyId);
    dataRow_["Link_Speed"] = json::String(linkSpeedText(currentSpeedShown ? currentSpeed : maxSpeed));
    dataRow_["Device_Type "] = json::String(deviceTypeText(word));
    dataRow_["Port"] = json::Number((word >> kPhyPortShift) & kPhyPortMask);
    dataRow_["Port_valid"] = json::Number((word >> kPhyPortValidBit) & 1u);
    dataRow_["Description"] = json::String("-");
    if (currentSpeedShown)
        dataRow_["MaxSpeed"] = json::String(linkSpeedText(maxSpeed));
    dataRow_["Enbl"] = json::String((word & kPhyDisabledBit) != 0 ? "N" : "Y");
}

// The failure rows of a PHY: the controller, "Failed", the PHY under its
// member name, the message and the code.
void CtPhyCp::fillFailedPhyRow(const char* phyName, std::uint32_t phy, const std::string& message, int code)
{
    errorRow_.Clear();
    errorRow_["Ctrl"] = json::Number(ctrlNumber_);
    errorRow_["Status"] = json::String("Failed");
    errorRow_[phyName] = json::Number(phy);
    errorRow_["ErrMsg"] = json::String(message);
    errorRow_["ErrCd"] = json::Number(code);
}

void CtPhyCp::fillPhyErrorCounterRow(int code, std::uint32_t phy, std::uint32_t invalidDword, std::uint32_t disparity,
                                     std::uint32_t lossSync, std::uint32_t resetProblem, const std::string& message)
{
    if (code != 0) {
        fillFailedPhyRow("Phy No", phy, message, code);
        return;
    }
    // The counters are shown as the signed numbers the firmware's words hold.
    dataRow_.Clear();
    dataRow_["Phy_No"] = json::Number(phy);
    dataRow_["Invld_Dwrd_Cnt"] = json::Number(static_cast<std::int32_t>(invalidDword));
    dataRow_["Dis_Prt_Err_Cnt"] = json::Number(static_cast<std::int32_t>(disparity));
    dataRow_["Ls_Dwrd_Syn_Cnt"] = json::Number(static_cast<std::int32_t>(lossSync));
    dataRow_["Phy_Rst_Prbl_Cnt"] = json::Number(static_cast<std::int32_t>(resetProblem));
}

void CtPhyCp::fillPhyStatusRow(int code, std::uint32_t phy, const std::string& message)
{
    fillFailedPhyRow("PhyNo", phy, message, code);
}

} // namespace quovarn
