/*
 * Answers a show command for one HBA, either as a full summary or property by property. process
 * reads the controller record, counts the options and hands both over to summary or properties.
 * Summary members and tables go straight into responseData, while status and property rows gather
 * in detailedStatus, which properties copies out under "Controller Properties" at its end. The
 * drive table and the boot drive search both start from readSortedDrives, which fills
 * sortedDrives_ and the BIOS page that names the requested boot device. Reads answer 0 on success,
 * and a failure is kept as a row and a code instead of being shown as an empty or zero value.
 */
#include "commands/ctrlshow/ITSwCtPrCp.h"

#include "commands/pdstate/ITBiosPage2.h"
#include "driver/CpController.h"
#include "hadrix/core/HxRequestCodes.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {

using hadrix::HX_PCI_INFO;
using hadrix::KR_CTRL_INFO;
using hba::HX_DRIVER_VERSION_RECORD;

namespace {

constexpr std::size_t kMaxImageComponents = 8;
// Value of pathEnclId for a drive that sits behind no enclosure; drivePath then leaves the "/e"
// part out.
constexpr std::uint16_t kNoEnclosure = 0xFFFF;

// Controller-information bits the summary and the properties test.
constexpr std::size_t kTemperatureByte = 1457;
// Bits of the byte at kTemperatureByte. Each one tells whether the matching temperature byte below
// holds a reading, so the bit is tested before the byte is shown.
constexpr std::uint8_t kRocSensor = 0x04;
constexpr std::uint8_t kCtrlSensor = 0x08;
constexpr std::size_t kRocTemperature = 1993;
constexpr std::size_t kCtrlTemperature = 1994;
constexpr std::size_t kIoUnitPage7Bytes = 40;
// Bit 0x04 of this byte tells whether the same bit of kStampStatusByte means anything; without it
// no stamp member is written.
constexpr std::size_t kStampCheckByte = 2124;
constexpr std::size_t kBoardMcByte = 2125;
constexpr std::size_t kStampStatusByte = 2381;

// Manufacturing page 0 texts (16 characters each).
constexpr std::size_t kPage0Bytes = 76;
// The three texts lie back to back: 28 + 16 = 44, 44 + 16 = 60, and 60 + 16 = 76, which is exactly
// kPage0Bytes. Moving or widening one means resizing the buffers too.
constexpr std::size_t kBoardNameAt = 28;
constexpr std::size_t kAssemblyAt = 44;
constexpr std::size_t kTracerAt = 60;
constexpr std::size_t kBoardTextBytes = 16;

// BIOS page 2's requested boot device.
constexpr std::size_t kBiosPage2Bytes = 120;
// Offsets into the page readSortedDrives fills. The last field read is the two-byte slot at 48,
// well inside the 120 bytes.
constexpr std::size_t kBootFormAt = 28;
constexpr std::size_t kBootDeviceAt = 32;
constexpr std::size_t kBootSlotAt = 48;

// Raw view of the record for the flag and temperature bytes addressed by offset above. The offsets
// hold only for the present layout of KR_CTRL_INFO, and the pointer only as long as the record
// lives.
const std::uint8_t* bytes(const KR_CTRL_INFO& info) { return reinterpret_cast<const std::uint8_t*>(&info); }

void text(json::Object& o, const char* name, const std::string& value)
{
    o[name] = json::TrivialType_T<std::string>(value);
}

// The format travels with the value; the PCI ids pass FORMAT_HEX, while bus, device and function
// numbers keep the decimal default.
void number(json::Object& o, const char* name, long value, std::int32_t format = json::FORMAT_DECIMAL)
{
    o[name] = json::TrivialType_T<long>(value, format);
}

// The text starts with a space and has neither "0x" nor leading zeros: 0x5000ABCD gives "
// 5000abcd" and 0 gives " 0". The summary and the SAS address property share it, so both print an
// address alike.
std::string hexAddress(std::uint64_t address)
{
    char t[32];
    std::snprintf(t, sizeof t, " %llx", static_cast<unsigned long long>(address));
    return t;
}

// Domain, bus, device and function in hex, at least two digits each: domain 0, bus 0x3b, device 0,
// function 1 gives "00:3b:00:01". Four values of eight digits, three colons and the terminator
// take 36 bytes, so the buffer holds even the widest.
std::string pciAddress(const HX_PCI_INFO& pci)
{
    char t[48];
    std::snprintf(t, sizeof t, "%02x:%02x:%02x:%02x", pci.domainId, pci.busNumber, pci.deviceNumber,
                  pci.functionNumber);
    return t;
}

// The page must reach at least kBoardTextBytes past the offset. An empty result stands for a blank
// field, and the callers choose what to print for it.
std::string boardText(const std::uint8_t* page0, std::size_t at)
{
    return hba::boardFieldText(page0 + at, kBoardTextBytes);
}

// The requested boot device of BIOS page 2.
struct BootDevice {
    // Selects which of the fields below count. The default 0 is neither of the two forms matches
    // knows, so it names no drive.
    std::uint8_t form = 0;
    std::uint64_t address = 0; // form 5: SAS address; form 6: enclosure logical id
    std::uint16_t slot = 0;
};

// Takes all three fields whatever the form is; matches decides which of them mean anything. The
// page must hold at least 50 bytes.
BootDevice bootDevice(const std::uint8_t* page)
{
    BootDevice d;
    d.form = page[kBootFormAt];
    d.address = hba::le64(page + kBootDeviceAt);
    d.slot = hba::le16(page + kBootSlotAt);
    return d;
}

// The enclosure form compares enclLogicalId, so the caller must first store the id hxGetPdInfo
// returned in the drive record. Slot numbers repeat from one enclosure to the next, hence both
// parts must agree. A form other than these two matches nothing.
bool matches(const BootDevice& boot, const hba::HbaDriveRecord& drive)
{
    if (boot.form == hba::kBootFormSasAddress)
        return drive.sasAddress == boot.address;
    if (boot.form == hba::kBootFormEnclosureSlot)
        return drive.enclLogicalId == boot.address && drive.slot == boot.slot;
    return false;
}

// A SAS address entry that names no drive may name a volume of an IR3 HBA
// by its WWID: its "/c%d/v%d" into name, else empty. 0, or the code of a
// volume read that failed with no volume found.
int bootVolume(int kind, std::uint32_t ctrlId, std::uint8_t ctrl, const BootDevice& boot, std::string& name)
{
    // Cleared before the early return, so an empty name with code 0 reliably means that no volume
    // is the boot device.
    name.clear();
    if (kind != hba::kKindIr3 || boot.form != hba::kBootFormSasAddress)
        return 0;
    return hba::bootVolumeName(kind, ctrlId, ctrl, boot.address, name);
}

// Controller 0, enclosure 8, slot 3 gives "/c0/e8/s3"; without an enclosure it is "/c0/s3".
// pathEnclId decides the form, but the number printed is enclDeviceId.
std::string drivePath(std::uint8_t ctrl, const hba::HbaDriveRecord& drive)
{
    char t[48];
    if (drive.pathEnclId == kNoEnclosure)
        std::snprintf(t, sizeof t, "/c%d/s%d", ctrl, drive.slot);
    else
        std::snprintf(t, sizeof t, "/c%d/e%d/s%d", ctrl, drive.enclDeviceId, drive.slot);
    return t;
}

} // namespace

