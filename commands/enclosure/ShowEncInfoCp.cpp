/*
 * Answers the show commands for enclosures in four forms: a plain table, a detailed block per
 * enclosure, element status, and PHY error counters. process runs lookUp, chooseForm and
 * selectEnclosures in that order, because each fills fields of Run that the next steps read, then
 * calls showEnclosure for each chosen ID and finally addLegend. Within the loop a nonzero return
 * ends the command, whereas a problem with one enclosure is noted in Run and the loop goes on. The
 * chosen form sits in Run except for plainShow_, a member that getListOfEncls also reads without
 * having a Run.
 */
#include "commands/enclosure/ShowEncInfoCp.h"
#include "commands/enclosure/EnclRun.h"

#include "commands/energypack/BbuShared.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {

using namespace parser;

namespace {

constexpr int kAllNumbers = 500; // the value /eall carries
constexpr std::uint8_t kNoConnector = 0xFF;
constexpr std::uint8_t kOemRefusingStatus = 2;
constexpr std::uint8_t kTypeSes = 2;

// The status commands need a controller connector; the PHY counters also
// serve SES enclosures reached through an expander of another kind.
bool qualifiesForCounters(const EnclRecord& r)
{
    // With connector index 0xFF, type 2 and subtype 3 qualify, while type 2 with subtype 5 or 14
    // does not. Any other connector index qualifies whatever the type.
    return r.connectorIndex != kNoConnector || (r.type == kTypeSes && r.subtype != 5 && r.subtype != 14);
}

std::string sectionTitle(std::uint8_t ctrl, std::uint16_t enclId)
{
    // The text is the block's key in the response, trailing space included: controller 0 and
    // enclosure 252 give "Enclosure /c0/e252 ". showAll and showStatus both file their blocks
    // under it.
    char title[64];
    std::snprintf(title, sizeof title, "Enclosure /c%d/e%d ", ctrl, enclId);
    return title;
}

} // namespace


CommandProcessor* ShowEncInfoCp::create(std::uint16_t kind) { return createForCorvane<ShowEncInfoCp>(kind); }

ArrayList<unsigned short>* ShowEncInfoCp::getTokenList() { return cpidTokenList(TOKEN_CPID_SHOW_ENCL_INFO); }

ShowEncInfoCp::~ShowEncInfoCp() = default;

std::string ShowEncInfoCp::fwTextOr(int code, const char* fallback)
{
    // The firmware's own description wins; the fallback serves codes for which it is empty.
    const std::string text = getfwerrordescription(code);
    return text.empty() ? std::string(fallback) : text;
}

void ShowEncInfoCp::crtDtldStatusForEncl(std::uint8_t ctrl, std::uint16_t enclId, int code, const std::string& text,
                                         json::Object& row)
{
    row["Ctrl"] = json::Number(ctrl);
    row["EID"] = json::Number(static_cast<std::uint8_t>(enclId));
    row["Status"] = json::String(code != 0 ? "Failed" : "Success");
    // ErrCd stays a number for success as well, and the given text is used only when the code is
    // not 0.
    row["ErrCd"] = json::Number(code);
    row["ErrMsg"] = json::String(code != 0 ? text : std::string("-"));
}

void ShowEncInfoCp::failureRow(std::uint16_t enclId, int code, const std::string& text)
{
    // Only adds the row. The caller has to mark the run as failed itself, or the closing status
    // and the legend would treat the enclosure as shown.
    json::Object row;
    crtDtldStatusForEncl(getCurrentCtrlNumber(), enclId, code, text, row);
    detailedStatus->Insert(json::UnknownElement(row));
}

void ShowEncInfoCp::trimTrailingSpaces(char* text)
{
    // Works in place: "ABC  " becomes "ABC", and a blank or empty text becomes a single space. The
    // buffer therefore needs at least two bytes even for an empty text. The cast to unsigned char
    // matters because isspace is undefined for negative char values.
    std::size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])) != 0)
        text[--n] = '\0';
    if (n == 0) {
        text[0] = ' ';
        text[1] = '\0';
    }
}

