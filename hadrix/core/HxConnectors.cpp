// The connector table from manufacturing page 7, the PCIe lane table from
// PCIe IO unit pages 0 and 1, and the controller state word of the
// out-of-band management probe.

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDcmd.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhy.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Three requests are answered here by filling records in the caller's buffer: a connector table, a
// PCIe lane table and a one-word controller state. The handlers check the request before they
// write. The two table builders then clear the record, read pages from the controller and
// translate page fields into the record's own codes. The connector table is built by
// fillConnectors for both flavours, from manufacturing page 7. The lane table joins four pages by
// lane index, and the state word depends on how a device page read ends rather than on what it
// returns.
constexpr unsigned kMaxReceptacle = 8;
// quadPhyMap holds PHYs 0-15.
constexpr unsigned kMapPhys = 16;

// Any other location gives 0, which is also what an untouched entry of the cleared record holds,
// so 0 reads as no known type.
std::uint8_t connectorType(std::uint8_t location)
{
    switch (location) {
    case 2: return 2; // internal
    case 4: return 3; // external
    default: return 0;
    }
}

// Builds the connectors from manufacturing page 7 and moves the used ones
// to the front in receptacle order.
void fillConnectors(const char* f, const HXPage& mnf7, KR_SAS_CONNECTORS* record)
{
    // A page too short to hold the PHY count is taken as having no PHYs, and the record ends with
    // count 0.
    const unsigned phys = mnf7.size() > HX_MNF7_NUM_PHYS ? mnf7[HX_MNF7_NUM_PHYS] : 0;
    // Needs a zeroed record: the PHY bits are ORed in, and an empty map is what marks a connector
    // as unused further down.
    for (unsigned i = 0; i < phys && HxMnf7HasEntry(mnf7, i); ++i) {
        const std::uint8_t r = HxReceptacleId(mnf7, i);
        // The ID is used as index r - 1 into eight entries, so 0 or 9 would fall outside the
        // array. Such a PHY is logged and skipped, and the remaining PHYs are still handled.
        if (r < 1 || r > kMaxReceptacle) {
            if (kIsIT)
                HXDebugLog(HX_DBG_ERROR,
                           "%s: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)", f,
                           r, i, kMaxReceptacle);
            else
                HXDebugLog(HX_DBG_ERROR,
                           "GetControllerConnectorInfo: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 "
                           "must be between (1..%x)",
                           r, i, kMaxReceptacle);
            continue;
        }
        // This comes before the entry is touched, so a receptacle whose PHYs are all 16 or above
        // keeps an empty map and is left out of the count.
        if (i >= kMapPhys)
            continue; // the map has no bit for it
        const std::size_t at = HX_MNF7_CONNECTORS + i * HX_MNF7_CONNECTOR_BYTES;
        // PHYs with the same receptacle ID share one entry. The last of them decides type and
        // name, while the map collects a bit for each.
        KR_SAS_CONNECTOR& c = record->connector[r - 1];
        c.type = connectorType(mnf7[at + HX_MNF7_LOCATION]);
        std::memcpy(c.connectorName, mnf7.data() + at + HX_MNF7_CONNECTOR_NAME, sizeof c.connectorName);
        // Byte i / 8, bit i % 8: PHY 9 sets bit 1 of quadPhyMap[1], and PHYs 4-7 together give
        // quadPhyMap[0] = 0xF0.
        c.quadPhyMap[i / 8] = static_cast<std::uint8_t>(c.quadPhyMap[i / 8] | (1u << (i % 8)));
    }
    std::uint32_t count = 0;
    for (unsigned index = 0; index < kMaxReceptacle; ++index) {
        KR_SAS_CONNECTOR& c = record->connector[index];
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: receptacleID:quadPhyMap[0]:quadPhyMap[1]:connectorName %d:%d:%d:%.16s", f,
                       static_cast<int>(index + 1), c.quadPhyMap[0], c.quadPhyMap[1], c.connectorName);
        if (c.quadPhyMap[0] == 0 && c.quadPhyMap[1] == 0)
            continue;
        // count never exceeds index, so the copy lands on an entry already dealt with. The source
        // is cleared so that no connector shows twice: with receptacles 1 and 3 in use,
        // connector[2] moves to connector[1] and count becomes 2.
        if (count != index) {
            record->connector[count] = c;
            std::memset(&c, 0, sizeof c);
        }
        ++count;
    }
    record->count = count;
}

// Takes the low four bits and returns a single set bit, or 0 for a rate outside 2-5. For example
// 0x24 gives 4. The scale matches maximumSpeed, so the two speeds of a lane can be compared.
std::uint8_t negotiatedSpeed(std::uint8_t rate)
{
    switch (rate & 0x0F) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    case 5: return 8;
    default: return 0;
    }
}

// Compares the whole byte, unlike negotiatedSpeed: 0x40 gives 4, but 0x42 gives 0.
std::uint8_t maximumSpeed(std::uint8_t maxMin)
{
    switch (maxMin) {
    case 0x20: return 1;
    case 0x30: return 2;
    case 0x40: return 4;
    case 0x50: return 8;
    default: return 0; // also a non-zero minimum rate
    }
}

