// PdDataCvf: the Device attributes and Policies/Settings sections of the
// detailed drive output.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/ExtEnclList.h"
#include "cvfdata/PdDataCvf.h"
#include "cvfdata/PdDataCvfDetail.h"
#include "cvfdata/PdDataCvfDisplay.h"
#include "cvfdata/records/KrPdInfo.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "runtime/support/RunFlags.h"

namespace quovarn::pddetail {

namespace {

using json::Number;
using json::String;
using pddisplay::printableCopy;
using pddisplay::rawCopy;
using pddisplay::sectorText;
using pddisplay::speedText;
using pddisplay::yesNo;

constexpr uint8_t kCodeSas = 0x20, kCodeSata = 0x30, kCodeNvme = 0x50;
constexpr size_t kNvmeIdentifySize = 4096;
constexpr size_t kSataRevisionLength = 68;
constexpr size_t kSerialBufferSize = 256;
constexpr size_t kWwnBufferSize = 513;
constexpr size_t kBridgeVersionSize = 158;
// The connector reader writes joined names of up to this many bytes.
constexpr size_t kConnectorBufferSize = PdDataCvf::kConnectorTextSize;
constexpr unsigned kMaxSectorExponent = 47;

using pddisplay::record;

// What the identity rows ask of the drive, each at most once per rule.
struct Identity {
    PdDataCvf& pd;
    const uint8_t* bytes;
    uint8_t code;
    bool bridged;
    bool nvmeOk = false;
    std::vector<uint8_t> nvme;

    Identity(PdDataCvf& p) : pd(p), bytes(p.pdInfo()), code(p.pdInfo()[189] & 0xF0), bridged(p.pdInfo()[400] != 0) {}

