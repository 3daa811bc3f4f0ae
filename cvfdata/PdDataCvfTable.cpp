// PdDataCvf: the drive-table row, the JBOD-table row and the legends under
// those tables.

#include <cstdio>
#include <cstring>
#include <vector>

#include "cvfdata/PdDataCvf.h"
#include "cvfdata/PdDataCvfDisplay.h"
#include "cvfdata/records/KrPdInfo.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"

namespace quovarn {

namespace {

using json::Number;
using json::String;
using pddisplay::printableCopy;

// Builds the table rows for one drive as JSON objects, and the legend texts that explain their
// abbreviations. PdInfo loads the drive record through getKrPdInfo first; the helpers then read
// that record, so they must not run before the load has succeeded. A tape device gets a short row
// made mostly of dashes, while other drives have their columns worked out by the helpers.
// PdJbodInfo builds the same row in a scratch object and copies part of it, adding vendor and
// port. The oemWording flag changes both the legend words and the way a capacity is formatted.
constexpr uint16_t kStateJbod = 0x40;
constexpr size_t kNvmeIdentifySize = 4096;
constexpr size_t kNvmeModelOffset = 24;
constexpr size_t kModelLength = 40;
constexpr size_t kSataModelOffset = 20;
constexpr size_t kSataRevisionLength = 68;
constexpr size_t kNameBufferSize = 100;
constexpr uint8_t kAutoConfigEpd = 5;

using pddisplay::record;

// The interface code is the high nibble of the byte: 0x35 gives 3, the code for which modelColumn
// asks for SATA identify data.
uint8_t interfaceCode(const KrPdInfo& r) { return static_cast<uint8_t>(r.interfaceByte >> 4); }
// Bit 7 of the second properties byte. It makes sizeColumn show the raw size and typeColumn ask
// the adapter for its setting.
bool isEpd(const KrPdInfo& r) { return (r.properties[1] & 0x80) != 0; }

std::string enclosureSlotText(const KrPdInfo& r)
{
    // An enclosure ID of 0xFFFF is shown as a blank before the colon: slot 4 then reads " :4",
    // while enclosure 252 with slot 4 reads "252:4".
    char text[20];
    if (r.enclDeviceId == 0xFFFF)
        std::snprintf(text, sizeof text, " :%d", r.slotNumber);
    else
        std::snprintf(text, sizeof text, "%d:%d", r.enclDeviceId, r.slotNumber);
    return text;
}

// The firmware states of the unconfigured, spare and tape rows.
const char* unconfiguredText(uint16_t state)
{
    return state == 0x00 ? "UGood" : state == 0x01 ? "UBad" : "-";
}

// Fills the same keys as the disk path of PdInfo, so that a tape device fits into the same table.
// Add a column in both places or the rows no longer match.
void tapeRow(const KrPdInfo& r, json::Object& row)
{
    row["EID:Slt"] = String(enclosureSlotText(r));
    row["DID"] = Number(r.deviceId);
    row["State"] = String(unconfiguredText(r.fwState));
    row["DG"] = String("-");
    row["Size"] = String("-");
    row["Intf"] = String(pddisplay::interfaceText(r.interfaceType, false));
    row["Med"] = String("TAPE");
    row["SED"] = String("-");
    row["PI"] = String("-");
    row["SeSz"] = String("-");
    row["Model"] = String(pddisplay::textField(reinterpret_cast<const uint8_t*>(&r) + kPdInfoProductOffset, 16));
    row["Sp"] = String("-");
    row["Type"] = String("-");
}

const char* mediaText(uint8_t media)
{
    switch (media) {
    case 0: return "HDD";
    case 1: return "SSD";
    case 0xFF: return "Unknown";
    // The null answer makes PdInfo leave the Med column out, unlike 0xFF, which is shown as
    // Unknown.
    default: return nullptr;
    }
}

const char* spunText(uint8_t power)
{
    switch (power) {
    case 0: return "U";
    case 1: return "D";
    case 0xFF: return "T";
    default: return "-";
    }
}

// Takes the state as an argument instead of reading r.fwState, because PdInfo may have replaced it
// with the foreign state.
std::string stateText(PdDataCvf& pd, uint16_t state)
{
    const KrPdInfo& r = record(pd);
    switch (state) {
    case 0x00: return r.notSupported != 0 ? "UGUnsp" : "UGood";
    case 0x01: return r.notSupported != 0 ? "UBUnsp" : "UBad";
    // Global is asked before dedicated, so a spare that answers to both is shown as GHS; one that
    // answers to neither falls back to HSP.
    case 0x02: return pd.isGlobalHSP() ? "GHS" : pd.isDedicatedHSP() ? "DHS" : "HSP";
    case 0x04: return "Sntze";
    case 0x10: return "Offln";
    case 0x11: return "Failed";
    case 0x14: return "Rbld";
    case 0x18: return "Onln";
    case 0x20: return "Cpybck";
    case 0x40: return "JBOD";
    case 0x80: return "UGShld";
    case 0x82: return "HSPShld";
    case 0x90: return "CFShld";
    default: return "-";
    }
}

void driveGroupColumn(PdDataCvf& pd, json::Object& row)
{
    const KrPdInfo& r = record(pd);
    // A foreign drive shows F and leaves here, before the spare list or the group number is asked
    // for.
    if ((r.ddfType & 0x10) != 0) {
        row["DG"] = String("F");
        return;
    }
    if (pd.isDedicatedHSP()) {
        ArrayList<uint8_t> groups(4);
        pd.getDedicatedDGList(&groups);
        // The whole list, however many drive groups the spare serves.
        std::string text;
        // The separator goes before every entry but the first: groups 0 and 2 give "0,2", and an
        // empty list gives an empty text.
        for (uint16_t i = 0; i < groups.getCount(); ++i) {
            if (i != 0)
                text += ',';
            text += std::to_string(groups.get(i));
        }
        row["DG"] = String(text);
        return;
    }
    uint8_t group = 0, span = 0, arm = 0;
    if ((pd.getPdConfigInfo(&group, &span, &arm, nullptr) & 0xFF) == 0)
        row["DG"] = Number(group);
    else
        row["DG"] = String("-");
}

std::string sizeColumn(const KrPdInfo& r, uint16_t state)
{
    char text[kSizeTextBytes] = {};
    // In OEM wording the raw size is used whatever the state, and a recorded block size of 0 is
    // taken as 512 bytes.
    if (oemWording) {
        formatMarketedCapacity(r.rawSize, text, r.userDataBlockSize == 0 ? 512 : r.userDataBlockSize, sizeof text);
        return text;
    }
    // JBOD and EPD drives show their raw size; drives in other states show the coerced size, which
    // is the one usable in a drive group.
    const uint64_t blocks = state == kStateJbod || isEpd(r) ? r.rawSize : r.coercedSize;
    return pddisplay::sizeText(pddisplay::sizeKb(blocks, r.userDataBlockSize));
}

// The 16-character inquiry product text is the fallback. Code 2 and bridged drives use it
// directly; SATA and NVMe drives are asked for their 40-character model and fall back to it when
// that request fails. Other codes give N/A.
std::string modelColumn(PdDataCvf& pd)
{
    const KrPdInfo& r = record(pd);
    const std::string inquiryModel = printableCopy(reinterpret_cast<const uint8_t*>(&r) + kPdInfoProductOffset, 16);
    const uint8_t code = interfaceCode(r);
    if (code == 2 || r.satBridgeExists != 0)
        return inquiryModel;
    if (code == 3) {
        char identity[kSataRevisionLength] = {};
        uint8_t length = 0;
        if (pd.getSATAPDRevision(identity, &length) != 0)
            return inquiryModel;
        // getSATAPDRevision packs 20 bytes of serial number, 40 of model and 8 of firmware
        // revision, so offset 20 skips the serial number and lands on the model.
        return pddisplay::trimTrailingBlanks(
            printableCopy(reinterpret_cast<const uint8_t*>(identity) + kSataModelOffset, kModelLength));
    }
    if (code == 5) {
        // The buffer must hold the full 4096 bytes of NVMe identify data. The model occupies bytes
        // 24 to 63, directly after the serial number.
        std::vector<uint8_t> identify(kNvmeIdentifySize, 0);
        if (pd.getNVMeIdentityData(identify.data()) != 0)
            return inquiryModel;
        return printableCopy(identify.data() + kNvmeModelOffset, kModelLength);
    }
    return "N/A";
}

void typeColumn(const KrPdInfo& r, json::Object& row, Adapter* adapter)
{
    if (!isEpd(r)) {
        row["Type"] = String("-");
        return;
    }
    uint8_t option = 0;
    if (adapter == nullptr || adapter->getAutoPDCache(&option) != 0)
        return; // no answer: no column
    row["Type"] = String(option == kAutoConfigEpd ? "EPD" : "JBOD");
}

} // namespace

// A failed load returns its status with the row untouched, so a caller must look at the status
// before showing the row.
int PdDataCvf::PdInfo(json::Object& row)
{
    int status = getKrPdInfo();
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::PdInfo) retCode=%d ", idDeviceId(), status);
    if (status != 0)
        return status;
    Adapter* adapter = nullptr;
    getAdapter(&adapter);
    const KrPdInfo& r = record(*this);
    // SCSI device type 1 is a sequential-access device, that is, a tape.
    if (r.scsiDevType == 1) {
        tapeRow(r, row);
        return 0;
    }
    // 0xFFFF in frnFwState_ means that no foreign state is set; another value overrides the state
    // in the record for both the State and the Size column.
    const uint16_t state = frnFwState_ != 0xFFFF ? frnFwState_ : r.fwState;
    row["EID:Slt"] = String(enclosureSlotText(r));
    row["DID"] = Number(r.deviceId);
    row["State"] = String(stateText(*this, state));
    driveGroupColumn(*this, row);
    row["Size"] = String(sizeColumn(r, state));
    row["Intf"] = String(pddisplay::interfaceText(interfaceCode(r), true));
    if (const char* media = mediaText(r.mediaType))
        row["Med"] = String(media);
    row["SED"] = String((r.security & 0x01) != 0 ? "Y" : "N");
    row["PI"] = String((r.properties[0] & 0x10) != 0 ? "Y" : "N");
    row["SeSz"] = String(pddisplay::sectorText(r.userDataBlockSize));
    row["Model"] = String(modelColumn(*this));
    row["Sp"] = String(spunText(r.powerState));
    typeColumn(r, row, adapter);
    return 0;
}

