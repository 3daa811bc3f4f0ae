#include "transport/provider/LinuxCvfDataProvider.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/os/Platform.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"
#include "transport/support/TransportLog.h"
#include "transport/wire/CvfFrameRecord.h"
#include "transport/wire/CvfIocPacket.h"
#include "transport/wire/IoctlRequestBuffer.h"

using namespace cvfwire;

namespace {

constexpr uint8_t kScsiStatusGood = 0x00;
// The firmware's status of a SCSI command that ended without GOOD.
constexpr int kStatusScsiDoneWithError = 0x2D;

// Little-endian field access inside byte buffers.
uint32_t get32(const uint8_t* p, std::size_t off)
{
    return uint32_t(p[off]) | uint32_t(p[off + 1]) << 8 | uint32_t(p[off + 2]) << 16 |
           uint32_t(p[off + 3]) << 24;
}
uint64_t get64(const uint8_t* p, std::size_t off)
{
    return uint64_t(get32(p, off)) | uint64_t(get32(p, off + 4)) << 32;
}
uint16_t get16(const uint8_t* p, std::size_t off) { return uint16_t(p[off] | p[off + 1] << 8); }
void put16(uint8_t* p, std::size_t off, uint16_t v)
{
    p[off] = uint8_t(v);
    p[off + 1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, std::size_t off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[off + i] = uint8_t(v >> (8 * i));
}
void put64(uint8_t* p, std::size_t off, uint64_t v)
{
    put32(p, off, uint32_t(v));
    put32(p, off + 4, uint32_t(v >> 32));
}
uint64_t addr(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }
void* ptr(uint64_t a) { return reinterpret_cast<void*>(uintptr_t(a)); }

// Where the scatter-gather list starts in the frame, by frame command.
const uint32_t kSglOffsets[10] = {0, 40, 40, 48, 48, 40, 0, 32, 48, 28};

bool isCarried(uint8_t cmd)
{
    return cmd == CVF_CMD_LD_SCSI_IO || cmd == CVF_CMD_PD_SCSI_IO || cmd == CVF_CMD_DCMD ||
           cmd == CVF_CMD_SMP || cmd == CVF_CMD_STP || cmd == CVF_CMD_NVME;
}

// Frame offsets of the (up to two) entries in their 64-bit and 32-bit forms.
struct EntryOffsets {
    int count;
    std::size_t wide[2];
    std::size_t narrow[2];
};

EntryOffsets entryOffsets(uint8_t cmd)
{
    switch (cmd) {
    case CVF_CMD_DCMD:
        return {1, {40, 0}, {40, 0}};
    case CVF_CMD_LD_SCSI_IO:
    case CVF_CMD_PD_SCSI_IO:
        return {1, {48, 0}, {48, 0}};
    case CVF_CMD_SMP:
        return {2, {32, 44}, {32, 40}};
    case CVF_CMD_STP:
        return {2, {48, 60}, {48, 56}};
    case CVF_CMD_NVME:
        return {2, {28, 40}, {28, 36}};
    default:
        return {0, {0, 0}, {0, 0}};
    }
}

void copyOut(void* dst, const uint8_t* src, std::size_t n)
{
    if (dst != nullptr && n != 0)
        std::memcpy(dst, src, n);
}

// Whether a request changes the controller or a device behind it: it sends
// data, or it is an action that moves none (a DCMD, a SCSI, STP or NVMe
// request; a driver command only asks the driver), or an SMP output
// function (80h-FFh).
bool changes(const CvfDpParams& req, uint8_t cmd, uint16_t flags)
{
    if (cmd == CVF_CMD_SMP) {
        const auto* smp = dynamic_cast<const SMPCvfDpParams*>(&req);
        const auto* request = smp != nullptr ? static_cast<const uint8_t*>(smp->getRequestBuffer()) : nullptr;
        return request == nullptr || smp->getRequestLength() < 2 || request[1] >= 0x80;
    }
    if ((flags & kFlagWrite) != 0)
        return true;
    return (flags & kFlagRead) == 0 && dynamic_cast<const DriverCvfDPParams*>(&req) == nullptr;
}

} // namespace

int buildIocPacket(uint8_t* request, uint8_t* packetBytes)
{
    uint8_t* frame = request + offsetof(IoctlRequestHeader, frame);
    const uint8_t cmd = frame[0];
    if (!isCarried(cmd))
        return 1;
    CvfIocPacket packet{};
    packet.hostNo = get16(request, offsetof(IoctlRequestHeader, hostNo));
    packet.sglOffset = kSglOffsets[cmd];
    packet.sgeCount = frame[offsetof(CvfFrameHeader, sgeCount)];
    const uint32_t xfer = get32(frame, offsetof(CvfFrameHeader, dataXferLength));
    bool fillEntries = true;
    if (cmd == CVF_CMD_DCMD && xfer == 0) {
        packet.sglOffset = 0;
        packet.sgeCount = 0;
        fillEntries = false;
    }
    if (cmd == CVF_CMD_LD_SCSI_IO || cmd == CVF_CMD_PD_SCSI_IO) {
        packet.senseOffset = offsetof(CvfScsiFrame, senseAddress);
        // The sense area of the request buffer holds 32 bytes: the driver
        // must not write more, whatever the request allows.
        packet.senseLength = std::min<uint32_t>(frame[offsetof(CvfFrameHeader, senseLength)],
                                                uint32_t(kRequestSenseSize));
    }
    const uint16_t flags = get16(frame, offsetof(CvfFrameHeader, flags));
    const EntryOffsets eo = entryOffsets(cmd);
    if (fillEntries) {
        for (int i = 0; i < eo.count; ++i) {
            if (flags & kFlagSgl64) {
                packet.sgl[i].address = get64(frame, eo.wide[i]);
                packet.sgl[i].length = get32(frame, eo.wide[i] + 8);
            } else {
                packet.sgl[i].address = get32(frame, eo.narrow[i]);
                packet.sgl[i].length = get32(frame, eo.narrow[i] + 4);
            }
        }
    }
    if (flags & kFlagSgl64)
        put16(frame, offsetof(CvfFrameHeader, flags), uint16_t(flags & ~kFlagSgl64));
    std::memcpy(packet.frame, frame, kRequestFrameArea);
    std::memcpy(packetBytes, &packet, sizeof packet);
    return 0;
}

int send_ioctl(int descriptor, uint8_t* request, uint32_t idType)
{
    std::unique_ptr<uint8_t[]> packet(new uint8_t[kIocPacketSize]());
    if (buildIocPacket(request, packet.get()) != 0)
        return 1;
    const unsigned long code = idType == 0 ? CVF_IOC_FIRMWARE : CVF_SWR_IOC_FIRMWARE;
    int rc = quovarn::os::platform().ioctl(descriptor, code, packet.get());
    const int savedErrno = errno;
    uint8_t* frame = request + offsetof(IoctlRequestHeader, frame);
    const uint8_t* answered = packet.get() + offsetof(CvfIocPacket, frame);
    if (rc == 0) {
        frame[offsetof(CvfFrameHeader, cmdStatus)] = answered[offsetof(CvfFrameHeader, cmdStatus)];
        frame[offsetof(CvfFrameHeader, scsiStatus)] = answered[offsetof(CvfFrameHeader, scsiStatus)];
        std::memcpy(frame + offsetof(CvfFrameHeader, dataXferLength),
                    answered + offsetof(CvfFrameHeader, dataXferLength), 4);
        setLastStatus(kTrvFirmwareStatus | frame[offsetof(CvfFrameHeader, cmdStatus)]);
    } else {
        setLastStatus(uint32_t(rc) | kTrvIoctlFailure);
    }
    errno = savedErrno;
    return rc;
}

LinuxCvfDataProvider* LinuxCvfDataProvider::getInstance()
{
    static LinuxCvfDataProvider instance;
    return &instance;
}

LinuxCvfDataProvider* LinuxCvfDataProvider::getInstance(uint8_t) { return getInstance(); }

int LinuxCvfDataProvider::isRetryNeeded(const uint8_t* sense)
{
    QV_TLOG(3, "LinuxCvfDataProvider::isRetryNeeded ");
    const uint8_t format = sense[0] & 0x7F;
    uint8_t key, asc, ascq;
    if (format == 0x70 || format == 0x71) {
        key = sense[2] & 0x0F;
        asc = sense[12];
        ascq = sense[13];
    } else if (format == 0x72 || format == 0x73) {
        key = sense[1] & 0x0F;
        asc = sense[2];
        ascq = sense[3];
    } else {
        key = 5;
        asc = 0x20;
        ascq = 0;
    }
    QV_TLOG(3, "LinuxCvfDataProvider::isRetryNeeded senseFormat:0x%x, senseKey:0x%x", format, key);
    QV_TLOG(3, "LinuxCvfDataProvider::isRetryNeeded asc:0x%x, ascq:0x%x", asc, ascq);
    if (key == 0x0B && asc == 0x0B && ascq == 0x13)
        return 0;
    return (key == 0x06 || key == 0x0B) ? 1 : 0;
}

int LinuxCvfDataProvider::fireIoctl(CvfDpParams* req)
{
    retryNeeded_ = 0;
    if (req == nullptr)
        return -1;
    const uint8_t* f = req->getFrame()->getBuffer();
    const uint8_t cmd = f[0];
    if (!isCarried(cmd))
        return -1;
    auto* id = dynamic_cast<LinuxCtrlId*>(req->getCtrlId());
    if (id == nullptr)
        return -1;

    const uint32_t L = req->getDataLength();
    const uint16_t F = req->getFlags();
    req->setAnswered(0);
    if (shortAnswerNoted() && changes(*req, cmd, F)) {
        QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl change not sent: a read of this command came short");
        return kShortAnswer;
    }
    // What the caller's own buffers hold bounds every copy into or out of them.
    const uint32_t capacity = std::min(L, req->getBufferCapacity());
    const uint32_t frameXfer = get32(f, offsetof(CvfFrameHeader, dataXferLength));

    uint32_t timeout = 0, controlCode = req->getControlCode(), lengthWord = 0;
    uint16_t firstWord = 0;
    std::size_t dataSize = L;
    uint32_t B = 0, C = 0, reqLen = 0, respLen = 0;
    auto* stp = dynamic_cast<StpCvfDpParams*>(req);
    auto* smp = dynamic_cast<SMPCvfDpParams*>(req);
    auto* nvme = dynamic_cast<NvmeCvfDpParams*>(req);
    switch (cmd) {
    case CVF_CMD_DCMD:
        break;
    case CVF_CMD_LD_SCSI_IO:
    case CVF_CMD_PD_SCSI_IO:
        timeout = 30;
        controlCode = 0;
        break;
    case CVF_CMD_STP:
        if (stp == nullptr)
            return -1;
        timeout = 30;
        B = stp->getFisLength();
        dataSize = std::size_t(B) + L;
        break;
    case CVF_CMD_SMP:
        if (smp == nullptr)
            return -1;
        timeout = req->getTimeout() ? req->getTimeout() : 180;
        reqLen = smp->getRequestLength();
        respLen = smp->getResponseLength();
        lengthWord = reqLen + respLen + 160;
        dataSize = std::size_t(respLen) + reqLen;
        break;
    case CVF_CMD_NVME:
        if (nvme == nullptr)
            return -1;
        timeout = req->getTimeout() ? req->getTimeout() : 180;
        C = nvme->getCommandLength();
        firstWord = 28;
        lengthWord = L + C + 160;
        dataSize = std::size_t(C) + L + 1;
        break;
    }

    std::vector<uint8_t> buffer(kRequestDataOffset + dataSize, 0);
    uint8_t* rb = buffer.data();
    uint8_t* frame = rb + offsetof(IoctlRequestHeader, frame);
    uint8_t* sense = rb + offsetof(IoctlRequestHeader, sense);
    uint8_t* data = rb + kRequestDataOffset;
    put16(rb, offsetof(IoctlRequestHeader, nvmeWord), firstWord);
    std::memcpy(rb + offsetof(IoctlRequestHeader, signature), "QTXWORKS", 8);
    put32(rb, offsetof(IoctlRequestHeader, timeout), timeout);
    put32(rb, offsetof(IoctlRequestHeader, controlCode), controlCode);
    put32(rb, offsetof(IoctlRequestHeader, length), lengthWord);
    std::memcpy(frame, f, kFrameSize);

    void* dataPtr = nullptr;
    const uint16_t frameFlags = get16(frame, offsetof(CvfFrameHeader, flags));
    auto clearBit0 = [&] { put16(frame, offsetof(CvfFrameHeader, flags), uint16_t(frameFlags & ~kFlagBit0)); };
    switch (cmd) {
    case CVF_CMD_DCMD:
        QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl DCMD=%x mbox.w[0]=%x mbox.w[1]=%x mbox.w[2]=%x",
                get32(f, 24), get32(f, 28), get32(f, 32), get32(f, 36));
        dataPtr = ptr(get64(f, offsetof(CvfDcmdFrame, sgAddress)));
        put64(frame, offsetof(CvfDcmdFrame, sgAddress), addr(data));
        put32(frame, offsetof(CvfDcmdFrame, sgLength), std::min<uint32_t>(frameXfer, L));
        frame[offsetof(CvfFrameHeader, sgeCount)] = 1;
        clearBit0();
        break;
    case CVF_CMD_LD_SCSI_IO:
    case CVF_CMD_PD_SCSI_IO:
        dataPtr = ptr(get64(f, offsetof(CvfScsiFrame, sgAddress)));
        put64(frame, offsetof(CvfScsiFrame, sgAddress), addr(data));
        put32(frame, offsetof(CvfScsiFrame, sgLength), std::min<uint32_t>(frameXfer, L));
        frame[offsetof(CvfFrameHeader, sgeCount)] = 1;
        clearBit0();
        put64(frame, offsetof(CvfScsiFrame, senseAddress), addr(sense));
        break;
    case CVF_CMD_STP:
        dataPtr = req->getData();
        put64(frame, offsetof(CvfStpFrame, fisRespAddress), addr(data));
        put32(frame, offsetof(CvfStpFrame, fisRespLength), B);
        put64(frame, 60, addr(data + B));
        put32(frame, 68, std::min<uint32_t>(frameXfer, L));
        frame[offsetof(CvfFrameHeader, sgeCount)] = 2;
        clearBit0();
        break;
    case CVF_CMD_SMP:
        dataPtr = ptr(get64(f, offsetof(CvfSmpFrame, requestAddress)));
        if (reqLen != 0 && smp->getRequestBuffer() != nullptr)
            std::memcpy(data + respLen, smp->getRequestBuffer(), reqLen);
        put64(frame, offsetof(CvfSmpFrame, responseAddress), addr(data));
        put32(frame, offsetof(CvfSmpFrame, responseLength), respLen);
        put64(frame, offsetof(CvfSmpFrame, requestAddress), addr(data + respLen));
        put32(frame, offsetof(CvfSmpFrame, requestLength), reqLen);
        frame[offsetof(CvfFrameHeader, sgeCount)] = 2;
        clearBit0();
        break;
    case CVF_CMD_NVME:
        dataPtr = req->getData();
        if (C != 0 && nvme->getCommandBuffer() != nullptr)
            std::memcpy(data, nvme->getCommandBuffer(), C);
        put64(frame, offsetof(CvfNvmeFrame, cmdAddress), addr(data));
        put32(frame, offsetof(CvfNvmeFrame, cmdLength), C);
        put64(frame, offsetof(CvfNvmeFrame, dataAddress), addr(data + C));
        put32(frame, offsetof(CvfNvmeFrame, dataLength), L);
        frame[offsetof(CvfFrameHeader, sgeCount)] = 2;
        if ((F & kFlagWrite) && dataPtr != nullptr)
            std::memcpy(data + C, dataPtr, capacity);
        break;
    }
    if (cmd != CVF_CMD_SMP && cmd != CVF_CMD_NVME && (F & kFlagWrite) && dataPtr != nullptr)
        std::memcpy(data + B, dataPtr, capacity);

