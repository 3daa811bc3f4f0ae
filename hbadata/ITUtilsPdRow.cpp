// The drive table row every HBA display shows, and its legend.

#include "hbadata/ITUtils.h"

#include <cstring>
#include <string>

#include "hbadata/ITUtilsPdText.h"
#include "runtime/json/Elements.h"
#include "runtime/log/DebugLog.h"

namespace pd_row {

using namespace quovarn::hba::pdtext;
using quovarn::json::Number;
using quovarn::json::Object;
using quovarn::json::String;

constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr std::uint8_t kTypeDisk = 0;
constexpr std::uint8_t kTypeTape = 1;
constexpr std::uint8_t kTypeOptical = 5;
constexpr std::uint8_t kTypeZoned = 20;
constexpr int kKindIr3 = 16;

const char* diskState(std::uint16_t state)
{
    switch (state) {
    case 0x00: return "UGood";
    case 0x01: return "UBad";
    case 0x02: return "Hotspare";
    case 0x10: return "Offline";
    case 0x11: return "Failed";
    case 0x18: return "Online";
    case 0x40: return "JBOD";
    default: return "-";
    }
}

const char* tapeState(std::uint16_t state)
{
    switch (state) {
    case 0x40: return "JBOD";
    case 0x00: return "UGood";
    case 0x01: return "UBad";
    default: return "-";
    }
}

const char* interfaceText(std::uint8_t nibble)
{
    switch (nibble) {
    case kInterfaceSas: return "SAS";
    case kInterfaceSata: return "SATA";
    case kInterfaceNvme: return "NVMe";
    default: return "Unknown";
    }
}

// "EID:Slt" (or "EID" for an enclosure's own device) and "DID".
void enclosureColumns(const KrPdInfo& r, Object& row, bool isEnclosure, std::uint64_t& deviceIdentifier)
{
    std::string encl = r.enclDeviceId == kNoEnclosure ? std::string(" ") : std::to_string(r.enclDeviceId);
    std::memcpy(&deviceIdentifier, r.reserved216, sizeof deviceIdentifier);
    if (!isEnclosure)
        row["EID:Slt"] = String(encl + ":" + std::to_string(r.slotNumber));
    else
        row["EID"] = String(encl);
    row["DID"] = Number(static_cast<long>(r.deviceId));
}

void tapeRow(const KrPdInfo& r, Object& row)
{
    row["State"] = String(tapeState(r.fwState));
    row["DG"] = String("-");
    row["Size"] = String("-");
    row["Intf"] = String(ITUtils::interfaceTypeText(r.interfaceType));
    row["Med"] = String("TAPE");
    row["SED"] = String("-");
    row["PI"] = String("-");
    row["SeSz"] = String("-");
    row["Model"] = String(rawText(r.inquiryData + kInquiryProduct, 16));
    row["Sp"] = String("-");
}

} // namespace pd_row

const char* ITUtils::interfaceTypeText(std::uint8_t interfaceType)
{
    switch (interfaceType) {
    case 1: return "Parallel SCSI";
    case 2: return "SAS";
    case 3: return "SATA";
    case 4: return "FC";
    case 5: return "NVMe";
    case 6: return "AHCI";
    default: return "Unknown";
    }
}

