// The mpt3sas control node: its descriptor, the MPT3COMMAND packet around
// every MPI request, the fixed control records with their retry rules, and
// the diagnostic trigger files of a controller's SCSI host.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"
#include "runtime/os/Platform.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kMinMpiTimeout = 180;
constexpr int kMpiAttempts = 181;
constexpr std::uint32_t kMpiRetryMs = 2000;
constexpr int kPassThruAttempts = 4;
constexpr std::uint32_t kPassThruRetryMs = 1000;
constexpr std::uint32_t kIoctlMinusOne = 0xFFFFFFFFu;
// Diagnostic records travel with 15 bytes more than the record.
constexpr std::uint32_t kDiagSlack = 15;

int gDriverFd = -1;

os::Platform& P() { return os::platform(); }

void putHeaderForIoc(std::uint8_t* record, std::uint32_t ioc, std::uint32_t maxDataSize)
{
    MPT3_IOCTL_HEADER h{};
    h.ioc_number = ioc;
    h.port_number = 0;
    h.max_data_size = maxDataSize;
    std::memcpy(record, &h, sizeof h);
}

void putHeader(std::uint8_t* record, std::uint32_t ctrlId, std::uint32_t maxDataSize)
{
    putHeaderForIoc(record, GetCtrlHandle(ctrlId), maxDataSize); // ioc 0 for an id no controller has
}

// One ioctl on the flavour's descriptor: 0, or -1 with its errno.
int issue(std::uint32_t code, std::uint8_t* record, int* error)
{
    errno = 0;
    const int rc = P().ioctl(gDriverFd, code, record);
    *error = rc < 0 ? errno : 0;
    return rc < 0 ? -1 : 0;
}

// The ioctl of a record, retried on EAGAIN: attempts tries, sleepMs apart.
// 0; kIoctlMinusOne after the last EAGAIN; otherwise failure (logged).
std::uint32_t issueRetried(const char* caller, std::uint32_t code, std::vector<std::uint8_t>& record, int attempts,
                           std::uint32_t sleepMs, std::uint32_t failure)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int error = 0;
        if (issue(code, record.data(), &error) == 0)
            return HX_SUCCESS;
        if (error != EAGAIN) {
            HXDebugLog(HX_DBG_ERROR, "%s: Linux IOCTL Failed, rval = 0x%x, errno = 0x%x", caller, kIoctlMinusOne,
                       error);
            return failure;
        }
        HXOsSleepMs(sleepMs);
    }
    return kIoctlMinusOne;
}

const char* adapterTypeText(std::uint32_t type)
{
    switch (type) {
    case MPT3_ADAPTER_TYPE_SCSI: return "SCSI";
    case MPT3_ADAPTER_TYPE_FC: return "SCSI over FC";
    case MPT3_ADAPTER_TYPE_SAS3: return "SAS3";
    default: return "Unknown adapter type";
    }
}

void logVersion(const char* caller, const char* what, std::uint32_t v)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: %s - %.2d.%.2d.%.2d.%.2d", caller, what, static_cast<int>((v >> 24) & 0xFF),
               static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

void logAdapterInfo(const MPT3_IOC_INFO& info)
{
    const char* f = "GetAdapterInfoCommon";
    char driver[sizeof info.driverVersion + 1] = {};
    std::memcpy(driver, info.driverVersion, sizeof info.driverVersion);
    HXDebugLog(HX_DBG_DETAIL, "%s: Adapter Type - %s (%u)", f, adapterTypeText(info.adapterType), info.adapterType);
    HXDebugLog(HX_DBG_DETAIL, "%s: Port Number - %u", f, info.portNumber);
    HXDebugLog(HX_DBG_DETAIL, "%s: PCI Device Id - 0x%x", f, info.pciId);
    HXDebugLog(HX_DBG_DETAIL, "%s: Hardware Revision - 0x%x", f, info.hwRev);
    HXDebugLog(HX_DBG_DETAIL, "%s: Subsystem Id - 0x%x", f, info.subSystemDevice);
    HXDebugLog(HX_DBG_DETAIL, "%s: Subsystem Vendor Id - 0x%x", f, info.subSystemVendor);
    HXDebugLog(HX_DBG_DETAIL, "%s: Number of Attached Devices - %u", f, info.reserved24);
    logVersion(f, "MPI Version", info.firmwareVersion);
    logVersion(f, "BIOS Version", info.biosVersion);
    HXDebugLog(HX_DBG_DETAIL, "%s: Driver Version - %s", f, driver);
    HXDebugLog(HX_DBG_DETAIL, "%s: PCI Address - bus 0x%x device 0x%x function 0x%x segment 0x%x", f,
               info.pciInformation >> 8, info.pciInformation & 0x1F, (info.pciInformation >> 5) & 0x7, info.segment);
}

