/*
 * Shows or sets the out-of-band mode and the two size limits of one controller. process() checks
 * the options before any request goes out, then takes one of two roads by the id type: HBAs
 * through configuration page requests, the others through the Adapter. The members hold the
 * requested values during a set, and on the HBA road they also receive the values read for a show.
 * Result values go to responseData, failure rows to detailedStatus, and the closing text to
 * description, which process() hands to handleOuput together with the result.
 */
#include "commands/security/SetShowOobCp.h"

#include "driver/CpController.h"
#include "driver/ITCpFrame.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quovarn {
namespace {

// Id types told apart by process(): 15 takes the page 19 road, 16 is refused, and other types go
// to the adapter.
constexpr std::uint32_t kIdTypeIt = 15;
constexpr std::uint32_t kIdTypeIr3 = 16;
// A status of setOOBInfo that setKROOBInfo takes as success; it only adds the reboot text to the
// output.
constexpr int kStatusRebootRequired = 116;
// Mode values of the adapter calls. PCIe is 2 here but 1 in page 19, so the two must not be mixed.
constexpr std::uint8_t kModeI2c = 0;
constexpr std::uint8_t kModePcie = 2;
constexpr long long kMaxSize = 65535;

// Manufacturing page 19 of an HBA and its requests.
constexpr std::size_t kPageHead = hadrix::HX_SAS_CONFIG_PAGE_DATA;
constexpr std::uint8_t kPage19 = 19;
constexpr std::size_t kHeaderRoom = 48;
// The most GetTransportMode copies out of a page; the fields at the offsets below all lie within
// it.
constexpr std::size_t kReadBytes = 48;
// Offsets count from the start of the page, not of the record, so kPageHead has to be added first.
// The flags take bytes 8 to 11, the payload size 12 and 13, the packet size 18 and 19, which makes
// 20 bytes the least usable page.
constexpr std::size_t kFlagsAt = 8;
constexpr std::size_t kPayloadAt = 12;
constexpr std::size_t kPacketAt = 18;
// The bytes up to the last field a set writes.
constexpr std::size_t kLeastPageBytes = 20;
// Both reading and setting refuse the page while this bit is clear; a set does not turn it on.
constexpr std::uint32_t kFlagEnabled = 0x80000000u;
// The two low bits are the mode field: 0 is I2C, 1 is PCIe, and 2 and 3 are refused.
constexpr std::uint32_t kFlagModeMask = 0x3u;
constexpr std::uint32_t kFlagPcie = 0x1u;
constexpr std::uint32_t kFlagSpdm = 1u << 23;
constexpr std::uint32_t kFlagPldm = 1u << 27;
const char* const kNotEnabled = "OOB management interface not enabled.";
const char* const kInvalidMode = "Invalid OOB mode settings. ";
const char* const kRebootText = "Please reboot the system for the changes to take effect";

// The words argument counts 32-bit words, not bytes: a page of 20 bytes has a length of 5.
hba::ConfigPageHead page19Head(std::uint8_t action, std::uint8_t words)
{
    hba::ConfigPageHead h;
    h.action = action;
    h.pageType = kPageTypeManufacturing;
    h.pageNumber = kPage19;
    h.pageLength = words;
    return h;
}

std::uint32_t le32At(const std::uint8_t* p) { return hba::le32(p); }

// Stores the low byte first whatever the host's byte order: 4096 (0x1000) becomes 00 10.
void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The header of page 19, then its length in 32-bit words; the request's result.
int page19Words(int kind, std::uint32_t ctrlId, std::uint8_t* words)
{
    // The reply carries the page length in the second byte behind the page head. When the request
    // fails the length is set to 0, so a caller has no stale count to size a buffer with.
    std::vector<std::uint8_t> header(kPageHead + kHeaderRoom, 0);
    const int result = hba::sendConfigPage(kind, ctrlId, page19Head(kPageActionHeader, 4), header);
    *words = result == 0 ? header[kPageHead + 1] : 0;
    return result;
}

std::string upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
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

// Other kinds get nullptr. The processor is allocated here and handed to the caller.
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
    // Text left by an earlier command on the same object would otherwise be printed with this one.
    description.clear();
    const std::uint32_t idType = controller->getController()->getControllerId()->getType();
    parser::OptionQuery query(command->getOptionList());
    if (idType == kIdTypeIr3)
        return handleOuput(-1, "Un-supported Command");
    std::string mode;
    const bool isSetOption = query.getTokenCount(parser::TOKEN_SET) > 0;
    const bool hbaRoad = idType == kIdTypeIt;
    // A refused option ends the command here, before any request has gone to the controller.
    // readSetOptions has left the reason in description.
    if (isSetOption && !readSetOptions(query, hbaRoad, mode))
        return handleOuput(-1, description);
    // Both handlers only return a code and fill description; the one handleOuput call below
    // reports for them.
    const int result = hbaRoad ? handleItOOBInfo(controller, isSetOption, mode)
                               : handleKROOBInfo(controller, isSetOption, mode);
    return handleOuput(result, description);
}

