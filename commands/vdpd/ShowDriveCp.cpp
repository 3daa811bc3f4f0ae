/*
 * Shows drives in one of five views: details, power-on hours, key id, JBOD or the plain table.
 * process checks the command, selects the drives and passes them one by one to showOne, which
 * fills the per-drive part of a shared Run and picks the view from the options. Views that build a
 * table collect rows in responseArray. The JBOD and plain tables are moved into responseData only
 * at the last drive, so the drives must be handled in order and the last one must be marked.
 */
#include "commands/vdpd/ShowDriveCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"

#include <cstdio>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 15;
constexpr std::uint16_t kJbodState = 0x40;
constexpr std::uint32_t kMsgSelfTestNotice = 0x37240;
constexpr int kTextMode = 2;

// Used for both the section title and its failure text, so the two agree on the wording.
std::string spareWord() { return Resource::getInstance()->getPersonality() == 3 ? "Spare" : "Hot Spare"; }

} // namespace

// What the views share during one command. The first members last for the whole command; the ones
// for the drive at hand are refilled before a view runs.
struct ShowDriveCp::Run {
    const OptionQuery* query = nullptr;
    bool allSlots = false;
    std::uint8_t code = 0;
    // Set when details went straight into responseData. They leave responseArray empty, and
    // process would otherwise report that no JBODs are configured.
    bool jbodDetails = false;
    // Kept from drive to drive: the JBOD list is written at the last drive, which may not be a
    // JBOD and then has no legend of its own.
    std::string legend;
    // The drive at hand.
    PhysicalDevice* pd = nullptr;
    std::string name;
    bool epd = false;
    std::uint16_t state = 0;
    bool last = false;

    void keep(int status)
    {
        noteFirstFailure(code, status);
    }
};

CommandProcessor* ShowDriveCp::create(std::uint16_t kind) { return createForCorvane<ShowDriveCp>(kind); }

ArrayList<unsigned short>* ShowDriveCp::getTokenList() { return cpidTokenList(kCpid); }

ShowDriveCp::ShowDriveCp() { *operationNameText = "Show Drive Information"; }

int ShowDriveCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ShowDriveCp::process");
    // Tested first because the option list is read through command right after.
    if (command == nullptr)
        return handleOuput(-1, "");
    OptionQuery query(command->getOptionList());
    Run run;
    run.query = &query;
    // Has to be set before securityEnabled and selectDrives, which both work through this member.
    currentRaidManager = RaidManager::getInstance(controller->getController());
    if (currentRaidManager == nullptr)
        return handleOuput(-1, "Memory Allocation Failed.");
    if (vdpd::has(query, parser::TOKEN_KEYID) && !securityEnabled())
        return handleOuput(-1, "On Controller " + std::to_string(getCurrentCtrlNumber()) + ", Security is disabled.");

    ArrayList<PhysicalDevice*> drives(4);
    // result is filled only when selectDrives returns false, and its document has then been
    // printed already.
    if (int result = 0; !selectDrives(controller, command, &drives, &result))
        return result;
    run.allSlots = vdpd::value(query, parser::TOKEN_OBJ_SLOT) == vdpd::kAllObjects;
    // Rows left by the selection fail the command with 255, even if the drives found are shown
    // without error.
    run.code = detailedStatus->Empty() ? 0 : 255;
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        run.pd = drives.get(i);
        // Among three drives this is true for index 2 only, where i + 1 equals the count.
        run.last = i + 1 == drives.getCount();
        showOne(run);
    }
    std::string description;
    // Said only when neither a row nor a detailed display came out of the JBOD view.
    if (vdpd::has(query, parser::TOKEN_JBOD) && responseArray->Empty() && !run.jbodDetails)
        description = "No JBODs have been configured";
    return handleOuput(run.code, description);
}

// An adapter that cannot be had, or that leaves the flag alone, counts as security disabled, so
// the key-id form is then refused.
bool ShowDriveCp::securityEnabled()
{
    Adapter* adapter = nullptr;
    bool enabled = false;
    if (currentRaidManager->getAdapter(&adapter) == 0 && adapter != nullptr)
        adapter->isSecurityEnabled(&enabled);
    return enabled;
}