    // The SATA IDENTIFY strings: serial 0-19, model 20-59, firmware 60-67.
    bool sataStrings(char* text)
    {
        uint8_t length = 0;
        return pd.getSATAPDRevision(text, &length) == 0;
    }
};

std::string serialText(Identity& id)
{
    const uint16_t deviceId = record(id.pd).deviceId;
    if (id.code != kCodeNvme && id.pd.isDrivePageSupported(0x80)) {
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::PdInfoDetail) drive sno is supported", deviceId);
        char serial[kSerialBufferSize] = {};
        id.pd.getVPDPage80SNo(serial);
        if (serial[0] != '\0')
            return serial;
    }
    if (id.code == kCodeSata && !id.bridged) {
        char text[kSataRevisionLength] = {};
        if (id.sataStrings(text))
            return printableCopy(reinterpret_cast<const uint8_t*>(text), 20);
        return printableCopy(id.bytes + kPdInfoSerialOffset, 20);
    }
    if (id.code == kCodeNvme && id.nvmeOk)
        return printableCopy(id.nvme.data() + 4, 20);
    return printableCopy(id.bytes + kPdInfoSerialOffset, 20);
}

void modelRow(Identity& id, json::Object& section)
{
    const std::string m16 = printableCopy(id.bytes + kPdInfoProductOffset, 16);
    if (id.code == kCodeSas || id.bridged) {
        section["Model Number"] = String(m16);
    } else if (id.code == kCodeSata) {
        char text[kSataRevisionLength] = {};
        section["Model Number"] =
            String(id.sataStrings(text)
                       ? pddisplay::trimTrailingBlanks(printableCopy(reinterpret_cast<const uint8_t*>(text) + 20, 40))
                       : m16);
    } else if (id.code == kCodeNvme) {
        if (id.nvmeOk)
            section["Model"] = String(printableCopy(id.nvme.data() + 24, 40));
        else
            section["Model Number"] = String(m16);
    }
}

void firmwareRows(Identity& id, json::Object& section)
{
    const uint8_t type = record(id.pd).interfaceType;
    const std::string revision = rawCopy(id.bytes + kPdInfoRevisionOffset, 4);
    if (type == 3) {
        char text[kSataRevisionLength] = {};
        std::string fw = id.sataStrings(text) ? rawCopy(reinterpret_cast<const uint8_t*>(text) + 60, 8) : revision;
        section["Firmware Revision"] = String(fw.empty() ? "NA" : fw);
    } else if (type == 2) {
        section["Firmware Revision"] = String(revision);
        char release[32] = {};
        std::string text;
        if (id.pd.getSASDriveInqInfo(release) == 0 && release[0] != '\0')
            text = rawCopy(reinterpret_cast<const uint8_t*>(release), 8);
        section["Firmware Release Number"] = String(text.empty() ? "NA" : text);
    } else if (type == 5) {
        section["Firmware Revision"] = String(id.nvmeOk ? printableCopy(id.nvme.data() + 64, 8) : revision);
    }
}

std::string blocksText(uint64_t blocks, uint16_t blockSize)
{
    char sectors[40];
    std::snprintf(sectors, sizeof sectors, " [0x%llx Sectors]", static_cast<unsigned long long>(blocks));
    return pddisplay::sizeText(pddisplay::sizeKb(blocks, blockSize)) + sectors;
}

std::string physicalSectorText(const KrPdInfo& r)
{
    const uint64_t logical = r.userDataBlockSize == 0 ? 512 : r.userDataBlockSize;
    // An exponent beyond 64 bits of bytes names no real sector size.
    if (r.emulatedBlockSize > kMaxSectorExponent)
        return "Unknown";
    return sectorText(logical << r.emulatedBlockSize);
}

const char* enabledText(bool supported, bool enabled)
{
    return !supported ? "N/A" : enabled ? "Enabled" : "Disabled";
}

void connectorRows(PdDataCvf& pd, const EnclosureFacts& encl, json::Object& section)
{
    char name[kConnectorBufferSize] = {};
    pd.getPDConnectorName(name);
    if (encl.found && encl.subtype == 3)
        section["IOM Port number"] = String(name);
    if ((encl.found && encl.subtype != 2 && encl.subtype != 3) || (!encl.found && !oemWording))
        section["Connector Name"] = String(name);
    if (encl.found && (encl.type == 4 || oemWording)) {
        section["Port Number"] = String(name);
        if (encl.subtype != 14) {
            uint16_t box = 0;
            pd.getBoxNumber(&box);
            section["Box"] = Number(box);
        }
    }
}

// ---- Policies/Settings

std::string drivePositionText(uint8_t group, uint8_t span, uint8_t arm, uint8_t apply)
{
    char text[80];
    if (apply == 1)
        std::snprintf(text, sizeof text, "DriveGroup:%d, Span:%d, Row:%d", group, span, arm);
    else
        std::snprintf(text, sizeof text, "DriveGroup:%d ", group);
    return text;
}

void enclosurePositionRow(Adapter* adapter, const EnclosureFacts& encl, json::Object& section)
{
    std::string text;
    bool enumeration = false;
    if (adapter != nullptr)
        adapter->isEnclEnumSupported(&enumeration);
    if (!enumeration)
        text = "Unavailable";
    else if (encl.found)
        text = std::to_string(encl.position);
    section[encl.found && encl.subtype == 2 ? "Chassis slot ID" : "Enclosure position"] = String(text);
}

// The two path texts when the drive's path addresses can be read.
std::string pathPorts(PdDataCvf& pd, unsigned port0, unsigned port1)
{
    std::string text;
    uint8_t* addresses = nullptr;
    if (pd.getPathInfoSasAddr(&addresses) != 0 || addresses == nullptr)
        return text;
    if (le64(addresses) != 0)
        text += std::to_string(port0) + "(path0) ";
    if (le64(addresses + 8) != 0)
        text += std::to_string(port1) + "(path1) ";
    return text;
}

void connectedPortRow(PdDataCvf& pd, Adapter* adapter, json::Object& section)
{
    const KrPdInfo& r = record(pd);
    bool more16 = false;
    if (adapter != nullptr)
        adapter->moreThan16Phys(&more16);
    if (more16) {
        section["Connected Port Number"] = String(pathPorts(pd, r.portNumber[0], r.portNumber[1]));
        return;
    }
    bool more8 = false;
    if (adapter == nullptr || adapter->moreThan8Phys(&more8) != 0)
        return;
    std::string text;
    if (more8) {
        text = pathPorts(pd, r.connectedPortBitmap & 0x0F, r.connectedPortBitmap >> 4);
    } else {
        for (unsigned bit = 0; bit < 8; ++bit)
            if ((r.connectedPortBitmap >> bit) & 1u)
                text += std::to_string(bit) + " ";
    }
    section["Connected Port Number"] = String(text);
}

std::string diagnosticsTime(const KrPdInfo& r)
{
    const uint8_t* t = r.diagTime;
    if (t[2] == 0)
        return "N/A";
    const unsigned year = t[0] | (t[1] << 8);
    char text[64];
    std::snprintf(text, sizeof text, "%d%s%d%s%u%s %d%s%d%s%d\n", t[2], "-", t[3], "-", year, " ", t[4], ":", t[5],
                  ":", t[6]);
    return text;
}

const char* fdeTypeText(uint16_t security)
{
    switch ((security >> 6) & 0x07) {
    case 1: return "TCG Enterprise";
    case 2: return "TCG Opal";
    case 3: return "TCG Ruby";
    default: return "None";
    }
}

std::string sanitizeText(uint8_t byte410)
{
    std::string text;
    if ((byte410 & 0x3E) == 0)
        text = "Not supported";
    bool written = false;
    const char* const names[] = {"CryptoErase", "OverWrite", "BlockErase"};
    for (unsigned bit = 1; bit <= 3; ++bit) {
        if ((byte410 >> bit) & 1u) {
            text = written ? text + ", " + names[bit - 1] : std::string(names[bit - 1]);
            written = true;
        }
    }
    return text;
}

void unmapRows(const KrPdInfo& r, Adapter* adapter, json::Object& section)
{
    bool vdUnmap = false;
    if (adapter == nullptr || adapter->isUnmapVDSupported(&vdUnmap) != 0 || !vdUnmap)
        return;
    uint8_t scsiUnmap = 0;
    int status = adapter->getScsiUnmap(&scsiUnmap);
    modelDebug(3, "PdDataCvf::PdInfoDetail getScsiUnmap failed with retVal=%d", status);
    section["Unmap capable"] = String(yesNo((r.properties[1] & 0x20) != 0));
    section["Unmap capable for LDs"] =
        String(status == 0 && scsiUnmap != 0 ? yesNo((r.properties[2] & 0x40) != 0) : "NA");
}

json::Array portTable(const KrPdInfo& r)
{
    json::Array ports;
    for (unsigned i = 0; i < 2 && i < r.pathCount; ++i) {
        const bool passive = ((r.pathFlags >> i) & 1u) != 0;
        uint8_t speed = r.linkSpeed;
        if (passive || (i == 1 && (r.pathFlags & 0x0F) == 0))
            speed = r.otherPathLinkSpeed;
        if (r.sasAddr[i] == 0 && oemWording)
            continue;
        json::Object port;
        port["Port"] = Number(i);
        port["Status"] = String(passive ? "Passive" : "Active");
        port[speed == 5 ? "LinkSpeed" : "Linkspeed"] = String(speedText(speed));
        char address[24];
        std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(r.sasAddr[i]));
        port[(r.interfaceByte & 0xF0) == kCodeNvme ? "WWID" : "SAS address"] = String(address);
        ports.Insert(port);
    }
    return ports;
}

