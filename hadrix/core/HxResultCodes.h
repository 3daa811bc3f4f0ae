#pragma once
// The library's result codes: 0 is success, 0x8001-0x8232 the library's own
// codes, 0x4000 | IOCStatus a failed MPI reply, 0xF0001 a controller whose
// configuration pages are not ready yet.

#include <cstdint>

namespace quovarn::hadrix {

constexpr std::uint32_t HX_SUCCESS = 0x0000;

// The answer of a run of actions is its first failure: an action after it,
// failing or not, never takes its place.
constexpr std::uint32_t FirstFailure(std::uint32_t sofar, std::uint32_t next)
{
    return sofar != HX_SUCCESS ? sofar : next;
}
constexpr std::uint32_t HX_ERR_AEN_NOT_INITIALIZED = 0x8001;
constexpr std::uint32_t HX_ERR_DRIVER_NOT_AVAILABLE = 0x8002;
constexpr std::uint32_t HX_ERR_MONITOR_THREAD = 0x8003;
constexpr std::uint32_t HX_ERR_MAX_REGISTRATIONS = 0x8004;
constexpr std::uint32_t HX_ERR_REGISTRATION_NOT_FOUND = 0x8005;
constexpr std::uint32_t HX_ERR_INVALID_CTRL = 0x800A;
constexpr std::uint32_t HX_ERR_NULL_POINTER = 0x800B;
constexpr std::uint32_t HX_ERR_INCORRECT_DATA_SIZE = 0x800C;
constexpr std::uint32_t HX_ERR_NOT_SUPPORTED = 0x800D;
constexpr std::uint32_t HX_ERR_INVALID_CMD = 0x800E;
constexpr std::uint32_t HX_ERR_IMAGE_ID_MISMATCH = 0x800F;
constexpr std::uint32_t HX_ERR_MEMORY_ALLOC = 0x8015;
constexpr std::uint32_t HX_ERR_IOCTL_FAILED = 0x8017;
constexpr std::uint32_t HX_ERR_MUTEX_INIT = 0x8018;
constexpr std::uint32_t HX_ERR_INVALID_PARAMETER = 0x8019;
constexpr std::uint32_t HX_ERR_LIB_NOT_INITIALIZED = 0x801A;
constexpr std::uint32_t HX_ERR_OS_DRIVE_MISMATCH = 0x801C;
constexpr std::uint32_t HX_ERR_THREAD_CREATE = 0x801D;
constexpr std::uint32_t HX_ERR_SYSFS = 0x8021;
constexpr std::uint32_t HX_ERR_INVALID_OS_DEVICE_NUMBER = 0x8022;
constexpr std::uint32_t HX_ERR_DEVICE_READ = 0x8023;
constexpr std::uint32_t HX_ERR_PROC_SCSI = 0x8024;
constexpr std::uint32_t HX_ERR_MUTEX_DESTROY = 0x8025;
constexpr std::uint32_t HX_ERR_MUTEX_RELEASE = 0x8026;
constexpr std::uint32_t HX_ERR_MUTEX_ACQUIRE = 0x8027;
constexpr std::uint32_t HX_ERR_INVALID_OPERATION = 0x8037;
constexpr std::uint32_t HX_ERR_ENCL_SLOT_COUNT = 0x8042;
constexpr std::uint32_t HX_ERR_UNSUPPORTED_FLASH_TYPE = 0x8044;
constexpr std::uint32_t HX_ERR_PSOC_NOT_SUPPORTED = 0x8045;
constexpr std::uint32_t HX_ERR_IMAGE_CTRL_MISMATCH = 0x8049;
constexpr std::uint32_t HX_ERR_FW_DOWNLOAD_REFUSED = 0x8050;
constexpr std::uint32_t HX_ERR_INVALID_SPAN_DEPTH = 0x8101;
constexpr std::uint32_t HX_ERR_MAX_PHYS_DISKS = 0x8103;
constexpr std::uint32_t HX_ERR_INVALID_DIRECTION = 0x8104;
constexpr std::uint32_t HX_ERR_NOT_IN_ENCLOSURE = 0x8107;
constexpr std::uint32_t HX_ERR_PD_NOT_IN_LD = 0x8108;
constexpr std::uint32_t HX_ERR_IMAGE_CHECKSUM = 0x8109;
constexpr std::uint32_t HX_ERR_IMAGE_PRODUCT = 0x810A;
constexpr std::uint32_t HX_ERR_IMAGE_NVDATA = 0x810B;
constexpr std::uint32_t HX_ERR_ROM_SIGNATURE = 0x810C;
constexpr std::uint32_t HX_ERR_ROM_CHECKSUM = 0x810D;
constexpr std::uint32_t HX_ERR_BIOS_INCOMPATIBLE = 0x810E;
constexpr std::uint32_t HX_ERR_IMAGE_INCOMPATIBLE = 0x810F;
constexpr std::uint32_t HX_ERR_INVALID_CONFIG_PAGE = 0x8111;
constexpr std::uint32_t HX_ERR_IMAGE_TYPE = 0x8113;
constexpr std::uint32_t HX_ERR_MIXED_SECTOR_SIZE = 0x8117;
constexpr std::uint32_t HX_ERR_OS_DEVICE_OTHER_CTRL = 0x8118;
constexpr std::uint32_t HX_ERR_DIAG_TYPE_NOT_SUPPORTED = 0x8120;
constexpr std::uint32_t HX_ERR_DIAG_INVALID = 0x8121;
constexpr std::uint32_t HX_ERR_SCSI_HOST_NOT_FOUND = 0x8122;
constexpr std::uint32_t HX_ERR_IMAGE_NOT_PRESENT = 0x8128;
constexpr std::uint32_t HX_ERR_CLEAN_NOT_SUPPORTED = 0x8146;
constexpr std::uint32_t HX_ERR_INVALID_ERASE_OPTION = 0x8148;
constexpr std::uint32_t HX_ERR_IR_FLASH_UNSUPPORTED = 0x8149;
constexpr std::uint32_t HX_ERR_IMAGE_COMPONENT = 0x8155;
// A firmware image was written to flash, but the reset that makes it the
// running one failed: the controller runs the old image until it is reset.
constexpr std::uint32_t HX_ERR_RESET_FAILED = 0x8157;
constexpr std::uint32_t HX_ERR_IMAGE_TYPE_NOT_FOUND = 0x8158;
constexpr std::uint32_t HX_ERR_POWER_CYCLE_REQUIRED = 0x8160;
constexpr std::uint32_t HX_ERR_DIAG_SIZE_MISMATCH = 0x8163;
constexpr std::uint32_t HX_ERR_DIAG_IOCTL = 0x8165;
constexpr std::uint32_t HX_ERR_DIAG_IOCTL_ERRNO = 0x8167;
constexpr std::uint32_t HX_ERR_TRIGGER_PATH = 0x8169;
constexpr std::uint32_t HX_ERR_SAS_ADDRESS_MISMATCH = 0x816F;
// An answer shorter than what is read from it: an MPI reply whose length
// (MsgLength) ends before the fields its sender reads, data that ends
// before the record read from it (a SCSI transfer count, a page's length,
// a response length). Nothing is read from it.
constexpr std::uint32_t HX_ERR_SHORT_ANSWER = 0x8170;
constexpr std::uint32_t HX_ERR_DEVICE_NOT_FOUND = 0x820C;
constexpr std::uint32_t HX_ERR_MAX_VOLUMES = 0x821A;
constexpr std::uint32_t HX_ERR_INVALID_RAID_LEVEL = 0x821E;
constexpr std::uint32_t HX_ERR_INVALID_VOLUME_STATE = 0x8232;

// A failed MPI reply: its IOC status with the log-info flag masked off.
constexpr std::uint32_t HX_MPI_STATUS_BASE = 0x4000;
constexpr std::uint32_t HxMpiStatusResult(std::uint16_t iocStatus)
{
    return HX_MPI_STATUS_BASE | (iocStatus & 0x7FFFu);
}
// A SCSI request ended with CHECK CONDITION that is not a busy condition.
constexpr std::uint32_t HX_MPI_SCSI_CHECK_CONDITION = 0x404C;
// A configuration page reply with IOCStatus 0x0020 and IOCLogInfo 0xF0001:
// the controller is not ready.
constexpr std::uint32_t HX_CTRL_NOT_READY = 0xF0001;

} // namespace quovarn::hadrix
