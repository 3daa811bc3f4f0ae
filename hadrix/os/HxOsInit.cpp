// The OS side of the library's initialisation: the kernel checks, the
// refusal of hypervisor hosts, the sysfs flag, the opening of the control
// node and the walk over the driver's ioc numbers that builds the
// controller list.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/utsname.h>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxFacts.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

pid_t gRecordedPid = 0;

// The walk: every ioc number the flavour's driver can serve.
constexpr std::uint32_t kLastItIoc = 127;
constexpr std::uint32_t kLastIoc = kIsIT ? kLastItIoc : 255;
constexpr std::uint32_t kAdapterType = kIsIT ? MPT3_ADAPTER_TYPE_SAS3 : MPT3_ADAPTER_TYPE_SAS2;
constexpr std::uint32_t kNoHost = 255;

// A leading decimal number of text; false when there is none.
bool leadingNumber(const char* text, int* value)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || v > 0x7FFFFFFF)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// The ioc numbers the driver's SCSI hosts carry, read once per walk when
// the driver first answers an ioc number with ENODEV.
struct HostIocs {
    bool read = false;
    bool known = false;
    std::vector<std::uint32_t> iocs;
};

HostIocs gHostIocs;

// Whether a SCSI host of the driver carries the ioc number; true when the
// hosts cannot be read, as nothing then says the driver does not serve it.
bool hostCarries(std::uint32_t ioc)
{
    if (!gHostIocs.read) {
        gHostIocs.read = true;
        gHostIocs.known = hx_sysfs_mpt3sas_iocs(gHostIocs.iocs) == HX_SUCCESS;
    }
    return !gHostIocs.known || std::find(gHostIocs.iocs.begin(), gHostIocs.iocs.end(), ioc) != gHostIocs.iocs.end();
}

// Whether the hosts were read and one of them carries the ioc number.
bool hostKnownToCarry(std::uint32_t ioc) { return hostCarries(ioc) && gHostIocs.known; }

// A failed HBA that the flavour lists in its place: flavour IT lists every
// one of its walk, flavour IR3 only those above IT's walk (see keptAsFailed).
std::uint32_t listAsFailed(std::uint32_t ioc, std::uint32_t code)
{
    if (!kIsIT && ioc <= kLastItIoc)
        return 0;
    const std::uint32_t id = AddFailedCtrl(ioc, code);
    if (id != 0)
        HXDebugLog(HX_DBG_ERROR, "%s: ioc %d listed as failed controller 0x%x", "OSSpecificDiscoverCtrl",
                   static_cast<int>(ioc), id);
    return id;
}

// An ioc number the driver serves (it did not answer ENODEV) whose IOC
// information still failed: the IOC is there but cannot be discovered. Its
// adapter type, and so its flavour, is unknown. Flavour IT lists it, as
// HBAs of flavour IT come first in the tool's numbering and an IT HBA keeps
// its place; flavour IR3 lists only those above IT's walk. Either way the
// ioc walk notes it, so that the tool can place it by what the other
// flavour's walk learnt of it.
bool keptAsFailed(std::uint32_t ioc, std::uint32_t rval, int osError)
{
    if (rval == HX_SUCCESS || osError == 0)
        return false;
    if (osError == ENODEV) {
        // Asked twice already (readAdapterInfo): the driver's answer stands
        // only when its SCSI hosts agree. Where one carries the number the
        // ioc is neither served nor known to be absent.
        if (hostKnownToCarry(ioc)) {
            HXDebugLog(HX_DBG_ERROR, "%s: ioc %d answered ENODEV twice while a SCSI host of the driver carries it",
                       "OSSpecificDiscoverCtrl", static_cast<int>(ioc));
            NoteIoc(ioc, HX_IOC_NOT_SERVED_DISPUTED, 0, rval, osError, 0);
        }
        return false;
    }
    const bool mine = kIsIT || ioc > kLastItIoc;
    if (kIsIT)
        HXDebugLog(HX_DBG_ERROR, "%s: ioc %d failed discovery: IOC information answered errno 0x%x, rval 0x%x%s",
                   "OSSpecificDiscoverCtrl", static_cast<int>(ioc), static_cast<unsigned>(osError), rval,
                   mine ? "" : "; left to the other flavour");
    else
        HXDebugLog(HX_DBG_ERROR, "OSSpecificDiscoverCtrl: ioc %d failed discovery: IOC information answered errno 0x%x, rval 0x%x%s\n",
                   static_cast<int>(ioc), static_cast<unsigned>(osError), rval,
                   mine ? "" : "; left to the other flavour");
    const std::uint32_t id = listAsFailed(ioc, rval);
    NoteIoc(ioc, HX_IOC_NO_ADAPTER_INFO, 0, rval, osError, id);
    return id != 0;
}