void bridgeRows(PdDataCvf& pd, json::Object& section)
{
    const KrPdInfo& r = record(pd);
    const uint8_t* bytes = pd.pdInfo();
    section["SasSataBridge Vendor"] = String(printableCopy(bytes + 372, 8));
    section["SasSataBridge Product Id"] = String(printableCopy(bytes + 380, 8));
    section["SasSataBridge Product Revision Level"] = String(printableCopy(bytes + 396, 4));
    std::vector<uint8_t> page(kBridgeVersionSize, 0);
    if (pd.getSasSataBridgeVersion(page.data(), r.deviceId) != 0)
        return;
    section["SasSataBridge FW Version"] = String(rawCopy(page.data() + 126, 12));
    section["SasSataBridge BTLDR Version"] = String(rawCopy(page.data() + 138, 12));
    section["SasSataBridge CFG Version"] = String(rawCopy(page.data() + 150, 8));
}

} // namespace

json::Object deviceAttributesSection(PdDataCvf& pd, Adapter* adapter, EnclosureFacts* enclosure)
{
    const KrPdInfo& r = record(pd);
    Identity id(pd);
    if (id.code == kCodeNvme) {
        id.nvme.assign(kNvmeIdentifySize, 0);
        id.nvmeOk = pd.getNVMeIdentityData(id.nvme.data()) == 0;
    }
    json::Object section;
    section["SN"] = String(serialText(id));
    section["Manufacturer Id"] = String(pddisplay::textField(id.bytes + kPdInfoVendorOffset, 8));
    modelRow(id, section);
    std::string vendor;
    const bool named = pd.getPdNandVendor(&vendor, pddisplay::textField(id.bytes + kPdInfoProductOffset, 16));
    section["NAND Vendor"] = String(named && r.mediaType == 2 ? vendor : std::string("NA"));
    uint8_t isOem = 0;
    char fru[13] = {};
    int status = pd.checkifOMBRELdrive(&isOem, fru);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::PdInfoDetail) calling checkIfOmbrelDrive ret=%d", r.deviceId, status);
    if (status == 0 && isOem != 0)
        section["FRU/CRU"] = String(printableCopy(reinterpret_cast<const uint8_t*>(fru), 12));
    char wwn[kWwnBufferSize] = {};
    pd.getPdWWN(wwn, sizeof wwn);
    section["WWN"] = String(wwn[0] != '\0' ? wwn : "NA");
    firmwareRows(id, section);
    section["Raw size"] = String(blocksText(r.rawSize, r.userDataBlockSize));
    section["Coerced size"] = String(blocksText(r.coercedSize, r.userDataBlockSize));
    section["Non Coerced size"] = String(blocksText(r.nonCoercedSize, r.userDataBlockSize));
    section["Device Speed"] = String(speedText(r.deviceSpeed));
    section["Link Speed"] = String(speedText(r.linkSpeed));
    bool physical = false;
    if (adapter != nullptr)
        adapter->isPdLinkSpeedPhysicalSupported(&physical);
    modelDebug(3, "PdDataCvf ::PdInfoDetail :: pdSupportsLinkSpeedPhysical = %d linkSpeedPhysical = %d", physical,
               r.negotiatedPhyLinkRate);
    if (physical && (r.properties2 & 0x02) != 0)
        section["Negotiated Physical Link Rate"] = String(speedText(r.negotiatedPhyLinkRate));
    // Without an adapter to ask, NCQ and write cache count as supported, as
    // when the controller information cannot be read.
    if (r.interfaceType == 3)
        section["NCQ setting"] =
            String(enabledText(adapter == nullptr || adapter->isNCQSupported() != 0, (r.properties[0] & 0x20) != 0));
    section["Write Cache"] =
        String(enabledText(adapter == nullptr || adapter->isWCESupported() != 0, (r.properties[0] & 0x40) != 0));
    section["Logical Sector Size"] = String(sectorText(r.userDataBlockSize));
    section["Physical Sector Size"] = String(physicalSectorText(r));
    *enclosure = findEnclosure(pd.getController(), r.enclDeviceId);
    connectorRows(pd, *enclosure, section);
    if (r.interfaceType == 5 && adapter != nullptr && adapter->isNvmeWidthsSupported() != 0) {
        const int code = r.nvmeLaneWidth & 0x0F;
        section["Max lane width"] = String(code == 0 ? std::string("Unknown") : std::to_string(pd.getNVMeMaxWidth(code)));
    }
    return section;
}