// Fills the drive list; false when the run ends here with *result.
bool ShowDriveCp::selectDrives(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives,
                               int* result)
{
    // A drive list the firmware does not give is a failure, not an empty
    // selection.
    ArrayList<PhysicalDevice*>* all = nullptr;
    // Only the status is used here; the selection below gets the drives through its own call.
    if (int status = currentRaidManager->getPdList(&all); status != 0) {
        // A status without a description falls back to a fixed text. The code is the low byte, so
        // -1 ends as 255.
        const std::string text = getfwerrordescription(status);
        *result = handleOuput(status & 0xFF, text.empty() ? std::string("Failed to get drive information") : text);
        return false;
    }
    const int found = extractDriveList(controller, command, drives, nullptr);
    if (found == 0)
        return true;
    // The selection printed the failure of an enclosure read with its code;
    // a selection that found nothing is answered, and ends, as a success.
    if (found != -1) {
        *result = found;
        return false;
    }
    *result = handleOuput(0, "No drive found!");
    return false;
}

void ShowDriveCp::showOne(Run& run)
{
    PhysicalDevice* pd = run.pd;
    // Starts false for each drive, so a query that does not set it leaves the drive treated as not
    // EPD.
    bool epd = false;
    pd->isPdEpd(&epd);
    run.epd = epd;
    // Cleared first, or a failed state query would leave the previous drive's state and could turn
    // this drive into a JBOD in jbodRow.
    run.state = 0;
    pd->getFwState(&run.state);
    run.name = vdpd::driveName(getCurrentCtrlNumber(), pd);
    const OptionQuery& q = *run.query;
    // The order decides when several options are given: all wins over power-on hours, then key id,
    // then jbod.
    if (vdpd::has(q, parser::TOKEN_ALL))
        detailRows(run);
    else if (vdpd::has(q, parser::TOKEN_POH))
        powerOnHours(run);
    else if (vdpd::has(q, parser::TOKEN_KEYID))
        keyId(run);
    else if (vdpd::has(q, parser::TOKEN_JBOD))
        jbodRow(run);
    else
        tableRow(run);
}

void ShowDriveCp::detailRows(Run& run)
{
    const int status = run.pd->PdInfoDetail(*responseData);
    // The extra section is asked for only from a global or dedicated hot spare. If it fails, the
    // early return keeps the drive to a single status row.
    if (run.pd->isGlobalHSP() != 0 || run.pd->isDedicatedHSP() != 0) {
        json::Object spare;
        const int spareStatus = run.pd->getSpareInfo(&spare);
        if (spareStatus != 0) {
            crtDtldStatusForPd(run.name, "Failed to get " + spareWord() + " Information", spareStatus);
            run.keep(spareStatus);
            return;
        }
        (*responseData)["Drive " + run.name + " " + spareWord() + " Information"] = spare;
    }
    crtDtldStatusForPd(run.name, "-", status);
    run.keep(status);
}

void ShowDriveCp::powerOnHours(Run& run)
{
    *operationNameText = "Show Drive's Accumulated power on hours Info";
    const bool skipSelfTest = vdpd::has(*run.query, parser::TOKEN_IGNORESELFTEST);
    // The notice is printed only in text mode and only when the self-test is not skipped; the same
    // flag goes on to the read below.
    if (!skipSelfTest && getOutputMode() == kTextMode)
        printMessage(kMsgSelfTestNotice);
    std::uint64_t hours = 0;
    std::string error;
    const int status = run.pd->getPDPowerOnHours(&hours, &error, skipSelfTest);
    if (status != 0) {
        run.keep(status);
        // The text returned by the read is preferred; the firmware message stands in only when
        // there is none.
        if (error.empty()) {
            char text[256] = {};
            getFWErrorMsg(status, text);
            error = text;
        }
        crtDtldStatusForPd(run.name, error, status);
        return;
    }
    json::Object row;
    row["Drive-ID"] = json::TrivialType_T<std::string>(run.name);
    row["POH"] = json::TrivialType_T<long>(static_cast<long>(hours));
    responseArray->Insert(json::UnknownElement(row));
    crtDtldStatusForPd(run.name, "-", 0);
}

