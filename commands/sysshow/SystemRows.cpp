// The controller rows of the system summary: one row of configuration
// counts and health per Corvane controller, one row of identity columns
// per HBA.

#include "commands/sysshow/ShowSystemCp.h"
#include "commands/ctrlshow/ITCpChips.h"
#include "driver/ITCpFrame.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtils.h"

#include "cvfdata/records/KrEnergyPack.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

constexpr std::uint32_t kProductNameOffset = 1344;
constexpr std::uint32_t kProductNameBytes = 80;
constexpr std::uint32_t kRevisionOffset = 10;
constexpr std::uint32_t kPage5Bytes = 32;
constexpr std::uint32_t kPciInfoBytes = 112;
constexpr int kPatrolReadOff = 2;

void setText(json::Object& row, const char* name, const std::string& text)
{
    row[name] = json::TrivialType_T<std::string>(text);
}

void setNumber(json::Object& row, const char* name, long value, std::int32_t format = 0)
{
    row[name] = json::TrivialType_T<long>(value, format);
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The energy-pack column; an empty text leaves the column out.
std::string packText(Adapter* adapter, bool present, std::uint32_t state)
{
    if (!present)
        return "N/A";
    if (oemWording) {
        KrBatteryStatus status{};
        if (adapter->getBbuStatus(&status) != 0)
            return "Msng";
        const struct {
            std::uint32_t bit;
            const char* text;
        } bits[] = {{1u << 0, "Msng"}, {1u << 3, "Chrg"}, {1u << 9, "Fld"}, {1u << 10, "Fld"}, {1u << 19, "MsngCbl"}};
        for (const auto& b : bits)
            if (status.fwStatus & b.bit)
                return b.text;
        return "Opt";
    }
    switch (state) {
    case 0: return "Msng";
    case 1: return "Opt";
    case 2: return "Fld";
    case 3: case 5: case 6: case 7: return "Dgd";
    case 4: return "NdAtn";
    case 255: return "Unkwn";
    default: return "";
    }
}

std::string powerSavingText(bool unconfigured, bool hotSpareOff, bool onVds)
{
    static const char* const texts[8] = {
        // index: U << 2 | H << 1 | V
        "2", "2&3", "-", "3", "1&2", "All", "1", "1&3",
    };
    return texts[(unconfigured ? 4 : 0) | (hotSpareOff ? 2 : 0) | (onVds ? 1 : 0)];
}

std::string healthText(std::uint8_t health)
{
    switch (health) {
    case 0: return "Opt";
    case 1: return "NdAtn";
    case 2: return "Safe";
    case 3: return "CertProv";
    case 15: return "Fld";
    // Any other value is a health summary that could not be read.
    default: return "Unkwn";
    }
}

// Whether the group's first array's first virtual drive is an EPD volume;
// a group whose first array holds no virtual drive is not an EPD group.
bool isEpdGroup(ArrayList<Array*>* arrays)
{
    if (arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr)
        return false;
    ArrayList<VirtualDisk*>* vds = nullptr;
    return arrays->get(0)->getVdList(&vds) == 0 && vds != nullptr && vds->getCount() > 0 && vds->get(0) != nullptr &&
           vds->get(0)->isVolumeEPD() != 0;
}

} // namespace