const char* const kTriggerFileNames[] = {"diag_trigger_master", "diag_trigger_event", "diag_trigger_scsi",
                                         "diag_trigger_mpi"};

} // namespace

int HXDriverDescriptor() { return gDriverFd; }

std::uint32_t init_ioctl_handler()
{
    const int fd = P().open(kMpt3ctlPath, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Couldn't open /dev/mpt3ct  errno: 0x%x", "init_ioctl_handler", errno);
        return HX_ERR_DRIVER_NOT_AVAILABLE;
    }
    if (gDriverFd >= 0) // a second initialisation must not leak the first descriptor
        P().close(gDriverFd);
    gDriverFd = fd;
    return HX_SUCCESS;
}

void close_ioctl_handler()
{
    if (gDriverFd >= 0)
        P().close(gDriverFd);
    gDriverFd = -1;
}

void BuildMpiCommandPacket(const HX_MPI_IOCTL& m, std::uint8_t* packet, std::size_t packetBytes)
{
    std::memset(packet, 0, packetBytes);
    MPT3_COMMAND_PACKET p{};
    putHeader(packet, m.ctrlId, 0);
    std::memcpy(&p.hdr, packet, sizeof p.hdr);
    p.timeout = std::max(m.timeout, kMinMpiTimeout);
    p.reply_frame_buf = reinterpret_cast<std::uintptr_t>(m.pReplyFrame);
    p.data_in_buf = reinterpret_cast<std::uintptr_t>(m.pDataRead);
    p.data_out_buf = reinterpret_cast<std::uintptr_t>(m.pDataWrite);
    p.sense_data_buf = reinterpret_cast<std::uintptr_t>(m.pSenseData);
    p.max_reply_bytes = m.replyFrameSize;
    p.data_in_size = m.dataReadSize;
    p.data_out_size = m.dataWriteSize;
    p.max_sense_bytes = m.senseDataSize;
    p.data_sge_offset = m.messageFrameSize / 4;
    std::memcpy(packet, &p, MPT3_COMMAND_FRAME_OFFSET);
    if (m.pMessageFrame != nullptr && m.messageFrameSize != 0)
        std::memcpy(packet + MPT3_COMMAND_FRAME_OFFSET, m.pMessageFrame,
                    std::min<std::size_t>(m.messageFrameSize, packetBytes - MPT3_COMMAND_FRAME_OFFSET));
}