CommandProcessor* ITSwCtPrCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITSwCtPrCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITSwCtPrCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_CTRL_INFO});
}

// Reports its own failure and still returns the code, so getBasicCtrlInfo only has to stop.
// getDriverInfo works the same way.
int ITSwCtPrCp::getPciInfo(int kind, std::uint32_t ctrlId, HX_PCI_INFO* out)
{
    const int code = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_GET_PCI_INFO, out, sizeof *out);
    if (code != 0)
        hba::printRequestFailure("_GET_PCI_INFO", code);
    return code;
}

int ITSwCtPrCp::getDriverInfo(int kind, std::uint32_t ctrlId, HX_DRIVER_VERSION_RECORD* out)
{
    const int code = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_GET_DRIVER_VER, out, sizeof *out);
    if (code != 0)
        hba::printRequestFailure("_GET_DRIVER_VER", code);
    return code;
}

// The command must not be null, since its option list is read. A failed controller read does not
// end the command here: its code goes on to summary or properties, which decide what can still be
// shown.
int ITSwCtPrCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITSwCtPrCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    auto info = std::make_unique<KR_CTRL_INFO>();
    // properties receives this record even when the read failed, so it must not hold stray bytes.
    std::memset(info.get(), 0, sizeof *info);
    const int code = ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, info.get());

    // The options that remain after the logging tokens decide the branch. One controller object
    // plus a no-log option counts 2, drops to 1, equals the single object and gives the summary.
    // With one property added the count is 3, drops to 2, and properties walks index 1 alone. The
    // walk goes by position, so it relies on controller objects standing first and logging options
    // last. The test for options > 0 keeps the unsigned count from wrapping.
    parser::OptionQuery query(command->getOptionList());
    std::uint32_t options = query.getCount();
    for (int token : {static_cast<int>(parser::TOKEN_LOG_FILE), static_cast<int>(parser::TOKEN_NOLOG)})
        if (query.getTokenCount(token) > 0 && options > 0)
            --options;
    const auto controllerObjects = static_cast<std::uint32_t>(query.getTokenCount(parser::TOKEN_OBJ_CONTROLLER));
    if (options == controllerObjects)
        return summary(hba, code);
    return properties(hba, query, controllerObjects, options, *info, code);
}

