#include "commands/ctrlshow/ITSwCtAlCp.h"

#include "commands/ctrlshow/ITCpChips.h"
#include "commands/ctrlshow/ITSwCtPrCp.h"
#include "driver/CpController.h"
#include "hadrix/core/HxRequestCodes.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace quovarn {

using hadrix::HX_PCI_INFO;
using hadrix::KR_CTLR_PROP;
using hadrix::KR_CTRL_INFO;
using hba::HX_DRIVER_VERSION_RECORD;

namespace {

constexpr std::size_t kMaxImages = 8;
constexpr std::size_t kImageBytes = 72;
constexpr std::size_t kPendingCountAt = 760;
constexpr std::size_t kPendingAt = 764;
constexpr std::size_t kPendingNameBytes = 8;
// The pending names' text holds 49 characters.
constexpr std::size_t kPendingTextRoom = 49;

// A zeroed controller-information record of the builder's own.
struct CtrlInfo {
    std::unique_ptr<KR_CTRL_INFO> record = std::make_unique<KR_CTRL_INFO>();
    CtrlInfo() { std::memset(record.get(), 0, sizeof *record); }
    int fetch(int kind, std::uint32_t ctrlId) { return ITUtils::getHxCtrlInfo(kind, ctrlId, record.get()); }
    const std::uint8_t* b() const { return reinterpret_cast<const std::uint8_t*>(record.get()); }
    bool bit(std::size_t at, std::uint8_t mask) const { return (b()[at] & mask) != 0; }
    std::uint16_t u16(std::size_t at) const { return hba::le16(b() + at); }
    std::uint32_t u32(std::size_t at) const { return hba::le32(b() + at); }
};

void text(json::Object& o, const char* name, const std::string& value)
{
    o[name] = json::TrivialType_T<std::string>(value);
}

void number(json::Object& o, const char* name, long value, std::int32_t format = json::FORMAT_DECIMAL)
{
    o[name] = json::TrivialType_T<long>(value, format);
}

const char* yesNo(bool set) { return set ? "Yes" : "No"; }
const char* presentAbsent(bool set) { return set ? "Present" : "Absent"; }

std::string pciAddress(const HX_PCI_INFO& pci)
{
    char t[48];
    std::snprintf(t, sizeof t, "%02x:%02x:%02x:%02x", pci.domainId, pci.busNumber, pci.deviceNumber,
                  pci.functionNumber);
    return t;
}

std::string revisionText(const KR_CTRL_INFO& info)
{
    const char revision[3] = {info.chipRevision[0], info.chipRevision[1], '\0'};
    return revision;
}

} // namespace

CommandProcessor* ITSwCtAlCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITSwCtAlCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITSwCtAlCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_CTRL_SWALL});
}

int ITSwCtAlCp::getPciInfo(int kind, std::uint32_t ctrlId, HX_PCI_INFO* out)
{
    const int code = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_GET_PCI_INFO, out, sizeof *out);
    if (code != 0)
        handleOuput(code, "GetPciInfo Failed");
    return code;
}

int ITSwCtAlCp::getDriverInfo(int kind, std::uint32_t ctrlId, HX_DRIVER_VERSION_RECORD* out)
{
    const int code = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_GET_DRIVER_VER, out, sizeof *out);
    if (code != 0)
        hba::printRequestFailure("_GET_DRIVER_VER", code);
    return code;
}

void ITSwCtAlCp::stepFailed(std::uint8_t ctrl, int code, const char* fixedText)
{
    // The report's code is its first failed section's, and its row is that
    // section's: the text beside the code names what gave it.
    debugPrint(4, "ITSwCtAlCp::process section failed retCode=%d", code);
    if (firstFailure_ != 0)
        return;
    firstFailure_ = code;
    std::string message = getfwerrordescription(code);
    if (message.empty())
        message = fixedText;
    json::Object row;
    hba::buildStatusRow(ctrl, code, message, row);
    detailedStatus->Clear();
    detailedStatus->Insert(row);
}