namespace {

// The one check of every MPI reply's length, before any of its fields is
// read: the reply is as long as its MsgLength says, the bytes behind it
// are cleared (none of them came), and it must hold the default reply (its
// status) and, unless it is the IOC's default reply to a request it
// refused, every field its sender reads. HX_ERR_SHORT_ANSWER otherwise.
std::uint32_t checkReplyLength(HX_MPI_IOCTL& m)
{
    m.replyBytes = 0;
    if (m.pReplyFrame == nullptr || m.replyFrameSize == 0)
        return HX_SUCCESS;
    MPI2_DEFAULT_REPLY head{};
    std::memcpy(&head, m.pReplyFrame, std::min<std::size_t>(sizeof head, m.replyFrameSize));
    const std::uint32_t came = std::min<std::uint32_t>(static_cast<std::uint32_t>(head.MsgLength) * 4, m.replyFrameSize);
    std::memset(m.pReplyFrame + came, 0, m.replyFrameSize - came);
    m.replyBytes = came;
    const std::uint32_t needed = std::max<std::uint32_t>(m.replyBytesRead, sizeof(MPI2_DEFAULT_REPLY));
    if (came >= needed)
        return HX_SUCCESS;
    const bool refused = came == sizeof(MPI2_DEFAULT_REPLY) && (head.IOCStatus & 0x7FFF) != 0;
    if (refused)
        return HX_SUCCESS;
    HXDebugLog(HX_DBG_ERROR, "%s: reply of function 0x%x is %u bytes long, %u are read from it", "SendMpiIoctl",
               came >= 4 ? head.Function : 0u, came, needed);
    HxNoteShortAnswer();
    return HX_ERR_SHORT_ANSWER;
}

// One MPI request to the ioc number given (the controller's, or one the
// library lists no controller for).
std::uint32_t sendMpiTo(std::uint32_t ioc, HX_MPI_IOCTL* mpiIoctl)
{
    if (mpiIoctl == nullptr)
        return HX_ERR_NULL_POINTER;
    for (int attempt = 0; attempt < kMpiAttempts; ++attempt) {
        // A fresh packet per attempt, freed after it.
        std::vector<std::uint8_t> packet(Mpt3CommandPacketBytes(mpiIoctl->messageFrameSize));
        BuildMpiCommandPacket(*mpiIoctl, packet.data(), packet.size());
        putHeaderForIoc(packet.data(), ioc, 0);
        int error = 0;
        if (issue(MPT3COMMAND, packet.data(), &error) == 0)
            return checkReplyLength(*mpiIoctl);
        if (error != EAGAIN) {
            HXDebugLog(HX_DBG_ERROR, "%s: Linux IOCTL Failed, rval = 0x%x, errno = 0x%x", "SendMpiIoctl",
                       kIoctlMinusOne, error);
            return HX_ERR_IOCTL_FAILED;
        }
        HXOsSleepMs(kMpiRetryMs);
    }
    return kIoctlMinusOne;
}

std::uint32_t driverPassThruTo(std::uint32_t ioc, std::uint32_t ioctlCode, std::uint8_t* payload,
                               std::int32_t payloadLength, std::int32_t* status, int* osError)
{
    if (status != nullptr)
        *status = 0;
    int unused = 0;
    int& error = osError != nullptr ? *osError : unused;
    error = 0;
    if (payloadLength < 0 || (payloadLength > 0 && payload == nullptr))
        return HX_ERR_INVALID_PARAMETER;
    const std::uint32_t length = static_cast<std::uint32_t>(payloadLength);
    for (int attempt = 0; attempt < kPassThruAttempts; ++attempt) {
        std::vector<std::uint8_t> record(sizeof(MPT3_IOCTL_HEADER) + length, 0);
        putHeaderForIoc(record.data(), ioc, static_cast<std::uint32_t>(record.size()));
        if (length != 0)
            std::memcpy(record.data() + sizeof(MPT3_IOCTL_HEADER), payload, length);
        if (issue(ioctlCode, record.data(), &error) == 0) {
            if (length != 0)
                std::memcpy(payload, record.data() + sizeof(MPT3_IOCTL_HEADER), length);
            return HX_SUCCESS;
        }
        if (error != EAGAIN) {
            HXDebugLog(HX_DBG_ERROR, "%s: Linux IOCTL Failed, rval = 0x%x, errno = 0x%x", "DriverPassThru",
                       kIoctlMinusOne, error);
            return HX_ERR_IOCTL_FAILED;
        }
        HXOsSleepMs(kPassThruRetryMs);
    }
    return kIoctlMinusOne;
}

std::uint32_t adapterInfoOf(std::uint32_t ioc, MPT3_IOC_INFO* info, int* osError)
{
    if (osError != nullptr)
        *osError = 0;
    if (info == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(info, 0, sizeof *info);
    std::uint8_t payload[MPT3_IOC_INFO_PAYLOAD] = {};
    std::int32_t status = 0;
    const std::uint32_t rval = driverPassThruTo(ioc, MPT3IOCINFO, payload, sizeof payload, &status, osError);
    if (rval != HX_SUCCESS)
        return rval;
    std::memcpy(info, payload, sizeof *info);
    logAdapterInfo(*info);
    return HX_SUCCESS;
}

} // namespace

std::uint32_t SendMpiIoctl(HX_MPI_IOCTL* mpiIoctl)
{
    if (mpiIoctl == nullptr)
        return HX_ERR_NULL_POINTER;
    return sendMpiTo(GetCtrlHandle(mpiIoctl->ctrlId), mpiIoctl);
}

std::uint32_t SendMpiIoctlToIoc(std::uint32_t ioc, HX_MPI_IOCTL* mpiIoctl) { return sendMpiTo(ioc, mpiIoctl); }

std::uint32_t DriverPassThru(std::uint32_t ctrlId, std::uint32_t ioctlCode, std::uint8_t* payload,
                             std::int32_t payloadLength, std::int32_t* status, int* osError)
{
    return driverPassThruTo(GetCtrlHandle(ctrlId), ioctlCode, payload, payloadLength, status, osError);
}

std::uint32_t ResetControllerFunc(std::uint32_t ctrlId)
{
    std::uint8_t record[sizeof(MPT3_IOCTL_HEADER)];
    putHeader(record, ctrlId, 0);
    int error = 0;
    const int rc = issue(MPT3HARDRESET, record, &error);
    if (rc != 0)
        HXDebugLog(HX_DBG_ERROR, "%s: ioctl for MPT3HARDRESET failed. Return value = 0x%x", "ResetControllerFunc",
                   static_cast<std::uint32_t>(rc));
    return static_cast<std::uint32_t>(rc);
}

std::uint32_t GetAdapterInfoCommon(std::uint32_t ctrlId, MPT3_IOC_INFO* info, int* osError)
{
    return adapterInfoOf(GetCtrlHandle(ctrlId), info, osError);
}

std::uint32_t GetAdapterInfoOfIoc(std::uint32_t ioc, MPT3_IOC_INFO* info, int* osError)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry ioc %u", "GetAdapterInfoOfIoc", ioc);
    return adapterInfoOf(ioc, info, osError);
}

