// The OS disk nodes: "/dev/sd" names by device number, the SCSI address
// and INQUIRY of a node through the SCSI generic interface, and the MBR or
// GPT partition table on it. Every node is opened, asked and read through
// the OS layer.

#include "hadrix/devices/HxOsDisks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxResultCodes.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

os::Platform& P() { return os::platform(); }

// Sector reads, LBA arithmetic and the conversion to megabytes all count in units of 512 bytes.
constexpr std::uint32_t kSectorBytes = 512;
// The sg driver reports its version as major * 10000 + minor * 100 + revision, so this is 3.0.0,
// the first to take the sg_io_hdr_t form of SG_IO used below.
constexpr int kSgMinVersion = 30000;
constexpr unsigned kSgTimeoutMs = 180000;
constexpr std::size_t kSgSenseBytes = 32;
// Has two uses: as the type of the first MBR entry it marks a GPT disk, and it is the type
// reported for each GPT partition.
constexpr std::uint8_t kGptProtectiveType = 0xEE;
// Four 16-byte entries from here end at 510, just before the 2-byte signature that closes the
// sector.
constexpr std::size_t kMbrFirstEntry = 446;
constexpr std::size_t kMbrEntryBytes = 16;
constexpr std::size_t kGptEntryBytes = 128;
constexpr std::size_t kGptEntriesPerSector = kSectorBytes / kGptEntryBytes;
// The EFI system partition's type GUID as it is stored on disk.
constexpr std::uint8_t kEfiSystemPartition[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                                  0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

// Reads a little-endian number byte by byte, so neither alignment nor the host's byte order
// matters: the bytes 0x01 0x02 give 0x0201. The width must not exceed 8, as a larger shift than
// the 64-bit value allows is undefined.
std::uint64_t le(const std::uint8_t* p, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// "/dev/sd<letters>" of the device number into a node path buffer.
std::uint32_t nodePathOf(std::uint32_t deviceNumber, char* path)
{
    char letters[4] = {};
    const std::uint32_t rval = get_os_device_name_from_device_number(deviceNumber, letters);
    if (rval != HX_SUCCESS)
        return rval;
    // At most 7 characters of prefix, 2 letters and the terminator, 10 bytes in all, so the name
    // is never cut short.
    std::snprintf(path, HX_OS_NODE_PATH, "/dev/sd%s", letters);
    return HX_SUCCESS;
}

// One read of a whole sector: 0, 0x8017 when the read fails, 0x8023 when
// it brings fewer bytes.
std::uint32_t readSector(int fd, std::uint8_t* sector)
{
    // Reads at the current file position and moves it on by one sector. The partition code depends
    // on this: it never seeks, and reaches LBA 0, LBA 1 and then the entry array purely by the
    // order of its reads.
    const ssize_t n = P().read(fd, sector, kSectorBytes);
    if (n < 0)
        return HX_ERR_IOCTL_FAILED;
    return static_cast<std::size_t>(n) == kSectorBytes ? HX_SUCCESS : HX_ERR_DEVICE_READ;
}

// The most partition entries a header may describe: a 4 MiB array, far
// beyond what any partitioning tool writes.
constexpr std::uint32_t kGptMaxEntries = 32768;

// Whether a GPT header's entry array and usable blocks fit together and on
// the disk: the array (taken to start at LBA 2) ends at or before the first
// usable block, the usable blocks are not empty the wrong way round, and
// they end on the disk when its size can be asked. A header that does not
// add up is a damaged table, logged; nothing of it is read.
bool gptHeaderAddsUp(int fd, std::uint32_t entries, std::uint64_t firstUsableLba, std::uint64_t lastUsableLba)
{
    // Rounded up to whole sectors: 128 entries of 128 bytes take 16384 bytes, or 32 sectors, so
    // the first usable block must be 34 or higher. The cast comes before the multiplication
    // because a large entry count from the disk would overflow 32 bits.
    const std::uint64_t arraySectors =
        (static_cast<std::uint64_t>(entries) * kGptEntryBytes + kSectorBytes - 1) / kSectorBytes;
    std::uint64_t diskBytes = 0;
    // If the size cannot be asked, the test against the end of the disk is dropped and the others
    // still apply. The log line then shows 0 sectors.
    const bool sized = P().ioctl(fd, BLKGETSIZE64, &diskBytes) == 0;
    const std::uint64_t diskSectors = diskBytes / kSectorBytes;
    // The entry limit also bounds the work of the caller's read loop, to 32768 / 4 = 8192 sectors
    // at most.
    const bool fits = entries <= kGptMaxEntries && 2 + arraySectors <= firstUsableLba &&
                      firstUsableLba <= lastUsableLba && (!sized || lastUsableLba < diskSectors);
    if (!fits)
        HXDebugLog(HX_DBG_ERROR,
                   "ProcessGPTPartition: Damaged GPT header: %u partition entries, first usable LBA %llu, last "
                   "usable LBA %llu, disk of %llu sectors; no partition table read",
                   entries, static_cast<unsigned long long>(firstUsableLba),
                   static_cast<unsigned long long>(lastUsableLba),
                   static_cast<unsigned long long>(sized ? diskSectors : 0));
    return fits;
}

// One byte, so this request reaches device numbers 0 to 255 only. The logical drive request below
// reads two bytes.
std::uint8_t deviceNumberParam(const HX_LIB_REQUEST* r) { return r->cmdParam_1b[0]; }

std::uint32_t partitionRequest(HX_LIB_REQUEST* r, std::uint32_t deviceNumber)
{
    const char* f = "GetPartitionInfo";
    if (r->dataSize < sizeof(HX_PARTITION_INFO_T))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // Clears the whole buffer and not just the fixed record, so entries that are not filled in
    // read as zero. It must come after the size and null checks.
    std::memset(r->pData, 0, r->dataSize);
    // Passes the real buffer size, because the number of entries that get written is worked out
    // from it.
    const std::uint32_t rval = GetPartitionInfoFunc(r->ctrlId, deviceNumber,
                                                    reinterpret_cast<HX_PARTITION_INFO_T*>(r->pData), r->dataSize);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: GetPartitionInfoFunc failed rval = 0x%x", f, rval);
    return rval;
}

std::uint32_t getPartitionInfo(HX_LIB_REQUEST* r)
{
    // IT installs this handler as well, so the request is answered there with a cleared buffer and
    // an invalid command code.
    if (kIsIT) {
        // The OS partition reader is not offered by this flavour.
        if (r->pData != nullptr)
            std::memset(r->pData, 0, r->dataSize);
        return HX_ERR_INVALID_CMD;
    }
    return partitionRequest(r, deviceNumberParam(r));
}

std::uint32_t getLdPartitionInfo(HX_LIB_REQUEST* r)
{
    const std::uint32_t deviceNumber = static_cast<std::uint32_t>(le(r->cmdParam_1b, 2));
    return partitionRequest(r, deviceNumber);
}

} // namespace

// Turns a device number into the letters after "sd": one letter up to 25, two from 26 on. The
// buffer needs room for 3 characters.
std::uint32_t get_os_device_name_from_device_number(std::uint32_t deviceNumber, char* letters)
{
    if (letters == nullptr)
        return HX_ERR_NULL_POINTER;
    // Set before the range check so that a caller who ignores the result finds an empty string and
    // not old contents.
    letters[0] = '\0';
    if (deviceNumber > HX_MAX_OS_DEVICE_NUMBER)
        return HX_ERR_INVALID_OS_DEVICE_NUMBER;
    if (deviceNumber < 26) {
        letters[0] = static_cast<char>('a' + deviceNumber);
        letters[1] = '\0';
    } else {
        // The first letter is reduced by one because the single letters use up the first 26
        // numbers: 26 gives "aa", 27 "ab" and 52 "ba". Two letters end at 701, "zz", so the limit
        // checked above must not go beyond that.
        letters[0] = static_cast<char>('a' + deviceNumber / 26 - 1);
        letters[1] = static_cast<char>('a' + deviceNumber % 26);
        letters[2] = '\0';
    }
    return HX_SUCCESS;
}

std::uint32_t get_os_channel_target_lun(const char* nodePath, HX_OS_SCSI_ADDRESS* address)
{
    const char* f = "get_os_channel_target_lun";
    if (nodePath == nullptr || address == nullptr)
        return HX_ERR_NULL_POINTER;
    const int fd = P().open(nodePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: failed to open %s errno 0x%x", f, nodePath, errno);
        return HX_ERR_PROC_SCSI;
    }
    // The ioctl writes two integers, so the array needs both, although only the first carries the
    // address.
    int idlun[2] = {0, 0};
    const int rc = P().ioctl(fd, SCSI_IOCTL_GET_IDLUN, idlun);
    // Saved before the close, which may change errno, so that the log shows the ioctl's own error.
    const int error = errno;
    P().close(fd);
    if (rc != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: SCSI_IOCTL_GET_IDLUN failed on %s errno 0x%x", f, nodePath, error);
        return HX_ERR_IOCTL_FAILED;
    }
    // One byte for each part, from the lowest up: target, LUN, channel, host. The word 0x02010005
    // is target 5, LUN 0, channel 1, host 2.
    const std::uint32_t word = static_cast<std::uint32_t>(idlun[0]);
    address->target = static_cast<std::uint8_t>(word & 0xFF);
    address->lun = static_cast<std::uint8_t>((word >> 8) & 0xFF);
    address->channel = static_cast<std::uint8_t>((word >> 16) & 0xFF);
    address->host = static_cast<std::uint8_t>((word >> 24) & 0xFF);
    return HX_SUCCESS;
}

std::uint32_t GetDeviceSCSIAddress(std::uint32_t hostNo, std::uint32_t deviceNumber, HX_OS_SCSI_ADDRESS* address,
                                   char* nodePath)
{
    const char* f = "GetDeviceSCSIAddress";
    if (address == nullptr || nodePath == nullptr)
        return HX_ERR_NULL_POINTER;
    // Clearing the full path buffer gives a zero-padded name, which matters because the drive map
    // copies the buffer whole into its record.
    std::memset(nodePath, 0, HX_OS_NODE_PATH);
    std::uint32_t rval = nodePathOf(deviceNumber, nodePath);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s:get_os_device_name_from_device_number dev_num %d failed!! rval 0x%x", f,
                   static_cast<int>(deviceNumber), rval);
        return rval;
    }
    rval = get_os_channel_target_lun(nodePath, address);
    if (rval != HX_SUCCESS)
        return rval;
    // The node works but hangs on another host, so it gets a result code of its own and is logged
    // as detail, not as an error. The address and path are already filled in at this point.
    if (address->host != hostNo) {
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: Port number %d and host number %d of device %s", f,
                       static_cast<int>(hostNo), address->host, nodePath);
        else
            HXDebugLog(HX_DBG_DETAIL, "GetDeviceSCSIAddress: Device %s is attached to ctrl(%d) and not to Ctrl(%d)",
                       nodePath, address->host, static_cast<int>(hostNo));
        return HX_ERR_OS_DEVICE_OTHER_CTRL;
    }
    return HX_SUCCESS;
}

