#include "commands/pdstate/ITBiosPage2.h"

#include "commands/vdpd/ITVdCommon.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"

#include <cstring>
#include <memory>

namespace quovarn::hba {
namespace {

constexpr std::uint8_t kDcmdPassthru = 3;
constexpr std::size_t kWwidDigits = 16;

} // namespace

int transferBiosPage2(const HbaIdentity& hba, std::uint8_t action, BiosPage2& page)
{
    HadrixItDp* dp = flavourOf(hba.kind);
    if (dp == nullptr)
        return -1;
    auto transfer = std::make_unique<BiosPage2Transfer>();
    std::memset(transfer.get(), 0, sizeof *transfer);
    transfer->action = action;
    transfer->one = 1;
    transfer->pageLength = sizeof(BiosPage2);
    transfer->pageNumber = 2;
    transfer->pageType = 2;
    if (action == kPageActionWriteNvram)
        std::memcpy(&transfer->page, &page, sizeof page);

    hadrix::HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    input.dataTransferLength = sizeof *transfer;
    input.opcode = hadrix::KR_DCMD_SAS_CONFIG_PAGE;
    input.mbox[4] = 3; // byte 12: data both ways
    input.pData = reinterpret_cast<std::uint8_t*>(transfer.get());
    HX_LIB_REQUEST request = libRequest(hadrix::HX_PASSTHRU_CMD_TYPE, kDcmdPassthru, hba.ctrlId,
                                        reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    request.cmdParam_1b[0] = 1;
    const int result = send(dp, request);
    if (result == 0 && action == kPageActionReadCurrent)
        std::memcpy(&page, &transfer->page, sizeof page);
    return result;
}

bool volumeWwid(const HX_LD_INFO& info, std::uint64_t& wwid)
{
    // Sixteen digits and the terminator, within the record's field.
    if (strnlen(info.wwid, sizeof info.wwid) != kWwidDigits)
        return false;
    std::uint8_t bytes[8] = {};
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        const std::uint8_t high = ITUtils::hexCharValue(info.wwid[2 * i], 16);
        const std::uint8_t low = ITUtils::hexCharValue(info.wwid[2 * i + 1], 16);
        if (high == 255 || low == 255)
            return false;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    wwid = le64(bytes);
    return true;
}

int bootVolumeName(int kind, std::uint32_t ctrlId, std::uint8_t ctrl, std::uint64_t address, std::string& name)
{
    name.clear();
    auto list = std::make_unique<HX_LD_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    if (const int code = ITUtils::GetLdList(kind, ctrlId, list.get()); code != 0) {
        debugPrint(4, "hba::bootVolumeName GetLdList retCode=%d", code);
        return code;
    }
    const std::uint32_t count = list->count < hadrix::KR_MAX_LDS ? list->count : hadrix::KR_MAX_LDS;
    auto info = std::make_unique<HX_LD_INFO>();
    int unread = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::memset(info.get(), 0, sizeof *info);
        const std::uint8_t target = list->ld[i].targetId;
        if (const int code = ITUtils::getLdInfo(kind, ctrlId, target, info.get()); code != 0) {
            noteFirstFailure(unread, code);
            continue;
        }
        std::uint64_t wwid = 0;
        if (volumeWwid(*info, wwid) && wwid == address) {
            name = vdName(ctrl, target);
            return 0;
        }
    }
    return unread;
}

} // namespace quovarn::hba