bool SetShowOobCp::readSetOptions(const parser::OptionQuery& query, bool hbaRoad, std::string& mode)
{
    // process() calls this only when the set token was counted, so the key value is used without a
    // null test.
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
    // An absent size counts as 0, and that 0 is then written; the size already stored is not kept.
    // The values stay in long long until the range is checked, because 65536 cut to 16 bits would
    // pass as 0.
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
    // Whether an option was given is kept apart from its value, so that a set can leave the bit of
    // an absent option alone. The value is compared without regard to case, and anything but ON
    // means off.
    for (int token : {static_cast<int>(parser::TOKEN_SPDM), static_cast<int>(parser::TOKEN_PLDM)}) {
        const KeyValue* option = query.getKeyValue(token, 0);
        if (option == nullptr)
            continue;
        (token == parser::TOKEN_SPDM ? spdmGiven : pldmGiven) = 1;
        // The adapter's set call takes only a mode and two sizes. An option it cannot carry is
        // refused, not silently dropped.
        if (!hbaRoad) {
            description = "SPDM is Un-supported option for this controller";
            return false;
        }
        (token == parser::TOKEN_SPDM ? spdmOn : pldmOn) = upper(option->getValue()) == "ON" ? 1 : 0;
    }
    return true;
}

// Returns 0 or 1: the library's own code goes into the failure row, where the user sees it as
// ErrCd.
int SetShowOobCp::handleItOOBInfo(CpController* controller, bool isSetOption, const std::string& mode)
{
    debugPrint(3, "Entering SetShowOobCp::handleItOOBInfo");
    // The status rows take an 8-bit controller number, hence the mask.
    const std::uint8_t ctrl = static_cast<std::uint8_t>(hba::identityOf(controller).ctrlId & 0xFF);
    if (isSetOption) {
        const int result = SetTransportMode(controller, mode);
        debugPrint(4, "SetShowOobCp::handleItOOBInfo - SetTransportMode retCode=%d", result);
        if (result != 0) {
            // This row comes on top of any text SetTransportMode left in description, which
            // process() still prints.
            addPropStatus(ctrl, result, "OOB mode", "Failed to program OOB mode to " + mode);
            return 1;
        }
        description = kRebootText;
        // The table repeats the requested values; the page is not read again after the set.
        json::Array properties;
        properties.Insert(json::UnknownElement(property("Mode", json::TrivialType_T<std::string>(mode))));
        properties.Insert(json::UnknownElement(property("MaxPayloadSize", json::TrivialType_T<long>(maxPayloadSize))));
        properties.Insert(json::UnknownElement(property("MaxPacketSize", json::TrivialType_T<long>(maxPacketSize))));
        if (spdmGiven != 0)
            properties.Insert(
                json::UnknownElement(property("SPDM", json::TrivialType_T<std::string>(spdmOn != 0 ? "On" : "Off"))));
        if (pldmGiven != 0)
            properties.Insert(
                json::UnknownElement(property("PLDM", json::TrivialType_T<std::string>(pldmOn != 0 ? "On" : "Off"))));
        (*responseData)["Controller Properties"] = properties;
        return 0;
    }
    // One failed read does not stop the other: the section that could be read is still shown, and
    // the command as a whole returns 1.
    bool failed = false;
    static const struct {
        bool current;
        const char* section;
        const char* failure;
    } kReads[] = {{true, "Current OOB Info", "Failed to read Current OOB Info"},
                  {false, "Default OOB Info", "Failed to read Default OOB Info"}};
    for (const auto& read : kReads) {
        if (!read.current) {
            // The default values start from a cleared state: a current "On"
            // never shows as a default.
            spdmOn = 0;
            pldmOn = 0;
        }
        const int result = GetTransportMode(controller, read.current);
        debugPrint(4, "SetShowOobCp::handleItOOBInfo - GetTransportMode(%d) retCode=%d", read.current ? 1 : 0, result);
        if (result != 0) {
            addPropStatus(ctrl, result, "OOB mode", read.failure);
            failed = true;
            continue;
        }
        json::Object info;
        // The values are copied out of the members now, because the next pass overwrites them.
        addOobInfo(info, modeByte == 1 ? "PCIE" : "I2C", maxPayloadSize, maxPacketSize, true);
        json::Array section;
        section.Insert(json::UnknownElement(info));
        (*responseData)[read.section] = section;
    }
    return failed ? 1 : 0;
}

