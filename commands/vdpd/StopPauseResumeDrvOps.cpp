#include "commands/vdpd/StopPauseResumeDrvOps.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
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

constexpr std::uint8_t kClearRunning = 0x04;
constexpr std::uint8_t kEraseRunning = 0x10;
constexpr std::size_t kDriveProgressBytes = 32;

std::string withCtrl(const char* pattern, int ctrl)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, ctrl);
    return text;
}

} // namespace

// The opening all three share: the manager, the drives.
bool DrvOpsCommon::openRun(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives,
                           int* result, bool pauseOrResume, const char* refusal)
{
    if (!openManager(controller, command, "Memory Allocation Failed", result))
        return false;
    if (pauseOrResume) {
        Adapter* adapter = nullptr;
        bool supported = false;
        int status = currentRaidManager->getAdapter(&adapter);
        if (status == 0 && adapter != nullptr)
            status = adapter->isSuspendResumeBGOpsSupported(&supported);
        if (status != 0) {
            *result = handleOuput(status, withCtrl("On Controller %d, Failed to get allowed operations!",
                                                   getCurrentCtrlNumber()));
            return false;
        }
        if (!supported) {
            *result = handleOuput(-1, withCtrl(refusal, getCurrentCtrlNumber()));
            return false;
        }
    }
    if (int found = extractDriveList(controller, command, drives, nullptr); found != 0) {
        *result = handleOuput(found, "No drive found!");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- stop

CommandProcessor* StopDrvOps::create(std::uint16_t kind) { return createForCorvane<StopDrvOps>(kind); }
ArrayList<unsigned short>* StopDrvOps::getTokenList() { return cpidTokenList(20); }

int StopDrvOps::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering StopDrvOps::process");
    ArrayList<PhysicalDevice*> drives(4);
    int result = 0;
    if (!openRun(controller, command, &drives, &result, false, nullptr))
        return result;
    std::uint8_t code = detailedStatus->Empty() ? 0 : 255;
    if (drives.getCount() == 0)
        return handleOuput(-1, "No drives found\n");
    OptionQuery query(command->getOptionList());
    for (std::uint16_t i = 0; i < drives.getCount(); ++i)
        if (!stopOne(query, drives.get(i), &code))
            return handleOuput(-1, "Un-supported command");
    return handleOuput(code, "");
}

bool StopDrvOps::stopOne(const OptionQuery& q, PhysicalDevice* pd, std::uint8_t* code)
{
    const std::string name = vdpd::driveName(getCurrentCtrlNumber(), pd);
    bool epd = false;
    VirtualDisk* vd = nullptr;
    pd->isPdEpd(&epd);
    if (epd)
        pd->getPdVdConfig(&vd);
    epd = epd && vd != nullptr;
    auto refuse = [&](const char* message) {
        crtDtldStatusForPd(name, message, -1);
        noteFirstFailure(*code, 255);
    };
    std::uint8_t valid = 1;
    int token = 0;
    if (vdpd::has(q, parser::TOKEN_LOCATE)) {
        token = parser::TOKEN_LOCATE;
        if (pd->isPdValidToLocate(&valid) != 0)
            valid = 0;
        *operationNameText = "Stop Drive Locate";
    } else if (vdpd::has(q, parser::TOKEN_REBUILD)) {
        token = parser::TOKEN_REBUILD;
        if (pd->isPdValidToStopRebuild(&valid) != 0)
            valid = 0;
        *operationNameText = "Stop Drive Rebuild";
    } else if (vdpd::has(q, parser::TOKEN_INITIALIZATION)) {
        token = parser::TOKEN_INITIALIZATION;
        *operationNameText = "Stop Drive Initialization";
    } else if (vdpd::has(q, parser::TOKEN_COPYBACK)) {
        token = parser::TOKEN_COPYBACK;
        if (pd->isCopyBackAllowedToStop(&valid) != 0)
            valid = 0;
        *operationNameText = "Stop Drive Copyback";
    } else if (vdpd::has(q, parser::TOKEN_ERASE)) {
        token = parser::TOKEN_ERASE;
        *operationNameText = "Stop Drive Erase";
    } else {
        return false;
    }
    if (valid == 0) {
        refuse("Operation not allowed.");
        return true;
    }
    std::uint8_t progress[kDriveProgressBytes] = {};
    int status = 0;
    switch (token) {
    case parser::TOKEN_LOCATE: status = pd->stopLocate(); break;
    case parser::TOKEN_REBUILD: status = pd->abortRebuild(); break;
    case parser::TOKEN_COPYBACK: status = pd->abortCopyBack(); break;
    case parser::TOKEN_INITIALIZATION: {
        std::uint8_t running = 0;
        if (epd)
            vd->isFGIInProgress(&running);
        else if (pd->getProgress(progress) == 0)
            running = progress[0] & kClearRunning;
        if (running == 0) {
            refuse("Drive initialization is not in progress.");
            return true;
        }
        status = epd ? vd->stopInit() : pd->abortClear();
        break;
    }
    default: { // erase
        std::uint8_t running = 0;
        if (epd)
            vd->isERASEInProgress(&running);
        else if (pd->getProgress(progress) == 0)
            running = progress[0] & kEraseRunning;
        if (running == 0) {
            refuse("Drive erase is not in progress.");
            return true;
        }
        if (!epd && pd->isStopSecureEraseAllowed() != 1) {
            refuse("Stop Drive erase is not allowed.");
            return true;
        }
        status = epd ? vd->stopSecureErase() : pd->stopSecureErase();
        break;
    }
    }
    resultRow(name, status, code);
    return true;
}

// ---------------------------------------------------------------- pause and resume

int SuspendResumeDrvOps::run(CpController* controller, CmdObject* command, bool resume)
{
    ArrayList<PhysicalDevice*> drives(4);
    int result = 0;
    const char* refusal = resume ? "On Controller %d, Resume background operations is not allowed"
                                 : "On Controller %d, Pause background operations is not allowed!";
    if (!openRun(controller, command, &drives, &result, true, refusal))
        return result;
    std::uint8_t code = detailedStatus->Empty() ? 0 : 255;
    OptionQuery q(command->getOptionList());
    const bool rebuild = vdpd::has(q, parser::TOKEN_REBUILD);
    const bool copyback = !rebuild && vdpd::has(q, parser::TOKEN_COPYBACK);
    const char* verb = resume ? "Resume" : "Pause";
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        if (!rebuild && !copyback)
            continue;
        const std::string name = vdpd::driveName(getCurrentCtrlNumber(), pd);
        const std::string what = rebuild ? "Rebuild" : "Copyback";
        *operationNameText = std::string(verb) + " Drive " + what;
        std::uint8_t allowed = 0;
        int status = rebuild ? (resume ? pd->isRebuildResumeAllowed(&allowed) : pd->isRebuildSuspendAllowed(&allowed))
                             : (resume ? pd->isCopyBackResumeAllowed(&allowed) : pd->isCopyBackSuspendAllowed(&allowed));
        if (status != 0) {
            noteFirstFailure(code, 255);
            std::string text;
            if (resume) {
                text = getfwerrordescription(status);
            } else {
                char buffer[256] = {};
                getFWErrorMsg(status, buffer);
                text = buffer;
            }
            crtDtldStatusForPd(name, text, status);
            continue;
        }
        if (allowed == 0) {
            noteFirstFailure(code, 255);
            crtDtldStatusForPd(name, std::string(verb) + " " + what + " is not allowed.", 255);
            continue;
        }
        status = rebuild ? (resume ? pd->resumeRebuild() : pd->suspendRebuild())
                         : (resume ? pd->resumeCopyBack() : pd->suspendCopyBack());
        resultRow(name, status, &code);
    }
    return handleOuput(code, "");
}

CommandProcessor* PauseDrvOps::create(std::uint16_t kind) { return createForCorvane<PauseDrvOps>(kind); }
ArrayList<unsigned short>* PauseDrvOps::getTokenList() { return cpidTokenList(21); }
int PauseDrvOps::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering PauseDrvOps::process");
    return run(controller, command, false);
}

CommandProcessor* ResumeDrvOps::create(std::uint16_t kind) { return createForCorvane<ResumeDrvOps>(kind); }
ArrayList<unsigned short>* ResumeDrvOps::getTokenList() { return cpidTokenList(24); }
int ResumeDrvOps::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ResumeDrvOps::process");
    return run(controller, command, true);
}

} // namespace quovarn
