#pragma once
// The library's Linux layer: the mpt3sas control node and its ioctls, the
// OS checks and the enumeration of the driver's controllers, the threads
// and the event monitor, and the sysfs and procfs helpers. Every access to
// the kernel and the file system goes through runtime/os/Platform.h.
//
// Compiled once per flavour like the rest of the library: each flavour has
// its own driver descriptor, monitor records and stop flags.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <cstdint>
#include <vector>

#include <sys/types.h>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/os/HxMptRecords.h"

namespace quovarn::hadrix {

// The SCSI address of an OS disk node (SCSI_IOCTL_GET_IDLUN).
struct HX_OS_SCSI_ADDRESS {
    std::uint8_t host;
    std::uint8_t channel;
    std::uint8_t target;
    std::uint8_t lun;
};
// An OS disk node's path, "/dev/sd" and one or two letters, zero-padded.
constexpr std::size_t HX_OS_NODE_PATH = 16;
// The OS drive map record of request 1/21 (hadrix/devices/HxDriveMap.h).
struct HX_DRIVE_MAP;
struct HX_IOC_READINGS;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// Path buffers of the sysfs helpers: 256 bytes, at most 255 characters.
constexpr std::size_t HX_PATH_BYTES = 256;
// The output of GetTriggerFilePath.
constexpr std::size_t HX_TRIGGER_PATH_BYTES = 512;
// "0x" and 16 hexadecimal digits, without a terminator.
constexpr std::size_t HX_SAS_ADDRESS_TEXT = 18;
// The fixed directory of the host searches by SAS address.
inline constexpr const char* kScsiHostClassDir = "/sys/class/scsi_host/";
inline constexpr const char* kMpt3ctlPath = "/dev/mpt3ctl";

// ---- driver interface (HxDriver.cpp) -------------------------------------

// The flavour's descriptor on "/dev/mpt3ctl"; -1 while it is not open.
int HXDriverDescriptor();
// Opens the node read-write: 0, or HX_ERR_DRIVER_NOT_AVAILABLE (0x8002).
std::uint32_t init_ioctl_handler();
// Closes the descriptor when it is open (the library exit).
void close_ioctl_handler();

// The MPT3COMMAND packet of one attempt: 71 + frame bytes, zero-filled,
// filled from the request block (the ioc number of its controller, the
// timeout raised to 180, the buffers, the data SGE offset, the frame).
void BuildMpiCommandPacket(const HX_MPI_IOCTL& mpiIoctl, std::uint8_t* packet, std::size_t packetBytes);
// One MPI request: 0; 0x8017 for a failed ioctl; 0xFFFFFFFF (the ioctl's
// -1) after 181 EAGAIN answers 2 s apart; HX_ERR_SHORT_ANSWER for a reply
// shorter (by its MsgLength) than the default reply, or than the
// replyBytesRead its sender reads unless it is the IOC's default reply to a
// refused request. The reply's bytes behind its length are cleared and
// replyBytes says how many came. The MPI status is the caller's.
std::uint32_t SendMpiIoctl(HX_MPI_IOCTL* mpiIoctl);
// The same to an ioc number itself, whether or not the library lists a
// controller for it (the enumeration's answers read once more).
std::uint32_t SendMpiIoctlToIoc(std::uint32_t ioc, HX_MPI_IOCTL* mpiIoctl);
// One fixed control record: the header, then the payload, copied back on
// success; 4 attempts 1 s apart on EAGAIN (then 0xFFFFFFFF), 0x8017 for
// another errno. The status word is set to 0; osError, when given, gets the
// errno of the last try (0 on success).
std::uint32_t DriverPassThru(std::uint32_t ctrlId, std::uint32_t ioctlCode, std::uint8_t* payload,
                             std::int32_t payloadLength, std::int32_t* status, int* osError = nullptr);
// MPT3HARDRESET: the ioctl's own result, 0 or 0xFFFFFFFF.
std::uint32_t ResetControllerFunc(std::uint32_t ctrlId);
// MPT3IOCINFO into a zero-filled record, its fields logged; osError as
// DriverPassThru's.
std::uint32_t GetAdapterInfoCommon(std::uint32_t ctrlId, MPT3_IOC_INFO* info, int* osError = nullptr);
// MPT3IOCINFO of an ioc number itself, as GetAdapterInfoCommon.
std::uint32_t GetAdapterInfoOfIoc(std::uint32_t ioc, MPT3_IOC_INFO* info, int* osError = nullptr);
// Diagnostic-buffer operations 1-6 (6 in flavour IT only): the record sent
// behind the header (record + 15 bytes) and copied back on success. IT: one
// try, 0x8165 on failure; IR3: retried on EAGAIN like SendMpiIoctl, 0x8017.
std::uint32_t SendDiagnosticIoctl(std::uint32_t ctrlId, std::uint8_t operation, std::uint8_t* record,
                                  std::uint32_t recordLength);
// The request code of a diagnostic-buffer operation; 0 for one the flavour
// does not know.
std::uint32_t DiagnosticIoctlCode(std::uint8_t operation);
// The controller's SAS address from manufacturing page 5, as 18
// characters "0x%.8x%.8x" without a terminator.
std::uint32_t GetSasAddress(std::uint32_t ctrlId, char* sasAddress);
// 0 when "/sys/class/scsi_host/<host>/host_sas_address" begins with the
// 18-character address; 0x816F when it differs; 0x8122 when unreadable.
std::uint32_t ValidateSasAddress(const char* sasAddress, const char* hostName);
// The host directory under "/sys/class/scsi_host/" whose host_sas_address
// is the 18-character address, into a 512-byte path (steps of
// GetTriggerFilePath after the address is known).
std::uint32_t FindHostBySasAddress(const char* sasAddress, char* path);
#if defined(QUOVARN_HX_IT)
// The controller's SCSI host directory, into a 512-byte path.
std::uint32_t GetTriggerFilePath(std::uint32_t ctrlId, char* path);
// Trigger kind 1-4, action 0 set, 1 get, 2 clear, on the controller's host.
std::uint32_t SendDiagnosticTriggerIoctl(std::uint32_t ctrlId, std::uint8_t kind, std::uint8_t action,
                                         std::uint8_t* buffer, std::uint32_t length);
#endif
// The trigger file of a kind in a host directory, and the action on it
// (the part of SendDiagnosticTriggerIoctl after the host is found).
std::uint32_t AccessTriggerFile(const char* hostPath, std::uint8_t kind, std::uint8_t action, std::uint8_t* buffer,
                                std::uint32_t length);

// ---- OS initialisation and enumeration (HxOsInit.cpp) --------------------

constexpr std::uint32_t HX_MAX_CONTROLLERS = 64;

// The process that initialised the library (0 before).
pid_t HXRecordedProcessId();
std::uint32_t OSSpecificInitialize();
// 0, or -1 when uname fails or the release has no ".".
int hx_get_kernel_version(int* major, int* minor);
// 1 when the running kernel is at least major.minor, 0 older, -1 unknown.
int hx_check_kernel_version(int major, int minor);
std::uint32_t hx_set_sysfs_present();
std::uint32_t OSSpecificInit();
std::uint32_t OSSpecificDiscoverCtrl();
// The enumeration's answers of the ioc numbers firstIoc to lastIoc (at
// most the flavour's walk's last), read once more as they come: 0, or
// HX_ERR_INVALID_PARAMETER for a range the flavour does not walk.
std::uint32_t ReadIocsAgain(HX_IOC_READINGS* readings);
// Whether the internal event registration is skipped for OS reasons: never.
std::uint32_t OSSkipInternalEventRegistration();
// Nothing to release per controller on Linux (all share the descriptor).
void OSSpecificReleaseCtrl(std::uint32_t ctrlId);

// ---- threads and the event monitor (HxThreads.cpp) -----------------------

// IR3 returns the sleep's result; IT always 0.
int HXOsSleepMs(std::uint32_t milliseconds);
// One read: 0 (also for a short read), or 0x8017 when it returns -1.
std::uint32_t HXOsRead(int fd, std::uint8_t* buffer, std::size_t length);

// A timed wait of the library's threads against the OS layer's clock: the
// wait ends when `done` holds after a notify, or after the time.
struct HXWaitPoint {
    std::mutex mutex; // guards nothing but the wait itself
    std::condition_variable cv;
};
bool HXWaitFor(HXWaitPoint& point, std::uint32_t milliseconds, const std::function<bool()>& done);
void HXNotify(HXWaitPoint& point);
// The enclosure fault monitor's wait (notified when its thread is to stop).
HXWaitPoint& EnclosureMonitorWait();
// Set by the library's exit before anything is cleaned up: delivery
// threads stop before their next read, mapping or callback. Cleared by
// initialisation.
void SetLibraryExit(bool value);
bool LibraryExitRequested();

struct CAenProcessor; // one registration's event processor (event services)
// A thread running the event delivery of one registration on its own; it
// is joined by JoinEventThreads (or by a later creation, once it is over).
std::uint32_t HXCreateEventThread(CAenProcessor* processor);
// Waits for every delivery thread to end (CleanupAenHandler, after the
// monitor and the enclosure thread, which start them, have ended).
void JoinEventThreads();
// The delivery threads not yet joined that are still at work.
std::size_t EventThreadCount();
// The enclosure thread's cancellation point: a cancel sent to the thread
// ends it here (unwinding from the library's own frame).
void HXCancellationPoint();
std::uint32_t InitAEN();
std::uint32_t RegisterMonitorSignal();
std::uint32_t setupEnclosureFaultMonitor();
void CleanupAenHandler();

// The stop flags (the library exit sets both).
void SetMonitorStopFlag(int value);
int MonitorStopFlag();
void SetEnclosureMonitorStop(std::uint8_t value);
std::uint8_t EnclosureMonitorStop();
// Whether a monitor or an enclosure thread record exists.
bool MonitorRunning();
bool EnclosureMonitorRunning();

// Forwarders of the OS layer.
std::uint32_t GetAdapterInfo(std::uint32_t ctrlId, MPT3_IOC_INFO* info, int* osError = nullptr);
std::uint32_t GetEventsPage(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length);
std::uint32_t GetOSVPD83(std::uint32_t hostNo, std::uint32_t osDevice, HX_OS_SCSI_ADDRESS* scsiAddress,
                         char* nodePath, std::uint8_t* page);
std::uint32_t OSSpecificGetDriveMapInfo(std::uint32_t ctrlId, HX_DRIVE_MAP* record);

// The event and enclosure services the threads call (HxEventServices.cpp).
void RetrieveNewAens();
void CAenProcessor_GetEventsCallback(CAenProcessor* processor);
struct HXEnclosureMonitorArgs;
void monitorEnclosureFault(HXEnclosureMonitorArgs* args);
std::uint32_t GetEventsPageFunc(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length);
// The OS drive map's VPD page 0x83 reader of an OS node and the map's
// builder (hadrix/devices/HxDriveMap.cpp).
std::uint32_t GetOSVPD83Func(std::uint32_t hostNo, std::uint32_t osDevice, HX_OS_SCSI_ADDRESS* scsiAddress,
                             char* nodePath, std::uint8_t* page);
std::uint32_t GetDriveMapInfoFunc(std::uint32_t ctrlId, HX_DRIVE_MAP* record);

// ---- sysfs and procfs (HxSysfs.cpp) --------------------------------------

std::uint32_t hx_get_sysfs_mnt_path(char* buffer, std::size_t size);
std::uint32_t hx_get_sysfs_class_path(char* path, const char* className);
std::uint32_t hx_get_sysfs_bus_path(char* path, const char* busName);
// One read of at most length bytes; bytesRead gets the count.
std::uint32_t hx_read_attribute(const char* path, char* buffer, std::size_t length, std::size_t* bytesRead);
std::uint32_t hx_get_sysfs_link(const char* linkPath, char* target, std::size_t targetSize);
int hx_is_path_dir(const char* path);
int hx_is_path_file(const char* path);
int hx_is_path_link(const char* path);
std::uint32_t hx_get_sysfs_name_from_path(const char* path, char* name, std::size_t nameSize);
std::uint32_t GetBDFfromBusId(std::uint32_t* bus, std::uint8_t* device, std::uint8_t* function, const char* busId);
std::uint32_t hx_sysfs_get_host_no(std::uint32_t ctrlId, std::uint32_t* hostNo);
// The ioc numbers (unique_id) of every SCSI host the mpt3sas driver
// registered; HX_ERR_SYSFS when the hosts cannot be read.
std::uint32_t hx_sysfs_mpt3sas_iocs(std::vector<std::uint32_t>& iocs);
std::uint32_t GetPCIInfoFunc(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length);
std::uint32_t hx_sysfs_get_pci_info(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length);
std::uint32_t GetSysFsScsiHostMapping(std::uint32_t ctrlId, std::uint32_t size, char* path);
// The host directory whose host_sas_address holds the 16 hex digits, as
// "/sys/class/scsi_host//<host>" (the steps after the page is read).
std::uint32_t MapScsiHostBySasAddress(const char* sasDigits, std::uint32_t size, char* path);
std::uint32_t hx_proc_add_single_device(int host, int channel, int target, int lun);
std::uint32_t hx_proc_remove_single_device(int host, int channel, int target, int lun);
std::uint32_t hx_proc_remove_ld(std::uint32_t ctrlId, std::uint16_t targetId);
std::uint32_t hx_proc_add_new_ld(std::uint32_t ctrlId, const std::uint16_t* removals, const std::uint16_t* additions);

} // namespace quovarn::hadrix::HX_FLAVOUR
