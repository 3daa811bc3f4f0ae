#include "commands/enclosure/ITShwEncCp.h"

#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quovarn {

using hadrix::KR_CTRL_INFO;

namespace {

constexpr int kAllEnclosures = 500;
constexpr const char* kLegend =
    "EID-Enclosure Device ID |PD-Physical drive count |PS-Power Supply count\n"
    "TSs-Temperature sensor count |Alms-Alarm count |SIM-SIM Count| ProdID=Product ID \n";

// Controller-information bits the detailed block reads.
constexpr std::size_t kExpanderByte = 1456;
constexpr std::uint8_t kExpanderBit = 0x80;
constexpr std::size_t kPositionByte = 1506;
constexpr std::uint8_t kPositionBit = 0x20;

// Enclosure entry codes.
constexpr std::uint8_t kTypeSafte = 1;
constexpr std::uint8_t kTypeSes = 2;
constexpr std::uint8_t kTypeSgpio = 3;
constexpr std::uint8_t kKindChassisSlot = 2;
constexpr std::uint8_t kNoConnector = 0xFF;
constexpr std::uint16_t kNoPartner = 0xFFFF;

// Drive-information record of the enclosure device.
constexpr std::size_t kLogicalIdAt = 216;
constexpr std::uint8_t kMaxPaths = 2;

// The board microcontroller's version block.
constexpr std::size_t kPsocBytes = 16;
constexpr std::uint8_t kPsocSignature[4] = {0x33, 0xB9, 0x6B, 0x38};

void text(json::Object& o, const char* name, const std::string& value)
{
    o[name] = json::TrivialType_T<std::string>(value);
}

void number(json::Object& o, const char* name, long value) { o[name] = json::TrivialType_T<long>(value); }

std::string hex64(std::uint64_t value)
{
    char t[32];
    std::snprintf(t, sizeof t, "0x%016llX", static_cast<unsigned long long>(value));
    return t;
}

const char* enclosureType(std::uint8_t type)
{
    switch (type) {
    case kTypeSafte: return "SAFTE";
    case kTypeSes: return "SES";
    case kTypeSgpio: return "SGPIO";
    default: return "Unknown";
    }
}

bool psocShown(const EnclRecord& e)
{
    return e.type == kTypeSes && e.subtype != 5 && e.subtype != 7 && e.subtype != 14 &&
           e.connectorIndex != kNoConnector;
}

} // namespace

CommandProcessor* ITShwEncCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITShwEncCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITShwEncCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SHOW_ENCL_INFO});
}

std::string ITShwEncCp::psocVersionText(const std::uint8_t* block, std::size_t bytes)
{
    if (block == nullptr || bytes < kPsocBytes)
        return "";
    if (std::memcmp(block, kPsocSignature, sizeof kPsocSignature) != 0 || block[4] != 1 || block[5] != 0)
        return "";
    char major[32], minor[16], version[64];
    std::snprintf(major, sizeof major, "%d%d%d%d%d", block[8], block[9], block[10], block[11], block[12]);
    std::snprintf(minor, sizeof minor, "%d%d", block[13], block[14]);
    std::snprintf(version, sizeof version, "%s.%s.%d", major, minor, block[15]);
    return version;
}

int ITShwEncCp::tableRow(int kind, std::uint32_t ctrlId, std::uint32_t index, json::Object& row)
{
    return hba::buildEnclosureRow(kind, ctrlId, enclList_[index], row);
}

void ITShwEncCp::unreadRow(std::uint8_t ctrl, long enclosure, int code, const char* fixedText)
{
    std::string message = getfwerrordescription(code);
    if (message.empty())
        message = fixedText;
    json::Object row;
    notFoundRow(ctrl, enclosure, code, message, row);
    detailedStatus->Insert(row);
}

void ITShwEncCp::notFoundRow(std::uint8_t ctrl, long enclosure, int code, const std::string& message,
                             json::Object& row)
{
    number(row, "Ctrl", ctrl);
    number(row, "EID", enclosure);
    text(row, "Status", code != 0 ? "Failed" : "Success");
    number(row, "ErrCd", code);
    text(row, "ErrMsg", code != 0 ? message : "-");
}