int ITSwCtAlCp::process(CpController* controller, CmdObject* /*command*/)
{
    debugPrint(3, "Entering ITSwCtAlCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    const int kind = hba.kind;
    const std::uint32_t id = hba.ctrlId;

    using Builder = int (ITSwCtAlCp::*)(int, std::uint32_t, json::Object&);
    const struct {
        const char* log;
        Builder builder;
        const char* title;
        const char* failure;
    } sections[] = {
        {"ITSwCtAlCp::process - Retreiving basic controller info", &ITSwCtAlCp::getShowBasic, "Basics",
         "Failed to get Basic Info"},
        {"ITSwCtAlCp::process - Retreiving version info", &ITSwCtAlCp::getShowVersion, "Version",
         "Failed to get Version Info"},
        {"ITSwCtAlCp::process - Retreiving controller BUS info", &ITSwCtAlCp::getShowBus, "PCI Version",
         "Failed to get BUS Info"},
        {"ITSwCtAlCp::process - Retreiving pending images info", &ITSwCtAlCp::getShowPendingImages,
         "Pending Images in Flash", "Failed to get Pending Images Info"},
        {"ITSwCtAlCp::process - Retreiving status of the contrller", &ITSwCtAlCp::getShowStatus, "Status",
         "Failed to get Status Info"},
        {"ITSwCtAlCp::process - Retrieving supported adapter operations", &ITSwCtAlCp::getShowSupportedAdpOperations,
         "Supported Adapter Operations", "Failed to get Adapter operations Info"},
        {"ITSwCtAlCp::process - Retrieving supported PD operations", &ITSwCtAlCp::getShowSupportedPDOperations,
         "Supported PD Operations", "Failed to get PD operations Info"},
        {"ITSwCtAlCp::process - Retrieving hardware configuration", &ITSwCtAlCp::getShowHwConfig, "HwCfg",
         "Failed to get Hwconfig"},
        {"ITSwCtAlCp::process - Retreiving Boot information", &ITSwCtAlCp::getShowBoot, "Boot",
         "Failed to get Boot Info"},
    };
    for (const auto& s : sections) {
        debugPrint(4, "%s", s.log);
        json::Object section;
        if (s.builder == &ITSwCtAlCp::getShowBasic)
            number(section, "Controller", hba.ctrlNumber);
        const int code = (this->*s.builder)(kind, id, section);
        if (code != 0)
            stepFailed(hba.ctrlNumber, code, s.failure);
        (*responseData)[s.title] = section;
    }

    CtrlInfo info;
    const int infoCode = info.fetch(kind, id);
    if (infoCode != 0)
        stepFailed(hba.ctrlNumber, infoCode, "Failed to get HxCtrlInfo");

    debugPrint(4, "ITSwCtAlCp::process - Retreiving controller capabilities");
    {
        json::Object section;
        const int code = getShowCapabilities(kind, id, section);
        if (code != 0)
            stepFailed(hba.ctrlNumber, code, "Failed to get Capabilities");
        (*responseData)["Capabilities"] = section;
    }

    if (info.bit(2121, 0x10)) {
        json::Object secureBoot;
        const int code = ITUtils::getSecureBootDetails(kind, id, secureBoot);
        debugPrint(4, "ITSwCtAlCp::process getSecureBootDetails retCode=%d", code);
        if (code != 0)
            stepFailed(hba.ctrlNumber, code, "Failed to get Secure Boot details");
        else
            (*responseData)["Secure Boot"] = secureBoot;
    }

    if (info.bit(2123, 0x40)) {
        json::Object security;
        const int code = ITUtils::getPlatformSecurityDetails(kind, id, security);
        debugPrint(4, "ITSwCtAlCp::process getPlatformSecurityDetails retCode=%d", code);
        if (code != 0)
            stepFailed(hba.ctrlNumber, code, "Failed to get Security Protocol details");
        else
            (*responseData)["Security Protocol properties"] = security;
    } else if (infoCode == 0) {
        // A record that could not be read says nothing of the protocol:
        // no "None" then.
        json::Object none;
        text(none, "Security Protocol", "None");
        (*responseData)["Security Protocol properties"] = none;
    }

    // The tables, whose absence would say there is nothing: an enclosure
    // or volume list that could not be read fails the report with its code.
    if (const int code = getEnclInfoTable(kind, id, *responseData); code != 0) {
        stepFailed(hba.ctrlNumber, code, "Failed to get Enclosure Info");
        hba::noteFirstFailure(tablesFailure_, code);
    }

    if (kind == hba::kKindIr3) {
        debugPrint(4, "ITSwCtAlCp::process - Retreiving VD information");
        if (const int code = getLdInfoTable(kind, id); code != 0) {
            stepFailed(hba.ctrlNumber, code, ITSwCtPrCp::kVdTableUnread);
            hba::noteFirstFailure(tablesFailure_, code);
        }
    }

    debugPrint(4, "ITSwCtAlCp::process - Retreiving drive information");
    json::Object drives;
    const int code = getPdDetails(kind, id, drives, controller);
    if (code != 0) {
        stepFailed(hba.ctrlNumber, code, "Failed to get Physical Drive Information");
        hba::noteFirstFailure(tablesFailure_, code);
    }
    if (pdShown_ != 0)
        (*responseData)["Physical Device Information"] = std::move(drives); // every drive's detail: not copied
    debugPrint(3, "Exiting ITSwCtAlCp::process - retCode:%d", firstFailure_);
    return firstFailure_;
}

int ITSwCtAlCp::getLdInfoTable(int kind, std::uint32_t ctrlId)
{
    return ITSwCtPrCp::buildLdInfoTable("ITSwCtAlCp", kind, ctrlId, *responseData);
}

int ITSwCtAlCp::getEnclInfoTable(int kind, std::uint32_t ctrlId, json::Object& data)
{
    EnclRecord* list = nullptr;
    std::uint32_t count = 0;
    if (const int code = ITUtils::GetCLIEnclListFunc(kind, ctrlId, &list, &count, 1); code != 0) {
        delete[] list;
        return code;
    }
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0) {
        delete[] list;
        return code;
    }
    // An enclosure whose record cannot be read has no row; the first such
    // read's code is the table's.
    json::Array rows;
    int code = 0;
    for (std::uint32_t i = 0; list != nullptr && i < count; ++i) {
        json::Object row;
        if (const int read = hba::buildEnclosureRow(kind, ctrlId, list[i], row); read != 0)
            hba::noteFirstFailure(code, read);
        else
            rows.Insert(row);
    }
    if (!rows.Empty())
        data["Enclosure Information"] = rows;
    delete[] list;
    return code;
}