std::uint32_t GetAdapterInfo(std::uint32_t ctrlId, MPT3_IOC_INFO* info, int* osError)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", "GetAdapterInfo");
    return GetAdapterInfoCommon(ctrlId, info, osError);
}

std::uint32_t DiagnosticIoctlCode(std::uint8_t operation)
{
    switch (operation) {
    case HX_DIAG_OP_REGISTER: return MPT3DIAGREGISTER;
    case HX_DIAG_OP_RELEASE: return MPT3DIAGRELEASE;
    case HX_DIAG_OP_QUERY: return MPT3DIAGQUERY;
    case HX_DIAG_OP_READ_BUFFER: return MPT3DIAGREADBUFFER;
    case HX_DIAG_OP_UNREGISTER: return MPT3DIAGUNREGISTER;
    case HX_DIAG_OP_ADDNL_QUERY: return kIsIT ? MPT3ADDNLDIAGQUERY : 0;
    default: return 0; // the driver refuses request code 0
    }
}

std::uint32_t SendDiagnosticIoctl(std::uint32_t ctrlId, std::uint8_t operation, std::uint8_t* record,
                                  std::uint32_t recordLength)
{
    if (record == nullptr && recordLength != 0)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t code = DiagnosticIoctlCode(operation);
    std::vector<std::uint8_t> packet(sizeof(MPT3_IOCTL_HEADER) + recordLength + kDiagSlack, 0);
    putHeader(packet.data(), ctrlId, recordLength + kDiagSlack);
    if (recordLength != 0)
        std::memcpy(packet.data() + sizeof(MPT3_IOCTL_HEADER), record, recordLength);
    std::uint32_t rval;
    if (kIsIT) {
        int error = 0;
        if (issue(code, packet.data(), &error) != 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: Linux IOCTL Failed, retval = %d, errno = %d", "SendDiagnosticIoctl", -1,
                       error);
            return HX_ERR_DIAG_IOCTL;
        }
        rval = HX_SUCCESS;
    } else {
        rval = issueRetried("SendDiagnosticIoctl", code, packet, kMpiAttempts, kMpiRetryMs, HX_ERR_IOCTL_FAILED);
    }
    if (rval == HX_SUCCESS && recordLength != 0)
        std::memcpy(record, packet.data() + sizeof(MPT3_IOCTL_HEADER), recordLength);
    return rval;
}

std::uint32_t GetSasAddress(std::uint32_t ctrlId, char* sasAddress)
{
    if (sasAddress == nullptr)
        return HX_ERR_NULL_POINTER;
    HXPage page;
    const std::uint32_t rval = GetManufacturingPage5(ctrlId, page);
    if (rval != HX_SUCCESS)
        return rval;
    std::uint32_t low = 0, high = 0;
    if (page.size() < 24)
        return HX_ERR_INVALID_CONFIG_PAGE; // no first PHY entry
    std::memcpy(&low, page.data() + 16, 4);
    std::memcpy(&high, page.data() + 20, 4);
    char text[HX_SAS_ADDRESS_TEXT + 1];
    std::snprintf(text, sizeof text, "0x%.8x%.8x", high, low);
    std::memcpy(sasAddress, text, HX_SAS_ADDRESS_TEXT);
    return HX_SUCCESS;
}

std::uint32_t ValidateSasAddress(const char* sasAddress, const char* hostName)
{
    if (sasAddress == nullptr || hostName == nullptr)
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    char path[HX_TRIGGER_PATH_BYTES];
    const int n = std::snprintf(path, sizeof path, "%s%s/host_sas_address", kScsiHostClassDir, hostName);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path)
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    FILE* f = P().fopenRegular(path);
    if (f == nullptr)
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    char text[HX_SAS_ADDRESS_TEXT] = {};
    const std::size_t got = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    if (got == 0)
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    // All 18 characters must be there and equal: a shorter text never matches.
    return got == sizeof text && std::memcmp(text, sasAddress, sizeof text) == 0 ? HX_SUCCESS
                                                                                 : HX_ERR_SAS_ADDRESS_MISMATCH;
}

