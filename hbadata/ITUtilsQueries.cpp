// Controller and drive queries of the layer: the controller records, the
// drive list and records (with the per-command drive-information cache),
// and the SCSI and NVMe pass-through queries.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "driver/ITCpFrame.h"
#include "driver/MWCliRootCp.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/devices/HxPassthruRecords.h"
#include "hadrix/devices/HxScsiCmdRecord.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

using quovarn::hadrix::HX_NVME_ENCAP_CMD;
using quovarn::hadrix::HX_PCI_INFO;
using quovarn::hadrix::HX_SCSI_CMD;
using quovarn::hadrix::KR_CTLR_PROP;
using quovarn::hadrix::KR_CTRL_INFO;
using quovarn::hadrix::KR_DRIVE_LIST_ENTRY;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

constexpr std::uint8_t kPassthruScsi = 0;
constexpr std::uint8_t kPassthruNvme = 4;
constexpr int kInvalidCtrl = 0x800A;
constexpr int kDeviceNotFound = 0x820C;
constexpr std::uint8_t kDirRead = 2;
constexpr std::uint8_t kDirWrite = 1;
constexpr std::uint8_t kInterfaceSas = 2;
constexpr std::uint8_t kInterfaceSata = 3;
constexpr std::uint8_t kInterfaceNvme = 5;
constexpr std::uint32_t kInquiryBytes = 128;
constexpr std::uint32_t kMaxListEntries = 256;
// The library's bound of the device pages it walks and the devices it caches.
constexpr unsigned kLibraryDeviceBound = 256;
// The longest LUN list asked for: 2048 LUNs.
constexpr std::uint32_t kMaxLunListBytes = 16 * 1024;
constexpr std::uint32_t kNvmeIdentifyBytes = 4096;

// Process-wide: the controller information and drive list buffers,
// refilled by every call, and the first properties answered per library
// controller id.
KR_CTRL_INFO g_ctrlInfo;
HX_PD_LIST_BUFFER g_pdList;
std::map<std::uint32_t, KR_CTLR_PROP>& ctrlPropCache()
{
    static std::map<std::uint32_t, KR_CTLR_PROP> cache;
    return cache;
}

// Says once per controller and run, on the console (standard error with
// J), that the controller's drive list lacks devices the adapter names: the
// library's walk of them ended at its bound. Every drive list a command
// reads is its own controller's.
void reportDevicesLeftOut(int kind, std::uint32_t ctrlId)
{
    static std::set<std::pair<int, std::uint32_t>> reported;
    if (!reported.insert({kind, ctrlId}).second)
        return;
    const quovarn::hba::HbaIdentity current = quovarn::hba::identityOf(quovarn::MWCliRootCp::currentCpController);
    debugPrint(1, "ITUtils::GetPdList: the drive list of library controller 0x%x lacks devices the adapter names",
               static_cast<unsigned>(ctrlId));
    if (current.kind != kind || current.ctrlId != ctrlId)
        return;
    char line[128];
    std::snprintf(line, sizeof line, "Controller %d: not every device could be listed (the adapter names more than %u)\n",
                  static_cast<int>(current.ctrlNumber), kLibraryDeviceBound);
    quovarn::consoleMessage(line);
}

// One SCSI command through request 6/0: a zeroed record of the 64-byte head
// and dataLength bytes (one more where extra says so).
struct ScsiCommand {
    std::uint16_t deviceId = 0;
    std::uint8_t transferFlag = 1;
    std::uint8_t lun = 0;
    std::uint8_t direction = kDirRead;
    std::uint16_t timeout = 6;
    std::uint8_t cdb[16] = {};
    std::uint8_t cdbLength = 0;
    std::uint32_t dataLength = 0;
    std::uint32_t extra = 0;
};