int ITUtils::hxGetPdInfo(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, quovarn::json::Object& row,
                         bool& isEnclosure, std::uint64_t& deviceIdentifier)
{
    using namespace pd_row;
    debugPrint(3, "Entering ITUtils::hxGetPdInfo deviceId=%d", deviceId);
    KrPdInfo r;
    std::memset(&r, 0, sizeof r);
    int result = getPdInfo(kind, ctrlId, deviceId, &r, 0);
    if (result != 0) {
        debugPrint(3, "Exiting ITUtils::hxGetPdInfo getPdInfo retCode=%d", result);
        return result;
    }
    const bool enclosureDevice = r.enclDeviceId == deviceId;
    if (enclosureDevice)
        isEnclosure = true;
    debugPrint(3, "ITUtils::hxGetPdInfo  pdfwstate=%d scsiDevType =%d", deviceId, r.scsiDevType);

    if (r.scsiDevType == kTypeTape) {
        enclosureColumns(r, row, isEnclosure, deviceIdentifier);
        tapeRow(r, row);
        debugPrint(3, "Exiting ITUtils::hxGetPdInfo");
        return 0;
    }
    if (r.scsiDevType != kTypeDisk && r.scsiDevType != kTypeOptical && r.scsiDevType != kTypeZoned) {
        debugPrint(3, "Exiting ITUtils::hxGetPdInfo");
        return 0;
    }

    enclosureColumns(r, row, isEnclosure, deviceIdentifier);
    debugPrint(3, "ITUtils::hxGetPdInfo  pdfwstate=%d", r.fwState);
    row["State"] = String(enclosureDevice ? "-" : diskState(r.fwState));
    row["DG"] = String((r.ddfType & 0x10) != 0 ? "F" : "-");
    const std::uint32_t sector = sectorBytes(r);
    row["Size"] = String(enclosureDevice ? std::string("-") : sizeText(sizeKb(r.coercedSize, sector)));
    const std::uint8_t nibble = interfaceNibble(r);
    row["Intf"] = String(enclosureDevice ? "-" : interfaceText(nibble));
    if (r.mediaType == 1)
        row["Med"] = String("SSD");
    else if (enclosureDevice)
        row["Med"] = String("ENCL");
    else if (r.mediaType == 0)
        row["Med"] = String("HDD");
    else if (r.mediaType == 0xFF)
        row["Med"] = String("Unknown");

    quovarn::hadrix::KR_CTRL_INFO info;
    std::memset(&info, 0, sizeof info);
    result = getHxCtrlInfo(kind, ctrlId, &info);
    if (result != 0)
        return result;

    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    const bool sed = ctrlBit(info, kCtrlSecurity, 0x04) && (bytes[369] & 0x04) != 0;
    row["SED"] = String(!sed ? "-" : ((bytes[368] & 0x01) != 0 ? "Y" : "N"));
    if (kind == kKindIr3)
        row["PI"] = String((r.properties[0] & 0x10) != 0 ? "Y" : "N");
    else
        row["PI"] = String("-");
    row["SeSz"] = String(enclosureDevice ? std::string("-") : sectorText(sector));

    std::string model = inquiryModel(r);
    bool nvmeValid = false;
    std::uint8_t identify[kNvmeIdentifyBytes] = {};
    if (nibble == kInterfaceNvme) {
        debugPrint(3, "ITUtils::hxGetPdInfo - Issuing getNVMEIdentify");
        result = getNVMEIdentify(kind, ctrlId, deviceId, identify);
        debugPrint(3, "ITUtils::hxGetPdInfo - getNVMEIdentify retCode:%d", result);
        nvmeValid = result == 0;
    }
    switch (modelSource(r)) {
    case ModelSource::Inquiry:
        if (nvmeValid) {
            model = printableOrBlank(identify + kNvmeModel, 40);
            debugPrint(3, "ITUtils::hxGetPdInfo - Data transfer size:%d", identify[kNvmeMaxTransfer]);
        }
        row["Model"] = String(model);
        break;
    case ModelSource::Ata: {
        HX_ATA_IDENTIFY_STRINGS strings;
        std::memset(&strings, 0, sizeof strings);
        // The INQUIRY model stands in for identify data the drive does not
        // give, not for an answer that came short.
        const int identified = getAtaIdentifyStrings(kind, ctrlId, kInterfaceSata, deviceId, &strings);
        if (identified == 0)
            model = ataModel(strings);
        else if (answerCameShort(identified))
            result = identified;
        row["Model"] = String(model);
        break;
    }
    case ModelSource::None:
        break;
    }
    row["Sp"] = String("-");
    debugPrint(3, "Exiting ITUtils::hxGetPdInfo");
    return result;
}

std::string ITUtils::getPdLegend()
{
    return "EID-Enclosure Device ID|Slt-Slot No|DID-Device ID|DG-DriveGroup\n"
           "UGood-Unconfigured Good|UBad-Unconfigured Bad|Intf-Interface\n"
           "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
           "SeSz-Sector Size|Sp-Spun|U-Up|D-Down|T-Transition\n";
}
