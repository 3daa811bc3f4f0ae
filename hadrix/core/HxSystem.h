#pragma once
// The flavour's system object and its controller objects: everything the
// library keeps about the machine's controllers, and the lookups and table
// changes every handler uses on them.
//
// Lock order inside the library: a controller's own mutex, then
// m_CacheUpdateMutex; m_mutex only briefly inside a lookup or a table
// change, with nothing else taken under it but the debug log's mutex.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/core/HxRecords.h"
#include "hadrix/devices/HxCache.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// ctrlId of a free slot; 255 from GetCtrlIndex for an id without a slot.
constexpr std::uint32_t HX_FREE_SLOT = 0xFF;
constexpr std::uint8_t HX_NO_INDEX = 255;

// Personality byte (the library's messages call it the protocol).
constexpr std::uint8_t HX_PERSONALITY_NONE = 0;
constexpr std::uint8_t HX_PERSONALITY_IT = 2;
constexpr std::uint8_t HX_PERSONALITY_IR = 3;

constexpr std::size_t HX_MAX_PHYS = 64;
// One port address slot for every 8-bit PHY number.
constexpr std::size_t HX_MAX_PORT_SLOTS = 256;
constexpr std::size_t HX_MAX_IMAGE_COMPONENTS = 8;
constexpr std::size_t HX_MAX_ENCLOSURES = 32;
constexpr std::size_t HX_MAX_PD_FW_REV = 256;

// One firmware image component as the version log keeps it.
struct HXImageComponent {
    char name[8];
    char version[32];
};

// An enclosure's current and previous status, kept for the fault monitor.
struct HXEnclStatusBuffers {
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> previous;
};

// One drive's firmware-revision record of the revision monitor.
struct HXPdFwRevRecord {
    std::uint8_t bytes[16];
};

// What flavour IR3 keeps beside the common fields: the IOC page 6 limits
// read at discovery and the last foreign configuration scan.
struct CHXCtrlIr3Fields {
    std::uint32_t capabilitiesFlags = 0;
    std::uint8_t maxVolumes = 0;
    std::uint8_t maxPhysDisks = 0;
    std::vector<std::uint8_t> foreignConfigTable;
};
struct CHXCtrlItFields {};
using CHXCtrlFlavourFields = std::conditional_t<kIsIT, CHXCtrlItFields, CHXCtrlIr3Fields>;

// One discovered controller.
struct CHXCtrl : CHXCtrlFlavourFields {
    std::uint32_t ctrlId = HX_FREE_SLOT; // (kCtrlTag << 24) | slot index; 0xFF free
    std::uint32_t osHostNo = 0;          // OS SCSI host number
    std::uint8_t personality = HX_PERSONALITY_NONE;
    std::uint32_t m_handle = 0;          // the driver's IOC number
    std::uint8_t pciBus = 0;
    std::uint8_t pciDevice = 0;
    std::uint8_t pciFunction = 0;
    std::uint8_t adapterType = 0;        // as the driver reports it
    HX_MUTEX mutex;                      // held by the entry around every request to it
    std::uint64_t sasAddress = 0;
    std::uint8_t m_portCount = 0;
    // IT: the attached address of PHY i in slot i; IR3: the distinct
    // attached addresses in PHY order, m_portSasAddrCount of them.
    std::uint64_t m_portSasAddr[HX_MAX_PORT_SLOTS] = {};
    std::uint16_t m_portSasAddrCount = 0;
    char packageVersion[32] = {};        // firmware package version text
    std::uint8_t is64BitProcessor = 0;
    std::uint8_t imageComponentCount = 0;
    HXImageComponent imageComponents[HX_MAX_IMAGE_COMPONENTS] = {};
    HX_IOC_FACTS_REPLY m_iocFactsReply = {};
    CHXPDCache m_pdCache;                 // the device cache
    HXEnclStatusBuffers m_enclStatus[HX_MAX_ENCLOSURES];
    std::vector<std::uint8_t> m_topology; // topology work area
    HXPdFwRevRecord m_pdFwRev[HX_MAX_PD_FW_REV] = {};
    std::uint16_t m_pdFwRevCount = 0;     // entries of m_pdFwRev in use
    std::uint32_t iocState = 0;           // as last read
    std::uint32_t pciDeviceId = 0;        // from the driver, then IOC page 0
    std::uint32_t pciRevisionId = 0;
    std::uint16_t infoDeviceId = 0;       // from the controller information record
    std::uint16_t infoVendorId = 0;
    std::uint16_t infoSubsystemId = 0;
    std::uint16_t infoSubsystemVendorId = 0;
    std::uint32_t pciSegment = 0;         // PCI domain
    // Learned configuration page lengths in bytes, [page type or extended
    // type 0-30][page number 0-15]; 0 not learned yet.
    std::uint16_t configPageLength[31][16] = {};
    // Kept by the controller information record: the option ROM versions
    // (0 not read yet), the board microcontroller's version bytes with
    // their flag (1 read) and the product name.
    std::uint32_t biosVersionX86 = 0;
    std::uint32_t biosVersionEfi = 0;
    std::uint32_t biosVersionFcode = 0;
    std::uint8_t psocVersion[8] = {};
    std::uint8_t psocVersionValid = 0;
    char productName[80] = {};
};