int ITSwCtPrCp::summary(const hba::HbaIdentity& hba, int ctrlInfoCode)
{
    // The first failed section's row stands alone in "Detailed Status" and
    // its code is the command's, so that a failed basic-facts read is
    // reported even when the drive table is complete, and the row names
    // the section the code comes from. A controller record that could not
    // be read leaves the controller's facts unknown, whatever a later read
    // of it answers.
    int code = 0;
    // Only the first failure gets through. sectionRow clears detailedStatus, so a second call
    // would replace the row that belongs to the returned code.
    auto section = [&](int result, const char* fixedText) {
        if (result == 0 || code != 0)
            return;
        sectionRow(hba.ctrlNumber, result, fixedText);
        code = result;
    };
    section(ctrlInfoCode, "Failed to get Ctrl info");
    // Skipped when process could not read the record. The tables below do not depend on it and are
    // built in any case, so a failed section does not hide the others.
    if (code == 0)
        section(getBasicCtrlInfo(hba.kind, hba.ctrlId, *responseData), "Failed to get Ctrl info");
    section(getPdInfoTable(hba.kind, hba.ctrlId), "Failed to get PD Info");
    // A volume list that could not be read is no HBA without volumes.
    if (hba.kind == hba::kKindIr3)
        section(getLdInfoTable(hba.kind, hba.ctrlId), kVdTableUnread);
    debugPrint(3, "Exiting ITSwCtPrCp::process");
    return code;
}

// The text is written only on success, so the caller's default survives a failure.
int ITSwCtPrCp::securityProtocol(int kind, std::uint32_t ctrlId, std::string& text)
{
    MfgExtPage49 protocol{};
    if (const int code = ITUtils::GetMfgExtPage49(kind, ctrlId, &protocol); code != 0)
        return code;
    // The versions page is optional; one whose answer came short is not
    // a page the controller lacks.
    MfgExtPage52 versions{};
    const int versionsCode = ITUtils::GetMfgExtPage52(kind, ctrlId, &versions);
    if (ITUtils::answerCameShort(versionsCode))
        return versionsCode;
    // Any other failure of the versions page counts as the page being absent, and the text is then
    // made from the protocol page alone.
    text = ITUtils::getSecurityProtocolText(protocol, versionsCode == 0 ? &versions : nullptr);
    return 0;
}