std::string ShowEncInfoCp::getEnclListLegend()
{
    if (oemWording)
        return "Slot=Bay Count | SlotBP=Bays On Port | EID=Enclosure Device ID\n"
               "PD=Drive Count | PS=Power Supply Count| SIM=SIM Count\n"
               "TSs=Temperature Sensor Count |  Alms=Alarm Count | ProdID=Product ID\n";
    return "EID=Enclosure Device ID | PD=Physical drive count | PS=Power Supply count\n"
           "TSs=Temperature sensor count | Alms=Alarm count | SIM=SIM Count | ProdID=Product ID\n";
}

std::string ShowEncInfoCp::getPhyErrCntLegend()
{
    if (oemWording)
        return "Slot=Bay Count | EID=Enclosure Device ID | PNO=Phy Number |InDwdCnt=Invalid Dword Count\n"
               "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system Count\n"
               "PRstPrbCnt=Phy reset prob Count\n";
    return "EID=Enclosure Device ID | PNO=Phy Number | InDwdCnt=Invalid Dword count\n"
           "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system count\n"
           "PRstPrbCnt=Phy reset prob count\n";
}

std::string ShowEncInfoCp::getEnclStatusLegend()
{
    return oemWording ? "Slot=Bay Index | Temperature=Temperature in Degree Celsius\n"
                      : "Slot=Slot Index | Temperature=Temperature in Degree Celsius\n";
}

int ShowEncInfoCp::getListOfEncls(CpController* controller, json::Array& table)
{
    debugPrint(3, "Entering ShowEncInfoCp::getListOfEncls");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return handleOuput(-1, "Memory allocation failed."), -1;
    ExtEnclList* list = ExtEnclList::getInstance(controller->getController());
    if (list->getEnclCount() == 0 && plainShow_) {
        handleOuput(0, "No Enclosures found");
        return -1;
    }
    for (std::uint8_t i = 0; i < list->getEnclCount(); ++i) {
        EnclRecord* record = nullptr;
        list->getEnclRecord(i, &record);
        const int code = getEnclArrData(record, table, manager, controller);
        // A code of -2 concerns this enclosure alone, so the remaining ones still get their rows;
        // any other failure ends the table.
        if (code != 0 && code != -2)
            return code;
    }
    return 0;
}

// ---- process

int ShowEncInfoCp::lookUp(Run& run)
{
    run.manager = RaidManager::getInstance(run.cp->getController());
    // The comma discards what handleOuput returns and makes the result -1, which is what process
    // tests for. The same pattern is used in the other early refusals.
    if (run.manager == nullptr)
        return handleOuput(-1, "Memory allocation failed"), -1;
    if (run.manager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr)
        return handleOuput(-1, "Failed to Communicate with the Controller"), -1;
    // chooseForm decides on this value whether status is allowed, so it must be read before the
    // form is chosen.
    run.adapter->getOem(&run.oem);
    debugPrint(4, "Entering ShowEncInfoCp::process oem=%d", static_cast<int>(run.oem));
    run.ctrl = getCurrentCtrlNumber();
    return 0;
}

int ShowEncInfoCp::chooseForm(Run& run, const OptionQuery& options)
{
    // The first match wins, in the order all, status, PHY counters, plain. If all and status are
    // both given, the detailed form is shown, and the extended option counts only together with
    // status.
    if (options.getTokenCount(TOKEN_ALL) > 0) {
        run.showAll = true;
    } else if (options.getTokenCount(TOKEN_STATUS) > 0) {
        // The refusal covers the status form alone; the other three forms do not look at the OEM
        // value.
        if (run.oem == kOemRefusingStatus)
            return handleOuput(-1, "Unsupported command"), -1;
        run.status = true;
        run.extended = options.getTokenCount(TOKEN_EXTENDED) > 0;
    } else if (options.getTokenCount(TOKEN_PHY_ERROR_COUNTERS) > 0) {
        run.phyCounters = true;
    } else {
        plainShow_ = true;
    }
    return 0;
}

