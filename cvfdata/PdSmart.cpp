// PdDataCvf: the drive's raw SMART data, its power-on hours (after an
// optional short self-test) and the smart-carrier report.

#include "cvfdata/PdDataCvf.h"

#include <cstdio>
#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrPdSmall.h"
#include "model/ModelDebug.h"
#include "runtime/json/Elements.h"
#include "runtime/os/Platform.h"
#include "transport/provider/LinuxCvfDataProvider.h"

namespace quovarn {

namespace {

constexpr uint8_t kInterfaceSas = 2;
constexpr uint8_t kInterfaceSata = 3;
constexpr uint8_t kInterfaceNvme = 5;
constexpr unsigned kPollSeconds = 3;
// 60 polls three seconds apart: about three minutes, like the spin-up.
constexpr unsigned kMaxSelfTestPolls = 60;
constexpr int kSenseNotReady = 2;
constexpr int kAscNotReady = 4;
constexpr int kAscqSelfTestInProgress = 9;
constexpr size_t kSmartAttributes = 30;
constexpr size_t kSmartEntry = 12;
constexpr unsigned kAttrPowerOnHours = 9;
constexpr uint8_t kSelfTestCompleted = 0x20;

const char* const kMsgSelfTestRejected = "Self test failed or un-supported on the drive.";
const char* const kMsgSelfTestFailed = "Self test failed on the drive";
const char* const kMsgNoHours = "Unable to retrieve accumulated power on hours from the drive";
const char* const kMsgUnsupported = "Un-supported drive";
const char* const kMsgUnsupportedOption = "Un-supported drive option";
const char* const kMsgNoSense = "Unable to retrieve the sense data from the drive";

// A text field of the page: up to its first zero byte, "N/A" when empty.
json::String field(const uint8_t* page, size_t offset, size_t width)
{
    if (page[offset] == 0)
        return json::String("N/A", 0);
    char text[50] = {};
    size_t n = 0;
    while (n < width && n + 1 < sizeof text && page[offset + n] != 0) {
        text[n] = static_cast<char>(page[offset + n]);
        ++n;
    }
    return json::String(std::string(text, n), 0);
}

json::Number hex(long value) { return json::Number(value, 1); }

std::string dotted(const uint8_t* bytes)
{
    char text[50] = {};
    std::snprintf(text, sizeof text, "%x.%x.%x.%x", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

} // namespace

int PdDataCvf::PdSmartInfo(uint8_t* buffer, uint32_t length, uint8_t intf)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::PdSmartInfo) ", idDeviceId());
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    if (intf != kInterfaceSata && intf != kInterfaceSas && intf != kInterfaceNvme)
        return 0;
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    if (intf == kInterfaceSata) {
        uint8_t fis[20] = {0x27, 0x80, 0xB0, 0xD0, 0x00, 0x4F, 0xC2, 0x10};
        fis[12] = static_cast<uint8_t>(length / 512);
        status = sendStp(target, fis, buffer, length, 2, 0x11);
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::PdSmartInfo) firing SCSI for smart retCode=%d", idDeviceId(),
                   status);
        return status == 0 ? 0 : SmartGetCommandStatus();
    }
    const uint8_t cdb[10] = {0x4D, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
    status = sendScsi(target, cdb, sizeof cdb, buffer, length, 2);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::PdSmartInfo) firing SCSI for smart retCode=%d", idDeviceId(), status);
    return status;
}

uint16_t PdDataCvf::readHexWord(const uint8_t* buffer, int position)
{
    return static_cast<uint16_t>(buffer[position] * 256 + buffer[position + 1]);
}

void PdDataCvf::waitThreeSeconds() { os::platform().sleep(kPollSeconds); }

