// The driver's diagnostic trigger files of the controller's SCSI host: IT
// sets, reads and clears them through request 1/58 and the driver layer;
// IR3 has one request per trigger and action and does the file work here.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/security/HxSecurity.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t SendDiagBufferTriggerExtFunc(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SendDiagBufferTriggerExtFunc";
    if (lplcp->dataSize < sizeof(HX_DIAG_BUFFER_TRIGGER_EXT_S))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_DIAG_INVALID;
    HX_DIAG_BUFFER_TRIGGER_EXT_S record;
    std::memcpy(&record, lplcp->pData, sizeof record);
    auto* data = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(record.data));
    if (data == nullptr && record.length != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: trigger data is NULL, length 0x%x", f, record.length);
        return HX_ERR_DIAG_INVALID;
    }
#if defined(QUOVARN_HX_IT)
    // Values beyond a byte name no trigger and no action; they are not cut
    // into one that does.
    const std::uint8_t type = record.triggerType <= 0xFF ? static_cast<std::uint8_t>(record.triggerType) : 0;
    const std::uint8_t action = record.action <= 0xFF ? static_cast<std::uint8_t>(record.action) : 0xFF;
    const std::uint32_t rval = SendDiagnosticTriggerIoctl(lplcp->ctrlId, type, action, data, record.length);
#else
    const std::uint32_t rval = HX_ERR_INVALID_CMD; // not a request of this flavour
#endif
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x", f, rval);
    return rval;
}

namespace {

constexpr std::uint32_t kHostPathBytes = 512;

os::Platform& P() { return os::platform(); }

struct Ir3Trigger {
    const char* function;
    const char* file;
    std::uint32_t size;
};

constexpr Ir3Trigger kMaster{"MasterTriggerFunc", "diag_trigger_master", HX_TRIGGER_MASTER_BYTES};
constexpr Ir3Trigger kEvent{"EventTriggersFunc", "diag_trigger_event", HX_TRIGGER_EVENT_BYTES};
constexpr Ir3Trigger kScsi{"SCSITriggersFunc", "diag_trigger_scsi", HX_TRIGGER_SCSI_BYTES};
constexpr Ir3Trigger kMpi{"MPITriggersFunc", "diag_trigger_mpi", HX_TRIGGER_MPI_BYTES};

void logOpenFailure(const Ir3Trigger& t, const std::string& path)
{
    HXDebugLog(HX_DBG_ERROR, "%s: Failed to open file %s\n", t.function, path.c_str());
}

void logWriteFailure(const Ir3Trigger& t, const std::string& path)
{
    if (&t == &kMpi)
        HXDebugLog(HX_DBG_ERROR, "%s: %s File write failed\n", t.function, path.c_str());
    else
        HXDebugLog(HX_DBG_ERROR, "%s: File write failed %s\n", t.function, path.c_str());
}

// The trigger's file in the controller's host directory.
std::uint32_t triggerPath(std::uint32_t ctrlId, const Ir3Trigger& t, std::string& path)
{
    char host[kHostPathBytes] = {};
    const std::uint32_t rval = GetSysFsScsiHostMapping(ctrlId, sizeof host, host);
    if (rval != HX_SUCCESS)
        return rval;
    path = std::string(host) + "/" + t.file;
    return HX_SUCCESS;
}

std::uint32_t writeTrigger(const Ir3Trigger& t, const std::string& path, const std::uint8_t* bytes,
                           std::uint32_t length)
{
    FILE* file = P().fopenNoFollow(path.c_str(), "wb+");
    if (file == nullptr) {
        logOpenFailure(t, path);
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    }
    const std::size_t written = std::fwrite(bytes, 1, length, file);
    const bool flushed = std::fclose(file) == 0;
    if (written != length || !flushed) {
        logWriteFailure(t, path);
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    }
    return HX_SUCCESS;
}

// Reads at most length bytes; what the file did not hold is zero, so no
// stale bytes of the caller's pass for a trigger record.
std::uint32_t readTrigger(const Ir3Trigger& t, const std::string& path, std::uint8_t* bytes, std::uint32_t length)
{
    FILE* file = P().fopenRegular(path.c_str());
    if (file == nullptr) {
        logOpenFailure(t, path);
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    }
    const std::size_t got = std::fread(bytes, 1, length, file);
    std::fclose(file);
    if (got < length)
        std::memset(bytes + got, 0, length - got);
    return HX_SUCCESS;
}

// The event, SCSI sense and MPI triggers: a data block of the exact size
// for set and get; clear writes a zero record and leaves the request.
std::uint32_t listTrigger(HX_LIB_REQUEST* lplcp, std::uint8_t action, const Ir3Trigger& t)
{
    if (action != HX_TRIGGER_CLEAR && (lplcp->dataSize != t.size || lplcp->pData == nullptr))
        return HX_ERR_INCORRECT_DATA_SIZE;
    std::string path;
    std::uint32_t rval = triggerPath(lplcp->ctrlId, t, path);
    if (rval != HX_SUCCESS)
        return rval;
    switch (action) {
    case HX_TRIGGER_SET: return writeTrigger(t, path, lplcp->pData, t.size);
    case HX_TRIGGER_GET: return readTrigger(t, path, lplcp->pData, t.size);
    default: {
        const std::vector<std::uint8_t> zero(t.size, 0);
        return writeTrigger(t, path, zero.data(), t.size);
    }
    }
}

} // namespace

std::uint32_t MasterTriggerFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action)
{
    std::string path;
    const std::uint32_t rval = triggerPath(lplcp->ctrlId, kMaster, path);
    if (rval != HX_SUCCESS)
        return rval;
    std::uint8_t* word = lplcp->cmdParam_1b; // the u32 at request offset 16
    switch (action) {
    case HX_TRIGGER_SET: return writeTrigger(kMaster, path, word, kMaster.size);
    case HX_TRIGGER_GET: return readTrigger(kMaster, path, word, kMaster.size);
    default: std::memset(word, 0, kMaster.size); return writeTrigger(kMaster, path, word, kMaster.size);
    }
}

std::uint32_t EventTriggersFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action) { return listTrigger(lplcp, action, kEvent); }

std::uint32_t SCSITriggersFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action) { return listTrigger(lplcp, action, kScsi); }

std::uint32_t MPITriggersFunc(HX_LIB_REQUEST* lplcp, std::uint8_t action) { return listTrigger(lplcp, action, kMpi); }

} // namespace quovarn::hadrix::HX_FLAVOUR