int ShowEncInfoCp::selectEnclosures(Run& run, const OptionQuery& options, bool* done)
{
    const int count = options.getTokenCount(TOKEN_OBJ_ENCLOSURE);
    // The count is tested first so that the value at index 0 is read only when an enclosure option
    // exists.
    run.allEnclosures = count > 0 && getKeyValueInt(options.getKeyValue(TOKEN_OBJ_ENCLOSURE, 0)) == kAllNumbers;
    run.table = ExtEnclList::getInstance(run.cp->getController());
    // Tables that could not be read are no answer: not "not found", not
    // "none".
    int status = run.table->EnclosureCompleteList(run.cp->getController());
    if (status == 0)
        status = run.table->extractEnclosureList(run.cp->getController(), run.phyCounters ? 1 : 0);
    // done, not the return value, tells process to finish here: it is set for unread tables and
    // also for /eall with no enclosures, which is reported with status 0.
    if (status != 0) {
        *done = true;
        return handleOuput(status, kEnclosuresUnread);
    }
    run.ids.reset(new ArrayList<unsigned short>(4));
    for (int i = 0; i < count; ++i)
        run.ids->add(static_cast<unsigned short>(getKeyValueInt(options.getKeyValue(TOKEN_OBJ_ENCLOSURE, i))));
    // Named IDs are not checked here; showEnclosure reports a missing one when its turn comes.
    if (!run.allEnclosures)
        return 0;
    // The first entry is the 500 that /eall carries. Left in the list, it would be looked up as if
    // it were a device ID.
    run.ids->remove(0);
    if (run.table->getEnclCount() == 0) {
        *done = true;
        return handleOuput(0, "No Enclosure Found!");
    }
    // The IDs for /eall come from this list, whereas showEnclosure looks each of them up in the
    // complete list.
    for (std::uint8_t i = 0; i < run.table->getEnclCount(); ++i) {
        std::uint16_t id = 0;
        run.table->getEnclDeviceId(i, &id);
        run.ids->add(id);
    }
    return 0;
}

int ShowEncInfoCp::showList(Run& run, EnclRecord* record, bool* stop)
{
    debugPrint(3, "Entering ShowEncInfoCp::process processing EnclShow");
    // For /eall the first call builds the table of all enclosures and sets stop, so with three
    // enclosures the loop in process runs once and still gives three rows. For named enclosures
    // each call adds to the shared responseArray.
    int code = run.allEnclosures ? getListOfEncls(run.cp, run.listTable)
                                 : getEnclArrData(record, *responseArray, run.manager, run.cp);
    // Comes only from the read of a named enclosure, since getListOfEncls passes over -2 itself.
    // The run is marked as failed and the next ID follows.
    if (code == -2) {
        run.failed = true;
        return 0;
    }
    if (code != 0) {
        *stop = true;
        return code;
    }
    if (run.allEnclosures) {
        *responseArray = run.listTable;
        *stop = true;
    }
    // Written again after each named enclosure so that "Properties" holds the rows gathered so
    // far: one after the first, two after the second.
    if (!responseArray->Empty()) {
        (*responseData)["Properties"] = json::UnknownElement(*responseArray);
        run.propertiesAdded = true;
    }
    return 0;
}

int ShowEncInfoCp::showAll(Run& run, EnclRecord* record)
{
    debugPrint(3, "Entering ShowEncInfoCp::process processing EnclShowall");
    json::Object properties;
    int code = getEnclObjData(record, properties, run.manager, run.cp);
    // Local rows, unlike the shared responseArray of the plain table, keep each enclosure's row
    // inside its own block. Nothing reaches the response until both reads have succeeded, so a
    // failure leaves no half-filled block.
    json::Array rows;
    if (code == 0)
        code = getEnclArrData(record, rows, run.manager, run.cp);
    if (code == -2) {
        run.failed = true;
        return 0;
    }
    if (code != 0)
        return code;
    properties["Properties"] = json::UnknownElement(rows);
    (*responseData)[sectionTitle(run.ctrl, record->deviceId)] = json::UnknownElement(properties);
    if (!rows.Empty())
        run.propertiesAdded = true;
    return 0;
}

