// The driver version record of request 1/19 and the controller information
// request 1/0.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/utsname.h>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Copies at most size - 1 characters of text, so the field keeps its
// terminator.
void putText(std::uint8_t* field, std::size_t size, const char* text, std::size_t length)
{
    const std::size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(field, text, n);
}

std::uint32_t getDriverVersion(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(HX_DRIVER_VER_INFO))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return FillDriverVersion(r->ctrlId, reinterpret_cast<HX_DRIVER_VER_INFO*>(r->pData));
}

std::uint32_t getCtrlInfo(HX_LIB_REQUEST* r)
{
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    std::vector<std::uint8_t> record(HX_CTRL_INFO_BYTES, 0);
    const std::uint32_t rval = GetCtrlInfoFunc(r->ctrlId, record.data());
    std::memset(r->pData, 0, r->dataSize);
    std::memcpy(r->pData, record.data(), r->dataSize < record.size() ? r->dataSize : record.size());
    return rval;
}

} // namespace

void GetOSVersion(HX_DRIVER_VER_INFO* info)
{
    struct utsname u{};
    if (os::platform().uname(&u) != 0) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: uname failed, errno 0x%x", "GetOSVersion", errno);
        else
            HXDebugLog(HX_DBG_ERROR, "GetDriverVersion: uname failed, errno %d\n", errno);
    } else {
        putText(info->osName, sizeof info->osName, u.sysname, std::strlen(u.sysname));
    }
    int major = 0, minor = 0;
    if (hx_get_kernel_version(&major, &minor) == 0) {
        char text[sizeof info->osVersion + 16];
        const int n = std::snprintf(text, sizeof text, "%d.%d", major, minor);
        putText(info->osVersion, sizeof info->osVersion, text, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    char name[sizeof info->osName + 1] = {};
    char version[sizeof info->osVersion + 1] = {};
    std::memcpy(name, info->osName, sizeof info->osName);
    std::memcpy(version, info->osVersion, sizeof info->osVersion);
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: osname %s, osversion %s", "GetOSVersion", name, version);
    else
        HXDebugLog(HX_DBG_DETAIL, "GetOSVersion: osname %s, osver %s", name, version);
}

std::uint32_t FillDriverVersion(std::uint32_t ctrlId, HX_DRIVER_VER_INFO* info)
{
    std::memset(info, 0, sizeof *info);
    MPT3_IOC_INFO adapter{};
    const std::uint32_t rval = GetAdapterInfo(ctrlId, &adapter);
    if (rval == HX_SUCCESS) {
        // The text within its 32 bytes: the name up to the first "-", the
        // version up to the next.
        const char* text = adapter.driverVersion;
        const std::size_t length = strnlen(text, sizeof adapter.driverVersion);
        const char* end = text + length;
        const char* dash = static_cast<const char*>(std::memchr(text, '-', length));
        putText(info->driverName, sizeof info->driverName, text, (dash != nullptr ? dash : end) - text);
        if (dash != nullptr) {
            const char* start = dash + 1;
            const char* next = static_cast<const char*>(std::memchr(start, '-', end - start));
            putText(info->driverVersion, sizeof info->driverVersion, start, (next != nullptr ? next : end) - start);
        }
    }
    GetOSVersion(info);
    return rval;
}

std::uint32_t GetCtrlInfoFunc(std::uint32_t ctrlId, std::uint8_t* record)
{
    // Until the controller information record is built: a zeroed record
    // whose first eight bytes are IOC page 0's identity.
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::memset(record, 0, HX_CTRL_INFO_BYTES);
    HXPage page(28, 0);
    if (GetIOCPage0(ctrlId, page) == HX_SUCCESS && page.size() >= 20)
        std::memcpy(record, page.data() + 12, 8);
    return HX_SUCCESS;
}

void RegisterDriverVersionHandlers(HXDispatchTable& table)
{
    table.install(HX_CTRL_CMD_TYPE, HX_GET_DRIVER_VER, getDriverVersion);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, getCtrlInfo);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
