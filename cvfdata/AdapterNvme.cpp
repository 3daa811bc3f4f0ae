// AdapterDataCvf: the NVMe initialisation error list and the repair
// request, drive performance monitoring (DPM) and AEC control. Each sends
// its commands and hands the answers on; the callers own the policy.

#include <algorithm>
#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrNvmeDpm.h"
#include "model/ModelDebug.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpNvmeErrorList = 0x0C050000;
constexpr uint32_t kOpNvmeRepair = 0x0C060000;
constexpr uint32_t kOpDpmConfig = 0x0A010000;
constexpr uint32_t kOpDpmState = 0x0A030000;
constexpr uint8_t kDpmMailboxFlag = 1; // mailbox byte 8
constexpr uint8_t kDpmStateWithType = 2;
constexpr uint32_t kOpAecControl = 0x01180100;
constexpr uint32_t kOpAecRead = 0x01180200;
constexpr uint32_t kOpAecSettings = 0x01180300;
constexpr uint32_t kAecCaptureSize = 32768;
constexpr uint32_t kAecSettingsSize = 40;
constexpr uint8_t kStatusInvalidArguments = 3;

enum AecAction : uint32_t { kAecDisable = 0, kAecStop = 1, kAecStart = 2, kAecCaptureMode = 3, kAecFilterMask = 4, kAecClearMask = 5 };

// Sends the DCMD and hands back the completed request's mailbox.
int sendKeepingMailbox(::Controller* controller, uint32_t opcode, uint32_t w0, uint32_t w1, uint32_t w2, void* data,
                       uint32_t length, DcmdMbox* completed)
{
    if (controller == nullptr)
        return -1;
    DcmdCvfDpParams request(opcode, w0, w1, w2, data, length, 0, 0);
    int status = controller->execute(&request);
    *completed = request.getMbox();
    return status;
}

// An AEC control command: the action in mailbox word 0, its argument in word 1.
int aecCommand(::Controller* controller, const char* name, uint32_t action, uint32_t argument)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    Mailbox m;
    m.u32(0, action);
    m.u32(4, argument);
    return sendDcmd(controller, kOpAecControl, m, nullptr, 0);
}

uint32_t word(const DcmdMbox& m, unsigned w) { return le32(m.b + 4 * w); }

} // namespace

int AdapterDataCvf::getNVMEErrorList(uint8_t** list)
{
    modelDebug(3, "Entering AdapterDataCvf::getNVMEErrorList");
    KrNvmeErrorListProbe probe = {};
    // The probe takes the list's head: a list of no entry is shorter.
    int status = sendDcmd(getController(), kOpNvmeErrorList, Mailbox(), &probe, sizeof probe,
                          sizeof(KrNvmeErrorListHead), nullptr);
    if (status != 0) {
        modelDebug(3, "Exiting AdapterDataCvf::getNVMEErrorList retCode = %d", status);
        return status;
    }
    const uint16_t size = probe.head.size;
    modelDebug(4, "AdapterDataCvf::getNVMEErrorList nvmeInitErrorList_size.size = %d, nvmeInitErrorList_size.count= %d",
               size, probe.head.count);
    constexpr size_t head = sizeof(KrNvmeErrorListHead);
    uint8_t* buffer = nullptr;
    if (size < head) {
        // Not even a whole head: an empty list, without a second read that
        // could reach past the buffer.
        buffer = new uint8_t[head]();
        reinterpret_cast<KrNvmeErrorListHead*>(buffer)->size = static_cast<uint16_t>(head);
    } else {
        buffer = new uint8_t[size]();
        status = sendDcmd(getController(), kOpNvmeErrorList, Mailbox(), buffer, size);
        if (status != 0) {
            delete[] buffer;
            buffer = nullptr;
        } else {
            // The entries the callers walk stay within the bytes read.
            auto* h = reinterpret_cast<KrNvmeErrorListHead*>(buffer);
            h->size = size;
            h->count = static_cast<uint16_t>(std::min<size_t>(h->count, (size - head) / sizeof(KrNvmeErrorEntry)));
        }
    }
    if (buffer != nullptr && list != nullptr)
        *list = buffer;
    else
        delete[] buffer;
    modelDebug(3, "Exiting AdapterDataCvf::getNVMEErrorList retCode = %d", status);
    return status;
}

