/*
 * Builds the full controller report in one pass: start reads the controller-information record and
 * takes a refreshed adapter, addSections lets the adapter's builders fill objects for "Response
 * Data", addTables adds the configuration tables and finish writes the closing status. A Run
 * record travels by reference through these steps and carries flags that later steps depend on;
 * the manager, the adapter and the table processor are members. An error in start, or before the
 * first table, ends the report through handleOuput, whereas a failed section or table goes through
 * keep and the next step still runs.
 */
#include "commands/ctrlshow/SwCtAlCp.h"

#include "commands/foreign/ForeignCp.h"

#include "commands/ctrlshow/SwCtPrCp.h"
#include "cvfdata/StripSize.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/SizeFormat.h"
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
// getShowNextSchdTask: nothing is scheduled.
constexpr int kNothingScheduled = 2;
// These two are message ids, not texts: vocabularyText looks them up when the tables are built,
// while the other failure texts are fixed in the code.
constexpr std::int32_t kMsgVdInfoFailed = 86;
constexpr std::int32_t kMsgEpdInfoFailed = 87;

// Controller-information bits that decide whether a section is shown.
bool ekmSupported(const KrCtrlInfo& info) { return (info.adapterOperations[3] & 0x04) != 0; }      // byte 1507 bit 2
bool secureBootSupported(const KrCtrlInfo& info) { return (info.adapterOperations5[1] & 0x10) != 0; } // 2121 bit 4
// Decides in addSecurityProtocol whether the manufacturing pages are read at all; with the bit
// clear the report says "None".
bool platformSecurity(const KrCtrlInfo& info) { return (info.adapterOperations5[3] & 0x40) != 0; }   // 2123 bit 6

std::string vocabularyText(std::int32_t id)
{
    return Resource::getInstance()->getMessage(id);
}

void setText(json::Object& object, const char* key, const std::string& text)
{
    object[key] = json::TrivialType_T<std::string>(text);
}

} // namespace

using SectionBuilder = int (Adapter::*)(json::Object*);

// One show section of the adapter: its key in "Response Data", the builder
// (named in the log; null: not logged) and the failure text.
struct SwCtAlCp::SectionStep {
    const char* key;
    const char* logName;
    // A pointer to a member function, so one table of steps can drive different builders; it is
    // called on whatever adapter_ points to at that moment.
    SectionBuilder build;
    const char* failure;
};

// The state of one report. It lives on the stack of process, so nothing in it carries over to
// another call.
struct SwCtAlCp::Run {
    CpController* cp = nullptr;
    std::uint16_t kind = 0;
    KrCtrlInfo info{};
    // Low byte of the latest recorded result, not of the first failure: a later success sets it
    // back to 0. It is also what process returns in the end.
    std::uint8_t recorded = 0;
    // Set by the first failure and not cleared afterwards, so finish can tell a failed report even
    // when recorded is 0 again.
    bool failed = false;
    bool epdLabel = false;
    // Set by addVersion and read by addSections, which therefore has to call addVersion before it
    // decides on the pending images.
    bool dualImages = false;
};

CommandProcessor* SwCtAlCp::create(std::uint16_t kind)
{
    return createForCorvane<SwCtAlCp>(kind);
}

ArrayList<unsigned short>* SwCtAlCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_SWALL);
}

// The table processor is owned here. It stays null when the report ends before addTables creates
// it, and deleting null does nothing.
SwCtAlCp::~SwCtAlCp()
{
    delete showCtrl_;
}

int SwCtAlCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwCtAlCp::process");
    Run run;
    run.cp = controller;
    int status = start(run);
    // start has already passed its error to handleOuput, so the status is only handed on; finish
    // must not run as well, or the command would be closed twice.
    if (status != 0)
        return status;
    parser::OptionQuery query(command->getOptionList());
    addSections(run, query);
    status = addTables(run);
    if (status != 0)
        return status;
    return finish(run);
}

void SwCtAlCp::keep(Run& run, const char* step, int code, const std::string& failure)
{
    if (step != nullptr)
        debugPrint(4, "SwCtAlCp::process %s retCode=%d", step, code);
    // Only the low byte is kept, so a result of -1 is recorded and shown as 255.
    run.recorded = static_cast<std::uint8_t>(code & 0xFF);
    if (code == 0)
        return;
    run.failed = true;
    const std::string text = getfwerrordescription(run.recorded);
    // putFailureRow empties "Detailed Status" first, so after several failures the row of the last
    // one remains. The step's own text is used only if the firmware has none for the code.
    SwCtPrCp::putFailureRow(*detailedStatus, row_, getCurrentCtrlNumber(), run.recorded,
                            text.empty() ? failure : text);
}