    put16(rb, offsetof(IoctlRequestHeader, hostNo), uint16_t(id->getHostNo()));
    const int handle = id->getHandle();
    if (handle == 0)
        return -1;
    int rc = send_ioctl(handle, rb, id->getType());
    const int savedErrno = errno;
    const uint8_t S = frame[offsetof(CvfFrameHeader, cmdStatus)];
    const uint8_t scsiStatus = frame[offsetof(CvfFrameHeader, scsiStatus)];
    QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl send_ioctl retcode=%d cmdStatus=%d", rc, S);
    QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl send_ioctl cvfCmd=%d scsiStatus=%d", cmd, scsiStatus);

    int result;
    req->setAnswered(0);
    if (rc == -1) {
        result = savedErrno == EBUSY ? kDriverBusy : -1;
    } else {
        result = S;
        // What came back: the driver's data transfer length, never more than
        // the caller's buffer holds; only those bytes are copied, so that no
        // byte of a short answer is taken from the zeros of the data area.
        // An SMP answer of length 0 or beyond the response is the whole
        // response: the driver did not say.
        uint32_t came = std::min(capacity, get32(frame, offsetof(CvfFrameHeader, dataXferLength)));
        if (cmd == CVF_CMD_NVME)
            came = std::min(capacity, get32(frame, offsetof(CvfNvmeFrame, dataXferLength)));
        if (cmd == CVF_CMD_SMP) {
            const uint32_t T = get32(frame, offsetof(CvfFrameHeader, dataXferLength));
            came = respLen;
            if (T == 0)
                QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl SendSMP: SMP data transfer length was returned as zero!!! length returned pSMP->dataTransferlength %d, length sent psmp->responseLen %d\n", T, respLen);
            else if (T > respLen)
                QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl SendSMP: SMP datatransferlength is greater than specified length. pSMP->dataTransferlength %d, psmp->responseLen %d\n", T, respLen);
            else
                came = T;
        }
        const bool reads = cmd == CVF_CMD_SMP || (F & kFlagRead) != 0;
        // A SCSI answer that is not GOOD fails as such, however long.
        const bool scsiGood = (cmd != CVF_CMD_LD_SCSI_IO && cmd != CVF_CMD_PD_SCSI_IO) || scsiStatus == kScsiStatusGood;
        // The data part of an STP, SMP or NVMe answer, each into its own buffer.
        auto copyPassThroughData = [&] {
            if (cmd == CVF_CMD_STP) {
                if (F & kFlagRead)
                    copyOut(dataPtr, data + B, came);
            } else if (cmd == CVF_CMD_SMP) {
                copyOut(smp->getResponseBuffer(), data, came);
            } else if (cmd == CVF_CMD_NVME) {
                if (F & kFlagRead)
                    copyOut(dataPtr, data + C, came);
            }
        };
        const bool passThrough = cmd == CVF_CMD_STP || cmd == CVF_CMD_SMP || cmd == CVF_CMD_NVME;
        if (S == 0) {
            if (passThrough) {
                copyPassThroughData();
                if (cmd == CVF_CMD_STP)
                    copyOut(stp->getFisResponse(), data, B);
            } else if (F & kFlagRead) {
                copyOut(dataPtr, data, came);
            }
            if (reads)
                req->setAnswered(came);
            // A good status on fewer bytes than the read takes is no answer.
            const uint32_t asked = cmd == CVF_CMD_SMP ? respLen : capacity;
            const uint8_t* answer = cmd == CVF_CMD_SMP ? data : static_cast<const uint8_t*>(dataPtr);
            const uint32_t least =
                std::max(std::min(req->getLeastAnswer(), asked), reads ? req->getOwnLength(answer, came) : 0u);
            if (reads && scsiGood && came < least) {
                QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl answer of %u bytes is shorter than the %u the read takes",
                        came, least);
                result = shortAnswerFound();
            }
        } else if ((S == 0x55 && (F & (kFlagWrite | kFlagRead))) ||
                   ((S == 0x59 || S == 0xB0) && (F & kFlagRead))) {
            if (reads)
                req->setAnswered(came);
            if (passThrough)
                copyPassThroughData();
            else
                copyOut(dataPtr, data, (F & kFlagRead) ? came : capacity);
        } else if (cmd == CVF_CMD_PD_SCSI_IO && scsiStatus == 2) {
            const uint8_t N = frame[offsetof(CvfFrameHeader, senseLength)];
            QV_TLOG(3, "LinuxCvfDataProvider::fireIoctl senseLen:%d", N);
            if (N != 0) {
                uint8_t scratch[kRequestSenseSize] = {};
                const std::size_t n = std::min<std::size_t>(N, kRequestSenseSize);
                std::memcpy(scratch, sense, n);
                retryNeeded_ = uint8_t(isRetryNeeded(scratch));
                QV_TLOG(3, "LinuxCvfDataProvider::fireIoctl retryNeeded:%d", retryNeeded_);
                // The caller's own sense buffer receives what the drive said.
                copyOut(ptr(get64(f, offsetof(CvfScsiFrame, senseAddress))), sense, n);
            }
        }
    }
    // A SCSI command succeeded only when the target answered GOOD: a command
    // status of 0 with BUSY, say, is the firmware's "done with error".
    if (result == 0 && (cmd == CVF_CMD_LD_SCSI_IO || cmd == CVF_CMD_PD_SCSI_IO) && scsiStatus != kScsiStatusGood) {
        QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl SCSI status %d is not GOOD", scsiStatus);
        result = kStatusScsiDoneWithError;
    }
    QV_TLOG(1, "LinuxCvfDataProvider::fireIoctl returning with =%d errno=%d", result, savedErrno);
    errno = savedErrno;
    return result;
}

