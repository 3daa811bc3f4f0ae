// The detailed display of one drive behind an HBA: its table row, the
// legend and the state, attribute and settings sections with the raw
// inquiry bytes; a tape drive gets one flat object instead.

#include "hbadata/ITUtils.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "cvfdata/PdDataCvf.h"
#include "hbadata/ITUtilsPdText.h"
#include "model/RaidElement.h"
#include "runtime/json/Elements.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

namespace pd_detail {

using namespace quovarn::hba::pdtext;
using quovarn::hadrix::KR_CTRL_INFO;
using quovarn::json::Array;
using quovarn::json::Number;
using quovarn::json::Object;
using quovarn::json::String;
using quovarn::json::UNumber;

constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr int kKindIt = 15;
constexpr int kKindIr3 = 16;
constexpr std::size_t kInquiryBytes = 128;
constexpr std::size_t kTitleBytes = 128;
static_assert(sizeof(EnclRecord) == 532, "enclosure record");
static_assert(offsetof(EnclRecord, position) == 13, "enclosure position");
static_assert(offsetof(EnclRecord, subtype) == 15, "enclosure position kind");

// What the drive's enclosure entry of the HBA's enclosure list says.
struct EnclosureEntry {
    bool found = false;
    std::uint8_t position = 0;
    std::uint8_t positionKind = 0;
};

const char* yesNo(bool b) { return b ? "Yes" : "No"; }

// A title of the drive: the enclosure part only when the drive is in one.
std::string title(const char* prefix, std::uint8_t ctrlNum, const KrPdInfo& r, const char* suffix)
{
    char text[kTitleBytes];
    if (r.enclDeviceId == kNoEnclosure)
        std::snprintf(text, sizeof text, "%s /c%d/s%d%s", prefix, ctrlNum, r.slotNumber, suffix);
    else
        std::snprintf(text, sizeof text, "%s /c%d/e%d/s%d%s", prefix, ctrlNum, r.enclDeviceId, r.slotNumber, suffix);
    return text;
}

std::string blocksText(std::uint64_t blocks, std::uint32_t sector)
{
    char hex[40];
    std::snprintf(hex, sizeof hex, " [0x%llx Sectors]", static_cast<unsigned long long>(blocks));
    return sizeText(sizeKb(blocks, sector)) + hex;
}

std::string addressText(std::uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
}

bool hasInquiryDump(std::uint8_t nibble)
{
    return nibble == kInterfaceSata || nibble == kInterfaceSas || nibble == kInterfaceNvme;
}

String inquiryDump(const std::uint8_t* inquiry)
{
    char text[400] = {};
    for (std::size_t i = 0; i < kInquiryBytes; ++i)
        std::snprintf(text + 3 * i, sizeof text - 3 * i, "%.2x ", inquiry[i]);
    return String(text, quovarn::json::FORMAT_HEX);
}

// The unit serial number, else the INQUIRY vendor-specific bytes.
std::string unitSerial(quovarn::PdDataCvf& pd, const KrPdInfo& r, std::uint8_t lun)
{
    char serial[255] = {};
    pd.hxReadUnitSerialPage(serial, lun);
    serial[sizeof serial - 1] = '\0';
    if (serial[0] != '\0')
        return serial;
    return rawText(r.inquiryData + 36, 20);
}

Object stateSection(const KrPdInfo& r)
{
    Object s;
    s["Shield Counter"] = String("N/A");
    s["Media Error Count"] = String("N/A");
    s["Other Error Count"] = String("N/A");
    if ((r.bbmErrCount & 1u) != 0)
        s["BBM Error Count"] = Number(static_cast<long>(r.bbmErrCount >> 1));
    s["Predictive Failure Count"] = String("N/A");
    s["S.M.A.R.T alert flagged by drive"] = String("N/A");
    return s;
}

std::string connectedPorts(const KR_CTRL_INFO& info, const KrPdInfo& r)
{
    char text[40] = {};
    auto add = [&text](const char* format, int value) {
        const std::size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, format, value);
    };
    if (ctrlBit(info, kCtrlPhyFlags, 0x04) || ctrlBit(info, kCtrlMorePhys, 0x04)) {
        const bool wide = ctrlBit(info, kCtrlPhyFlags, 0x04);
        const int port0 = wide ? r.portNumber[0] : (r.connectedPortBitmap & 0x0F);
        const int port1 = wide ? r.portNumber[1] : (r.connectedPortBitmap >> 4);
        if (r.sasAddr[0] != 0)
            add("%d(path0) ", port0);
        if (r.sasAddr[1] != 0)
            add("%d(path1) ", port1);
    } else {
        for (int bit = 0; bit < 8; ++bit)
            if ((r.connectedPortBitmap & (1u << bit)) != 0)
                add("%d ", bit);
    }
    return text;
}