int SwCtAlCp::refreshAdapter()
{
    if (manager_ == nullptr)
        return -1;
    // Cleared before the refresh so that a failed refresh leaves null here and not an adapter from
    // the earlier configuration.
    adapter_ = nullptr;
    int status = manager_->refresh();
    if (status == 0)
        status = manager_->getAdapter(&adapter_);
    // A call that succeeds but yields no adapter is turned into -1, so callers may use adapter_
    // after a 0 without testing it.
    if (status == 0 && adapter_ == nullptr)
        status = -1;
    return status;
}

int SwCtAlCp::start(Run& run)
{
    Controller* hw = run.cp->getController();
    ctrlNumber_ = hw->getControllerId()->getCtrlNum();
    run.kind = run.cp->getKind();

    // The record is read into run.info before anything else because the section conditions and the
    // strip sizes come from it; without it there is no report.
    DcmdCvfDpParams request(kDcmdCtrlInfo, 0, 0, 0, &run.info, kCtrlInfoSize, 0, 0);
    int status = hw->execute(&request);
    if (status != 0)
        return handleOuput(status, "CTRL_GET_INFO failed");

    // Printed in text mode only, so the notice does not get into the other output modes, and only
    // once the controller has answered.
    if (getOutputMode() == OUTPUT_TEXT)
        printMessage(kMsgSummaryNotice);

    manager_ = RaidManager::getInstance(hw);
    status = refreshAdapter();
    if (status != 0)
        return handleOuput(status, "getAdapter failed");

    // EPD drives are named so only on a controller without JBOD support
    // whose automatic configuration makes EPDs.
    std::uint32_t jbod = 0;
    // The result of this call is not tested; jbod starts at 0, which counts as no JBOD support.
    // With jbod 0 and an automatic configuration of 5 epdLabel becomes true; with jbod 1
    // getAutoPDCache is not even called.
    adapter_->isJBODSupported(&jbod);
    std::uint8_t autoCfg = 0;
    run.epdLabel = jbod == 0 && adapter_->getAutoPDCache(&autoCfg) == 0 && autoCfg == kAutoCfgEpd;
    return 0;
}

// Runs the builder on an object that may already hold members, which lets addVersion run two
// builders into one object and addSections put the controller number in first.
int SwCtAlCp::buildSection(Run& run, const SectionStep& step, json::Object& object)
{
    const int code = (adapter_->*step.build)(&object);
    keep(run, step.logName, code, step.failure);
    return code;
}

// By default the object is stored even after a failure, with whatever the builder put into it, so
// the key is still there. With onSuccessOnly a failed section leaves no key, only its status row.
void SwCtAlCp::addSection(Run& run, const SectionStep& step, bool onSuccessOnly)
{
    json::Object object;
    if (buildSection(run, step, object) == 0 || !onSuccessOnly)
        (*responseData)[step.key] = object;
}