// Asks for the page's length, reads the page, then decodes it into the members. The mode and both
// sizes are cleared first, but spdmOn and pldmOn are only ever raised here, so a caller that reads
// twice must clear them in between.
int SetShowOobCp::GetTransportMode(CpController* controller, bool current)
{
    debugPrint(3, "Entering SetShowOobCp::GetTransportMode");
    const hba::HbaIdentity id = hba::identityOf(controller);
    modeByte = 0;
    maxPayloadSize = 0;
    maxPacketSize = 0;
    std::uint8_t words = 0;
    // The length is needed before the read, since the record has to be as large as the page.
    int result = page19Words(id.kind, id.ctrlId, &words);
    debugPrint(3, "SetShowOobCp::GetTransportMode - header retCode:%d pageLength:%d", result, words);
    if (result != 0)
        return result;
    std::vector<std::uint8_t> record(kPageHead + 4u * words, 0);
    // With a length of 0 the record still gets room for one word. Such a page fails the length
    // test below, as its byte count comes out as 0.
    if (words == 0)
        record.resize(kPageHead + 4);
    result = hba::sendConfigPage(id.kind, id.ctrlId,
                                 page19Head(current ? kPageActionReadCurrent : kPageActionReadDefault, words), record);
    if (result != 0) {
        debugPrint(3, "SetShowOobCp::GetTransportMode - Exiting retCode:%d", result);
        return result;
    }
    // The first 48 bytes of the page, as many as it has; fields beyond the
    // page are not read.
    const std::size_t pageBytes =
        std::min<std::size_t>({hba::configPageBytes(record, false), 4u * words, kReadBytes});
    std::uint8_t page[kReadBytes] = {};
    std::memcpy(page, record.data() + kPageHead, pageBytes);
    // The count is the smallest of what configPageBytes reports, what the header announced and 48.
    // A page of 4 words gives 16 bytes, which ends before the packet size, and is refused.
    if (pageBytes < kLeastPageBytes) {
        description = kInvalidMode;
        debugPrint(3, "SetShowOobCp::GetTransportMode - a page of %d bytes", static_cast<int>(pageBytes));
        return -1;
    }
    const std::uint32_t flags = le32At(page + kFlagsAt);
    debugPrint(3, "SetShowOobCp::GetTransportMode - Again - mfgPage19.Flags:%x", flags);
    if ((flags & kFlagEnabled) == 0) {
        description = kNotEnabled;
        return -1;
    }
    // Flags of 0x80000002 are enabled but have 2 in the mode field, and end here.
    if ((flags & kFlagModeMask) > 1) {
        description = kInvalidMode;
        return -1;
    }
    // Flags of 0x80800001 read as enabled, PCIe, SPDM on and PLDM off.
    modeByte = (flags & kFlagPcie) != 0 ? 1 : 0;
    maxPayloadSize = hba::le16(page + kPayloadAt);
    maxPacketSize = hba::le16(page + kPacketAt);
    if ((flags & kFlagSpdm) != 0)
        spdmOn = 1;
    if ((flags & kFlagPldm) != 0)
        pldmOn = 1;
    debugPrint(3, "SetShowOobCp::GetTransportMode - Exiting retCode:%d", 0);
    return 0;
}

