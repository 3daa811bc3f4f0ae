#pragma once
// The device cache of a controller: one entry per SAS, SATA, NVMe or
// enclosure (SEP) device the controller sees, numbered by its slot (the
// library's deviceId), and the drives that vanished at the last rebuild.
//
// Readers are counted per flavour (CHXCacheAccess); a rebuild marks the
// count 0xFFFF and holds off every lookup of every controller of the
// flavour until it ends. Lookups hand out copies: a rebuild may rewrite a
// slot the moment read access is released.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

struct CHXCtrl;

constexpr std::size_t HX_MAX_PD_CACHE = 256;
constexpr std::uint16_t HX_NO_HANDLE = 0xFFFF;
constexpr std::uint64_t HX_NO_ENCL_LOGICAL_ID = 0x00000000FFFFFFFFull;
constexpr std::uint8_t HX_SCSI_TYPE_DISK = 0x00;
constexpr std::uint8_t HX_SCSI_TYPE_SEP = 0x0D;
constexpr std::uint8_t HX_SCSI_TYPE_ZONED = 0x14;
constexpr std::uint8_t HX_SCSI_TYPE_UNKNOWN = 0x1F;

// A cache entry of flavour IT (104 bytes).
struct HX_PD_CACHE_ENTRY_IT {
    std::uint16_t deviceId;           // slot index; 0xFFFF cleared
    std::uint16_t devHandle;          // first path; 0xFFFF free
    std::uint16_t altDevHandle;       // second path of a dual-ported drive; 0xFFFF none
    std::uint16_t targetId;
    std::uint16_t volumeTargetId;     // 0xFFFF none
    std::uint16_t enclDeviceId;       // deviceId of the enclosure's SEP; own deviceId for a SEP
    std::uint16_t sepDevHandle;
    std::uint8_t bus;
    std::uint16_t enclIndex;          // EnclosureHandle; 0 unknown
    std::uint8_t slotNumber;          // 0xFF unknown
    std::uint8_t scsiDevType;         // 0x1F unknown; a zoned disk (0x14) is 0
    std::uint8_t physDiskNum;         // 0xFF none
    std::uint8_t sasAddrCount;
    std::uint8_t enclType;            // 1 SES, 2 SGPIO of the IOC, 0 other
    std::uint8_t brokenPaths;
    std::uint8_t sepBus;
    std::uint8_t sepId;
    std::uint16_t sgpioEnclHandle;
    std::uint16_t partnerTargetId;    // target id of the second path; 0xFFFF none
    std::uint16_t partnerEnclIndex;
    std::uint16_t partnerEnclDeviceId; // the other SEP of a redundant enclosure
    std::uint32_t deviceInfo;
    std::uint64_t enclLogicalId;
    std::uint64_t sasAddr[2];         // per path (PCIe: WWID)
    std::uint8_t mediaType;
    std::uint8_t readCapDone;
    std::uint8_t blockExponent;
    std::uint16_t blockLength;
    std::uint64_t capacity;
    std::uint16_t enclFlags;
    std::uint8_t enclLevel;
    std::uint8_t enclLevelKind;       // 2 chassis slot, 5 SES level, 7 PCIe level, 0 other
    std::uint16_t zonedEnclIndex;     // a zoned SEP's second view; enclIndex when not zoned
    std::uint16_t zonedSepDevHandle;
    char connectorName[4];
    std::uint8_t unknownDevice;       // INQUIRY failed, kept as an unknown device
    std::uint8_t reserved[8];
};
static_assert(sizeof(HX_PD_CACHE_ENTRY_IT) == 104, "IT cache entry");
static_assert(std::is_trivially_copyable_v<HX_PD_CACHE_ENTRY_IT>, "IT cache entry is copied bytewise");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IT, enclIndex) == 16, "enclIndex");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IT, deviceInfo) == 36, "deviceInfo");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IT, enclLogicalId) == 40, "enclLogicalId");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IT, sasAddr) == 48, "sasAddr");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IT, capacity) == 72, "capacity");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IT, connectorName) == 88, "connectorName");