int PdDataCvf::requestSenseData(uint16_t deviceId, int* senseKeyByte, int* asc, int* ascq, std::string* message)
{
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::requestSenseData) ", idDeviceId());
    // A device id beyond the frame's target field would reach another drive.
    if (deviceId > 0xFF)
        return -1;
    const uint8_t cdb[6] = {0x03, 0x00, 0x00, 0x00, 0x14, 0x00};
    uint8_t data[512] = {};
    int status = sendScsi(static_cast<uint8_t>(deviceId), cdb, sizeof cdb, data, 256, 2);
    if (status != 0) {
        *message = kMsgNoSense;
        return status;
    }
    *senseKeyByte = data[2];
    *asc = data[12];
    *ascq = data[13];
    return 0;
}

int PdDataCvf::getSASPdPOH(uint8_t* page32)
{
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getSASPdPOH) ", idDeviceId());
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    const uint8_t cdb[10] = {0x4D, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00};
    return sendScsi(target, cdb, sizeof cdb, page32, 32, 2);
}

int PdDataCvf::getPDPowerOnHours(uint64_t* hours, std::string* message, bool skipSelfTest)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    if (LinuxCvfDataProvider::getInstance() == nullptr)
        return -1;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDPowerOnHours) ", idDeviceId());
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    if (!skipSelfTest) {
        const uint8_t cdb[6] = {0x1D, 0x20, 0x00, 0x00, 0x00, 0x00};
        uint8_t data[512] = {};
        status = sendScsi(target, cdb, sizeof cdb, data, 256, 0);
        if (status != 0) {
            *message = kMsgSelfTestRejected;
            return status;
        }
        int key = -1, asc = 0, ascq = 0;
        status = requestSenseData(target, &key, &asc, &ascq, message);
        // The wait is bounded: a drive that never finishes its self-test
        // is reported as failing it.
        for (unsigned polls = 0; status == 0 && key == kSenseNotReady && asc == kAscNotReady &&
                                 ascq == kAscqSelfTestInProgress;
             ++polls) {
            if (polls >= kMaxSelfTestPolls) {
                key = -1;
                break;
            }
            waitThreeSeconds();
            status = requestSenseData(target, &key, &asc, &ascq, message);
        }
        if (status != 0 || key != 0) {
            *message = kMsgSelfTestFailed;
            return -1;
        }
    }
    const uint8_t intf = pdInfo_[offsetof(KrPdInfo, interfaceByte)] >> 4;
    uint64_t value = 0;
    if (intf == kInterfaceSata && pdInfo_[offsetof(KrPdInfo, satBridgeExists)] == 0) {
        const uint8_t fis[20] = {0x27, 0x80, 0xB0, 0xD0, 0x00, 0x4F, 0xC2, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        uint8_t data[512] = {};
        status = sendStp(target, fis, data, sizeof data, 2, 0x11);
        if (status != 0) {
            *message = kMsgNoHours;
            return status;
        }
        for (size_t i = 0; i < kSmartAttributes; ++i) {
            const uint8_t* e = data + 2 + kSmartEntry * i;
            if (e[0] != kAttrPowerOnHours)
                continue;
            const uint32_t low = le32(e + 5);
            const uint32_t ms = static_cast<uint32_t>(e[9] | (e[10] << 8) | (e[11] << 16));
            value = low + static_cast<uint64_t>(static_cast<float>(ms) / 3600000.0f);
        }
    } else if (intf != kInterfaceSas && intf != kInterfaceNvme && intf != kInterfaceSata) {
        *message = kMsgUnsupported;
        return -1;
    } else {
        if (!isDriveLogPageSupported(0x10)) {
            *message = kMsgUnsupportedOption;
            return -1;
        }
        uint8_t page[32] = {};
        status = getSASPdPOH(page) & 0xFFFF;
        if (status != 0) {
            *message = kMsgNoHours;
            return status;
        }
        if (page[10] == 0 && page[11] == 0) {
            if (page[8] != kSelfTestCompleted) {
                *message = kMsgNoHours;
                return -1;
            }
            value = 0;
        } else {
            value = readHexWord(page, 10);
        }
    }
    *hours = value;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDPowerOnHours) poh=%lx", idDeviceId(),
               static_cast<unsigned long>(value));
    return 0;
}

