#include "hadrix/core/HxInit.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kInit = "InitLib";
constexpr const char* kDiscover = "DiscoverCtrl";
constexpr const char* kFiniName = kIsIT ? "_Hadrixit_fini" : "Hadrixir_fini";
constexpr std::uint8_t kSupportedAdapterType = kIsIT ? MPT3_ADAPTER_TYPE_SAS3 : MPT3_ADAPTER_TYPE_SAS2;
constexpr std::uint32_t kRebuildPollMs = 1000;
constexpr std::uint8_t kScsiTypeDisk = 0x00;
constexpr std::uint8_t kScsiTypeUnknown = 0x1F;

bool gCleaned = false;
bool gFinaliserRegistered = false;

void finaliser() { HXFinalise(); }

void logFailure(const char* itFormat, const char* ir3Format, std::uint32_t rval)
{
    if (kIsIT)
        HXDebugLog(HX_DBG_ERROR, itFormat, kInit, rval);
    else
        HXDebugLog(HX_DBG_ERROR, ir3Format, static_cast<int>(rval));
}

// What a failed initialisation built is undone, so the next 0/0 starts
// clean instead of adding the controllers a second time.
std::uint32_t undoInit(std::uint32_t rval)
{
    CleanAllCtrls();
    ResetSystemObject();
    close_ioctl_handler();
    CAenRegistration_CleanUp();
    return rval;
}

std::uint32_t createMutexes()
{
    CHXSystem& s = HXSystem();
    std::uint32_t rval = CAenRegistration_GetMutex();
    if (rval != HX_SUCCESS) {
        logFailure("%s: [CAenRegistration_GetMutex] HXInitMutex failed, retVal 0x%x",
                   "InitLib: HXInitMutex failed, rval %d\n", rval);
        return rval;
    }
    rval = HXInitMutex(&s.m_mutex);
    if (rval != HX_SUCCESS) {
        logFailure("%s: [gHXSystemIT.m_mutex] HXInitMutex failed retVal 0x%x",
                   "InitLib: InitMutex Failed Return Value %d!! \n", rval);
        return rval;
    }
    rval = HXInitMutex(&s.m_CacheUpdateMutex);
    if (rval != HX_SUCCESS)
        logFailure("%s: [m_CacheUpdateMutex] HXInitMutex Failed, retVal 0x%x",
                   "InitLib: m_CacheUpdateMutex Init Failed Return Value %d!! \n", rval);
    return rval;
}

// The parameter record as initialisation leaves it.
void buildLibParameters()
{
    const CHXDebug& d = HXDebug();
    // What the configuration file set (IT's poll interval, upload size,
    // ...) stays; the debug fields follow the log as it was set up.
    HX_LIB_PARAMETERS p{};
    CopyLibParameters(&p);
    p.debugLevel = d.debugLevel;
    p.flags = d.append == 0 ? HX_LIB_PARAM_FLAG_OVERWRITE : 0;
    if (kIsIT) {
        std::memcpy(p.debugDir, d.debugDir, sizeof p.debugDir - 1);
        p.disableLog = d.disableLog;
    }
    SaveLibParameters(p);
}

void readAdapterInformation(CHXCtrl* ctrl)
{
    MPT3_IOC_INFO info{};
    const std::uint32_t rval = GetAdapterInfo(ctrl->ctrlId, &info);
    if (rval != HX_SUCCESS || info.adapterType != kSupportedAdapterType) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: GetAdapterInfo failed rval 0x%x; pCtrl 0x%x", kDiscover, rval,
                       ctrl->ctrlId);
        else
            HXDebugLog(HX_DBG_ERROR, "DiscoverCtrl: GetAdapterInfo failed rval 0x%x; pCtrl %d\n", rval,
                       static_cast<int>(ctrl->ctrlId));
        return;
    }
    ctrl->pciBus = static_cast<std::uint8_t>(info.pciInformation >> 8);
    ctrl->pciDevice = static_cast<std::uint8_t>(info.pciInformation & 0x1F);
    ctrl->pciFunction = static_cast<std::uint8_t>((info.pciInformation >> 5) & 0x07);
    ctrl->pciSegment = info.segment;
    ctrl->pciDeviceId = info.pciId;
    ctrl->pciRevisionId = info.hwRev;
    HXDebugLog(HX_DBG_DETAIL, "%s: The kernel has provided segmentID: 0x%x", kDiscover, info.segment);
    HXDebugLog(HX_DBG_DETAIL, "%s: Bus:Device:Function 0x%x:0x%x:0x%x, DeviceId 0x%x, RevID 0x%x", kDiscover,
               ctrl->pciBus, ctrl->pciDevice, ctrl->pciFunction, info.pciId, info.hwRev);
}