// Sends the command; data receives the record's data area and returned
// the data length the library left in the record (never more than asked).
int sendScsi(HadrixItDp* dp, std::uint32_t ctrlId, const ScsiCommand& c, const std::uint8_t* dataOut,
             std::vector<std::uint8_t>& data, std::uint32_t* returned)
{
    const std::size_t recordBytes = sizeof(HX_SCSI_CMD) + static_cast<std::size_t>(c.dataLength) + c.extra;
    std::unique_ptr<std::uint8_t[]> record(new (std::nothrow) std::uint8_t[recordBytes]());
    if (!record)
        return -1;
    auto* cmd = reinterpret_cast<HX_SCSI_CMD*>(record.get());
    cmd->devHandle = c.deviceId;
    cmd->readFlag = c.transferFlag;
    cmd->lun = c.lun;
    cmd->direction = c.direction;
    cmd->timeout = c.timeout;
    cmd->cdbLength = c.cdbLength;
    std::memcpy(cmd->cdb, c.cdb, std::min<std::size_t>(c.cdbLength, sizeof cmd->cdb));
    cmd->dataSize = c.dataLength;
    if (dataOut != nullptr && c.dataLength != 0)
        std::memcpy(cmd->data(), dataOut, c.dataLength);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PASSTHRU_CMD_TYPE, kPassthruScsi, ctrlId, record.get(),
                                  static_cast<std::uint32_t>(recordBytes));
    r.deviceId = c.deviceId;
    const int result = send(dp, r);
    const std::uint32_t moved = std::min(cmd->dataSize, c.dataLength);
    data.assign(cmd->data(), cmd->data() + c.dataLength);
    if (returned != nullptr)
        *returned = moved;
    return result;
}

// The kind and library controller id of an HBA's id; false for another id.
bool hbaIds(ControllerId* id, int* kind, std::uint32_t* ctrlId)
{
    auto* hx = dynamic_cast<HxItCtrlId*>(id);
    if (hx == nullptr)
        return false;
    *kind = static_cast<int>(hx->getType());
    *ctrlId = hx->getHxCtrlId();
    return true;
}

void copyText(char* field, std::size_t width, const std::uint8_t* from, std::size_t count)
{
    char text[64] = {};
    const std::size_t n = std::min(count, sizeof text - 1);
    for (std::size_t i = 0; i < n; ++i)
        text[i] = std::isprint(from[i]) ? static_cast<char>(from[i]) : ' ';
    ITUtils::trimTrailingSpaces(text);
    std::memcpy(field, text, std::min(std::strlen(text), width));
}

void swappedWords(char* field, const std::uint8_t* from, std::size_t bytes)
{
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        field[i] = static_cast<char>(from[i + 1]);
        field[i + 1] = static_cast<char>(from[i]);
    }
}

void hexInto(char* out, std::size_t outSize, const std::uint8_t* bytes, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at + 2 < outSize; ++i, at += 2)
        std::snprintf(out + at, 3, "%X%X", bytes[i] >> 4, bytes[i] & 0x0F);
    out[at] = '\0';
}

} // namespace

// ---- controller records ---------------------------------------------------

int ITUtils::getHxCtrlInfo(int kind, std::uint32_t ctrlId, KR_CTRL_INFO* out)
{
    debugPrint(3, "Entering ITUtils::getHxCtrlInfo");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::memset(&g_ctrlInfo, 0, sizeof g_ctrlInfo);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_CTRL_INFO, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&g_ctrlInfo), sizeof g_ctrlInfo);
    const int result = send(dp, r);
    if (out != nullptr)
        std::memcpy(out, &g_ctrlInfo, sizeof g_ctrlInfo);
    debugPrint(3, "Exiting ITUtils::getHxCtrlInfo retCode=%d", result);
    return result;
}

int ITUtils::getHxCtrlProp(int kind, std::uint32_t ctrlId, KR_CTLR_PROP* out)
{
    debugPrint(3, "Entering ITUtils::getHxCtrlProp");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    auto& cache = ctrlPropCache();
    if (auto it = cache.find(ctrlId); it != cache.end()) {
        if (out != nullptr)
            *out = it->second;
        debugPrint(3, "Exiting ITUtils::getHxCtrlProp retCode=0");
        return 0;
    }
    KR_CTLR_PROP prop;
    std::memset(&prop, 0, sizeof prop);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_CTRL_PROP, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&prop), sizeof prop);
    const int result = send(dp, r);
    if (result == 0)
        cache[ctrlId] = prop;
    if (out != nullptr)
        *out = prop;
    debugPrint(3, "Exiting ITUtils::getHxCtrlProp retCode=%d", result);
    return result;
}

