// The HBA enclosure list: the library's plain or extended enclosure list
// (request 1/5) in the 532-byte records the controller-family commands
// use, with the two paths of a dual-ported enclosure folded into one
// record on request.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"

using quovarn::hadrix::KR_CTRL_INFO;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

constexpr int kInvalidCtrl = 0x800A;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr std::uint8_t kPlainList = 0;
constexpr std::uint8_t kExtendedList = 1;
constexpr std::uint8_t kExtendedListBit = 0x10; // byte 1959
constexpr std::uint8_t kPartnerIdsBit = 0x01;   // byte 1507
// The fields an extended entry must hold for a record: up to and with
// the drive count.
constexpr std::uint32_t kExtEntryFields = kExtEnclMinEntry;

// One entry of either list, where it lies in the list's bytes.
struct EnclView {
    KrLegacyEnclEntry* plain = nullptr;
    KrExtEnclEntry* ext = nullptr;

    std::uint16_t deviceId() const { return plain ? plain->deviceId : ext->deviceId; }
    void removeEnclosure() const { (plain ? plain->deviceId : ext->deviceId) = kNoEnclosure; }
    std::uint8_t connectorIndex() const { return plain ? plain->connectorIndex : ext->connectorIndex; }
    std::uint8_t position() const { return plain ? plain->position : ext->position; }
    // 8-bit in the plain list, 16-bit in the extended one.
    void addDrives(const EnclView& other) const
    {
        if (plain)
            plain->driveCount = static_cast<std::uint8_t>(plain->driveCount + other.plain->driveCount);
        else
            ext->driveCount = static_cast<std::uint16_t>(ext->driveCount + other.ext->driveCount);
    }
    void copyTo(EnclRecord& r) const { r = plain ? enclRecordOf(*plain) : enclRecordOf(*ext); }
};

// The plain list's entries: no more than its 32.
std::vector<EnclView> plainEntries(HX_ENCL_LIST_BUFFER& list)
{
    std::vector<EnclView> out;
    const std::uint32_t count = std::min<std::uint32_t>(list.count, kLegacyEnclMax);
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back({&list.encl[i], nullptr});
    return out;
}

// The extended list's entries, each at the previous one plus its size:
// only those within totalSize and the block whose fields lie wholly
// inside; an entry size below the entry's own fields, or one that runs
// past the block, ends the walk after that entry's fields.
std::vector<EnclView> extendedEntries(std::uint8_t* block, std::uint32_t blockBytes)
{
    std::vector<EnclView> out;
    HX_ENCL_LIST_EXT_HEADER head;
    std::memcpy(&head, block, sizeof head);
    const std::uint32_t end = std::min(head.totalSize, blockBytes);
    std::uint32_t at = sizeof head;
    for (std::uint32_t i = 0; i < head.count; ++i) {
        if (at > end || end - at < kExtEntryFields)
            break;
        auto* entry = reinterpret_cast<KrExtEnclEntry*>(block + at);
        if (entry->length < kExtEntryFields)
            break;
        out.push_back({nullptr, entry});
        if (entry->length > end - at)
            break;
        at += entry->length;
    }
    return out;
}

} // namespace

int ITUtils::GetEnclListFunc(int kind, std::uint32_t ctrlId, HX_ENCL_LIST_BUFFER* out)
{
    debugPrint(3, "Entering ITUtils::GetEnclListFunc");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::memset(out, 0, sizeof *out);
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_ENCL_LIST, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(out), sizeof *out);
    r.cmdParam_1b[0] = kPlainList;
    const int result = send(dp, r);
    if (result == kInvalidCtrl)
        quovarn::consoleMessage("Invalid controller ID\n");
    debugPrint(3, "Exiting ITUtils::GetEnclListFunc");
    return result;
}

