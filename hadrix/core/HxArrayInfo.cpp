// Request 4/8, the array information record, answered from the controller's
// configuration read whole for every call.

#include "hadrix/core/HxArrayInfo.h"

#include <cstring>
#include <new>
#include <vector>

#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Looks up one array by its reference in a configuration record laid out as a header, the array
// records and then the logical drive records. The request handler checks the caller's buffer,
// fetches the record in two steps (size, then bytes) and leaves the parsing to FillArrayInfo,
// which needs no controller. The spans of a logical drive start at byte 64 of its record, so (256
// - 64) / 24 = 8 of them fit.
constexpr std::size_t kSpansAt = 64;
constexpr std::size_t kSpanBytes = 24;
constexpr std::size_t kMaxSpans = (HX_CONFIG_LD_BYTES - kSpansAt) / kSpanBytes;

// Copies the bytes out because a field at p + at need not be aligned for T; the caller makes sure
// that sizeof(T) bytes lie there.
template <typename T>
T readAt(const std::uint8_t* p, std::size_t at)
{
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

std::uint32_t getArrayInfo(HX_LIB_REQUEST* r)
{
    if (r->dataSize < sizeof(HX_ARRAY_INFO))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    auto* info = reinterpret_cast<HX_ARRAY_INFO*>(r->pData);
    // Cleared before the controller is asked, so a failed read leaves zeros in the caller's
    // buffer.
    std::memset(info, 0, sizeof *info);
    std::uint32_t size = 0;
    std::uint32_t rval = GetConfigSize(r->ctrlId, &size);
    if (rval != HX_SUCCESS)
        return rval;
    std::vector<std::uint8_t> config;
    try {
        config.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return HX_ERR_MEMORY_ALLOC;
    }
    rval = ReadConfigData(r->ctrlId, size, config.data());
    if (rval != HX_SUCCESS)
        return rval;
    // A reference that matches no array record is no error: array and totalBlocks then stay zero.
    FillArrayInfo(config.data(), config.size(), r->targetId, info);
    return HX_SUCCESS;
}

} // namespace

void FillArrayInfo(const std::uint8_t* config, std::size_t size, std::uint16_t arrayRef, HX_ARRAY_INFO* info)
{
    std::memset(info, 0, sizeof *info);
    if (size < HX_CONFIG_HEADER_BYTES)
        return;
    // Only the records that lie wholly within the bytes read are looked at.
    const std::size_t body = size - HX_CONFIG_HEADER_BYTES;
    std::size_t arrays = readAt<std::uint16_t>(config, 4);
    if (arrays > body / HX_CONFIG_ARRAY_BYTES)
        arrays = body / HX_CONFIG_ARRAY_BYTES;
    std::size_t lds = readAt<std::uint16_t>(config, 8);
    // With 1120 bytes and 2 arrays, 1088 - 576 = 512 bytes remain, room for 2 logical drives
    // whatever the header counts.
    const std::size_t ldRoom = (body - arrays * HX_CONFIG_ARRAY_BYTES) / HX_CONFIG_LD_BYTES;
    if (lds > ldRoom)
        lds = ldRoom;

    // Every array record is searched: the configuration holds one array per
    // volume, so the reference need not be the first.
    for (std::size_t a = 0; a < arrays; ++a) {
        const std::uint8_t* array = config + HX_CONFIG_HEADER_BYTES + a * HX_CONFIG_ARRAY_BYTES;
        if (readAt<std::uint16_t>(array, 10) == arrayRef) {
            std::memcpy(info->array, array, HX_CONFIG_ARRAY_BYTES);
            // Widened first so that the product is formed in 64 bits: 4 drives of 1000 blocks give
            // 4000.
            info->totalBlocks = static_cast<std::uint64_t>(array[8]) * readAt<std::uint64_t>(array, 0);
            break;
        }
    }

    const std::uint8_t* ldRecords = config + HX_CONFIG_HEADER_BYTES + arrays * HX_CONFIG_ARRAY_BYTES;
    // The test on ldCount keeps the writes within info->ld.
    for (std::size_t l = 0; l < lds && info->ldCount < HX_ARRAY_INFO_MAX_LDS; ++l) {
        const std::uint8_t* ld = ldRecords + l * HX_CONFIG_LD_BYTES;
        const std::size_t depth = ld[37] < kMaxSpans ? ld[37] : kMaxSpans;
        for (std::size_t s = 0; s < depth; ++s) {
            const std::uint8_t* span = ld + kSpansAt + s * kSpanBytes;
            if (readAt<std::uint16_t>(span, 16) != arrayRef)
                continue;
            const std::uint64_t blocks = readAt<std::uint64_t>(span, 8);
            info->usedBlocks += static_cast<std::uint64_t>(ld[36]) * blocks;
            HX_ARRAY_INFO_LD& entry = info->ld[info->ldCount++];
            entry.targetId = ld[0];
            entry.raidLevel = ld[32];
            entry.startBlock = readAt<std::uint64_t>(span, 0);
            entry.numBlocks = blocks;
            // The first matching span ends the search, so a logical drive is listed at most once.
            break;
        }
    }
}

void RegisterArrayInfoHandlers(HXDispatchTable& table)
{
    if (!kIsIT)
        table.install(HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, getArrayInfo);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
