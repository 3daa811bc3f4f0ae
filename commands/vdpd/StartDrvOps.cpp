#include "commands/vdpd/StartDrvOps.h"

#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 19;
constexpr int kTargetEnclosureOption = 291;
constexpr int kTargetSlotOption = 284;
constexpr std::uint8_t kEraseRunning = 0x10;
constexpr std::uint8_t kSanitizeRunning = 0x40;
constexpr std::uint8_t kSolidState = 1;
constexpr std::size_t kDriveProgressBytes = 32;

enum class Op { None, Locate, Sanitize, Rebuild, Init, Copyback, SecureErase, Erase, SpinDown, SpinUp };

Op operationOf(const OptionQuery& q)
{
    using namespace parser;
    const std::pair<int, Op> order[] = {
        {TOKEN_LOCATE, Op::Locate},   {TOKEN_SANITIZE, Op::Sanitize},       {TOKEN_REBUILD, Op::Rebuild},
        {TOKEN_INITIALIZATION, Op::Init}, {TOKEN_COPYBACK, Op::Copyback},   {TOKEN_SECUREERASE, Op::SecureErase},
        {TOKEN_ERASE, Op::Erase},     {TOKEN_SPINDOWN, Op::SpinDown},       {TOKEN_SPINUP, Op::SpinUp},
    };
    for (const auto& [token, op] : order)
        if (vdpd::has(q, token))
            return op;
    return Op::None;
}

} // namespace

// A bits value: at most eight digits 0 and 1, most significant first.
int StartDrvOps::foldPattern(const std::string& text, std::uint8_t* value)
{
    if (text.size() > 8)
        return kPatternTooLong;
    std::uint8_t folded = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            return kPatternNotBinary;
        folded = static_cast<std::uint8_t>(folded * 2 + (c - '0'));
    }
    *value = folded;
    return 0;
}

struct StartDrvOps::Run {
    const OptionQuery* query = nullptr;
    Adapter* adapter = nullptr;
    std::uint8_t code = 0;
    std::uint8_t overwriteCount = 1;
    std::uint8_t patterns[4] = {};
    std::uint32_t sanitizeExt = 0;
    bool unrestrictedExit = false;
    Op op = Op::None;
    bool endLoop = false;     // a copyback target is missing
    bool endCommand = false;  // the command ends with its own text
    std::string endText;
};

CommandProcessor* StartDrvOps::create(std::uint16_t kind) { return createForCorvane<StartDrvOps>(kind); }

ArrayList<unsigned short>* StartDrvOps::getTokenList() { return cpidTokenList(kCpid); }

int StartDrvOps::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering StartDrvOps::process");
    if (int result = 0; !openManager(controller, command, "Memory Allocation Failed", &result))
        return result;
    Run run;
    currentRaidManager->getAdapter(&run.adapter);
    OptionQuery query(command->getOptionList());
    run.query = &query;
    if (vdpd::has(query, parser::TOKEN_SANITIZE)) {
        const std::string refusal = sanitizeChecks(run);
        if (!refusal.empty())
            return handleOuput(-1, refusal);
    }
    ArrayList<PhysicalDevice*> drives(4);
    if (int found = extractDriveList(controller, command, &drives, nullptr); found != 0)
        return handleOuput(found, "No drive found!");
    run.code = detailedStatus->Empty() ? 0 : 255;
    if (drives.getCount() == 0)
        return handleOuput(-1, "No drives found\n");
    for (std::uint16_t i = 0; i < drives.getCount() && !run.endLoop; ++i) {
        startOne(run, drives.get(i), drives.getCount());
        if (run.endCommand)
            return handleOuput(-1, run.endText);
    }
    return handleOuput(run.code, "");
}