void ITUtils::forgetCtrlPropForTest() { ctrlPropCache().clear(); }

int ITUtils::getCtrlPciIds(int kind, std::uint32_t ctrlId, HX_PCI_INFO* out)
{
    debugPrint(3, "Entering ITUtils::getCtrlPciIds");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_PCI_INFO info;
    std::memset(&info, 0, sizeof info);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_PCI_INFO, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&info), sizeof info);
    const int result = send(dp, r);
    if (result == 0)
        *out = info;
    debugPrint(3, "Exiting ITUtils::getCtrlPciIds retCode=%d", result);
    return result;
}

int ITUtils::hxResetCtrl(int kind, std::uint32_t ctrlId)
{
    debugPrint(3, "Entering ITUtils::hxResetCtrl");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_RESET_CTRL, ctrlId, nullptr, 0);
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::hxResetCtrl retCode=%d", result);
    return result;
}

// ---- drive list and records -------------------------------------------------

int ITUtils::GetPdList(int kind, std::uint32_t ctrlId, HX_PD_LIST_BUFFER* out)
{
    debugPrint(3, "Entering ITUtils::GetPdList");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::memset(&g_pdList, 0, sizeof g_pdList);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_PD_LIST, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&g_pdList), sizeof g_pdList);
    const int result = send(dp, r);
    if ((r.answerFlags & quovarn::hadrix::HX_ANSWER_DEVICES_LEFT_OUT) != 0)
        reportDevicesLeftOut(kind, ctrlId);
    if (result == 0) {
        // No more entries than the buffer has room for and the answer's
        // own size covers.
        std::uint32_t count = std::min(g_pdList.header.count, kMaxListEntries);
        const std::uint32_t size = std::min<std::uint32_t>(g_pdList.header.size, sizeof g_pdList);
        const std::uint32_t answered =
            size > sizeof g_pdList.header ? (size - sizeof g_pdList.header) / sizeof(KR_DRIVE_LIST_ENTRY) : 0;
        count = std::min(count, answered);
        out->header = g_pdList.header;
        out->header.count = count;
        out->entries[0] = count > 0 ? g_pdList.entries[0] : KR_DRIVE_LIST_ENTRY{};
        for (std::uint32_t i = 1; i < count; ++i)
            out->entries[i] = g_pdList.entries[i];
    }
    debugPrint(3, "Exiting ITUtils::GetPdList retCode=%d", result);
    return result;
}

int ITUtils::getEnclPdCount(int kind, std::uint32_t ctrlId, std::uint16_t enclDeviceId, std::uint64_t* counter)
{
    debugPrint(3, "Entering ITUtils::getEnclPdCount");
    if (counter == nullptr)
        return -1;
    std::unique_ptr<HX_PD_LIST_BUFFER> list(new (std::nothrow) HX_PD_LIST_BUFFER());
    if (!list || GetPdList(kind, ctrlId, list.get()) != 0)
        return -1;
    const std::uint32_t count = std::min(list->header.count, kMaxListEntries);
    for (std::uint32_t i = 0; i < count; ++i) {
        const KR_DRIVE_LIST_ENTRY& e = list->entries[i];
        if (e.enclDeviceId == enclDeviceId && (e.scsiDevType == 0 || e.scsiDevType == 1))
            ++*counter;
    }
    debugPrint(3, "Exiting ITUtils::getEnclPdCount");
    return 0;
}

int ITUtils::getPdInfo(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, KrPdInfo* out, std::uint8_t refresh)
{
    debugPrint(3, "Entering ITUtils::getPdInfo for devid=%d", deviceId);
    if (out == nullptr)
        return -1;
    ArrayList<KrPdInfo>*& cache = quovarn::MWCliRootCp::pdInfoList;
    // Read in place: a copy of every 512-byte record passed on the way made
    // the drive rows of a large HBA quadratic in copies.
    if (refresh != 1 && cache != nullptr)
        for (const KrPdInfo& cached : *cache) {
            if (cached.deviceId == deviceId) {
                *out = cached;
                return 0;
            }
        }
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    KrPdInfo record;
    std::memset(&record, 0, sizeof record);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PD_CMD_TYPE, quovarn::hadrix::HX_GET_PD_INFO, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&record), sizeof record);
    r.deviceId = deviceId;
    const int result = send(dp, r);
    if (result == 0) {
        if (cache == nullptr)
            cache = new ArrayList<KrPdInfo>(4);
        cache->add(record);
        *out = record;
    }
    debugPrint(3, "Exiting ITUtils::getPdInfo retCode=%d", result);
    return result;
}

