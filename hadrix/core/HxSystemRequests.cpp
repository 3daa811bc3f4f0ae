// The system requests: the controller list (0/3), the ioc walk (0/13) and
// its answers read again (0/14), the library versions
// (0/4, IT's 0/12) and the library parameter record (0/6 read, 0/7 write).

#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Answers the system requests by checking the caller's buffer first, then filling it or reading a
// record from it; a failed check ends the request with the buffer untouched.
// RegisterSystemRequestHandlers puts the handlers in the dispatch table, through which they are
// reached. The handlers are thin, while SetLibParameters applies a parameter record setting by
// setting, puts the earlier settings back when a later one fails, and stores the record once all
// of them hold. In flavour IT the poll interval in that record also starts the enclosure fault
// monitor or ends its wait.
constexpr std::uint32_t kLibVersionBytes = 15;
constexpr std::uint32_t kLibVersionExtBytes = 28;
constexpr std::uint16_t kMinPollInterval = 10;

// dataSize before pData, as every handler checks them.
std::uint32_t checkBuffer(const HX_LIB_REQUEST* r, std::uint32_t bytes)
{
    // A buffer larger than the record passes; the size is a lower bound, not an exact match.
    if (r->dataSize < bytes)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return HX_SUCCESS;
}

std::uint32_t getCtrlList(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, sizeof(HX_CTRL_LIST)))
        return rval;
    FillCtrlList(reinterpret_cast<HX_CTRL_LIST*>(r->pData));
    return HX_SUCCESS;
}

std::uint32_t getIocWalk(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, sizeof(HX_IOC_WALK)))
        return rval;
    CopyIocWalk(reinterpret_cast<HX_IOC_WALK*>(r->pData));
    return HX_SUCCESS;
}

std::uint32_t readIocsAgain(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, sizeof(HX_IOC_READINGS)))
        return rval;
    return ReadIocsAgain(reinterpret_cast<HX_IOC_READINGS*>(r->pData));
}

std::uint32_t getLibVersion(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, kLibVersionBytes))
        return rval;
    std::memset(r->pData, 0, kLibVersionBytes);
    // The version is two short strings in a zeroed 15-byte field: "16-0" fills bytes 0 to 3 and
    // "16" bytes 7 and 8, and the zeros left over end both.
    std::memcpy(r->pData, kIsIT ? "05-" : "16-0", kIsIT ? 3 : 4);
    std::memcpy(r->pData + 7, kIsIT ? "07" : "16", 2);
    return HX_SUCCESS;
}

[[maybe_unused]] std::uint32_t getLibVersionExt(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, kLibVersionExtBytes))
        return rval;
    static const char* const fields[] = {"07.", "34", "05.", "02", "00.", "00", "00"};
    std::memset(r->pData, 0, kLibVersionExtBytes);
    // Each string has its own 4-byte cell, so i = 2 writes "05." at byte 8. With at most three
    // characters a cell keeps a zero at its end, and 7 cells make up the 28 bytes.
    for (std::size_t i = 0; i < 7; ++i)
        std::memcpy(r->pData + 4 * i, fields[i], std::strlen(fields[i]));
    return HX_SUCCESS;
}

std::uint32_t getLibParameters(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, sizeof(HX_LIB_PARAMETERS)))
        return rval;
    HX_LIB_PARAMETERS p;
    CopyLibParameters(&p);
    std::memcpy(r->pData, &p, sizeof p);
    return HX_SUCCESS;
}

std::uint32_t setLibParameters(HX_LIB_REQUEST* r)
{
    if (const std::uint32_t rval = checkBuffer(r, sizeof(HX_LIB_PARAMETERS)))
        return rval;
    return SetLibParameters(r->pData);
}

} // namespace

std::uint32_t SetLibParameters(std::uint8_t* record)
{
    HX_LIB_PARAMETERS p;
    std::memcpy(&p, record, sizeof p);
    CHXDebug& d = HXDebug();
    // Both settings change before the directory is known to be good, so their old values are kept
    // for the error paths.
    const std::uint8_t oldLevel = d.debugLevel;
    const std::uint8_t oldAppend = d.append;
    std::uint32_t rval = SetDebugLevel(p.debugLevel);
    if (rval != HX_SUCCESS)
        return rval;
    rval = SetOverwrite(p.flags & HX_LIB_PARAM_FLAG_OVERWRITE);
    if (rval != HX_SUCCESS) {
        d.debugLevel = oldLevel;
        return rval;
    }
    // The directory must end within its field.
    if (std::memchr(p.debugDir, '\0', sizeof p.debugDir) == nullptr ||
        (rval = SetDebugDir(p.debugDir)) != HX_SUCCESS) {
        // An unterminated directory never reaches SetDebugDir, and whatever code that call fails
        // with, the caller gets the invalid parameter one.
        d.debugLevel = oldLevel;
        d.append = oldAppend;
        return HX_ERR_INVALID_PARAMETER;
    }
    if (!kIsIT) {
        SaveLibParameters(p);
        return HX_SUCCESS;
    }
    SetDisableLog(p.disableLog);
    // The raised interval is written back so that the caller's record shows the value in force: 3
    // becomes 10, while 0 stays 0.
    if (p.enclosurePollInterval >= 1 && p.enclosurePollInterval < kMinPollInterval) {
        p.enclosurePollInterval = kMinPollInterval;
        std::memcpy(record + offsetof(HX_LIB_PARAMETERS, enclosurePollInterval), &p.enclosurePollInterval, 2);
    }
    HX_LIB_PARAMETERS previous;
    // Must be read before the save replaces the stored record, as the old interval decides below
    // whether to start a monitor.
    CopyLibParameters(&previous);
    SaveLibParameters(p);
    // A running fault monitor sees a new interval at its next wait; an
    // interval of 0 ends its wait now.
    if (p.enclosurePollInterval == 0)
        HXNotify(EnclosureMonitorWait());
    // Only the step from 0 to non-zero starts a monitor: 0 to 30 does, 30 to 60 does not.
    if (previous.enclosurePollInterval == 0 && p.enclosurePollInterval != 0) {
        rval = setupEnclosureFaultMonitor();
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: setupEnclosure Fault Monitor failed. rval =0x%x", "SetLibParameters", rval);
        return rval;
    }
    return HX_SUCCESS;
}

void RegisterSystemRequestHandlers(HXDispatchTable& table)
{
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, getCtrlList);
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_IOC_WALK, getIocWalk);
    table.install(HX_SYSTEM_CMD_TYPE, HX_READ_IOCS_AGAIN, readIocsAgain);
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_VERSION, getLibVersion);
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_PARAMETERS, getLibParameters);
    table.install(HX_SYSTEM_CMD_TYPE, HX_SET_LIB_PARAMETERS, setLibParameters);
    if (kIsIT)
        table.install(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_VERSION_EXT, getLibVersionExt);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