// The controller table's slots. A slot's object (a controller with its
// device cache of 512 entries, some 60 KiB) is made the first time the
// slot is filled, and a slot never filled reads as a free one: a machine
// without HBAs keeps no controller objects at all. Made objects stay until
// the process ends, so a pointer to a slot's controller stays valid.
class HXCtrlSlots {
public:
    HXCtrlSlots() = default;
    HXCtrlSlots(const HXCtrlSlots&) = delete;
    HXCtrlSlots& operator=(const HXCtrlSlots&) = delete;
    ~HXCtrlSlots();

    // The slot's controller, made (free) when the slot has none yet.
    CHXCtrl& operator[](std::size_t i);
    // The slot's controller, or null when the slot was never made.
    CHXCtrl* made(std::size_t i) const { return i < HX_MAX_CTRLS ? slots_[i].load(std::memory_order_acquire) : nullptr; }

    // The made slots in slot order (every other slot is free).
    template <class C>
    class Walk {
    public:
        Walk(const HXCtrlSlots* s, std::size_t i) : s_(s), i_(i) { skip(); }
        C& operator*() const { return *s_->made(i_); }
        Walk& operator++()
        {
            ++i_;
            skip();
            return *this;
        }
        bool operator!=(const Walk& o) const { return i_ != o.i_; }

    private:
        void skip()
        {
            while (i_ < HX_MAX_CTRLS && s_->made(i_) == nullptr)
                ++i_;
        }
        const HXCtrlSlots* s_;
        std::size_t i_;
    };
    Walk<CHXCtrl> begin() { return {this, 0}; }
    Walk<CHXCtrl> end() { return {this, HX_MAX_CTRLS}; }
    Walk<const CHXCtrl> begin() const { return {this, 0}; }
    Walk<const CHXCtrl> end() const { return {this, HX_MAX_CTRLS}; }

private:
    std::atomic<CHXCtrl*> slots_[HX_MAX_CTRLS] = {};
};

// An ioc number the driver serves whose controller failed discovery. It is
// listed (0/3) under an id of its own, in ioc order among the discovered
// controllers, so that the controllers after it keep their places; every
// controller request for it answers result, and nothing reaches the IOC.
struct HXFailedCtrl {
    std::uint32_t ctrlId = 0;
    std::uint32_t ioc = 0;
    std::uint32_t result = 0;
};
// The id of a failed controller: outside the slot ids, one per ioc number.
constexpr std::uint32_t HX_FAILED_CTRL_ID_BIT = 0x10000;

// The flavour's system object.
struct CHXSystem {
    HX_MUTEX m_mutex;            // the controller table and count
    HX_MUTEX m_CacheUpdateMutex; // device-cache rebuilds of all controllers
    std::uint8_t flags = 0;      // bit 0: sysfsPresent
    char libPath[1024] = {};     // LIBPATH of the configuration file; nothing reads it
    std::uint32_t ctrlCount = 0; // used slots, from slot 0 upwards
    HXCtrlSlots ctrls;
    HXFailedCtrl failedCtrls[HX_MAX_CTRLS]; // in ioc order; with ctrlCount at most HX_MAX_CTRLS
    std::uint32_t failedCount = 0;
    HX_IOC_WALK iocWalk = {};    // what the last enumeration learnt of each ioc number
    std::uint32_t slotsFilled = 0; // slots AddCtrl ever filled (the ones ResetSystemObject puts back)
    std::uint32_t initialised = 0; // set by 0/0; stays set after 0/9
    HX_LIB_PARAMETERS libParameters = {};
    std::uint8_t m_supportUnknownSCSIDevice = 0;

    bool sysfsPresent() const { return (flags & 0x01) != 0; }
    void setSysfsPresent(bool present) { flags = static_cast<std::uint8_t>(present ? flags | 0x01 : flags & ~0x01); }
};

// The flavour's system object (created on first use, never destroyed, so
// the finalisers at process exit still find it).
CHXSystem& HXSystem();
// Puts the system object back as it is at program start: every slot free,
// the count 0, not initialised, a zero parameter record, both mutexes usable. For the tests that
// prepare controllers through AddCtrl; the library itself never forgets.
void ResetSystemObject();