// The adapter information of the controller on ioc. ENODEV says the driver
// does not serve the ioc number, and the HBA then leaves the numbering; the
// answer is taken so at once only when no SCSI host of the driver carries
// the number, else only when a second ask answers it again.
std::uint32_t readAdapterInfo(std::uint32_t ctrlId, std::uint32_t ioc, MPT3_IOC_INFO& info, int& osError)
{
    const std::uint32_t rval = GetAdapterInfo(ctrlId, &info, &osError);
    if (rval == HX_SUCCESS || osError != ENODEV || !hostCarries(ioc))
        return rval;
    HXDebugLog(HX_DBG_WARNING, "%s: ioc %d answered ENODEV while a SCSI host of the driver carries it; asked again",
               "OSSpecificDiscoverCtrl", static_cast<int>(ioc));
    return GetAdapterInfo(ctrlId, &info, &osError);
}

// An adapter type other than the flavour's takes the HBA out of the
// flavour's list, and above IT's walk out of the numbering: it is asked a
// second time, and only an answer of the same type is taken. Otherwise the
// HBA's kind is not known, and the walk says so.
void noteOtherType(std::uint32_t ctrlId, std::uint32_t ioc, std::uint8_t type)
{
    MPT3_IOC_INFO again{};
    int osError = 0;
    const std::uint32_t rval = GetAdapterInfo(ctrlId, &again, &osError);
    RemoveCtrl(ctrlId);
    if (rval == HX_SUCCESS && again.adapterType == type) {
        NoteIoc(ioc, HX_IOC_OTHER_TYPE, type, HX_SUCCESS, 0, 0);
        HXDebugLog(HX_DBG_DETAIL, "%s: GetAdapterInfo failed for scsi port %d. rval 0x%x", "OSSpecificDiscoverCtrl",
                   static_cast<int>(ioc), HX_SUCCESS);
        return;
    }
    HXDebugLog(HX_DBG_ERROR, "%s: ioc %d answered adapter type 0x%x, then %s 0x%x (errno 0x%x): not confirmed",
               "OSSpecificDiscoverCtrl", static_cast<int>(ioc), type, rval == HX_SUCCESS ? "type" : "rval",
               rval == HX_SUCCESS ? static_cast<unsigned>(again.adapterType) : rval, static_cast<unsigned>(osError));
    const std::uint32_t id = listAsFailed(ioc, rval != HX_SUCCESS ? rval : HX_ERR_INVALID_CTRL);
    NoteIoc(ioc, HX_IOC_TYPE_UNCONFIRMED, type, rval, rval != HX_SUCCESS ? osError : 0, id);
}

enum class SwitchAnswer { NotSwitch, Switch, Disagree, Unreadable };