std::uint32_t FireScsiInquiryByDevNum(std::uint32_t deviceNumber, std::uint8_t page, std::uint32_t length,
                                      std::uint8_t* buffer)
{
    char path[HX_OS_NODE_PATH] = {};
    const std::uint32_t rval = nodePathOf(deviceNumber, path);
    if (rval != HX_SUCCESS)
        return rval;
    return FireSCSIInquiryByDevName(path, page, length, buffer);
}

// Sends one INQUIRY to an open node by SG_IO and copies back what the device returned. Each
// failure gives the same result, HX_OS_INQUIRY_FAILED, and only the log tells them apart.
std::uint32_t FireSCSIInquiryByDevName(const char* nodePath, std::uint8_t page, std::uint32_t length,
                                       std::uint8_t* buffer)
{
    const char* f = "FireSCSIInquiryByDevName";
    if (nodePath == nullptr || buffer == nullptr)
        return HX_OS_INQUIRY_FAILED;
    // The caller's buffer must have room for length bytes. Clearing them first means that a short
    // answer is followed by zeros.
    std::memset(buffer, 0, length);
    const int fd = P().open(nodePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: failed to open handle to device", f);
        return HX_OS_INQUIRY_FAILED;
    }
    int version = 0;
    // Checked before SG_IO because a node that does not know this ioctl, or has an older driver,
    // cannot take the header built below.
    if (P().ioctl(fd, SG_GET_VERSION_NUM, &version) < 0 || version < kSgMinVersion) {
        HXDebugLog(HX_DBG_ERROR, "%s is not an sg device, or old sg driver", nodePath);
        P().close(fd);
        return HX_OS_INQUIRY_FAILED;
    }
    // Byte 1 is the EVPD bit: a page other than 0 asks for that VPD page, and page 0 asks for the
    // standard INQUIRY data. The allocation length is the size of the local answer buffer,
    // whatever length the caller gave.
    unsigned char cdb[6] = {0x12, static_cast<unsigned char>(page != 0 ? 1 : 0), page, 0,
                            static_cast<unsigned char>(HX_OS_INQUIRY_BYTES), 0};
    unsigned char answer[HX_OS_INQUIRY_BYTES] = {};
    unsigned char sense[kSgSenseBytes] = {};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.cmd_len = sizeof cdb;
    io.cmdp = cdb;
    io.dxfer_len = sizeof answer;
    io.dxferp = answer;
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.timeout = kSgTimeoutMs;
    const int rc = P().ioctl(fd, SG_IO, &io);
    // A negative result means the command was not carried out at all. A command that ran but was
    // refused by the device shows up in io.status, tested next.
    if (rc < 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: ioctl SG_IO failed rval 0x%x", f, static_cast<unsigned>(rc));
        P().close(fd);
        return HX_OS_INQUIRY_FAILED;
    }
    if (io.status != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: ioctl SG_IO failed status: 0x%x", f, io.status);
        P().close(fd);
        return HX_OS_INQUIRY_FAILED;
    }
    // Only what the device transferred is its answer.
    std::uint32_t moved = HX_OS_INQUIRY_BYTES;
    // The residual is the part of the buffer the device left unfilled: with 40 left over, 40 bytes
    // fewer count as answer. A residual as large as the buffer or larger gives 0 and not a
    // wrapped-around length.
    if (io.resid > 0)
        moved = static_cast<std::uint32_t>(io.resid) >= moved ? 0 : moved - static_cast<std::uint32_t>(io.resid);
    // Bounded by the caller's room as well as by the bytes received, so neither buffer is overrun.
    std::memcpy(buffer, answer, std::min(length, moved));
    HXDebugDump(HX_DBG_MORE_DETAIL, "Vpd83 data for osdrive", answer, HX_OS_INQUIRY_BYTES);
    P().close(fd);
    return HX_SUCCESS;
}

