// RAID configuration changes of an HBA with integrated-RAID firmware (thin
// library requests) and its foreign configurations: the scan, size, read,
// import and clear requests and the display of a configuration record.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "hbadata/ITUtilsVdRow.h"
#include "runtime/log/DebugLog.h"

using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

constexpr std::uint32_t kConfigProbeBytes = 872;
// Far beyond any configuration (256 arrays, LDs and spares are below
// 150 KB): a larger total size is no size the display trusts.
constexpr std::uint32_t kConfigMostBytes = 1024 * 1024;
constexpr std::uint16_t kMissingDevice = 0xFFFF;
constexpr std::size_t kArrayDriveRoom = 32;

// A request without a record; the two 16-bit fields at offsets 8 and 10.
int plainRequest(int kind, std::uint32_t ctrlId, std::uint8_t type, std::uint8_t code, std::uint16_t at8,
                 std::uint16_t at10)
{
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(type, code, ctrlId, nullptr, 0);
    r.deviceId = at8;
    r.targetId = at10;
    return send(dp, r);
}

int ldAction(const char* name, int kind, std::uint32_t ctrlId, std::uint8_t code, std::uint8_t targetId,
             std::uint16_t seqNum)
{
    debugPrint(3, "Entering ITUtils::%s targetId=%d seqNum=%d", name, targetId, seqNum);
    const int result = plainRequest(kind, ctrlId, quovarn::hadrix::HX_LD_CMD_TYPE, code, seqNum, targetId);
    debugPrint(3, "Exiting ITUtils::%s retCode=%d", name, result);
    return result;
}

// The library's device ids are below 256: the low byte is what it reads.
int pdAction(const char* name, int kind, std::uint32_t ctrlId, std::uint8_t code, std::uint16_t deviceId,
             std::uint16_t seqNum)
{
    debugPrint(3, "Entering ITUtils::%s deviceId=%d seqNum=%d", name, deviceId, seqNum);
    const int result = plainRequest(kind, ctrlId, quovarn::hadrix::HX_PD_CMD_TYPE, code,
                                    static_cast<std::uint16_t>(deviceId & 0xFF), seqNum);
    debugPrint(3, "Exiting ITUtils::%s retCode=%d", name, result);
    return result;
}

int foreignAction(const char* name, int kind, std::uint32_t ctrlId, std::uint8_t code, std::uint8_t guid)
{
    debugPrint(3, "Entering ITUtils::%s guid=%d", name, guid);
    const int result = plainRequest(kind, ctrlId, quovarn::hadrix::HX_CONFIG_CMD_TYPE, code, guid, 0);
    debugPrint(3, "Exiting ITUtils::%s retCode=%d", name, result);
    return result;
}

void putMissingRow(json::Object& row)
{
    row["EID:Slt"] = Text("-:-");
    row["DID"] = Number(kMissingDevice);
    row["State"] = Text("Missing");
    for (const char* key : {"DG", "Size", "Intf", "Med", "SED", "PI", "SeSz", "Model", "Sp"})
        row[key] = Text("-");
}

json::Object driveRow(int kind, std::uint32_t ctrlId, std::uint16_t deviceId)
{
    json::Object row;
    bool isEnclosure = false;
    std::uint64_t identifier = 0;
    ITUtils::hxGetPdInfo(kind, ctrlId, deviceId, row, isEnclosure, identifier);
    return row;
}

} // namespace

// ---- configuration changes ----------------------------------------------------

int ITUtils::getConfigDataInfo(int kind, std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size)
{
    debugPrint(3, "Entering ITUtils::getConfigDataInfo size=%u", size);
    if (buffer == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CONFIG_CMD_TYPE, quovarn::hadrix::HX_READ_CONFIG, ctrlId, buffer,
                                  size);
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::getConfigDataInfo retCode=%d", result);
    return result;
}

int ITUtils::clearConfiguration(int kind, std::uint32_t ctrlId)
{
    debugPrint(3, "Entering ITUtils::clearConfiguration");
    const int result =
        plainRequest(kind, ctrlId, quovarn::hadrix::HX_CONFIG_CMD_TYPE, quovarn::hadrix::HX_CLEAR_CONFIG, 0, 0);
    debugPrint(3, "Exiting ITUtils::clearConfiguration retCode=%d", result);
    return result;
}