json::Object policiesSection(PdDataCvf& pd, Adapter* adapter, const EnclosureFacts& enclosure)
{
    const KrPdInfo& r = record(pd);
    const uint8_t* bytes = pd.pdInfo();
    json::Object section;
    uint8_t group = 0, span = 0, arm = 0, apply = 1;
    if ((pd.getPdConfigInfo(&group, &span, &arm, &apply) & 0xFF) == 0)
        section["Drive position"] = String(drivePositionText(group, span, arm, apply));
    enclosurePositionRow(adapter, enclosure, section);
    connectedPortRow(pd, adapter, section);
    section["Sequence Number"] = Number(r.seqNum);
    section["Commissioned Spare"] = String(yesNo((r.properties[0] & 0x80) != 0));
    section["Emergency Spare"] = String(yesNo((r.properties[1] & 0x01) != 0));
    section["Last Predictive Failure Event Sequence Number"] = Number(r.lastPredFailEventSeqNum);
    section["Successful diagnostics completion on"] = String(diagnosticsTime(r));
    section["FDE Type"] = String(fdeTypeText(r.security));
    section["SED Capable"] = String(yesNo((r.security & 0x01) != 0));
    section["SED Enabled"] = String(yesNo((r.security & 0x02) != 0));
    section["Secured"] = String(yesNo((r.security & 0x04) != 0));
    if (adapter != nullptr && adapter->isMakersAuthoritysupported() == 1)
        section["Makers Authority Enabled"] = String(yesNo((bytes[369] & 0x08) != 0));
    section["Cryptographic Erase Capable"] = String(yesNo((r.properties[2] & 0x01) != 0));
    section["Sanitize Support"] = String(sanitizeText(r.properties[2]));
    section["Locked"] = String(yesNo((r.security & 0x08) != 0));
    section["Needs EKM Attention"] = String(yesNo((r.security & 0x20) != 0));
    section[oemWording ? "Data Integrity Eligible" : "PI Eligible"] = String(yesNo((r.properties[0] & 0x10) != 0));
    section["Drive is formatted for PI"] = String(yesNo((r.properties[0] & 0x08) != 0));
    const unsigned piType = r.properties[0] & 0x07;
    if (piType == 0)
        section["PI type"] = String("No PI");
    else
        section["PI type"] = Number(piType);
    section["Number of bytes of user data in LBA"] = String(sectorText(r.userDataBlockSize));
    section["Certified"] = String(r.notCertified == 0 ? "Yes" : "No");
    section["Wide Port Capable"] = String(yesNo((r.pathFlags & 0x80) != 0));
    unmapRows(r, adapter, section);
    section["Multipath"] = String(r.sasAddr[0] != 0 && r.sasAddr[1] != 0 ? "Yes" : "No");
    section["Port Information"] = portTable(r);
    if (r.satBridgeExists != 0)
        bridgeRows(pd, section);
    return section;
}

} // namespace quovarn::pddetail

namespace quovarn::pddetail {

EnclosureFacts findEnclosure(::Controller* controller, uint16_t enclosureId)
{
    EnclosureFacts facts;
    ExtEnclList* list = ExtEnclList::getInstance(controller);
    if (list == nullptr)
        return facts;
    list->EnclosureCompleteList(controller);
    const uint8_t count = list->getCompleteListCount();
    for (uint8_t i = 0; i < count; ++i) {
        uint16_t id = 0xFFFF;
        EnclRecord* rec = nullptr;
        if (list->getCompleteListEnclDeviceId(i, &id) != 0 || id != enclosureId)
            continue;
        if (list->getCompleteListRecord(i, &rec) == 0 && rec != nullptr) {
            facts.found = true;
            facts.type = rec->type;
            facts.subtype = rec->subtype;
            facts.position = rec->position;
        }
        break;
    }
    return facts;
}

} // namespace quovarn::pddetail