std::uint32_t FindHostBySasAddress(const char* sasAddress, char* path)
{
    if (sasAddress == nullptr || path == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(path, 0, HX_TRIGGER_PATH_BYTES);
    std::vector<os::DirEntry> entries;
    if (P().readDirectory(kScsiHostClassDir, entries) != 0)
        return HX_ERR_SCSI_HOST_NOT_FOUND;
    std::uint32_t last = HX_ERR_SCSI_HOST_NOT_FOUND;
    for (const os::DirEntry& e : entries) {
        if (e.name == "." || e.name == "..")
            continue;
        last = ValidateSasAddress(sasAddress, e.name.c_str());
        if (last == HX_SUCCESS) {
            std::snprintf(path, HX_TRIGGER_PATH_BYTES, "%s%s", kScsiHostClassDir, e.name.c_str());
            return HX_SUCCESS;
        }
    }
    HXDebugLog(HX_DBG_ERROR, "%s: Unable to find any host (/sys/scsi_host/host<0..7>) retVal 0x%x",
               "GetTriggerFilePath", last);
    return last;
}

#if defined(QUOVARN_HX_IT)
std::uint32_t GetTriggerFilePath(std::uint32_t ctrlId, char* path)
{
    if (path == nullptr)
        return HX_ERR_NULL_POINTER;
    char sasAddress[HX_SAS_ADDRESS_TEXT];
    const std::uint32_t rval = GetSasAddress(ctrlId, sasAddress);
    if (rval != HX_SUCCESS)
        return rval;
    return FindHostBySasAddress(sasAddress, path);
}

std::uint32_t SendDiagnosticTriggerIoctl(std::uint32_t ctrlId, std::uint8_t kind, std::uint8_t action,
                                         std::uint8_t* buffer, std::uint32_t length)
{
    char host[HX_TRIGGER_PATH_BYTES];
    const std::uint32_t rval = GetTriggerFilePath(ctrlId, host);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetTriggerFilePath failed with retVal 0x%x", "SendDiagnosticTriggerIoctl",
                   rval);
        return rval;
    }
    return AccessTriggerFile(host, kind, action, buffer, length);
}
#endif

std::uint32_t AccessTriggerFile(const char* hostPath, std::uint8_t kind, std::uint8_t action, std::uint8_t* buffer,
                                std::uint32_t length)
{
    if (hostPath == nullptr)
        return HX_ERR_NULL_POINTER;
    if (kind < HX_TRIGGER_MASTER || kind > HX_TRIGGER_MPI)
        return HX_ERR_TRIGGER_PATH;
    if (buffer == nullptr && length != 0)
        return HX_ERR_NULL_POINTER;
    const std::string path = std::string(hostPath) + "/" + kTriggerFileNames[kind - 1];
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: fileName %s", "SendDiagnosticTriggerIoctl", path.c_str());
    if (action == HX_TRIGGER_SET || action == HX_TRIGGER_CLEAR) {
        FILE* f = P().fopenNoFollow(path.c_str(), "wb+");
        if (f == nullptr)
            return HX_ERR_SCSI_HOST_NOT_FOUND;
        if (action == HX_TRIGGER_CLEAR && length != 0)
            std::memset(buffer, 0, length);
        const std::size_t written = length != 0 ? std::fwrite(buffer, 1, length, f) : 0;
        // The driver sees the record when the stream is flushed.
        const bool flushed = std::fclose(f) == 0;
        return written == length && flushed ? HX_SUCCESS : HX_ERR_SCSI_HOST_NOT_FOUND;
    }
    if (action == HX_TRIGGER_GET) {
        FILE* f = P().fopenRegular(path.c_str());
        if (f == nullptr)
            return HX_ERR_SCSI_HOST_NOT_FOUND;
        const std::size_t got = length != 0 ? std::fread(buffer, 1, length, f) : 0;
        std::fclose(f);
        if (got == 0)
            return HX_ERR_SCSI_HOST_NOT_FOUND;
        // No stale bytes of the caller's pass for part of the record.
        if (got < length)
            std::memset(buffer + got, 0, length - got);
        return HX_SUCCESS;
    }
    return HX_ERR_SCSI_HOST_NOT_FOUND;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
