// The OS drive map: the controller's drives outside volumes are asked for
// their VPD page 0x83, then the OS nodes 0-299 of the controller's SCSI
// host for theirs, and equal pages pair a node with a drive.

#include "hadrix/devices/HxDriveMap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCacheUse.h"
#include "hadrix/devices/HxOsDisks.h"
#include "hadrix/devices/HxScsiCmd.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// The search asks for nodes 0 to 299. Node 299 is "/dev/sdkn", since 299 / 26 = 11 gives 'k' and
// the remainder 13 gives 'n'. A node adds at most one entry, so the 300 entries of HX_DRIVE_MAP
// are enough for the whole range.
constexpr std::uint32_t kOsNodesProbed = 300;
constexpr std::uint8_t kVpdDeviceIdentification = 0x83;

// One drive of the work list.
#pragma pack(push, 1)
struct HxVpd83Item {
    // Kept next to the page because a match between pages has to lead back to a drive. It is
    // filled in only after the drive has answered.
    std::uint16_t deviceId;
    std::uint8_t page[HX_VPD83_BYTES];
};
#pragma pack(pop)
static_assert(sizeof(HxVpd83Item) == 98, "work list item");

// The flavour's texts.
struct DriveMapTexts {
    // Both initialisers below fill these members by position, so a text that is added or moved
    // here must be added or moved in both of them.
    const char* osVpdFailed;
    const char* paired;
    const char* afterInquiry;
    const char* noVpd;
    const char* freeing;
    const char* returning;
    const char* vpdDump;
};
// The flavour picks its set at compile time. The two texts of a member take the same arguments in
// the same order, except that IT's start with a "%s" for the function name.
constexpr DriveMapTexts kTexts = kIsIT
    ? DriveMapTexts{"%s: GetOSVPD83 failed for tgt: 0x%x",
                    "%s: count 0x%x , os drive num 0x%x, os path id 0x%x, os target id 0x%x",
                    "%s: After FIRESCSI ",
                    "%s: No VPD83 for any dev ",
                    "%s: Freeing up pVpd83 after check",
                    "%s: Returning status=0x%x",
                    "%s: Vpd Page 83 dump for OS Drive Num 0x%x OS Disk Name %s"}
    : DriveMapTexts{"GetDriveMapInfoFunc: GetOSVPD83 failed for tgt: %d\n",
                    "\nGetOSDriveFunc:: count %d , os drive num %d, os path id %d, os target id %d\n",
                    "GetDriveMapInfoFunc:After FIRESCSI \n",
                    "GetDriveMapInfoFunc:No VPD83 for any dev \n",
                    "Freeing up pVpd83 after check\n",
                    "Returning status=%d\n",
                    "\nVpd Page 83 dump for OS Drive Num %d OS Disk Name %s\n"};

// IT's texts begin with the function's name; IR3's carry their own.
template <typename... Args>
void logText(std::uint32_t msgClass, const char* f, const char* format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The name is passed only where the text has a "%s" for it. Passed to an IR3 text, it would
    // shift the arguments by one and put a pointer where a number is expected.
    if constexpr (kIsIT)
        HXDebugLog(msgClass, format, f, args...);
    else
        HXDebugLog(msgClass, format, args...);
#pragma GCC diagnostic pop
}

std::uint32_t getDriveMap(HX_LIB_REQUEST* r)
{
    // The buffer must hold the full 10804-byte map however few drives are found, because the map
    // function clears all of it.
    if (r->dataSize < sizeof(HX_DRIVE_MAP))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // An unknown controller or a work list that cannot be had is no map.
    return OSSpecificGetDriveMapInfo(r->ctrlId, reinterpret_cast<HX_DRIVE_MAP*>(r->pData));
}

} // namespace

std::uint32_t GetOSVPD83Func(std::uint32_t hostNo, std::uint32_t osDevice, HX_OS_SCSI_ADDRESS* scsiAddress,
                             char* nodePath, std::uint8_t* page)
{
    const char* f = "GetOSVPD83Func";
    if (scsiAddress == nullptr || nodePath == nullptr || page == nullptr)
        return HX_ERR_NULL_POINTER;
    // This fills the address and path and rejects a node of another host, so no INQUIRY goes to
    // disks that do not belong to this controller.
    std::uint32_t rval = GetDeviceSCSIAddress(hostNo, osDevice, scsiAddress, nodePath);
    if (rval != HX_SUCCESS)
        return rval;
    std::uint8_t answer[HX_VPD83_BYTES] = {};
    rval = FireScsiInquiryByDevNum(osDevice, kVpdDeviceIdentification, sizeof answer, answer);
    if (rval != HX_SUCCESS)
        return rval;
    logText(HX_DBG_ENTRY_EXIT, f, kTexts.vpdDump, static_cast<unsigned>(osDevice), nodePath);
    HXDebugDump(HX_DBG_MORE_DETAIL, "Inquiry:", answer, sizeof answer);
    // Byte 1 of a VPD answer repeats the page code. A device that moved no data leaves a zero here
    // and is turned away, so an empty answer never reaches the comparison.
    if (answer[1] != kVpdDeviceIdentification)
        return HX_ERR_IOCTL_FAILED;
    // Byte 3 is the length after the 4-byte page header: a value of 44 copies 48 bytes. The cap
    // stops a longer page at the 96 bytes both buffers have. Bytes past the copied part are left
    // as the caller had them.
    std::memcpy(page, answer, std::min<std::uint32_t>(answer[3] + 4u, HX_VPD83_BYTES));
    return HX_SUCCESS;
}