void ShowEncInfoCp::showStatus(Run& run, EnclRecord* record)
{
    debugPrint(3, "Entering ShowEncInfoCp::process processing EnclShow status eID=%d connIdx=%d", record->deviceId,
               record->connectorIndex);
    // Stricter than the test for the counters: without a connector index no type or subtype
    // qualifies.
    if (record->connectorIndex == kNoConnector) {
        failureRow(record->deviceId, -1, "Invalid command for requested device type");
        run.failed = true;
        return;
    }
    // The trailing parentheses zero the buffer, so bytes the read does not fill are 0 when the
    // print methods parse it. Its size and the length passed to both reads must stay the same
    // constant.
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kEnclStatusRecordBytes]());
    const int code = run.extended ? GetEnclStatusExFunc(run.ctrl, record->deviceId, kEnclStatusRecordBytes,
                                                        buffer.get(), run.cp)
                                  : GetEnclStatusFunc(run.ctrl, record->deviceId, kEnclStatusRecordBytes,
                                                      buffer.get(), run.cp);
    if (code != 0) {
        failureRow(record->deviceId, code, fwTextOr(code, "Failed to get Enclosure status Information"));
        // Hands the read's code to the run, while the refusals before and after only set the
        // failed flag.
        run.fail(code);
        return;
    }
    json::Object status;
    if (run.extended)
        PrintEnclStatusEx(buffer.get(), status);
    else
        PrintEnclStatus(buffer.get(), status);
    // Without this test an enclosure that yielded no status would appear as an empty block; it
    // gets a failure row instead.
    if (status.Empty()) {
        failureRow(record->deviceId, -1, "Could not retrieve Extended enclosure status.");
        run.failed = true;
        return;
    }
    (*responseData)[sectionTitle(run.ctrl, record->deviceId)] = json::UnknownElement(status);
}

int ShowEncInfoCp::showEnclosure(Run& run, std::uint16_t id, bool* stop)
{
    EnclRecord* record = nullptr;
    // The loop has no early exit, so if two records share the device ID, the later one is used.
    for (std::uint8_t i = 0; i < run.table->getCompleteListCount(); ++i) {
        EnclRecord* candidate = nullptr;
        run.table->getCompleteListRecord(i, &candidate);
        if (candidate->deviceId == id)
            record = candidate;
    }
    // Returning 0 keeps the loop going: with two named enclosures and the first missing, the
    // second is still shown beside the failure row.
    if (record == nullptr) {
        failureRow(id, -1, "Enclosure not found");
        run.failed = true;
        return 0;
    }
    if (plainShow_)
        return showList(run, record, stop);
    if (run.showAll)
        return showAll(run, record);
    if (run.status) {
        showStatus(run, record);
        return 0;
    }
    debugPrint(3,
               "Entering ShowEncInfoCp::process processing EnclShow phyerrorcounters eID=%d type=%d subTyp=%d "
               "connIdx=%d",
               record->deviceId, record->type, record->subtype, record->connectorIndex);
    if (!qualifiesForCounters(*record)) {
        failureRow(record->deviceId, -1, "Invalid command for requested device type");
        run.failed = true;
        return 0;
    }
    showPhyCounters(run, record);
    return 0;
}

void ShowEncInfoCp::addLegend(Run& run)
{
    std::string legend;
    // At most one legend is added, the table's first. A table or counter legend appears even if
    // some enclosures failed, but one failed enclosure is enough to drop the status legend.
    if (run.propertiesAdded)
        legend = getEnclListLegend();
    else if (run.phyRowAdded)
        legend = getPhyErrCntLegend();
    else if (run.status && !run.failed)
        legend = getEnclStatusLegend();
    if (!legend.empty())
        (*responseData)["Legacy Message"] = json::String(legend);
}

int ShowEncInfoCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ShowEncInfoCp::process");
    Run run;
    run.cp = controller;
    if (lookUp(run) != 0)
        return -1;
    OptionQuery options(command->getOptionList());
    if (chooseForm(run, options) != 0)
        return -1;
    bool done = false;
    int code = selectEnclosures(run, options, &done);
    if (done)
        return code;
    // Read once before the loop, because the topology concerns the whole controller; if it fails,
    // no enclosure is tried.
    if (run.phyCounters) {
        debugPrint(3, "Entering ShowEncInfoCp::process getting enclosure topology");
        code = getTopology(controller);
        if (code != 0)
            return handleOuput(code, "Failed to retrieve Phy Error Counters "), code;
    }
    for (std::uint16_t i = 0; i < run.ids->getCount(); ++i) {
        bool stop = false;
        code = showEnclosure(run, run.ids->get(i), &stop);
        // Leaves without the legend and the closing status below, unlike stop, which ends the loop
        // and still reaches both.
        if (code != 0)
            return code;
        if (stop)
            break;
    }
    addLegend(run);
    // The closing status is just 1 or 0; a failure's own code leaves through the return value.
    handleOuput(run.failed ? 1 : 0, "");
    // A form reads either table rows and properties or status and counters,
    // so at most one of the two holds a failure.
    return firstFailureOr(run.firstFailure, tableFailure_);
}

} // namespace quovarn
