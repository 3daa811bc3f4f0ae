// The two-step read of a firmware target-id list.

#include "cvfdata/TargetIdList.h"

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "model/ModelDebug.h"

namespace quovarn {

int readTargetIdList(::Controller* controller, uint32_t opcode, uint8_t mailboxValue, uint8_t** list)
{
    if (list == nullptr)
        return -1;
    Mailbox mbox;
    mbox.b[0] = mailboxValue;
    uint8_t probe[kTargetIdListProbe] = {};
    // The list is as long as its ids: the probe takes its head, the second
    // read the ids its count names.
    int status = sendDcmd(controller, opcode, mbox, probe, 0, kTargetIdListIds, nullptr);
    if (status != 0)
        return status;
    const uint32_t count = le32(probe + kTargetIdListCount);
    if (count == 0) {
        auto* copy = new uint8_t[kTargetIdListProbe];
        std::memcpy(copy, probe, kTargetIdListProbe);
        *list = copy;
        return 0;
    }
    if (count > kTargetIdListMax) {
        modelDebug(4, "readTargetIdList opcode=0x%08x count %u is not believable", opcode, count);
        return -1;
    }
    const uint32_t length = count * 16;
    auto* buffer = new uint8_t[length]();
    uint32_t answered = 0;
    status = sendDcmd(controller, opcode, mbox, buffer, length, kTargetIdListIds, &answered);
    // The second answer's count must fit the bytes read.
    const uint64_t needed = kTargetIdListIds + uint64_t(le32(buffer + kTargetIdListCount));
    if (status == 0 && needed > length) {
        modelDebug(4, "readTargetIdList opcode=0x%08x list does not fit its buffer", opcode);
        status = -1;
    } else if (status == 0 && needed > answered) {
        modelDebug(4, "readTargetIdList opcode=0x%08x ids do not lie in the %u bytes answered", opcode, answered);
        status = shortAnswerFound();
    }
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    *list = buffer;
    return 0;
}

} // namespace quovarn
