// The enclosure table row, the connector texts of an enclosure (controller
// ports and connectors, or the SAS connector descriptors of SES page 07h),
// the INQUIRY texts and the multipath test.

#include "commands/enclosure/EnclKinds.h"
#include "commands/enclosure/ShowEncInfoCp.h"

#include "cvfdata/records/KrEnclList.h"
#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrPhys.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quovarn {

namespace {

constexpr std::uint16_t kNoPartner = 0xFFFF;
constexpr std::size_t kConnectorTextMax = 39;
constexpr std::size_t kDescriptorTextMax = 63;
constexpr std::size_t kMaxListedConnectors = 24;
constexpr std::uint8_t kSubtypeNvme = 7;

std::uint64_t le64At(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The drive-information record of a device; its status.
int readPdInfo(RaidManager* manager, std::uint16_t deviceId, std::uint8_t* record)
{
    std::memset(record, 0, sizeof(KrPdInfo));
    return manager->getEnclPDInfo(deviceId, record);
}

// The INQUIRY bytes from..to-1 as text, a blank for each byte that is not printable.
void inquiryText(const std::uint8_t* inquiry, std::size_t from, std::size_t to, char* out)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::uint8_t c = inquiry[i];
        out[n++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    out[n] = '\0';
    ShowEncInfoCp::trimTrailingSpaces(out);
}

// A lane entry's connector index, enabled flag and link number.
struct LaneFacts {
    std::uint8_t connector;
    bool enabled;
    std::uint8_t link;
};

LaneFacts laneFacts(const KrLaneConnection& lane)
{
    return {lane.bytes[11], (lane.bytes[13] & 0x80) != 0, static_cast<std::uint8_t>((lane.bytes[13] >> 1) & 0x3F)};
}

} // namespace

int ShowEncInfoCp::getInquiryData(const std::uint8_t* pdInfo, InquiryTexts* out)
{
    const std::uint8_t* inquiry = pdInfo + offsetof(KrPdInfo, inquiryData);
    inquiryText(inquiry, 8, 16, out->vendor);
    inquiryText(inquiry, 16, 32, out->product);
    inquiryText(inquiry, 32, 36, out->revision);
    inquiryText(inquiry, 36, 56, out->vendorSpecific);
    return 0;
}

bool ShowEncInfoCp::isEnclDeviceInMultiPath(std::uint16_t deviceId, RaidManager* manager)
{
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return false;
    bool enumeration = false, partners = false;
    if (adapter->isEnclEnumSupported(&enumeration) != 0 || adapter->isEnclPartnerDevIdSupported(&partners) != 0 ||
        !enumeration || !partners)
        return false;
    std::uint8_t record[sizeof(KrPdInfo)];
    if (readPdInfo(manager, deviceId, record) != 0)
        return false;
    const auto* info = reinterpret_cast<const KrPdInfo*>(record);
    return info->enclPartnerDevId != kNoPartner ||
           (info->connectorIndex[0] != 0xFF && info->connectorIndex[1] != 0xFF);
}

int ShowEncInfoCp::parseConnectorRange(const char* text, std::int32_t* first, std::int32_t* second)
{
    *first = *second = -1;
    const char* p = text;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto number = [&](std::int32_t* out) {
        std::int32_t v = 0;
        for (; digit(*p); ++p)
            if (v < 100000000)
                v = v * 10 + (*p - '0');
        *out = v;
    };
    while (*p != '\0' && !digit(*p))
        ++p;
    if (digit(*p))
        number(first);
    while (*p != '\0' && !digit(*p))
        ++p;
    if (digit(*p))
        number(second);
    if (*p == '\0' && *first != -1 && *second != -1 && *first != *second)
        return 0;
    *first = *second = -1;
    return 1;
}

int ShowEncInfoCp::joinConnectorNames(const std::string& a, const std::string& b, std::string& out)
{
    std::int32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    parseConnectorRange(a.c_str(), &a0, &a1);
    parseConnectorRange(b.c_str(), &b0, &b1);
    if (a0 == -1 || b0 == -1) {
        if (!a.empty() && !b.empty())
            out = std::strcmp(a.c_str(), b.c_str()) > 0 ? b + " & " + a : a + " & " + b;
        else if (!a.empty() || !b.empty())
            out = a.empty() ? b : a;
        return 0;
    }
    out = b0 < a0 ? b + " & " + a : a + " & " + b;
    return 0;
}

void ShowEncInfoCp::getConnameAndPhyInfo(std::uint8_t port, std::uint8_t subtype, std::string& out,
                                         RaidManager* manager)
{
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return;
    std::uint32_t phys = 0;
    std::uint8_t connectors = 0;
    if (adapter->getPhyCount(&phys) != 0 || adapter->getConnectorCount(&connectors) != 0)
        return;
    std::vector<std::uint8_t> list;
    unsigned width = 0;
    auto note = [&](std::uint8_t connector) {
        ++width;
        if (list.size() < kMaxListedConnectors && std::find(list.begin(), list.end(), connector) == list.end())
            list.push_back(connector);
    };
    if (subtype == kSubtypeNvme) {
        auto lanes = std::make_unique<KrPcieLaneConnections>();
        if (adapter->getAllLaneConnectionInfo(lanes.get()) != 0)
            return;
        const std::uint32_t count = std::min<std::uint32_t>(lanes->count, kMaxPhys);
        for (std::uint32_t i = 0; i < count; ++i) {
            const LaneFacts lane = laneFacts(lanes->entry[i]);
            if (lane.enabled && lane.link == port)
                note(lane.connector);
        }
    } else {
        for (std::uint32_t i = 0; i < phys; ++i) {
            std::uint64_t address = 0;
            std::uint32_t phyPort = 0;
            std::uint8_t connector = 0;
            if (adapter->getSASAddress(static_cast<std::int32_t>(i), &address) != 0 || address == 0 ||
                adapter->getSASPortNumber(static_cast<std::int32_t>(i), &phyPort) != 0 || phyPort != port ||
                adapter->getConnectorIndex(static_cast<std::int32_t>(i), &connector) != 0)
                continue;
            note(connector);
        }
    }
    std::sort(list.begin(), list.end());
    char text[64];
    for (std::size_t k = 0; k < list.size(); ++k) {
        std::string* name = nullptr;
        if (adapter->getConnectorName(list[k], &name) != 0 || name == nullptr) {
            delete name;
            continue;
        }
        if (k == 0 && list.size() == 1 && !oemWording)
            std::snprintf(text, sizeof text, "%s x%u", name->c_str(), width);
        else if (k == 0)
            std::snprintf(text, sizeof text, "%s ", name->c_str());
        else if (!oemWording)
            std::snprintf(text, sizeof text, "& %s x%u", name->c_str(), width);
        else
            std::snprintf(text, sizeof text, "& %s ", name->c_str());
        out += text;
        delete name;
    }
}

void ShowEncInfoCp::getConnectorname(std::uint16_t deviceId, std::uint8_t subtype, std::string& out,
                                     RaidManager* manager)
{
    Adapter* adapter = nullptr;
    std::uint8_t record[sizeof(KrPdInfo)];
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr || readPdInfo(manager, deviceId, record) != 0)
        return;
    const auto* info = reinterpret_cast<const KrPdInfo*>(record);
    bool more16 = false, more8 = false;
    std::uint8_t ports[2] = {0, 0};
    bool byPorts = false;
    if (adapter->moreThan16Phys(&more16) == 0 && more16) {
        ports[0] = info->portNumber[0];
        ports[1] = info->portNumber[1];
        byPorts = true;
    } else if (adapter->moreThan8Phys(&more8) == 0 && more8) {
        ports[0] = info->connectedPortBitmap & 0x0F;
        ports[1] = static_cast<std::uint8_t>(info->connectedPortBitmap >> 4);
        byPorts = true;
    }
    std::vector<std::string> texts;
    for (int path = 0; byPorts && path < 2; ++path) {
        if (le64At(record + offsetof(KrPdInfo, sasAddr) + 8 * path) == 0)
            continue;
        std::string text;
        getConnameAndPhyInfo(ports[path], subtype, text, manager);
        texts.push_back(text.substr(0, kConnectorTextMax));
    }
    if (texts.size() == 2)
        joinConnectorNames(texts[0], texts[1], out);
    else if (texts.size() == 1)
        out = texts[0];
    else if (!oemWording)
        out = "Internal";
}

