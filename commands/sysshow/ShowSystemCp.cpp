#include "commands/sysshow/ShowSystemCp.h"

#include "commands/ctrlshow/SwCtPrCp.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "driver/CpControllerMgmt.h"
#include "driver/Version.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/CtError.h"
#include "runtime/os/System.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint16_t kSystemKind = 0;
constexpr std::uint16_t kCorvaneKind = 7;
constexpr std::size_t kTextBytes = 256;

void setText(json::Object& object, const char* name, const std::string& text)
{
    object[name] = json::TrivialType_T<std::string>(text);
}

// The text of a NUL-terminated field that may fill its bytes.
std::string fieldText(const std::uint8_t* field, std::size_t bytes)
{
    std::size_t n = 0;
    while (n < bytes && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

} // namespace

bool ShowSystemCp::ISqtx = false;

CommandProcessor* ShowSystemCp::create(std::uint16_t kind)
{
    return createForKind<ShowSystemCp, kSystemKind>(kind);
}

ArrayList<unsigned short>* ShowSystemCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_SYSTEM_SHOW);
}

ShowSystemCp::ShowSystemCp() : flashHeaders_(new FlashHeaderEntry[kMaxFlashHeaders]()) {}

ShowSystemCp::~ShowSystemCp()
{
    if (controllers_ != nullptr) {
        for (std::uint16_t i = 0; i < controllers_->getCount(); ++i)
            delete controllers_->get(i);
        delete controllers_;
    }
}

int ShowSystemCp::process(CpController* /*controller*/, CmdObject* command)
{
    debugPrint(3, "Entering ShowSystemCp::process");
    // The documents of the system commands are printed here, not by the
    // base processor afterwards.
    responsePrinted = true;
    parser::OptionQuery query(command->getOptionList());
    const bool ctrlCount = query.getTokenCount(parser::TOKEN_CTRL_CNT) > 0;
    const bool all = query.getTokenCount(parser::TOKEN_ALL) > 0;
    const bool file = query.getTokenCount(parser::TOKEN_FILEPATH) > 0;

    std::unique_ptr<ParsedObject> empty(command->create());
    controllers_ = CpControllerMgmt::getInstance()->getAllCpControllers(empty.get());

    debugPrint(4, "the property ctrlBusy is set to %d ", busyFlag ? 1 : 0);
    if (busyFlag) {
        // Nothing of the processor's own is printed. With J the run's
        // busy answer is this command's one document, so that the output
        // stays one JSON text; in text the command driver prints it.
        if (getOutputMode() == OUTPUT_JSON) {
            responsePrinted = false;
            *descriptionText = "At least one controller is busy, try after sometime";
        }
        return 250;
    }

    const std::uint8_t count = controllers_ == nullptr ? 0 : static_cast<std::uint8_t>(controllers_->getCount());
    if (ctrlCount)
        PrintCtrlCount(count);
    else if (all)
        ShwSystemOverview(nullptr, count);
    else if (file)
        return ShowFirmwareImage(command);
    else
        ShowSystemSummary(count);
    return 0;
}

void ShowSystemCp::getHeadline(json::Object& status)
{
    debugPrint(3, "Entering ShowSystemCp::getHeadline");
    setText(status, "CLI Version", kCliVersionText);
    char os[kTextBytes] = "Unknown";
    System::getInstance()->getOsName(os, sizeof os);
    os[sizeof os - 1] = '\0';
    setText(status, "Operating system", os);
}

void ShowSystemCp::PrintCtrlCount(std::uint8_t count)
{
    debugPrint(3, "Entering ShowSystemCp::PrintCtrlCount count=%d", count);
    json::Object status, data;
    getHeadline(status);
    CtError::getInstance()->addStatusMembers(0, "", json::Object(), status);
    data["Controller Count"] = json::TrivialType_T<long>(count);
    printCmdStatusResponse(status, data);
}