// A cache entry of flavour IR3 (64 bytes): 8-bit enclosure handles, no
// second handle, no zoned or enclosure-position fields.
struct HX_PD_CACHE_ENTRY_IR3 {
    std::uint16_t deviceId;
    std::uint16_t devHandle;
    std::uint16_t targetId;
    std::uint16_t volumeTargetId;
    std::uint16_t enclDeviceId;
    std::uint16_t sepDevHandle;
    std::uint8_t bus;
    std::uint8_t enclIndex;           // low 8 bits of the EnclosureHandle
    std::uint8_t slotNumber;
    std::uint8_t scsiDevType;
    std::uint8_t physDiskNum;
    std::uint8_t physDiskState;       // of RAID phys disk page 0
    std::uint8_t sasAddrCount;
    std::uint8_t pathMask;            // valid and broken paths of RAID phys disk page 1
    std::uint8_t enclType;
    std::uint8_t sepBus;
    std::uint8_t sepId;
    std::uint8_t sgpioEnclHandle;
    std::uint16_t partnerTargetId;
    std::uint16_t partnerEnclDeviceId;
    std::uint8_t partnerEnclIndex;
    std::uint64_t enclLogicalId;
    std::uint64_t sasAddr[2];
    std::uint8_t reserved[8];
};
static_assert(sizeof(HX_PD_CACHE_ENTRY_IR3) == 64, "IR3 cache entry");
static_assert(std::is_trivially_copyable_v<HX_PD_CACHE_ENTRY_IR3>, "IR3 cache entry is copied bytewise");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IR3, partnerEnclIndex) == 28, "partnerEnclIndex");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IR3, enclLogicalId) == 32, "enclLogicalId");
static_assert(offsetof(HX_PD_CACHE_ENTRY_IR3, sasAddr) == 40, "sasAddr");

using HX_PD_CACHE_ENTRY = std::conditional_t<kIsIT, HX_PD_CACHE_ENTRY_IT, HX_PD_CACHE_ENTRY_IR3>;
using HXPdEntry = std::optional<HX_PD_CACHE_ENTRY>;

// Runs f(entry) only in flavour IT: the fields it touches exist only there.
template <class E, class F>
inline void ForIT(E& entry, F&& f)
{
    if constexpr (kIsIT)
        f(entry);
}
// Runs f(entry) only in flavour IR3.
template <class E, class F>
inline void ForIR3(E& entry, F&& f)
{
    if constexpr (!kIsIT)
        f(entry);
}

// A zero-filled entry with deviceId, devHandle (and IT altDevHandle) 0xFFFF.
HX_PD_CACHE_ENTRY EmptyPdEntry();
inline bool IsValidPd(const HX_PD_CACHE_ENTRY& e) { return e.devHandle != HX_NO_HANDLE; }
inline bool IsSepEntry(const HX_PD_CACHE_ENTRY& e) { return e.enclDeviceId == e.deviceId; }

// The controller's device cache (flavour IR3 calls its class CHXIRPDInfo).
struct CHXPDCache {
    std::uint32_t m_count;       // slots of m_pdInfo in use
    std::uint32_t m_pdRmvdCount; // entries of m_removed_pdInfo
    HX_PD_CACHE_ENTRY m_pdInfo[HX_MAX_PD_CACHE];
    HX_PD_CACHE_ENTRY m_removed_pdInfo[HX_MAX_PD_CACHE];
    // Set by a rebuild whose walk ended at its bound (256 device pages or
    // 256 entries) while the IOC still named devices: the table, and the
    // drive list made from it, lacks those devices.
    std::uint8_t m_devicesLeftOut = 0;
    // The code of the last rebuild's SAS device page read that failed
    // otherwise than past the IOC's last device (0 when none did): the
    // table lacks the devices from that read on, so the drive list made
    // from it answers that code rather than a topology without them.
    std::uint32_t m_walkFailure = 0;