int PdDataCvf::PdJbodInfo(json::Object& row)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    // The full row goes into a scratch object so that columns outside the list below, such as DG
    // and SED, do not reach the JBOD row.
    json::Object full;
    PdInfo(full);
    // A column the drive row left out is copied as the Null its look-up makes.
    for (const char* column : {"EID:Slt", "DID", "State", "Intf", "Med", "Size", "SeSz", "Model"})
        row[column] = full[column];
    char text[kNameBufferSize] = {};
    getPDVendorName(text);
    row["Vendor"] = String(text);
    // Cleared between the two look-ups, so that no characters of the vendor name can show up in
    // the Port column.
    std::memset(text, 0, sizeof text);
    getPDConnectorName(text);
    row["Port"] = String(text);
    return 0;
}

// Explains the abbreviations that stateText, spunText and driveGroupColumn write into the rows, so
// a text changed there has to be changed here too.
std::string PdDataCvf::getPdTableLegend()
{
    std::string legend = oemWording ? "EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|DG=Arrays\n"
                                    : "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n";
    legend += oemWording ? "DHS=Dedicated Spare Drive|UGood=Unconfigured Good|GHS=Global Spare Drive\n"
                         : "DHS=Dedicated Hot Spare|UGood=Unconfigured Good|GHS=Global Hotspare\n";
    legend += "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n";
    legend += oemWording ? "Med=Media Type|SED=Self Encryptive Drive|PI=Data Integrity Info\n"
                         : "Med=Media Type|SED=Self Encryptive Drive|PI=PI Eligible\n";
    legend += "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n";
    legend += oemWording ? "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Spare shielded\n"
                         : "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Hotspare shielded\n";
    legend += "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n";
    legend += "UBUnsp=UBad Unsupported|Rbld=Rebuild\n";
    return legend;
}

std::string PdDataCvf::getJbodTableLegend()
{
    std::string legend = oemWording
                             ? "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
                             : "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n";
    legend += "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n";
    legend += "SED=Self Encryptive Drive|PI=Protection Info|Sp=Spun|U=Up|D=Down\n";
    return legend;
}

} // namespace quovarn
