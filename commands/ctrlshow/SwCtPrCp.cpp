#include "commands/ctrlshow/SwCtPrCp.h"
#include "commands/ctrlshow/SwCtPrCpRun.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kDcmdCtrlInfo = 0x01010000;
constexpr std::uint16_t kCorvaneKind = 7;
constexpr std::uint8_t kAutoCfgEpd = 5;
constexpr std::uint32_t kMsgSummaryNotice = 0x37232;
constexpr std::int32_t kAlternativePersonality = 3;

// Controller-information record bits the processor tests itself.
constexpr unsigned kSecurityProtocolByte = 2123; // bit 6: security protocol pages present
constexpr std::uint8_t kSecurityProtocolBit = 0x40;

// Manufacturing extension pages of the security protocol.
constexpr std::uint8_t kProtocolPage = 49;
constexpr int kProtocolPageBytes = 16;
constexpr unsigned kProtocolWordOffset = 8;
constexpr std::uint8_t kVersionPage = 52;
constexpr int kVersionPageBytes = 20;
constexpr unsigned kVersionCountOffset = 8;
constexpr unsigned kVersionEntriesOffset = 16;
constexpr unsigned kVersionEntryBytes = 4;

std::string withVocabulary(const char* text)
{
    // The object words follow the controller's personality.
    std::string out = text;
    const bool oem = alternativeVocabulary();
    const struct {
        const char* placeholder;
        const char* standard;
        const char* alternative;
    } words[] = {{"[STR_VD_OBJ]", "VD", "LD"}, {"[STR_EPD_OBJ]", "EPD", "EPD"}};
    for (const auto& w : words) {
        size_t at;
        while ((at = out.find(w.placeholder)) != std::string::npos)
            out.replace(at, std::strlen(w.placeholder), oem ? w.alternative : w.standard);
    }
    return out;
}

} // namespace

bool alternativeVocabulary()
{
    return Resource::getInstance()->getPersonality() == kAlternativePersonality;
}

CommandProcessor* SwCtPrCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short>* kinds = nullptr;
    if (kinds == nullptr)
        kinds = new ArrayList<unsigned short>(2);
    if (kinds->getCount() == 0)
        kinds->add(kCorvaneKind);
    for (std::uint16_t i = 0; i < kinds->getCount(); ++i)
        if (kinds->get(i) == kind)
            return new SwCtPrCp();
    return nullptr;
}

ArrayList<unsigned short>* SwCtPrCp::getTokenList()
{
    auto* ids = new ArrayList<unsigned short>(4);
    ids->add(parser::TOKEN_CPID_CTRL_INFO);
    return ids;
}

void SwCtPrCp::fillCtrlPropRow(std::uint8_t ctrl, int code, const std::string& label, const std::string& text,
                               json::Object& row)
{
    if (code == 0) {
        row["Ctrl_Prop"] = json::TrivialType_T<std::string>(label);
        row["Value"] = json::TrivialType_T<std::string>(text);
        return;
    }
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>("Failed");
    row["Ctrl_Prop"] = json::TrivialType_T<std::string>(label);
    row["Value"] = json::TrivialType_T<std::string>("-");
    row["ErrMsg"] = json::TrivialType_T<std::string>(text);
    row["ErrCd"] = json::TrivialType_T<long>(code);
}

void SwCtPrCp::fillCtrlStatusRow(std::uint8_t ctrl, int code, const std::string& message, json::Object& row)
{
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failed");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(code != 0 ? message : std::string("-"));
}

void SwCtPrCp::record(Run& run, int code)
{
    run.recorded = static_cast<std::uint8_t>(code & 0xFF);
}

void SwCtPrCp::keepSection(Run& run, int code, const std::string& fallback)
{
    record(run, code);
    if (code == 0)
        return;
    std::string text = getfwerrordescription(run.recorded);
    if (text.empty())
        text = fallback;
    run.failed = true;
    run.row.Clear();
    fillCtrlStatusRow(run.ctrl, run.recorded, text, run.row);
    detailedStatus->Clear();
    detailedStatus->Insert(json::UnknownElement(run.row));
}

int SwCtPrCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwCtPrCp::process");
    Run run;
    run.cp = controller;
    run.command = command;
    Controller* hw = controller->getController();
    run.ctrl = hw->getControllerId()->getCtrlNum();

    DcmdCvfDpParams request(kDcmdCtrlInfo, 0, 0, 0, run.info, kCtrlInfoBytes, 0, 0);
    int status = hw->execute(&request);
    if (status != 0) {
        record(run, status);
        return handleOuput(status, "Failed to get information from controller");
    }

    run.manager = RaidManager::getInstance(hw);
    status = run.manager == nullptr ? -1 : run.manager->getAdapter(&run.adapter);
    if (status == 0 && run.adapter == nullptr)
        status = -1;
    if (status != 0)
        return handleOuput(status, "Failed to Communicate with the Controller");

    std::uint32_t jbod = 0;
    run.adapter->isJBODSupported(&jbod);
    std::uint8_t autoCfg = 0;
    if (jbod == 0 && run.adapter->getAutoPDCache(&autoCfg) == 0 && autoCfg == kAutoCfgEpd)
        run.epdLabel = true;
    debugPrint(4, "SwCtPrCp::process supportJBODorEPD=%d autoCfgOpt=%d", static_cast<int>(jbod),
               static_cast<int>(autoCfg));

    parser::OptionQuery query(command->getOptionList());
    std::uint32_t options = query.getCount();
    const std::uint32_t controllerObjects = static_cast<std::uint32_t>(query.getTokenCount(parser::TOKEN_OBJ_CONTROLLER));

    status = run.adapter->getOem(&run.oem);
    if (status != 0)
        return handleOuput(status, "getOem failed");

    for (int kind : {static_cast<int>(parser::TOKEN_LOG_FILE), static_cast<int>(parser::TOKEN_KRONLY),
                     static_cast<int>(parser::TOKEN_NOLOG)})
        if (query.getTokenCount(kind) > 0 && options > 0)
            --options;

    if (options == controllerObjects)
        return runSummary(run);

    return runProperties(run, query, controllerObjects, options);
}

void SwCtPrCp::securityProtocol(Run& run)
{
    if ((run.info[kSecurityProtocolByte] & kSecurityProtocolBit) == 0) {
        (*responseData)["Security Protocol"] = json::TrivialType_T<std::string>("None");
        return;
    }
    std::uint8_t protocolPage[kProtocolPageBytes] = {};
    run.adapter->getMfgExtPage(protocolPage, kProtocolPage, kProtocolPageBytes);
    const unsigned word = protocolPage[kProtocolWordOffset] | (protocolPage[kProtocolWordOffset + 1] << 8);
    std::string text;
    if (word & 0x4)
        text = "SPDM";
    else if (word & 0x2)
        text = "CERBERUS";

    std::uint8_t versionPage[kVersionPageBytes] = {};
    if (run.adapter->getMfgExtPage(versionPage, kVersionPage, kVersionPageBytes) == 0 && (word & 0x4)) {
        const unsigned count = versionPage[kVersionCountOffset];
        // Only the entries that the bytes read hold.
        for (unsigned i = 0; i < count; ++i) {
            const unsigned at = kVersionEntriesOffset + i * kVersionEntryBytes;
            if (at + kVersionEntryBytes > sizeof versionPage)
                break;
            char version[16];
            std::snprintf(version, sizeof version, "%s%X.%02X.%02X", i == 0 ? "-" : ",",
                          versionPage[at + 1] >> 4, versionPage[at + 1] & 0x0F, versionPage[at] >> 4);
            text += version;
        }
    }
    (*responseData)["Security Protocol"] = json::TrivialType_T<std::string>(text);
}

int SwCtPrCp::runSummary(Run& run)
{
    if (getOutputMode() == OUTPUT_TEXT)
        printMessage(kMsgSummaryNotice);

    keepSection(run, run.adapter->getBasicCtrlInfo(responseData), "Failed to get Controller information");

    securityProtocol(run);

    bool dual = false;
    if (run.adapter->isDualImageSupported(&dual) == 0 && dual)
        keepSection(run, run.adapter->getDualImagesInfo(responseData), "Failed to get Dual Images Information");

    record(run, run.manager->getAdapter(&run.adapter));

    char dgText[200];
    std::snprintf(dgText, sizeof dgText, "Failed to get %s Information", alternativeVocabulary() ? "Array" : "Drive Group");
    keepSection(run, getDGInfo(run.manager), dgText);
    keepSection(run, getMissingDrvTable(run.manager), "Failed to get missing Physical Drive Information");
    keepSection(run, getVDInfoTable(run.manager), withVocabulary("Failed to get [STR_VD_OBJ] information"));
    keepSection(run, getEPDInfoTable(run.manager, run.epdLabel),
                withVocabulary("Failed to get [STR_EPD_OBJ] information"));
    keepSection(run, getJBODInfoTable(run.manager), "Failed to get Physical drive Information");
    keepSection(run, getPDInfoTable(run.manager), "Failed to get Physical drive Information");
    // The enclosure table always succeeds; the energy-pack table is not part
    // of this summary yet, so the recorded status stays that of the tables.
    record(run, 0);

    if (!run.failed) {
        run.row.Clear();
        fillCtrlStatusRow(run.ctrl, run.recorded, "", run.row);
        detailedStatus->Insert(json::UnknownElement(run.row));
    }
    handleOuput(run.failed ? 1 : 0, "");
    return run.recorded;
}

} // namespace quovarn