    CHXPDCache();
    // IR3: a snapshot of a controller's cache: every table cleared, then
    // m_count and the current entries copied (under read access).
    void InitFromCache(const CHXPDCache& source);
    // IR3: adds or refreshes the device of a SAS device page 0 (its own
    // enclosure page buffer).
    void AddPd(std::uint32_t ctrlId, const std::vector<std::uint8_t>& devPage0);
};
#if !defined(QUOVARN_HX_IT)
using CHXIRPDInfo = CHXPDCache;
#endif

// Zero-fills the cache; every entry of both tables gets deviceId,
// devHandle and altDevHandle 0xFFFF.
void InitPdCache(CHXPDCache* cache);
// The first step of a rebuild: clears slots below m_count by the
// flavour's rules, then m_count 0; the removed list stays.
void ResetPdInfoTable(CHXPDCache* cache);
// IR3's cache reset: both tables cleared (RAID fields 0xFF/0xFFFF), m_count
// 0, and the controller's enclosure-status and firmware-revision tables
// zeroed when the cache is a controller's.
void ResetIrPdInfo(CHXPDCache* cache, CHXCtrl* ctrl = nullptr);

// ---- access ---------------------------------------------------------------

// The flavour's reader count and rebuild flags (shared by its controllers).
struct CHXCacheAccessIT {
    std::atomic<std::uint32_t> readers{0};
    std::atomic<std::uint32_t> completed{1};
    std::atomic<std::uint8_t> inProgress{0};
    std::atomic<std::uint8_t> aborted{0};
    std::atomic<std::uint8_t> abortRequested{0};
};
struct CHXCacheAccessIR3 {
    std::atomic<std::uint32_t> readers{0};
    std::atomic<std::uint32_t> inProgress{0};
    std::atomic<std::uint32_t> aborted{0};
    std::atomic<std::uint32_t> abortRequested{0};
    std::atomic<std::uint32_t> completed{1};
};
using CHXCacheAccess = std::conditional_t<kIsIT, CHXCacheAccessIT, CHXCacheAccessIR3>;

constexpr std::uint32_t HX_CACHE_REBUILD_MARK = 0xFFFF;

CHXCacheAccess& HXCacheAccess();
// Waits in 1 s steps while a rebuild holds the cache (unless noWait), then
// counts the caller as a reader; the test and the increment are one step.
void WaitAndGetReadAccess(CHXCacheAccess* access, std::uint8_t noWait);
void ReleaseReadAccess(CHXCacheAccess* access);
void StartCacheUpdate(CHXCacheAccess* access);
void CompleteCacheUpdate(CHXCacheAccess* access);
bool IsCacheUpdateCompleted(const CHXCacheAccess* access);
bool IsCacheUpdateAborted(const CHXCacheAccess* access);
// The waits on the cache's state by other threads' work (readers leaving,
// a rebuild giving the cache back or ending) are timed waits of at most ms
// that each such change ends early; true when done holds at the end. The
// changes notify through NotifyCacheChange.
bool WaitForCacheChange(std::uint32_t milliseconds, const std::function<bool()>& done);
void NotifyCacheChange();

// Read access for one scope.
class HXReadAccess {
public:
    explicit HXReadAccess(bool noWait = false) { WaitAndGetReadAccess(&HXCacheAccess(), noWait ? 1 : 0); }
    ~HXReadAccess() { ReleaseReadAccess(&HXCacheAccess()); }
    HXReadAccess(const HXReadAccess&) = delete;
    HXReadAccess& operator=(const HXReadAccess&) = delete;
};

// ---- cache-level lookups (copies; none on a miss) -------------------------