int ITShwEncCp::formEnclosureInformation(int kind, std::uint32_t ctrlId, std::uint32_t index, json::Object& block,
                                         const char** unreadText)
{
    if (!enclList_ || index >= enclCount_)
        return -1;
    const EnclRecord& e = enclList_[index];
    auto info = std::make_unique<KR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    if (const int code = ITUtils::getHxCtrlInfo(kind, ctrlId, info.get()); code != 0) {
        if (unreadText != nullptr)
            *unreadText = hba::kCtrlInfoUnread;
        return code;
    }
    const auto* infoBytes = reinterpret_cast<const std::uint8_t*>(info.get());
    const bool expander = (infoBytes[kExpanderByte] & kExpanderBit) != 0;
    const bool positionKnown = (infoBytes[kPositionByte] & kPositionBit) != 0;

    KrPdInfo record{};
    if (const int code = ITUtils::getPdInfo(kind, ctrlId, e.deviceId, &record, 1); code != 0) {
        if (unreadText != nullptr)
            *unreadText = hba::kEnclosureRecordUnread;
        return code;
    }

    json::Object information;
    number(information, "Device ID", e.deviceId);
    char position[16] = "Unavailable";
    if (positionKnown)
        std::snprintf(position, sizeof position, "%d", e.position);
    text(information, e.subtype == kKindChassisSlot ? "Chassis slot ID" : "Position", position);
    text(information, "Enclosure Type", enclosureType(e.type));
    text(information, "Status", e.fault != 0 ? "Faulty" : "OK");
    text(information, "FRU Part Number", "N/A");
    std::uint8_t serial[257] = {};
    ITUtils::getEnclSerialNum(ctrlId, kind, e.deviceId, serial);
    std::string serialText = hba::fieldText(serial, sizeof serial - 1);
    text(information, "Enclosure Serial Number", serialText.empty() ? "N/A" : serialText);
    text(information, "ESM Serial Number", "N/A");
    text(information, "Enclosure Zoning Mode", "N/A");
    if (record.enclPartnerDevId == kNoPartner)
        text(information, "Partner Device ID", "Unavailable");
    else
        number(information, "Partner Device ID", record.enclPartnerDevId);
    const char* deviceType = "Enclosure";
    if (expander && e.fans == 0 && e.powerSupplies == 0 && e.type != kTypeSgpio)
        deviceType = "Expander";
    else if (e.connectorIndex == kNoConnector)
        deviceType = "Backplane";
    text(information, "Device Type", deviceType);
    if (psocShown(e)) {
        std::uint8_t version[kPsocBytes] = {};
        debugPrint(4, "ITShwEncCp::formEnclosureInformation calling getExpanderPsocVersion ");
        if (ITUtils::getExpanderPsocVersion(ctrlId, kind, static_cast<std::uint8_t>(e.deviceId), version) == 0) {
            const std::string psoc = psocVersionText(version, sizeof version);
            if (!psoc.empty())
                text(information, "PSOC Version", psoc);
        }
    }
    text(information, "EnclLogicalID", hex64(hba::le64(reinterpret_cast<const std::uint8_t*>(&record) + kLogicalIdAt)));

    HX_INQUIRY_STRINGS inquiry{};
    ITUtils::GetInquiryData(&record, &inquiry);
    json::Object inquiryData;
    text(inquiryData, "Vendor Identification", hba::fieldText(inquiry.vendor, sizeof inquiry.vendor));
    text(inquiryData, "Product Identification", hba::fieldText(inquiry.product, sizeof inquiry.product));
    text(inquiryData, "Product Revision Level", hba::fieldText(inquiry.revision, sizeof inquiry.revision));

    json::Array paths;
    const std::uint8_t pathCount = std::min(record.pathCount, kMaxPaths);
    for (std::uint8_t p = 0; p < pathCount; ++p) {
        json::Object path;
        number(path, "Index", p);
        text(path, "SAS address", hex64(record.sasAddr[p]));
        paths.Insert(path);
    }
    block["Information"] = information;
    block["Inquiry Data"] = inquiryData;
    if (!paths.Empty())
        block["EnclSasAddress"] = paths;
    return 0;
}