// The record, PCI and driver reads come before the first member is written, so a failure among
// them leaves out untouched. Manufacturing page 0 and the security pages are read later: a failure
// there returns its code with the earlier members already in place.
int ITSwCtPrCp::getBasicCtrlInfo(int kind, std::uint32_t ctrlId, json::Object& out)
{
    debugPrint(3, "Entering ITSwCtPrCp::getBasicCtrlInfo");
    // Nothing is shown of a record that could not be read: its members
    // would be the zeroed buffer's.
    auto info = std::make_unique<KR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    if (const int code = ITUtils::getHxCtrlInfo(kind, ctrlId, info.get()); code != 0)
        return code;
    HX_PCI_INFO pci{};
    if (const int code = getPciInfo(kind, ctrlId, &pci); code != 0)
        return code;
    HX_DRIVER_VERSION_RECORD driver{};
    if (const int code = getDriverInfo(kind, ctrlId, &driver); code != 0)
        return code;
    const std::string now = hba::localTimeText();
    const std::uint8_t* b = bytes(*info);

    text(out, "Product Name", hba::boardFieldText(info->productName, sizeof info->productName));
    text(out, "Serial Number", hba::boardFieldText(info->serialNumber, sizeof info->serialNumber));
    text(out, "SAS Address", hexAddress(info->hostPortSasAddress));
    text(out, "PCI Address", pciAddress(pci));
    text(out, "System Time", now);
    text(out, "FW Package Build", hba::fieldText(info->packageVersion, sizeof info->packageVersion));

    // The record has room for 8 components.
    const std::size_t components = info->imageComponentCount < kMaxImageComponents ? info->imageComponentCount
                                                                                     : kMaxImageComponents;
    // Maps the start of a component's name to the member that shows its version. A component that
    // matches no prefix is left out.
    static const struct {
        const char* prefix;
        const char* member;
    } kComponents[] = {{"APP", "FW Version"}, {"BIOS", "BIOS Version"}, {"NVDATA", "NVDATA Version"},
                       {"FCODE", "FCODE Version"}};
    for (std::size_t i = 0; i < components; ++i) {
        const hadrix::HX_INFO_IMAGE_COMPONENT& c = info->imageComponent[i];
        // The comparison stops at the prefix length, so a longer name still matches and a name
        // without a terminator is not read past its prefix. At most one member is written per
        // component.
        for (const auto& k : kComponents)
            if (std::strncmp(c.name, k.prefix, std::strlen(k.prefix)) == 0) {
                text(out, k.member, hba::fieldText(c.version, sizeof c.version));
                break;
            }
    }
    // The flag tells whether the record carries a PSOC version; without it the member is absent
    // and not shown as zero. Version 0x1A prints as "0x001A". Bit 0x20 guards the part number in
    // the same way.
    if (b[kBoardMcByte] & 0x04) {
        char version[16];
        std::snprintf(version, sizeof version, "0x%04X", info->psocFirmwareVersion);
        text(out, "PSOC FW Version", version);
    }
    if (b[kBoardMcByte] & 0x20)
        text(out, "PSOC Part Number", hba::fieldText(info->psocPartNumber, sizeof info->psocPartNumber));

    text(out, "Driver Name", hba::fieldText(driver.driverName, sizeof driver.driverName));
    text(out, "Driver Version", hba::fieldText(driver.driverVersion, sizeof driver.driverVersion));

    number(out, "Bus Number", pci.busNumber);
    number(out, "Device Number", pci.deviceNumber);
    number(out, "Function Number", pci.functionNumber);
    number(out, "Domain ID", pci.domainId);
    number(out, "Vendor Id", info->vendorId, json::FORMAT_HEX);
    number(out, "Device Id", info->deviceId, json::FORMAT_HEX);
    number(out, "SubVendor Id", info->subVendorId, json::FORMAT_HEX);
    number(out, "SubDevice Id", info->subDeviceId, json::FORMAT_HEX);

    std::uint8_t page0[kPage0Bytes] = {};
    const int page0Code = ITUtils::GetManufacturingPage0(kind, ctrlId, page0);
    if (page0Code != 0) {
        debugPrint(3, "Exiting ITSwCtPrCp::getBasicCtrlInfo retCode=%d", page0Code);
        return page0Code;
    }
    text(out, "Board Name", boardText(page0, kBoardNameAt));
    const std::string assembly = boardText(page0, kAssemblyAt);
    // A blank assembly or tracer text becomes "N/A", while a blank board name stays an empty text.
    text(out, "Board Assembly", assembly.empty() ? "N/A" : assembly);
    const std::string tracer = boardText(page0, kTracerAt);
    text(out, "Board Tracer Number", tracer.empty() ? "N/A" : tracer);

    bool platformSecurity = false;
    if (const int code = ITUtils::platformSecSupported(kind, ctrlId, &platformSecurity); code != 0)
        return code;
    // Stays "None" when the platform has no security support, and the protocol pages are then not
    // read at all.
    std::string protocol = "None";
    if (platformSecurity)
        if (const int code = securityProtocol(kind, ctrlId, protocol); code != 0)
            return code;
    text(out, "Security Protocol", protocol);

    // Three outcomes: no member when the check bit is clear, otherwise "Yes" or "No" by the status
    // bit.
    if (b[kStampCheckByte] & 0x04)
        text(out, "Package Stamp Mismatch", (b[kStampStatusByte] & 0x04) ? "Yes" : "No");
    debugPrint(3, "Exiting ITSwCtPrCp::getBasicCtrlInfo retCode=0");
    return 0;
}