void ShowDriveCp::keyId(Run& run)
{
    // 257 zeroed bytes, so a key id of up to 256 characters still has its terminating null.
    std::unique_ptr<char[]> text(new char[257]());
    const int status = run.pd->getKeyID(text.get());
    if (status != 0) {
        run.keep(status);
        char message[256] = {};
        getFWErrorMsg(status, message);
        crtDtldStatusForPd(run.name, message, status);
        return;
    }
    json::Object row;
    row["Drive-ID"] = json::TrivialType_T<std::string>(run.name);
    row["Key-ID"] = json::TrivialType_T<std::string>(text.get());
    responseArray->Insert(json::UnknownElement(row));
    crtDtldStatusForPd(run.name, "-", 0);
}

// Four cases: an EPD drive with its virtual disk in detail, the same as a table row, a drive that
// is not EPD but is in the JBOD state, and a drive that is no JBOD. The last is passed over
// silently when all slots were asked for, and is a failure when slots were named.
void ShowDriveCp::jbodRow(Run& run)
{
    *operationNameText = "Show JBOD Information";
    VirtualDisk* vd = nullptr;
    run.pd->getPdVdConfig(&vd);
    const KeyValue* option = run.query->getKeyValue(parser::TOKEN_JBOD, 0);
    // Details are asked for by the value "1" of the jbod option; without it the view stays a
    // table.
    const bool details = option != nullptr && option->getValue() == "1";
    json::Object row;
    if (run.epd && vd != nullptr && details) {
        run.jbodDetails = true;
        const int status = vd->getJbodDetldInfo(responseData) & 0xFF;
        crtDtldStatusForPd(run.name, "-", status);
        run.keep(status);
    } else if (run.epd && vd != nullptr) {
        const int status = vd->getEpdInfo(&row) & 0xFF;
        run.legend = vd->getEpdTableLegend(0);
        responseArray->Insert(json::UnknownElement(row));
        run.keep(status);
        crtDtldStatusForPd(run.name, "-", status);
    } else if (run.state == kJbodState && !run.epd) {
        const int status = run.pd->PdJbodInfo(row) & 0xFF;
        run.legend = run.pd->getJbodTableLegend();
        responseArray->Insert(json::UnknownElement(row));
        crtDtldStatusForPd(run.name, "-", status);
        run.keep(status);
    } else if (!run.allSlots) {
        // The row shows -1 while the command's code gets 255, which is the same value in one byte.
        crtDtldStatusForPd(run.name, "Drive is not a JBOD", -1);
        noteFirstFailure(run.code, 255);
    }
    // Stands after all the cases and not inside one, because the last drive has to write the list
    // even if it added no row itself.
    if (run.last && !responseArray->Empty()) {
        (*responseData)["JBOD List"] = *responseArray;
        responseData->Insert(
            json::Object::Member(json::Object::kLegacyMessage, json::TrivialType_T<std::string>(run.legend)));
    }
}

void ShowDriveCp::tableRow(Run& run)
{
    json::Object row;
    const int status = run.pd->PdInfo(row);
    // The row is added even when the read failed; its status row carries the failure.
    responseArray->Insert(json::UnknownElement(row));
    crtDtldStatusForPd(run.name, "-", status);
    run.keep(status);
    // Written once, when the rows of all drives are in; the legend comes from the last drive.
    if (run.last) {
        (*responseData)["Drive Information"] = *responseArray;
        responseData->Insert(json::Object::Member(json::Object::kLegacyMessage,
                                                  json::TrivialType_T<std::string>(run.pd->getPdTableLegend())));
    }
}

} // namespace quovarn
