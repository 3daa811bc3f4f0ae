// Request 6/3: the controller-family DCMD opcodes an HBA answers, each
// handed to the function that builds its record from MPI data; and the
// preparation of a drive for a firmware download (opcode 0x01130200).

#include "hadrix/core/HxDcmd.h"

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxConfigPageApi.h"
#include "hadrix/core/HxCtrlInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDeviceServices.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhy.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kPassthru = "SendDCMDPassthru";
constexpr std::size_t kReportDeviceMissingDelay = 18;
constexpr std::size_t kIoDeviceMissingDelay = 19;
constexpr std::size_t kAdditionalControlFlags = 12;
constexpr std::uint8_t kMinMissingDelay = 60;
constexpr std::uint8_t kRaidActionDeviceFwUpdate = 0x15;
constexpr std::uint8_t kDefaultFwUpdateTimeout = 10;

// IT has no MFC defaults: the buffer is cleared and the opcode refused.
std::uint32_t mfcDefaultsIt(HX_DCMD_INPUT_S* in)
{
    if (in->dataTransferLength < HX_MFC_DEFAULTS_MIN_BYTES)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (in->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(in->pData, 0, std::min(in->dataTransferLength, KR_MFC_DEFAULTS_BYTES));
    return HX_ERR_INVALID_CMD;
}

std::uint32_t dispatchIt(HX_LIB_REQUEST* lplcp, HX_DCMD_INPUT_S* in, bool& known)
{
    const std::uint32_t ctrlId = lplcp->ctrlId;
    known = true;
    switch (in->opcode) {
    case KR_DCMD_CTRL_MFC_DEFAULTS_GET: return mfcDefaultsIt(in);
    case KR_DCMD_PHY_LOOPBACK_TEST: return StartPhyLoopbackTest(lplcp);
    case KR_DCMD_PD_FW_DOWNLOAD_PREPARE: return PrepareForPDFirmwareDownload(lplcp);
    case KR_DCMD_CTRL_EXPORT_CSR: return ExportCSR(ctrlId, in);
    case KR_DCMD_CTRL_IMPORT_CERT_CHAIN: return ImportCertificateChain(ctrlId, in);
    case KR_DCMD_CTRL_SLOT_MANAGEMENT: return SlotManagement(ctrlId, in);
    case KR_DCMD_EXT_CONFIG_PAGE:
    case KR_DCMD_SAS_CONFIG_PAGE: return GetSASConfigPageFunc(ctrlId, in->pData, in->dataTransferLength);
    case KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS: return GetPhyConnections(lplcp);
    case KR_DCMD_SAS_CONFIG_GET_CONNECTORS: return GetControllerConnectorInfo(lplcp);
    case KR_DCMD_CTRL_REG_STATE: return GetOOBStatus(lplcp);
    case KR_DCMD_PCIE_LANE_CONNECTIONS: return GetCtrlPcieConfigLaneConnectionInfo(lplcp);
    default: known = false; return HX_ERR_INVALID_CMD;
    }
}

std::uint32_t dispatchIr3(HX_LIB_REQUEST* lplcp, HX_DCMD_INPUT_S* in, bool& known)
{
    const std::uint32_t ctrlId = lplcp->ctrlId;
    known = true;
    switch (in->opcode) {
    case KR_DCMD_CTRL_MFC_DEFAULTS_GET: return GetMFCDefaults(ctrlId, in->pData, in->dataTransferLength);
    case KR_DCMD_PD_FW_DOWNLOAD_PREPARE: return PrepareForPDFirmwareDownload(lplcp);
    case KR_DCMD_SAS_CONFIG_PAGE:
        return lplcp->cmdParam_1b[0] == 1 ? GetSASConfigPageFunc(ctrlId, in->pData, in->dataTransferLength)
                                          : ReadSASConfigPageFunc(ctrlId, in->pData, in->dataTransferLength);
    case KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS: return GetPhyConnections(lplcp);
    case KR_DCMD_SAS_CONFIG_GET_CONNECTORS:
        if (in->dataTransferLength < sizeof(KR_SAS_CONNECTORS)) {
            HXDebugLog(HX_DBG_ERROR, "GetControllerConnectorInfo: dataTransferLength (%d) < KR_SAS_CONNECTORS (%d)",
                       static_cast<int>(in->dataTransferLength), static_cast<int>(sizeof(KR_SAS_CONNECTORS)));
            return HX_ERR_INCORRECT_DATA_SIZE;
        }
        return GetControllerConnectorInfo(ctrlId, reinterpret_cast<KR_SAS_CONNECTORS*>(in->pData));
    default: known = false; return HX_ERR_INVALID_CMD;
    }
}

// IT: a zero ReportDeviceMissingDelay becomes max(d, 60) with bit 15 of
// AdditionalControlFlags, written back whole.
std::uint32_t prepareIt(HX_LIB_REQUEST* lplcp, HX_DCMD_INPUT_S* in)
{
    const char* f = "PrepareForPDFirmwareDownload";
    const std::uint32_t ctrlId = lplcp->ctrlId;
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    const std::uint8_t delay = in->pData[1];
    std::uint16_t deviceId = 0;
    std::memcpy(&deviceId, in->mbox + HX_DCMD_MBOX_DEVICE_ID, 2);
    const HXPdEntry pd = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!pd)
        return HX_ERR_DEVICE_NOT_FOUND;
    HXDebugLog(HX_DBG_DETAIL, "%s: physDiskNum: 0x%x", f, pd->physDiskNum);
    HXPage page1(32, 0);
    std::uint32_t rval = GetSasIOUnitPage1(ctrlId, page1);
    if (rval != HX_SUCCESS || page1.size() < 20) {
        rval = rval != HX_SUCCESS ? rval : HX_ERR_INCORRECT_DATA_SIZE;
        HXDebugLog(HX_DBG_ERROR, "%s: GetSasIOUnitPage1 failed rval 0x%x", f, rval);
        return rval;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: ReportDeviceMissingDelay: 0x%x IODeviceMissingDelay: 0x%x", f,
               page1[kReportDeviceMissingDelay], page1[kIoDeviceMissingDelay]);
    if (page1[kReportDeviceMissingDelay] != 0)
        return HX_SUCCESS;
    page1[kReportDeviceMissingDelay] = std::max(delay, kMinMissingDelay);
    page1[kAdditionalControlFlags + 1] |= 0x80;
    rval = SetIOUnitPage1(ctrlId, page1);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: SetIOUnitPage1 failed rval 0x%x", f, rval);
        return rval;
    }
    return HX_SUCCESS;
}

