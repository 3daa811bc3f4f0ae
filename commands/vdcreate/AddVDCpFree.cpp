// A further virtual drive in a free segment of an existing drive group.

#include "commands/vdcreate/AddVDCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/UnConfiguredVd.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>

namespace quovarn {

using namespace vdcreate;
using parser::OptionQuery;

namespace {

// Requested sizes are counted in blocks of this many bytes. Dividing a drive's block size by it
// gives the scale factor, 8 for 4096-byte drives.
constexpr std::uint16_t kBlock = 512;

// A missing VD, or an id that is not a VdId, yields kNotGiven.
std::uint8_t targetIdOf(VirtualDisk* vd)
{
    auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    return id != nullptr ? id->getTargetId() : kNotGiven;
}

} // namespace

// Picks the segment for the new VD and returns 0, or reports code 3. *chosen must be null on
// entry, since the loop runs only while it is. The result points into the caller's list and lives
// no longer than that list.
int AddVDCp::chooseSegment(ArrayList<ArraySpaceInfo*>* segments, std::uint8_t afterTargetId, ArraySpaceInfo** chosen)
{
    const std::uint16_t n = segments->getCount();
    for (std::uint16_t i = 0; i < n && *chosen == nullptr; ++i) {
        ArraySpaceInfo* segment = segments->get(i);
        // With no VD to follow, the first segment without a VD is taken.
        if (afterTargetId == kNotGiven) {
            if (segment->getVd() == nullptr)
                *chosen = segment;
            continue;
        }
        // Looks for the segment of the named VD. If that is the last one, nothing follows it, and
        // the search ends with code 3.
        if (segment->getVd() == nullptr || targetIdOf(segment->getVd()) != afterTargetId || i + 1 >= n)
            continue;
        // Only the segment directly behind the VD counts. For segments VD 0, VD 1, free: after VD
        // 0 is refused because VD 1 follows, while after VD 1 picks the free one.
        if (segments->get(i + 1)->getVd() != nullptr)
            return reportResult(3, templateText(43), true, false);
        *chosen = segments->get(i + 1);
    }
    return *chosen == nullptr ? reportResult(3, "", true, false) : 0;
}

// Builds freeSpaceVd step by step and commits it. The two space lists belong to this method and
// are released on each way out; the VD id goes to the caller through newVd or is deleted.
int AddVDCp::cfgOnFreeSpace(CpController* controller, DiskGroup* dg, VdIdCvf** newVd, std::uint8_t sizeIndex,
                            std::uint8_t afterTargetId, CmdObject* command)
{
    debugPrint(3, "Entering AddVDCp::cfgOnFreeSpace");
    if (command == nullptr || dg == nullptr)
        return -1;
    // Cleared before the first check that can report an error, so the caller finds null there
    // unless the commit succeeded.
    if (newVd != nullptr)
        *newVd = nullptr;
    ArrayList<Array*>* arrays = nullptr;
    int code = dg->getArrayList(&arrays);
    if (code != 0)
        return reportResult(code, "", true, false);
    if (arrays == nullptr)
        return reportResult(3, "", true, false);
    if (arrays->getCount() == 0 || arrays->get(0) == nullptr)
        return reportResult(-1, "", true, false);
    Array* first = arrays->get(0);
    ArrayList<ArraySpaceInfo*>* segments = nullptr;
    // The list is released on this path too, as the call may have filled it before failing.
    if ((code = first->getSpaceUsageInfo(&segments)) != 0) {
        deleteSpaceInfoList(segments);
        return reportResult(code, "", true, false);
    }
    if (segments == nullptr)
        return reportResult(3, "", true, false);
    ArraySpaceInfo* chosen = nullptr;
    if ((code = chooseSegment(segments, afterTargetId, &chosen)) != 0) {
        deleteSpaceInfoList(segments);
        return code;
    }
    // An object left over from an earlier call is dropped before the field is overwritten.
    delete freeSpaceVd;
    freeSpaceVd = UnCfgdVdOnFreeSpOnPd::create(controller->getController(), dg);
    if (freeSpaceVd == nullptr) {
        deleteSpaceInfoList(segments);
        return reportResult(-1, templateText(2), true, false);
    }
    ArrayList<ArraySpaceInfo*>* freeList = nullptr;
    freeSpaceVd->getFreeSpaceList(&freeList);
    ArraySpaceInfo* match = nullptr;
    // The chosen segment comes from the array, while the free list comes from the VD object. The
    // entries are therefore compared with isEqual and not by pointer, and the VD is given the
    // entry of its own list.
    for (std::uint16_t i = 0; freeList != nullptr && i < freeList->getCount() && match == nullptr; ++i)
        if (freeList->get(i)->isEqual(chosen))
            match = freeList->get(i);
    std::uint16_t bs = 0;
    if (match == nullptr)
        code = reportResult(3, "", true, false);
    else
        code = freeSpaceChecks(command, match, first, &bs);
    // Each step runs only if the one before returned 0, and all failures share the cleanup below.
    // freeSpaceChecks must come first: it selects the segment and reads the block size that the
    // size step needs.
    if (code == 0)
        code = freeSpaceSize(command, sizeIndex, bs);
    if (code == 0)
        code = freeSpacePolicies(command, bs);
    if (code != 0) {
        delete freeSpaceVd;
        freeSpaceVd = nullptr;
        deleteSpaceInfoList(freeList);
        deleteSpaceInfoList(segments);
        return code;
    }

    code = manager_->commitConfig(freeSpaceVd);
    VdIdCvf* id = nullptr;
    freeSpaceVd->getVdId(&id);
    std::string message;
    if (code == 0 && newVd != nullptr) {
        *newVd = id;
        // The VD already exists at this point. If joining the cache pool fails, the result is -3,
        // but *newVd still carries the id.
        if (id != nullptr && given(options(command), parser::TOKEN_CACHEVD) &&
            associateVDToCachePool(controller, id->getTargetId()) != 0) {
            code = -3;
            message = templateText(34);
        }
    } else {
        delete id;
    }
    // The VD object goes before freeList, because setFreeSpace gave it an entry of that list.
    delete freeSpaceVd;
    freeSpaceVd = nullptr;
    deleteSpaceInfoList(freeList);
    deleteSpaceInfoList(segments);
    return reportResult(code, message, true, false);
}

// Tests whether the segment suits the request and sets it on freeSpaceVd. *blockSize is written
// only if the first array yields a drive; otherwise it keeps the caller's 0, which freeSpaceSize
// treats as no scaling.
int AddVDCp::freeSpaceChecks(CmdObject* command, ArraySpaceInfo* segment, Array* first, std::uint16_t* blockSize)
{
    const OptionQuery q = options(command);
    ArrayList<std::uint8_t>* levels = nullptr;
    freeSpaceVd->getPossibleRaidLevels(&levels, 0);
    if (levels == nullptr)
        return reportResult(30, "Invalid RAID level", true, false);
    bool allowed = false;
    for (std::uint16_t i = 0; i < levels->getCount(); ++i)
        allowed = allowed || levels->get(i) == raidLevel;
    delete levels;
    if (!allowed)
        return reportResult(11, "some of the CFG resources conflict with each other or the current config.", true,
                            false);
    freeSpaceVd->setFreeSpace(segment);
    std::uint8_t encryption = 0;
    freeSpaceVd->getArrayEncryptionType(&encryption);
    // Both sides are reduced to 0 or 1, so any nonzero encryption type matches the SED option. It
    // must agree both ways: an encrypted array without the option is refused as well.
    if ((given(q, parser::TOKEN_SED) ? 1 : 0) != (encryption != 0 ? 1 : 0))
        return reportResult(-1, "Encryption type mismatch", true, false);
    int code = applyFeatureSettings(command, freeSpaceVd, true);
    if (code != 0)
        return code;
    if (stripErrCode != 0)
        return reportResult(stripErrCode, "Invalid strip size", true, false);
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (first->getPdList(&pds) == 0 && pds != nullptr && pds->getCount() > 0 && pds->get(0) != nullptr)
        pds->get(0)->getBlockSize(blockSize);
    if (stripSize != kNotGiven)
        freeSpaceVd->setStrpSz(stripSize);
    return 0;
}

// Sizes inside freeSpaceVd are in the drives' own blocks, while the option is in 512-byte blocks.
int AddVDCp::freeSpaceSize(CmdObject* command, std::uint8_t sizeIndex, std::uint16_t blockSize)
{
    const OptionQuery q = options(command);
    std::uint64_t available = 0;
    freeSpaceVd->getMaxVdSize(&available);
    parser::KeyValue* option = q.getKeyValue(parser::TOKEN_SIZE, sizeIndex);
    const bool remaining = option != nullptr && option->getValue() == "REMAINING";
    std::uint64_t requested = 0;
    if (remaining) {
        requested = available;
        // The row shows the size in 512-byte blocks, whatever the drives' blocks.
        const std::uint64_t blocks = blockSize / kBlock != 0 ? available * (blockSize / kBlock) : available;
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(blocks));
        // The word REMAINING is replaced by a number in the command itself, so later readers of
        // this option find a size.
        option->setValue(text);
    } else if (option != nullptr) {
        requested = static_cast<std::uint64_t>(parser::getKeyValueLong(option));
        // On 4096-byte drives a request of 2097152 becomes 2097152 / 8 = 262144. The test avoids a
        // division by zero when the block size is unknown.
        if (requested != 0 && blockSize / kBlock != 0)
            requested /= blockSize / kBlock;
    }
    freeSpaceVd->setSSCD(isSscd);
    parser::KeyValue* name = q.getKeyValue(parser::TOKEN_NAME, sizeIndex);
    freeSpaceVd->setName(name != nullptr ? name->getValueCStr() : "");
    std::uint64_t configurable = 0;
    // A missing or zero size means the whole segment, just like REMAINING.
    if (remaining || requested == 0) {
        freeSpaceVd->setSize(available);
        freeSpaceVd->getConfigurableSize(&configurable);
    } else {
        freeSpaceVd->setSize(requested);
        freeSpaceVd->getConfigurableSize(&configurable);
        // The limit is applied to the size the object would really configure, not to the number
        // requested.
        if (configurable > available)
            return reportResult(13, "Insufficient space.", true, false);
    }
    freeSpaceVd->setSize(configurable);
    return 0;
}

