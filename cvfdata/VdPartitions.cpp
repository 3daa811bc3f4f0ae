// VdDataCvf: whether a virtual drive holds partitions, read through the
// controller with READ(10) pass-through on the VD target: the MBR of
// block 0 and, behind a protective entry, the GPT header and entries.

#include <cstring>
#include <memory>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/PartitionTables.h"
#include "model/ModelDebug.h"
#include "transport/controller/Controller.h"
#include "transport/request/PassThroughParams.h"

namespace quovarn {

namespace {

constexpr size_t kLdInfoSizeOffset = 256;
constexpr uint32_t kScanBufferSize = 4096;
constexpr uint8_t kFrameVdScsi = 3;
constexpr uint8_t kSenseSize = 32;

// Type GUIDs in their on-disk byte order. The vendor-reserved type is a
// small placeholder partition that never holds user data.
constexpr uint8_t kVendorReservedGuid[16] = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                             0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
constexpr uint8_t kEfiSystemGuid[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                        0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

uint16_t blockSizeOrDefault(uint16_t bs) { return bs == 0 ? 512 : bs; }

} // namespace

int VdDataCvf::readBlocks(uint8_t* buffer, int32_t firstBlock, int32_t count)
{
    uint16_t bs = 0;
    getBlockSizeOfVd(&bs);
    bs = blockSizeOrDefault(bs);
    if (ldInfo_ == nullptr || buffer == nullptr)
        return -1;
    const uint64_t vdSize = le64(ldInfo_ + kLdInfoSizeOffset);
    const int64_t first = firstBlock;
    const int64_t n = count;
    if (first < 0 || n < 0 || vdSize == 0 || uint64_t(first) > vdSize - 1 || uint64_t(first + n) > vdSize ||
        bs % 512 != 0)
        return -1;
    uint8_t* out = buffer;
    uint32_t block = static_cast<uint32_t>(first);
    for (int64_t i = 0; i < n; ++i) {
        uint8_t cdb[10] = {};
        cdb[0] = 0x28;
        cdb[2] = static_cast<uint8_t>(block >> 24);
        cdb[3] = static_cast<uint8_t>(block >> 16);
        cdb[4] = static_cast<uint8_t>(block >> 8);
        cdb[5] = static_cast<uint8_t>(block);
        cdb[8] = 1;
        uint8_t sense[kSenseSize] = {};
        DcdbCvfDpParams request(kFrameVdScsi, targetByte(), 0, sizeof cdb, cdb, bs, out, 2, kSenseSize,
                                reinterpret_cast<uintptr_t>(sense), 0, 0);
        // A block read takes the whole block.
        request.setLeastAnswer(bs);
        int status = getController() != nullptr ? getController()->execute(&request) : -1;
        if (status != 0)
            return status;
        ++block;
        out += bs;
    }
    return 0;
}

int VdDataCvf::scanPartitions()
{
    _hasBootPartition = 0;
    _hasUserPartition = 0;
    uint16_t bs = 0;
    int status = getBlockSizeOfVd(&bs);
    if (status != 0)
        return status;
    bs = blockSizeOrDefault(bs);
    status = getKrLdInfo();
    if (status != 0 && ldInfo_ == nullptr)
        return status;
    const uint64_t vdSize = le64(ldInfo_ + kLdInfoSizeOffset);
    // A disk that cannot be read may still hold data: every failure from
    // here on answers non-zero, so that destructive commands ask for force.
    // One block of at most the scan buffer's size is read at a time.
    if (bs > kScanBufferSize)
        return -1;
    std::unique_ptr<uint8_t[]> scan(new uint8_t[kScanBufferSize]());
    if ((status = readBlocks(scan.get(), 0, 1)) != 0)
        return status;
    const auto* mbr = reinterpret_cast<const MbrBlock*>(scan.get());
    modelDebug(4, "VdDataCvf::scanPartitions ID=%d Sec0[508]=%d, Sec0[509]=%d", targetByte(), scan[508], scan[509]);
    if (mbr->signature[0] != 0x55 || mbr->signature[1] != 0xAA)
        return 0;
    bool gpt = false;
    for (const MbrPartitionEntry& e : mbr->entry) {
        if (e.type == kMbrGptProtective) {
            gpt = true;
            break;
        }
        if (e.firstSector < vdSize && e.sectorCount != 0) {
            _hasUserPartition = 1;
            if (e.bootIndicator == kMbrBootable)
                _hasBootPartition = 1;
        }
    }
    modelDebug(4, "VdDataCvf::scanPartitions _hasUserPartition=%d, _hasBootPartition=%d hasGPT=%d\n",
               _hasUserPartition, _hasBootPartition, gpt ? 1 : 0);
    if (!gpt)
        return 0;
    std::memset(scan.get(), 0, kScanBufferSize);
    if ((status = readBlocks(scan.get(), 1, 1)) != 0)
        return status;
    const auto* header = reinterpret_cast<const GptHeader*>(scan.get());
    if (std::memcmp(header->signature, "EFI PART", 8) != 0)
        return 0;
    // The entry array is sized in 32 bits and read within the VD: a count
    // from the disk can neither wrap the size nor reach past the buffer.
    const uint64_t entries = header->entryCount;
    const uint64_t bytes = entries * sizeof(GptEntry);
    const uint64_t blocks = (bytes + bs - 1) / bs;
    const uint64_t firstEntryBlock = static_cast<uint32_t>(header->entryArrayLba);
    if (entries == 0)
        return 0;
    if (blocks > vdSize || firstEntryBlock + blocks > vdSize ||
        blocks * bs > UINT32_MAX || firstEntryBlock > INT32_MAX || blocks > INT32_MAX)
        return -1;
    std::unique_ptr<uint8_t[]> table(new uint8_t[blocks * bs]());
    if ((status = readBlocks(table.get(), static_cast<int32_t>(firstEntryBlock), static_cast<int32_t>(blocks))) != 0)
        return status;
    for (uint64_t i = 0; i < entries; ++i) {
        const auto* e = reinterpret_cast<const GptEntry*>(table.get() + i * sizeof(GptEntry));
        if (std::memcmp(e->typeGuid, kVendorReservedGuid, 16) == 0)
            continue;
        if (std::memcmp(e->typeGuid, kEfiSystemGuid, 16) == 0) {
            _hasBootPartition = 1;
            modelDebug(4, "VdDataCvf::scanPartitions GPTPartArr[i].TypeGUID[0]=%d boot matched \n", e->typeGuid[0]);
        } else if (e->lastLba > e->firstLba && e->firstLba < vdSize && e->lastLba < vdSize) {
            _hasUserPartition = 1;
            modelDebug(4,
                       "VdDataCvf::scanPartitions vdsz=%ld GPTPartArr[i].lastLBA=%ld GPTPartArr[i].FirstLBA =%ld "
                       "user matched \n",
                       static_cast<long>(vdSize), static_cast<long>(e->lastLba), static_cast<long>(e->firstLba));
        }
    }
    return 0;
}

int VdDataCvf::hasBootPartition()
{
    int status = scanPartitions();
    return status != 0 ? status : _hasBootPartition;
}

int VdDataCvf::hasUserPartition()
{
    int status = scanPartitions();
    return status != 0 ? status : _hasUserPartition;
}

int VdDataCvf::hasOS() { return hasUserPartition(); }

int VdDataCvf::checkOS(uint8_t* found)
{
    if (found != nullptr)
        *found = 0;
    const int status = scanPartitions();
    if (status == 0 && found != nullptr)
        *found = _hasUserPartition;
    return status;
}

} // namespace quovarn