void ShowEncInfoCp::getEnclConnectorName(std::uint16_t deviceId, std::uint8_t subtype, std::uint16_t partner,
                                         std::string& out, RaidManager* manager)
{
    std::string a, b;
    getConnectorname(deviceId, subtype, a, manager);
    if (isEnclDeviceInMultiPath(deviceId, manager)) {
        // Without a partner there is no second name to read.
        if (partner != kNoPartner)
            getConnectorname(partner, subtype, b, manager);
        std::string joined;
        joinConnectorNames(a, b, joined);
        out = joined;
    } else {
        out = a;
    }
}

int ShowEncInfoCp::getEnclosurePortName(std::uint8_t ctrl, std::uint16_t enclId, std::string& out,
                                        CpController* controller)
{
    std::unique_ptr<std::uint8_t[]> status(new std::uint8_t[kEnclStatusRecordBytes]());
    if (GetEnclStatusExFunc(ctrl, enclId, kEnclStatusRecordBytes, status.get(), controller) != 0)
        return -1;
    std::unique_ptr<std::uint8_t[]> page(new std::uint8_t[kSesStatusBytes]());
    const int code = GetEnclosurePages(ctrl, enclId, 0x07, kSesStatusBytes, page.get(), controller);
    if (code != 0)
        return code;
    const auto* head = reinterpret_cast<const EnclStatusExHead*>(status.get());
    std::size_t before = 0;
    for (std::uint8_t t = 1; t < kSesSasConnector; ++t)
        before += head->counts[t - 1];
    const std::size_t connectors = head->counts[kSesSasConnector - 1];
    std::vector<std::string> names;
    std::size_t at = 16 + 4 * before;
    for (std::size_t n = 0; n < connectors && at + 4 <= kSesStatusBytes; ++n) {
        const std::size_t length = static_cast<std::size_t>(page[at + 2] << 8 | page[at + 3]);
        if (length != 0) {
            std::string text;
            for (std::size_t i = at + 4; i < at + 4 + length && i < kSesStatusBytes && page[i] != 0 &&
                                         text.size() < kDescriptorTextMax;
                 ++i)
                text += static_cast<char>(page[i]);
            if (std::find(names.begin(), names.end(), text) == names.end())
                names.push_back(text);
        }
        at += length + 4;
    }
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " & ") + name;
    out = joined;
    return 0;
}

