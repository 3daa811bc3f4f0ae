/*
 * Starts one background operation (initialisation, consistency check, erase or migration) on each
 * selected drive and reports the outcome. process() opens the controller and selects the objects
 * through prepare(), then runs the handler of the first operation option it finds for each object.
 * Handlers query whether the operation is allowed before they start it, and record the result in
 * the shared Run, where a plain failure lets the next object go on. Migration can also end the
 * whole command by setting ended, which stops the loop and bypasses finish(). Otherwise finish()
 * writes the closing text and returns the combined result.
 */
#include "commands/vdset/StartVdOpCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "commands/vdset/VdSetWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

#include <cstdio>

namespace quovarn {
namespace {

using parser::OptionQuery;
namespace tk = parser;

// A bit in the first byte of the progress data; erase() refuses to start a second erase while it
// is set.
constexpr std::uint8_t kEraseRunning = 0x10;
// getProgress() receives just a pointer, so the buffer in erase() has to be large enough by
// itself.
constexpr std::size_t kLdProgressBytes = 36;
constexpr std::uint8_t kRaid1E = 17;
// One digit for each bit of the byte that erasePattern() builds; a ninth would push the first one
// out.
constexpr std::size_t kPatternDigits = 8;

std::string message(int id) { return Resource::getInstance()->getMessage(id); }
bool legacyWords() { return Resource::getInstance()->getPersonality() == 3; }
// The verb form, used while a migration is checked. reconWord() names the same operation once it
// is started, and under personality 3 both give the same word.
std::string migrateWord() { return legacyWords() ? "Transformation" : "Migrate"; }
std::string reconWord() { return legacyWords() ? "Transformation" : "Reconstruction"; }

// The pattern must hold exactly one %s and no other conversion. Text beyond 159 characters is cut
// off by snprintf, not written past the buffer.
std::string withWord(const char* pattern, const std::string& word)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, word.c_str());
    return text;
}

} // namespace

CommandProcessor* StartVdOpCp::create(std::uint16_t kind) { return createForCorvane<StartVdOpCp>(kind); }
ArrayList<unsigned short>* StartVdOpCp::getTokenList() { return cpidTokenList(37); }

int StartVdOpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering StartVdOpCp::process");
    OptionQuery q(command->getOptionList());
    Run r;
    // Stays -1 unless prepare() writes to it, so its early failures need no assignment of their
    // own.
    int result = -1;
    if (!prepare(controller, q, r, &result))
        return result;
    for (int i = 0; i < r.count && !r.ended; ++i) {
        VirtualDisk* vd = chooseObject(q, r, i, message(r.isVd ? 90 : 92));
        if (vd == nullptr)
            continue;
        // The order decides when several operation options are present: INIT comes before CC, then
        // ERASE, then MIGRATE, and only one of them runs for an object. With none of them,
        // operation stays empty and finish() uses its general text.
        if (vdpd::has(q, tk::TOKEN_INIT))
            init(q, r, vd);
        else if (vdpd::has(q, tk::TOKEN_CC))
            consistencyCheck(q, r, vd);
        else if (vdpd::has(q, tk::TOKEN_ERASE))
            erase(q, r, vd);
        else if (vdpd::has(q, tk::TOKEN_MIGRATE))
            migrate(controller, q, r, vd);
    }
    // The code that ended the command is handed over together with the first failure recorded for
    // an earlier object.
    if (r.ended)
        return firstFailureOr(r.firstFailure, r.endResult);
    return finish(r);
}

bool StartVdOpCp::prepare(CpController* controller, const OptionQuery& q, Run& r, int* result)
{
    RaidManager* manager = openManager(controller, "Memory Allocation Failed",
                                       "Failed to communicate with the controller", true);
    if (manager == nullptr)
        return false;
    std::uint8_t vdCount = 0;
    if (int s = manager->getVdCount(&vdCount); s != 0) {
        const std::string text = getfwerrordescription(s);
        // The firmware's code goes to the output, while the command itself still returns -1.
        handleOuput(s, text.empty() ? "Start Operation failed" : text);
        return false;
    }
    const bool vdNamed = vdpd::has(q, tk::TOKEN_OBJ_VD);
    // An empty configuration is not an error: the command then returns 0. Any other failed
    // selection returns -1.
    if (!selectObjects(controller, q, "Start", vdCount, message(vdNamed ? 100 : 102), r)) {
        *result = r.nothingConfigured ? 0 : -1;
        return false;
    }
    *result = 0;
    return true;
}

// A text already in the description wins, so the more specific reason found earlier is the one
// shown. The caller must still return by itself, since this only marks the Run.
void StartVdOpCp::endCommand(Run& r, const std::string& text)
{
    if (r.description.empty())
        r.description = text;
    handleOuput(-1, r.description);
    r.ended = true;
    r.endResult = -1;
}