std::uint8_t clockingMode(std::uint8_t linkFlags)
{
    // Indexed by the low two flag bits: 0x05 selects entry 1 and gives 2. Value 3 maps to 0, the
    // code the lane table also uses when page 1 has no entry for the lane.
    static constexpr std::uint8_t kModes[4] = {1, 2, 3, 0};
    return kModes[linkFlags & 0x03];
}

} // namespace

std::uint32_t GetControllerConnectorInfo(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetControllerConnectorInfo";
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    if (!kIsIT) {
        // IR3's dispatcher checks the size and hands over the record.
        if (in == nullptr)
            return HX_ERR_NULL_POINTER;
        // A null pData is not checked on this path because the overload refuses it.
        return GetControllerConnectorInfo(lplcp->ctrlId, reinterpret_cast<KR_SAS_CONNECTORS*>(in->pData));
    }
    if (in == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Either [plcp] or [pData] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    // Must come before the memset, which writes the full record size. A longer buffer is accepted,
    // and its extra bytes are left alone.
    if (in->dataTransferLength < sizeof(KR_SAS_CONNECTORS)) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataTransferLength (0x%x) < KR_SAS_CONNECTORS (0x%lx)", f,
                   in->dataTransferLength, static_cast<unsigned long>(sizeof(KR_SAS_CONNECTORS)));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (in->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pSASConnectors] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    auto* record = reinterpret_cast<KR_SAS_CONNECTORS*>(in->pData);
    // Clearing before the page read means that a failed read leaves an empty record with count 0
    // beside the error code.
    std::memset(record, 0, sizeof *record);
    HXPage mnf7(64, 0);
    const std::uint32_t rval = GetManufacturingPage7(lplcp->ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage7 failed 0x%x", f, rval);
        return rval;
    }
    fillConnectors(f, mnf7, record);
    return HX_SUCCESS;
}

// Works on a bare record without any length, so the caller must have made sure that a whole
// KR_SAS_CONNECTORS fits.
std::uint32_t GetControllerConnectorInfo(std::uint32_t ctrlId, KR_SAS_CONNECTORS* record)
{
    const char* f = "GetControllerConnectorInfo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "GetControllerConnectorInfo: Entry");
    if (record == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetControllerConnectorInfo: pData was NULL");
        return HX_ERR_NULL_POINTER;
    }
    std::memset(record, 0, sizeof *record);
    HXPage mnf7(64, 0);
    const std::uint32_t rval = GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "GetControllerConnectorInfo: Error getting Man page 7");
        return rval;
    }
    fillConnectors(f, mnf7, record);
    return HX_SUCCESS;
}