int ShowEncInfoCp::populatePortNumber(std::uint64_t sasAddress, std::uint8_t ports[4], const std::uint8_t* phyTable)
{
    const auto* table = reinterpret_cast<const KrPhyConnections*>(phyTable);
    const std::uint32_t count = std::min<std::uint32_t>(table->count, kMaxPhys);
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < count && n < 4; ++i) {
        const KrPhyConnection& e = table->entry[i];
        const std::uint8_t port = static_cast<std::uint8_t>((e.portInfo >> kPhyPortShift) & kPhyPortMask);
        if (e.sasAddress != sasAddress || (e.portInfo & 0x7u) != 2 || ((e.portInfo >> kPhyPortValidBit) & 1u) == 0)
            continue;
        if (std::find(ports, ports + 4, port) == ports + 4)
            ports[n++] = port;
    }
    return 0;
}

std::string ShowEncInfoCp::portText(EnclRecord* record, std::uint16_t partner, bool enumSupported,
                                    RaidManager* manager, CpController* controller)
{
    if (!enumSupported)
        return "Unavailable";
    std::string text;
    if (oemWording) {
        if (encl::isPortNamed(*record)) {
            if (getEnclosurePortName(getCurrentCtrlNumber(), record->deviceId, text, controller) != 0)
                text = "-";
        } else {
            ArrayList<PhysicalDevice*>* drives = nullptr;
            if (manager->getPdList(&drives) == 0 && drives != nullptr) {
                for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
                    std::uint16_t encl = 0, own = 0;
                    PhysicalDevice* pd = drives->get(i);
                    if (pd->getEnclDeviceId(&encl) == 0 && pd->getDeviceId(&own) == 0 && encl == record->deviceId &&
                        own != record->deviceId) {
                        getEnclConnectorName(own, record->subtype, partner, text, manager);
                        break;
                    }
                }
            }
        }
    } else {
        getEnclConnectorName(record->deviceId, record->subtype, partner, text, manager);
    }
    if (encl::hasNoConnector(*record))
        text = "-";
    if (!encl::neverMultipath(*record) && isEnclDeviceInMultiPath(record->deviceId, manager))
        text = "Multipath";
    return text;
}

int ShowEncInfoCp::getEnclArrData(EnclRecord* record, json::Array& rows, RaidManager* manager,
                                  CpController* controller)
{
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return handleOuput(-1, "Failed to Communicate with the Controller."), -1;
    PhysicalDevice* pd = manager->getPd(record->deviceId);
    if (pd == nullptr) {
        failureRow(record->deviceId, -1, "Failed to get Physical drive Information");
        return -2;
    }
    std::uint16_t partner = kNoPartner;
    pd->getEnclPartnerDevId(&partner);
    bool enumSupported = false;
    if (adapter->isEnclEnumSupported(&enumSupported) != 0)
        return handleOuput(-1, "Failed to get Connector Information"), -1;
    const std::string port = portText(record, partner, enumSupported, manager, controller);
    std::uint8_t info[sizeof(KrPdInfo)];
    const int status = readPdInfo(manager, record->deviceId, info);
    if (status != 0) {
        failureRow(record->deviceId, status, fwTextOr(status, "Failed to get Enclosure Physical drive Information"));
        noteFirstFailure(tableFailure_, status);
        return -2;
    }
    const bool bays = encl::isCarrier(*record) || encl::isUbm(*record) || record->subtype == encl::kSubtypeDirect;
    json::Object row;
    row["EID"] = json::Number(record->deviceId);
    row["State"] = json::String(record->fault == 0 ? "OK" : "Fault");
    row["Slots"] = json::Number(bays ? reinterpret_cast<const KrPdInfo*>(info)->slotNumber : record->slotCount);
    if (encl::isCarrier(*record))
        row["SlotBP"] = json::Number(record->slotCount);
    row["PD"] = json::Number(record->driveCount);
    row["PS"] = json::Number(record->powerSupplies);
    row["Fans"] = json::Number(record->fans);
    row["TSs"] = json::Number(record->tempSensors);
    row["Alms"] = json::Number(record->alarms);
    row["SIM"] = json::Number(record->sims);
    row["Port#"] = json::String(port);
    if (!bays) {
        InquiryTexts texts{};
        getInquiryData(info, &texts);
        row["ProdID"] = json::String(texts.product);
        row["VendorSpecific"] = json::String(texts.vendorSpecific);
    }
    rows.Insert(json::UnknownElement(row));
    return 0;
}

} // namespace quovarn