void SwCtAlCp::addSections(Run& run, const parser::OptionQuery& query)
{
    static const SectionStep kBus{"Bus", "getShowBus", &Adapter::getShowBus, "Failed to get Bus Information"};
    static const SectionStep kPending{"Pending Images in Flash", "getShowPendingImages", &Adapter::getShowPendingImages,
                               "Failed to get Pending Images Information"};
    static const SectionStep kEkm{"Enterprise Key management", nullptr, &Adapter::getSecureEKMSDetails,
                           "Failed to get EKMS details"};
    static const SectionStep kSecureBoot{"Secure Boot", "getSecureBootDetails", &Adapter::getSecureBootDetails,
                                  "Failed to get Secure Boot details"};
    static const SectionStep kAdapterOps[] = {
        {"Status", "getShowStatus", &Adapter::getShowStatus, "Failed to get Status Information"},
        {"Supported Adapter Operations", "getShowSupportedAdpOperations", &Adapter::getShowSupportedAdpOperations,
         "Failed to get Controller operations Information"},
    };
    // Both entries use the same builder and differ only in the key. The order matters, as
    // oemWording picks the index: false takes "Supported PD Operations", true takes "Supported
    // Drive Operations".
    static const SectionStep kDriveOps[] = {
        {"Supported PD Operations", "getShowSupportedPDOperations", &Adapter::getShowSupportedPDOperations,
         "Failed to get Physical drive operations Information"},
        {"Supported Drive Operations", "getShowSupportedPDOperations", &Adapter::getShowSupportedPDOperations,
         "Failed to get Physical drive operations Information"},
    };
    static const SectionStep kConfigSections[] = {
        {"Supported VD Operations", "getShowSupportedVDOperations", &Adapter::getShowSupportedVDOperations,
         "Failed to get VD operations Information"},
        {"HwCfg", "getShowHwConfig", &Adapter::getShowHwConfig, "Failed to get Hwconfig"},
        {"Policies", "getShowPolicies", &Adapter::getShowPolicies, "Failed to get Policies"},
        {"Boot", "getShowBoot", &Adapter::getShowBoot, "Failed to get Boot Information"},
        {"High Availability", "getShowClusterInfo", &Adapter::getShowClusterInfo, "Failed to get Cluster Information"},
        {"Defaults", "getShowDefaults", &Adapter::getShowDefaults, "Failed to get Defaults Information"},
    };
    static const SectionStep kBasics{"Basics", "getShowBasic", &Adapter::getShowBasic, "Failed to get Basic Information"};

    json::Object basics;
    basics["Controller"] = json::TrivialType_T<long>(ctrlNumber_);
    buildSection(run, kBasics, basics);
    (*responseData)[kBasics.key] = basics;
    // Must come before the pending-images test below, which reads the dualImages flag set here.
    addVersion(run);
    addSection(run, kBus);
    // With dual images addVersion has already put the image information under "Version", so the
    // separate section is left out.
    if (!run.dualImages)
        addSection(run, kPending);
    for (const SectionStep& step : kAdapterOps)
        addSection(run, step);
    if (ekmSupported(run.info))
        addSection(run, kEkm, true);
    addSection(run, kDriveOps[oemWording ? 1 : 0]);
    for (const SectionStep& step : kConfigSections)
        addSection(run, step);
    addCapabilities(run);
    addScheduledTasks(run);
    if (secureBootSupported(run.info))
        addSection(run, kSecureBoot, true);
    addSecurityProtocol(run);
    // The noforeign option skips the foreign summary altogether, so it can neither add data nor
    // fail the report. The null step name keeps the result out of the log.
    if (query.getTokenCount(parser::TOKEN_NO_FOREIGN) == 0)
        keep(run, nullptr, addForeignSummary(run, query), "Failed to get Foreign configuration");
}

void SwCtAlCp::addVersion(Run& run)
{
    static const SectionStep kVersion{"Version", "getShowVersion", &Adapter::getShowVersion, "Failed to get Version Info"};
    static const SectionStep kDualImages{"Version", nullptr, &Adapter::getDualImagesInfo,
                                  "Failed to get Dual Images Information"};
    json::Object version;
    buildSection(run, kVersion, version);
    bool dual = false;
    // Both conditions are needed: a failed query counts as no dual-image support and is not
    // recorded as a failure of the report.
    run.dualImages = adapter_->isDualImageSupported(&dual) == 0 && dual;
    if (run.dualImages)
        buildSection(run, kDualImages, version);
    (*responseData)[kVersion.key] = version;
}

void SwCtAlCp::addCapabilities(Run& run)
{
    static const SectionStep kCapabilities{"Capabilities", "getShowCapabilities", &Adapter::getShowCapabilities,
                                    "Failed to get Capabilities"};
    json::Object capabilities;
    buildSection(run, kCapabilities, capabilities);
    // The strip sizes come from the record read in start, not from the builder, so they appear
    // even when the capabilities could not be read.
    setText(capabilities, "Min Strip Size", stripSizeText(run.info.minStripSize));
    setText(capabilities, "Max Strip Size", stripSizeText(run.info.maxStripSize));
    (*responseData)[kCapabilities.key] = capabilities;
}

void SwCtAlCp::addScheduledTasks(Run& run)
{
    json::Object tasks;
    const int code = adapter_->getShowNextSchdTask(&tasks);
    debugPrint(4, "SwCtAlCp::process getShowNextSchdTask retCode=%d", code);
    // Result 2 is an answer, not an error. It is caught before keep, which would otherwise mark
    // the report as failed, and the key then holds the text "NA" in place of an object.
    if (code == kNothingScheduled) {
        run.recorded = 0;
        setText(*responseData, "Scheduled Tasks", "NA");
        return;
    }
    keep(run, nullptr, code, "Failed to get Schedule Task Information");
    if (code == 0)
        (*responseData)["Scheduled Tasks"] = tasks;
}

void SwCtAlCp::addSecurityProtocol(Run& run)
{
    constexpr const char* kKey = "Security Protocol properties";
    json::Object security;
    // No page is read here and no result is recorded, so this branch cannot fail the report.
    if (!platformSecurity(run.info)) {
        setText(security, "Security Protocol", "None");
        (*responseData)[kKey] = security;
        return;
    }
    const int code = getPlatformSecurityDetails(security);
    keep(run, "getPlatformSecurityDetails", code, "Failed to get Security Protocol details");
    if (code == 0)
        (*responseData)[kKey] = security;
}