int ITShwEncCp::detailedBlock(int kind, std::uint32_t ctrlId, std::uint8_t ctrl, std::uint32_t index)
{
    // A block without the enclosure's identity would show it as an
    // enclosure without one: a row with the failed read's code instead.
    json::Object block;
    const char* unreadText = hba::kEnclosureRecordUnread;
    int code = formEnclosureInformation(kind, ctrlId, index, block, &unreadText);
    json::Object row;
    if (code == 0)
        code = tableRow(kind, ctrlId, index, row);
    if (code != 0) {
        unreadRow(ctrl, enclList_[index].deviceId, code, unreadText);
        return code;
    }
    json::Array table;
    table.Insert(row);
    block["Properties"] = table;
    char name[48];
    std::snprintf(name, sizeof name, "Enclosure /c%d/e%d ", ctrl, enclList_[index].deviceId);
    (*responseData)[name] = block;
    return 0;
}

int ITShwEncCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITShwEncCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    parser::OptionQuery query(command != nullptr ? command->getOptionList() : nullptr);
    if (query.getTokenCount(parser::TOKEN_STATUS) > 0 || query.getTokenCount(parser::TOKEN_PHY_ERROR_COUNTERS) > 0)
        return handleOuput(-1, hba::kUnsupportedCommandSmall);
    const bool showAll = query.getTokenCount(parser::TOKEN_ALL) > 0;
    const int named = query.getTokenCount(parser::TOKEN_OBJ_ENCLOSURE);

    {
        auto info = std::make_unique<KR_CTRL_INFO>();
        std::memset(info.get(), 0, sizeof *info);
        if (const int code = ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, info.get()); code != 0)
            return code;
    }
    const parser::KeyValue* first = query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, 0);
    const bool all = first != nullptr && parser::getKeyValueInt(first) == kAllEnclosures;
    if (all)
        debugPrint(4, "ITShwEncCp::process  processing all enclosures");

    EnclRecord* list = nullptr;
    std::uint32_t count = 0;
    const int listCode = ITUtils::GetCLIEnclListFunc(hba.kind, hba.ctrlId, &list, &count, 1);
    enclList_.reset(list);
    enclCount_ = enclList_ ? count : 0;
    if (listCode != 0)
        return handleOuput(listCode, "Failed to get enclosure information");
    if (enclCount_ == 0) {
        json::Object row;
        notFoundRow(hba.ctrlNumber, 0, -1, "Enclosure not found", row);
        detailedStatus->Insert(row);
        return -1;
    }

    // The first failure among the enclosures shown (one missing, one whose
    // own reads failed) is the command's.
    int failure = 0;
    json::Array table;
    auto showRow = [&](std::uint32_t index) {
        json::Object row;
        if (const int code = tableRow(hba.kind, hba.ctrlId, index, row); code != 0) {
            unreadRow(hba.ctrlNumber, enclList_[index].deviceId, code, hba::kEnclosureRecordUnread);
            hba::noteFirstFailure(failure, code);
            return;
        }
        table.Insert(row);
        (*responseData)["Properties"] = table;
    };
    auto show = [&](std::uint32_t index) {
        if (showAll)
            hba::noteFirstFailure(failure, detailedBlock(hba.kind, hba.ctrlId, hba.ctrlNumber, index));
        else
            showRow(index);
    };
    if (all) {
        for (std::uint32_t i = 0; i < enclCount_; ++i)
            show(i);
    } else {
        for (int n = 0; n < named; ++n) {
            const int wanted = parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, n));
            std::uint32_t i = 0;
            while (i < enclCount_ && enclList_[i].deviceId != wanted)
                ++i;
            if (i < enclCount_) {
                debugPrint(4, "ITShwEncCp::process processing show for enclosure ID=%d ", wanted);
                show(i);
                continue;
            }
            json::Object row;
            notFoundRow(hba.ctrlNumber, wanted, -1, "Enclosure  not found", row);
            detailedStatus->Insert(row);
            hba::noteFirstFailure(failure, -1);
        }
    }
    text(*responseData, "Legacy Message", kLegend);
    return failure;
}

} // namespace quovarn
