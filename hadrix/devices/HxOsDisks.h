#pragma once
// The operating system's SCSI disk nodes behind an HBA: the node of an OS
// device number, its SCSI address, its INQUIRY data through the SCSI
// generic interface, and the partition table on it (requests 0/8, 0/11).

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix {

// One partition of the partition record.
#pragma pack(push, 1)
struct HX_PARTITION_ENTRY {
    std::uint8_t bootable;          // 0: MBR status 0x80, GPT EFI system partition
    std::uint8_t partitionType;     // 1: MBR type byte; GPT 0xEE
    std::uint8_t reserved2[6];      // 2
    std::uint64_t sectorCount;      // 8
    std::uint64_t sizeInMB;         // 16: sectorCount >> 11
    std::uint8_t typeGuid[16];      // 24: GPT type GUID as stored
    std::uint8_t partitionName[72]; // 40: GPT name, 36 UTF-16LE characters
};

// The partition record: an 8-byte header, then as many entries as fit.
struct HX_PARTITION_INFO_T {
    std::uint32_t partitionStyle; // 0: 0 MBR, 1 GPT
    std::uint32_t partitionCount; // 4: partitions found (may exceed the entries written)

    HX_PARTITION_ENTRY* entry(std::size_t i)
    {
        return reinterpret_cast<HX_PARTITION_ENTRY*>(reinterpret_cast<std::uint8_t*>(this) + sizeof *this) + i;
    }
    // The entries a record of recordSize bytes holds.
    static std::size_t capacity(std::uint32_t recordSize)
    {
        return recordSize < sizeof(HX_PARTITION_INFO_T)
                   ? 0
                   : (recordSize - sizeof(HX_PARTITION_INFO_T)) / sizeof(HX_PARTITION_ENTRY);
    }
};
#pragma pack(pop)
static_assert(sizeof(HX_PARTITION_ENTRY) == 112, "partition entry size");
static_assert(offsetof(HX_PARTITION_ENTRY, partitionType) == 1, "partitionType");
static_assert(offsetof(HX_PARTITION_ENTRY, sectorCount) == 8, "sectorCount");
static_assert(offsetof(HX_PARTITION_ENTRY, sizeInMB) == 16, "sizeInMB");
static_assert(offsetof(HX_PARTITION_ENTRY, typeGuid) == 24, "typeGuid");
static_assert(offsetof(HX_PARTITION_ENTRY, partitionName) == 40, "partitionName");
static_assert(sizeof(HX_PARTITION_INFO_T) == 8, "partition record header");
static_assert(offsetof(HX_PARTITION_INFO_T, partitionCount) == 4, "partitionCount");

constexpr std::uint32_t HX_MAX_OS_DEVICE_NUMBER = 701;
// INQUIRY answers through SG_IO are 96 bytes.
constexpr std::uint32_t HX_OS_INQUIRY_BYTES = 96;
// The answer of the OS INQUIRY helpers when they fail.
constexpr std::uint32_t HX_OS_INQUIRY_FAILED = 0xFFFFFFFFu;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// The letters of "/dev/sd<letters>" for a device number (output of at
// least 3 bytes): 0 a ... 25 z, 26 aa ... 701 zz; 0x8022 above (output
// empty).
std::uint32_t get_os_device_name_from_device_number(std::uint32_t deviceNumber, char* letters);
// The node's SCSI address (SCSI_IOCTL_GET_IDLUN): 0; 0x8024 when the node
// cannot be opened; 0x8017 when the ioctl fails.
std::uint32_t get_os_channel_target_lun(const char* nodePath, HX_OS_SCSI_ADDRESS* address);
// The node of the device number (its path into nodePath, HX_OS_NODE_PATH
// bytes) and its address; 0x8118 when it is on another SCSI host.
std::uint32_t GetDeviceSCSIAddress(std::uint32_t hostNo, std::uint32_t deviceNumber, HX_OS_SCSI_ADDRESS* address,
                                   char* nodePath);
// INQUIRY (page 0: standard data, else that VPD page) of 96 bytes through
// SG_IO, length (at most 96) bytes of it into buffer: 0, 0x8022, or
// HX_OS_INQUIRY_FAILED.
std::uint32_t FireScsiInquiryByDevNum(std::uint32_t deviceNumber, std::uint8_t page, std::uint32_t length,
                                      std::uint8_t* buffer);
std::uint32_t FireSCSIInquiryByDevName(const char* nodePath, std::uint8_t page, std::uint32_t length,
                                       std::uint8_t* buffer);

// The partition table of the device number's node into a record of
// recordSize bytes that the caller zero-filled.
std::uint32_t GetPartitionInfoFunc(std::uint32_t ctrlId, std::uint32_t deviceNumber, HX_PARTITION_INFO_T* record,
                                   std::uint32_t recordSize);
// The four entries of an MBR sector (512 bytes).
std::uint32_t ProcessMBRPartition(const std::uint8_t* sector, HX_PARTITION_INFO_T* record, std::uint32_t recordSize);
// The GPT header and entry array read from fd, positioned after sector 0.
// A header whose entry array, usable blocks and disk size do not add up
// is a damaged table: HX_ERR_DEVICE_READ with the record's header as the
// caller zeroed it, as for a wrong signature.
std::uint32_t ProcessGPTPartition(int fd, HX_PARTITION_INFO_T* record, std::uint32_t recordSize);

// Installs the handlers of 0/8 and (IR3) 0/11.
void RegisterOsDiskHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