// The sanitize refusals that come before any drive; "" when none applies.
std::string StartDrvOps::sanitizeChecks(Run& run)
{
    const OptionQuery& q = *run.query;
    std::uint32_t basic = 0;
    if (run.adapter != nullptr) {
        run.adapter->isSanitizeSupported(&basic);
        run.adapter->isSanitizeExtSupported(&run.sanitizeExt);
    }
    if (basic == 0 && run.sanitizeExt == 0)
        return "Sanitize is not supported on this controller.";
    if (!vdpd::has(q, parser::TOKEN_OVERWRITE))
        return "";
    if (run.sanitizeExt == 0 && (vdpd::has(q, parser::TOKEN_OVERWRITECOUNT) || vdpd::has(q, parser::TOKEN_INVERT) ||
                                 vdpd::has(q, parser::TOKEN_ERASEPATTERN_A)))
        return "Sanitize overwrite with inputParams is not supported.";
    if (vdpd::has(q, parser::TOKEN_OVERWRITECOUNT)) {
        const int count = vdpd::value(q, parser::TOKEN_OVERWRITECOUNT);
        if (count < 0 || count > 31)
            return "Valid range for Sanitize overwrite count is from 0 to 31.";
        run.overwriteCount = static_cast<std::uint8_t>(count);
    }
    const struct {
        int token;
        const char* tooLong;
        const char* notBinary;
    } patterns[] = {
        {parser::TOKEN_ERASEPATTERN_A, "Erase pattern-A exceeds 8 bits", "Invalid binary pattern A"},
        {parser::TOKEN_ERASEPATTERN_B, "Erase pattern-B exceeds 8 bits", "Invalid binary pattern B"},
        {parser::TOKEN_ERASEPATTERN_C, "Erase pattern-C exceeds 8 bits", "Invalid binary pattern C"},
        {parser::TOKEN_ERASEPATTERN_D, "Erase pattern D exceeds 8 bits", "Invalid binary pattern D"},
    };
    for (int i = 0; i < 4; ++i) {
        const KeyValue* option = q.getKeyValue(patterns[i].token, 0);
        if (option == nullptr)
            continue;
        const int folded = foldPattern(option->getValue(), &run.patterns[i]);
        if (folded == kPatternTooLong)
            return patterns[i].tooLong;
        if (folded == kPatternNotBinary)
            return patterns[i].notBinary;
    }
    return "";
}

void StartDrvOps::startOne(Run& run, PhysicalDevice* pd, std::uint16_t driveCount)
{
    Drive drive;
    drive.pd = pd;
    drive.name = vdpd::driveName(getCurrentCtrlNumber(), pd);
    bool epd = false;
    pd->isPdEpd(&epd);
    if (epd)
        pd->getPdVdConfig(&drive.vd);
    drive.epd = epd && drive.vd != nullptr;

    int status = 0;
    if (!firstStage(run, drive, &status)) {
        run.endCommand = true;
        run.endText = "Un-supported command";
        return;
    }
    if (!drive.valid) {
        refuse(run, drive, "Operation not allowed.");
        return;
    }
    if (!secondStage(run, drive, driveCount, &status))
        return; // refused with its own row, or the loop ends
    resultRow(drive.name, status, &run.code);
}

void StartDrvOps::refuse(Run& run, const Drive& drive, const std::string& message)
{
    crtDtldStatusForPd(drive.name, message, -1);
    noteFirstFailure(run.code, 255);
}

// The operation's name and whether the drive may run it; false when the
// command names no operation. A permission that cannot be read is no
// permission: nothing is sent to such a drive.
bool StartDrvOps::firstStage(Run& run, Drive& drive, int* status)
{
    run.op = operationOf(*run.query);
    PhysicalDevice* pd = drive.pd;
    std::uint8_t flag = 1;
    switch (run.op) {
    case Op::Locate:
        if (pd->isPdValidToLocate(&flag) != 0)
            flag = 0;
        *operationNameText = "Start Drive Locate";
        break;
    case Op::Sanitize: *operationNameText = "Drive Sanitize"; break;
    case Op::Rebuild:
        if (pd->isPdValidToStartRebuild(&flag) != 0)
            flag = 0;
        *operationNameText = "Start Drive Rebuild";
        break;
    case Op::Init:
        if ((drive.epd ? drive.vd->isVdValidToStartInit(&flag) : pd->isPdValidToClear(&flag)) != 0)
            flag = 0;
        *operationNameText = "Start Drive Initialization";
        break;
    case Op::Copyback: {
        bool allowed = true;
        if (pd->isCopyBackAllowedToStart(&allowed) != 0)
            allowed = false;
        flag = allowed ? 1 : 0;
        *operationNameText = "Start Drive Copyback";
        break;
    }
    case Op::SecureErase: *operationNameText = "Drive Secure Erase"; break;
    case Op::Erase: *operationNameText = "Drive Erase"; break;
    case Op::SpinDown:
        *status = pd->prepareForRemoval();
        *operationNameText = "Spin Down Drive";
        break;
    case Op::SpinUp:
        *status = pd->undoPrepareForRemoval();
        *operationNameText = "Spin Up Drive";
        break;
    case Op::None: return false;
    }
    drive.valid = flag != 0;
    return true;
}