// Whether the controller is a switch, by PORT FACTS. A switch leaves the
// numbering, so that answer is taken only when a second read gives it too;
// one read that says it is no switch is enough. code: the last failure.
SwitchAnswer switchTest(std::uint32_t ctrlId, std::uint32_t& code)
{
    std::uint8_t first = 0;
    const std::uint32_t r1 = isSwitchController(ctrlId, &first);
    code = r1;
    if (r1 == HX_SUCCESS && first == 0)
        return SwitchAnswer::NotSwitch;
    std::uint8_t second = 0;
    const std::uint32_t r2 = isSwitchController(ctrlId, &second);
    code = r2 != HX_SUCCESS ? r2 : r1;
    if (r2 == HX_SUCCESS && second != 0)
        return r1 == HX_SUCCESS ? SwitchAnswer::Switch : SwitchAnswer::Disagree;
    if (r1 == HX_SUCCESS)
        return SwitchAnswer::Disagree;
    return r2 == HX_SUCCESS ? SwitchAnswer::NotSwitch : SwitchAnswer::Unreadable;
}

// Whether a controller of the flavour's type stays in the list: not a
// switch. One whose PORT FACTS said switch once but not twice is listed as
// failed in its place; one whose PORT FACTS cannot be read stays. The walk
// notes both as not known to be no switch (noted).
bool notSwitch(std::uint32_t ctrlId, std::uint32_t ioc, std::uint8_t type, bool& noted)
{
    std::uint32_t code = HX_SUCCESS;
    switch (switchTest(ctrlId, code)) {
    case SwitchAnswer::NotSwitch:
        return true;
    case SwitchAnswer::Switch:
        RemoveCtrl(ctrlId);
        NoteIoc(ioc, HX_IOC_SWITCH, type, HX_SUCCESS, 0, 0);
        HXDebugLog(HX_DBG_DETAIL, "%s: Switch id 0x%x removed", "OSSpecificDiscoverCtrl", ctrlId);
        return false;
    case SwitchAnswer::Disagree: {
        RemoveCtrl(ctrlId);
        HXDebugLog(HX_DBG_ERROR, "%s: ioc %d answered PORT FACTS as a switch once, not a second time",
                   "OSSpecificDiscoverCtrl", static_cast<int>(ioc));
        const std::uint32_t id = listAsFailed(ioc, code != HX_SUCCESS ? code : HX_ERR_INVALID_CTRL);
        NoteIoc(ioc, HX_IOC_SWITCH_UNKNOWN, type, code, 0, id);
        return false;
    }
    case SwitchAnswer::Unreadable:
        HXDebugLog(HX_DBG_ERROR, "%s: ioc %d: PORT FACTS could not be read; kept, not known to be no switch",
                   "OSSpecificDiscoverCtrl", static_cast<int>(ioc));
        NoteIoc(ioc, HX_IOC_SWITCH_UNREAD, type, code, 0, ctrlId);
        noted = true;
        return true;
    }
    return true;
}

// Whether the controller just added stays in the list: served by the
// driver with the flavour's adapter type, and not a switch. One the driver
// serves but whose IOC information fails leaves the table and is listed
// as failed. The ioc walk notes what was learnt of the ioc number.
bool acceptController(std::uint32_t ctrlId, std::uint32_t ioc)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    MPT3_IOC_INFO info{};
    int osError = 0;
    const std::uint32_t rval = ctrl != nullptr ? readAdapterInfo(ctrlId, ioc, info, osError) : HX_ERR_INVALID_CTRL;
    const auto type = static_cast<std::uint8_t>(info.adapterType);
    if (ctrl != nullptr && rval == HX_SUCCESS)
        SetCtrlAdapterType(ctrl, type);
    if (ctrl != nullptr && rval == HX_SUCCESS && info.adapterType != kAdapterType) {
        noteOtherType(ctrlId, ioc, type);
        return false;
    }
    if (ctrl == nullptr || rval != HX_SUCCESS) {
        RemoveCtrl(ctrlId);
        if (!keptAsFailed(ioc, rval, osError))
            HXDebugLog(HX_DBG_DETAIL, "%s: GetAdapterInfo failed for scsi port %d. rval 0x%x",
                       "OSSpecificDiscoverCtrl", static_cast<int>(ioc), rval);
        return false;
    }
    bool noted = false;
    if (kIsIT && !notSwitch(ctrlId, ioc, type, noted))
        return false;
    if (!noted)
        NoteIoc(ioc, HX_IOC_LISTED, type, HX_SUCCESS, 0, ctrlId);
    return true;
}

} // namespace

