#include "hadrix/enclosures/HxEnclList.h"

#include <cstring>

#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// First cut: no enclosure has slots yet.
std::uint32_t GetEnclSlotCount(std::uint32_t, std::uint16_t, const HX_ENCL_CONFIG*, std::uint8_t* slotOffsetFound,
                               std::uint16_t* slotOffset, std::uint16_t*, std::uint16_t, const HX_ENCL_PD_LIST*)
{
    if (slotOffsetFound != nullptr)
        *slotOffsetFound = 0;
    if (slotOffset != nullptr)
        *slotOffset = 0xFFFF;
    return 0;
}

std::uint32_t GetEnclListFunc(std::uint32_t, HX_ENCL_LIST* list)
{
    if (list == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(list, 0, sizeof *list);
    return 0;
}

std::uint32_t GetEnclListFuncExt(std::uint32_t, HX_LIB_REQUEST* lplcp)
{
    HX_ENCL_LIST_EXT head{HX_ENCL_LIST_EXT_MIN, 0};
    std::uint8_t block[HX_ENCL_LIST_EXT_MIN] = {};
    std::memcpy(block, &head, sizeof head);
    std::memcpy(lplcp->pData, block, lplcp->dataSize < sizeof block ? lplcp->dataSize : sizeof block);
    return 0;
}

std::uint32_t GetEnclList(HX_LIB_REQUEST*) { return HX_ERR_NOT_SUPPORTED; }

void RegisterEnclListHandlers(HXDispatchTable&) {}

} // namespace quovarn::hadrix::HX_FLAVOUR