// Starts the operation; false when the drive got its own row instead.
bool StartDrvOps::secondStage(Run& run, Drive& drive, std::uint16_t driveCount, int* status)
{
    PhysicalDevice* pd = drive.pd;
    switch (run.op) {
    case Op::Locate: *status = pd->startLocate(0); return true;
    case Op::Sanitize: return startSanitize(run, drive, status);
    case Op::Rebuild: *status = pd->startRebuild(); return true;
    case Op::Init:
        if (drive.epd) {
            if (drive.vd->hasOS() != 0 && !vdpd::has(*run.query, parser::TOKEN_FORCE)) {
                refuse(run, drive, "JBOD has OS/FS,use 'force' option.");
                return false;
            }
            *status = drive.vd->startFullInit();
        } else {
            *status = pd->startClear();
        }
        return true;
    case Op::Copyback: return startCopyback(run, drive, driveCount, status);
    case Op::SecureErase: return startSecureErase(run, drive, status);
    case Op::Erase: return startErase(run, drive, status);
    default: return true;
    }
}

bool StartDrvOps::startSanitize(Run& run, Drive& drive, int* status)
{
    const OptionQuery& q = *run.query;
    *operationNameText = "Start Drive Sanitize";
    std::uint8_t options = 0;
    if (vdpd::has(q, parser::TOKEN_AUSE)) {
        run.unrestrictedExit = true;
        options |= 0x01;
    }
    std::uint8_t progress[kDriveProgressBytes] = {};
    drive.pd->getProgress(progress);
    if ((progress[0] & kSanitizeRunning) != 0) {
        refuse(run, drive, "Drive Sanitize is in progress.");
        return false;
    }
    const bool overwrite = vdpd::has(q, parser::TOKEN_OVERWRITE);
    const std::uint8_t type = overwrite ? 0x42 : (vdpd::has(q, parser::TOKEN_CRYPTOERASE) ? 0x41 : 0x44);
    if (run.sanitizeExt != 0) {
        if (overwrite) {
            options |= static_cast<std::uint8_t>((run.overwriteCount & 0x1F) << 1);
            if (vdpd::has(q, parser::TOKEN_INVERT))
                options |= 0x40;
        }
        *status = drive.pd->startSanitizeExt(type, options, run.patterns[0], run.patterns[1], run.patterns[2],
                                             run.patterns[3]);
    } else {
        std::uint8_t exitFlag = run.unrestrictedExit ? 1 : 0;
        *status = drive.pd->startSanitize(type, &exitFlag);
    }
    return true;
}

bool StartDrvOps::startCopyback(Run& run, Drive& drive, std::uint16_t driveCount, int* status)
{
    if (driveCount > 1) {
        run.endCommand = true;
        run.endText = "Invalid Drive Count";
        return false;
    }
    const OptionQuery& q = *run.query;
    const int enclosure = vdpd::value(q, kTargetEnclosureOption);
    const int slot = vdpd::value(q, kTargetSlotOption);
    PhysicalDevice* target = nullptr;
    // A number that does not fit the drive address names no drive; it is
    // never cut down to another drive's address.
    if (enclosure >= 0 && enclosure <= 0xFFFF && slot >= 0 && slot <= 0xFF) {
        EnclSlotId where(static_cast<std::uint16_t>(enclosure), static_cast<std::uint8_t>(slot));
        target = currentRaidManager->getPd(&where);
    }
    if (target == nullptr) {
        char text[96];
        if (enclosure == 0xFFFF)
            std::snprintf(text, sizeof text, "Drive /c%d/s%d not found!", getCurrentCtrlNumber(), slot);
        else
            std::snprintf(text, sizeof text, "Drive /c%d/e%d/s%d not found", getCurrentCtrlNumber(), enclosure, slot);
        refuse(run, drive, text);
        run.endLoop = true;
        return false;
    }
    *status = drive.pd->startCopyBack(target);
    return true;
}

