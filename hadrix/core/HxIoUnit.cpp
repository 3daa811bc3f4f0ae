// The IO UNIT CONTROL request and what rests on it: the PHY link reset and
// error-log clear of request 1/48 and the PHY loopback test of DCMD
// 0x01120600 (flavour IT); and the port SAS addresses of a controller.

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDcmd.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhy.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kSenseBytes = 256;
// A request for 0 or 1 seconds is raised to this minimum, while one above the maximum is refused:
// 1 runs as 2, and 181 ends with HX_ERR_INVALID_OPERATION.
constexpr std::uint8_t kMinTestSeconds = 2;
constexpr std::uint8_t kMaxTestSeconds = 180;
constexpr std::uint32_t kDiagRetryMs = 10000;
// Compared with the status after masking, so a reply of 0x8008 also counts as this state: the top
// bit only says that log information is present.
constexpr std::uint16_t kInvalidState = 0x0008;
constexpr std::uint8_t kRate12G = 0x0B;

// Decides whether the phy number goes into the request. The loopback diagnostic is not in this
// list, so its request keeps PhyNum 0 whatever the sender passes.
bool operationNamesPhy(std::uint8_t operation)
{
    return operation == MPI26_CTRL_OP_LINK_RESET || operation == MPI26_CTRL_OP_HARD_RESET ||
           operation == MPI26_CTRL_OP_CLEAR_ERROR_LOG || operation == HX_CTRL_OP_PHY_85 ||
           operation == HX_CTRL_OP_PHY_86;
}

// Maps the caller's codes 1 to 5 to the controller's operation codes, so that request 1/48 does
// not expose the MPI values. All five results are also in operationNamesPhy, which is what makes
// the phy number reach the controller; a code added here needs an entry there too.
std::uint8_t resetOperation(std::uint8_t code)
{
    switch (code) {
    case 1: return MPI26_CTRL_OP_LINK_RESET;
    case 2: return MPI26_CTRL_OP_HARD_RESET;
    case 3: return MPI26_CTRL_OP_CLEAR_ERROR_LOG;
    case 4: return HX_CTRL_OP_PHY_85;
    case 5: return HX_CTRL_OP_PHY_86;
    default: return 0;
    }
}

std::uint16_t maskedStatus(const MPI26_IOUNIT_CONTROL_REPLY& reply)
{
    return static_cast<std::uint16_t>(reply.IOCStatus & MPI2_IOCSTATUS_MASK);
}

// The loopback diagnostic, retried once after 10 s on "invalid state"; 0,
// a send failure (sendFailed set), or the refusal 0x4000 | status.
std::uint32_t runDiagnostic(const char* f, std::uint32_t ctrlId, bool& sendFailed)
{
    MPI26_IOUNIT_CONTROL_REPLY reply{};
    std::uint32_t rval = DoIoUnitControlRequestResponse(0, ctrlId, HX_CTRL_OP_PHY_LOOPBACK_DIAG, &reply);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: DoIoUnitControlRequestResponse failed for phy loopback diag for first time rval 0x%x",
                   f, rval);
        sendFailed = true;
        return rval;
    }
    std::uint16_t status = maskedStatus(reply);
    // Only this status earns a second attempt; any other refusal is returned at once. The wait
    // blocks the calling thread and comes on top of the test time, so a 180 s test can take 190 s
    // plus the commands themselves.
    if (status == kInvalidState) {
        HXDebugLog(HX_DBG_WARNING,
                   "%s: DoIoUnitControlRequestResponse:maskedIOCStatus for phy loopback diag failed first time, "
                   "retrying for maskedIOCStatus 0x%x",
                   f, status);
        HXOsSleepMs(kDiagRetryMs);
        reply = {};
        rval = DoIoUnitControlRequestResponse(0, ctrlId, HX_CTRL_OP_PHY_LOOPBACK_DIAG, &reply);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR,
                       "%s: DoIoUnitControlRequestResponse failed for phy loopback diag for second time rval 0x%x", f,
                       rval);
            sendFailed = true;
            return rval;
        }
        status = maskedStatus(reply);
        if (status != 0)
            HXDebugLog(HX_DBG_ERROR,
                       "%s: DoIoUnitControlRequestResponse:maskedIOCStatus failed for phy loopback diag for second "
                       "time maskedIOCStatus 0x%x",
                       f, status);
    } else if (status != 0) {
        HXDebugLog(HX_DBG_ERROR,
                   "%s: DoIoUnitControlRequestResponse:maskedIOCStatus failed for phy loopback diag for first time "
                   "maskedIOCStatus 0x%x",
                   f, status);
    }
    // Holds the status of the last attempt, so a first refusal followed by an accepted retry
    // counts as success. A second 0x0008 comes back as 0x4008.
    return status != 0 ? HxMpiStatusResult(status) : HX_SUCCESS;
}

} // namespace