int ShowSystemCp::getBasicSystemInfo(std::uint8_t count, json::Object& out)
{
    out["Number of Controllers"] = json::TrivialType_T<long>(count);
    char host[kTextBytes] = {};
    int result = System::getInstance()->getHostName(host, sizeof host);
    if (result == 0) {
        host[sizeof host - 1] = '\0';
        setText(out, "Host Name", host);
        char os[kTextBytes] = {};
        result = System::getInstance()->getOsName(os, sizeof os);
        os[sizeof os - 1] = '\0';
        if (result == 0)
            setText(out, "Operating System ", os);
    }
    char it[kTextBytes] = {};
    if (getHXITVersion(it) == 0)
        setText(out, "Hadrix IT Version", it);
    char ir3[kTextBytes] = {};
    if (getHXIR3Version(ir3) == 0)
        setText(out, "Hadrix IR3 Version", ir3);
    return result;
}

int ShowSystemCp::getHXITVersion(char* out)
{
    HadrixItDp* bridge = HadrixItDp::getInstance(CTRL_ID_HX_IT);
    if (bridge == nullptr)
        return -1;
    std::uint8_t data[28] = {};
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_SYSTEM_CMD_TYPE, hadrix::HX_GET_LIB_VERSION_EXT, 0, data,
                                             sizeof data);
    const int result = hba::send(bridge, request);
    if (result == 0) {
        std::string text;
        for (std::size_t at = 0; at < sizeof data; at += 4)
            text += fieldText(data + at, sizeof data - at);
        std::snprintf(out, kTextBytes, "%s", text.c_str());
    }
    debugPrint(4, "Entering ShowSystemCp::getHXITVersion = %s", out);
    return result;
}

int ShowSystemCp::getHXIR3Version(char* out)
{
    HadrixItDp* bridge = HadrixItDp::getInstance(CTRL_ID_HX_IR3);
    if (bridge == nullptr)
        return -1;
    std::uint8_t data[15] = {};
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_SYSTEM_CMD_TYPE, hadrix::HX_GET_LIB_VERSION, 0, data,
                                             sizeof data);
    const int result = hba::send(bridge, request);
    if (result != 0) {
        char message[80];
        std::snprintf(message, sizeof message, "LibraryVersion: ProcessLibCommandCall failed; rval = 0x%X\n",
                      static_cast<unsigned>(result));
        // A JSON document must stay the only thing on standard output.
        if (getOutputMode() == OUTPUT_JSON)
            debugPrint(2, "%s", message);
        else
            consoleMessage(message);
        return result;
    }
    std::snprintf(out, kTextBytes, "%s.%s", fieldText(data + 7, 8).c_str(), fieldText(data, 7).c_str());
    debugPrint(4, "Entering ShowSystemCp::getHXIR3Version = %s", out);
    return 0;
}

void ShowSystemCp::addRow(json::Array& rows, const json::Object& row)
{
    if (!row.Empty())
        rows.Insert(json::UnknownElement(row));
}

std::string ShowSystemCp::textOrFallback(int code, const char* fallback)
{
    std::string text = getfwerrordescription(code);
    return text.empty() ? std::string(fallback) : text;
}

int ShowSystemCp::listControllers(json::Object& status, json::Object& response, json::Array& ctrlRows,
                                  json::Array& hbaRows, const std::string& errorText, bool& corvaneMet, bool logged)
{
    int result = 0;
    corvaneMet = false;
    for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i) {
        CpController* cp = controllers_->get(i);
        if (cp == nullptr)
            continue;
        const std::uint32_t type = cp->getController()->getControllerId()->getType();
        const bool hba = type == CTRL_ID_HX_IT || type == CTRL_ID_HX_IR3;
        // A controller that could not be brought up keeps its place in its
        // table, saying so; nothing is sent to it for its row.
        if (const std::uint32_t failure = cp->getController()->getControllerId()->getInitFailure(); failure != 0) {
            corvaneMet = corvaneMet || !hba;
            result = static_cast<int>(failure);
            json::Array& rows = hba ? hbaRows : ctrlRows;
            addRow(rows, failedCtrlRow(hba, cp));
            const std::string failed = "Controller " +
                                       std::to_string(cp->getController()->getControllerId()->getCtrlNum()) +
                                       " could not be initialized";
            CtError::getInstance()->addStatusMembers(result, errorText.empty() ? failed : errorText, json::Object(),
                                                     status);
            response[hba ? "IT System Overview" : "System Overview"] = rows;
            continue;
        }
        if (cp->getKind() == kCorvaneKind) {
            corvaneMet = true;
            ISqtx = true;
            result = GetBasicCtrlInfo(kCorvaneKind, cp, ctrlRows);
            if (logged)
                debugPrint(3, "ShowSystemCp::ShwSystemOverview - Getting BasicCtrlInfo retCode:%d", result);
            CtError::getInstance()->addStatusMembers(result, errorText, json::Object(), status);
            response["System Overview"] = ctrlRows;
            continue;
        }
        if (hba) {
            result = GetBasicCtrlInfo(static_cast<int>(type), cp, hbaRows);
            if (logged)
                debugPrint(3, "ShowSystemCp::ShwSystemOverview - IT / IT3 - Getting BasicCtrlInfo retCode:%d", result);
            CtError::getInstance()->addStatusMembers(result, errorText, json::Object(), status);
            response["IT System Overview"] = hbaRows;
        }
    }
    return result;
}

