#pragma once
// The identity of a controller behind a Corvane driver node, and one
// supported (PCI vendor id, device id) pair.

#include <cstdint>
#include <string>

#include "transport/controller/Controller.h"

class LinuxCtrlId : public ControllerId {
public:
    LinuxCtrlId(uint32_t idType, int32_t handle, uint32_t hostNo, uint32_t bus, uint8_t device,
                uint8_t function, uint16_t domain)
        : hostNo_(hostNo), handle_(handle), bus_(bus), device_(device), function_(function),
          domain_(domain)
    {
        setType(uint8_t(idType));
    }

    uint32_t getHostNo() const { return hostNo_; }
    std::string whereFound() const override { return "SCSI host " + std::to_string(hostNo_); }
    int32_t getHandle() const { return handle_; }
    uint32_t getBus() const { return bus_; }
    uint8_t getDevice() const { return device_; }
    uint8_t getFunction() const { return function_; }
    uint16_t getDomain() const { return domain_; }

private:
    uint32_t hostNo_;
    int32_t handle_;
    uint32_t bus_;
    uint8_t device_;
    uint8_t function_;
    uint16_t domain_;
};

class CtVendorDeviceId {
public:
    CtVendorDeviceId(uint32_t vendorId, uint32_t deviceId) : vendorId_(vendorId), deviceId_(deviceId) {}
    virtual ~CtVendorDeviceId() = default;
    uint32_t getVendorId() const { return vendorId_; }
    uint32_t getDeviceId() const { return deviceId_; }

private:
    uint32_t vendorId_;
    uint32_t deviceId_;
};