int ITUtils::deleteLD(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum)
{
    return ldAction("deleteLD", kind, ctrlId, quovarn::hadrix::HX_DELETE_LD, targetId, seqNum);
}

int ITUtils::startCCOnVD(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum)
{
    return ldAction("startCCOnVD", kind, ctrlId, quovarn::hadrix::HX_LD_START_CC, targetId, seqNum);
}

int ITUtils::stopCCOnVD(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum)
{
    return ldAction("stopCCOnVD", kind, ctrlId, quovarn::hadrix::HX_LD_STOP_CC, targetId, seqNum);
}

int ITUtils::makeDriveOnline(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum)
{
    return pdAction("makeDriveOnline", kind, ctrlId, quovarn::hadrix::HX_PD_MAKE_ONLINE, deviceId, seqNum);
}

int ITUtils::makeDriveOffline(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum)
{
    return pdAction("makeDriveOffline", kind, ctrlId, quovarn::hadrix::HX_PD_MAKE_OFFLINE, deviceId, seqNum);
}

int ITUtils::makeHotspare(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum)
{
    return pdAction("makeHotspare", kind, ctrlId, quovarn::hadrix::HX_PD_MAKE_HOTSPARE, deviceId, seqNum);
}

int ITUtils::removeHotspare(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum)
{
    return pdAction("removeHotspare", kind, ctrlId, quovarn::hadrix::HX_PD_REMOVE_HOTSPARE, deviceId, seqNum);
}

// ---- foreign configurations ---------------------------------------------------

int ITUtils::getForeignCfgCount(int kind, std::uint32_t ctrlId, std::uint16_t* count, HX_FOREIGN_SCAN* buffer)
{
    debugPrint(3, "Entering ITUtils::getForeignCfgCount");
    if (count == nullptr || buffer == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CONFIG_CMD_TYPE, quovarn::hadrix::HX_SCAN_FOREIGN_CONFIG, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(buffer), sizeof *buffer);
    const int result = send(dp, r);
    if (result == 0)
        *count = static_cast<std::uint16_t>(buffer->count);
    debugPrint(3, "Exiting ITUtils::getForeignCfgCount retCode=%d", result);
    return result;
}

int ITUtils::getForeignConfigSize(int kind, std::uint32_t ctrlId, std::uint32_t* size, std::uint8_t code)
{
    debugPrint(3, "Entering ITUtils::getForeignConfigSize code=%d", code);
    if (size == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::unique_ptr<std::uint8_t[]> probe(new (std::nothrow) std::uint8_t[kConfigProbeBytes]());
    if (!probe)
        return static_cast<int>(quovarn::hadrix::HX_ERR_MEMORY_ALLOC);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CONFIG_CMD_TYPE, code, ctrlId, probe.get(), kConfigProbeBytes);
    const int result = send(dp, r);
    if (result == 0) {
        HX_CONFIG_DATA header;
        std::memcpy(&header, probe.get(), sizeof header);
        *size = header.size;
    }
    debugPrint(3, "Exiting ITUtils::getForeignConfigSize retCode=%d", result);
    return result;
}

int ITUtils::importForeignCfg(int kind, std::uint32_t ctrlId, std::uint8_t guid)
{
    return foreignAction("importForeignCfg", kind, ctrlId, quovarn::hadrix::HX_IMPORT_FOREIGN_CONFIG, guid);
}

int ITUtils::clearForeignCfg(int kind, std::uint32_t ctrlId, std::uint8_t guid)
{
    return foreignAction("clearForeignCfg", kind, ctrlId, quovarn::hadrix::HX_CLEAR_FOREIGN_CONFIG, guid);
}