pid_t HXRecordedProcessId() { return gRecordedPid; }

int hx_get_kernel_version(int* major, int* minor)
{
    struct utsname u;
    if (major == nullptr || minor == nullptr || os::platform().uname(&u) != 0)
        return -1;
    u.release[sizeof u.release - 1] = '\0';
    const char* dot = std::strchr(u.release, '.');
    if (dot == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: hx_get_kernel_version: kernel version has no dots!!", "hx_get_kernel_version");
        return -1;
    }
    int ma = 0, mi = 0;
    if (!leadingNumber(u.release, &ma) || !leadingNumber(dot + 1, &mi))
        return -1;
    *major = ma;
    *minor = mi;
    return 0;
}

int hx_check_kernel_version(int major, int minor)
{
    int kmajor = 0, kminor = 0;
    if (hx_get_kernel_version(&kmajor, &kminor) != 0)
        return -1;
    return kmajor > major || (kmajor == major && kminor >= minor) ? 1 : 0;
}

std::uint32_t hx_set_sysfs_present()
{
    CHXSystem& s = HXSystem();
    s.setSysfsPresent(false);
    const int check = hx_check_kernel_version(2, 5);
    if (check == -1)
        return HX_ERR_IOCTL_FAILED;
    if (check == 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: sysfs is not present", "hx_set_sysfs_present");
        return HX_SUCCESS;
    }
    char path[HX_PATH_BYTES];
    if (hx_get_sysfs_class_path(path, "scsi_host") == HX_SUCCESS) {
        s.setSysfsPresent(true);
        HXDebugLog(HX_DBG_DETAIL, "%s: sysfs present", "hx_set_sysfs_present");
    } else {
        HXDebugLog(HX_DBG_DETAIL, "%s: %s is not directory", "hx_set_sysfs_present", path);
    }
    return HX_SUCCESS;
}

std::uint32_t OSSpecificInitialize()
{
    gRecordedPid = os::platform().getpid();
    const std::uint32_t rval = hx_set_sysfs_present();
    if (rval != HX_SUCCESS)
        return rval;
    struct utsname u;
    const int rc = os::platform().uname(&u);
    if (rc != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: uname failed rval = 0x%x ", "OSSpecificInitialize",
                   static_cast<std::uint32_t>(rc));
        return HX_ERR_DRIVER_NOT_AVAILABLE;
    }
    u.sysname[sizeof u.sysname - 1] = '\0';
    u.release[sizeof u.release - 1] = '\0';
    if (std::strcmp(u.sysname, "VMkernel") == 0 || std::strstr(u.release, "ESX") != nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s:Linux Library on VmWare System Exiting..", "OSSpecificInitialize");
        return HX_ERR_DRIVER_NOT_AVAILABLE;
    }
    return HX_SUCCESS;
}

std::uint32_t OSSpecificInit()
{
    CHXSystem& s = HXSystem();
    s.setSysfsPresent(false);
    if (hx_check_kernel_version(2, 5) != 1) {
        HXDebugLog(HX_DBG_ERROR, "%s: Kernel versions < 2.5 are not supported", "OSSpecificInit");
        return HX_ERR_DRIVER_NOT_AVAILABLE;
    }
    char path[HX_PATH_BYTES];
    if (hx_get_sysfs_class_path(path, "scsi_host") != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: hx_get_sysfs_class_path failed opening %s, errno = 0x%x", "OSSpecificInit",
                   path, errno);
        return HX_ERR_SYSFS;
    }
    s.setSysfsPresent(true);
    return init_ioctl_handler();
}