int AdapterDataCvf::sendNVMeRepairRequest(uint16_t enclId, uint16_t slotId, uint8_t operation)
{
    if (getController() == nullptr) {
        modelDebug(3, "Exiting AdapterDataCvf::sendNVMeRepairRequest as controller pointer is not valid");
        return -1;
    }
    KrNvmeRepairRequest request = {};
    request.enclId = enclId;
    request.slotId = slotId;
    Mailbox m;
    m.b[0] = operation;
    int status = sendDcmd(getController(), kOpNvmeRepair, m, &request, sizeof request);
    modelDebug(3, "Exiting AdapterDataCvf::sendNVMeRepairRequest with retCode %d", status);
    return status;
}

int AdapterDataCvf::getDPMCfg(uint8_t* state, KrDpmConfig* config)
{
    modelDebug(3, "Entering AdapterDataCvf::getDPMCfg");
    KrDpmConfig record = {};
    Mailbox m;
    m.b[8] = kDpmMailboxFlag;
    int status = sendDcmd(getController(), kOpDpmConfig, m, &record, sizeof record);
    if (state != nullptr)
        *state = record.dPMState;
    modelDebug(3, "AdapterDataCvf::getDPMCfg retCode= %d, dPMState = %d", status, record.dPMState);
    if (status != 0)
        return status;
    if (config != nullptr)
        *config = record;
    return 0;
}

int AdapterDataCvf::setDPMState(uint8_t state, uint8_t type)
{
    modelDebug(3, "Entering AdapterDataCvf::setDPMState dPMState = %d, type = %d ", state, type);
    Mailbox m;
    m.u32(0, state);
    if (state == kDpmStateWithType)
        m.u32(4, type);
    m.b[8] = kDpmMailboxFlag;
    int status = sendDcmd(getController(), kOpDpmState, m, nullptr, 0);
    modelDebug(3, "Exiting AdapterDataCvf::setDPMState retCode = %d", status);
    return status;
}

// ---- AEC

int AdapterDataCvf::disableAEC() { return aecCommand(getController(), "disableAEC", kAecDisable, 0); }

int AdapterDataCvf::stopAEC() { return aecCommand(getController(), "stopAEC", kAecStop, 0); }

int AdapterDataCvf::startAEC(uint32_t argument) { return aecCommand(getController(), "startAEC", kAecStart, argument); }

int AdapterDataCvf::setAECCaptureMode(uint8_t mode)
{
    return aecCommand(getController(), "setAECCaptureMode", kAecCaptureMode, mode);
}

// A mask command answers -1 when the completed request no longer carries the mask.
int AdapterDataCvf::aecMaskCommand(uint32_t action, uint32_t mask, uint8_t selector)
{
    DcmdMbox done;
    int status = sendKeepingMailbox(getController(), kOpAecControl, action, selector, mask, nullptr, 0, &done);
    if (status != 0)
        return status;
    return word(done, 2) == mask ? 0 : -1;
}

int AdapterDataCvf::filterAECMask(uint32_t mask, uint8_t selector)
{
    modelDebug(3, "Entering AdapterDataCvf::filterAECMask");
    return aecMaskCommand(kAecFilterMask, mask, selector);
}

int AdapterDataCvf::clearAECMask(uint32_t mask, uint8_t selector)
{
    modelDebug(3, "Entering AdapterDataCvf::clearAECMask");
    return aecMaskCommand(kAecClearMask, mask, selector);
}

int AdapterDataCvf::getAEC(uint8_t* buffer, uint8_t selector, uint32_t* value)
{
    modelDebug(3, "Entering AdapterDataCvf::getAEC");
    DcmdMbox done;
    int status = sendKeepingMailbox(getController(), kOpAecRead, selector, 0, 0, buffer, kAecCaptureSize, &done);
    if (status != kStatusInvalidArguments && value != nullptr)
        *value = word(done, 1);
    return status;
}

int AdapterDataCvf::showAECSettings(uint8_t* buffer)
{
    modelDebug(3, "Entering AdapterDataCvf::showAECSettings");
    if (buffer != nullptr)
        std::memset(buffer, 0, kAecSettingsSize);
    return sendDcmd(getController(), kOpAecSettings, Mailbox(), buffer, kAecSettingsSize);
}

} // namespace quovarn