int ITUtils::readForeignConfig(int kind, std::uint32_t ctrlId, json::Object& out, std::uint8_t code, bool isAll)
{
    debugPrint(3, "Entering ITUtils::readForeignConfig isAll=%d", isAll ? 1 : 0);
    std::uint32_t size = 0;
    int result = getForeignConfigSize(kind, ctrlId, &size, code);
    if (result != 0) {
        debugPrint(3, "Exiting ITUtils::readForeignConfig size retCode=%d", result);
        return result;
    }
    debugPrint(3, "ITUtils::readForeignConfig code=%d size=%u", code, size);
    if (size > kConfigMostBytes) {
        debugPrint(3, "Exiting ITUtils::readForeignConfig: size %u refused", size);
        return static_cast<int>(quovarn::hadrix::HX_ERR_INCORRECT_DATA_SIZE);
    }
    std::unique_ptr<std::uint8_t[]> config(new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(size, 1)]());
    if (!config)
        return static_cast<int>(quovarn::hadrix::HX_ERR_NULL_POINTER);
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CONFIG_CMD_TYPE, code, ctrlId, config.get(), size);
    result = send(dp, r);
    if (result == 0)
        printForeignConfigData(kind, ctrlId, config.get(), size, out, isAll);
    debugPrint(3, "Exiting ITUtils::readForeignConfig retCode=%d", result);
    return result;
}

void ITUtils::printForeignConfigData(int kind, std::uint32_t ctrlId, const std::uint8_t* config, std::uint32_t bytes,
                                     json::Object& out, bool isAll)
{
    debugPrint(3, "Entering ITUtils::printForeignConfigData");
    HX_CONFIG_DATA header;
    if (config == nullptr || bytes < sizeof header) {
        debugPrint(3, "Exiting ITUtils::printForeignConfigData: no configuration header");
        return;
    }
    std::memcpy(&header, config, sizeof header);
    debugPrint(3, "Array Count         : %d", header.arrayCount);
    debugPrint(3, "Logical Drive Count : %d", header.logDrvCount);
    // Entries are read only where they lie wholly inside both the record's
    // own size and the bytes read; the first one that does not ends the walk.
    const std::size_t end = std::min<std::size_t>(header.size, bytes);
    std::size_t at = sizeof header;
    bool walking = true;
    const auto inside = [&](std::size_t entry) {
        walking = walking && at <= end && entry <= end - at;
        return walking;
    };
    json::Array vds, drives;
    for (std::uint16_t a = 0; a < header.arrayCount && inside(sizeof(HX_CONFIG_ARRAY)); ++a) {
        HX_CONFIG_ARRAY array;
        std::memcpy(&array, config + at, sizeof array);
        at += sizeof array;
        const std::size_t count = std::min<std::size_t>(array.numDrives, kArrayDriveRoom);
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint16_t deviceId = array.pd[j].deviceId;
            json::Object row;
            if (deviceId == kMissingDevice)
                putMissingRow(row);
            else
                row = driveRow(kind, ctrlId, deviceId);
            drives.Insert(row);
        }
    }
    for (std::uint16_t l = 0; l < header.logDrvCount && inside(sizeof(HX_LD_CONFIG)); ++l) {
        HX_LD_CONFIG ld;
        std::memcpy(&ld, config + at, sizeof ld);
        at += sizeof ld;
        json::Object row;
        hxGetForeignLdConfig(kind, ctrlId, ld, row);
        vds.Insert(row);
    }
    for (std::uint16_t s = 0; s < header.sparesCount && inside(sizeof(HX_CONFIG_SPARE)); ++s) {
        HX_CONFIG_SPARE spare;
        std::memcpy(&spare, config + at, sizeof spare);
        at += sizeof spare;
        drives.Insert(driveRow(kind, ctrlId, spare.deviceId));
    }
    if (!vds.Empty()) {
        out["Foreign VD List"] = vds;
        out["Legacy Message"] = Text(getVdLegend());
    }
    if (!drives.Empty() && isAll) {
        out["Foreign Drive List"] = drives;
        out["Legacy Message"] = Text(getPdLegend());
    }
    debugPrint(3, "Exiting ITUtils::printForeignConfigData");
}

int ITUtils::hxGetForeignLdConfig(int, std::uint32_t, const HX_LD_CONFIG& ld, json::Object& row)
{
    debugPrint(3, "Entering ITUtils::hxGetForeignLdConfig targetId=%d", ld.head.targetId);
    quovarn::hba::putVdColumns(row, ld.head, nullptr);
    debugPrint(3, "Exiting ITUtils::hxGetForeignLdConfig");
    return 0;
}