std::uint32_t GetCtrlPcieConfigLaneConnectionInfo(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetCtrlPcieConfigLaneConnectionInfo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    if (in == nullptr)
        return HX_ERR_NULL_POINTER;
    if (in->dataTransferLength < sizeof(KR_PCIE_LANE_CONNECTIONS)) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataTransferLength (0x%x) < KR_PCIE_LANE_CONNECTIONS (0x%lx)", f,
                   in->dataTransferLength, static_cast<unsigned long>(sizeof(KR_PCIE_LANE_CONNECTIONS)));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (in->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    auto* record = reinterpret_cast<KR_PCIE_LANE_CONNECTIONS*>(in->pData);
    // From here on, errors leave a zeroed record. Pages 0 and 1 are both required, whereas a
    // failed manufacturing page 7 or device page still lets the lanes be filled.
    std::memset(record, 0, sizeof *record);
    const std::uint32_t ctrlId = lplcp->ctrlId;
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Invalid ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    HXPage page0(HX_PCIE_IO_UNIT0_BYTES, 0);
    std::uint32_t rval = GetPcieIOUnitPage0(ctrlId, page0);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetPcieIOUnitPage0 failed 0x%x", f, rval);
        return rval;
    }
    HXPage page1(HX_PCIE_IO_UNIT1_BYTES, 0);
    rval = GetPcieIOUnitPage1(ctrlId, page1);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetPcieIOUnitPage1 failed 0x%x", f, rval);
        return rval;
    }
    HXPage mnf7(64, 0);
    const std::uint32_t mnf7Result = GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (mnf7Result != HX_SUCCESS)
        mnf7.clear(); // no connector entries: every index 0xFF
    const unsigned lanes = HxIoUnitNumPhys(page0);
    // Lanes beyond the record's room are dropped, and count reports the stored lanes rather than
    // the number the page names.
    const unsigned stored = lanes < KR_MAX_PHY_CONNECTIONS ? lanes : KR_MAX_PHY_CONNECTIONS;
    for (unsigned i = 0; i < stored; ++i) {
        record->count = i + 1;
        const std::size_t at0 = HX_PCIE_IO_UNIT0_PHYS + i * HX_PCIE_IO_UNIT0_PHY_BYTES;
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = ctrlId;
        address.devHandle = static_cast<std::uint16_t>(HxPageField(page0, at0 + HX_IO_UNIT0_ATTACHED_HANDLE, 2));
        address.form = HX_PAGE_FORM_HANDLE;
        HXPage device(HX_DEVICE_PAGE0_BYTES, 0);
        GetPCIEDevicePage0(&address, device); // a failed read leaves the page zeroed
        // Page 1's entries count only where page 1's own bytes hold them.
        const std::size_t at1 = HX_PCIE_IO_UNIT1_PHYS + i * HX_PCIE_IO_UNIT1_PHY_BYTES;
        // The whole entry must lie within page 1. Otherwise clocking and maximum speed are given
        // as 0 while the page 0 fields are still filled.
        const bool inPage1 = at1 + HX_PCIE_IO_UNIT1_PHY_BYTES <= page1.size();
        KR_PCIE_LANE_CONNECTION& e = record->lane[i];
        e.wwid = HxPageField(device, HX_PCIE_DEV0_WWID, 8);
        e.reserved8 = 0xFFFF;
        const auto type = static_cast<std::uint8_t>(HxPageField(device, HX_PCIE_DEV0_DEVICE_INFO, 4) & 0x0F);
        const std::uint8_t clocking = inPage1 ? clockingMode(page1[at1 + HX_PCIE_IO_UNIT1_LINK_FLAGS]) : 0;
        // Device type in bits 2-5 and clocking mode in bits 0-1: type 3 with mode 2 gives 0x0E.
        e.typeAndClocking = static_cast<std::uint8_t>((type << 2) | clocking);
        e.connectorIndex = HxConnectorIndex(mnf7, i);
        e.byte12 = 0x0F;
        // The port sits in bits 1-6, leaving bits 0 and 7 for the two lane flags. Port 5 gives
        // 0x0A, which becomes 0x8A for an enabled lane and 0x0B for a disabled one.
        e.linkAndEnabled = static_cast<std::uint8_t>((page0[at0 + HX_IO_UNIT0_PORT] & 0x3F) << 1);
        // The record's readers take bit 0 as the lane's disabled flag: a
        // disabled lane says so there too, not only by a clear bit 7.
        if ((page0[at0 + HX_IO_UNIT0_PHY_FLAGS] & HX_PHY_FLAGS_DISABLED) == 0)
            e.linkAndEnabled |= 0x80;
        else
            e.linkAndEnabled |= 0x01;
        e.maxLinkSpeed = inPage1 ? maximumSpeed(page1[at1 + HX_PCIE_IO_UNIT1_MAX_MIN_RATE]) : 0;
        e.linkSpeed = negotiatedSpeed(page0[at0 + HX_IO_UNIT0_NEGOTIATED_RATE]);
        HXDebugLog(HX_DBG_DETAIL, "%s: laneIndex: 0x%x, lane->connectorIndex: 0x%x", f, i, e.connectorIndex);
    }
    // The page 7 result is returned even though the lanes are filled, so a caller can receive a
    // complete table, lacking just the connector indexes, together with an error code.
    return mnf7Result;
}

std::uint32_t GetOOBStatus(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetOOBStatus";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    if (in == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Either plcp or pData was NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (in->dataTransferLength < sizeof(CVF_REG_STATE)) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataTransferLength (0x%x) < CVF_REG_STATE (0x%lx)", f, in->dataTransferLength,
                   static_cast<unsigned long>(sizeof(CVF_REG_STATE)));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (in->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Input parameter to the command was NULL.", f);
        return HX_ERR_NULL_POINTER;
    }
    auto* state = reinterpret_cast<CVF_REG_STATE*>(in->pData);
    // Set before the probe so that the error branch below, which does not touch the state, reports
    // it as unknown.
    state->state = KR_REG_STATE_UNKNOWN;
    HXDebugLog(HX_DBG_DETAIL, "%s: GetSASDevicePage0 for devHandle 0x%x", f, HX_FIRST_HANDLE);
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = lplcp->ctrlId;
    address.devHandle = HX_FIRST_HANDLE;
    // The get-next form starting at HX_FIRST_HANDLE asks for whichever device comes first, so no
    // real handle has to be known. The page's contents are not used.
    address.form = HX_PAGE_FORM_GET_NEXT_HANDLE;
    HXPage device(HX_DEVICE_PAGE0_BYTES, 0);
    std::uint32_t rval = GetSASDevicePage0(&address, device);
    // A controller without any device answers the probe with "invalid
    // page": it is answering, so it is operational.
    if (rval == HX_SUCCESS || rval == HxMpiStatusResult(0x22)) {
        rval = HX_SUCCESS;
        state->state = KR_REG_STATE_OPERATIONAL;
        HXDebugLog(HX_DBG_DETAIL, "%s: Controller is operational, controller state: 0x%x", f, state->state);
    } else if (rval == HX_CTRL_NOT_READY) {
        // Not ready is a valid answer to this request, so it travels in the state word and the
        // call itself succeeds. Other failures keep their code.
        rval = HX_SUCCESS;
        state->state = KR_REG_STATE_NOT_READY;
        HXDebugLog(HX_DBG_WARNING, "%s: Controller is not ready,controller state: 0x%x", f, state->state);
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: Controller might have reset,controller state: 0x%x", f, state->state);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval:0x%x", f, rval);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