HXPdEntry GetFirstPd(const CHXPDCache* cache, bool noWait = false);
HXPdEntry GetNextPd(const CHXPDCache* cache, const HX_PD_CACHE_ENTRY& entry, bool noWait = false);
HXPdEntry GetPdInfoByDeviceId(const CHXPDCache* cache, std::uint16_t deviceId);
HXPdEntry GetPdInfoByDeviceId(const CHXCtrl* ctrl, std::uint16_t deviceId);
HXPdEntry GetPdInfoByTargetId(const CHXPDCache* cache, std::uint16_t targetId, bool noWait = false);
HXPdEntry GetPdInfoBySasAddress(const CHXPDCache* cache, std::uint64_t sasAddr, bool noWait = false);
HXPdEntry GetPdInfoByDeviceHandle(const CHXPDCache* cache, std::uint16_t handle);
HXPdEntry GetPdInfoForEventByTargetId(const CHXPDCache* cache, std::uint16_t targetId);
HXPdEntry GetEnclByEnclIndex(const CHXPDCache* cache, std::uint8_t enclIndex);
std::uint32_t GetValidPdCount(const CHXPDCache* cache);
std::uint32_t GetValidPdCount(const CHXCtrl* ctrl);
// Valid entries that are not unknown devices (IR3 keeps none of those).
std::uint32_t GetValidPdCountFlagClear(const CHXCtrl* ctrl);
std::uint32_t GetDiskPdCount(const CHXPDCache* cache);
std::uint8_t IsEnclIndexValid(const CHXPDCache* cache, std::uint8_t enclIndex);
#if defined(QUOVARN_HX_IT)
HXPdEntry GetPdInfoByAltDeviceHandle(const CHXPDCache* cache, std::uint16_t handle);
HXPdEntry GetPdInfoForEventByPartnerTargetId(const CHXPDCache* cache, std::uint16_t targetId);
HXPdEntry GetPdInfoForEventByZonedTargetId(const CHXPDCache* cache, std::uint16_t handle);
#else
HXPdEntry GetPdInfoByPartnerTargetId(const CHXPDCache* cache, std::uint16_t targetId);
HXPdEntry GetRemovedPdInfoByTargetId(const CHXPDCache* cache, std::uint16_t targetId);
HXPdEntry GetRemovedPdInfoByPartnerTargetId(const CHXPDCache* cache, std::uint16_t targetId);
HXPdEntry GetPdInfoByPhysDiskNum(const CHXPDCache* cache, std::uint8_t physDiskNum);
HXPdEntry GetRebuildingPdInfoByVolume(const CHXPDCache* cache, std::uint16_t volumeTargetId);
HXPdEntry GetPdInfoByEnclIndexAndSlot(const CHXPDCache* cache, std::uint8_t enclIndex, std::uint8_t slotNumber);
#endif

// ---- controller-level lookups ---------------------------------------------

constexpr std::uint32_t HX_NO_ID = 0xFFFFFFFF;
std::uint32_t GetDeviceIdByTargetId(std::uint32_t ctrlId, std::uint16_t targetId);
HXPdEntry GetDeviceByTargetId(std::uint32_t ctrlId, std::uint16_t targetId);
std::uint32_t GetTargetIdByDeviceId(std::uint32_t ctrlId, std::uint16_t deviceId);
std::uint32_t GetPhysDiskNumByDeviceId(std::uint32_t ctrlId, std::uint16_t deviceId);
HXPdEntry GetDeviceByPhysDiskNum(std::uint32_t ctrlId, std::uint8_t physDiskNum, std::uint16_t volumeTargetId);

// Bus 0 and the handle as target for a device; for a volume (isVolume 1)
// the controller's MaxDevHandle minus the handle. Both outputs 0xFFFFFFFF
// first; 0x800A for an unknown controller.
std::uint32_t MapDevHandleToBusTarget(std::uint32_t ctrlId, std::uint32_t* bus, std::uint32_t* target,
                                      std::uint16_t handle, std::uint8_t isVolume);
std::uint32_t MapDevHandleToTarget(std::uint32_t ctrlId, std::uint32_t* target, std::uint16_t handle,
                                   std::uint8_t isVolume);

// One log line per valid entry.
void PrintDeviceList(const CHXCtrl* ctrl);

} // namespace quovarn::hadrix::HX_FLAVOUR