int LinuxCvfDataProvider::executeDcmd(DpParams* request)
{
    int rc = fireIoctl(dynamic_cast<CvfDpParams*>(request));
    return rc == kDriverBusy ? kControllerBusy : rc;
}

int LinuxCvfDataProvider::executeDcdb(DpParams* request)
{
    auto* req = dynamic_cast<CvfDpParams*>(request);
    int result = fireIoctl(req);
    int count = 1;
    while (count < kMaxScsiSends) {
        QV_TLOG(3, "LinuxCvfDataProvider::executeDcdb scsiRetryCount:%d retryNeeded:%d", count, retryNeeded_);
        if (retryNeeded_ != 1)
            break;
        QV_TLOG(3, "LinuxCvfDataProvider::executeDcdb calling fireIoctl scsiRetryCount:%d", count);
        ++count;
        result = fireIoctl(req);
        QV_TLOG(3, "LinuxCvfDataProvider::executeDcdb out of fireIoctl retVal:%d", result);
    }
    return result;
}

int LinuxCvfDataProvider::executeDrvCmd(DpParams* request)
{
    return fireIoctl(dynamic_cast<CvfDpParams*>(request));
}

int LinuxCvfDataProvider::executeStp(DpParams* request)
{
    return fireIoctl(dynamic_cast<CvfDpParams*>(request));
}

int LinuxCvfDataProvider::executeSmp(DpParams* request)
{
    return fireIoctl(dynamic_cast<CvfDpParams*>(request));
}

int LinuxCvfDataProvider::executeNvme(DpParams* request)
{
    return fireIoctl(dynamic_cast<CvfDpParams*>(request));
}