// The foreign-configuration summary, as the foreign processor builds it,
// into this report's "Response Data".
int SwCtAlCp::addForeignSummary(Run& /*run*/, const parser::OptionQuery& query)
{
    return ForeignCp::showSummary(query);
}

// Like the VD, EPD, JBOD and PD methods below, this uses showCtrl_ without a test, so it may be
// called only after addTables has created it. The layout argument asks for the full report's form
// of the table.
int SwCtAlCp::getDGInfo(RaidManager* manager)
{
    return showCtrl_->getDGInfo(manager, TableLayout::fullReport);
}

int SwCtAlCp::getVDInfoTable(RaidManager* manager)
{
    return showCtrl_->getVDInfoTable(manager, TableLayout::fullReport);
}

int SwCtAlCp::getEPDInfoTable(RaidManager* manager, bool epdLabel)
{
    return showCtrl_->getEPDInfoTable(manager, epdLabel, TableLayout::fullReport);
}

int SwCtAlCp::getJBODInfoTable(RaidManager* manager)
{
    return showCtrl_->getJBODInfoTable(manager);
}

int SwCtAlCp::getPDInfoTable(RaidManager* manager)
{
    return showCtrl_->getPDInfoTable(manager, TableLayout::fullReport);
}

// The enclosure table of the show-controller processor joins the report
// here; it fails only when the enclosure list cannot be read.
int SwCtAlCp::getEncInfoTable(CpController* controller)
{
    return showCtrl_ != nullptr ? showCtrl_->getEncInfoTable(controller) : 0;
}

// The energy-pack members, as the controller summary gives them: a
// controller without a pack is no failure.
int SwCtAlCp::getBBUInfoTable(CpController* controller)
{
    debugPrint(3, "Entering SwCtAlCp::getBBUInfoTable");
    return showCtrl_ != nullptr ? showCtrl_->getBBUInfoTable(controller) : 0;
}

int SwCtAlCp::addTables(Run& run)
{
    // The configuration is refreshed a second time, so the tables show its state after the
    // sections were built. The earlier adapter pointer is replaced, so no copy of it may be kept
    // across this call.
    int status = refreshAdapter();
    if (status != 0)
        return handleOuput(status, "getAdapter failed");
    // create returns the base type, hence the cast. A null result means this controller kind has
    // no table processor, and the report ends here.
    showCtrl_ = static_cast<SwCtPrCp*>(SwCtPrCp::create(run.kind));
    if (showCtrl_ == nullptr)
        return handleOuput(-1, "Un-supported command");

    std::memset(messageBuffer, 0, sizeof messageBuffer);
    // The object word follows the personality: "Array" for the alternative one, otherwise "Drive
    // Group".
    std::snprintf(messageBuffer, sizeof messageBuffer, "Failed to get %s Information",
                  alternativeVocabulary() ? "Array" : "Drive Group");
    keep(run, "getDGInfo", getDGInfo(manager_), messageBuffer);
    keep(run, "getVDInfoTable", getVDInfoTable(manager_), vocabularyText(kMsgVdInfoFailed));
    // epdLabel was worked out in start, and it only has a meaning for this table.
    keep(run, "getEPDInfoTable", getEPDInfoTable(manager_, run.epdLabel), vocabularyText(kMsgEpdInfoFailed));
    keep(run, nullptr, getJBODInfoTable(manager_), "Failed to get Physical drive Information");
    keep(run, "getPDInfoTable", getPDInfoTable(manager_), "Failed to get Physical Drive Information");
    keep(run, "getEncInfoTable", getEncInfoTable(run.cp), "Failed to get Enclosure Information");
    // With OEM wording the energy-pack table is left out, and the enclosure table's result is then
    // the last one recorded.
    if (!oemWording)
        keep(run, nullptr, getBBUInfoTable(run.cp), "Failed to get BBU Information");
    return 0;
}

int SwCtAlCp::finish(Run& run)
{
    // After a failure "Detailed Status" already holds its row, and a success row must not join it.
    // Without one each recorded result was 0, so the row reads "Success", code 0 and message "-".
    if (!run.failed) {
        row_.Clear();
        SwCtPrCp::fillCtrlStatusRow(getCurrentCtrlNumber(), run.recorded, "", row_);
        detailedStatus->Insert(json::UnknownElement(row_));
    }
    // handleOuput is told only whether something failed, as 1 or 0; the code itself is in the
    // failure row.
    handleOuput(run.failed ? 1 : 0, "");
    return run.recorded;
}

} // namespace quovarn