// Policies the user did not give keep the values of the VD object, unlike in applyNewSettings,
// which writes them regardless. The I/O policy and the access flag are written in both.
int AddVDCp::freeSpacePolicies(CmdObject* command, std::uint16_t blockSize)
{
    const OptionQuery q = options(command);
    if (writePolicy != kNotGiven)
        freeSpaceVd->setWritePolicy(writePolicy);
    if (readPolicy != kNotGiven)
        freeSpaceVd->setReadPolicy(readPolicy);
    if (diskCachePolicy != kNotGiven)
        freeSpaceVd->setDiskCachePolicy(diskCachePolicy);
    if (wrCacheBadBbu != kNotGiven)
        freeSpaceVd->setWriteCacheBadBBU(wrCacheBadBbu);
    freeSpaceVd->setIoPolicy(ioPolicy);
    freeSpaceVd->setNonShared(exclusiveAccess);
    Adapter* adapter = nullptr;
    manager_->getAdapter(&adapter);
    bool blocked = false;
    const int code = adapter != nullptr ? adapter->isBlockSSDWriteCacheChange(&blocked) : -1;
    if (code != 0)
        return reportResult(code, "Failed to get the Controller properties.", true, false);
    // This must follow the user's disk cache policy above, because it overrides it.
    if (blocked && oemValue != 7 && oemValue != 9 && anySSD != 0)
        freeSpaceVd->setDiskCachePolicy(0);
    // The spare list belongs to the VD object, and validatenCreateSpareList appends to it
    // directly. The test for a spareCount of 0 keeps the spares from being added twice.
    if (given(q, parser::TOKEN_HOTSPARE) && spareCount == 0) {
        freeSpaceVd->getPdList(&sparePdList);
        const int spares = validatenCreateSpareList(cp_, command, blockSize);
        if (spares != 0)
            return spares;
        freeSpaceVd->setSpareCount(spareCount);
    }
    return applyReuseTargetId(command, freeSpaceVd);
}

} // namespace quovarn
