/*
 * Stops, pauses or resumes background operations on the selected drives. The three processors
 * differ only in the Verb they pass to run(), which prepares the controller, visits each object
 * and prints one closing text. What is done to an object comes from tables: the first row whose
 * option is present supplies the queries, the action and the words, and the remaining rows are
 * skipped. Results gather in a shared Frame, so a failure on one object does not keep the next
 * from being tried.
 */
#include "commands/vdset/StopVdOps.h"

#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

namespace quovarn {
namespace {

using parser::OptionQuery;
namespace tk = parser;

std::string message(int id) { return Resource::getInstance()->getMessage(id); }

// One stop branch: the in-progress query, the validity query and the action.
struct StopBranch {
    int token;
    const char* name;
    int (VirtualDisk::*inProgress)(std::uint8_t*);
    const char* queryFailed;
    const char* notRunning;
    int (VirtualDisk::*valid)(std::uint8_t*); // null: no validity query
    const char* validFailed;
    // With no validity query, a text here still asks for the separate secure erase check. Null in
    // both means that no permission is checked.
    const char* notPossible;
    int (VirtualDisk::*action)();
    const char* actionFailed;
};

// BGI has no stop call of its own in this table and uses stopCC(), as the consistency check does.
// It also leaves out both permission fields, so being in progress is enough. ERASE gives only the
// text and so takes the secure erase check.
const StopBranch kStopBranches[] = {
    {tk::TOKEN_INIT, "INIT", &VirtualDisk::isFGIInProgress, "Failed to stop Init", "Init not in progress",
     &VirtualDisk::isVdValidToStopInit, "Failed to stop INIT", "Stop Init not possible", &VirtualDisk::stopInit,
     "Failed to stop Init"},
    {tk::TOKEN_CC, "CC", &VirtualDisk::isCCInProgress, "Failed to stop CC", "CC not in progress",
     &VirtualDisk::isVdValidToStopCC, "Failed to stop CC", "Stop CC not possible", &VirtualDisk::stopCC,
     "Failed to stop CC"},
    {tk::TOKEN_BGI, "BGI", &VirtualDisk::isBGIInProgress, "Failed to stop BGI", "BGI not in progress", nullptr,
     nullptr, nullptr, &VirtualDisk::stopCC, "Failed to stop BGI"},
    {tk::TOKEN_ERASE, "ERASE", &VirtualDisk::isERASEInProgress, "Failed to stop ERASE", "ERASE not in progress",
     nullptr, nullptr, "Stop ERASE not possible", &VirtualDisk::stopSecureErase, "Failed to stop ERASE"},
};

// One pause or resume branch.
struct ControlBranch {
    int token;
    const char* name;
    const char* failed;
    const char* notPossible;
};

const ControlBranch kPauseBranches[] = {{tk::TOKEN_CC, "CC", "Failed to Pause CC", "Pause CC not possible"},
                                        {tk::TOKEN_BGI, "BGI", "Failed to Pause BGI", "Pause BGI not possible"}};
const ControlBranch kResumeBranches[] = {{tk::TOKEN_CC, "CC", "Failed to Resume CC", "Resume CC not possible"},
                                         {tk::TOKEN_BGI, "BGI", "Failed to resume BGI", "Resume BGI not possible"}};

} // namespace

CommandProcessor* StopVdOpCp::create(std::uint16_t kind) { return createForCorvane<StopVdOpCp>(kind); }
ArrayList<unsigned short>* StopVdOpCp::getTokenList() { return cpidTokenList(38); }
int StopVdOpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering StopVdOpCp::process");
    return run(controller, command, Verb::Stop);
}

CommandProcessor* SuspendVdOpCp::create(std::uint16_t kind) { return createForCorvane<SuspendVdOpCp>(kind); }
ArrayList<unsigned short>* SuspendVdOpCp::getTokenList() { return cpidTokenList(39); }
int SuspendVdOpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SuspendVdOpCp::process");
    return run(controller, command, Verb::Pause);
}

CommandProcessor* ResumeVdOpCp::create(std::uint16_t kind) { return createForCorvane<ResumeVdOpCp>(kind); }
ArrayList<unsigned short>* ResumeVdOpCp::getTokenList() { return cpidTokenList(40); }
int ResumeVdOpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ResumeVdOpCp::process");
    return run(controller, command, Verb::Resume);
}

// Returns 0 when nothing is configured, as there was no work that could fail; every other failed
// preparation returns -1.
int VdOpControlCp::run(CpController* controller, CmdObject* command, Verb verb)
{
    OptionQuery q(command->getOptionList());
    Frame f;
    if (!prepare(controller, q, verb, f))
        return f.nothingConfigured ? 0 : -1;
    // The JBOD wording is used only for a stop; pause always speaks of a virtual drive and resume
    // has a fixed text.
    const std::string invalid =
        verb == Verb::Resume ? std::string("Invalid VD number") : message(f.isVd || verb != Verb::Stop ? 90 : 92);
    for (int i = 0; i < f.count; ++i) {
        VirtualDisk* vd = chooseObject(q, f, i, invalid);
        if (vd == nullptr)
            continue;
        if (verb == Verb::Stop)
            stopOne(q, f, vd);
        else
            pauseOrResumeOne(q, f, vd, verb == Verb::Resume);
    }
    // On failure the description already belongs to the failing step, so the success text must not
    // replace it.
    if (!f.failed)
        f.description = endText(verb, f);
    legendOnFailure(f);
    handleOuput(f.failed ? 1 : 0, f.description);
    return f.result();
}