// ---------------------------------------------------------------- init and cc

void StartVdOpCp::init(const OptionQuery& q, Run& r, VirtualDisk* vd)
{
    r.operation = "INIT";
    std::uint8_t valid = 0;
    if (failedCall(r, vd->isVdValidToStartInit(&valid), "Failed to start INIT"))
        return;
    if (valid == 0)
        return fail(r, -1, "Start FGI not possible");
    // Comes after the cheap validity query and before either start call, because initialising
    // would destroy an OS or file system found on the drive.
    if (!noOsOrForced(q, r, vd, "Failed to start INIT"))
        return;
    if (vdpd::has(q, tk::TOKEN_FULL)) {
        if (failedCall(r, vd->isVdValidToFullFGInit(&valid), "Failed to start Full INIT"))
            return;
        if (valid == 0)
            return fail(r, -1, "Start FGI not possible");
        if (!failedCall(r, vd->startFullInit(), "Failed to start Init"))
            succeed(r);
        return;
    }
    if (!failedCall(r, vd->startFastInit(), "Failed to start Init"))
        succeed(r);
}

// Whether the drive may be initialised or erased: it holds no OS or file
// system, or force says to go on. A scan that could not read the drive
// tells neither: its code is the answer, unless forced.
bool StartVdOpCp::noOsOrForced(const OptionQuery& q, Run& r, VirtualDisk* vd, const char* failure)
{
    std::uint8_t found = 0;
    // The scan runs even when force is given; force only means that neither its status nor its
    // finding is used.
    const int status = vd->checkOS(&found);
    if (vdpd::has(q, tk::TOKEN_FORCE))
        return true;
    if (failedCall(r, status, failure))
        return false;
    if (found != 0) {
        fail(r, -1, message(r.isVd ? 55 : 57));
        return false;
    }
    return true;
}

void StartVdOpCp::consistencyCheck(const OptionQuery& q, Run& r, VirtualDisk* vd)
{
    r.operation = "CC";
    std::uint8_t valid = 0;
    if (failedCall(r, vd->isVdValidToStartCC(&valid), "Failed to start CC"))
        return;
    if (valid == 0)
        return fail(r, -1, "Start CC not possible");
    std::uint8_t consistent = 0;
    if (failedCall(r, vd->getConsistentState(&consistent), "Failed to start CC"))
        return;
    // A drive that was never made consistent is refused, as there is no agreed state to check
    // against; force overrides this.
    if (consistent == 0 && !vdpd::has(q, tk::TOKEN_FORCE))
        return fail(r, -1, "VD not Initialized");
    if (!failedCall(r, vd->startCC(), "Failed to start CC"))
        succeed(r);
}

// ---------------------------------------------------------------- erase

bool StartVdOpCp::erasePattern(const OptionQuery& q, Run& r, int token, const char* name, std::uint8_t* pattern)
{
    const parser::KeyValue* option = q.getKeyValue(token, 0);
    // A missing option is no error: the caller's pattern keeps its initial 0.
    if (option == nullptr)
        return true;
    const std::string digits = option->getValue();
    if (digits.size() > kPatternDigits) {
        fail(r, -1, "Erase pattern exceeds 8 bits");
        return false;
    }
    std::uint8_t value = 0;
    for (char c : digits) {
        // Only binary digits make a pattern; anything else would be folded
        // into a value the user did not write.
        if (c != '0' && c != '1') {
            fail(r, -1, std::string("Invalid binary pattern ") + name);
            return false;
        }
        // Shifts the earlier digits up and adds the new one, so "101" goes 1, 2, 5. Eight ones
        // give 255, the most a byte holds, which is why the length is checked before the loop. An
        // empty value skips the loop and gives 0.
        value = static_cast<std::uint8_t>(2 * value + (c - '0'));
    }
    *pattern = value;
    return true;
}