int ITUtils::FirePDInfo(int kind, KrPdInfo* out, std::uint16_t deviceId, std::uint32_t ctrlId)
{
    debugPrint(3, "Entering ITUtils::FirePDInfo for devid=%d", deviceId);
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::memset(out, 0, sizeof *out);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PD_CMD_TYPE, quovarn::hadrix::HX_GET_PD_INFO, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(out), sizeof *out);
    r.deviceId = deviceId;
    const int result = send(dp, r);
    if (result == kInvalidCtrl)
        quovarn::consoleMessage("Invalid controller ID\n");
    else if (result == kDeviceNotFound)
        quovarn::consoleMessage("Device ID not found\n");
    debugPrint(3, "Exiting ITUtils::FirePDInfo retCode=%d", result);
    return result;
}

int ITUtils::GetInquiryData(const KrPdInfo* record, HX_INQUIRY_STRINGS* out)
{
    debugPrint(3, "Entering ITUtils::GetInquiryData");
    if (record == nullptr || out == nullptr)
        return -1;
    const std::uint8_t* inquiry = record->inquiryData;
    copyText(out->vendor, sizeof out->vendor, inquiry + 8, 8);
    copyText(out->product, sizeof out->product, inquiry + 16, 16);
    copyText(out->revision, sizeof out->revision, inquiry + 32, 4);
    copyText(out->vendorSpecific, sizeof out->vendorSpecific, inquiry + 36, 20);
    debugPrint(3, "Exiting ITUtils::GetInquiryData");
    return 0;
}

// ---- pass-through queries ---------------------------------------------------

int ITUtils::SendScsiPassThrough(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t* data,
                                 std::uint32_t dataLength, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                 std::uint8_t transferFlag, std::uint8_t direction)
{
    debugPrint(3, "Entering ITUtils::SendScsiPassThrough");
    if (cdbLength > quovarn::hadrix::HX_SCSI_MAX_CDB || (cdb == nullptr && cdbLength != 0) ||
        (data == nullptr && dataLength != 0))
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    ScsiCommand c;
    c.deviceId = deviceId;
    c.transferFlag = transferFlag;
    c.direction = direction;
    c.timeout = 0;
    c.cdbLength = cdbLength;
    if (cdbLength != 0)
        std::memcpy(c.cdb, cdb, cdbLength);
    c.dataLength = dataLength;
    c.extra = 1;
    std::vector<std::uint8_t> answer;
    std::uint32_t returned = 0;
    const int result = sendScsi(dp, ctrlId, c, direction == kDirWrite ? data : nullptr, answer, &returned);
    if (result == 0 && direction == kDirRead && returned != 0)
        std::memcpy(data, answer.data(), returned);
    debugPrint(3, "Exiting ITUtils::SendScsiPassThrough retCode=%d", result);
    return result;
}

