/*
 * Answers the show command of a controller: process reads the controller-information record, takes
 * the adapter and counts the options, then goes either to runSummary or to runProperties. A Run
 * record holds the controller, its adapter, the recorded result and the failure flag for these
 * paths. Summary sections write into "Response Data" and report through keepSection, so one
 * failure does not stop the rest. The row helpers and alternativeVocabulary are shared with the
 * full report, which has to stay in step with any change to them.
 */
#include "commands/ctrlshow/SwCtPrCp.h"

#include "commands/ctrlshow/SwCtPrCpRun.h"
#include "commands/foreign/ForeignCp.h"
#include "cvfdata/records/KrSecurityPages.h"
#include "hbadata/ITUtils.h"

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
constexpr std::uint8_t kAutoCfgEpd = 5;
constexpr std::uint32_t kMsgSummaryNotice = 0x37232;
constexpr std::int32_t kAlternativePersonality = 3;

// Controller-information record bits the processor tests itself.
constexpr unsigned kSecurityProtocolByte = 2123; // bit 6: security protocol pages present
constexpr std::uint8_t kSecurityProtocolBit = 0x40;

// Fills the object words into a message. "Failed to get [STR_VD_OBJ] information" becomes "Failed
// to get LD information" with the alternative personality and "Failed to get VD information"
// otherwise; the EPD word is the same in both.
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
        // Replaces repeated placeholders too. The loop ends because no replacement contains a
        // placeholder; a new word must keep to that.
        while ((at = out.find(w.placeholder)) != std::string::npos)
            out.replace(at, std::strlen(w.placeholder), oem ? w.alternative : w.standard);
    }
    return out;
}

} // namespace

// Asked anew on each call and not stored, so the wording follows the personality in force at that
// moment.
bool alternativeVocabulary()
{
    return Resource::getInstance()->getPersonality() == kAlternativePersonality;
}

CommandProcessor* SwCtPrCp::create(std::uint16_t kind)
{
    return createForCorvane<SwCtPrCp>(kind);
}

ArrayList<unsigned short>* SwCtPrCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_INFO);
}

// The text argument has two roles: with code 0 it is the property's value, otherwise it is the
// error message and the value becomes "-". A good row has just two columns, a failed one six. The
// row is not cleared here, so a reused one must be emptied by the caller.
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

// The message counts only for a failure; with code 0 it is ignored and "-" is shown, which is why
// callers pass an empty text on success.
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

// Records the result in either case, but touches the row and the failure flag only for a code
// other than 0. A later success therefore resets recorded and leaves failed set.
void SwCtPrCp::keepSection(Run& run, int code, const std::string& fallback, bool ownText)
{
    record(run, code);
    if (code == 0)
        return;
    // With ownText the firmware's description is not looked up and the section's own text is used
    // directly.
    std::string text = ownText ? std::string() : getfwerrordescription(run.recorded);
    run.failed = true;
    putFailureRow(*detailedStatus, run.row, run.ctrl, run.recorded, text.empty() ? fallback : text);
}

void SwCtPrCp::putFailureRow(json::Array& detailed, json::Object& row, std::uint8_t ctrl, std::uint8_t code,
                             const std::string& text)
{
    row.Clear();
    fillCtrlStatusRow(ctrl, code, text, row);
    // Emptying the array keeps one row at most, so a later failure replaces an earlier one.
    detailed.Clear();
    detailed.Insert(json::UnknownElement(row));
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
    // Success without an adapter counts as a failure, because the calls below use the pointer
    // without testing it.
    if (status == 0 && run.adapter == nullptr)
        status = -1;
    if (status != 0)
        return handleOuput(status, "Failed to Communicate with the Controller");

    // The label needs three things: no JBOD support, a readable automatic configuration and the
    // value 5. Both variables start at 0, so the log line below has defined values even if a call
    // sets nothing.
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

    // These options do not ask for a property, so they must not count as one. One is taken off per
    // kind present, and the test for a positive count keeps the unsigned number from wrapping.
    for (int kind : {static_cast<int>(parser::TOKEN_LOG_FILE), static_cast<int>(parser::TOKEN_KRONLY),
                     static_cast<int>(parser::TOKEN_NOLOG)})
        if (query.getTokenCount(kind) > 0 && options > 0)
            --options;

    // Nothing but controller objects is left, so no property was asked for. A count of 2 made up
    // of one controller object and one TOKEN_NOLOG drops to 1, equals controllerObjects and gives
    // the summary; one property more leaves 2 and goes to runProperties.
    if (options == controllerObjects)
        return runSummary(run);

    return runProperties(run, query, controllerObjects, options);
}