// The library's description of the code wins, and fixedText serves only when there is none. The
// table is cleared first, so rows gathered before this one are dropped.
void ITSwCtPrCp::sectionRow(std::uint8_t ctrl, int code, const std::string& fixedText)
{
    std::string message = getfwerrordescription(code);
    if (message.empty())
        message = fixedText;
    json::Object row;
    hba::buildStatusRow(ctrl, code, message, row);
    detailedStatus->Clear();
    detailedStatus->Insert(row);
}

// failed_ outlives the row and makes properties finish with 1. If the first of three properties
// succeeds, the second fails here and the third succeeds, the table ends with the second and third
// rows.
void ITSwCtPrCp::failedRow(std::uint8_t ctrl, int code, const std::string& fixedText)
{
    sectionRow(ctrl, code, fixedText);
    failed_ = true;
}

// Appends without clearing, so one property may add several rows and they keep the order of the
// options.
void ITSwCtPrCp::valueRow(const std::string& label, const std::string& value)
{
    json::Object row;
    hba::buildPropRow(getCurrentCtrlNumber(), 0, label, value, row);
    detailedStatus->Insert(row);
}

// Walks the options from first up to, but not including, end. last holds the code of the latest
// read and starts as that of the controller record; failed_ separately remembers whether a
// property failed. An unsupported option returns at once, before the rows are copied to
// responseData.
int ITSwCtPrCp::properties(const hba::HbaIdentity& hba, const parser::OptionQuery& query, std::uint32_t first,
                           std::uint32_t end, const KR_CTRL_INFO& info, int code)
{
    int last = code;
    const std::uint8_t* b = bytes(info);
    for (std::uint32_t at = first; at < end; ++at) {
        KeyValue* option = query.getKeyValueAt(static_cast<int>(at));
        if (option == nullptr)
            break;
        const unsigned token = option->getKey();
        const bool ir3 = hba.kind == hba::kKindIr3;
        switch (token) {
        case parser::TOKEN_SASADD: {
            std::uint8_t page5[32] = {};
            last = ITUtils::GetManufacturingPage5(hba.kind, hba.ctrlId, page5);
            // A page that could not be read says nothing of what is
            // programmed: a failed property, not "not programmed".
            if (last != 0)
                failedRow(hba.ctrlNumber, last, "Failed to get SAS Address");
            else
                valueRow("SAS Address", hexAddress(hba::le64(page5 + 16)));
            break;
        }
        case parser::TOKEN_TRACERNUMBER:
        case parser::TOKEN_BOARDNAME:
        // Three options share one page and differ only in label and offset. A failed read ends the
        // whole command with its code, without a row and without looking at later options.
        case parser::TOKEN_ASSEMBLYNUMBER: {
            std::uint8_t page0[kPage0Bytes] = {};
            last = ITUtils::GetManufacturingPage0(hba.kind, hba.ctrlId, page0);
            if (last != 0) {
                debugPrint(3, "Exiting ITSwCtPrCp::process");
                return last;
            }
            const char* label = token == parser::TOKEN_TRACERNUMBER ? "Tracer Number"
                                : token == parser::TOKEN_BOARDNAME  ? "Board Name"
                                                                    : "Assembly Number";
            const std::size_t field = token == parser::TOKEN_TRACERNUMBER ? kTracerAt
                                      : token == parser::TOKEN_BOARDNAME  ? kBoardNameAt
                                                                          : kAssemblyAt;
            const std::string value = boardText(page0, field);
            // A blank field is a valid answer and gets a sentence as its value, such as "Board
            // Name is not programmed on this controller."
            valueRow(label, value.empty() ? std::string(label) + " is not programmed on this controller." : value);
            break;
        }
        case parser::TOKEN_BOOTDRIVE: {
            std::string path;
            // findReqBootDrive sets this only to true, so it has to start false.
            bool found = false;
            last = findReqBootDrive(hba.kind, hba.ctrlId, path, found);
            if (last != 0)
                failedRow(hba.ctrlNumber, last, "Failed to get boot device");
            else
                valueRow("BootDrive", found ? path : "No Boot Drive");
            break;
        }
        case parser::TOKEN_HTB: {
            if (ir3)
                return handleOuput(-1, hba::kUnsupportedCommandCapital);
            std::uint32_t maxSize = 0, minSize = 0, decrement = 0;
            last = ITUtils::getHTBInfo(hba.kind, hba.ctrlId, &maxSize, &minSize, &decrement);
            // -1 means that the page is not supported. The row is built by hand because failedRow
            // would prefer the library's description of the code to this text.
            if (last == -1) {
                json::Object row;
                hba::buildStatusRow(hba.ctrlNumber, last, "man page 11 is not supported.", row);
                detailedStatus->Clear();
                detailedStatus->Insert(row);
                failed_ = true;
            } else if (last != 0) {
                failedRow(hba.ctrlNumber, last, "Failed to get Host Trace Buffer parameters");
            } else if (maxSize == 0) {
                valueRow("Host Trace Buffer", "Disabled");
            } else {
                const struct {
                    const char* label;
                    std::uint32_t value;
                } rows[] = {{"Host Trace Buffer Maximum Size", maxSize},
                            {"Host Trace Buffer Minimum Size", minSize},
                            {"Host Trace Buffer Decrement Size", decrement}};
                for (const auto& r : rows)
                    valueRow(r.label, std::to_string(r.value) + " KB");
            }
            break;
        }
        case parser::TOKEN_TEMPERATURE: {
            // A record that could not be read says nothing of the sensors.
            if (code != 0) {
                failedRow(hba.ctrlNumber, code, hba::kCtrlInfoUnread);
                break;
            }
            const std::uint8_t sensors = b[kTemperatureByte];
            // The two sensors are independent: a controller with both gives two rows.
            if (sensors & kRocSensor)
                valueRow("ROC temperature(Degree Celsius)", std::to_string(b[kRocTemperature]));
            if (sensors & kCtrlSensor)
                valueRow("Ctrl temperature(Degree Celsius)", std::to_string(b[kCtrlTemperature]));
            if ((sensors & (kRocSensor | kCtrlSensor)) == 0) {
                // The record's sensor bits come from IO unit page 7, which
                // the record leaves out when it cannot be read: without the
                // page nothing is known of the sensors.
                std::uint8_t page7[kIoUnitPage7Bytes] = {};
                last = ITUtils::getIoUnitPage7(hba.kind, hba.ctrlId, page7);
                if (last != 0) {
                    failedRow(hba.ctrlNumber, last, "Failed to get temperature");
                    break;
                }
                json::Object row;
                hba::buildStatusRow(hba.ctrlNumber, -1, "Controller does not have temperature sensors", row);
                // Inserted without clearing, unlike failedRow, so the rows of earlier properties
                // stay.
                detailedStatus->Insert(row);
                failed_ = true;
            }
            break;
        }
        case parser::TOKEN_REFCLOCK:
        case parser::TOKEN_PERST: {
            if (ir3)
                return handleOuput(-1, hba::kUnsupportedCommandCapital);
            const bool clock = token == parser::TOKEN_REFCLOCK;
            // The read hands back an array that this case owns. Both branches below run on to the
            // delete[], which accepts null, so no early return may be put between them.
            std::uint8_t* page = nullptr;
            last = ITUtils::getPcieIoUnitPage1(hba.kind, hba.ctrlId, &page);
            if (last != 0 || page == nullptr) {
                failedRow(hba.ctrlNumber, last, clock ? "Failed to get Reference Clock" : "Failed to get PERST");
            } else {
                // Both settings share these 16 bits: 0x0E00 selects the reference clock and 0x7000
                // PERST. With flags 0x1400 the clock part is 0x0400, "Disable", and the PERST part
                // is 0x1000, "Deasserted". Patterns not listed keep "Unknown".
                const std::uint16_t flags = hba::le16(page + 8);
                std::string value = "Unknown";
                if (clock) {
                    switch (flags & 0x0E00) {
                    case 0x0000: value = "Default"; break;
                    case 0x0200: value = "Enable"; break;
                    case 0x0400: value = "Disable"; break;
                    default: break;
                    }
                } else {
                    switch (flags & 0x7000) {
                    case 0x0000: value = "Default (No Override)"; break;
                    case 0x1000: value = "Deasserted"; break;
                    case 0x2000: value = "Asserted"; break;
                    default: break;
                    }
                }
                valueRow(clock ? "Reference Clock" : "PERST", value);
            }
            delete[] page;
            break;
        }
        default:
            return handleOuput(-1, hba::kUnsupportedCommandCapital);
        }
    }
    // With no rows the member is left out altogether.
    if (!detailedStatus->Empty())
        (*responseData)["Controller Properties"] = *detailedStatus;
    handleOuput(failed_ ? 1 : 0, "");
    debugPrint(3, "Exiting ITSwCtPrCp::process");
    return last;
}