int ITUtils::readInquiryData(int kind, std::uint32_t ctrlId, std::uint8_t interfaceType, std::uint16_t deviceId,
                             std::uint8_t* out, std::uint8_t lun)
{
    debugPrint(3, "Entering ITUtils::readInquiryData");
    // Only the interfaces with a known identity command are asked.
    if (out == nullptr ||
        (interfaceType != kInterfaceSas && interfaceType != kInterfaceSata && interfaceType != kInterfaceNvme))
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    ScsiCommand c;
    c.deviceId = deviceId;
    c.lun = lun;
    c.dataLength = kInquiryBytes;
    if (interfaceType == kInterfaceSata) {
        // ATA PASS-THROUGH(12): PIO data-in, length in the sector count,
        // IDENTIFY DEVICE.
        c.cdbLength = 12;
        c.cdb[0] = 0xA1;
        c.cdb[1] = 0x08;
        c.cdb[2] = 0x0B;
        c.cdb[9] = 0xEC;
    } else {
        c.cdbLength = 6;
        c.cdb[0] = 0x12;
        c.cdb[4] = kInquiryBytes;
    }
    std::vector<std::uint8_t> answer;
    std::uint32_t returned = 0;
    int result = sendScsi(dp, ctrlId, c, nullptr, answer, &returned);
    // IDENTIFY DEVICE data states no length of its own: it is whole or it
    // came short (an INQUIRY's length the library checks).
    if (result == 0 && interfaceType == kInterfaceSata && returned < kInquiryBytes) {
        result = static_cast<int>(quovarn::hadrix::HX_ERR_SHORT_ANSWER);
        HadrixItDp::noteShortAnswer();
    }
    if (result == 0)
        std::memcpy(out, answer.data(), kInquiryBytes);
    debugPrint(3, "Exiting ITUtils::readInquiryData retCode=%d", result);
    return result;
}

int ITUtils::getAtaIdentifyStrings(int kind, std::uint32_t ctrlId, std::uint8_t interfaceType, std::uint16_t deviceId,
                                   HX_ATA_IDENTIFY_STRINGS* out)
{
    debugPrint(3, "Entering ITUtils::getAtaIdentifyStrings");
    if (out == nullptr)
        return -1;
    std::uint8_t identify[kInquiryBytes] = {};
    const int result = readInquiryData(kind, ctrlId, interfaceType, deviceId, identify, 0);
    if (result == 0) {
        swappedWords(out->serialNumber, identify + 20, sizeof out->serialNumber);
        swappedWords(out->modelNumber, identify + 54, sizeof out->modelNumber);
        swappedWords(out->firmwareRevision, identify + 46, sizeof out->firmwareRevision);
    }
    debugPrint(3, "Exiting ITUtils::getAtaIdentifyStrings retCode=%d", result);
    return result;
}

int ITUtils::getVPDPage83(Controller* controller, std::uint16_t deviceId, std::uint8_t* out, std::uint8_t lun)
{
    debugPrint(3, "Entering ITUtils::getVPDPage83");
    if (controller == nullptr || out == nullptr || controller->getControllerId() == nullptr)
        return -1;
    const std::uint32_t type = controller->getControllerId()->getType();
    if (type != CTRL_ID_HX_IT && type != CTRL_ID_HX_IR3)
        return 0;
    int kind = 0;
    std::uint32_t ctrlId = 0;
    if (!hbaIds(controller->getControllerId(), &kind, &ctrlId))
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    ScsiCommand c;
    c.deviceId = deviceId;
    c.transferFlag = 0;
    c.lun = lun;
    c.timeout = 0;
    c.cdbLength = 6;
    c.cdb[0] = 0x12;
    c.cdb[1] = 0x01;
    c.cdb[2] = 0x83;
    c.cdb[4] = kInquiryBytes;
    c.dataLength = 255;
    std::vector<std::uint8_t> answer;
    std::uint32_t returned = 0;
    const int result = sendScsi(dp, ctrlId, c, nullptr, answer, &returned);
    if (result == 0) {
        std::uint8_t page[256] = {};
        std::memcpy(page, answer.data(), std::min<std::uint32_t>(returned, 255));
        std::memcpy(out, page, kInquiryBytes);
    }
    debugPrint(3, "Exiting ITUtils::getVPDPage83 retCode=%d", result);
    return result;
}

