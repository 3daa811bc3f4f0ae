#pragma once
// The one data provider of every Corvane controller: lays frame, sense and
// data out in one request buffer, wraps it into the driver's 404-byte
// packet, issues the ioctl on the controller's node and copies data back
// according to the firmware's status.

#include <cstdint>

#include "transport/provider/CvfDataProvider.h"

class CvfDpParams;

class LinuxCvfDataProvider : public CvfDataProvider {
public:
    static LinuxCvfDataProvider* getInstance();
    static LinuxCvfDataProvider* getInstance(uint8_t ignored);

    ~LinuxCvfDataProvider() override = default;

    int executeDcmd(DpParams* request) override;
    int executeDcdb(DpParams* request) override;
    int executeDrvCmd(DpParams* request) override;
    int executeStp(DpParams* request) override;
    int executeSmp(DpParams* request) override;
    int executeNvme(DpParams* request) override;

    int fireIoctl(CvfDpParams* request);
    static int isRetryNeeded(const uint8_t* sense);

    // A SCSI pass-through is sent at most this many times.
    static constexpr int kMaxScsiSends = 30;
    static constexpr int kDriverBusy = 249;
    static constexpr int kControllerBusy = 250;

private:
    LinuxCvfDataProvider() = default;
    uint8_t retryNeeded_ = 0;
};

// The packet builder and the ioctl step, apart from the provider so that
// they can be checked on their own.
int buildIocPacket(uint8_t* requestBuffer, uint8_t* packet);
int send_ioctl(int descriptor, uint8_t* requestBuffer, uint32_t idType);