// Builds the request, sends it and copies the reply record out. The return value covers the
// sending only: a refusal by the IOC still returns HX_SUCCESS and shows up in reply->IOCStatus, so
// callers must check both. The reply is written only on success and may be null when the caller
// does not need it.
std::uint32_t DoIoUnitControlRequestResponse(std::uint8_t phyNum, std::uint32_t ctrlId, std::uint8_t operation,
                                             MPI26_IOUNIT_CONTROL_REPLY* reply)
{
    MPI26_IOUNIT_CONTROL_REQUEST request{};
    request.Operation = operation;
    request.Function = MPI2_FUNCTION_IO_UNIT_CONTROL;
    if (operationNamesPhy(operation))
        request.PhyNum = phyNum;
    // This request moves no data, so both data pointers stay null and the direction stays 0; only
    // the frame, reply and sense buffers are allocated.
    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    m.messageFrameSize = sizeof request;
    m.replyFrameSize = sizeof(MPI26_IOUNIT_CONTROL_REPLY);
    // Asks for the whole reply record. Left at 0, only the 20-byte default reply would count as
    // read.
    m.replyBytesRead = sizeof(MPI26_IOUNIT_CONTROL_REPLY);
    m.senseDataSize = kSenseBytes;
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    m.pSenseData = AllocMpiBuffer(m.senseDataSize);
    std::memcpy(m.pMessageFrame, &request, sizeof request);
    const std::uint32_t rval = SendMpiIoctl(&m);
    // The copy must come before the buffers are released, because FreeMpiIoctlBuffers also clears
    // pReplyFrame.
    if (rval == HX_SUCCESS && reply != nullptr)
        std::memcpy(reply, m.pReplyFrame, sizeof *reply);
    FreeMpiIoctlBuffers(&m);
    return rval;
}

// Takes the operation code from parameter byte 0 and the phy from byte 1: {2, 5} sends a hard
// reset to phy 5. The result is the send failure if there was one, otherwise the IOC's refusal
// turned into a result code, otherwise success.
std::uint32_t ResetPhyLink(HX_LIB_REQUEST* lplcp)
{
    const char* f = "ResetPhyLink";
    const std::uint8_t code = lplcp->cmdParam_1b[0];
    const std::uint8_t phy = lplcp->cmdParam_1b[1];
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry operation 0x%x, PhyNum 0x%x", f, code, phy);
    MPI26_IOUNIT_CONTROL_REPLY reply{};
    std::uint32_t rval = DoIoUnitControlRequestResponse(phy, lplcp->ctrlId, resetOperation(code), &reply);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: DoIoUnitControlRequestResponse failed, retVal 0x%x", f, rval);
    else if (maskedStatus(reply) != 0)
        rval = HxMpiStatusResult(reply.IOCStatus); // a refused reset is not reported as done
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x", f, rval);
    return rval;
}

