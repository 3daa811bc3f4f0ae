// The properties of one enclosure for /cN/eX show all: "Information",
// "Inquiry Data" and "EnclSasAddress".

#include "commands/enclosure/EnclKinds.h"
#include "commands/enclosure/ShowEncInfoCp.h"

#include "cvfdata/records/KrEnclList.h"
#include "cvfdata/records/KrPdInfo.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace quovarn {

namespace {

constexpr std::uint16_t kNoPartner = 0xFFFF;
constexpr std::uint32_t kPsocSignature = 0x386BB933;
constexpr std::size_t kLogicalIdAt = 216; // 8 bytes, big-endian
static_assert(offsetof(KrPdInfo, reserved216) == kLogicalIdAt);
constexpr std::size_t kSerialBuffer = 250;
constexpr std::size_t kVpdSerialBuffer = 256;

std::string printable(const char* bytes, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        s += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    return s;
}

const char* typeText(const EnclRecord& r)
{
    switch (r.type) {
    case 1:
        return "SAFTE";
    case encl::kTypeSes:
        return encl::isUbm(r) ? "Direct UBM Basic Backplane" : "SES";
    case encl::kTypeSgpio:
        return "SGPIO";
    case encl::kTypeCarrier:
        return r.subtype == 1 ? "Smart Carrier" : r.subtype == 4 ? "Pelto" : "Unknown";
    default:
        return "Unknown";
    }
}

const char* locationText(std::uint8_t code)
{
    switch (code) {
    case 3:
        return "EXTERNAL";
    case 0:
        return "UNKNOWN";
    case 2:
        return "INTERNAL";
    default:
        return "";
    }
}

std::string hex64(std::uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
    return text;
}

} // namespace

void ShowEncInfoCp::identityBlock(EnclRecord* record, PhysicalDevice* pd, json::Object& info)
{
    std::uint8_t recognised = 0, three[3] = {}, zoning[4] = {};
    char serial[kSerialBuffer] = {}, fru[8] = {}, esm[6] = {};
    const int status = pd->checkifOMBRELEnclosure(&recognised, serial, three, fru, esm, zoning);
    if (recognised != 0 && status == 0) {
        info["FRU Part Number"] = json::String(printable(fru, sizeof fru));
        info["Enclosure Serial Number"] = json::String(printable(serial, 8));
        info["ESM Serial Number"] = json::String(printable(esm, sizeof esm));
        info["Enclosure Zoning Mode"] = json::String(printable(reinterpret_cast<char*>(zoning), sizeof zoning));
    } else if (encl::isCarrier(*record) || encl::isUbm(*record)) {
        char vpdSerial[kVpdSerialBuffer] = {};
        pd->getVPDPage80SNo(vpdSerial);
        vpdSerial[kVpdSerialBuffer - 1] = '\0';
        if (vpdSerial[0] != '\0')
            info["Enclosure Serial Number"] = json::String(vpdSerial);
    } else {
        info["FRU Part Number"] = json::String("N/A");
        info["Enclosure Serial Number"] =
            json::String(status == 0 ? printable(serial, strnlen(serial, sizeof serial)) : std::string("N/A"));
        info["Enclosure Zoning Mode"] = json::String("N/A");
    }
}

void ShowEncInfoCp::psocVersion(EnclRecord* record, PhysicalDevice* pd, json::Object& info)
{
    if (record->type != encl::kTypeSes || record->subtype == 5 || record->subtype == 7 ||
        record->subtype == encl::kSubtypeDirect || record->connectorIndex == encl::kNoConnector)
        return;
    std::uint8_t block[16] = {};
    if (pd->getExpanderPsocVersion(static_cast<std::uint8_t>(record->deviceId & 0xFF), block) != 0)
        return;
    const std::uint32_t signature = static_cast<std::uint32_t>(block[0] | block[1] << 8 | block[2] << 16) |
                                    static_cast<std::uint32_t>(block[3]) << 24;
    if (signature != kPsocSignature || block[4] != 1 || block[5] != 0)
        return;
    std::string major, minor;
    for (int i = 8; i <= 12; ++i)
        major += std::to_string(block[i]);
    for (int i = 13; i <= 14; ++i)
        minor += std::to_string(block[i]);
    info["PSOC Version"] =
        json::String(major + "." + minor + "." + std::to_string(static_cast<int>(static_cast<std::int8_t>(block[15]))));
}