int ITSwCtAlCp::getPdDetails(int kind, std::uint32_t ctrlId, json::Object& drives, CpController* controller)
{
    pdShown_ = 0;
    auto list = std::make_unique<HX_PD_LIST_BUFFER>();
    std::memset(list.get(), 0, sizeof *list);
    if (const int code = ITUtils::GetPdList(kind, ctrlId, list.get()); code != 0)
        return code;
    sortedDrives_.clear();
    if (hba::pdListCount(*list) != 0)
        sortedDrives_ = hba::createSortedPdData(*list);
    // Every drive is read afresh.
    replacePdInfoList();
    // Every drive is read; the first that cannot be is the section's code.
    int code = 0;
    ::Controller* hw = controller != nullptr ? controller->getController() : nullptr;
    for (const hba::HbaDriveRecord& drive : sortedDrives_)
        hba::noteFirstFailure(code, ITUtils::hxPdInfoDetail(hw, drives, drive.deviceId, "", false));
    if (!drives.Empty())
        pdShown_ = 1;
    sortedDrives_.clear();
    return code;
}

int ITSwCtAlCp::getShowBasic(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    std::uint8_t page5[32] = {};
    if (const int code = ITUtils::GetManufacturingPage5(kind, ctrlId, page5); code != 0)
        return code;
    const KR_CTRL_INFO& r = *info.record;
    char adapterType[64];
    std::snprintf(adapterType, sizeof adapterType, " %s(%.3s)", hba::hbaChipName(r.deviceId, page5[4]),
                  revisionText(r).c_str());
    text(section, "Adapter Type", adapterType);
    text(section, "Model", hba::boardFieldText(r.productName, sizeof r.productName));
    text(section, "Serial Number", hba::boardFieldText(r.serialNumber, sizeof r.serialNumber));
    text(section, "Current System Date/time", hba::localTimeText());
    number(section, "Concurrent commands supported", r.requestCredit);
    char address[32];
    std::snprintf(address, sizeof address, " %llx", static_cast<unsigned long long>(r.hostPortSasAddress));
    text(section, "SAS Address", address);
    HX_PCI_INFO pci{};
    const int code = getPciInfo(kind, ctrlId, &pci);
    text(section, "PCI Address", pciAddress(pci));
    return code;
}