// Clears the error counters of each phy, starts the diagnostic, waits the test time, then reads
// link rates and counters and judges each phy. The order matters: counts left from before the
// clear would be taken for errors of this test. HX_SUCCESS means that the test ran to its end, not
// that the phys passed; the verdict is in the caller's buffer. An early error return leaves the
// buffer's status and count bytes unwritten.
std::uint32_t StartPhyLoopbackTest(HX_LIB_REQUEST* lplcp)
{
    const char* f = "StartPhyLoopbackTest";
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    if (in == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: pData is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (in->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t ctrlId = lplcp->ctrlId;
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    std::uint8_t seconds = in->mbox[HX_DCMD_MBOX_TEST_TIME];
    if (seconds < kMinTestSeconds)
        seconds = kMinTestSeconds;
    if (seconds > kMaxTestSeconds) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: invalid time is provided for phy loop back - 0x%x", f, seconds);
        return HX_ERR_INVALID_OPERATION;
    }
    HXPage mnf5(32, 0);
    std::uint32_t rval = GetManufacturingPage5(ctrlId, mnf5);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", f, rval);
        return rval;
    }
    // A page too short to hold the count gives 0 phys, which empties the per-phy loops below.
    const unsigned phys = mnf5.size() > HX_MNF5_NUM_PHYS ? mnf5[HX_MNF5_NUM_PHYS] : 0;
    // Checked before any command is sent, so a buffer that is too small leaves the counters
    // untouched. The need is the offset of the first record plus one record for each phy; the
    // record pointer below relies on it.
    if (in->dataTransferLength < HX_LOOPBACK_RECORDS_AT + sizeof(HX_PHY_LOOPBACK_RECORD) * phys) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid Input Size 0x%x", f, lplcp->dataSize);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    std::uint8_t* buffer = in->pData;
    auto* records = reinterpret_cast<HX_PHY_LOOPBACK_RECORD*>(buffer + HX_LOOPBACK_RECORDS_AT);
    // Verdict over all phys: it starts at 0 and, once set to the failed mark by a single phy, is
    // not reset.
    std::uint8_t mark = 0;

    for (unsigned i = 0; i < phys; ++i) {
        MPI26_IOUNIT_CONTROL_REPLY reply{};
        rval = DoIoUnitControlRequestResponse(static_cast<std::uint8_t>(i), ctrlId, MPI26_CTRL_OP_CLEAR_ERROR_LOG,
                                              &reply);
        const std::uint16_t status = maskedStatus(reply);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR,
                       "%s: DoIoUnitControlRequestResponse failed for clear error log, phy 0x%x rval 0x%x "
                       "maskedIOCStatus 0x%x",
                       f, i, rval, status);
            return rval;
        }
        // A provisional pass that the evaluation after the wait may lower. A refused clear
        // replaces it and the loop goes on to the next phy, whereas a failed send ends the whole
        // test.
        records[i].status = HX_LOOPBACK_PASSED;
        if (status != 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: maskedIOCStatus Failed for clear error log maskedIOCStatus 0x%x phy 0x%x", f,
                       status, i);
            records[i].status = HX_LOOPBACK_CLEAR_FAILED;
            // Counters that were not cleared cannot pass.
            mark = HX_LOOPBACK_FAILED_MARK;
        }
    }

    bool sendFailed = false;
    const std::uint32_t diagStatus = runDiagnostic(f, ctrlId, sendFailed);
    if (sendFailed)
        return diagStatus;

    HXOsSleepMs(static_cast<std::uint32_t>(seconds) * 1000u);

    HXPage ioUnit0(496, 0);
    rval = GetSasIOUnitPage0(ctrlId, ioUnit0);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetSasIOUnitPage0 failed rval 0x%x", f, rval);
        return rval;
    }
    const unsigned pagePhys = HxIoUnitNumPhys(ioUnit0);
    // The two pages may give different phy counts. The buffer was checked for the first count and
    // the page describes phys up to the second, so only the smaller is valid for both: 8 and 16
    // give 8.
    const unsigned tested = phys < pagePhys ? phys : pagePhys;
    unsigned filled = 0;
    for (unsigned j = 0; j < tested; ++j) {
        HX_PHY_LOOPBACK_RECORD& rec = records[j];
        const std::size_t at = HX_SAS_IO_UNIT0_PHYS + j * HX_SAS_IO_UNIT0_PHY_BYTES;
        // A disabled phy has no counters worth reading. It gets flag bit 0 and its own status,
        // fails the test as a whole and still counts as a filled record; its rate and counter
        // fields are not written.
        if (ioUnit0[at + HX_IO_UNIT0_PHY_FLAGS] == HX_PHY_FLAGS_DISABLED) {
            rec.flags |= 0x01;
            rec.status = HX_LOOPBACK_DISABLED;
            mark = HX_LOOPBACK_FAILED_MARK;
            filled = j + 1;
            continue;
        }
        HXPage phy1(28, 0);
        rval = GetSASPhyPage1(ctrlId, static_cast<std::uint8_t>(j), phy1);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetSASPhyPage1 failed rval 0x%x", f, rval);
            return rval;
        }
        // The record lies in the caller's memory, which may still hold the bit from an earlier
        // run; the other flag bits are kept.
        rec.flags &= static_cast<std::uint8_t>(~0x01);
        // The rate is in the low four bits, so a byte of 0xAB gives 0x0B, which is the 12G value.
        const std::uint8_t rate = ioUnit0[at + HX_IO_UNIT0_NEGOTIATED_RATE] & 0x0F;
        rec.linkRate = rate;
        rec.invalidDwordCount = static_cast<std::uint32_t>(HxPageField(phy1, HX_SAS_PHY1_INVALID_DWORDS, 4));
        rec.runningDisparityErrorCount = static_cast<std::uint32_t>(HxPageField(phy1, HX_SAS_PHY1_DISPARITY_ERRORS, 4));
        rec.lossDwordSynchCount = static_cast<std::uint32_t>(HxPageField(phy1, HX_SAS_PHY1_LOSS_DWORD_SYNCH, 4));
        rec.phyResetProblemCount = static_cast<std::uint32_t>(HxPageField(phy1, HX_SAS_PHY1_RESET_PROBLEMS, 4));
        // Only a provisional pass is lowered, so a phy whose clear failed keeps that status. A
        // wrong rate outranks errors: 5 invalid dwords at rate 0x0B give HX_LOOPBACK_ERRORS, at
        // 0x0A HX_LOOPBACK_NOT_12G. The lost synchronisation and reset problem counts are reported
        // but do not decide the result.
        if (rec.status == HX_LOOPBACK_PASSED &&
            (rec.invalidDwordCount != 0 || rec.runningDisparityErrorCount != 0 || rate != kRate12G)) {
            rec.status = rate == kRate12G ? HX_LOOPBACK_ERRORS : HX_LOOPBACK_NOT_12G;
            mark = HX_LOOPBACK_FAILED_MARK;
        }
        filled = j + 1;
    }
    // A refused diagnostic takes precedence over the phys' verdict, and only its low byte fits:
    // 0x4008 is stored as 0x08.
    buffer[HX_LOOPBACK_STATUS_AT] = diagStatus != 0 ? static_cast<std::uint8_t>(diagStatus & 0xFF) : mark;
    buffer[HX_LOOPBACK_COUNT_AT] = static_cast<std::uint8_t>(filled);
    return HX_SUCCESS;
}