int ITUtils::getWWN(Controller* controller, char* out, std::size_t outSize, std::uint8_t lun, const KrPdInfo* record)
{
    debugPrint(3, "Entering ITUtils::getWWN");
    if (out == nullptr || outSize == 0 || record == nullptr)
        return -1;
    std::uint8_t page[kInquiryBytes] = {};
    const int result = getVPDPage83(controller, record->deviceId, page, lun);
    if (result != 0)
        return result;
    const std::uint8_t type = record->interfaceType;
    if (type == kInterfaceSata) {
        hexInto(out, outSize, record->vpdPage83 + 8, 8);
    } else if (type == kInterfaceSas || type == kInterfaceNvme) {
        // The descriptors within the page length and the bytes read.
        const std::size_t end = std::min<std::size_t>(4 + static_cast<std::size_t>(page[3]), sizeof page);
        for (std::size_t at = 4; at + 4 <= end;) {
            const std::size_t length = page[at + 3];
            if (at + 4 + length > end)
                break;
            const std::uint8_t designator = page[at + 1] & 0x0F;
            const std::uint8_t* id = page + at + 4;
            if (type == kInterfaceSas && designator == 8 && length >= 4) {
                std::size_t n = 0;
                while (n < length - 4 && n + 1 < outSize && id[4 + n] != 0) {
                    out[n] = static_cast<char>(id[4 + n]);
                    ++n;
                }
                out[n] = '\0';
            } else if (type == kInterfaceNvme && designator == 3) {
                hexInto(out, outSize, id, length);
            }
            at += 4 + length;
        }
    }
    debugPrint(3, "Exiting ITUtils::getWWN");
    return 0;
}

int ITUtils::GetPDLunInfo(int kind, std::uint32_t ctrlId, std::uint8_t interfaceType, std::uint16_t deviceId,
                          std::uint8_t* lun)
{
    debugPrint(3, "Entering ITUtils::GetPDLunInfo");
    if (lun == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    ScsiCommand c;
    c.deviceId = deviceId;
    c.cdbLength = 12;
    c.cdb[0] = 0xA0;
    c.cdb[9] = 16;
    c.dataLength = 16;
    std::vector<std::uint8_t> head;
    int result = sendScsi(dp, ctrlId, c, nullptr, head, nullptr);
    debugPrint(3, "ITUtils::GetPDLunInfo header req retCode = %d %d", result, deviceId);
    if (result != 0)
        return result;
    std::uint32_t listBytes = static_cast<std::uint32_t>(head[0]) << 24 | static_cast<std::uint32_t>(head[1]) << 16 |
                              static_cast<std::uint32_t>(head[2]) << 8 | head[3];
    listBytes = std::min(listBytes, kMaxLunListBytes);
    const std::uint32_t wanted = listBytes + 8;
    c.cdb[6] = static_cast<std::uint8_t>(wanted >> 24);
    c.cdb[7] = static_cast<std::uint8_t>(wanted >> 16);
    c.cdb[8] = static_cast<std::uint8_t>(wanted >> 8);
    c.cdb[9] = static_cast<std::uint8_t>(wanted);
    c.dataLength = wanted;
    c.timeout = 10;
    std::vector<std::uint8_t> list;
    std::uint32_t returned = 0;
    result = sendScsi(dp, ctrlId, c, nullptr, list, &returned);
    debugPrint(3, "ITUtils::GetPDLunInfo fullReq retCode = %d passthruBufferLen=%d", result, static_cast<int>(wanted));
    if (result != 0)
        return result;
    const std::uint32_t entries = std::min(listBytes, returned > 8 ? returned - 8 : 0) / 8;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t lunValue = list[8 + 8 * i + 1];
        debugPrint(3, "ITUtils::GetPDLunInfo idx=%d LunVal=%d", static_cast<int>(i), lunValue);
        std::uint8_t inquiry[kInquiryBytes] = {};
        result = readInquiryData(kind, ctrlId, interfaceType, deviceId, inquiry, lunValue);
        // A failed INQUIRY ends the walk without naming its LUN.
        if (result != 0)
            break;
        if ((inquiry[0] & 0x1F) == 0) {
            *lun = lunValue;
            break;
        }
    }
    debugPrint(3, "Exiting ITUtils::GetPDLunInfo retCode=%d", result);
    return result;
}