// Opens the controller, checks support, reads the drive count and selects the objects, in that
// order, since each step relies on the one before. A failure prints its own text, so run() only
// has to return.
bool VdOpControlCp::prepare(CpController* controller, const OptionQuery& q, Verb verb, Frame& f)
{
    const bool stop = verb == Verb::Stop;
    const char* word = stop ? "Stop" : verb == Verb::Pause ? "Pause" : "Resume";
    const std::string noManager =
        stop ? "Memory allocation Failed" : verb == Verb::Pause ? "Memory Allocation Failed" : "Resume Operation failed";
    const std::string failed = std::string(word) + " Operation failed";
    RaidManager* manager = openManager(controller, noManager, failed, stop);
    if (manager == nullptr)
        return false;
    // Stopping needs no special firmware support, so this query is made for pause and resume only.
    // The first branch reports a query that failed, the second a clear answer of no.
    if (!stop) {
        Adapter* adapter = nullptr;
        manager->getAdapter(&adapter);
        bool supported = false;
        const int s = adapter->isSuspendResumeBGOpsSupported(&supported);
        debugPrint(4, "SuspendVdOpCp::process supportedSRdBGOps=%d retCode=%d", supported ? 1 : 0, s);
        if (s != 0) {
            const std::string text = getfwerrordescription(s);
            handleOuput(-1, !text.empty() ? text
                                          : verb == Verb::Pause ? "Failed to Communicate with the Controller"
                                                                : "Resume Operation failed");
            return false;
        }
        if (!supported) {
            handleOuput(-1, "Not supported by FW");
            return false;
        }
    }
    std::uint8_t vdCount = 0;
    if (int s = manager->getVdCount(&vdCount); s != 0) {
        const std::string text = getfwerrordescription(s);
        // A stop shows the firmware's own code, while pause and resume show -1; the text is chosen
        // the same way for all three.
        handleOuput(stop ? s : -1, text.empty() ? failed : text);
        return false;
    }
    return selectObjects(controller, q, word, vdCount, failed, f);
}

// Asks first whether the operation is running, then whether it may be stopped, and only then acts.
// The order lets the user see "not in progress" instead of a less exact "not possible".
void VdOpControlCp::stopOne(const OptionQuery& q, Frame& f, VirtualDisk* vd)
{
    for (const StopBranch& b : kStopBranches) {
        if (!vdpd::has(q, b.token))
            continue;
        // Set before the first query so that failures are recorded under the right name too;
        // endText() reads it later.
        f.operation = b.name;
        std::uint8_t running = 0;
        if (failedCall(f, (vd->*b.inProgress)(&running), b.queryFailed))
            return;
        debugPrint(4, "StopVdOpCp::process is%sInProgress prog=%d retVal=%d", b.name, running, f.lastStatus);
        if (running == 0)
            return fail(f, -1, b.notRunning);
        // INIT and CC have a query and take this path. ERASE has none but does have a text, so it
        // goes to the check below, and BGI fails both conditions and goes straight to the action.
        if (b.valid != nullptr) {
            std::uint8_t valid = 0;
            if (failedCall(f, (vd->*b.valid)(&valid), b.validFailed))
                return;
            if (valid == 0)
                return fail(f, -1, b.notPossible);
        } else if (b.notPossible != nullptr && vd->isStopSecureEraseAllowed() == 0) {
            return fail(f, -1, b.notPossible);
        }
        if (!failedCall(f, (vd->*b.action)(), b.actionFailed))
            succeed(f);
        // Ends after one row, so a command with both INIT and CC stops only the initialisation.
        return;
    }
}

// Makes no query about progress: the validity call alone decides whether the action may run. As in
// stopOne(), only the first matching row is used, so CC comes before BGI.
void VdOpControlCp::pauseOrResumeOne(const OptionQuery& q, Frame& f, VirtualDisk* vd, bool resume)
{
    for (const ControlBranch& b : resume ? kResumeBranches : kPauseBranches) {
        if (!vdpd::has(q, b.token))
            continue;
        f.operation = b.name;
        std::uint8_t valid = 0;
        const int s = resume ? vd->validToResumeCCBGI(&valid) : vd->validToSuspendCCBGI(&valid);
        if (failedCall(f, s, b.failed, -1))
            return;
        if (valid == 0)
            return fail(f, -1, b.notPossible);
        if (!failedCall(f, resume ? vd->resumeCCBGI() : vd->suspendCCBGI(), b.failed, -1))
            succeed(f);
        return;
    }
}

// Used only when nothing failed. A matched option gives, for example, "Pause CC Operation
// Success"; an empty operation falls through to a general text for each verb.
std::string VdOpControlCp::endText(Verb verb, const Frame& f) const
{
    const char* word = verb == Verb::Stop ? "Stop" : verb == Verb::Pause ? "Pause" : "Resume";
    if (!f.operation.empty())
        return std::string(word) + " " + f.operation + " Operation Success";
    if (verb == Verb::Pause)
        return message(114);
    if (verb == Verb::Resume)
        return "Resume VD Operation Success";
    // No object reached an operation: the stop's own success text.
    return "Stop " + std::string(f.isVd ? (Resource::getInstance()->getPersonality() == 3 ? "LD" : "VD") : "JBOD") +
           " Operation Success";
}

} // namespace quovarn