// IT: an integrated-RAID controller is left with personality 0. IR3: its
// IOC page 6 decides between 3 (volumes allowed) and 2.
template <typename Ctrl> void setPersonality(Ctrl* ctrl)
{
    const bool integratedRaid = (ctrl->m_iocFactsReply.IOCCapabilities & HX_IOC_CAP_INTEGRATED_RAID) != 0;
    std::uint16_t productId = 0;
    std::memcpy(&productId, reinterpret_cast<const std::uint8_t*>(&ctrl->m_iocFactsReply) + 0x10, 2);
    if constexpr (kIsIT) {
        if (integratedRaid) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Unsupported IR CONTROLLER", kDiscover);
            return;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: I am an IT CONTROLLER", kDiscover);
        ctrl->personality = HX_PERSONALITY_IT;
        HXDebugLog(HX_DBG_DETAIL, "%s: ProductID = 0x%08x", kDiscover, productId);
    } else {
        ctrl->capabilitiesFlags = 0;
        ctrl->maxVolumes = 0;
        ctrl->maxPhysDisks = 0;
        ctrl->personality = HX_PERSONALITY_IT;
        if (!integratedRaid) {
            HXDebugLog(HX_DBG_DETAIL, "DiscoverCtrl: I am an IT controller\n");
        } else {
            HXPage page(60, 0);
            const std::uint32_t rval = GetIOCPage6(ctrl->ctrlId, page);
            if (rval != HX_SUCCESS || page.size() < 23) {
                HXDebugLog(HX_DBG_ERROR, "DiscoverCtrl: GetIOCPage6 failed rval 0x%x; pCtrl %d\n", rval,
                           static_cast<int>(ctrl->ctrlId));
            } else {
                std::memcpy(&ctrl->capabilitiesFlags, page.data() + 4, 4);
                ctrl->maxPhysDisks = page[21];
                ctrl->maxVolumes = page[22];
                if (ctrl->maxVolumes != 0)
                    ctrl->personality = HX_PERSONALITY_IR;
            }
        }
        HXDebugLog(HX_DBG_DETAIL, "DiscoverCtrl: pCtrl->m_iocFactsReply.ProductID = 0x%8x\n", productId);
    }
}

// The rebuild is waited for on the OS layer's clock, at most 300 s.
void rebuildCache(CHXCtrl* ctrl)
{
    UpdateCtrlCache(ctrl);
    for (std::uint32_t waited = 0; CtrlCacheRebuildPending(ctrl) && waited < HX_CACHE_REBUILD_WAIT_S; ++waited) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Waiting for UpdateCtrlCache to complete", kDiscover);
        WaitForCtrlCacheRebuild(ctrl, kRebuildPollMs);
    }
}

void readIocPage0(CHXCtrl* ctrl)
{
    HXPage page(28, 0);
    if (GetIOCPage0(ctrl->ctrlId, page) != HX_SUCCESS || page.size() < 17)
        return;
    ctrl->pciDeviceId = static_cast<std::uint32_t>(page[14] | page[15] << 8);
    ctrl->pciRevisionId = page[16];
}

void walkDriveList(CHXCtrl* ctrl)
{
    std::vector<HXPdListEntry> drives;
    if (GetPDList(ctrl->ctrlId, drives) != HX_SUCCESS)
        return;
    const std::uint8_t unknownType =
        kIsIT && HXSystem().m_supportUnknownSCSIDevice != 0 ? kScsiTypeUnknown : kScsiTypeDisk;
    for (const HXPdListEntry& d : drives) {
        if ((d.scsiDeviceType == kScsiTypeDisk || d.scsiDeviceType == unknownType) &&
            initPdFwRevList(ctrl->ctrlId, d.deviceId) == HX_SUCCESS)
            HXDebugLog(HX_DBG_DETAIL, "%s: initPdFwRevList is success", kDiscover);
        if (d.enclDeviceId == d.deviceId) {
            const HXPdEntry entry = GetPdInfoByDeviceId(ctrl, d.deviceId);
            if (entry && initEnclosureStatus(ctrl->ctrlId, d.deviceId, static_cast<std::uint8_t>(entry->enclIndex & 0xFF)) ==
                             HX_SUCCESS)
                HXDebugLog(HX_DBG_DETAIL, "%s: initEnclosureStatus is success", kDiscover);
        }
    }
}