std::uint32_t prepareIr3(HX_LIB_REQUEST* lplcp, HX_DCMD_INPUT_S* in)
{
    const std::uint32_t ctrlId = lplcp->ctrlId;
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "PrepareForPDFirmwareDownload: pCtrl is NULL, ctrlId %d\n", static_cast<int>(ctrlId));
        return HX_ERR_INVALID_CTRL;
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "PrepareForPDFirmwareDownload: Entry\n");
    const std::uint8_t delay = in->pData[1];
    std::uint16_t deviceId = 0;
    std::memcpy(&deviceId, in->mbox + HX_DCMD_MBOX_DEVICE_ID, 2);
    const HXPdEntry pd = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!pd)
        return HX_ERR_DEVICE_NOT_FOUND;
    const std::uint8_t physDiskNum = pd->physDiskNum;
    HXDebugLog(HX_DBG_DETAIL, "PrepareForPDFirmwareDownload: physDiskNum: %d\n", physDiskNum);
    HXPage page1(32, 0);
    std::uint32_t rval = GetSasIOUnitPage1(ctrlId, page1);
    if (rval != HX_SUCCESS || page1.size() < 20) {
        rval = rval != HX_SUCCESS ? rval : HX_ERR_INCORRECT_DATA_SIZE;
        HXDebugLog(HX_DBG_ERROR, "PrepareForPDFirmwareDownload: GetSasIOUnitPage1 failed rval %d\n",
                   static_cast<int>(rval));
        return rval;
    }
    HXDebugLog(HX_DBG_DETAIL, "PrepareForPDFirmwareDownload: ReportDeviceMissingDelay: %d IODeviceMissingDelay: %d\n",
               page1[kReportDeviceMissingDelay], page1[kIoDeviceMissingDelay]);
    if (page1[kReportDeviceMissingDelay] == 0 || page1[kIoDeviceMissingDelay] == 0) {
        rval = SetIOUnitPage1(ctrlId, page1);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "PrepareForPDFirmwareDownload: SetIOUnitPage1 failed rval %d\n",
                       static_cast<int>(rval));
            return rval;
        }
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "PrepareForPDFirmwareDownload: Exit\n");
    if (physDiskNum == 0xFF)
        return HX_SUCCESS;
    HX_RAID_ACTION action{};
    action.ctrlId = ctrlId;
    action.request[0] = kRaidActionDeviceFwUpdate;
    action.request[6] = physDiskNum;
    const std::uint8_t timeout = delay != 0 ? delay : kDefaultFwUpdateTimeout;
    action.actionDataWord = 0x01u | (static_cast<std::uint32_t>(timeout) << 8);
    const std::uint32_t r = RaidActionRequest(&action);
    HXDebugLog(HX_DBG_DETAIL, "PrepareForPDFirmwareDownload: rval from RaidActionRequest : %d\n", static_cast<int>(r));
    switch (r & ~HX_MPI_STATUS_BASE) {
    case 0x07: return 3;
    case 0x08: return 50;
    case 0x02: return 7;
    default: return r;
    }
}

} // namespace