// All checks, including both patterns, are done before the start call, so a refused pattern leaves
// the drive untouched. The order also decides which reason the user sees: an erase already running
// is reported before a lack of permission.
void StartVdOpCp::erase(const OptionQuery& q, Run& r, VirtualDisk* vd)
{
    r.operation = "ERASE";
    std::uint8_t progress[kLdProgressBytes] = {};
    // An erase is not started on a drive whose progress could not be read.
    if (failedCall(r, vd->getProgress(progress), "Failed to start ERASE"))
        return;
    if ((progress[0] & kEraseRunning) != 0)
        return fail(r, -1, "Erase in progress");
    // The allowed operations that cannot be read say nothing of the erase.
    std::uint8_t allowed = 0;
    if (failedCall(r, vd->isVdValidToStartErase(&allowed), "Failed to start ERASE"))
        return;
    if (allowed == 0)
        return fail(r, -1, "Start ERASE not possible");
    // The status is not looked at, but state starts at the very value that is refused, so a read
    // that leaves it alone stops the erase.
    std::uint8_t state = 0;
    vd->getState(&state);
    if (state == 0)
        return fail(r, -1, "Invalid VD state");
    // -1 means that no erase type was named. If several are present the first in this chain wins.
    // The largest, 128, still fits the byte it is cast to below.
    int type = -1;
    if (vdpd::has(q, tk::TOKEN_SIMPLE))
        type = 0;
    else if (vdpd::has(q, tk::TOKEN_NORMAL))
        type = 1;
    else if (vdpd::has(q, tk::TOKEN_THOROUGH))
        type = 2;
    else if (vdpd::has(q, tk::TOKEN_STANDARD))
        type = 128;
    if (type < 0)
        return fail(r, -1, "Invalid Erase option");
    std::uint8_t patternA = 0, patternB = 0;
    if (!erasePattern(q, r, tk::TOKEN_ERASEPATTERN_A, "A", &patternA) ||
        !erasePattern(q, r, tk::TOKEN_ERASEPATTERN_B, "B", &patternB))
        return;
    // Left until last because force may skip its outcome, whereas none of the checks above can be
    // forced.
    if (!noOsOrForced(q, r, vd, "Failed to start ERASE"))
        return;
    if (!failedCall(r, vd->startSecureErase(static_cast<std::uint8_t>(type), 0, patternA, patternB),
                    "Failed to start ERASE"))
        succeed(r);
}

// ---------------------------------------------------------------- migrate

void StartVdOpCp::migrate(CpController* controller, const OptionQuery& q, Run& r, VirtualDisk* vd)
{
    r.operation = migrateWord();
    ArrayList<PhysicalDevice*> members(32);
    currentRaidManager->getPdListInLd(&members, r.number);
    std::uint8_t valid = 0;
    r.note(vd->isVdValidToStartRecon(&valid));
    if (r.lastStatus != 0)
        return fail(r, r.lastStatus, getfwerrordescription(r.lastStatus));
    if (valid == 0)
        return fail(r, -1, withWord("Start %s not possible.", migrateWord()));
    std::uint16_t blockSize = 0;
    if (vdpd::has(q, tk::TOKEN_DG)) {
        for (std::uint16_t i = 0; i < members.getCount(); ++i) {
            // Starts true so that a member which does not answer is passed over. The first member
            // known to be present supplies the block size that added drives are compared with.
            bool missing = true;
            members.get(i)->isPdMissing(&missing);
            if (!missing) {
                members.get(i)->getBlockSize(&blockSize);
                break;
            }
        }
    }
    // The listed drives can belong to one migration only, so choosing all objects or naming two or
    // more ends the command before anything is started.
    if (r.all || q.getTokenCount(tk::TOKEN_OBJ_VD) >= 2) {
        handleOuput(-1, message(107));
        r.ended = true;
        r.endResult = -1;
        return;
    }
    // Only the initial level: migrationDrives() may replace it through the pointer passed below.
    std::uint8_t level = static_cast<std::uint8_t>(vdpd::value(q, tk::TOKEN_RAID_TYPE));
    ArrayList<PhysicalDevice*> drives(4);
    const bool add = vdpd::has(q, tk::TOKEN_ADD);
    const bool listed = add || vdpd::has(q, tk::TOKEN_REMOVE);
    if (listed && !migrationDrives(q, r, vd, blockSize, static_cast<std::uint8_t>(members.getCount()), &level, &drives))
        return;
    // Happens when no drive was listed or none of them could be found. There is then nothing to
    // add or remove, so the migration is not started.
    if (listed && drives.getCount() == 0) {
        handleOuput(-1, r.description);
        r.ended = true;
        r.endResult = -1;
        return;
    }
    // 1 adds drives, 2 removes them and 0 changes the level alone. Add wins when both options are
    // present.
    const std::uint8_t code = add ? 1 : listed ? 2 : 0;
    if (code == 1) {
        // SpinUpDrives() expects a list of lists, so the single list is wrapped. Only added drives
        // go through this, and they must be running before the migration can use them.
        ArrayList<ArrayList<PhysicalDevice*>*> lists(4);
        lists.add(&drives);
        r.note(SpinUpDrives(controller, &lists));
        if (r.lastStatus != 0) {
            const std::string text = getfwerrordescription(r.lastStatus);
            handleOuput(-1, text.empty() ? "Failed to Spin up drives." : text);
            r.ended = true;
            r.endResult = r.lastStatus;
            return;
        }
    }
    r.note(vd->startRecons(level, code, &drives, 0));
    if (r.lastStatus != 0) {
        const std::string text = getfwerrordescription(r.lastStatus);
        fail(r, r.lastStatus, text.empty() ? withWord("Failed to start %s", reconWord()) : text);
        legendOnFailure(r);
        r.ended = true;
        r.endResult = r.lastStatus;
        return;
    }
    succeed(r);
}