// Finds the address of the device attached to each phy in two steps: phy page 0 gives the device's
// handle, and device page 0 for that handle gives its SAS address. In IT the address table is
// indexed by phy, with 0 where none was found, and m_portSasAddrCount stays 0. In IR3 it is a
// packed list without duplicates, and the count gives its length.
std::uint32_t SetSASAddresses(CHXCtrl* ctrl)
{
    const char* f = kIsIT ? "SetSASAddresses" : "GetSASPhyConnection";
    if (ctrl == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t ctrlId = ctrl->ctrlId;
    // Cleared before the first page is read, so a failure there leaves an empty table and not the
    // addresses of an earlier call.
    ctrl->m_portCount = 0;
    ctrl->m_portSasAddrCount = 0;
    std::memset(ctrl->m_portSasAddr, 0, sizeof ctrl->m_portSasAddr);
    HXPage ioUnit0(HX_SAS_IO_UNIT0_BYTES, 0);
    std::uint32_t rval = GetSasIOUnitPage0(ctrlId, ioUnit0);
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: GetSasIOUnitPage0 failed  retVal 0x%x", f, rval);
        else
            HXDebugLog(HX_DBG_ERROR, "GetSASPhyConnection: GetSasIOUnitPage0 failed\n");
        return rval;
    }
    const unsigned phys = HxIoUnitNumPhys(ioUnit0);
    ctrl->m_portCount = static_cast<std::uint8_t>(phys);
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: m_portCount is 0x%x for ctrl id %x", f, ctrl->m_portCount, ctrlId);
    unsigned virtualPhys = 0;
    unsigned disabledPhys = 0;
    for (unsigned i = 0; i < phys; ++i) {
        const std::size_t at = HX_SAS_IO_UNIT0_PHYS + i * HX_SAS_IO_UNIT0_PHY_BYTES;
        const auto deviceInfo = static_cast<std::uint32_t>(HxPageField(ioUnit0, at + HX_IO_UNIT0_CTRL_DEVICE_INFO, 4));
        if ((ioUnit0[at + HX_IO_UNIT0_PHY_FLAGS] & HX_PHY_FLAGS_DISABLED) != 0) {
            ++disabledPhys;
            continue;
        }
        // A phy without an initiator role is passed over for addresses but is in neither of the
        // two counts, so it stays part of m_portCount.
        if ((deviceInfo & HX_CTRL_PHY_INITIATORS) == 0)
            continue;
        HXPage phy0(32, 0);
        rval = GetSASPhyPage0(ctrlId, static_cast<std::uint8_t>(i), phy0);
        if (rval != HX_SUCCESS)
            continue;
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = ctrlId;
        address.devHandle = static_cast<std::uint16_t>(HxPageField(phy0, HX_SAS_PHY0_ATTACHED_HANDLE, 2));
        address.form = HX_PAGE_FORM_HANDLE;
        HXPage device(HX_DEVICE_PAGE0_BYTES, 0);
        rval = GetSASDevicePage0(&address, device);
        if (rval == HX_SUCCESS) {
            const std::uint64_t sasAddress = HxPageField(device, HX_SAS_DEV0_SAS_ADDRESS, 8);
            if (kIsIT) {
                ctrl->m_portSasAddr[i] = sasAddress;
            } else {
                bool known = false;
                // Phys of one wide port lead to the same attached address; four phys to one
                // expander add a single entry. Once the table is full, further addresses are
                // dropped.
                for (std::uint16_t k = 0; k < ctrl->m_portSasAddrCount && !known; ++k)
                    known = ctrl->m_portSasAddr[k] == sasAddress;
                if (!known && ctrl->m_portSasAddrCount < HX_MAX_PORT_SLOTS)
                    ctrl->m_portSasAddr[ctrl->m_portSasAddrCount++] = sasAddress;
            }
        } else if (kIsIT) {
            HXDebugLog(HX_DBG_ERROR, "%s: failed to get GetSASDevicePage0, retVal = 0x%x", f, rval);
        }
        const auto phyInfo = static_cast<std::uint32_t>(HxPageField(phy0, HX_SAS_PHY0_PHY_INFO, 4));
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: PhyInfo[%d] is 0x%x for ctrl id %x", f, static_cast<int>(i), phyInfo,
                       ctrlId);
        // Reached even when the device page could not be read, since the flag comes from phy page
        // 0; a virtual phy is therefore counted whether or not an address was found.
        if ((phyInfo & HX_PHY_INFO_VIRTUAL) != 0)
            ++virtualPhys;
    }
    // The flavours subtract different things: in IT 9 phys with 1 virtual give 8 ports, and
    // disabled phys still count; in IR3 8 phys with 2 disabled give 6, and virtual ones still
    // count.
    if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s: virtualPhyCount is 0x%x for ctrl id %x", f, virtualPhys, ctrlId);
        ctrl->m_portCount = static_cast<std::uint8_t>(phys - virtualPhys);
    } else {
        ctrl->m_portCount = static_cast<std::uint8_t>(phys - disabledPhys);
    }
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