// Shared first step of the drive table and the boot drive search. biosPage2 must have room for
// kBiosPage2Bytes. emptyCache is true for the table and false for the search, which can work with
// drive information already held.
int ITSwCtPrCp::readSortedDrives(int kind, std::uint32_t ctrlId, std::uint8_t* biosPage2, bool emptyCache)
{
    auto list = std::make_unique<HX_PD_LIST_BUFFER>();
    std::memset(list.get(), 0, sizeof *list);
    int code = ITUtils::GetPdList(kind, ctrlId, list.get());
    if (code != 0)
        return code;
    sortedDrives_.clear();
    if (hba::pdListCount(*list) != 0)
        sortedDrives_ = hba::createSortedPdData(*list);
    // Counts every entry of the list, enclosures included; getPdInfoTable relies on that when it
    // picks the number to show.
    listCount_ = hba::pdListCount(*list);
    // Every drive is read afresh.
    if (emptyCache)
        replacePdInfoList();
    code = ITUtils::getBiosPage2(kind, ctrlId, biosPage2);
    // Without the page no boot device can be matched, so the drives are dropped too and callers
    // see either both or a failure.
    if (code != 0) {
        sortedDrives_.clear();
        handleOuput(code, "Failed to retreive Config Page BIOS 2.");
    }
    return code;
}