// Adds one member to "Response Data" and records no result, so it has no influence on the
// summary's status.
void SwCtPrCp::securityProtocol(Run& run)
{
    if ((run.info[kSecurityProtocolByte] & kSecurityProtocolBit) == 0) {
        (*responseData)["Security Protocol"] = json::TrivialType_T<std::string>("None");
        return;
    }
    MfgExtPage49 protocol{};
    run.adapter->getMfgExtPage(reinterpret_cast<std::uint8_t*>(&protocol), kMfgExtPageProtocol, sizeof protocol);
    // This page is optional: if it cannot be read, null is passed and the text is made without the
    // versions.
    MfgExtPage52 versions{};
    const bool versionsRead = run.adapter->getMfgExtPage(reinterpret_cast<std::uint8_t*>(&versions),
                                                         kMfgExtPageVersions, sizeof versions) == 0;
    (*responseData)["Security Protocol"] =
        json::TrivialType_T<std::string>(ITUtils::getSecurityProtocolText(protocol, versionsRead ? &versions : nullptr));
}

int SwCtPrCp::runSummary(Run& run)
{
    if (getOutputMode() == OUTPUT_TEXT)
        printMessage(kMsgSummaryNotice);

    // The builder gets "Response Data" itself and not an object of its own, so the basic facts
    // stand at its top level.
    keepSection(run, run.adapter->getBasicCtrlInfo(responseData), "Failed to get Controller information");

    securityProtocol(run);

    bool dual = false;
    // The only section here that asks for its own text, so a firmware description never replaces
    // it.
    if (run.adapter->isDualImageSupported(&dual) == 0 && dual)
        keepSection(run, run.adapter->getDualImagesInfo(responseData), "Failed to get Dual Images Information", true);

    const int foreign = ForeignCp::showSummary(parser::OptionQuery(run.command->getOptionList()));
    debugPrint(4, "SwCtPrCp::process calling ForeignCp::process_show retCode=%d", foreign);
    keepSection(run, foreign, "Failed to get Foreign configuaration");

    record(run, run.manager->getAdapter(&run.adapter));

    char dgText[200];
    std::snprintf(dgText, sizeof dgText, "Failed to get %s Information", alternativeVocabulary() ? "Array" : "Drive Group");
    keepSection(run, getDGInfo(run.manager), dgText);
    keepSection(run, getMissingDrvTable(run.manager), "Failed to get missing Physical Drive Information");
    keepSection(run, getVDInfoTable(run.manager), withVocabulary("Failed to get [STR_VD_OBJ] information"));
    // epdLabel comes from process, where the JBOD support and the automatic configuration were
    // read.
    keepSection(run, getEPDInfoTable(run.manager, run.epdLabel),
                withVocabulary("Failed to get [STR_EPD_OBJ] information"));
    keepSection(run, getJBODInfoTable(run.manager), "Failed to get Physical drive Information");
    keepSection(run, getPDInfoTable(run.manager), "Failed to get Physical drive Information");
    // The summary's result is the energy-pack table's; an enclosure list
    // that could not be read is a failed section before it.
    keepSection(run, getEncInfoTable(run.cp), "Failed to get Enclosure Information");
    // Without the energy-pack table the result is set to 0 explicitly, so the enclosure table's
    // code does not become the return value.
    if (oemWording)
        record(run, 0);
    else
        keepSection(run, getBBUInfoTable(run.cp), "Failed to get BBU Information");

    // A failed section has already left its row, so the success row is written only when there was
    // none.
    if (!run.failed) {
        run.row.Clear();
        fillCtrlStatusRow(run.ctrl, run.recorded, "", run.row);
        detailedStatus->Insert(json::UnknownElement(run.row));
    }
    // The output gets 1 or 0 for the whole summary, while the caller gets the last recorded code.
    handleOuput(run.failed ? 1 : 0, "");
    return run.recorded;
}

} // namespace quovarn