std::uint32_t OSSpecificDiscoverCtrl()
{
    // One fresh controller for every ioc number tried: the table takes a
    // copy, and a controller with its empty drive cache is large, so it is
    // made once rather than for each of the numbers.
    CHXCtrl prepared;
    gHostIocs = HostIocs{};
    BeginIocWalk();
    std::uint32_t ioc = 0;
    for (; ioc <= kLastIoc; ++ioc) {
        if (GetListedCtrlCount() >= HX_MAX_CONTROLLERS) {
            HXDebugLog(HX_DBG_WARNING, "%s: controller count has reached HX_MAX_CONTROLLERS",
                       "OSSpecificDiscoverCtrl");
            break;
        }
        prepared.m_handle = ioc;
        // Removing a refused controller lowers the count again, so the
        // accepted ones are numbered without gaps.
        prepared.ctrlId = MakeCtrlId(static_cast<std::uint8_t>(GetCtrlCount()));
        prepared.osHostNo = kNoHost;
        const std::uint32_t mutexResult = HXInitMutex(&prepared.mutex);
        if (mutexResult != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: InitMutex Failed Return Value 0x%x!!", "OSSpecificDiscoverCtrl",
                       mutexResult);
            EndIocWalk(ioc);
            return mutexResult;
        }
        const std::uint32_t id = prepared.ctrlId;
        if (AddCtrl(prepared) != HX_SUCCESS)
            break;
        if (!acceptController(id, ioc))
            continue;
        std::uint32_t hostNo = kNoHost;
        hx_sysfs_get_host_no(id, &hostNo);
        if (CHXCtrl* ctrl = GetCtrl(id))
            SetCtrlHostNo(ctrl, hostNo);
        if (!kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "OSSpecificDiscoverCtrl: GetPortNo = %d, id = 0x%X, handle = %d\n",
                       static_cast<int>(hostNo), id, static_cast<int>(ioc));
    }
    EndIocWalk(ioc);
    HXDebugLog(HX_DBG_DETAIL, "%s: Controller count = %d", "OSSpecificDiscoverCtrl", static_cast<int>(GetCtrlCount()));
    if (HXSystem().failedCount != 0)
        HXDebugLog(HX_DBG_ERROR, "%s: Failed controller count = %d", "OSSpecificDiscoverCtrl",
                   static_cast<int>(HXSystem().failedCount));
    return HX_SUCCESS;
}

std::uint32_t ReadIocsAgain(HX_IOC_READINGS* readings)
{
    if (readings == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t first = readings->firstIoc;
    const std::uint32_t last = readings->lastIoc;
    readings->count = 0;
    if (first > last || last > kLastIoc)
        return HX_ERR_INVALID_PARAMETER;
    for (std::uint32_t ioc = first; ioc <= last; ++ioc) {
        HX_IOC_READING& r = readings->reading[readings->count++];
        r = HX_IOC_READING{};
        r.ioc = static_cast<std::uint16_t>(ioc);
        MPT3_IOC_INFO info{};
        int osError = 0;
        r.result = GetAdapterInfoOfIoc(ioc, &info, &osError);
        r.osError = static_cast<std::uint32_t>(osError);
        if (r.result != HX_SUCCESS)
            continue;
        r.adapterType = static_cast<std::uint8_t>(info.adapterType);
        // A switch is told by PORT FACTS of the IT flavour's adapter type
        // only; either flavour reads it again, so that one flavour can
        // confirm what the other's walk read when the other cannot be asked.
        if (info.adapterType != MPT3_ADAPTER_TYPE_SAS3)
            continue;
        std::uint8_t isSwitch = 0;
        r.portFactsResult = isSwitchIoc(ioc, &isSwitch);
        r.portFacts = r.portFactsResult != HX_SUCCESS ? HX_PORT_FACTS_FAILED
                      : isSwitch != 0                 ? HX_PORT_FACTS_SWITCH
                                                      : HX_PORT_FACTS_NO_SWITCH;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: ioc numbers %u to %u read again", "ReadIocsAgain", first, last);
    return HX_SUCCESS;
}

std::uint32_t OSSkipInternalEventRegistration() { return 0; }

void OSSpecificReleaseCtrl(std::uint32_t) {}

} // namespace quovarn::hadrix::HX_FLAVOUR