int ITSwCtAlCp::getShowVersion(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    const KR_CTRL_INFO& r = *info.record;
    const std::string package = hba::fieldText(r.packageVersion, sizeof r.packageVersion);
    text(section, "Firmware Package Build", package);
    text(section, "Firmware Version", package);
    static const struct {
        const char* prefix;
        const char* member;
    } kComponents[] = {{"APP", "Firmware Version"},
                       {"BIOS", "Bios Version"},
                       {"BTBL", "Boot Block Version"},
                       {"NVDATA", "NVDATA Version"},
                       {"BOOT", "Bootloader Version"}};
    // The record has room for 8 components.
    const std::size_t count = r.imageComponentCount < kMaxImages ? r.imageComponentCount : kMaxImages;
    for (std::size_t i = 0; i < count; ++i) {
        const hadrix::HX_INFO_IMAGE_COMPONENT& c = r.imageComponent[i];
        for (const auto& k : kComponents)
            if (std::strncmp(c.name, k.prefix, std::strlen(k.prefix)) == 0) {
                text(section, k.member, hba::fieldText(c.version, sizeof c.version));
                break;
            }
    }
    if (info.bit(2125, 0x04)) {
        char version[16];
        std::snprintf(version, sizeof version, "0x%04X", r.psocFirmwareVersion);
        text(section, "PSOC FW Version", version);
    }
    if (info.bit(2125, 0x20))
        text(section, "PSOC Part Number", hba::fieldText(r.psocPartNumber, sizeof r.psocPartNumber));
    HX_DRIVER_VERSION_RECORD driver{};
    const int code = getDriverInfo(kind, ctrlId, &driver);
    text(section, "Driver Name", hba::fieldText(driver.driverName, sizeof driver.driverName));
    text(section, "Driver Version", hba::fieldText(driver.driverVersion, sizeof driver.driverVersion));
    return code;
}

int ITSwCtAlCp::getShowBus(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    const KR_CTRL_INFO& r = *info.record;
    number(section, "Vendor Id", r.vendorId, json::FORMAT_HEX);
    number(section, "Device Id", r.deviceId, json::FORMAT_HEX);
    number(section, "SubVendor Id", r.subVendorId, json::FORMAT_HEX);
    number(section, "SubDevice Id", r.subDeviceId, json::FORMAT_HEX);

    const char* host = "UNKNOWN";
    static const struct {
        std::uint8_t bit;
        const char* name;
    } kHost[] = {{0x01, "PCIX"}, {0x02, "PCIE"}, {0x04, "iSCSI"}, {0x08, "SAS-3G"}};
    for (const auto& h : kHost)
        if (r.hostInterface & h.bit) {
            host = h.name;
            break;
        }
    text(section, "Host Interface", host);

    const char* device = "UNKNOWN";
    if (r.pcieLinkRate != 0) {
        static const char* const kGen[] = {"PCIe-2.5GT/s", "PCIe-5GT/s", "PCIe-8GT/s", "PCIe-16GT/s"};
        if (r.pcieLinkRate >= 1 && r.pcieLinkRate <= 4)
            device = kGen[r.pcieLinkRate - 1];
    } else {
        static const struct {
            std::uint8_t bit;
            const char* name;
        } kDevice[] = {{0x80, "SAS-22.5G"}, {0x20, "SAS-12G"}, {0x10, "SAS-6G"}, {0x02, "SAS-3G"},
                       {0x40, "SATA-6G"},   {0x08, "SATA-3G"}, {0x04, "SATA-1-5G"}, {0x01, "SPI"}};
        for (const auto& d : kDevice)
            if (r.deviceInterface & d.bit) {
                device = d.name;
                break;
            }
    }
    text(section, "Device Interface", device);

    HX_PCI_INFO pci{};
    const int code = getPciInfo(kind, ctrlId, &pci);
    number(section, "Bus Number", pci.busNumber);
    number(section, "Device Number", pci.deviceNumber);
    number(section, "Function Number", pci.functionNumber);
    number(section, "Domain ID", pci.domainId);
    return code;
}

int ITSwCtAlCp::getShowPendingImages(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    const std::uint32_t pending = info.u32(kPendingCountAt);
    if (pending == 0) {
        text(section, "Image name", "No pending images");
        return 0;
    }
    // At most the 8 the record has room for; a name that no longer fits
    // ends the text after the last whole one.
    const std::size_t count = pending < kMaxImages ? pending : kMaxImages;
    std::string names;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = hba::fieldText(info.b() + kPendingAt + kImageBytes * i, kPendingNameBytes);
        if (names.size() + name.size() > kPendingTextRoom)
            break;
        names += name;
    }
    text(section, "Image name", names);
    return 0;
}

