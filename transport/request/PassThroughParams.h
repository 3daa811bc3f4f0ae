#pragma once
// Pass-through requests: SCSI (DCDB), SATA (STP), SMP, NVMe and driver
// commands. Each constructor stores its arguments and writes the frame.

#include <cstdint>

#include "transport/request/DpParams.h"

// Direction argument: 0 no data, 1 host to device, 2 device to host, 3 both.
inline uint16_t directionFlags(uint8_t direction) { return uint16_t((direction & 3u) * 8u); }

class DcdbCvfDpParams : public CvfDpParams {
public:
    DcdbCvfDpParams(uint32_t frameCmd, uint8_t targetId, uint8_t lun, uint8_t cdbLength,
                    const uint8_t* cdb, uint32_t dataLength, void* data, uint8_t direction,
                    uint8_t senseLength, uint64_t senseAddress, uint16_t timeout,
                    uint32_t controlCode);

    uint8_t getKind() const override { return REQ_DCDB; }
    void buildFrame() override;
    uint32_t getOwnLength(const uint8_t* data, uint32_t came) const override;
    uint32_t getDataLength() const override { return dataLength_; }
    uint16_t getFlags() const override { return flags_; }
    uint32_t getControlCode() const override { return controlCode_; }
    uint16_t getTimeout() const override { return timeout_; }

    uint8_t getTargetId() const { return targetId_; }
    uint8_t getSenseLength() const { return senseLength_; }
    uint8_t getCdbLength() const { return cdbLength_; }
    const uint8_t* getCdb() const { return cdb_; }

private:
    uint8_t targetId_;
    uint8_t lun_;
    uint8_t senseLength_;
    uint64_t senseAddress_;
    uint32_t dataLength_;
    uint16_t flags_;
    uint8_t cdbLength_;
    uint8_t cdb_[16] = {};
    uint16_t timeout_;
    uint32_t controlCode_;
};

class StpCvfDpParams : public CvfDpParams {
public:
    StpCvfDpParams(uint32_t frameCmd, uint8_t targetId, uint8_t spare1, const uint8_t* fis,
                   uint32_t fisLength, void* fisResponse, uint32_t dataLength, void* data,
                   uint8_t direction, uint32_t stpFlags, uint8_t spare2, uint64_t spare3,
                   uint16_t timeout, uint32_t controlCode);

    uint8_t getKind() const override { return REQ_STP; }
    void buildFrame() override;
    uint32_t getDataLength() const override { return dataLength_; }
    uint16_t getFlags() const override { return flags_; }
    uint32_t getControlCode() const override { return controlCode_; }
    uint16_t getTimeout() const override { return timeout_; }

    uint32_t getFisLength() const { return fisLength_; }
    void* getFisResponse() const { return fisResponse_; }
    const uint8_t* getFis() const { return fis_; }

private:
    uint8_t targetId_;
    uint32_t dataLength_;
    uint16_t flags_;
    uint32_t fisLength_;
    void* fisResponse_;
    uint8_t fis_[20] = {};
    uint16_t timeout_;
    uint32_t controlCode_;
    uint32_t stpFlags_;
};

class SMPCvfDpParams : public CvfDpParams {
public:
    SMPCvfDpParams(uint32_t frameCmd, uint64_t sasAddress, uint8_t direction, void* request,
                   void* response, uint32_t requestLength, uint32_t responseLength,
                   uint8_t spare1, uint8_t spare2, uint8_t spare3, uint16_t timeout,
                   uint32_t controlCode, uint8_t connValue, uint8_t connFlag);

    uint8_t getKind() const override { return REQ_SMP; }
    void buildFrame() override;
    uint32_t getOwnLength(const uint8_t* response, uint32_t came) const override;
    uint32_t getDataLength() const override { return responseLength_; }
    uint16_t getFlags() const override { return flags_; }
    uint32_t getControlCode() const override { return controlCode_; }
    // SMP requests always run with 180 seconds.
    uint16_t getTimeout() const override { return 180; }

    void* getRequestBuffer() const { return getData(); }
    void* getResponseBuffer() const { return response_; }
    uint32_t getRequestLength() const { return requestLength_; }
    uint32_t getResponseLength() const { return responseLength_; }
    uint8_t getConnectionByte() const { return connByte_; }

private:
    uint64_t sasAddress_;
    uint32_t requestLength_;
    uint32_t responseLength_;
    void* response_;
    uint32_t controlCode_;
    uint16_t flags_;
    uint8_t connByte_;
};

class NvmeCvfDpParams : public CvfDpParams {
public:
    NvmeCvfDpParams(uint32_t frameCmd, uint8_t deviceId, uint8_t commandLength,
                    const void* command, uint32_t dataLength, void* data, uint8_t direction,
                    uint16_t value, uint8_t spare1, uint64_t spare2, uint16_t timeout,
                    uint32_t controlCode);

    uint8_t getKind() const override { return REQ_NVME; }
    void buildFrame() override;
    uint32_t getDataLength() const override { return dataLength_; }
    uint16_t getFlags() const override { return flags_; }
    uint32_t getControlCode() const override { return controlCode_; }
    uint16_t getTimeout() const override { return timeout_; }

    uint32_t getCommandLength() const { return commandLength_; }
    const void* getCommandBuffer() const { return command_; }
    uint32_t getResponseLength() const { return dataLength_; }

private:
    uint8_t deviceId_;
    uint32_t commandLength_;
    uint32_t dataLength_;
    uint16_t value_;
    uint16_t flags_;
    const void* command_;
    uint16_t timeout_;
    uint32_t controlCode_;
};

// A driver command: its timeout and control code come from the command
// itself (180 seconds, the opcode's upper half), whatever the caller passes.
class DriverCvfDPParams : public CvfDpParams {
public:
    DriverCvfDPParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                      uint32_t dataLength, uint16_t timeout, uint32_t controlCode);

    uint8_t getKind() const override { return REQ_DRIVER; }
    uint8_t getFrameCmd() const override { return 5; }
    void buildFrame() override;
    uint32_t getDataLength() const override;
    uint16_t getFlags() const override;
    uint32_t getControlCode() const override { return opcode_ & 0xFFFF0000u; }
    uint16_t getTimeout() const override { return 180; }
    uint32_t getBufferCapacity() const override;

    uint32_t getOpcode() const { return opcode_; }

private:
    uint32_t opcode_;
    uint32_t mbox_[3];
    uint32_t dataLength_;
};