int ITUtils::GetEnclListFuncExt(int kind, HX_ENCL_LIST_EXT_HEADER** out, std::uint32_t ctrlId,
                                std::uint32_t* blockBytes)
{
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    // The block is an array of 8-byte heads, so that delete[] of the
    // pointer handed out releases it whole.
    auto allocate = [](std::uint32_t bytes) {
        const std::size_t heads = (static_cast<std::size_t>(bytes) + sizeof(HX_ENCL_LIST_EXT_HEADER) - 1) /
                                  sizeof(HX_ENCL_LIST_EXT_HEADER);
        return new (std::nothrow) HX_ENCL_LIST_EXT_HEADER[heads]();
    };
    auto ask = [&](HX_ENCL_LIST_EXT_HEADER* block, std::uint32_t bytes) {
        HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_GET_ENCL_LIST, ctrlId,
                                      reinterpret_cast<std::uint8_t*>(block), bytes);
        r.cmdParam_1b[0] = kExtendedList;
        return send(dp, r);
    };
    HX_ENCL_LIST_EXT_HEADER* block = allocate(ITU_ENCL_LIST_EXT_FIRST_BYTES);
    if (block == nullptr)
        return -1;
    int result = ask(block, ITU_ENCL_LIST_EXT_FIRST_BYTES);
    if (result != 0) {
        delete[] block;
        return result;
    }
    std::uint32_t bytes = ITU_ENCL_LIST_EXT_FIRST_BYTES;
    // (A list of several entries that claims no more than the first block
    // is handed out as it is; its walk stops within the block.)
    if (block->count > 1 && block->totalSize > ITU_ENCL_LIST_EXT_FIRST_BYTES) {
        const std::uint32_t totalSize = block->totalSize;
        delete[] block;
        block = allocate(totalSize);
        if (block == nullptr)
            return -1;
        block->totalSize = totalSize;
        result = ask(block, totalSize);
        if (result != 0) {
            delete[] block;
            return result;
        }
        bytes = totalSize;
    }
    *out = block;
    if (blockBytes != nullptr)
        *blockBytes = bytes;
    return 0;
}

int ITUtils::GetCLIEnclListFunc(int kind, std::uint32_t ctrlId, EnclRecord** out, std::uint32_t* count,
                                std::uint8_t removePartner)
{
    debugPrint(3, "Entering GetCLIEnclListFunc removePartner=%d", removePartner);
    if (out == nullptr || count == nullptr)
        return -1;
    *count = 0;
    std::unique_ptr<KR_CTRL_INFO> info(new (std::nothrow) KR_CTRL_INFO());
    if (!info)
        return -1;
    int result = getHxCtrlInfo(kind, ctrlId, info.get());
    if (result != 0)
        return result;
    const bool partnerIds = (info->adapterOperations[3] & kPartnerIdsBit) != 0;

    std::unique_ptr<HX_ENCL_LIST_BUFFER> plain;
    std::unique_ptr<HX_ENCL_LIST_EXT_HEADER[]> extended;
    std::vector<EnclView> entries;
    if ((info->enclosureFlags & kExtendedListBit) != 0) {
        HX_ENCL_LIST_EXT_HEADER* block = nullptr;
        std::uint32_t blockBytes = 0;
        result = GetEnclListFuncExt(kind, &block, ctrlId, &blockBytes);
        if (result != 0)
            return result;
        extended.reset(block);
        entries = extendedEntries(reinterpret_cast<std::uint8_t*>(block), blockBytes);
    } else {
        plain.reset(new (std::nothrow) HX_ENCL_LIST_BUFFER());
        if (!plain)
            return -1;
        result = GetEnclListFunc(kind, ctrlId, plain.get());
        if (result != 0)
            return result;
        entries = plainEntries(*plain);
    }

    if (removePartner == 1) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const EnclView& e = entries[i];
            debugPrint(3, "GetCLIEnclListFunc processing eDevID=%d connIdx=%d pos=%d", e.deviceId(),
                       e.connectorIndex(), e.position());
            if (e.deviceId() == kNoEnclosure) {
                debugPrint(3, "skipping enclID=%d Continuing.. ", e.deviceId());
                continue;
            }
            KrPdInfo pd;
            result = getPdInfo(kind, ctrlId, e.deviceId(), &pd, 1);
            if (result != 0) {
                debugPrint(3, "failed getting pdinfo, Exiting GetCLIEnclListFunc retCode=%d", result);
                return result;
            }
            if (pd.enclPartnerDevId == kNoEnclosure || !partnerIds)
                continue;
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const EnclView& p = entries[j];
                if (p.deviceId() != pd.enclPartnerDevId)
                    continue;
                const bool keepFirst = e.connectorIndex() != p.connectorIndex()
                                           ? e.connectorIndex() < p.connectorIndex()
                                           : e.deviceId() < p.deviceId();
                const EnclView& survivor = keepFirst ? e : p;
                const EnclView& removed = keepFirst ? p : e;
                survivor.addDrives(removed);
                debugPrint(3, "Removing partner enclID=%d ", removed.deviceId());
                removed.removeEnclosure();
                break;
            }
        }
    }

    std::uint32_t kept = 0;
    for (const EnclView& e : entries)
        if (e.deviceId() != kNoEnclosure)
            ++kept;
    auto* records = new (std::nothrow) EnclRecord[kept + 1]();
    if (records == nullptr)
        return -1;
    std::uint32_t n = 0;
    for (const EnclView& e : entries)
        if (e.deviceId() != kNoEnclosure)
            e.copyTo(records[n++]);
    *count = kept;
    *out = records;
    debugPrint(3, "Exiting GetCLIEnclListFunc enclCount=%d", kept);
    return 0;
}