void securityKeys(Object& s, const KR_CTRL_INFO& info, const KrPdInfo& r)
{
    const std::uint16_t word = r.security;
    if (ctrlBit(info, kCtrlSecurity, 0x04) && (word & 0x0400) != 0) {
        const char* fde = "None";
        switch ((word >> 6) & 0x7) {
        case 1: fde = "TCG Enterprise"; break;
        case 2: fde = "TCG Opal"; break;
        case 3: fde = "TCG Ruby"; break;
        default: break;
        }
        s["FDE Type"] = String(fde);
        s["SED Capable"] = String(yesNo((word & 0x01) != 0));
        s["SED Enabled"] = String(yesNo((word & 0x02) != 0));
        s["Locked"] = String(yesNo((word & 0x08) != 0));
        return;
    }
    s["SED Capable"] = String("N/A");
    s["SED Enabled"] = String("N/A");
    s["Secured"] = String("N/A");
    s["Needs EKM Attention"] = String("N/A");
}

Array portInformation(const KrPdInfo& r)
{
    Array ports;
    const std::uint8_t broken = r.pathFlags & 0x0F;
    for (std::size_t i = 0; i < r.pathCount && i < 2; ++i) {
        Object port;
        const bool passive = (broken & (1u << i)) != 0;
        port["Port"] = Number(static_cast<long>(i));
        port["Status"] = String(passive ? "Passive" : "Active");
        const std::uint8_t code = passive || (i == 1 && broken == 0) ? r.otherPathLinkSpeed : r.linkSpeed;
        port[code >= 0x80 && code <= 0x84 ? "Link Speed" : "Linkspeed"] = String(speedText(code));
        port["SAS address"] = String(addressText(r.sasAddr[i]));
        ports.Insert(port);
    }
    return ports;
}

Object settingsSection(int kind, const KR_CTRL_INFO& info, const KrPdInfo& r, const EnclosureEntry& encl)
{
    Object s;
    const bool positions = ctrlBit(info, kCtrlMorePhys, 0x20);
    const char* key = encl.found && encl.positionKind == 2 ? "Chassis slot ID" : "Enclosure position";
    if (!positions)
        s[key] = String("Unavailable");
    else if (!encl.found)
        s[key] = String("-");
    else
        s[key] = String(std::to_string(encl.position));
    s["Connected Port Number"] = String(connectedPorts(info, r));
    s["Sequence Number"] = Number(static_cast<long>(r.seqNum));
    s["Commissioned Spare"] = String(yesNo((r.properties[0] & 0x80) != 0));
    s["Emergency Spare"] = String(yesNo((r.properties[1] & 0x01) != 0));
    s["Last Predictive Failure Event Sequence Number"] = String("N/A");
    const std::uint8_t* diag = r.diagTime;
    if (diag[2] == 0) {
        s["Successful diagnostics completion on"] = String("N/A");
    } else {
        char text[64];
        const int year = diag[0] | diag[1] << 8;
        std::snprintf(text, sizeof text, "%d%s%d%s%d%s %d%s%d%s%d\n", diag[2], "-", diag[3], "-", year, " ", diag[4],
                      ":", diag[5], ":", diag[6]);
        s["Successful diagnostics completion on"] = String(text);
    }
    securityKeys(s, info, r);
    if (kind == kKindIr3)
        s["PI Eligible"] = String(yesNo((r.properties[0] & 0x10) != 0));
    else
        s["PI Eligible"] = String("N/A");
    s["Certified"] = String("N/A");
    s["Wide Port Capable"] = String("N/A");
    s["Multipath"] = String(yesNo(r.sasAddr[0] != 0 && r.sasAddr[1] != 0));
    s["Port Information"] = portInformation(r);
    return s;
}