void ShowSystemCp::ShowSystemSummary(std::uint8_t count)
{
    debugPrint(3, "Entering ShowSystemCp::ShowSystemSummary");
    json::Object status, system, response;
    json::Array ctrlRows, hbaRows;
    std::string errorText;

    getHeadline(status);
    int result = getBasicSystemInfo(count, system);
    if (result != 0) {
        errorText = textOrFallback(result, "Failed to get Information from Host");
    } else if (count == 0) {
        CtError::getInstance()->addStatusMembers(0, errorText, json::Object(), status);
        printCmdStatusResponse(status, system);
        return;
    }
    response.Append(system);
    bool corvaneMet = false;
    listControllers(status, response, ctrlRows, hbaRows, errorText, corvaneMet, false);
    if (!ctrlRows.Empty())
        response["Legacy Message"] = json::TrivialType_T<std::string>(getOverviewLegend());
    printCmdStatusResponse(status, response);
}

void ShowSystemCp::ShwSystemOverview(CpController* /*controller*/, std::uint8_t count)
{
    debugPrint(3, "Entering ShowSystemCp::ShwSystemOverview");
    json::Object status, response, needAttention;
    json::Array ctrlRows, hbaRows;
    std::string errorText;

    debugPrint(3, "ShowSystemCp::ShwSystemOverview - Getting headline");
    getHeadline(status);
    int result = getBasicSystemInfo(count, *responseData);
    debugPrint(3, "ShowSystemCp::ShwSystemOverview - Getting BasicSystemInfo retCode:%d Count:%d", result, count);
    if (result != 0) {
        errorText = textOrFallback(result, "Failed to get Host Info");
        CtError::getInstance()->addStatusMembers(result, errorText, json::Object(), status);
        errorText.clear();
    } else if (count == 0) {
        CtError::getInstance()->addStatusMembers(0, errorText, json::Object(), status);
        printCmdStatusResponse(status, *responseData);
        return;
    }
    response.Append(*responseData);
    if (controllers_ == nullptr) {
        CtError::getInstance()->addStatusMembers(result, errorText, json::Object(), status);
        printCmdStatusResponse(status, *responseData);
        return;
    }

    bool corvaneMet = false;
    const int rowResult = listControllers(status, response, ctrlRows, hbaRows, errorText, corvaneMet, true);
    if (rowResult != 0)
        errorText = textOrFallback(rowResult, "Failed to get Controller Information");

    if (corvaneMet) {
        debugPrint(3, "ShowSystemCp::ShwSystemOverview - Getting Need Attention drives");
        int found = GetNAPdInfo(needAttention);
        if (found != 0)
            errorText = textOrFallback(found, oemWording ? "Failed to get Drive Info" : "Failed to get PD Info");
        // A failed last row is not reported as a success.
        CtError::getInstance()->addStatusMembers(found != 0 ? found : rowResult, errorText, json::Object(), status);
        if (!ctrlRows.Empty()) {
            response["System Overview"] = ctrlRows;
            response["Legacy Message"] = json::TrivialType_T<std::string>(getOverviewLegend());
        }
        if (!needAttention.Empty()) {
            response["Need Attention"] = needAttention;
            if (lastNeedAttention_ != nullptr)
                response["Legacy Message"] = json::TrivialType_T<std::string>(lastNeedAttention_->getPdTableLegend());
        }
    } else if (!hbaRows.Empty()) {
        response["IT System Overview"] = hbaRows;
        response["Legacy Message"] = json::TrivialType_T<std::string>(getOverviewLegend());
    }
    if (!corvaneMet && rowResult != 0)
        CtError::getInstance()->addStatusMembers(rowResult, errorText, json::Object(), status);
    debugPrint(3, "ShowSystemCp::ShwSystemOverview - Printing the response");
    printCmdStatusResponse(status, response);
}

