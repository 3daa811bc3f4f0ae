#include "commands/security/SetShowOobCp.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <cctype>

namespace quovarn {
namespace {

constexpr std::uint32_t kIdTypeIr3 = 16;
constexpr int kStatusRebootRequired = 116;
constexpr std::uint8_t kModeI2c = 0;
constexpr std::uint8_t kModePcie = 2;
constexpr long long kMaxSize = 65535;

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

json::Object property(const std::string& name, const json::UnknownElement& value)
{
    json::Object o;
    o["Ctrl_Prop"] = json::TrivialType_T<std::string>(name);
    o["Value"] = value;
    return o;
}

} // namespace

CommandProcessor* SetShowOobCp::create(std::uint16_t kind)
{
    return kind == 7 || kind == 15 || kind == 16 ? new SetShowOobCp() : nullptr;
}

ArrayList<unsigned short>* SetShowOobCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_OOBINFO);
}

int SetShowOobCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SetShowOobCp::process");
    description.clear();
    const std::uint32_t idType = controller->getController()->getControllerId()->getType();
    parser::OptionQuery query(command->getOptionList());
    if (idType == kIdTypeIr3)
        return handleOuput(-1, "Un-supported Command");
    std::string mode;
    const bool isSetOption = query.getTokenCount(parser::TOKEN_SET) > 0;
    if (isSetOption && !readSetOptions(query, mode))
        return handleOuput(-1, description);
    // The HBA road comes with the HBA library; until then no HBA reaches here.
    const int result = handleKROOBInfo(controller, isSetOption, mode);
    return handleOuput(result, description);
}

bool SetShowOobCp::readSetOptions(const parser::OptionQuery& query, std::string& mode)
{
    mode = upper(query.getKeyValue(parser::TOKEN_SET, 0)->getValue());
    if (mode != "I" && mode != "PCIE") {
        description = "Un-supported OOB Mode option ";
        return false;
    }
    if (mode == "I")
        mode = "I2C";
    // A size is kept in 16 bits by the firmware: a larger one is refused
    // rather than cut to its low bits.
    const KeyValue* payload = query.getKeyValue(parser::TOKEN_PAYLOAD, 0);
    const KeyValue* packet = query.getKeyValue(parser::TOKEN_PACKET, 0);
    const long long payloadValue = payload != nullptr ? getKeyValueLong(payload) : 0;
    const long long packetValue = packet != nullptr ? getKeyValueLong(packet) : 0;
    if (payloadValue < 0 || payloadValue > kMaxSize) {
        description = "Valid range for maxpayloadsize is from 0 to 65535";
        return false;
    }
    if (packetValue < 0 || packetValue > kMaxSize) {
        description = "Valid range for maxpacketsize is from 0 to 65535";
        return false;
    }
    maxPayloadSize = static_cast<std::uint16_t>(payloadValue);
    maxPacketSize = static_cast<std::uint16_t>(packetValue);
    spdmGiven = query.getTokenCount(parser::TOKEN_SPDM) > 0 ? 1 : 0;
    pldmGiven = query.getTokenCount(parser::TOKEN_PLDM) > 0 ? 1 : 0;
    if (spdmGiven != 0 || pldmGiven != 0) {
        description = "SPDM is Un-supported option for this controller";
        return false;
    }
    return true;
}

int SetShowOobCp::handleKROOBInfo(CpController* controller, bool isSetOption, const std::string& mode)
{
    debugPrint(3, "Entering SetShowOobCp::handleKROOBInfo");
    const std::uint8_t ctrl = controller->getController()->getControllerId()->getCtrlNum();
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr) {
        description = "Failed to get RAID Manager Instance";
        return -1;
    }
    adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
        description = "Failed to communicate with the adapter";
        return -1;
    }
    debugPrint(4, "isSetOption=%d, mode=%s", isSetOption ? 1 : 0, mode.c_str());
    json::Array properties;
    const int result = isSetOption ? setKROOBInfo(properties, ctrl, mode) : showKROOBInfo(ctrl);
    if (!properties.Empty())
        (*responseData)["Controller Properties"] = properties;
    return result;
}

int SetShowOobCp::setKROOBInfo(json::Array& properties, std::uint8_t ctrl, const std::string& mode)
{
    const int status = adapter->setOOBInfo(mode == "PCIE" ? kModePcie : kModeI2c, maxPayloadSize, maxPacketSize);
    debugPrint(4, "SetShowOobCp::handleKROOBInfo - setOOBInfo status=%d", status);
    if (status != 0 && status != kStatusRebootRequired) {
        addPropStatus(ctrl, status, "Mode", getfwerrordescription(status));
        return 1;
    }
    properties.Insert(json::UnknownElement(property("Mode", json::TrivialType_T<std::string>(mode))));
    properties.Insert(json::UnknownElement(property("MaxPayloadSize", json::TrivialType_T<long>(maxPayloadSize))));
    properties.Insert(json::UnknownElement(property("MaxPacketSize", json::TrivialType_T<long>(maxPacketSize))));
    if (status == kStatusRebootRequired)
        description = "Please reboot the system for the changes to take effect";
    return 0;
}

int SetShowOobCp::showKROOBInfo(std::uint8_t ctrl)
{
    static const char* const kSections[] = {"Current OOB Info", "Default OOB Info"};
    for (std::uint8_t which = 0; which < 2; ++which) {
        std::uint8_t mode = 0;
        std::uint16_t payload = 0;
        std::uint16_t packet = 0;
        const int status = adapter->getOOBInfo(&mode, &payload, &packet, which);
        debugPrint(4, "SetShowOobCp::handleKROOBInfo - getOOBInfo(%d) status=%d mode=%d payload=%d packet=%d", which,
                   status, mode, payload, packet);
        if (status != 0) {
            addPropStatus(ctrl, status, "OOB mode", getfwerrordescription(status));
            return 1;
        }
        json::Object info;
        addOobInfo(info, mode == kModePcie ? "PCIE" : "I2C", payload, packet, false);
        json::Array section;
        section.Insert(json::UnknownElement(info));
        (*responseData)[kSections[which]] = section;
    }
    return 0;
}

void SetShowOobCp::addOobInfo(json::Object& object, const std::string& mode, long maxPayload, long maxPacket,
                              bool withSecurity) const
{
    object["Mode"] = json::TrivialType_T<std::string>(mode);
    object["MaxPayloadSize"] = json::TrivialType_T<long>(maxPayload);
    object["MaxPacketSize"] = json::TrivialType_T<long>(maxPacket);
    if (withSecurity) {
        object["SPDM"] = json::TrivialType_T<std::string>(spdmOn != 0 ? "On" : "Off");
        object["PLDM"] = json::TrivialType_T<std::string>(pldmOn != 0 ? "On" : "Off");
    }
}

void SetShowOobCp::addPropStatus(std::uint8_t ctrl, int code, const std::string& property, const std::string& message)
{
    json::Object row;
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>("Failed");
    row["Ctrl_Prop"] = json::TrivialType_T<std::string>(property);
    row["Value"] = json::TrivialType_T<std::string>("-");
    row["ErrMsg"] = json::TrivialType_T<std::string>(message);
    row["ErrCd"] = json::TrivialType_T<long>(code);
    detailedStatus->Insert(json::UnknownElement(row));
}

} // namespace quovarn