int ITUtils::getNVMEIdentify(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t* out)
{
    debugPrint(3, "ITUtils::getNVMEIdentify Entering");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
#pragma pack(push, 1)
    struct IdentifyRecord {
        HX_NVME_ENCAP_CMD head;
        std::uint8_t data[kNvmeIdentifyBytes];
    };
#pragma pack(pop)
    static_assert(sizeof(IdentifyRecord) == 4324, "NVMe identify record");
    static_assert(offsetof(IdentifyRecord, data) == 228, "NVMe identify data");
    std::unique_ptr<IdentifyRecord> record(new (std::nothrow) IdentifyRecord());
    if (!record)
        return -1;
    record->head.deviceId = deviceId;
    record->head.direction = kDirRead;
    record->head.timeout = 180;
    record->head.encapsulatedCmdLength = 64;
    record->head.nvmeCommand[0] = 0x06; // Identify
    record->head.nvmeCommand[40] = 0x01; // CDW10: the controller data structure
    record->head.flags = 0x32;
    record->head.dataLength = kNvmeIdentifyBytes;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PASSTHRU_CMD_TYPE, kPassthruNvme, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(record.get()), sizeof *record);
    debugPrint(3, "ITUtils::getNVMEIdentify - Issuing HX call");
    const int result = send(dp, r);
    if (result == 0)
        std::memcpy(out, record->data, kNvmeIdentifyBytes);
    else
        debugPrint(3, "ITUtils::getNVMEIdentify - HX call failed rval:%d", result);
    return result;
}

int ITUtils::getExpanderPsocVersion(std::uint32_t ctrlId, int kind, std::uint8_t expanderDeviceId, std::uint8_t* out)
{
    debugPrint(4, "Enter ITUtils::getExpanderPsocVersion  Expander Id=%d ", expanderDeviceId);
    if (out == nullptr)
        return -1;
    std::memset(out, 0, 16);
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    ScsiCommand c;
    c.deviceId = expanderDeviceId;
    c.cdbLength = 10;
    c.cdb[0] = 0x3C; // READ BUFFER
    c.cdb[1] = 0x01; // vendor specific
    c.cdb[2] = 0x05; // the board microcontroller's version
    c.cdb[8] = 16;
    c.dataLength = 16;
    std::vector<std::uint8_t> answer;
    std::uint32_t returned = 0;
    int result = sendScsi(dp, ctrlId, c, nullptr, answer, &returned);
    // Only a whole block is a version; a short answer leaves out zeroed.
    if (result == 0 && returned < 16)
        result = -1;
    if (result == 0)
        std::memcpy(out, answer.data(), 16);
    debugPrint(4, "Exit ITUtils::getExpanderPsocVersion  retCode = %d", result);
    return result;
}

int ITUtils::getEnclSerialNum(std::uint32_t ctrlId, int kind, std::uint16_t enclDeviceId, std::uint8_t* out)
{
    debugPrint(4, "Enter ITUtils::getEnclSerialNum");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    ScsiCommand c;
    c.deviceId = enclDeviceId;
    c.cdbLength = 6;
    c.cdb[0] = 0x12;
    c.cdb[1] = 0x01;
    c.cdb[2] = 0x00;
    c.cdb[4] = 32;
    c.dataLength = 32;
    std::vector<std::uint8_t> pages;
    std::uint32_t returned = 0;
    int result = sendScsi(dp, ctrlId, c, nullptr, pages, &returned);
    debugPrint(3, "ITUtils::getEnclSerialNum  isDrivePageSupported retCode = %d", result);
    if (result != 0)
        return result;
    const std::size_t listed = static_cast<std::size_t>(pages[2]) << 8 | pages[3];
    const std::size_t end = std::min<std::size_t>(4 + listed, returned);
    bool supported = false;
    for (std::size_t i = 4; i < end; ++i)
        if (pages[i] == 0x80)
            supported = true;
    debugPrint(3, "ITUtils::getEnclSerialNum  pageSupported= %d", supported ? 1 : 0);
    if (!supported)
        return -1;
    c.cdb[2] = 0x80;
    c.cdb[4] = 252;
    c.dataLength = 256;
    c.timeout = 10;
    std::vector<std::uint8_t> serial;
    result = sendScsi(dp, ctrlId, c, nullptr, serial, &returned);
    if (result == 0 && returned > 4) {
        const std::size_t n = std::min<std::size_t>({serial[3], returned - 4, 256});
        std::memcpy(out, serial.data() + 4, n);
    }
    debugPrint(4, "Exit ITUtils::getEnclSerialNum\tunitSerialNum retCode = %d", result);
    return result;
}
