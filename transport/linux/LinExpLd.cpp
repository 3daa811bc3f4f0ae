/*
 * Matches a controller's drives to the disks Linux shows for them, and has the kernel pick up
 * added drives or drop removed ones. The match rests on VPD page 0x83: the firmware reports one
 * per drive, an INQUIRY on each /dev/sd node gives the kernel's side, and equal pages make a map
 * entry. The distribution functions build that map with retries, and the name lookups search it.
 * For a change, startOsChange first decides whether anything is left to do here. An add then goes
 * through a sysfs host scan from kernel 2.5 on and through /proc/scsi/scsi before that. A removal
 * has two halves around the firmware change, with an OsRemovalPlan carrying what the first half
 * learned to the second.
 */
#include "transport/linux/LinExpLd.h"
#include "runtime/os/DiagnosticStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

#include "runtime/os/Platform.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinuxControllerExplorer.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/linux/SysfsAccess.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"
#include "transport/support/TransportLog.h"
#include "transport/wire/OsMappingRecords.h"

using quovarn::os::platform;
using namespace cvfwire;

namespace {

// Asks a distribution function for the whole list instead of one drive. It lies above every single
// id they accept, 0 to 254 for logical drives and 0 to 255 for physical ones.
constexpr uint32_t kAllDrives = 0xFFFF;
// Goes into a single byte of the INQUIRY command, so it cannot exceed 255. It must also not fall
// below kVpd83Size, because GetOSVPD83 copies up to that many bytes out of a buffer of this
// length.
constexpr uint32_t kInquiryLength = 96;
constexpr int kSgMinVersion = 30000;

// One directory per driver name. The second is read only when the first cannot be.
const char* const kProcMaps[2] = {"/proc/scsi/corvane_sas/hba_map/", "/proc/scsi/corvsr/hba_map/"};

// An unreadable directory gives ok = false and an empty list, which keeps it apart from a readable
// directory without entries. Names are sorted as text, so "10" comes before "2", and "." and ".."
// are not filtered out here.
std::vector<std::string> sortedEntries(const char* dir, bool& ok)
{
    std::vector<quovarn::os::DirEntry> entries;
    std::vector<std::string> names;
    ok = platform().readDirectory(dir, entries) == 0;
    for (const auto& e : entries)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Every firmware query here passes through this helper, with the drive id, or 0 for a list, as the
// first mailbox value. 0 means success; callers hand any other code on or skip the drive.
int dcmd(Controller* c, uint32_t opcode, uint32_t mbox0, void* buffer, uint32_t length)
{
    DcmdCvfDpParams request(opcode, mbox0, 0, 0, buffer, length, 0, 0);
    return c->execute(&request);
}

} // namespace

LinExpLd* LinExpLd::getInstance()
{
    static LinExpLd instance;
    return &instance;
}

int LinExpLd::isKernelVersionAtLeast(int major, int minor)
{
    return LinuxControllerExplorer::isKernelVersionAtLeast(major, minor);
}

// Turns a disk index into the kernel's letters: 0 is "a", 25 is "z", 26 is "aa". The limit of 701
// is the last two-letter name, since 26 + 26 x 26 = 702 names exist up to "zz". On -1 the string
// is left as it was.
int LinExpLd::getSdName(int n, std::string& letters)
{
    if (n < 0 || n > 701)
        return -1;
    letters.clear();
    if (n < 26) {
        letters += char('a' + n);
    } else {
        // The -1 is there because the two-letter names start at index 26, where n / 26 is already
        // 1. For 27 this gives 'a' + 0 and then 'a' + 1, so "ab".
        letters += char('a' + n / 26 - 1);
        letters += char('a' + n % 26);
    }
    return 0;
}

// Byte 3 of the page is the length of what follows the 4-byte header, so a length of 20 compares
// 24 bytes, capped at kVpd83Size. Bytes past the page's own end play no part. Both arguments must
// point to kVpd83Size readable bytes.
bool LinExpLd::vpdMatches(const uint8_t* a, const uint8_t* b)
{
    if (a[3] != b[3])
        return false;
    std::size_t n = std::min<std::size_t>(std::size_t(a[3]) + 4, kVpd83Size);
    return std::memcmp(a, b, n) == 0;
}

int LinExpLd::getScsiAddress(const char* path, ScsiAddress& address)
{
    int fd = platform().open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    // The kernel packs four 8-bit fields into the first word, lowest byte first: target, LUN,
    // channel, host. 0x02010005 thus reads as target 5, LUN 0, channel 1, host 2. The ioctl fills
    // two words, so the array needs both although the second is not used.
    int idlun[2] = {0, 0};
    if (platform().ioctl(fd, SCSI_IOCTL_GET_IDLUN, idlun) != 0) {
        platform().close(fd);
        return -1;
    }
    address.target = uint8_t(idlun[0]);
    address.lun = uint8_t(idlun[0] >> 8);
    address.channel = uint8_t(idlun[0] >> 16);
    address.host = uint8_t(idlun[0] >> 24);
    platform().close(fd);
    return 0;
}

int LinExpLd::GetDeviceSCSIAddress(int devNum, ScsiAddress& address)
{
    QV_TLOG(3, "Entering LinExpLd::GetDeviceSCSIAddress dev_num=%d", devNum);
    std::string letters;
    if (getSdName(devNum, letters) != 0)
        return -1;
    std::string path = "/dev/sd" + letters;
    int rc = getScsiAddress(path.c_str(), address);
    QV_TLOG(3, "Exiting LinExpLd::GetDeviceSCSIAddress rval=%d dev_name=%s", rc, path.c_str());
    return rc;
}

// Always asks the device for kInquiryLength bytes and hands on at most allocLength of them. The
// whole of buffer is zeroed first, so a failure leaves zeros and a request longer than 96 bytes
// has a zero tail.
int LinExpLd::inquiry(const char* path, uint8_t page, uint32_t allocLength, uint8_t* buffer)
{
    const uint32_t copyLength = std::min(allocLength, kInquiryLength);
    std::memset(buffer, 0, allocLength);
    // The kernel version picks the ioctl: 1 means 2.5 or later and takes SG_IO, while -1 means the
    // version could not be told, so no command is sent.
    int kernel = isKernelVersionAtLeast(2, 5);
    if (kernel == -1)
        return -1;
    // INQUIRY. The second byte is the EVPD bit, which must be set for a page code to count; page 0
    // asks for the standard inquiry data instead.
    uint8_t cdb[6] = {0x12, uint8_t(page != 0 ? 1 : 0), page, 0, uint8_t(kInquiryLength), 0};
    uint8_t data[kInquiryLength] = {};
    int fd = platform().open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    if (kernel == 1) {
        int version = 0;
        // The sg_io_hdr_t used below belongs to version 3 of the sg interface, whose numbers start
        // at 30000, so an older driver is turned away before it is handed that structure.
        if (platform().ioctl(fd, SG_GET_VERSION_NUM, &version) != 0 || version < kSgMinVersion) {
            platform().close(fd);
            return -1;
        }
        uint8_t sense[32] = {};
        sg_io_hdr_t io{};
        io.interface_id = 'S';
        io.dxfer_direction = SG_DXFER_FROM_DEV;
        io.cmd_len = sizeof cdb;
        io.mx_sb_len = sizeof sense;
        io.dxfer_len = kInquiryLength;
        io.dxferp = data;
        io.cmdp = cdb;
        io.sbp = sense;
        // In milliseconds, so a silent device holds the caller for up to 20 seconds.
        io.timeout = 20000;
        if (platform().ioctl(fd, SG_IO, &io) != 0) {
            platform().close(fd);
            return -1;
        }
    } else {
        // Input length, output length, then the command; the answer replaces it.
        uint8_t legacy[8 + kInquiryLength] = {};
        uint32_t inLen = 0, outLen = kInquiryLength;
        std::memcpy(legacy, &inLen, 4);
        std::memcpy(legacy + 4, &outLen, 4);
        std::memcpy(legacy + 8, cdb, sizeof cdb);
        if (platform().ioctl(fd, SCSI_IOCTL_SEND_COMMAND, legacy) != 0) {
            platform().close(fd);
            return -1;
        }
        std::memcpy(data, legacy + 8, kInquiryLength);
    }
    std::memcpy(buffer, data, copyLength);
    platform().close(fd);
    return 0;
}

// The address and path are filled in before the INQUIRY, so they may be set even when the result
// is an error. vpd64 is written only on success and needs kVpd83Size bytes.
int LinExpLd::GetOSVPD83(int devNum, ScsiAddress& address, std::string& path, uint8_t* vpd64)
{
    QV_TLOG(3, "Entering LinExpLd::GetOSVPD83 ");
    int rc = GetDeviceSCSIAddress(devNum, address);
    if (rc != 0)
        return rc;
    std::string letters;
    getSdName(devNum, letters);
    path = "/dev/sd" + letters;
    uint8_t data[kInquiryLength];
    rc = inquiry(path.c_str(), 0x83, kInquiryLength, data);
    if (rc == 0) {
        // The device echoes the page code in byte 1. A reply that is still all zero or holds
        // another page is refused here, so it never reaches the comparison.
        if (data[1] != 0x83) {
            rc = -1;
        } else {
            std::memset(vpd64, 0, kVpd83Size);
            // Header plus payload, capped: a payload length of 20 copies 24 bytes and leaves the
            // rest of vpd64 zero.
            std::size_t n = std::min<std::size_t>(std::size_t(data[3]) + 4, kVpd83Size);
            std::memcpy(vpd64, data, n);
        }
    }
    QV_TLOG(3, "Exiting LinExpLd::GetOSVPD83 retVal=%d", rc);
    return rc;
}

// Probes the disk names in order and gives each disk the first list entry with the same page. An
// empty list is a success with an empty map. kNotAllFound means that fewer disks matched than were
// asked for, and the map still holds those that did.
int LinExpLd::mapDrives(const std::vector<VpdListEntry>& list, std::vector<OsMapEntry>& map)
{
    map.clear();
    if (list.empty())
        return 0;
    for (int disk = 0; disk < kOsDisks; ++disk) {
        ScsiAddress address;
        std::string path;
        uint8_t vpd[kVpd83Size];
        if (GetOSVPD83(disk, address, path, vpd) != 0)
            continue;
        for (const VpdListEntry& entry : list) {
            if (!vpdMatches(entry.vpd, vpd))
                continue;
            OsMapEntry m{};
            m.id = entry.id;
            // This index is the only link back to the device node; procLookup turns it into a name
            // again through getSdName.
            m.osDiskNumber = uint32_t(disk);
            m.channel = address.channel;
            m.target = address.target;
            std::snprintf(m.path, sizeof m.path, "%s", path.c_str());
            if (map.size() < std::size_t(kMaxOsMapEntries))
                map.push_back(m);
            break;
        }
        // Stops as soon as there are as many matches as entries, which spares opening the
        // remaining disk names.
        if (map.size() >= list.size())
            return 0;
    }
    return map.size() < list.size() ? kNotAllFound : 0;
}

int LinExpLd::GetOSDriveFunc(const std::vector<VpdListEntry>& list, std::vector<OsMapEntry>& map)
{
    QV_TLOG(3, "Entering LinExpLd::GetOSDriveFunc ");
    int rc = mapDrives(list, map);
    QV_TLOG(3, "Exiting LinExpLd::GetOSDriveFunc rval=%d", rc);
    return rc;
}

int LinExpLd::GetOSPDDriveFunc(const std::vector<VpdListEntry>& list, std::vector<OsMapEntry>& map)
{
    return mapDrives(list, map);
}

// The count is bounded by what the 4104-byte record can hold.
int LinExpLd::readLdList(Controller* controller, std::vector<uint8_t>& targets)
{
    targets.clear();
    std::vector<uint8_t> buffer(kLdListSize, 0);
    int rc = dcmd(controller, KR_DCMD_LD_GET_LIST, 0, buffer.data(), uint32_t(buffer.size()));
    if (rc != 0)
        return rc;
    LdList list;
    std::memcpy(&list, buffer.data(), sizeof list);
    // The count comes from the firmware, so it is capped before it is used as an index into the
    // fixed record.
    uint32_t count = std::min<uint32_t>(list.count, 256);
    for (uint32_t i = 0; i < count; ++i)
        targets.push_back(list.entries[i].targetId);
    return 0;
}

// info384 must have room for kLdInfoSize bytes. Callers test the result before they read the state
// or the VPD page out of it.
int LinExpLd::readLdInfo(Controller* controller, uint8_t targetId, uint8_t* info384)
{
    std::memset(info384, 0, kLdInfoSize);
    return dcmd(controller, KR_DCMD_LD_GET_INFO, targetId, info384, uint32_t(kLdInfoSize));
}

// Read twice: the 32-byte probe gives the count, the second read exactly
// 8 + 24 x count bytes. The count walked is bounded by both reads.
int LinExpLd::readPdList(Controller* controller, std::vector<uint16_t>& deviceIds)
{
    deviceIds.clear();
    std::vector<uint8_t> probe(kPdListProbeSize, 0);
    int rc = dcmd(controller, KR_DCMD_PD_LIST_QUERY, 0, probe.data(), uint32_t(probe.size()));
    if (rc != 0)
        return rc;
    PdListHeader header;
    std::memcpy(&header, probe.data(), sizeof header);
    uint32_t count = std::min<uint32_t>(header.count, kMaxVpdEntries);
    if (count == 0)
        return 0;
    std::vector<uint8_t> buffer(sizeof(PdListHeader) + sizeof(PdListEntry) * count, 0);
    rc = dcmd(controller, KR_DCMD_PD_LIST_QUERY, 0, buffer.data(), uint32_t(buffer.size()));
    if (rc != 0)
        return rc;
    std::memcpy(&header, buffer.data(), sizeof header);
    // The drive list can change between the two reads. If the probe said 5 and the second read
    // says 4, 4 entries are walked; if it says 6, still 5, because the buffer was sized for 5.
    count = std::min(count, header.count);
    for (uint32_t i = 0; i < count; ++i) {
        PdListEntry e;
        std::memcpy(&e, buffer.data() + sizeof(PdListHeader) + i * sizeof(PdListEntry), sizeof e);
        deviceIds.push_back(e.deviceId);
    }
    return 0;
}

// Collects the firmware's page for one drive or for all of them, then looks for those pages among
// the OS disks. Single target ids run from 0 to 254; other values apart from kAllDrives give -1.
// With kNotAllFound the map is partial but usable.
int LinExpLd::GetLDDistributionFunc(Controller* controller, std::vector<OsMapEntry>& map,
                                    uint32_t targetId)
{
    QV_TLOG(3, "Entering LinExpLd::GetLDDistributionFunc targetID=%d", int(targetId));
    map.clear();
    std::vector<VpdListEntry> list;
    int rc = 0;
    auto addVd = [&](uint8_t target) {
        uint8_t info[kLdInfoSize];
        rc = readLdInfo(controller, target, info);
        if (rc == 0 && list.size() < std::size_t(kMaxVpdEntries)) {
            VpdListEntry e{};
            e.id = target;
            std::memcpy(e.vpd, info + offsetof(LdInfoMapping, vpd83), kVpd83Size);
            list.push_back(e);
        }
    };
    if (targetId == kAllDrives) {
        std::vector<uint8_t> targets;
        rc = readLdList(controller, targets);
        if (rc == 0)
            for (uint8_t t : targets)
                addVd(t);
    } else if (targetId < 255) {
        addVd(uint8_t(targetId));
    } else {
        rc = -1;
    }
    if (rc != 0)
        return rc;
    if (list.empty())
        return 0;
    // A drive the firmware already reports may not have its disk node yet, so only kNotAllFound is
    // tried again; any other result ends the loop at once. Each pass rebuilds the map from
    // nothing, as mapDrives clears it. From the tenth try on there is no more sleeping.
    int tries = 0;
    do {
        rc = GetOSDriveFunc(list, map);
        if (rc != kNotAllFound)
            break;
        ++tries;
        if (tries <= 9)
            platform().sleep(1);
        QV_TLOG(3, "LinExpLd::GetLDDistributionFunc retry=%d", tries);
    } while (tries < kScanTries);
    QV_TLOG(3, "Exiting LinExpLd::GetLDDistributionFunc rval=%d", rc);
    return rc;
}

// The physical drive counterpart of GetLDDistributionFunc, with the pages taken from each drive's
// info record. Single device ids run from 0 to 255.
int LinExpLd::GetPDDistributionFunc(Controller* controller, std::vector<OsMapEntry>& map,
                                    uint32_t deviceId)
{
    QV_TLOG(3, "Entering LinExpLd::GetPDDistributionFunc deviceId=%llu", (unsigned long long)deviceId);
    map.clear();
    std::vector<VpdListEntry> list;
    int rc = 0;
    auto addPd = [&](uint16_t device) {
        std::vector<uint8_t> info(kPdInfoSize, 0);
        rc = dcmd(controller, KR_DCMD_PD_GET_INFO, device, info.data(), uint32_t(info.size()));
        if (rc == 0 && list.size() < std::size_t(kMaxVpdEntries)) {
            PdInfoMapping pd;
            std::memcpy(&pd, info.data(), sizeof pd);
            VpdListEntry e{};
            e.id = device;
            // Only a spun-up disk answers an INQUIRY; others stay zero and match nothing.
            if (pd.deviceType == 0 && pd.powerState == 0)
                std::memcpy(e.vpd, pd.vpd83, kVpd83Size);
            // A drive without a usable page is still listed, and so still counts in the size
            // mapDrives compares with. Its presence can therefore use up all the retries and end
            // in kNotAllFound, while the other drives are mapped as usual.
            list.push_back(e);
        }
    };
    if (deviceId == kAllDrives) {
        std::vector<uint16_t> devices;
        rc = readPdList(controller, devices);
        if (rc == 0)
            for (uint16_t d : devices)
                addPd(d);
    } else if (deviceId <= 255) {
        addPd(uint16_t(deviceId));
    } else {
        rc = -1;
    }
    if (rc != 0)
        return rc;
    if (list.empty())
        return 0;
    int tries = 0;
    do {
        rc = GetOSPDDriveFunc(list, map);
        if (rc != kNotAllFound)
            break;
        ++tries;
        if (tries <= 9)
            platform().sleep(1);
    } while (tries < kScanTries);
    QV_TLOG(3, "Exiting LinExpLd::GetPDDistributionFunc rval=%d", rc);
    return rc;
}

namespace {
// Leaves "N/A" when no entry has the id. The whole path field is copied, so name must have room
// for the larger of sizeof e.path and 18 bytes; the result is at most 17 characters long. The mask
// picks the id bits that are compared, all 32 for logical drives and the low 16 for physical ones.
void copyName(char* name, const std::vector<OsMapEntry>& map, uint32_t id, uint32_t mask)
{
    std::strcpy(name, "N/A");
    for (const OsMapEntry& e : map)
        if ((e.id & mask) == id) {
            std::memcpy(name, e.path, sizeof e.path);
            name[sizeof e.path - 1] = '\0';
            break;
        }
    name[17] = '\0';
}
} // namespace

int LinExpLd::GetOSDriveName(uint16_t targetId, char* name, Controller* controller)
{
    QV_TLOG(3, "Entering LinExpLd::GetOSDriveName targetId=%d", targetId);
    std::vector<OsMapEntry> map;
    // Without a controller the map stays empty, so the caller gets -1 together with the name
    // "N/A". The name is filled in whatever the result.
    int rc = controller ? GetLDDistributionFunc(controller, map, targetId) : -1;
    copyName(name, map, targetId, 0xFFFFFFFFu);
    QV_TLOG(3, "Entering LinExpLd::GetOSDriveName rval=%d name=%s", rc, name);
    return rc;
}

int LinExpLd::GetOSPDDriveName(uint16_t deviceId, char* name, Controller* controller)
{
    QV_TLOG(3, "Entering LinExpLd::GetOSPDDriveName targetId=%d", deviceId);
    std::vector<OsMapEntry> map;
    int rc = controller ? GetPDDistributionFunc(controller, map, deviceId) : -1;
    copyName(name, map, deviceId, 0xFFFFu);
    QV_TLOG(3, "Entering LinExpLd::GetOSPDDriveName rval=%d name=%s", rc, name);
    return rc;
}

// A value other than 0 makes startOsChange leave the work to the driver. Every failure on the way
// answers 0, so in doubt the change is announced from here. Node type ids are answered from a
// sysfs file, all others by a driver command.
int LinExpLd::getSupportDeviceChange(Controller* controller)
{
    ControllerId* id = controller->getControllerId();
    if (id == nullptr)
        return 0;
    if (id->getType() == CTRL_ID_HWR_NODE) {
        const char* path = "/sys/bus/pci/drivers/corvane_sas/support_device_change";
        struct stat st;
        if (platform().lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
            return 0;
        // One byte more than is read, so the text stays terminated for atoi: "1" and a newline
        // become 1.
        char text[3] = {};
        int fd = platform().open(path, O_RDONLY);
        if (fd < 0)
            return 0;
        ssize_t n = platform().read(fd, text, 2);
        platform().close(fd);
        if (n <= 0)
            return 0;
        return std::atoi(text);
    }
    uint8_t answer[8] = {};
    DriverCvfDPParams request(KR_DRIVER_DEVICE_CHANGE_SUPPORT, 0, 0, 0, answer, sizeof answer, 0, 0);
    if (controller->execute(&request) != 0)
        return 0;
    return answer[1];
}

// Finds the SCSI host number of the controller at position ctrlNum, counted from 0 over the hosts
// that belong to one of the two drivers, in the order the directory is read. Hosts of other
// drivers do not advance the count. The cli_is_path_ helpers answer 0 for yes.
int LinExpLd::findCtrlScsiHost(uint8_t ctrlNum, uint32_t& hostNo)
{
    char classPath[kSysfsPathMax];
    if (cli_get_sysfs_class_path(classPath, "scsi_host") != 0)
        return -1;
    std::vector<quovarn::os::DirEntry> entries;
    if (platform().readDirectory(classPath, entries) != 0)
        return -1;
    int counted = 0;
    for (const auto& e : entries) {
        if (e.name == "." || e.name == "..")
            continue;
        std::string dir = std::string(classPath) + "/" + e.name;
        if (cli_is_path_dir(dir.c_str()) != 0 && cli_is_path_link(dir.c_str()) != 0)
            continue;
        std::string attr = dir + "/proc_name";
        if (cli_is_path_file(attr.c_str()) != 0 && cli_is_path_link(attr.c_str()) != 0)
            continue;
        char name[40];
        if (!cli_read_trimmed_attribute(attr.c_str(), name, 33))
            continue;
        if (std::strcmp(name, "corvane_sas") != 0 && std::strcmp(name, "corvsr") != 0)
            continue;
        char target[kSysfsPathMax];
        std::string device = dir + "/device";
        if (cli_get_sysfs_link(device.c_str(), target, sizeof target) != 0)
            continue;
        char base[64];
        unsigned host = 0;
        // The link's last component carries the number, so a target ending in "host3" gives 3.
        if (cli_get_path_basename(target, base, sizeof base) != 0 || std::sscanf(base, "host%u", &host) != 1)
            continue;
        if (counted == ctrlNum) {
            hostNo = host;
            return 0;
        }
        ++counted;
    }
    return -1;
}

int LinExpLd::sysfsScanHost(uint32_t hostNo)
{
    char classPath[kSysfsPathMax];
    if (cli_get_sysfs_class_path(classPath, "scsi_host") != 0)
        return -1;
    std::vector<quovarn::os::DirEntry> entries;
    if (platform().readDirectory(classPath, entries) != 0)
        return -1;
    for (const auto& e : entries) {
        unsigned host = 0;
        char tail = 0;
        // The extra %c catches trailing characters: exactly one conversion means that the name
        // ends right after the number. Comparing the number rather than the text keeps host 1 from
        // matching "host12".
        if (std::sscanf(e.name.c_str(), "host%u%c", &host, &tail) != 1 || host != hostNo)
            continue;
        std::string dir = std::string(classPath) + "/" + e.name;
        if (cli_is_path_dir(dir.c_str()) != 0 && cli_is_path_link(dir.c_str()) != 0)
            return -1;
        std::string scan = dir + "/scan";
        if (cli_is_path_file(scan.c_str()) != 0)
            return -1;
        // The three dashes are wildcards for channel, target and LUN, so the kernel probes
        // everything on this host. A short write counts as a failure.
        return cli_write_attribute(scan.c_str(), "- - -", 5) == 5 ? 0 : -1;
    }
    return -1;
}

int LinExpLd::getProcHostNo(uint8_t ctrlNum, uint32_t& hostNo)
{
    bool ok = false;
    std::vector<std::string> names = sortedEntries(kProcMaps[0], ok);
    if (!ok)
        names = sortedEntries(kProcMaps[1], ok);
    if (!ok || std::size_t(ctrlNum) + 2 >= names.size())
        return -1;
    // The offset of 2 counts on "." and ".." being in the list, where they sort ahead of digits.
    // With ".", "..", "0" and "1", controller 1 reads entry 3 and gets host 1; controller 2 fails
    // the bounds check above.
    hostNo = uint32_t(std::strtoul(names[ctrlNum + 2].c_str(), nullptr, 10));
    return 0;
}

// The way for kernels before 2.5: one add line for each target from 0 to ldCount - 1. Nothing is
// written unless a driver lists the host in its map directory. One file that could be opened is
// enough for success.
int LinExpLd::proc_add_new_ld(uint32_t hostNo, uint32_t ldCount)
{
    bool ok = false;
    std::vector<std::string> names = sortedEntries("/proc/scsi/corvane_sas/hba_map", ok);
    if (!ok)
        names = sortedEntries("/proc/scsi/corvsr/hba_map", ok);
    if (!ok) {
        quovarn::diagnosticLine("proc_add_new_ld: scandir failed");
        return -1;
    }
    bool hostListed = false;
    for (const std::string& n : names)
        if (n != "." && n != ".." && std::strtoul(n.c_str(), nullptr, 10) == hostNo)
            hostListed = true;
    if (!hostListed)
        return -1;
    int written = 0;
    for (uint32_t target = 0; target < ldCount; ++target) {
        // Opened anew for each target, so that closing the stream flushes one command to the
        // kernel on its own.
        FILE* f = platform().fopen("/proc/scsi/scsi", "r+");
        if (f == nullptr) {
            quovarn::diagnosticLine("proc_add_new_ld: Failed to open handle to /proc/scsi/scsi");
            continue;
        }
        std::fprintf(f, "scsi add-single-device %d %d %d %d\n", int(hostNo), 2, int(target), 0);
        std::fclose(f);
        ++written;
    }
    return written > 0 ? 0 : -1;
}

int LinExpLd::procRemoveLd(uint32_t targetId, const std::vector<OsMapEntry>& map)
{
    ScsiAddress address;
    const int rc = procLookup(targetId, map, address);
    return rc != 0 ? rc : procRemoveAddress(address);
}

// Goes from drive id to map entry to disk name and then asks the kernel for the address, so the
// disk node must still exist. A drive that is not in the map gives -1.
int LinExpLd::procLookup(uint32_t targetId, const std::vector<OsMapEntry>& map, ScsiAddress& address)
{
    for (const OsMapEntry& e : map) {
        if (e.id != targetId)
            continue;
        std::string letters;
        if (getSdName(int(e.osDiskNumber), letters) != 0)
            return -1;
        std::string path = "/dev/sd" + letters;
        return getScsiAddress(path.c_str(), address) != 0 ? -1 : 0;
    }
    return -1;
}

int LinExpLd::procRemoveAddress(const ScsiAddress& address)
{
    FILE* f = platform().fopen("/proc/scsi/scsi", "r+");
    if (f == nullptr)
        return -1;
    // The kernel expects host, channel, target and LUN in this order, for example "scsi
    // remove-single-device 2 1 5 0".
    std::fprintf(f, "scsi remove-single-device %d %d %d %d\n", address.host, address.channel, address.target,
                 address.lun);
    std::fclose(f);
    return 0;
}

// Returns 0 as soon as a block device under the SCSI bus answers with the given page, and -1 when
// no pass found one. A sysfs path or directory that cannot be read ends the wait at once, while an
// entry that fails any step is merely passed over.
int LinExpLd::waitForOsDevice(const uint8_t* vpd64)
{
    int rc = -1;
    for (int pass = 0; pass < kScanTries; ++pass) {
        char busPath[kSysfsPathMax];
        rc = cli_get_sysfs_bus_path(busPath, "scsi");
        if (rc != 0)
            return rc;
        std::string devices = std::string(busPath) + "/devices";
        std::vector<quovarn::os::DirEntry> entries;
        if (platform().readDirectory(devices.c_str(), entries) != 0)
            return -1;
        for (const auto& e : entries) {
            if (e.name == "." || e.name == "..")
                continue;
            std::string entry = devices + "/" + e.name;
            if (cli_is_path_link(entry.c_str()) != 0)
                continue;
            char deviceDir[kSysfsPathMax];
            if (cli_get_sysfs_link(entry.c_str(), deviceDir, sizeof deviceDir) != 0)
                continue;
            char node[kSysfsPathMax];
            if (cli_get_sysfs_device_name(deviceDir, node, "block") != 0)
                continue;
            uint8_t page[kVpd83Size];
            if (inquiry(node, 0x83, kVpd83Size, page) != 0)
                continue;
            if (vpdMatches(page, vpd64))
                return 0;
        }
        rc = -1;
        if (pass + 1 < kScanTries)
            platform().sleep(1);
    }
    return rc;
}

// True means that the caller goes on, with targets and kernel filled in. False means that it
// returns rc as it stands, which is 0 when the driver handles device changes itself. emptyResult
// is the answer for a controller without logical drives.
bool LinExpLd::startOsChange(Controller* controller, int emptyResult, std::vector<uint8_t>& targets, int& kernel,
                             int& rc)
{
    rc = -1;
    if (controller == nullptr)
        return false;
    if (getSupportDeviceChange(controller) != 0) {
        rc = 0;
        return false;
    }
    rc = readLdList(controller, targets);
    if (rc != 0)
        return false;
    if (targets.empty()) {
        rc = emptyResult;
        return false;
    }
    kernel = isKernelVersionAtLeast(2, 5);
    rc = kernel == -1 ? -1 : 0;
    return kernel != -1;
}

int LinExpLd::rescan(Controller* controller, uint16_t targetId, int operation)
{
    // Here both halves of a removal run back to back. A caller that changes the firmware in
    // between uses OsRemoval instead.
    if (operation == kRemoveOne || operation == kRemoveAll) {
        OsRemovalPlan plan;
        const int rc = prepareRemoval(controller, targetId, operation, plan);
        return rc != 0 ? rc : completeRemoval(plan);
    }
    std::vector<uint8_t> targets;
    int kernel = 0;
    int rc = 0;
    if (!startOsChange(controller, -1, targets, kernel, rc))
        return rc;
    if (operation != kRescanAdd)
        return 0;
    // The scan goes to the changed controller's own SCSI host.
    auto* id = dynamic_cast<LinuxCtrlId*>(controller->getControllerId());
    // The cast also gives null for a controller without an id, so both cases end here before a
    // host number is needed.
    if (id == nullptr)
        return -1;
    return kernel == 1 ? sysfsScanHost(id->getHostNo())
                       : proc_add_new_ld(id->getHostNo(), uint32_t(targets.size()));
}

// Only reads and waits; nothing is written to the kernel here. A return other than 0 means that no
// plan could be made, while the outcome of waiting for a device is kept in plan.result for
// completeRemoval to report.
int LinExpLd::prepareRemoval(Controller* controller, uint16_t targetId, int operation, OsRemovalPlan& plan)
{
    plan = OsRemovalPlan();
    std::vector<uint8_t> targets;
    int kernel = 0;
    int rc = 0;
    // Removing all drives from a controller that has none is a success; removing one particular
    // drive from it is an error.
    if (!startOsChange(controller, operation == kRemoveAll ? 0 : -1, targets, kernel, rc))
        return rc;
    if (operation == kRemoveOne) {
        uint8_t info[kLdInfoSize];
        if (readLdInfo(controller, uint8_t(targetId), info) != 0 ||
            info[offsetof(LdInfoMapping, state)] == 0)
            return 0;
        if (kernel == 1) {
            plan.result = waitForOsDevice(info + offsetof(LdInfoMapping, vpd83));
            return 0;
        }
        // Narrows the list to the one drive, so the loop at the end serves both kinds of removal.
        targets.assign(1, uint8_t(targetId));
    } else if (kernel == 1) {
        for (uint8_t t : targets) {
            uint8_t info[kLdInfoSize];
            if (readLdInfo(controller, t, info) != 0)
                continue;
            if (info[offsetof(LdInfoMapping, state)] == 0 ||
                info[offsetof(LdInfoMapping, ssdCache)] == 1)
                continue;
            plan.result = waitForOsDevice(info + offsetof(LdInfoMapping, vpd83));
        }
        return 0;
    }
    // Older kernels: the map is taken now, while the firmware still
    // reports the drives' VPD pages; the /proc lines wait for the change.
    std::vector<OsMapEntry> map;
    rc = GetLDDistributionFunc(controller, map, kAllDrives);
    // An incomplete map is accepted, since a drive may have no disk in the OS. Such a drive is
    // entered as not found below.
    if (rc != 0 && rc != kNotAllFound)
        return rc;
    // The SCSI address is taken now too: once the firmware let the drive go,
    // the kernel's disk names no longer tell which device it was.
    for (uint8_t t : targets) {
        OsRemovalPlan::Device device;
        device.found = procLookup(t, map, device.address) == 0;
        plan.devices.push_back(device);
    }
    return 0;
}

// Meant to run after the firmware change, using only the saved addresses. A drive without one
// counts as -1 and is not attempted, but the remaining ones still are.
int LinExpLd::completeRemoval(const OsRemovalPlan& plan)
{
    int rc = plan.result;
    for (const OsRemovalPlan::Device& device : plan.devices)
        rc = device.found ? procRemoveAddress(device.address) : -1;
    return rc;
}

// Construct this before the firmware change and call complete() after it. The constructor may
// block while it waits for devices. With wanted false both steps do nothing, and complete()
// returns 0.
OsRemoval::OsRemoval(Controller* controller, bool wanted, uint16_t targetId, int operation) : wanted_(wanted)
{
    if (!wanted_)
        return;
    LinExpLd* mapper = LinExpLd::getInstance();
    prepared_ = mapper != nullptr ? mapper->prepareRemoval(controller, targetId, operation, plan_) : -1;
}

int OsRemoval::complete()
{
    if (!wanted_)
        return 0;
    // A failed preparation is reported only here, so the caller of the constructor learns of it
    // after the change.
    if (prepared_ != 0)
        return prepared_;
    return LinExpLd::getInstance()->completeRemoval(plan_);
}