std::uint32_t PrepareForPDFirmwareDownload(HX_LIB_REQUEST* lplcp)
{
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    if (in == nullptr || in->pData == nullptr) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Error: pData is NULL", "PrepareForPDFirmwareDownload");
        return HX_ERR_NULL_POINTER;
    }
    // The delay is byte 1 of the buffer: a shorter buffer has none.
    if (in->dataTransferLength < 2)
        return HX_ERR_INCORRECT_DATA_SIZE;
    return kIsIT ? prepareIt(lplcp, in) : prepareIr3(lplcp, in);
}

std::uint32_t SendDCMDPassthru(HX_LIB_REQUEST* lplcp)
{
    if (lplcp == nullptr)
        return HX_ERR_NULL_POINTER;
    if (!kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "plcp->dataSize:%d HX_DCMD_INPUT_S :%d", static_cast<int>(lplcp->dataSize),
                   static_cast<int>(sizeof(HX_DCMD_INPUT_S)));
    if (lplcp->dataSize < sizeof(HX_DCMD_INPUT_S))
        return HX_ERR_INCORRECT_DATA_SIZE;
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    if (in == nullptr)
        return HX_ERR_NULL_POINTER;
    bool known = false;
    std::uint32_t rval = HX_ERR_INVALID_CMD;
    if (kIsIT) {
        HXDebugLog(HX_DBG_DETAIL, "%s Opcode: 0x%x", kPassthru, in->opcode);
        rval = dispatchIt(lplcp, in, known);
        if (!known)
            HXDebugLog(HX_DBG_ERROR, "%s Invalid Opcode (0x%x)", kPassthru, in->opcode);
    } else {
        HXDebugLog(HX_DBG_DETAIL, "SendDCMDPassthru Opcode: %x\n", in->opcode);
        rval = dispatchIr3(lplcp, in, known);
        if (!known)
            HXDebugLog(HX_DBG_ERROR, "SendDCMDPassthru Default case.\n");
    }
    return rval;
}

void RegisterDcmdHandlers(HXDispatchTable& table)
{
    table.install(HX_PASSTHRU_CMD_TYPE, HX_DCMD_PASSTHRU, SendDCMDPassthru);
    if constexpr (kIsIT)
        table.install(HX_CTRL_CMD_TYPE, HX_RESET_PHY_LINK, ResetPhyLink);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
