// The driver version record of request 1/19 and the controller information
// request 1/0.

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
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

// The controller information record's image components.
constexpr std::size_t kComponentCountAt = 180;
constexpr std::size_t kComponentsAt = 184;
constexpr std::size_t kComponentBytes = 72;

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

void PrintVersions()
{
    const char* f = "PrintVersions";
    CHXSystem& s = HXSystem();
    const std::uint32_t count = s.ctrlCount < HX_MAX_CTRLS ? s.ctrlCount : HX_MAX_CTRLS;
    HX_DRIVER_VER_INFO driver{};
    if (const CHXCtrl* first = GetCtrlByIndex(0))
        FillDriverVersion(first->ctrlId, &driver);
    else
        GetOSVersion(&driver);

    if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s: ctrlCount = 0x%x", f, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (const CHXCtrl* c = GetCtrlByIndex(static_cast<std::uint8_t>(i)))
                HXDebugLog(HX_DBG_DETAIL, "%s: ctrlId = 0x%x", f, c->ctrlId);
            else
                HXDebugLog(HX_DBG_DETAIL, "%s: pCtrl is NULL for ctrlIndex = 0x%x", f, i);
        }
    } else {
        HXDebugLog(HX_DBG_DETAIL, "PrintVersions : CtrlCount = %d\n", static_cast<int>(count));
    }

    // Each controller keeps its image components and, in IT, the PCI
    // identity its firmware flash checks compare with an image.
    std::vector<std::uint8_t> record(HX_CTRL_INFO_BYTES, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        CHXCtrl* c = GetCtrlByIndex(static_cast<std::uint8_t>(i));
        if (c == nullptr)
            continue;
        std::fill(record.begin(), record.end(), 0);
        if (GetCtrlInfoFunc(c->ctrlId, record.data()) != HX_SUCCESS)
            continue;
        std::uint32_t components = 0;
        std::memcpy(&components, &record[kComponentCountAt], 4);
        if (components > HX_MAX_IMAGE_COMPONENTS)
            components = HX_MAX_IMAGE_COMPONENTS;
        c->imageComponentCount = static_cast<std::uint8_t>(components);
        for (std::uint32_t n = 0; n < components; ++n) {
            const std::uint8_t* entry = &record[kComponentsAt + kComponentBytes * n];
            std::memcpy(c->imageComponents[n].name, entry, sizeof c->imageComponents[n].name);
            std::memcpy(c->imageComponents[n].version, entry + 8, sizeof c->imageComponents[n].version);
        }
        if (kIsIT) {
            const auto word = [&record](std::size_t at) {
                return static_cast<std::uint16_t>(record[at] | record[at + 1] << 8);
            };
            c->infoVendorId = word(0);
            c->infoDeviceId = word(2);
            c->infoSubsystemVendorId = word(4);
            c->infoSubsystemId = word(6);
        }
    }

    const auto text = [](const std::uint8_t* field, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
    };
    const std::string osName = text(driver.osName, sizeof driver.osName);
    const std::string osVersion = text(driver.osVersion, sizeof driver.osVersion);
    const std::string driverName = text(driver.driverName, sizeof driver.driverName);
    const std::string driverVersion = text(driver.driverVersion, sizeof driver.driverVersion);
    if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Library version :%.2s.%.2s%.2s.%.2s%.2s.%.2s%.2s", f, "07", "34", "05", "02", "00",
                   "00", "00");
        HXDebugLog(HX_DBG_DETAIL, "%s: OS Name : %s   OS Version : %s", f, osName.c_str(), osVersion.c_str());
        HXDebugLog(HX_DBG_DETAIL, "%s: Driver Name : %s   Driver Version : %s", f, driverName.c_str(),
                   driverVersion.c_str());
    } else {
        HXDebugLog(HX_DBG_DETAIL, "Library version : %s.%s\n", "16-0", "16");
        HXDebugLog(HX_DBG_DETAIL, "OS Name : %s   OS Version : %s\n", osName.c_str(), osVersion.c_str());
        HXDebugLog(HX_DBG_DETAIL, "Driver Name : %s   Driver Version : %s\n", driverName.c_str(), driverVersion.c_str());
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const CHXCtrl* c = GetCtrlByIndex(static_cast<std::uint8_t>(i));
        if (c == nullptr)
            continue;
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: Controller 0x%x", f, c->ctrlId);
        else
            HXDebugLog(HX_DBG_DETAIL, "Controller %d\n", static_cast<int>(i));
        for (std::uint32_t n = 0; n < c->imageComponentCount && n < HX_MAX_IMAGE_COMPONENTS; ++n) {
            const HXImageComponent& ic = c->imageComponents[n];
            const std::string name(ic.name, strnlen(ic.name, sizeof ic.name));
            const std::string version(ic.version, strnlen(ic.version, sizeof ic.version));
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: ImageComponent[0x%x] => Name : %.8s    Version : %.32s", f, n,
                           name.c_str(), version.c_str());
            else
                HXDebugLog(HX_DBG_DETAIL, "ImageComponent[%d] => Name : %s   Version : %s\n", static_cast<int>(n),
                           name.c_str(), version.c_str());
        }
    }
}

void RegisterDriverVersionHandlers(HXDispatchTable& table)
{
    table.install(HX_CTRL_CMD_TYPE, HX_GET_DRIVER_VER, getDriverVersion);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, getCtrlInfo);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
