#include "hadrix/core/HxOrdering.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// Little-endian keys, read byte by byte (records need not be aligned).
std::uint32_t key32(const std::uint8_t* record, std::size_t offset)
{
    const std::uint8_t* p = record + offset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t key16(const std::uint8_t* record, std::size_t offset)
{
    const std::uint8_t* p = record + offset;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

template <typename Key>
std::int32_t threeWay(Key a, Key b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

std::int32_t CompareDrvEvtSeqNum(const std::uint8_t* first, const std::uint8_t* second)
{
    return threeWay(key32(first, HX_DRV_EVENT_KEY_OFFSET), key32(second, HX_DRV_EVENT_KEY_OFFSET));
}

std::int32_t CompareFwLogSeqNum(const std::uint8_t* first, const std::uint8_t* second)
{
    return threeWay(key16(first, HX_FW_LOG_KEY_OFFSET), key16(second, HX_FW_LOG_KEY_OFFSET));
}

std::int32_t CompareEvtDetailSeqNum(const std::uint8_t* first, const std::uint8_t* second)
{
    return threeWay(key32(first, HX_EVT_DETAIL_KEY_OFFSET), key32(second, HX_EVT_DETAIL_KEY_OFFSET));
}

std::int32_t CompareSeqNum(const std::uint32_t* first, const std::uint32_t* second)
{
    return threeWay(*first, *second);
}

void SwapBytes16(std::uint16_t* value)
{
    *value = static_cast<std::uint16_t>((*value << 8) | (*value >> 8));
}

void CountElementStatus(std::uint8_t statusCode, HXElementStatusCounts& counts)
{
    if (statusCode >= 1 && statusCode <= 7)
        counts[statusCode - 1] = static_cast<std::uint16_t>(counts[statusCode - 1] + 1);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