int ShowEncInfoCp::getEnclObjData(EnclRecord* record, json::Object& out, RaidManager* manager,
                                  CpController* controller)
{
    debugPrint(3, "Entering ShowEncInfoCp::getEnclObjData");
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return handleOuput(-1, "Failed to Communicate with the Controller."), -1;
    PhysicalDevice* pd = manager->getPd(record->deviceId);
    if (pd == nullptr) {
        failureRow(record->deviceId, -1, "Failed to get Physical Drive Information");
        return -2;
    }
    std::uint16_t partner = kNoPartner;
    if (pd->getEnclPartnerDevId(&partner) != 0)
        partner = kNoPartner;
    std::uint8_t raw[sizeof(KrPdInfo)] = {};
    const int status = manager->getEnclPDInfo(record->deviceId, raw);
    if (status != 0) {
        failureRow(record->deviceId, status, fwTextOr(status, "Failed to get Enclosure Physical drive Information"));
        noteFirstFailure(tableFailure_, status);
        return -2;
    }
    const auto* pdInfo = reinterpret_cast<const KrPdInfo*>(raw);
    bool enumSupported = false;
    if (adapter->isEnclEnumSupported(&enumSupported) != 0)
        return handleOuput(-1, "Enclosure enumeration is not supported"), -1;
    std::string position = "Unavailable", connector = "Unavailable";
    if (enumSupported) {
        position = std::to_string(record->position);
        connector.clear();
        if (encl::hasNoConnector(*record))
            connector = "N/A";
        else if (encl::isPortNamed(*record)) {
            if (getEnclosurePortName(getCurrentCtrlNumber(), record->deviceId, connector, controller) != 0)
                return handleOuput(-1, "Failed to get enclosure port name."), -1;
        } else
            getEnclConnectorName(record->deviceId, record->subtype, partner, connector, manager);
    }
    const bool carrierOrUbm = encl::isCarrier(*record) || encl::isUbm(*record);
    std::string location;
    std::uint16_t box = 0;
    if (carrierOrUbm) {
        location = "INTERNAL";
        if (pd->getBoxNumber(&box) != 0)
            box = 0;
        PhysicalDevice* again = manager->getPd(record->deviceId);
        if (again == nullptr)
            return -1;
        std::uint8_t code = 0;
        if (again->getEnclosureConnectorLocation(&code) == 0)
            location = locationText(code);
    }

    json::Object info;
    info["Device ID"] = json::Number(record->deviceId);
    if (record->subtype == 2) {
        info["Chassis slot ID"] = json::String(position);
    } else if (record->subtype == encl::kSubtypeDirect) {
        info["Port Number"] = json::String(connector);
    } else if (carrierOrUbm) {
        info["Position"] = json::String(position);
        info["Port Number"] = json::String(connector);
        info["Box"] = json::Number(box);
        info["Location"] = json::String(location);
    } else {
        info["Position"] = json::String(position);
        info["Connector Name"] = json::String(connector);
    }
    info[encl::isUbm(*record) ? "UBM Backplane" : "Enclosure Type"] = json::String(typeText(*record));
    info["Status"] = json::String(record->fault == 0 ? "OK" : "Faulty");
    if (record->subtype != encl::kSubtypeDirect) {
        identityBlock(record, pd, info);
        if (partner == kNoPartner)
            info["Partner Device ID"] = json::String("Unavailable");
        else
            info["Partner Device ID"] = json::Number(partner);
    }
    bool expander = false;
    if (adapter->isExpanderPresent(&expander) == 0 && expander && record->powerSupplies == 0 && record->fans == 0 &&
        record->connectorIndex != encl::kNoConnector)
        info["Device Type"] = json::String("Expander");
    else if (record->connectorIndex == encl::kNoConnector)
        info["Device Type"] = json::String(oemWording ? "Enclosure" : "Backplane");
    else
        info["Device Type"] = json::String("Enclosure");
    if (record->subtype != encl::kSubtypeDirect) {
        std::uint64_t id = 0;
        for (std::size_t i = 0; i < 8; ++i)
            id = id << 8 | raw[kLogicalIdAt + i];
        info["EnclLogicalID"] = json::String(hex64(id));
    }
    psocVersion(record, pd, info);
    out["Information"] = json::UnknownElement(info);

    json::Object inquiry;
    if (carrierOrUbm || record->subtype == encl::kSubtypeDirect) {
        const auto* bytes = reinterpret_cast<const char*>(pdInfo->inquiryData);
        inquiry["Name"] = json::String(std::string(bytes, strnlen(bytes, sizeof pdInfo->inquiryData)));
    } else {
        InquiryTexts texts{};
        getInquiryData(raw, &texts);
        inquiry["Vendor Identification"] = json::String(texts.vendor);
        inquiry["Product Identification"] = json::String(texts.product);
        inquiry["Product Revision Level"] = json::String(texts.revision);
    }
    out["Inquiry Data"] = json::UnknownElement(inquiry);

    json::Array addresses;
    for (std::uint8_t i = 0; i < pdInfo->pathCount && i < 2; ++i) {
        json::Object path;
        path["Index"] = json::Number(i);
        path["SAS address"] = json::String(hex64(pdInfo->sasAddr[i]));
        addresses.Insert(json::UnknownElement(path));
    }
    if (!addresses.Empty())
        out["EnclSasAddress"] = json::UnknownElement(addresses);
    return 0;
}

} // namespace quovarn