std::uint32_t GetPartitionInfoFunc(std::uint32_t ctrlId, std::uint32_t deviceNumber, HX_PARTITION_INFO_T* record,
                                   std::uint32_t recordSize)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT, "GetPartitionInfoFunc Entry: ctrlId %d, dev_num %d", static_cast<int>(ctrlId),
               static_cast<int>(deviceNumber));
    if (record == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetPartitionInfoFunc: HX_PARTITION_INFO_T passed in as NULL");
        return HX_ERR_NULL_POINTER;
    }
    // Tested here too because the request handler is not bound to be the only caller, and the
    // entry capacity is derived from this size.
    if (recordSize < sizeof(HX_PARTITION_INFO_T))
        return HX_ERR_INCORRECT_DATA_SIZE;
    char path[HX_OS_NODE_PATH] = {};
    std::uint32_t rval = nodePathOf(deviceNumber, path);
    if (rval != HX_SUCCESS)
        return rval;
    // This descriptor serves all the reads. The first sector is read here, which leaves the
    // position at LBA 1, where ProcessGPTPartition expects it.
    const int fd = P().open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        HXDebugLog(HX_DBG_ERROR, "GetPartitionInfoFunc: failed to open handle to device errno %d devname %s\n", errno,
                   path);
        return HX_ERR_DEVICE_READ;
    }
    std::uint8_t sector[kSectorBytes] = {};
    // A first sector that is not there whole holds no table.
    if (readSector(fd, sector) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetPartitionInfoFunc: failed to read from device %s", path);
        P().close(fd);
        return HX_ERR_DEVICE_READ;
    }
    // Byte 450 is the type of the first MBR entry. A GPT disk carries a protective MBR with 0xEE
    // there. Only the first entry is looked at.
    if (sector[kMbrFirstEntry + 4] == kGptProtectiveType)
        rval = ProcessGPTPartition(fd, record, recordSize);
    else
        rval = ProcessMBRPartition(sector, record, recordSize);
    P().close(fd);
    return rval;
}