json::Object ShowSystemCp::failedCtrlRow(bool hba, CpController* controller)
{
    // The columns of a row, and whether a row that can be read holds a
    // number there: a failed controller's J row keeps each member's type,
    // null for the numbers nobody could read; text shows "-" alike.
    struct Column {
        const char* name;
        bool number;
    };
    static const Column kCorvaneColumns[] = {{"Ports", true}, {"PDs", true}, {"DGs", true},  {"DNOpt", true},
                                             {"VDs", true},   {"VNOpt", true}, {"BBU", false}, {"sPR", false},
                                             {"DS", false},   {"EHS", false}, {"Hlth", false}};
    static const Column kHbaColumns[] = {{"AdapterType", false}, {"VendId", true},   {"DevId", true},
                                         {"SubVendId", true},    {"SubDevId", true}, {"PCI Address", false}};
    const bool jsonOutput = getOutputMode() == OUTPUT_JSON;
    json::Object row;
    setNumber(row, "Ctl", controller->getController()->getControllerId()->getCtrlNum());
    setText(row, "Model", "Could not be initialized");
    auto fill = [&](const auto& columns) {
        for (const Column& column : columns) {
            if (jsonOutput && column.number)
                row[column.name] = json::UnknownElement(json::Null());
            else
                setText(row, column.name, "-");
        }
    };
    if (hba)
        fill(kHbaColumns);
    else
        fill(kCorvaneColumns);
    return row;
}

int ShowSystemCp::GetBasicCtrlInfo(int kind, CpController* controller, json::Array& rows)
{
    debugPrint(3, "Entering ShowSystemCp::GetBasicCtrlInfo ISqtx=%d ctrlType=%d", ISqtx ? 1 : 0, kind);
    json::Object row;
    int result = 0;
    if (ISqtx) {
        ISqtx = false;
        result = GetCtrlInfo(controller, row);
    } else if (kind == CTRL_ID_HX_IT || kind == CTRL_ID_HX_IR3) {
        result = GetITCtrlInfo(kind, controller, row);
    }
    if (result != 0)
        return result;
    addRow(rows, row);
    debugPrint(3, "Entering ShowSystemCp::GetBasicCtrlInfo - Exiting - retVal:%d", result);
    return 0;
}

int ShowSystemCp::GetCtrlInfo(CpController* controller, json::Object& row)
{
    debugPrint(3, "Entering ShowSystemCp::GetCtrlInfo");
    Controller* hw = controller->getController();
    const std::uint8_t number = hw->getControllerId()->getCtrlNum();
    RaidManager* manager = RaidManager::getInstance(hw);
    ArrayList<DiskGroup*>* groups = nullptr;
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getDiskGroupList(&groups) != 0 || manager->getAdapter(&adapter) != 0 ||
        adapter == nullptr)
        return -1;

    setNumber(row, "Ctl", number);
    char name[kProductNameBytes + 1] = {};
    int status = adapter->getProductName(name);
    if (status != 0)
        return status;
    name[kProductNameBytes] = '\0';
    std::string model;
    for (const char* c = name; *c != '\0'; ++c)
        if (*c != ' ')
            model += *c;
    setText(row, "Model", model);

    std::uint8_t ports = 0;
    if ((status = adapter->getPortCount(&ports)) != 0)
        return status;
    setNumber(row, "Ports", ports);

    std::uint16_t drives = 0;
    if ((status = manager->getPdCount(&drives)) != 0)
        return status;

    std::uint8_t groupCount = 0, notOptimal = 0, epdGroups = 0;
    for (std::uint16_t i = 0; groups != nullptr && i < groups->getCount(); ++i) {
        DiskGroup* group = groups->get(i);
        ++groupCount;
        bool optimal = true;
        group->areAllVdsOptimal(&optimal);
        if (!optimal)
            ++notOptimal;
        ArrayList<Array*>* arrays = nullptr;
        status = group->getArrayList(&arrays);
        debugPrint(4, "getArrayList returns %d", status);
        if (status != 0)
            return status;
        if (isEpdGroup(arrays))
            ++epdGroups;
    }
    setNumber(row, "PDs", drives);
    setNumber(row, "DGs", static_cast<long>(groupCount) - epdGroups);
    setNumber(row, "DNOpt", notOptimal);

    std::uint16_t vds = 0, vdsNotOptimal = 0;
    if ((status = adapter->getVdCount(&vds)) != 0)
        return status;
    setNumber(row, "VDs", static_cast<long>(vds) - epdGroups);
    if ((status = manager->getNonOptVdCount(&vdsNotOptimal)) != 0)
        return status;
    setNumber(row, "VNOpt", vdsNotOptimal);

    std::uint32_t packState = 1;
    if ((status = adapter->getBatteryState(&packState)) != 0)
        return status;
    bool present = false;
    adapter->isBBUPresent(&present);
    if (!oemWording && present && (status = adapter->getBatteryState(&packState)) != 0)
        return status;
    const std::string pack = packText(adapter, present, packState);
    if (!pack.empty())
        setText(row, "BBU", pack);

    setText(row, "sPR", adapter->getPrMode() == kPatrolReadOff ? "Off" : "On");

    int unconfigured = 0, hotSpareOff = 0;
    bool onVds = false;
    if ((status = adapter->getEnableSpinDnUnconfState(&unconfigured)) != 0 ||
        (status = adapter->getDisableSpinDnHSState(&hotSpareOff)) != 0 ||
        (status = adapter->isPsSupportedOnVDs(&onVds)) != 0)
        return status;
    setText(row, "DS", powerSavingText(unconfigured != 0, hotSpareOff != 0, onVds));

    bool emergency = false;
    if ((status = adapter->isSupportEmergencySpares(&emergency)) != 0)
        return status;
    setText(row, "EHS", emergency ? "Y" : "N");

    std::uint8_t unused = 0;
    setText(row, "Hlth", healthText(static_cast<std::uint8_t>(manager->getControllerStatus(&unused))));
    return 0;
}