// Builds the rows and looks for the boot device in a single pass, because both need what
// hxGetPdInfo returns for each drive. A drive that fails has no row, but the others are still read
// and the table is still written, with the failure as the return code.
int ITSwCtPrCp::getPdInfoTable(int kind, std::uint32_t ctrlId)
{
    debugPrint(3, "Entering ITSwCtPrCp::getPdInfoTable");
    std::uint8_t page[kBiosPage2Bytes] = {};
    if (const int code = readSortedDrives(kind, ctrlId, page, true); code != 0)
        return code;
    const BootDevice boot = bootDevice(page);
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    json::Array rows;
    std::string bootDrive;
    unsigned enclosures = 0;
    int failure = 0;
    for (hba::HbaDriveRecord& drive : sortedDrives_) {
        json::Object row;
        bool isEnclosure = false;
        std::uint64_t enclLogicalId = 0;
        const int code = ITUtils::hxGetPdInfo(kind, ctrlId, drive.deviceId, row, isEnclosure, enclLogicalId);
        drive.enclLogicalId = enclLogicalId;
        if (code != 0) {
            hba::noteFirstFailure(failure, code);
            continue;
        }
        // Must come after enclLogicalId is stored above, or the enclosure and slot form could not
        // match.
        if (matches(boot, drive))
            bootDrive = drivePath(ctrl, drive);
        // Enclosures appear in the same list as drives; they are counted but get no row.
        if (isEnclosure)
            ++enclosures;
        else if (!row.Empty())
            rows.Insert(row);
    }
    // Volumes that could not be read leave the boot device unknown: the
    // table fails, and no boot drive is said "Not Set".
    int bootUnread = 0;
    // Volumes are asked only when no drive matched, which spares the volume reads in the usual
    // case.
    if (bootDrive.empty())
        bootUnread = bootVolume(kind, ctrlId, ctrl, boot, bootDrive);
    hba::noteFirstFailure(failure, bootUnread);
    if (!rows.Empty()) {
        // When enclosures were seen, the list count would include them, so the rows are counted:
        // 10 entries with 2 enclosures and 8 rows show 8. Without enclosures the list count is
        // shown, which also covers a drive that could not be read.
        const long count = enclosures != 0 ? static_cast<long>(rows.Size()) : static_cast<long>(listCount_);
        (*responseData)["Physical Drives"] = json::TrivialType_T<long>(count);
        (*responseData)["PD LIST"] = rows;
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(ITUtils::getPdLegend());
        if (bootUnread == 0)
            (*responseData)["Requested Boot Drive"] =
                json::TrivialType_T<std::string>(bootDrive.empty() ? "Not Set" : bootDrive);
    }
    sortedDrives_.clear();
    debugPrint(3, "Exiting ITSwCtPrCp::getPdInfoTable retCode=%d", failure);
    return failure;
}

