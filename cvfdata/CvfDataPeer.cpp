// CvfData: the target ids the peer controller of a high-availability pair
// uses, so that a new virtual drive does not take one of them.

#include <memory>

#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/TargetIdList.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpTargetIds = 0x03010100;
constexpr uint32_t kCtrlInfoSize = 2488;
constexpr size_t kMaxHaNodes = 1496;
constexpr uint8_t kPeerIds = 2;

} // namespace

bool CvfData::isTargetIdAlreadyUsedOnAnotherNode(uint8_t targetId)
{
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoSize]());
    if (sendDcmd(controller_, kOpCtrlInfo, Mailbox(), info.get(), kCtrlInfoSize) != 0 || info[kMaxHaNodes] < 2)
        return false;
    if (peerTargetIds_ == nullptr) {
        Mailbox mbox;
        mbox.b[0] = kPeerIds;
        uint8_t probe[kTargetIdListProbe] = {};
        if (sendDcmd(controller_, kOpTargetIds, mbox, probe, sizeof probe, kTargetIdListIds, nullptr) != 0)
            return false;
        const uint32_t count = le32(probe + kTargetIdListCount);
        if (count == 0)
            return false;
        // The size the firmware gives is used only when it holds the ids it
        // counts and no more ids than target ids exist.
        const uint32_t size = le32(probe);
        if (count > kTargetIdListMax || size < kTargetIdListIds + uint64_t(count) ||
            size > kTargetIdListIds + kTargetIdListMax) {
            modelDebug(4, "CvfData::isTargetIdAlreadyUsedOnAnotherNode peer list size %u count %u refused", size, count);
            return false;
        }
        peerTargetIds_ = new uint8_t[size]();
        peerTargetIdsSize_ = size;
        // The ids the answer's count names must have come.
        uint32_t answered = 0;
        if (sendDcmd(controller_, kOpTargetIds, mbox, peerTargetIds_, size, kTargetIdListIds, &answered) != 0 ||
            kTargetIdListIds + uint64_t(le32(peerTargetIds_ + kTargetIdListCount)) > answered) {
            delete[] peerTargetIds_;
            peerTargetIds_ = nullptr;
            peerTargetIdsSize_ = 0;
            return false;
        }
    }
    const uint64_t count = le32(peerTargetIds_ + kTargetIdListCount);
    for (uint64_t i = 0; i < count && kTargetIdListIds + i < peerTargetIdsSize_; ++i)
        if (peerTargetIds_[kTargetIdListIds + i] == targetId)
            return true;
    return false;
}

} // namespace quovarn