int ShowSystemCp::GetITCtrlInfo(int idType, CpController* controller, json::Object& row)
{
    const ::ControllerId* id = controller->getController()->getControllerId();
    const std::uint32_t libraryId = hxCtrlIdOf(id);
    debugPrint(3, "Entering ShowSystemCp::GetITCtrlInfo");
    const std::uint8_t number = id->getCtrlNum();

    // Unreadable library records leave zeros: the row is still listed.
    auto info = std::make_unique<hadrix::KR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    std::uint8_t page5[kPage5Bytes] = {};
    ITUtils::getHxCtrlInfo(idType, libraryId, info.get());
    ITUtils::GetManufacturingPage5(idType, libraryId, page5);
    const std::uint8_t* record = reinterpret_cast<const std::uint8_t*>(info.get());

    setNumber(row, "Ctl", number);
    setText(row, "Model", hba::boardFieldText(record + kProductNameOffset, kProductNameBytes));
    const std::uint16_t deviceId = le16(record + 2);
    char revision[3] = {static_cast<char>(record[kRevisionOffset]), static_cast<char>(record[kRevisionOffset + 1]), 0};
    char adapterType[64];
    std::snprintf(adapterType, sizeof adapterType, "  %s(%.3s)", hba::hbaChipName(deviceId, page5[4]), revision);
    setText(row, "AdapterType", adapterType);
    setNumber(row, "VendId", le16(record), json::FORMAT_HEX);
    setNumber(row, "DevId", deviceId, json::FORMAT_HEX);
    setNumber(row, "SubVendId", le16(record + 4), json::FORMAT_HEX);
    setNumber(row, "SubDevId", le16(record + 6), json::FORMAT_HEX);

    std::uint8_t pci[kPciInfoBytes] = {};
    getITPciInfo(idType, libraryId, pci);
    char address[48];
    std::snprintf(address, sizeof address, "%02x:%02x:%02x:%02x", le32(pci + 80), le32(pci), pci[4], pci[5]);
    setText(row, "PCI Address", address);
    return 0;
}

int ShowSystemCp::getITPciInfo(int idType, std::uint32_t libraryCtrlId, std::uint8_t* block)
{
    const int result = hba::sendControllerRequest(idType, libraryCtrlId, hadrix::HX_GET_PCI_INFO, block, kPciInfoBytes);
    if (result != 0)
        debugPrint(4, "Entering ShowSystemCp::getITPciInfo Error executing command _GET_PCI_INFO.");
    return result;
}

} // namespace quovarn