// owner only labels the trace lines, and data is where the table goes, so a caller can place the
// same table in its own object.
int ITSwCtPrCp::buildLdInfoTable(const char* owner, int kind, std::uint32_t ctrlId, json::Object& data)
{
    debugPrint(3, "Entering %s::getLdInfoTable", owner);
    auto list = std::make_unique<HX_LD_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    if (const int listed = ITUtils::GetLdList(kind, ctrlId, list.get()); listed != 0) {
        debugPrint(3, "Exiting %s::getLdInfoTable retCode=%d", owner, listed);
        return listed;
    }
    // The reported count is capped at the size of the list, so a larger number cannot lead the
    // loop past its end.
    const std::uint32_t count = list->count < hadrix::KR_MAX_LDS ? list->count : hadrix::KR_MAX_LDS;
    json::Array rows;
    int failure = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        HX_LD_INFO ld{};
        const int code = ITUtils::getLdInfo(kind, ctrlId, list->ld[i].targetId, &ld);
        // A volume whose own read fails has no row. When only hxGetLdInfo fails below, its code is
        // noted but the row is kept with whatever was filled in.
        if (code != 0) {
            hba::noteFirstFailure(failure, code);
            continue;
        }
        json::Object row;
        if (const int rowCode = ITUtils::hxGetLdInfo(kind, ctrlId, row, ld); rowCode != 0)
            hba::noteFirstFailure(failure, rowCode);
        rows.Insert(row);
    }
    if (!rows.Empty()) {
        // Counts the rows, not the list: four volumes with one unreadable show 3.
        data["Virtual Drives"] = json::TrivialType_T<long>(static_cast<long>(rows.Size()));
        data["VD LIST"] = rows;
        data["Legacy Message"] = json::TrivialType_T<std::string>(ITUtils::getVdLegend());
    }
    debugPrint(3, "Exiting %s::getLdInfoTable retCode=%d", owner, failure);
    return failure;
}

int ITSwCtPrCp::getLdInfoTable(int kind, std::uint32_t ctrlId)
{
    return buildLdInfoTable("ITSwCtPrCp", kind, ctrlId, *responseData);
}

// Writes text and found only as it goes, so the caller passes found as false. Unlike the drive
// table it stops at the first drive that cannot be read, since that drive might be the boot device
// and "No Boot Drive" would then be a false answer.
int ITSwCtPrCp::findReqBootDrive(int kind, std::uint32_t ctrlId, std::string& text, bool& found)
{
    debugPrint(3, "Entering ITSwCtPrCp::findReqBootDrive");
    std::uint8_t page[kBiosPage2Bytes] = {};
    if (const int code = readSortedDrives(kind, ctrlId, page, false); code != 0)
        return code;
    const BootDevice boot = bootDevice(page);
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    for (hba::HbaDriveRecord& drive : sortedDrives_) {
        json::Object row;
        bool isEnclosure = false;
        std::uint64_t enclLogicalId = 0;
        const int code = ITUtils::hxGetPdInfo(kind, ctrlId, drive.deviceId, row, isEnclosure, enclLogicalId);
        if (code != 0) {
            sortedDrives_.clear();
            return code;
        }
        drive.enclLogicalId = enclLogicalId;
        // The loop does not stop at a match, so if several drives match, the last one gives the
        // path.
        if (matches(boot, drive)) {
            found = true;
            text = drivePath(ctrl, drive);
        }
    }
    sortedDrives_.clear();
    if (!found) {
        if (const int code = bootVolume(kind, ctrlId, ctrl, boot, text); code != 0)
            return code;
        // bootVolume leaves the text empty when no volume fits, so an empty path with code 0 ends
        // as "not found".
        found = !text.empty();
    }
    return 0;
}

} // namespace quovarn