int ShowSystemCp::GetNAPdInfo(json::Object& out)
{
    debugPrint(3, "ShowSystemCp::GetNAPdInfo Entering");
    int result = 0;
    for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i) {
        CpController* cp = controllers_->get(i);
        // A failed controller is asked nothing: it has no drives to list.
        if (cp == nullptr || cp->getKind() != kCorvaneKind ||
            cp->getController()->getControllerId()->getInitFailure() != 0)
            continue;
        json::Array rows;
        debugPrint(3, "ShowSystemCp::GetNAPdInfo - Getting PD Info");
        result = getCtrlNAPdInfo(cp, rows);
        debugPrint(3, "ShowSystemCp::GetNAPdInfo - Getting PD Info retCode:%d", result);
        if (result != 0)
            return result;
        if (!rows.Empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "Controller %d",
                          static_cast<int>(cp->getController()->getControllerId()->getCtrlNum()));
            out[name] = rows;
        }
    }
    return result;
}

int ShowSystemCp::getCtrlNAPdInfo(CpController* controller, json::Array& rows)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return -1;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int result = manager->getPdList(&drives);
    if (result != 0)
        return result;
    if (drives == nullptr)
        return 0;
    drives->sort(&ShowSystemCp::comparePdEnclSlot);
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* drive = drives->get(i);
        std::uint8_t needs = 0;
        drive->doesItNdAttn(&needs);
        if (needs == 0)
            continue;
        lastNeedAttention_ = drive;
        json::Object row;
        drive->PdInfo(row);
        addRow(rows, row);
    }
    return result;
}

int ShowSystemCp::comparePdEnclSlot(const void* first, const void* second)
{
    // The same order as the controller's own drive table.
    return SwCtPrCp::comparePdEnclSlot(first, second);
}

std::string ShowSystemCp::getOverviewLegend()
{
    if (oemWording)
        return "Ctl=Adapter Index|DGs=Arrays|VDs=Virtual drives/Logical drives|Fld=Failed\n"
               "PDs=Physical drives|DNOpt=Array NotOptimal|VNOpt=LD NotOptimal|Opt=Optimal\n"
               "Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Chrg=Charging|MsngCbl=Missing Cable\n"
               "Unkwn=Unknown|sPR=Scheduled Patrol Read|DS=Lullwave|EHS=Emergency Spare Drive\n"
               "Y=Yes|N=No|"
               "BBU=Energy Pack\n"
               "Hlth=Health|Safe=Safe-mode boot|CertProv-Certificate Provision mode\n"
               "Chrg=Charging | MsngCbl=Cable Failure";
    return "Ctl=Controller Index|DGs=Drive groups|VDs=Virtual drives|Fld=Failed\n"
           "PDs=Physical drives|DNOpt=Array NotOptimal|VNOpt=VD NotOptimal|Opt=Optimal\n"
           "Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Unkwn=Unknown\n"
           "sPR=Scheduled Patrol Read|DS=Lullwave|EHS=Emergency Spare Drive\n"
           "Y=Yes|N=No|"
           "BBU=Battery backup unit/HC\n"
           "Hlth=Health|Safe=Safe-mode boot|CertProv-Certificate Provision mode\n"
           "Chrg=Charging | MsngCbl=Cable Failure";
}

const char* ShowSystemCp::findKeyValue(const char* name, const std::uint8_t* block, std::size_t bytes)
{
    if (name == nullptr || block == nullptr || bytes <= 4)
        return nullptr;
    const std::size_t nameLength = std::strlen(name);
    std::size_t at = 4;
    while (at < bytes && block[at] != 0) {
        const char* entry = reinterpret_cast<const char*>(block + at);
        const void* end = std::memchr(entry, 0, bytes - at);
        // An entry without its NUL inside the block is not read.
        if (end == nullptr)
            return nullptr;
        const std::size_t length = static_cast<const char*>(end) - entry;
        if (length > nameLength && std::strncmp(entry, name, nameLength) == 0 && entry[nameLength] == '=')
            return entry + nameLength + 1;
        at += length + 1;
    }
    return nullptr;
}

} // namespace quovarn