int PdDataCvf::PdSmartCarrierInfo(json::Object& out)
{
    // The page is read afresh for every report.
    delete[] carrierInfo_;
    carrierInfo_ = nullptr;
    int status = getKrPdSmartCarrierInfo();
    if (status != 0)
        return status;
    const uint8_t* p = carrierInfo_;
#define C(member) offsetof(KrPdSmartCarrierInfo, member)
    json::Object basic;
    basic["Record Version"] = hex(p[C(recordVersion)]);
    basic["Smart Carrier FW version"] = hex(p[C(carrierFwVersion)]);

    json::Object ctrl;
    ctrl["Ctrl Type"] = hex(p[C(controllerType)]);
    ctrl["Drive Failure"] = hex(p[C(driveStatus)] & 1);
    ctrl["Drive Predictive Failure"] = hex((p[C(driveStatus)] >> 1) & 1);
    ctrl["Drive Install"] = hex((p[C(driveStatus)] >> 2) & 1);
    ctrl["Controller Firmware Version"] = json::String(dotted(p + C(ctrlFwVersion)), 0);
    ctrl["NVDATA Version"] = json::String(dotted(p + C(nvdataVersion)), 0);
    ctrl["PCI Revision ID"] = hex(le16(p + C(pciRevisionId)));
    ctrl["PCI Subsystem ID"] = hex(le16(p + C(pciSubsystemId)));
    ctrl["PCI Subsystem Vendor ID"] = hex(le16(p + C(pciSubsystemVendorId)));
    ctrl["Board Name"] = field(p, C(boardName), 16);
    ctrl["Board Assembly"] = field(p, C(boardAssembly), 16);
    ctrl["Board Trace Number"] = field(p, C(boardTrace), 16);
    char sas[50] = {};
    for (size_t i = 0; i < 8; ++i)
        std::snprintf(sas + 2 * i, sizeof sas - 2 * i, "%02X", p[C(sasAddress) + i]);
    ctrl["SASAddress"] = json::String(sas, 0);
    ctrl["Drive Failure Reason Code"] = hex(p[C(failureReason)]);
    ctrl["Device Discovery Status"] = hex(p[C(discoveryStatus)]);

    json::Object encl;
    encl["Enclosure Info Type"] = hex(p[C(enclInfoType)]);
    encl["BackPlane ID"] = hex(le16(p + C(backplaneId)));

    json::Object target;
    target["Target Info Type"] = hex(p[C(targetInfoType)]);
    target["Device Model Number"] = field(p, C(modelNumber), 12);
    target["Device Firmware Revision"] = field(p, C(fwRevision), 4);
    target["Device Serial Number"] = field(p, C(serialNumber), 36);
    target["Controller Port Number"] = field(p, C(ctrlPortNumber), 2);
    target["Box Number"] = hex(p[C(boxNumber)]);
    target["Bay Number"] = hex(p[C(bayNumber)]);
    // The minutes as the little-endian number the page holds.
    target["Device Power On Minutes"] = hex(p[C(powerOnMinutes)] == 0 ? 0 : static_cast<long>(le32(p + C(powerOnMinutes))));
    const uint8_t* t = p + C(failureTime);
    char when[50] = {};
    std::snprintf(when, sizeof when, "%d:%d:%d:%d:%d", t[0], t[1], t[2], t[3], t[4]);
    target["Time of Device Failure"] = json::String(when, 0);
    target["Smart Trip ASCQ"] = hex(p[C(smartTripAscq)]);
    target["Check Condition ASC"] = hex(p[C(asc)]);
    target["Check Condition SenseKey"] = hex(p[C(senseKey)]);
    target["Check Condition ASCQ"] = hex(p[C(ascq)]);

#undef C
    out["Smart Carrier Basic Info:"] = basic;
    out["Controller Info:"] = ctrl;
    out["Enclosure Info:"] = encl;
    out["Target Info:"] = target;
    return 0;
}

int PdDataCvf::getSmartCarrierInfo(json::Object* out)
{
    if (out == nullptr)
        return -1;
    return PdSmartCarrierInfo(*out);
}

} // namespace quovarn