void discoverOne(CHXCtrl* ctrl)
{
    readAdapterInformation(ctrl);
    HXDebugLog(HX_DBG_DETAIL, "%s: Memsetting the m_iocFactsReply", kDiscover);
    std::memset(&ctrl->m_iocFactsReply, 0, sizeof ctrl->m_iocFactsReply);
    const std::uint32_t rval = GetIOCFacts(ctrl->ctrlId, &ctrl->m_iocFactsReply);
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: GetIOCFacts failed rval 0x%x ctrlId 0x%x", kDiscover, rval, ctrl->ctrlId);
        else
            HXDebugLog(HX_DBG_ERROR, "DiscoverCtrl: GetIOCFacts failed rval 0x%x; pCtrl %d\n", rval,
                       static_cast<int>(ctrl->ctrlId));
        return;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: GetIOCFacts rval = 0x%x", kDiscover, rval);
    HXDebugLog(HX_DBG_DETAIL, "%s: pCtrl->iocState 0x%x", kDiscover, ctrl->iocState);
    setPersonality(ctrl);
    if (kIsIT && ctrl->personality == HX_PERSONALITY_NONE)
        return;
    ctrl->is64BitProcessor = is64BitProcessorCapable(ctrl->ctrlId);
    rebuildCache(ctrl);
    HXDebugLog(HX_DBG_DETAIL, "%s: calling setsasaddr 0x%llx", kDiscover,
               static_cast<unsigned long long>(ctrl->sasAddress));
    SetSASAddresses(ctrl);
    GetPackageVersion(ctrl->ctrlId, ctrl->packageVersion);
    if (kIsIT)
        readIocPage0(ctrl);
    walkDriveList(ctrl);
}

std::uint32_t handleExit(HX_LIB_REQUEST* lplcp) { return ExitLib(lplcp); }

// The library's own event callback keeps the device caches current; it
// covers the discovered controllers (count of them). The library stays
// initialised whatever the registration answers. IT answers a failed
// registration as its initialisation's result, IR3 only logs it.
std::uint32_t registerInternalEvents(std::uint32_t count)
{
    if (count == 0) {
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: Skipping Internal AEN reg, pCtrlList->count=0x%x", kInit, count);
        else
            HXDebugLog(HX_DBG_DETAIL, "InitLib: Skipping Internal AEN reg, pCtrlList->count = %d", count);
        return HX_SUCCESS;
    }
    const std::uint32_t rval = InternalRegisterForAEN();
    if (rval == HX_SUCCESS)
        return HX_SUCCESS;
    if (kIsIT)
        HXDebugLog(HX_DBG_ERROR,
                   "%s: Failed to internally register for AEN! rval=0x%x. Internal cache may not be updated!!", kInit,
                   rval);
    else
        HXDebugLog(HX_DBG_ERROR,
                   "InitLib: Failed to internally register for AEN!! rval 0x%x. Internal cache may not be updated!!",
                   rval);
    return kIsIT ? rval : HX_SUCCESS;
}

HXEventQueueStartWords gEventQueueStartWords{};

} // namespace

HXEventQueueStartWords& EventQueueStartWords() { return gEventQueueStartWords; }

bool HXLibraryCleaned() { return gCleaned; }

void ResetInitState()
{
    gCleaned = false;
    gEventQueueStartWords = {};
}

std::uint32_t DiscoverCtrl(HX_CTRL_LIST* list)
{
    if (!kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "DiscoverCtrl: Entry \n");
    std::uint32_t rval = OSSpecificInit();
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: OSSpecificInit failed with rval:0x%x", kDiscover, rval);
        else
            HXDebugLog(HX_DBG_ERROR, "OSSpecificInit failed with rval = 0x%x\n", rval);
        return rval;
    }
    rval = OSSpecificDiscoverCtrl();
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: OSSpecificDiscoverCtrl failed with rval:0x%x", kDiscover, rval);
        else
            HXDebugLog(HX_DBG_ERROR, "OSSpecificDiscoverCtrl failed with rval = 0x%x\n", rval);
        return rval;
    }
    const std::uint16_t count = GetCtrlCount();
    for (std::uint16_t index = 0; index < count; ++index) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Controller index [ctrlIndex] 0x%x", kDiscover, index);
        CHXCtrl* ctrl = GetCtrlByIndex(static_cast<std::uint8_t>(index));
        if (ctrl != nullptr)
            discoverOne(ctrl);
    }
    FillCtrlList(list);
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit with success", kDiscover);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "DiscoverCtrl: Exit\n");
    return HX_SUCCESS;
}

