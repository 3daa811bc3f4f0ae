#include "hadrix/core/HxEntry.h"

#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kName = kEntryName;

// The answer a request gets from dispatch, and whether the exit line follows.
struct Outcome {
    std::uint32_t result;
    bool exitLine;
};

bool admittedBeforeInit(const HX_LIB_REQUEST& r)
{
    if (kIsIT)
        return (r.cmdType == HX_SYSTEM_CMD_TYPE && (r.cmd == HX_INIT_LIB || r.cmd == HX_GET_LIB_VERSION_EXT)) ||
               r.cmd == HX_GET_SYSTEM_HEALTH || r.cmdType == HX_RESERVED_CMD_TYPE;
    else
        return r.cmdType == HX_SYSTEM_CMD_TYPE && (r.cmd == HX_INIT_LIB || r.cmd == HX_GET_LIB_VERSION);
}

// Controller request types whose codes the flavour dispatches.
bool servedType(std::uint8_t type)
{
    if (kIsIT)
        return type == HX_CTRL_CMD_TYPE || type == HX_PD_CMD_TYPE || type == HX_PASSTHRU_CMD_TYPE ||
               type == HX_EVENT_CMD_TYPE || type == HX_ENCL_CMD_TYPE;
    else
        return type >= HX_CTRL_CMD_TYPE && type <= HX_ENCL_CMD_TYPE && type != 5;
}

// Every type but 0 runs under the controller's mutex (and IT's type 9 too
// goes without one).
bool locksController(std::uint8_t type)
{
    return type != HX_SYSTEM_CMD_TYPE && !(kIsIT && type == HX_RESERVED_CMD_TYPE);
}

// Drive requests a controller running IT firmware gets from flavour IR3.
bool servedOnItFirmware(std::uint8_t cmd)
{
    return cmd == HX_GET_PD_INFO || cmd == HX_PD_LOCATE_START || cmd == HX_PD_LOCATE_STOP ||
           cmd == HX_GET_PD_ALLOWED_OPS;
}

void logEntryLine(const HX_LIB_REQUEST& r)
{
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry: ctrlId = 0x%x, cmdType = 0x%x, cmd = 0x%x", kName, r.ctrlId,
                   r.cmdType, r.cmd);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "ProcessLibCommandIR3 Entry: cmdType = 0x%X, cmd = 0x%X\n", r.cmdType, r.cmd);
}

void logExitLine(const HX_LIB_REQUEST& r, std::uint32_t result)
{
    if (!kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "ProcessLibCommandIR3 Exit: cmdType = 0x%X, cmd = 0x%X, retVal = 0x%X", r.cmdType,
                   r.cmd, result);
    else if (r.cmdType == HX_SYSTEM_CMD_TYPE)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit cmdType = 0x%x, cmd = 0x%X, retVal = 0x%X", kName, r.cmdType, r.cmd,
                   result);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit cmdType = 0x%x, cmd = 0x%x, retVal = 0x%x", kName, r.cmdType, r.cmd,
                   result);
}

const char* typeName(std::uint8_t type)
{
    switch (type) {
    case HX_SYSTEM_CMD_TYPE: return "HX_SYSTEM_CMD_TYPE";
    case HX_CTRL_CMD_TYPE: return "HX_CTRL_CMD_TYPE";
    case HX_PD_CMD_TYPE: return "HX_PD_CMD_TYPE";
    case HX_LD_CMD_TYPE: return "HX_LD_CMD_TYPE";
    case HX_CONFIG_CMD_TYPE: return "HX_CONFIG_CMD_TYPE";
    case HX_PASSTHRU_CMD_TYPE: return "HX_PASSTHRU_CMD_TYPE";
    case HX_EVENT_CMD_TYPE: return "HX_EVENT_CMD_TYPE";
    case HX_ENCL_CMD_TYPE: return "HX_ENCL_CMD_TYPE";
    default: return "";
    }
}

// A code the type does not know: its type's line, 0x800E, no exit line.
Outcome defaultCase(const HX_LIB_REQUEST& r)
{
    const std::uint8_t type = r.cmdType;
    if (kIsIT) {
        if (type == HX_CTRL_CMD_TYPE || type == HX_PD_CMD_TYPE)
            HXDebugLog(HX_DBG_ERROR, "%s: default case cmd 0x%x", kName, r.cmd);
        else if (type == HX_ENCL_CMD_TYPE)
            HXDebugLog(HX_DBG_ERROR, "%s: HX_ENCL_CMD_TYPE: default case ctrlId 0x%x cmdType 0x%x, cmd 0x%x", kName,
                       r.ctrlId, r.cmdType, r.cmd);
        else
            HXDebugLog(HX_DBG_ERROR, "%s: %s: default case cmd 0x%x", kName, typeName(type), r.cmd);
    } else if (type == HX_ENCL_CMD_TYPE) {
        HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3->HX_ENCL_CMD_TYPE: default hit!! cmdType 0x%X, cmd 0x%X\n",
                   r.cmdType, r.cmd);
    } else {
        HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3->%s: default hit!! cmd 0x%X\n", typeName(type), r.cmd);
    }
    return {HX_ERR_INVALID_CMD, false};
}