int ITSwCtAlCp::getShowStatus(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    text(section, "Controller has booted into certificate provision mode", yesNo(info.bit(2381, 0x02)));
    if (info.bit(2124, 0x04))
        text(section, "Package Stamp Mismatch", yesNo(info.bit(2381, 0x04)));
    return 0;
}

int ITSwCtAlCp::getShowSupportedAdpOperations(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    static const struct {
        const char* name;
        std::size_t at;
        std::uint8_t bit;
    } kOperations[] = {
        {"Support more than 8 Phys", 1506, 0x04},
        {"Support Enclosure Enumeration", 1506, 0x20},
        {"Support Allowed Operations", 1506, 0x40},
        {"Support Multipath", 1507, 0x01},
        {"Support Security", 1507, 0x04},
        {"support EKM", 1507, 0x20},
        {"Support Secure Boot", 2121, 0x10},
        {"Support Platform Security", 2123, 0x40},
        {"Support Package Stamp Mismatch Reporting", 2124, 0x04},
        {"Support PSOC Update", 2121, 0x08},
        {"Support PSOC Part Information", 2125, 0x20},
        {"Support PSOC Version Information", 2125, 0x04},
    };
    for (const auto& o : kOperations)
        text(section, o.name, yesNo(info.bit(o.at, o.bit)));
    return 0;
}

int ITSwCtAlCp::getShowSupportedPDOperations(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    text(section, "Support Physical Link Speed", yesNo(info.bit(1518, 0x80)));
    return 0;
}

int ITSwCtAlCp::getShowHwConfig(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    const KR_CTRL_INFO& r = *info.record;
    char revision[8];
    std::snprintf(revision, sizeof revision, " %.2s", revisionText(r).c_str());
    text(section, "ChipRevision", revision);
    text(section, "BatteryFRU", "N/A");
    number(section, "Front End Port Count", info.b()[39]);
    number(section, "Backend Port Count", info.b()[111]);
    text(section, "Serial Debugger", presentAbsent(info.bit(1456, 0x08)));
    text(section, "NVRAM Size", std::to_string(info.u16(1486)) + "KB");
    text(section, "Flash Size", std::to_string(info.u16(1490)) + "MB");
    text(section, "Temperature Sensor for ROC", presentAbsent(info.bit(1457, 0x04)));
    text(section, "Temperature Sensor for Controller", presentAbsent(info.bit(1457, 0x08)));
    number(section, "ROC temperature(Degree Celsius)", info.b()[1993]);
    return 0;
}

int ITSwCtAlCp::getShowBoot(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    KR_CTLR_PROP properties{};
    if (const int code = ITUtils::getHxCtrlProp(kind, ctrlId, &properties); code != 0)
        return code;
    number(section, "Max Drives to Spinup at One Time", properties.spinupDriveCount);
    number(section, "Maximum number of direct attached drives to spin up in 1 min", info.b()[1992]);
    number(section, "Delay Among Spinup Groups (sec)", properties.spinupDelay);
    return 0;
}

int ITSwCtAlCp::getShowCapabilities(int kind, std::uint32_t ctrlId, json::Object& section)
{
    CtrlInfo info;
    if (const int code = info.fetch(kind, ctrlId); code != 0)
        return code;
    std::string drives;
    if (info.bit(1520, 0x01))
        drives = "SAS";
    if (info.bit(1520, 0x02))
        drives += drives.empty() ? "SATA" : ", SATA";
    if (info.bit(2120, 0x10))
        drives += drives.empty() ? "NVMe" : ", NVMe";
    text(section, "Supported Drives", drives.empty() ? "NONE" : drives);
    text(section, "Enable JBOD", info.bit(1569, 0x20) ? "Yes" : "Not Allowed");
    number(section, "Max Parallel Commands", info.u16(1464));
    number(section, "Max SGE Count", info.u16(1466));
    text(section, "Max Data Transfer Size", std::to_string(static_cast<int>(info.u32(1468))) + " sectors");
    if (kind == hba::kKindIr3 && info.b()[1343] != 0) {
        number(section, "Max Arms Per VD", info.b()[1340]);
        number(section, "Max Spans Per VD", info.b()[1341]);
        number(section, "Max Arrays", info.b()[1342]);
        number(section, "Max VD per array", info.b()[1928]);
        number(section, "Max Number of VDs", info.b()[1343]);
    }
    return 0;
}

} // namespace quovarn