// Fills drives from the enclosure and slot pairs at positions 0 to n - 1. A removal only needs
// each drive to be found; the compatibility checks apply to added drives. The first check that
// fails ends the command, so no partly checked list is ever used.
bool StartVdOpCp::migrationDrives(const OptionQuery& q, Run& r, VirtualDisk* vd, std::uint16_t blockSize,
                                  std::uint8_t members, std::uint8_t* level, ArrayList<PhysicalDevice*>* drives)
{
    const bool add = vdpd::has(q, tk::TOKEN_ADD);
    const int n = vdpd::value(q, tk::TOKEN_DG);
    for (int j = 0; j < n; ++j) {
        const auto slot = static_cast<std::uint8_t>(vdpd::value(q, tk::TOKEN_OBJ_PD, j));
        const auto encl = static_cast<std::uint16_t>(vdpd::value(q, tk::TOKEN_OBJ_ENCLOSURE, j));
        EnclSlotId where(encl, slot);
        PhysicalDevice* pd = currentRaidManager->getPd(&where);
        if (pd == nullptr) {
            crtDtldStatusForPd(vdpd::driveName(getCurrentCtrlNumber(), encl, slot), "Failed to access Physical Device",
                               -1);
            // The drive gets its own row and marks the command as failed, but the rest of the list
            // is still read.
            r.failed = true;
            r.description.clear();
            continue;
        }
        if (add) {
            std::uint16_t size = 0;
            pd->getBlockSize(&size);
            // One block size holds for the whole drive group, so the first mismatch ends the
            // command.
            if (size != blockSize) {
                endCommand(r, withWord("%s operation failed due to block size mismatch.", migrateWord()));
                return false;
            }
            Adapter* adapter = nullptr;
            bool enhanced = false;
            if (currentRaidManager->getAdapter(&adapter) == 0 && adapter != nullptr)
                adapter->isEnhancedRaid1Esupported(&enhanced);
            if (enhanced) {
                std::uint8_t current = 0;
                vd->getPrlR1E(&current);
                const auto total = static_cast<std::uint8_t>(members + n);
                const int asked = vdpd::value(q, tk::TOKEN_RAID_TYPE);
                // Outside kRaid1E, asking for level 1 with three or more drives in total is
                // refused: 2 members plus 1 added is 3. From kRaid1E only levels 1 and 10 are
                // accepted.
                const bool refused = current != kRaid1E ? (asked == 1 && total >= 3) : (asked != 1 && asked != 10);
                if (refused) {
                    endCommand(r, "Conversion to this Raid level is not possible.");
                    return false;
                }
                // Level 10 asked for on such a drive keeps it at 17, and this value is what
                // startRecons() receives.
                if (current == kRaid1E && asked == 10)
                    *level = kRaid1E;
            }
            std::uint8_t encryption = 0;
            std::uint16_t secured = 0;
            vd->getEncryptionType(&encryption);
            pd->getPDSecuredState(&secured);
            // A secured drive is kept out of a drive whose encryption type is not 1, unless force
            // is given.
            if (encryption != 1 && secured == 1 && !vdpd::has(q, tk::TOKEN_FORCE)) {
                endCommand(r, message(110));
                return false;
            }
        }
        drives->add(pd);
    }
    return true;
}

// Success needs more than a zero status: every drive counted must have spun up. With 3 of 4
// running the result is -1. A null controller also gives -1.
int StartVdOpCp::SpinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists)
{
    RaidManager* manager = controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr)
        return -1;
    std::uint32_t spun = 0, total = 0;
    const int s = manager->SpinUpPds(lists, &spun, &total);
    if (s != 0)
        return s;
    return total == spun ? 0 : -1;
}

// Reached only when no handler ended the command. After a failure the description is left as the
// handlers set it.
int StartVdOpCp::finish(Run& r)
{
    if (!r.failed) {
        // These names must match the ones the handlers store in operation; any other value is
        // taken as a migration.
        if (r.operation.empty())
            r.description = message(r.isVd ? 103 : 105);
        else if (r.operation == "INIT" || r.operation == "CC" || r.operation == "ERASE")
            r.description = "Start " + r.operation + " Operation Success";
        else
            r.description = withWord("Start %s Operation Success", reconWord());
    }
    legendOnFailure(r);
    // The output gets just 1 or 0, while the return value carries the code gathered in the Run.
    handleOuput(r.failed ? 1 : 0, r.description);
    return r.result();
}

} // namespace quovarn