// Requests the entry answers itself, before the table; false when the
// request goes on to its handler.
bool answeredByEntry(const HX_LIB_REQUEST& r, Outcome& out)
{
    const std::uint8_t type = r.cmdType;
    const std::uint8_t cmd = r.cmd;
    if (type == HX_ENCL_CMD_TYPE && cmd == HX_LOCATE_ENCL) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: HX_LOCATE_ENCL: Command not supported", kName);
        else
            HXDebugLog(HX_DBG_ERROR, "Locate Encl: Command not supported\n");
        out = {HX_ERR_INVALID_CMD, false};
        return true;
    }
    if (kIsIT) {
        if (type == HX_CTRL_CMD_TYPE && (cmd == HX_CTRL_RESERVED_46 || cmd == HX_CTRL_RESERVED_47)) {
            out = {HX_ERR_NOT_SUPPORTED, true};
            return true;
        }
        if (type == HX_CTRL_CMD_TYPE && cmd == HX_CTRL_RESERVED_51) {
            out = {HX_ERR_INVALID_CMD, true};
            return true;
        }
    } else if (type == HX_PD_CMD_TYPE && !servedOnItFirmware(cmd) && IsCtrlIT(r.ctrlId) != 0) {
        HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3->HX_PD_CMD_TYPE: default hit (IT path)!! cmd 0x%X\n", cmd);
        out = {HX_ERR_INVALID_CMD, true};
        return true;
    }
    return false;
}

Outcome dispatch(HX_LIB_REQUEST& r)
{
    const std::uint8_t type = r.cmdType;
    if (type != HX_SYSTEM_CMD_TYPE && !servedType(type)) {
        if (kIsIT) {
            HXDebugLog(HX_DBG_ERROR, "%s: cmdType = 0x%x, cmd = 0x%x, retVal = 0x%x", kName, r.cmdType, r.cmd,
                       HX_ERR_INVALID_CMD);
            return {HX_ERR_INVALID_CMD, false};
        }
        return {HX_ERR_INVALID_CMD, true};
    }
    Outcome out{};
    if (answeredByEntry(r, out))
        return out;
    const HXRequestHandler handler = HXDispatch().handler(type, r.cmd);
    if (handler == nullptr)
        return defaultCase(r);
    // The exit request writes no exit line: the log is closed by then.
    return {handler(&r), !(type == HX_SYSTEM_CMD_TYPE && r.cmd == HX_EXIT_LIB)};
}

// Looks the controller up again and takes its mutex; 0 or the answer.
std::uint32_t lockController(const HX_LIB_REQUEST& r, HX_MUTEX*& held)
{
    CHXCtrl* ctrl = GetCtrl(r.ctrlId);
    if (ctrl == nullptr)
        return kIsIT ? HX_ERR_INVALID_CTRL : HX_ERR_LIB_NOT_INITIALIZED;
    if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s: pCtrl->iocState 0x%x ", kName, ctrl->iocState);
    } else {
        HXDebugLog(HX_DBG_DETAIL, "ProcessLibCommandIR3: pCtrl->iocState 0x%x\n", ctrl->iocState);
        HXDebugLog(HX_DBG_DETAIL, "ProcessLibCommandIR3: Trying to get ctrl Mutex\n");
    }
    const std::uint32_t rv = HXAcquireMutex(GetCtrlMutex(ctrl));
    if (rv != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Ctrl mutex acquire failed 0x%x", kName, rv);
        else
            HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3: HXAcquireMutex Failed %d\n", static_cast<int>(rv));
        return rv;
    }
    held = GetCtrlMutex(ctrl);
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: Ctrl mutex acquire", kName);
    else
        HXDebugLog(HX_DBG_DETAIL, "ProcessLibCommandIR3: Ctrl Mutex Acquired\n");
    return HX_SUCCESS;
}