bool StartDrvOps::startSecureErase(Run& run, Drive& drive, int* status)
{
    *operationNameText = "Drive Secure Erase";
    const bool force = vdpd::has(*run.query, parser::TOKEN_FORCE);
    std::uint8_t reprovision = 0;
    drive.pd->isReprovisionAllowed(&reprovision);
    if (reprovision != 0) {
        if (!force) {
            refuse(run, drive, "Causes data loss. Use 'force' option to confirm.");
            return false;
        }
        *status = drive.pd->pdReprovision();
        return true;
    }
    Adapter* adapter = nullptr;
    bool security = false, foreignKey = false, locked = false;
    if (currentRaidManager->getAdapter(&adapter) == 0 && adapter != nullptr)
        adapter->isSecurityEnabled(&security);
    drive.pd->isLockedByForeignKey(&foreignKey);
    drive.pd->isLocked(&locked);
    if (!(security && foreignKey && locked)) {
        refuse(run, drive, "Secure erase is not allowed on this drive.");
        return false;
    }
    if (!force) {
        refuse(run, drive, "Causes data loss. Use 'force' option to confirm.");
        return false;
    }
    *status = drive.pd->RecoverLocked();
    return true;
}

bool StartDrvOps::startErase(Run& run, Drive& drive, int* status)
{
    const OptionQuery& q = *run.query;
    *operationNameText = "Start Drive Erase";
    std::uint8_t progress[kDriveProgressBytes] = {};
    drive.pd->getProgress(progress);
    std::uint8_t media = 0;
    drive.pd->getPhyDeviceType(&media);
    if ((progress[0] & kEraseRunning) != 0) {
        refuse(run, drive, "Drive erase is in progress.");
        return false;
    }
    const bool allowed = drive.epd ? drive.vd->isStartSecureEraseAllowed() != 0 : drive.pd->isStartSecureEraseAllowed() != 0;
    if (!allowed) {
        refuse(run, drive, "Start Drive erase is not allowed.");
        return false;
    }
    const std::pair<int, std::uint8_t> types[] = {
        {parser::TOKEN_SIMPLE, 0},      {parser::TOKEN_NORMAL, 1},        {parser::TOKEN_THOROUGH, 2},
        {parser::TOKEN_STANDARD, 0x80}, {parser::TOKEN_THREE_PASS, 0x81}, {parser::TOKEN_CRYPTO, media == kSolidState ? 0x82 : 3},
    };
    int type = -1;
    for (const auto& [token, code] : types)
        if (type < 0 && vdpd::has(q, token))
            type = code;
    if (type < 0) {
        refuse(run, drive, "Invalid erase option.");
        return false;
    }
    std::uint8_t patterns[2] = {};
    const std::pair<int, const char*> patternOptions[] = {{parser::TOKEN_ERASEPATTERN_A, "Invalid binary pattern A"},
                                                          {parser::TOKEN_ERASEPATTERN_B, "Invalid binary pattern B"}};
    for (int i = 0; i < 2; ++i) {
        const KeyValue* option = q.getKeyValue(patternOptions[i].first, 0);
        if (option == nullptr)
            continue;
        const int folded = foldPattern(option->getValue(), &patterns[i]);
        if (folded != 0) {
            refuse(run, drive, folded == kPatternTooLong ? "Erase pattern exceeds 8 bits." : patternOptions[i].second);
            return false;
        }
    }
    const auto code = static_cast<std::uint8_t>(type);
    *status = drive.epd ? drive.vd->startSecureErase(code, 0, patterns[0], patterns[1])
                        : drive.pd->startSecureErase(code, patterns[0], patterns[1]);
    return true;
}

} // namespace quovarn
