// AdapterDataCvf report sections of the controller's identity: Basics,
// Version, Bus, Pending Images, Secure Boot and the summary block of the
// plain controller show; and the helpers the report sections share.

#include <cstdio>
#include <cstring>
#include <ctime>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/AdapterShow.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrCtrlMisc.h"
#include "cvfdata/records/KrSchedule.h"
#include "cvfdata/records/KrShowRecords.h"
#include "model/ModelDebug.h"
#include "runtime/os/Platform.h"
#include "runtime/os/System.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/request/PassThroughParams.h"

namespace quovarn {

// ---- shared helpers

namespace show {

// Counts the length by hand because a field that fills its whole width carries no NUL, and reading
// it as a C string would run on into the next field. With a width of 4, "AB" plus a NUL gives
// "AB", and "ABCD" gives all four characters. A width of 0 gives an empty text.
std::string fieldText(const void* field, size_t width)
{
    const auto* p = static_cast<const char*>(field);
    size_t n = 0;
    // The width is tested before the byte is read, so the byte just past the field is not touched.
    while (n < width && p[n] != '\0')
        ++n;
    return std::string(p, n);
}

// Prints month, day, year, with the year as stored and no century added. 0x2A6F splits into day
// 15, month 3 and year 21 and gives "03/15/21"; a zero field gives "00/00/00". No part is
// range-checked.
std::string packedDate(uint16_t packed)
{
    char t[32];
    std::snprintf(t, sizeof t, "%02d/%02d/%02d", (packed >> 5) & 0xF, packed & 0x1F, packed >> 9);
    return t;
}

// Converts twice when needed: first with the plain offset from y2kTime(), then, if that lands in
// summer time, again with getdstInSec() taken off. With a shift of 3600 seconds, a July time that
// first converts to 15:00 comes out as 14:00.
struct tm firmwareLocalTime(uint32_t seconds)
{
    const time_t base = AdapterDataCvf::y2kTime();
    time_t t = base + static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    // tm_isdst is 0 outside summer time and negative when unknown; both keep the first conversion.
    if (local.tm_isdst == 1) {
        t = base + static_cast<time_t>(seconds) - AdapterDataCvf::getdstInSec();
        localtime_r(&t, &local);
    }
    return local;
}

// struct tm counts months from 0 and years from 1900, hence the two additions: tm_mon 2, tm_mday 5
// and tm_year 124 start the text with "03/05/2024".
std::string dateTimeText(const struct tm& t)
{
    char s[64];
    std::snprintf(s, sizeof s, "%02d/%02d/%02d, %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return s;
}

// Rounds down to whole hours: 7199 seconds give "1 hrs" and 3599 give "0 hrs". The largest 32-bit
// input gives 1193046 hours, so the cast to int cannot overflow.
std::string hoursText(uint32_t seconds)
{
    char s[32];
    std::snprintf(s, sizeof s, "%d hrs", static_cast<int>(seconds / 3600u));
    return s;
}

} // namespace show

namespace {

constexpr uint32_t kOpBoardData = 0x010E0301;
// Goes out in a DriverCvfDPParams request run by the controller object, not through sendDcmd as
// the board data command does.
constexpr uint32_t kDrvCtrlName = 0xF0010100;
constexpr uint32_t kSoftwareRaid = 1;

// The keys become members of one object, so they must stay distinct here: two names sharing a key
// would write the same row. Names with a compared length of 3 also match longer names that begin
// with those three letters.
const show::ComponentKey kVersionComponents[] = {
    {"APP", 3, "Firmware Version"},    {"BIOS", 4, "Bios Version"},     {"BTBL", 4, "Boot Block Version"},
    {"NVDT", 4, "NVDATA Version"},     {"BOOT", 4, "Bootloader Version"}, {"BCON", 4, "Tambrel Version"},
    {"CTLR", 4, "Ctrl-R Version"},     {"CTLM", 4, "Ctrl-M Version"},   {"MPT1", 4, "MPT Version"},
    {"PCLI", 4, "Preboot CLI Version"}, {"HIIM", 4, "HII Version"},     {"SBR", 3, "SBR Version"},
    {"CBB", 3, "CBB Version"},         {"HIIA", 4, "HIIA Version"},
};

// PSOC and PBLP may share a key here because getShowPendingImages puts the key into the "Name" of
// a separate array item, so neither entry replaces the other.
const show::ComponentKey kPendingComponents[] = {
    {"APP", 3, "Firmware Version"},    {"BIOS", 4, "Bios Version"},     {"BTBL", 4, "Boot Block Version"},
    {"NVDT", 4, "NVDATA Version"},     {"BOOT", 4, "Bootloader Version"}, {"BCON", 4, "Tambrel Version"},
    {"CTLR", 4, "Ctrl-R Version"},     {"CTLM", 4, "Ctrl-M Version"},   {"MPT1", 4, "MPT Version"},
    {"PCLI", 4, "Preboot CLI Version"}, {"HIIM", 4, "HII Version"},     {"SBR", 3, "SBR Version"},
    {"PSOC", 4, "PSOC Version"},       {"PBLP", 4, "PSOC Version"},     {"CBB", 3, "CBB Version"},
    {"HIIA", 4, "HIIA Version"},
};

// The summary uses its own shorter key texts, so these two rows do not carry the same names as
// those of the Version section.
const show::ComponentKey kSummaryComponents[] = {{"APP", 3, "FW Version"}, {"BIOS", 4, "BIOS Version"}};

// Clears the record before the command, so the caller does not start from leftover stack bytes.
// Returns 0 on success, otherwise the status of sendDcmd.
int readBoardData(::Controller* controller, KrBoardData* board)
{
    *board = KrBoardData{};
    return sendDcmd(controller, kOpBoardData, Mailbox(), board, 0);
}

// Clears the record first and answers -1 without a controller. The request holds the pointer to
// the caller's record, which therefore has to live until execute returns.
int readDriverInfo(::Controller* controller, KrDriverInfo* info)
{
    *info = KrDriverInfo{};
    if (controller == nullptr)
        return -1;
    DriverCvfDPParams request(kDrvCtrlName, 0, 0, 0, info, 0, 0, 0);
    return controller->execute(&request);
}

// Reports a missing controller as 255 and narrows the controller's own status to one byte, so a
// status of -1 also reads as 255. The record is passed as raw bytes, so the layout of KrPciInfo
// must match what getPciInfo writes.
int readPciInfo(::Controller* controller, KrPciInfo* pci)
{
    *pci = KrPciInfo{};
    if (controller == nullptr)
        return 255;
    return static_cast<uint8_t>(controller->getPciInfo(reinterpret_cast<uint8_t*>(pci)));
}

// Each part is hexadecimal with at least two digits, and a colon also stands before the function:
// domain 0, bus 0x3b, device 0, function 0 gives "00:3b:00:00".
std::string pciAddress(const KrPciInfo& pci)
{
    char t[64];
    std::snprintf(t, sizeof t, "%02x:%02x:%02x:%02x", pci.domain, pci.bus, pci.device, pci.function);
    return t;
}

// The personality words of the set bits 0-3 of the personality byte; bit 3
// names the OEM 2 form instead when asked.
std::string personalityText(uint8_t bits, const char* oemTwoJbod)
{
    // The trailing blank in each word separates it from the next one, so bits 0x9 give "RAID-Mode
    // JBOD-Mode " with a blank at the end. The replacement for bit 3 needs no blank of its own,
    // since that word comes last.
    static const char* const kWords[4] = {"RAID-Mode ", "HBA-Mode ", "SDS-Mode ", "JBOD-Mode "};
    std::string s;
    for (unsigned b = 0; b < 4; ++b)
        if ((bits >> b) & 1u)
            s += (b == 3 && oemTwoJbod != nullptr) ? oemTwoJbod : kWords[b];
    return s;
}

} // namespace

// Passes the special wording on only for OEM code 2; for other codes it hands over null, which
// keeps "JBOD-Mode ". Bits 0x8 with code 2 and "eHBA-Mode" give just "eHBA-Mode".
std::string AdapterDataCvf::showPersonality(uint8_t bits, uint32_t oem, const char* oemTwoJbod)
{
    return personalityText(bits, oem == 2 ? oemTwoJbod : nullptr);
}

// Common start of the report sections. The builder name serves the trace only. After a return of 0
// the section may read ctrlInfo_, and mfcData_ too if it asked for it; on any other status it must
// return before using those buffers. The first failing read ends the sequence.
int AdapterDataCvf::beginSection(const char* builder, bool withMfcData)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", builder);
    if (withMfcData) {
        const int status = getMFCdata();
        if (status != 0)
            return status;
    }
    return getCtlrInfo();
}

// A missing controller id counts as "not software RAID", so callers need no null check of their
// own.
bool AdapterDataCvf::onSoftwareRaid() const
{
    return getControllerId() != nullptr && getControllerId()->getType() == kSoftwareRaid;
}

// The software RAID test comes first and wins over the OEM wording. The OEM branch reads
// ctrlInfo_, so beginSection must have succeeded before this is called; the last branch depends on
// the board record the caller has read.
std::string AdapterDataCvf::serialNumberText(const KrBoardData& board) const
{
    if (onSoftwareRaid())
        return "NA";
    if (oemWording)
        return show::fieldText(ctrlInfo_ + offsetof(KrCtrlInfo, serialNumber), sizeof KrCtrlInfo::serialNumber);
    return show::fieldText(board.serial, sizeof board.serial);
}

// The product name, the serial number and, when the controller reports
// it, the PCI slot number: 0, or the status of a failed slot read.
int AdapterDataCvf::addIdentityRows(json::Object& s, const char* nameKey, const KrBoardData& board)
{
    show::text(s, nameKey,
               show::fieldText(ctrlInfo_ + offsetof(KrCtrlInfo, productName), sizeof KrCtrlInfo::productName));
    show::text(s, "Serial Number", serialNumberText(board));
    // The slot is requested only when this capability bit is set; without it the missing row is a
    // normal result and the status is 0.
    if (!infoBit(2045, 2))
        return 0;
    uint8_t slot = 0;
    const int status = getPciSlotNumber(&slot);
    // A failed read leaves out the slot row but keeps the name and serial rows already written.
    // Both callers stop on the returned status.
    if (status == 0)
        show::number(s, "PCI Slot Number", slot);
    return status;
}

// ---- Basics

int AdapterDataCvf::getShowBasic(json::Object* section)
{
    // Controller information and board data are both read before the first row, so a failure of
    // either leaves the section untouched.
    int status = beginSection("getShowBasic");
    if (status != 0)
        return status;
    KrBoardData board;
    status = readBoardData(getController(), &board);
    if (status != 0)
        return status;
    json::Object& s = *section;
    status = addIdentityRows(s, "Model", board);
    if (status != 0)
        return status;
    // The controller clock is a firmware time in the four bytes at 1460 and needs the summer-time
    // correction; the system clock below is an ordinary time_t and goes straight to localtime_r.
    show::text(s, "Current Controller Date/Time", show::dateTimeText(show::firmwareLocalTime(le32(ctrlInfo_ + 1460))));
    const time_t now = os::platform().time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    show::text(s, "Current System Date/time", show::dateTimeText(local));
    // The MFC data is optional here: if the read fails, only the SAS address row is missing.
    // getBasicCtrlInfo, in contrast, gives up on the same failure.
    if (getMFCdata() == 0) {
        const uint64_t sas = le64(mfcData_);
        char t[32];
        std::snprintf(t, sizeof t, "%llx", static_cast<unsigned long long>(sas));
        show::text(s, "SAS Address", sas == 0 ? "N/A" : t);
    }
    KrPciInfo pci;
    // A failed PCI read does not stop the section: the address shows "NA", the remaining rows
    // follow, and the status is returned at the end. A caller can thus receive a filled section
    // together with a nonzero status.
    const int pciStatus = readPciInfo(getController(), &pci);
    show::text(s, "PCI Address", pciStatus == 0 ? pciAddress(pci) : "NA");
    show::text(s, "Mfg Date", show::packedDate(board.mfgDate));
    show::text(s, "Rework Date", show::packedDate(board.reworkDate));
    modelDebug(3, "Exiting AdapterDataCvf::getShowBasic retCode = %d", pciStatus);
    show::text(s, "Revision No", onSoftwareRaid() ? "NA" : show::fieldText(board.revision, sizeof board.revision));
    return pciStatus;
}

// ---- Version

int AdapterDataCvf::addDriverRows(json::Object& s, bool failOnSoftwareRaid)
{
    // Software RAID gets its driver texts from the controller through a driver request; the other
    // types get them from the System object.
    if (onSoftwareRaid()) {
        KrDriverInfo info;
        const int status = readDriverInfo(getController(), &info);
        // The flag decides what a failed driver request means: getShowVersion passes true and
        // fails with it, getBasicCtrlInfo passes false and carries on with empty texts.
        if (status != 0 && failOnSoftwareRaid)
            return status;
        // Cleared once more, so that anything a failed request left in the record is not shown as
        // a name or version.
        if (status != 0)
            info = KrDriverInfo{};
        show::text(s, "Driver Name", show::fieldText(info.name, sizeof info.name));
        show::text(s, "Driver Version", show::fieldText(info.version, sizeof info.version));
        return 0;
    }
    System* system = System::getInstance();
    char name[32] = {};
    int status = system->getDriverName(name, sizeof name);
    if (status != 0)
        return status;
    show::text(s, "Driver Name", name);
    char version[50] = {};
    // A failure here is returned whatever the flag says, and the "Driver Name" row is already in
    // place by then.
    status = system->getDriverVersion(version, sizeof version);
    if (status != 0)
        return status;
    show::text(s, "Driver Version", version);
    return 0;
}

int AdapterDataCvf::getShowVersion(json::Object* section)
{
    int status = beginSection("getShowVersion");
    if (status != 0)
        return status;
    json::Object& s = *section;
    // When this bit is set, the component rows are left out, and so are the package rows unless
    // the controller is software RAID, which shows "NA".
    const bool dual = infoBit(2045, 3);
    const std::string package =
        show::fieldText(ctrlInfo_ + offsetof(KrCtrlInfo, packageVersion), sizeof KrCtrlInfo::packageVersion);
    if (onSoftwareRaid()) {
        show::text(s, "Firmware Package Build", "NA");
        show::text(s, "Firmware Version", "NA");
    } else if (!dual) {
        show::text(s, "Firmware Package Build", package);
        // The package text is only the starting value of "Firmware Version". An APP entry in the
        // component walk below assigns the same key, so the walk has to come after these rows.
        show::text(s, "Firmware Version", package);
    }
    // The first bit is the one the hardware section reports as "Upgradable CPLD"; the version is
    // shown only if the second bit is set as well.
    if (infoBit(1457, 6) && infoBit(2026, 5))
        show::text(s, "CPLD Version",
                   show::fieldText(ctrlInfo_ + offsetof(KrCtrlInfo, cpldVersion), sizeof KrCtrlInfo::cpldVersion));
    if (infoBit(2125, 2)) {
        char t[16];
        // Zero-padded to four hexadecimal digits, so a value of 0x12 reads "0x0012".
        std::snprintf(t, sizeof t, "0x%04X", le16(ctrlInfo_ + 2448));
        show::text(s, "PSOC FW Version", t);
        std::snprintf(t, sizeof t, "0x%04X", le16(ctrlInfo_ + 2450));
        show::text(s, "PSOC Hardware Version", t);
    }
    if (infoBit(2125, 5))
        show::text(s, "PSOC Part Number", show::fieldText(ctrlInfo_ + offsetof(KrCtrlInfo, psocPartNumber),
                                                          sizeof KrCtrlInfo::psocPartNumber));
    // The entry count is at byte 180 and the entries start at 184. Entries whose name is not in
    // the table arrive with a null key and are dropped.
    if (!dual)
        show::forEachComponent(ctrlInfo_, 180, 184, kVersionComponents,
                               [&s](const char* key, const std::string&, const std::string& version) {
                                   if (key != nullptr)
                                       show::text(s, key, version);
                               });
    modelDebug(3, "Entering AdapterDataCvf::getShowVersion - Getting driver version");
    status = addDriverRows(s, true);
    if (status != 0)
        return status;
    modelDebug(3, "Exiting AdapterDataCvf::getShowVersion  retcode = %d", 0);
    return 0;
}

// ---- Bus

int AdapterDataCvf::getShowBus(json::Object* section)
{
    int status = beginSection("getShowBus");
    if (status != 0)
        return status;
    json::Object& s = *section;
    const uint8_t* info = ctrlInfo_;
    // Guards both PCIe link rows, the rate and the width.
    const bool link = infoBit(1510, 2);
    show::number(s, "Vendor Id", le16(info + 0), 1);
    show::number(s, "Device Id", le16(info + 2), 1);
    show::number(s, "SubVendor Id", le16(info + 4), 1);
    show::number(s, "SubDevice Id", le16(info + 6), 1);
    static const char* const kHostIf[4] = {"PCI-X", "PCI-E", "iSCSI", "SAS-3G"};
    const char* host = "UNKNOWN";
    // The lowest set bit wins: with bits 1 and 2 both set, the host interface reads "PCI-E". With
    // none of the four set it stays "UNKNOWN".
    for (unsigned b = 0; b < 4; ++b)
        if (infoBit(32, b)) {
            host = kHostIf[b];
            break;
        }
    show::text(s, "Host Interface", host);
    static const char* const kRates[5] = {"16GT/s", "2.5GT/s", "5GT/s", "8GT/s", "16GT/s"};
    const uint8_t rate = info[34];
    char t[64];
    // The raw byte is printed next to its name, so a code outside the table can still be
    // identified: 7 gives "0x07 (Unrecognized Link Rate)". The range test keeps the index inside
    // the array.
    std::snprintf(t, sizeof t, "0x%02x (%s)", rate, rate < 5 ? kRates[rate] : "Unrecognized Link Rate");
    if (infoBit(32, 1) && link)
        show::text(s, "PCIe Link Rate", t);
    const uint8_t maxSpeed = info[106];
    modelDebug(3, "Entering AdapterDataCvf::getShowBus  maxPciLinkSpeed=%d", maxSpeed);
    const char* device = nullptr;
    // A nonzero PCIe speed takes precedence over the interface bits of byte 104, which are looked
    // at only when the speed is 0. Entry 0 of the speed table is therefore just a filler.
    if (maxSpeed != 0) {
        static const char* const kSpeeds[5] = {nullptr, "PCIe-2.5GT/s", "PCIe-5GT/s", "PCIe-8GT/s", "PCIe-16GT/s"};
        device = maxSpeed < 5 ? kSpeeds[maxSpeed] : "UNKNOWN";
    } else {
        // The order of this table is the priority, not the bit order: the SAS entries come before
        // the SATA ones, each group from fast to slow. Bits 5, 4 and 1 together give "SAS-12G".
        static const struct {
            unsigned bit;
            const char* text;
        } kDevIf[] = {{7, "SAS-22.5G"}, {5, "SAS-12G"}, {4, "SAS-6G"},    {1, "SAS-3G"},
                      {6, "SATA-6G"},   {3, "SATA-3G"}, {2, "SATA-1-5G"}, {0, "SPI"}};
        for (const auto& d : kDevIf)
            if (infoBit(104, d.bit)) {
                device = d.text;
                break;
            }
    }
    // Null means that neither source named an interface; the row is then left out.
    if (device != nullptr)
        show::text(s, "Device Interface", device);
    modelDebug(3, "Entering AdapterDataCvf::getShowBus - Getting PCI info");
    KrPciInfo pci;
    const int pciStatus = readPciInfo(getController(), &pci);
    // Unlike in Basics, a failed PCI read ends the section here, with the rows written so far left
    // in it.
    if (pciStatus != 0)
        return pciStatus;
    show::number(s, "Bus Number", static_cast<long>(pci.bus));
    show::number(s, "Device Number", pci.device);
    show::number(s, "Function Number", pci.function);
    show::number(s, "Domain ID", static_cast<long>(pci.domain));
    if (link) {
        // The width sits in bits 4-9 of the link status: 0x1083 shifted right by 4 is 0x108, and
        // the mask leaves 8, which gives "X8 Lane(s)".
        std::snprintf(t, sizeof t, "X%x Lane(s)", (pci.linkStatus >> 4) & 0x3F);
        show::text(s, "PCIe Link Width", t);
    }
    modelDebug(3, "Exiting AdapterDataCvf::getShowBus retcode = %d", 0);
    return 0;
}

// ---- Pending Images in Flash

int AdapterDataCvf::getShowPendingImages(json::Object* section)
{
    int status = beginSection("getShowPendingImages");
    if (status != 0)
        return status;
    json::Object& s = *section;
    // A count of 0 gives a single text row; any other count gives a "Details" array instead, so a
    // reader of the section has to expect either form.
    if (le32(ctrlInfo_ + 760) == 0) {
        show::text(s, "Image name", "No pending images");
    } else {
        json::Array details;
        show::forEachComponent(ctrlInfo_, 760, 764, kPendingComponents,
                               [&details](const char* key, const std::string& name, const std::string& version) {
                                   modelDebug(3, "Component-%s version-%s\n", name.c_str(), version.c_str());
                                   // An unrecognised component is traced but not listed, so
                                   // "Details" can be empty although the count is not 0.
                                   if (key == nullptr)
                                       return;
                                   json::Object item;
                                   show::text(item, "Name", key);
                                   show::text(item, "Version", version);
                                   details.Insert(item);
                               });
        s["Details"] = details;
    }
    modelDebug(3, "Exiting AdapterDataCvf::getShowPendingImages retcode = %d", 0);
    return 0;
}

// ---- Secure Boot

int AdapterDataCvf::getSecureBootDetails(json::Object* section)
{
    int status = beginSection("getSecureBootDetails");
    if (status != 0)
        return status;
    json::Object& s = *section;
    // The flags share byte 2383, but the rows do not follow the bit order: enabled is bit 2, soft
    // mode bit 0, hard mode bit 1 and pending update bit 3.
    show::text(s, "Secure Boot Enabled", show::yesNo(infoBit(2383, 2)));
    show::text(s, "Controller in Soft Secure Mode", show::yesNo(infoBit(2383, 0)));
    show::text(s, "Controller in Hard Secure Mode", show::yesNo(infoBit(2383, 1)));
    show::text(s, "Key Update Pending", show::yesNo(infoBit(2383, 3)));
    show::number(s, "Remaining Secure Boot Key Slots", ctrlInfo_[2382]);
    modelDebug(3, "Exiting AdapterDataCvf::getSecureBootDetails retCode = %d", 0);
    return 0;
}

// ---- the plain controller show

int AdapterDataCvf::getBasicCtrlInfo(json::Object* response)
{
    int status = beginSection("getBasicCtrlInfo");
    if (status != 0)
        return status;
    const bool dual = infoBit(2045, 3);
    KrBoardData board;
    // Board data and MFC data are both required here, and they are read before the first row so
    // that a failure adds nothing to the response.
    status = readBoardData(getController(), &board);
    if (status != 0)
        return status;
    status = getMFCdata();
    if (status != 0)
        return status;
    const time_t now = os::platform().time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // Starts at 0 because the result of getOem is not examined; with 0 the personality keeps its
    // ordinary JBOD wording.
    uint32_t oem = 0;
    getOem(&oem);

    json::Object& s = *response;
    char t[100];
    status = addIdentityRows(s, "Product Name", board);
    if (status != 0)
        return status;
    const uint64_t sas = le64(mfcData_);
    std::snprintf(t, sizeof t, " %llx", static_cast<unsigned long long>(sas));
    show::text(s, "SAS Address", sas == 0 ? "N/A" : t);
    KrPciInfo pci;
    // Only the text depends on this read. getShowBus reads the PCI information again at the end,
    // and a failure there does become the result of the method.
    show::text(s, "PCI Address", readPciInfo(getController(), &pci) == 0 ? pciAddress(pci) : "NA");
    // Written out here because dateTimeText puts a comma between date and time and this row has
    // none.
    std::snprintf(t, sizeof t, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec);
    show::text(s, "System Time", t);
    show::text(s, "Mfg. Date", show::packedDate(board.mfgDate));
    KrCtrlTime clock{};
    // The controller time is optional: a failed read drops the row. Its month and year are printed
    // as they come, without the offsets struct tm needs.
    if (getCtrlTime(&clock) == 0) {
        std::snprintf(t, sizeof t, "%02d/%02d/%02d %02d:%02d:%02d", clock.month, clock.day, clock.year, clock.hour,
                      clock.minute, clock.second);
        show::text(s, "Controller Time", t);
    }
    if (!dual) {
        show::text(s, "FW Package Build",
                   onSoftwareRaid() ? std::string("NA")
                                    : show::fieldText(ctrlInfo_ + offsetof(KrCtrlInfo, packageVersion),
                                                      sizeof KrCtrlInfo::packageVersion));
        show::forEachComponent(ctrlInfo_, 180, 184, kSummaryComponents,
                               [&s](const char* key, const std::string&, const std::string& version) {
                                   if (key != nullptr)
                                       show::text(s, key, version);
                               });
    }
    status = addDriverRows(s, false);
    if (status != 0)
        return status;
    // Either bit is enough to ask for the personality; if the request fails, the row is left out
    // and the method continues.
    if (infoBit(2024, 0) || infoBit(2024, 1)) {
        KrPersonality personality{};
        if (getPersonality(&personality) == 0)
            show::text(s, "Current Personality", showPersonality(personality.current, oem, "eHBA-Mode"));
    }
    // Adds the bus rows to the same response, after loading the controller information again
    // through its own beginSection. Its status is the final result.
    status = getShowBus(response);
    modelDebug(3, "Exiting AdapterDataCvf::getBasicCtrlInfo");
    return status;
}

} // namespace quovarn