// Lookups.
CHXCtrl* GetCtrl(std::uint32_t ctrlId);
CHXCtrl* GetCtrlByIndex(std::uint8_t index);
std::uint8_t GetCtrlIndex(std::uint32_t ctrlId);
std::uint16_t GetCtrlCount();
std::uint32_t GetCtrlId(const CHXCtrl* ctrl);
HX_MUTEX* GetCtrlMutex(CHXCtrl* ctrl);
std::uint32_t GetCtrlHandle(std::uint32_t ctrlId);
std::uint8_t GetCtrlBus(std::uint32_t ctrlId);
std::uint8_t GetCtrlDevice(std::uint32_t ctrlId);
std::uint8_t GetCtrlFunction(std::uint32_t ctrlId);
std::uint32_t GetPdInfoCount(const CHXCtrl* ctrl);
// 1 when the controller runs IT firmware, from its personality byte.
std::uint8_t IsCtrlIT(std::uint32_t ctrlId);

// Field accessors: plain reads and writes, no lock.
inline std::uint8_t GetCtrlPersonality(const CHXCtrl* c) { return c->personality; }
inline void SetCtrlPersonality(CHXCtrl* c, std::uint8_t v) { c->personality = v; }
inline std::uint32_t GetCtrlHostNo(const CHXCtrl* c) { return c->osHostNo; }
inline void SetCtrlHostNo(CHXCtrl* c, std::uint32_t v) { c->osHostNo = v; }
inline std::uint8_t GetCtrlAdapterType(const CHXCtrl* c) { return c->adapterType; }
inline void SetCtrlAdapterType(CHXCtrl* c, std::uint8_t v) { c->adapterType = v; }
inline std::uint8_t GetCtrlPciBus(const CHXCtrl* c) { return c->pciBus; }
inline void SetCtrlPciBus(CHXCtrl* c, std::uint8_t v) { c->pciBus = v; }
inline std::uint8_t GetCtrlPciDevice(const CHXCtrl* c) { return c->pciDevice; }
inline void SetCtrlPciDevice(CHXCtrl* c, std::uint8_t v) { c->pciDevice = v; }
inline std::uint8_t GetCtrlPciFunction(const CHXCtrl* c) { return c->pciFunction; }
inline void SetCtrlPciFunction(CHXCtrl* c, std::uint8_t v) { c->pciFunction = v; }
inline std::uint32_t GetCtrlSegment(const CHXCtrl* c) { return c->pciSegment; }
inline void SetCtrlSegment(CHXCtrl* c, std::uint32_t v) { c->pciSegment = v; }

// Table changes.
// Copies a prepared controller into the slot at the count: 0, or
// HX_ERR_INVALID_PARAMETER when all 64 slots are in use.
std::uint32_t AddCtrl(const CHXCtrl& ctrl);
// Frees the used slot of ctrlId: 0, or HX_ERR_INVALID_CTRL when none has it.
std::uint32_t RemoveCtrl(std::uint32_t ctrlId);
void CtrlCleanUp(CHXCtrl* ctrl);
// Frees every used slot; the count stays, and m_mutex and m_CacheUpdateMutex
// stay usable, so later lookups walk all slots safely and find nothing. The
// failed controllers are forgotten.
void CleanAllCtrls();
// The controller list of 0/3: the used slots and the failed controllers,
// in ioc order.
void FillCtrlList(HX_CTRL_LIST* list);
// The discovered controllers alone, in slot order.
void FillDiscoveredCtrlList(HX_CTRL_LIST* list);
// Lists the ioc number as failed with the result: its id, or 0 when the
// list is full.
std::uint32_t AddFailedCtrl(std::uint32_t ioc, std::uint32_t result);
// The failed controller of the id, or null.
const HXFailedCtrl* GetFailedCtrl(std::uint32_t ctrlId);
// The ioc walk of the enumeration: begun afresh, one entry noted per ioc
// number the driver answered for, ended with the count of ioc numbers
// asked; CopyIocWalk gives the record of 0/13.
void BeginIocWalk();
void NoteIoc(std::uint32_t ioc, std::uint8_t outcome, std::uint8_t adapterType, std::uint32_t result, int osError,
             std::uint32_t ctrlId);
void EndIocWalk(std::uint32_t walkedIocs);
void CopyIocWalk(HX_IOC_WALK* walk);
// Discovered and failed controllers together.
std::uint16_t GetListedCtrlCount();
std::uint32_t MakeCtrlId(std::uint8_t index);
void SaveLibParameters(const HX_LIB_PARAMETERS& record);
void CopyLibParameters(HX_LIB_PARAMETERS* buffer);

// 16 lower-case hexadecimal digits, the high 32 bits first; text holds
// textSize bytes (17 for the whole address and its terminator).
void SasAddressToText(std::uint64_t sasAddress, char* text, std::size_t textSize);

} // namespace quovarn::hadrix::HX_FLAVOUR