// Works purely on the sector already read. It first gathers the entries in use and then writes
// them, so the record has no gaps where the table has some.
std::uint32_t ProcessMBRPartition(const std::uint8_t* sector, HX_PARTITION_INFO_T* record, std::uint32_t recordSize)
{
    if (sector == nullptr || record == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint8_t* used[4] = {};
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t* e = sector + kMbrFirstEntry + i * kMbrEntryBytes;
        // Bytes 12 to 15 hold the sector count, and a count of zero marks an unused entry.
        if (le(e + 12, 4) != 0)
            used[count++] = e;
    }
    record->partitionStyle = 0;
    // The count is that of the partitions found, even when the buffer has room for fewer, so a
    // caller can tell that entries are missing.
    record->partitionCount = count;
    HXDebugLog(HX_DBG_DETAIL, "ProcessMBRPartition: numPartitions %d", static_cast<int>(count));
    const std::size_t capacity = HX_PARTITION_INFO_T::capacity(recordSize);
    for (std::size_t i = 0; i < count && i < capacity; ++i) {
        HX_PARTITION_ENTRY* out = record->entry(i);
        out->bootable = used[i][0] == 0x80 ? 1 : 0;
        out->partitionType = used[i][4];
        out->sectorCount = le(used[i] + 12, 4);
        // One MiB is 2048 sectors of 512 bytes, hence the shift by 11. The result is rounded down:
        // 1000000 sectors give 488.
        out->sizeInMB = out->sectorCount >> 11;
    }
    return HX_SUCCESS;
}