// The HBA's enclosure list (partners not folded) and the drive's entry.
int findEnclosure(int kind, std::uint32_t ctrlId, std::uint16_t enclDeviceId, EnclosureEntry* entry)
{
    *entry = EnclosureEntry{};
    EnclRecord* records = nullptr;
    std::uint32_t count = 0;
    const int result = ITUtils::GetCLIEnclListFunc(kind, ctrlId, &records, &count, 0);
    if (result != 0)
        return result;
    std::unique_ptr<EnclRecord[]> owned(records);
    for (std::uint32_t i = 0; records != nullptr && i < count; ++i)
        if (records[i].deviceId == enclDeviceId) {
            entry->found = true;
            entry->position = records[i].position;
            entry->positionKind = records[i].subtype;
            break;
        }
    return 0;
}

std::string connectorName(Controller* controller, int kind, const KR_CTRL_INFO& info, const KrPdInfo& r)
{
    if (kind != kKindIt)
        return "N/A";
    char text[40] = {};
    ITUtils::getPDConnectorName(controller, text, sizeof text, &info, &r);
    text[sizeof text - 1] = '\0';
    debugPrint(3, "ITUtils::hxPdInfoDetail - getPDConnectorName - str:%s", text);
    return text;
}

} // namespace pd_detail

int ITUtils::hxPdInfoDetail(Controller* controller, quovarn::json::Object& output, std::uint16_t deviceId,
                            const std::string& /*text*/, bool /*flag*/)
{
    using namespace pd_detail;
    debugPrint(3, "Entering ITUtils::hxPdInfoDetail");
    ControllerId* id = controller != nullptr ? controller->getControllerId() : nullptr;
    auto* hx = dynamic_cast<HxItCtrlId*>(id);
    if (hx == nullptr)
        return -1;
    const int kind = static_cast<int>(id->getType());
    const std::uint32_t ctrlId = hx->getHxCtrlId();

    std::unique_ptr<KR_CTRL_INFO> info(new KR_CTRL_INFO());
    int result = getHxCtrlInfo(kind, ctrlId, info.get());
    if (result != 0)
        return result;
    KrPdInfo r;
    std::memset(&r, 0, sizeof r);
    result = getPdInfo(kind, ctrlId, deviceId, &r, 1);
    if (result != 0)
        return result;
    const std::uint8_t nibble = interfaceNibble(r);
    std::uint8_t lun = 0;
    if (nibble == kInterfaceSas)
        GetPDLunInfo(kind, ctrlId, kInterfaceSas, deviceId, &lun);
    if (r.enclDeviceId == deviceId)
        return 0;

    EnclosureEntry encl;
    result = findEnclosure(kind, ctrlId, r.enclDeviceId, &encl);
    if (result != 0)
        return result;

    const std::uint8_t ctrlNum = id->getCtrlNum();
    quovarn::PdDataCvf pd(controller, new quovarn::PdIdCvf(r.enclIndex, r.slotNumber, deviceId, r.enclDeviceId));

    std::uint8_t inquiry[kInquiryBytes] = {};
    readInquiryData(kind, ctrlId, nibble, deviceId, inquiry, lun);

    std::unique_ptr<std::uint8_t[]> identify(new std::uint8_t[kNvmeIdentifyBytes]());
    bool nvmeValid = false;
    if (nibble == kInterfaceNvme) {
        debugPrint(3, "ITUtils::hxPdInfoDetail - Issuing getNVMEIdentify");
        const int rc = getNVMEIdentify(kind, ctrlId, deviceId, identify.get());
        debugPrint(3, "ITUtils::hxPdInfoDetail - getNVMEIdentify retCode:%d", rc);
        nvmeValid = rc == 0;
    }

    const std::string vendor = rawText(r.inquiryData + 8, 8);
    const std::string revision = rawText(r.inquiryData + 32, 4);

    if (r.scsiDevType == 0 || r.scsiDevType == 5 || r.scsiDevType == 20) {
        Object attributes;
        attributes["Manufacturer Id"] = String(vendor);
        bool ataRead = false;
        HX_ATA_IDENTIFY_STRINGS ata;
        std::memset(&ata, 0, sizeof ata);
        switch (modelSource(r)) {
        case ModelSource::Inquiry:
            attributes["Model Number"] =
                String(nvmeValid ? printableOrBlank(identify.get() + kNvmeModel, 40) : inquiryModel(r));
            break;
        case ModelSource::Ata:
            ataRead = getAtaIdentifyStrings(kind, ctrlId, kInterfaceSata, deviceId, &ata) == 0;
            attributes["Model Number"] = String(ataRead ? ataModel(ata) : inquiryModel(r));
            break;
        case ModelSource::None:
            break;
        }
        attributes["NAND Vendor"] = String("NA");
        attributes["SN"] = String(nvmeValid ? printableOnly(identify.get() + kNvmeSerial, 20) : unitSerial(pd, r, lun));
        char wwn[512] = {};
        getWWN(controller, wwn, sizeof wwn, lun, &r);
        char wwnText[513] = {};
        std::memcpy(wwnText, wwn, sizeof wwn);
        attributes["WWN"] = String(wwnText[0] == '\0' ? "NA" : wwnText);
        std::string firmware = revision;
        if (nvmeValid)
            firmware = printableOnly(identify.get() + kNvmeFirmware, 8);
        else if (nibble == kInterfaceSata && ataRead)
            firmware = rawText(reinterpret_cast<const std::uint8_t*>(ata.firmwareRevision), 8);
        attributes["Firmware Revision"] = String(firmware);
        const std::uint32_t sector = sectorBytes(r);
        attributes["Raw size"] = String(blocksText(r.rawSize, sector));
        attributes["Coerced size"] = String(blocksText(r.coercedSize, sector));
        attributes["Non Coerced size"] = String(blocksText(r.nonCoercedSize, sector));
        attributes["Device Speed"] = String(speedText(r.deviceSpeed));
        attributes["Link Speed"] = String(speedText(r.linkSpeed));
        if (ctrlBit(*info, kCtrlLinkSpeedPhysical, 0x80) && (r.properties2 & 0x02) != 0)
            attributes["Negotiated Physical Link Rate"] = String(speedText(r.negotiatedPhyLinkRate));
        if (r.interfaceType == kInterfaceSata)
            attributes["NCQ setting"] = String("N/A");
        attributes["Sector Size"] = String(sectorText(sector));
        attributes["Config ID"] = String("NA");
        attributes["Number of Blocks"] = UNumber(r.rawSize, quovarn::json::FORMAT_UNSIGNED);
        if (encl.found && encl.positionKind == 3)
            attributes["IOM Port number"] = String("NA");
        attributes["Connector Name"] = String(connectorName(controller, kind, *info, r));

        Object detail;
        detail[title("Drive", ctrlNum, r, " State")] = stateSection(r);
        detail[title("Drive", ctrlNum, r, " Device attributes")] = std::move(attributes);
        detail[title("Drive", ctrlNum, r, " Policies/Settings")] = settingsSection(kind, *info, r, encl);
        if (hasInquiryDump(nibble))
            detail["Inquiry Data"] = inquiryDump(inquiry);

        Object row;
        bool isEnclosure = false;
        std::uint64_t identifier = 0;
        hxGetPdInfo(kind, ctrlId, deviceId, row, isEnclosure, identifier);
        Array rows;
        rows.Insert(std::move(row));
        output[title("Drive", ctrlNum, r, "")] = std::move(rows);
        output["Legacy Message"] = String(getPdLegend());
        output[title("Drive", ctrlNum, r, " - Detailed Information")] = std::move(detail);
    } else if (r.scsiDevType == 1) {
        Object tape;
        tape["Device Id"] = Number(static_cast<long>(r.deviceId));
        tape["Slot No"] = Number(static_cast<long>(r.slotNumber));
        tape["SCSI Device Type"] = String("Tape");
        tape["SAS address"] = String(addressText(r.sasAddr[0]));
        tape["Interface Type"] = String(interfaceTypeText(r.interfaceType));
        tape["Link Speed"] = String(r.linkSpeed >= 1 && r.linkSpeed <= 5 ? speedText(r.linkSpeed) : "Unknown");
        tape["Manufacturer Id"] = String(vendor);
        tape["Model Number"] = String(rawText(r.inquiryData + kInquiryProduct, 16));
        tape["SN"] = String(unitSerial(pd, r, lun));
        tape["Firmware Revision"] = String(revision);
        const char* state = r.fwState == 0x40 ? "JBOD" : r.fwState == 0 ? "UGood" : r.fwState == 1 ? "UBad" : "-";
        tape["State"] = String(state);
        if (hasInquiryDump(nibble))
            tape["Inquiry Data"] = inquiryDump(inquiry);
        output[title("Tape Drive", ctrlNum, r, "")] = std::move(tape);
    }
    debugPrint(3, "Exiting ITUtils::hxPdInfoDetail");
    return 0;
}