std::uint32_t InitLib(HX_LIB_REQUEST* lplcp)
{
    if (lplcp == nullptr || lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    if (lplcp->dataSize < sizeof(HX_CTRL_LIST))
        return HX_ERR_INCORRECT_DATA_SIZE;
    auto* list = reinterpret_cast<HX_CTRL_LIST*>(lplcp->pData);
    if (!kIsIT)
        std::memset(list, 0, sizeof *list);
    CHXSystem& s = HXSystem();
    if (s.initialised != 0) {
        FillCtrlList(list);
        return HX_SUCCESS;
    }
    std::uint32_t rval = HXDebugReset();
    if (rval != HX_SUCCESS)
        return rval;
#if defined(QUOVARN_HX_IT)
    CHXDebug_ReadIniFile(&HXDebug());
#else
    ReadIniFile(&HXDebug());
#endif
    if ((rval = createMutexes()) != HX_SUCCESS)
        return rval;
    buildLibParameters();
    if (kIsIT) {
        s.m_supportUnknownSCSIDevice = lplcp->cmdParam_1b[0];
        HXDebugLog(HX_DBG_DETAIL, "%s: lplcp->cmdParam_1b[0] %d", kInit, lplcp->cmdParam_1b[0]);
    }
    rval = OSSpecificInitialize();
    if (rval != HX_SUCCESS) {
        logFailure("%s: OSSpecificInitialize failed, retVal=0x%x", "InitLib: OSSpecificInitialize Failed Return Value %d!! \n",
                   rval);
        return undoInit(rval);
    }
    rval = DiscoverCtrl(list);
    if (rval != HX_SUCCESS) {
        logFailure("%s: DiscoveryCtrl failed, retVal=0x%x", "InitLib: DiscoveryCtrl Failed Return Value %d!! \n", rval);
        return undoInit(rval);
    }
    s.initialised = 1;
    if (!gFinaliserRegistered) {
        gFinaliserRegistered = true;
        std::atexit(finaliser);
    }
    PrintVersions();
    CAenRegistration_ClearTable();
    rval = registerInternalEvents(GetCtrlCount());
    EventQueueStartWords() = {HX_EVENT_QUEUE_START_WORD64, HX_EVENT_QUEUE_START_WORD32};
    return rval;
}

std::uint32_t CleanLibrary()
{
    if (gCleaned)
        return HX_SUCCESS;
    CAenRegistration_CleanUp();
    CleanAllCtrls();
    if (kIsIT)
        close_ioctl_handler();
    HXDebug().deviceIds.clear();
    HXDebug().deviceIdCount = 0;
    gCleaned = true;
    return HX_SUCCESS;
}

std::uint32_t ExitLib(HX_LIB_REQUEST*)
{
    SetLibraryExit(true);
    SetMonitorStopFlag(1);
    SetEnclosureMonitorStop(1);
    return CleanLibrary();
}

void HXFinalise()
{
    const pid_t pid = os::platform().getpid();
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry pid 0x%x", kFiniName, static_cast<unsigned>(pid));
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "Hadrixir_fini: Entry pid %d", static_cast<int>(pid));
    if (pid != HXRecordedProcessId())
        return;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Calling CleanLibrary", kFiniName);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "Hadrixir_fini: Calling CleanLibrary");
    CleanLibrary();
    if (!kIsIT)
        close_ioctl_handler();
}

std::uint32_t ResetController(HX_LIB_REQUEST* lplcp)
{
    const char* f = "ResetController";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    const std::uint32_t rval = ResetControllerFunc(lplcp->ctrlId);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: retVal = 0x%x ", f, rval);
    return rval;
}

void RegisterInitHandlers(HXDispatchTable& table)
{
    table.install(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, InitLib);
    table.install(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB, handleExit);
    table.install(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, ResetController);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