// Precondition: fd stands at LBA 1, with just the first sector read. The header is read from there
// and the entry array follows, with no seek in between.
std::uint32_t ProcessGPTPartition(int fd, HX_PARTITION_INFO_T* record, std::uint32_t recordSize)
{
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    std::uint8_t header[kSectorBytes] = {};
    if (readSector(fd, header) != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "ProcessGPTPartition: Failed to read GPT Header");
        // A header that cannot be read still reports the GPT style with no partitions, while the
        // checks further down fail without touching the record.
        record->partitionStyle = 1;
        record->partitionCount = 0;
        return HX_ERR_DEVICE_READ;
    }
    HXDebugDump(HX_DBG_MORE_DETAIL, "GUID Partition Table Header", header, kSectorBytes);
    // The signature proves that the sector is a GPT header before numbers are taken from it.
    if (std::memcmp(header, "EFI PART", 8) != 0) {
        HXDebugLog(HX_DBG_ERROR, "ProcessGPTPartition: Invalid GPT, Partition table header signature is wrong");
        return HX_ERR_DEVICE_READ;
    }
    // The fields lie at fixed header offsets: first and last usable LBA at 40 and 48, the number
    // of entries at 80 and the size of one at 84.
    const std::uint64_t firstUsableLba = le(header + 40, 8);
    const std::uint64_t lastUsableLba = le(header + 48, 8);
    const std::uint32_t entries = static_cast<std::uint32_t>(le(header + 80, 4));
    const std::uint32_t entryBytes = static_cast<std::uint32_t>(le(header + 84, 4));
    // The entries are read four to a sector; another entry size would be
    // read wrongly.
    if (entryBytes != kGptEntryBytes) {
        HXDebugLog(HX_DBG_ERROR, "ProcessGPTPartition: Unsupported partition entry size %u", entryBytes);
        return HX_ERR_DEVICE_READ;
    }
    // Must come before the loop, which takes its length from the entry count on the disk.
    if (!gptHeaderAddsUp(fd, entries, firstUsableLba, lastUsableLba))
        return HX_ERR_DEVICE_READ;
    record->partitionStyle = 1;
    record->partitionCount = 0;
    if (entries < kGptEntriesPerSector)
        return HX_SUCCESS;
    // The array follows the header from LBA 2, as the header's checks
    // above require; the reads stop at the first that does not bring a
    // whole sector.
    const std::uint64_t sectors = entries / kGptEntriesPerSector;
    const std::size_t capacity = HX_PARTITION_INFO_T::capacity(recordSize);
    std::uint32_t count = 0;
    std::size_t written = 0;
    std::uint32_t rval = HX_SUCCESS;
    for (std::uint64_t s = 0; s < sectors; ++s) {
        std::uint8_t sector[kSectorBytes] = {};
        rval = readSector(fd, sector);
        // Partitions found before the failed read stay in the record and are counted below, but
        // the result is the error of that read.
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "ProcessGPTPartition: Failed to read GPT Entry... block read #%d",
                       static_cast<int>(s));
            break;
        }
        for (std::size_t i = 0; i < kGptEntriesPerSector; ++i) {
            const std::uint8_t* e = sector + i * kGptEntryBytes;
            // An all-zero type GUID marks an unused entry. Such entries may lie between used ones,
            // so the scan goes on past them.
            if (std::all_of(e, e + 16, [](std::uint8_t b) { return b == 0; }))
                continue;
            ++count;
            // Once the buffer is full the scan only counts, so partitionCount can exceed the
            // number of entries written.
            if (written >= capacity)
                continue;
            HX_PARTITION_ENTRY* out = record->entry(written++);
            out->bootable = std::memcmp(e, kEfiSystemPartition, 16) == 0 ? 1 : 0;
            out->partitionType = kGptProtectiveType;
            const std::uint64_t first = le(e + 32, 8);
            const std::uint64_t last = le(e + 40, 8);
            // Both LBAs belong to the partition, hence the + 1: 2048 to 4095 is 2048 sectors, or 1
            // MB. An entry that ends before it starts gets 0, as the unsigned subtraction would
            // otherwise wrap to a huge size.
            out->sectorCount = last >= first ? last - first + 1 : 0;
            out->sizeInMB = out->sectorCount >> 11;
            std::memcpy(out->typeGuid, e, 16);
            // The name is copied as raw bytes from offset 56. GPT stores it as UTF-16LE, so it is
            // not a char string.
            std::memcpy(out->partitionName, e + 56, sizeof out->partitionName);
        }
    }
    record->partitionStyle = 1;
    record->partitionCount = count;
    return rval;
}

void RegisterOsDiskHandlers(HXDispatchTable& table)
{
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_PARTITION_INFO, getPartitionInfo);
    // On IT the logical drive request has no handler from here, unlike the plain partition
    // request, whose handler is installed in both flavours.
    if (!kIsIT)
        table.install(HX_SYSTEM_CMD_TYPE, HX_GET_LD_PARTITION_INFO, getLdPartitionInfo);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