// Reads the whole page, changes three fields and writes it back, so every other byte keeps its
// stored value. The options must have been read into the members before.
int SetShowOobCp::SetTransportMode(CpController* controller, const std::string& mode)
{
    debugPrint(3, "Entering SetShowOobCp::SetTransportMode");
    const hba::HbaIdentity id = hba::identityOf(controller);
    std::uint8_t words = 0;
    int result = page19Words(id.kind, id.ctrlId, &words);
    debugPrint(3, "SetShowOobCp::SetTransportMode - header retCode:%d pageLength:%d", result, words);
    if (result != 0)
        return result;
    // The buffer has at least one word behind the head, even when the announced length is 0.
    std::vector<std::uint8_t> record(kPageHead + std::max<std::size_t>(4u * words, 4), 0);
    // The NVRAM copy is the one read because it is the one written back below; the current values
    // may differ from it.
    result = hba::sendConfigPage(id.kind, id.ctrlId, page19Head(kPageActionReadNvram, words), record);
    if (result != 0) {
        debugPrint(3, "SetShowOobCp::SetTransportMode - Exiting retCode:%d", result);
        return result;
    }
    // Nothing is written into a page too short for the sizes.
    const std::size_t pageBytes = std::min<std::size_t>(hba::configPageBytes(record, false), 4u * words);
    if (pageBytes < kLeastPageBytes) {
        description = kInvalidMode;
        debugPrint(3, "SetShowOobCp::SetTransportMode - a page of %d bytes", static_cast<int>(pageBytes));
        return -1;
    }
    // This points into the record, so the changes made through it are what the write request
    // sends.
    std::uint8_t* page = record.data() + kPageHead;
    std::uint32_t flags = le32At(page + kFlagsAt);
    if ((flags & kFlagEnabled) == 0) {
        description = kNotEnabled;
        return -1;
    }
    if ((flags & kFlagModeMask) > 1) {
        description = kInvalidMode;
        return -1;
    }
    // The old mode must be taken before the flags change, since both branches depend on whether
    // the mode switches.
    const bool wasPcie = (flags & kFlagPcie) != 0;
    if (mode == "PCIE") {
        // Moving from I2C to PCIe starts with SPDM and PLDM off, then applies the options given:
        // 0x80000000 with spdm=on becomes 0x80000001, then 0x80800001. A set that stays on PCIe
        // keeps the bits of absent options.
        if (!wasPcie)
            flags &= ~(kFlagSpdm | kFlagPldm);
        flags |= kFlagPcie;
        if (spdmGiven != 0)
            flags = spdmOn != 0 ? flags | kFlagSpdm : flags & ~kFlagSpdm;
        if (pldmGiven != 0)
            flags = pldmOn != 0 ? flags | kFlagPldm : flags & ~kFlagPldm;
    } else {
        // Leaving PCIe drops both bits; a set that stays on I2C leaves them as they are.
        if (wasPcie)
            flags &= ~(kFlagSpdm | kFlagPldm);
        flags &= ~kFlagPcie;
    }
    put32(page + kFlagsAt, flags);
    put16(page + kPayloadAt, maxPayloadSize);
    put16(page + kPacketAt, maxPacketSize);
    debugPrint(3, "SetShowOobCp::SetTransportMode - mode=%x maxPayloadSize=%d maxPacketSize=%d", flags,
               maxPayloadSize, maxPacketSize);
    result = hba::sendConfigPage(id.kind, id.ctrlId, page19Head(kPageActionWriteNvram, words), record);
    if (result != 0) {
        description = "Unable to set OOB mode.";
        debugPrint(3, "SetShowOobCp::SetTransportMode - Exiting retCode:%d", result);
        return result;
    }
    // The reset comes after the write has succeeded. If it fails, the new page is already stored
    // and is not taken back; the command still reports -1.
    result = ITUtils::hxResetCtrl(id.kind, id.ctrlId);
    if (result != 0) {
        description = "Reset Controller failed. ";
        debugPrint(3, "SetShowOobCp::SetTransportMode - reset retCode:%d", result);
        return -1;
    }
    debugPrint(3, "SetShowOobCp::SetTransportMode - Exiting retCode:%d", 0);
    return 0;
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
    // Cleared first so that the null test below judges this call's answer, not a pointer from an
    // earlier command.
    adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
        description = "Failed to communicate with the adapter";
        return -1;
    }
    debugPrint(4, "isSetOption=%d, mode=%s", isSetOption ? 1 : 0, mode.c_str());
    json::Array properties;
    const int result = isSetOption ? setKROOBInfo(properties, ctrl, mode) : showKROOBInfo(ctrl);
    // The table is filled only by a successful set. After a show or a failure it is empty, and the
    // key is left out of the response.
    if (!properties.Empty())
        (*responseData)["Controller Properties"] = properties;
    return result;
}

int SetShowOobCp::setKROOBInfo(json::Array& properties, std::uint8_t ctrl, const std::string& mode)
{
    // Unlike the HBA road, there is no read beforehand: mode and both sizes go out in one call.
    const int status = adapter->setOOBInfo(mode == "PCIE" ? kModePcie : kModeI2c, maxPayloadSize, maxPacketSize);
    debugPrint(4, "SetShowOobCp::handleKROOBInfo - setOOBInfo status=%d", status);
    // Status 116 passes as success, with the reboot text added at the end; any other non-zero
    // status becomes a failure row and a result of 1.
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

// Stops at the first failure, unlike the HBA road. If the second read fails, the current section
// is already in the response and stays there.
int SetShowOobCp::showKROOBInfo(std::uint8_t ctrl)
{
    static const char* const kSections[] = {"Current OOB Info", "Default OOB Info"};
    // The index selects both the values asked for and the section name: 0 is current, 1 is
    // default.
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
        // A mode other than 2 is shown as I2C.
        addOobInfo(info, mode == kModePcie ? "PCIE" : "I2C", payload, packet, false);
        json::Array section;
        section.Insert(json::UnknownElement(info));
        (*responseData)[kSections[which]] = section;
    }
    return 0;
}

// Mode and sizes come as arguments because the adapter road keeps them in locals, while SPDM and
// PLDM are taken from the members. The adapter road passes false, as its call returns neither.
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

// Rows are appended, so one command may report several failures: an HBA show adds one for each
// read that failed.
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