std::uint32_t GetDriveMapInfoFunc(std::uint32_t ctrlId, HX_DRIVE_MAP* record)
{
    const char* f = "GetDriveMapInfoFunc";
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid ctrlId: 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    // Cleared only once the controller is known, so the two returns above leave the caller's
    // record untouched, while the later ones leave a valid map, possibly with count 0.
    std::memset(record, 0, sizeof *record);

    // The drives and their number come from two separate calls, so the loop below also checks
    // against room and cannot write past the work list if the two differ.
    const std::vector<HxPdCopy> pds = HxValidPds(ctrl);
    const std::size_t room = HxValidPdCount(ctrl);
    // The nothrow form yields a null pointer that becomes a result code, so no exception leaves
    // this function.
    std::unique_ptr<HxVpd83Item[]> items(new (std::nothrow) HxVpd83Item[room == 0 ? 1 : room]);
    if (!items)
        return HX_ERR_MEMORY_ALLOC;
    std::size_t listed = 0;
    for (const HxPdCopy& pd : pds) {
        if (listed >= room)
            break;
        HXDebugLog(HX_DBG_DETAIL, "%s: pPDInfo 0x%x", f, pd.deviceId);
        HXDebugLog(HX_DBG_DETAIL, "%s: pPDInfo->physDiskNum =0x%x", f, pd.physDiskNum);
        HXDebugLog(HX_DBG_DETAIL, "%s: pPDInfo->volumeTargetId =0x%x", f, pd.volumeTargetId);
        // Both flavours skip a drive that has a physical disk number. IR3 also skips one with a
        // volume target id, so there both fields must hold their "none" values, 0xFF and 0xFFFF.
        if (pd.physDiskNum != 0xFF || (!kIsIT && pd.volumeTargetId != 0xFFFF))
            continue;
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = ctrlId;
        address.targetId = pd.targetId;
        address.devHandle = pd.devHandle;
        address.physDiskNum = pd.physDiskNum;
        HxVpd83Item& item = items[listed];
        // A drive that does not answer is left out without failing the request. As listed has not
        // moved on, the next drive reuses the slot and the list stays without gaps.
        if (FireSCSIInquiry(&address, HX_VPD83_BYTES, item.page, kVpdDeviceIdentification) != HX_SUCCESS)
            continue;
        item.deviceId = pd.deviceId;
        ++listed;
    }
    logText(HX_DBG_DETAIL, f, kTexts.afterInquiry);
    logText(HX_DBG_DETAIL, f, kTexts.afterInquiry);
    // With nothing to compare, the OS nodes are not touched, and the caller gets success with
    // count 0.
    if (listed == 0) {
        logText(HX_DBG_DETAIL, f, kTexts.noVpd);
        return HX_SUCCESS;
    }

    // A drive seen on two paths pairs twice, but counts once towards the
    // end of the search.
    std::vector<bool> paired(listed, false);
    std::size_t pairedDrives = 0;
    const std::uint32_t hostNo = GetCtrlHostNo(ctrl);
    // A node that is missing, belongs to another host or does not answer is only skipped, since
    // node letters may have gaps.
    for (std::uint32_t n = 0; n < kOsNodesProbed; ++n) {
        HX_OS_SCSI_ADDRESS address{};
        char path[HX_OS_NODE_PATH] = {};
        std::uint8_t page[HX_VPD83_BYTES] = {};
        if (GetOSVPD83(hostNo, n, &address, path, page) != HX_SUCCESS) {
            logText(HX_DBG_DETAIL, f, kTexts.osVpdFailed, static_cast<unsigned>(n));
            continue;
        }
        // The node's own page decides how many bytes must match. With 44 in byte 3, the first 48
        // bytes are compared, header included, and whatever follows in the drive's page is
        // ignored.
        const std::size_t length = std::min<std::size_t>(page[3] + 4u, HX_VPD83_BYTES);
        for (std::size_t i = 0; i < listed; ++i) {
            if (std::memcmp(items[i].page, page, length) != 0)
                continue;
            if (record->count >= HX_DRIVE_MAP_ENTRIES)
                break;
            HX_DRIVE_MAP_ENTRY& e = record->entries[record->count];
            e.deviceId = items[i].deviceId;
            e.osDeviceNumber = n;
            e.channel = address.channel;
            e.target = address.target;
            std::memcpy(e.nodePath, path, sizeof e.nodePath);
            ++record->count;
            logText(HX_DBG_DETAIL, f, kTexts.paired, static_cast<unsigned>(record->count),
                    static_cast<unsigned>(address.channel), static_cast<unsigned>(address.target),
                    static_cast<unsigned>(n));
            // With two drives listed, and two nodes showing the first of them, count becomes 2 but
            // pairedDrives stays 1, so the search goes on to find the second drive.
            if (!paired[i]) {
                paired[i] = true;
                ++pairedDrives;
            }
            break;
        }
        // Stops as soon as each listed drive has a node, which spares opening the remaining nodes
        // of the 300.
        if (pairedDrives == listed || record->count >= HX_DRIVE_MAP_ENTRIES)
            return HX_SUCCESS;
    }
    logText(HX_DBG_DETAIL, f, kTexts.freeing);
    logText(HX_DBG_DETAIL, f, kTexts.returning, 0u);
    return HX_SUCCESS;
}

void RegisterDriveMapHandlers(HXDispatchTable& table) { table.install(HX_CTRL_CMD_TYPE, HX_GET_DRIVE_MAP, getDriveMap); }

} // namespace quovarn::hadrix::HX_FLAVOUR