void releaseController(HX_MUTEX*& held)
{
    if (held == nullptr)
        return;
    const std::uint32_t rv = HXReleaseMutex(held);
    held = nullptr;
    if (rv != HX_SUCCESS && !kIsIT)
        HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3: HXReleaseMutex Failed %d\n", static_cast<int>(rv));
}

// A controller request for a controller that failed discovery answers the
// discovery's result; nothing reaches its IOC.
std::uint32_t failedDiscovery(const HX_LIB_REQUEST& r)
{
    if (r.cmdType == HX_SYSTEM_CMD_TYPE)
        return HX_SUCCESS;
    const HXFailedCtrl* failed = GetFailedCtrl(r.ctrlId);
    if (failed == nullptr)
        return HX_SUCCESS;
    if (kIsIT)
        HXDebugLog(HX_DBG_ERROR, "%s: ctrlId 0x%x (ioc %d) failed discovery, rval 0x%x", kName, r.ctrlId,
                   static_cast<int>(failed->ioc), failed->result);
    else
        HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3: ctrlId 0x%X (ioc %d) failed discovery, rval 0x%X\n", r.ctrlId,
                   static_cast<int>(failed->ioc), failed->result);
    return failed->result != HX_SUCCESS ? failed->result : HX_ERR_INVALID_CTRL;
}

std::uint32_t run(HX_LIB_REQUEST& r, HX_MUTEX*& held)
{
    if (HXSystem().initialised != 0) {
        logEntryLine(r);
    } else if (!admittedBeforeInit(r)) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Library Init has not been done yet", kName);
        return HX_ERR_LIB_NOT_INITIALIZED;
    }
    if (const std::uint32_t failed = failedDiscovery(r); failed != HX_SUCCESS)
        return failed;
    std::uint32_t rv = ValidateInput(&r);
    if (rv != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Input not validated: retVal 0x%x", kName, rv);
        return rv;
    }
    // Logical drives and configurations exist only on integrated-RAID firmware.
    if (!kIsIT && (r.cmdType == HX_LD_CMD_TYPE || r.cmdType == HX_CONFIG_CMD_TYPE) && IsCtrlIT(r.ctrlId) != 0)
        return HX_ERR_NOT_SUPPORTED;
    if (locksController(r.cmdType)) {
        rv = lockController(r, held);
        if (rv != HX_SUCCESS)
            return rv;
    }
    // Discovery has rules of its own for an answer that came short (the
    // controller it concerns is listed as failed, or its number in doubt).
    const HxShortAnswerScope answers;
    const Outcome out = dispatch(r);
    releaseController(held);
    const bool init = r.cmdType == HX_SYSTEM_CMD_TYPE && r.cmd == HX_INIT_LIB;
    const std::uint32_t result = init ? out.result : answers.answer(out.result);
    if (out.exitLine)
        logExitLine(r, result);
    return result;
}

} // namespace

std::uint32_t ValidateInput(const HX_LIB_REQUEST* lplcp)
{
    if (lplcp->cmdType == HX_SYSTEM_CMD_TYPE)
        return HX_SUCCESS;
    if (kIsIT && lplcp->cmdType == HX_RESERVED_CMD_TYPE && lplcp->cmd != 0)
        return HX_SUCCESS;
    if (GetCtrl(lplcp->ctrlId) != nullptr)
        return HX_SUCCESS;
    if (kIsIT)
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid ctrlId 0x%x", "ValidateInput", lplcp->ctrlId);
    return HX_ERR_INVALID_CTRL;
}

std::uint32_t ProcessLibCommand(HX_LIB_REQUEST* lplcp)
{
    if (lplcp == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_MUTEX* held = nullptr;
    if (kIsIT) {
        return run(*lplcp, held);
    } else {
        try {
            return run(*lplcp, held);
        } catch (...) {
            HXDebugLog(HX_DBG_ERROR, "ProcessLibCommandIR3: Global Catch Hit!!! ctrlId 0x%X, cmdType 0x%X, cmd 0x%X \n",
                       lplcp->ctrlId, lplcp->cmdType, lplcp->cmd);
            releaseController(held);
            return HX_ERR_INVALID_CMD;
        }
    }
}

} // namespace quovarn::hadrix::HX_FLAVOUR

namespace quovarn::hadrix {

#if defined(QUOVARN_HX_IT)
std::uint32_t ProcessLibCommandIT(HX_LIB_REQUEST* lplcp) { return it::ProcessLibCommand(lplcp); }
#else
std::uint32_t ProcessLibCommandIR3(HX_LIB_REQUEST* lplcp) { return ir3::ProcessLibCommand(lplcp); }
#endif

} // namespace quovarn::hadrix
