// Lumatier: the SSD cache VD of the create command, and the cache pool
// (the VDs a cache VD serves), read whole, changed and written whole.

#include "commands/vdcreate/AddVDCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/UnConfiguredVd.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quovarn {

using namespace vdcreate;
using parser::OptionQuery;

namespace {

constexpr std::size_t kMaxRowSize = 32;
constexpr std::uint32_t kPoolReadUnit = 16; // the second read holds 16 bytes per VD
constexpr std::uint32_t kMaxPoolIds = 255;
// A VD option value of 500 lies outside the 0 to 255 range of a target id, so it cannot be
// confused with a named VD. assignVds compares it as an int, before any value is narrowed to 8
// bits.
constexpr int kAllVds = 500;

// The cache-pool record; the target ids follow, then four zero bytes.
#pragma pack(push, 1)
struct CachePoolHead {
    // Counts the whole record: 11 bytes of head, the ids and 4 trailing zero bytes. Three ids give
    // 18.
    std::uint32_t length; // ids + 15
    std::uint32_t count;
    std::uint8_t reserved[3];
};
#pragma pack(pop)
// The ids start right behind the head, at byte 11. Without the packing the struct would be padded
// to 12 bytes, and both reading and writing would be off by one.
static_assert(sizeof(CachePoolHead) == 11, "cache-pool head");
static_assert(offsetof(CachePoolHead, count) == 4, "cache-pool count");
constexpr std::uint32_t kPoolTrailer = 4;

// Assembles the value byte by byte, so neither the alignment of p nor the byte order of the host
// matters. The bytes 05 01 00 00 give 261.
std::uint32_t le32At(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Returns 255 when there is no VD or when its id is not a VdId; assignVds uses the same value for
// "no cache VD found".
std::uint8_t targetIdOf(VirtualDisk* vd)
{
    auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    return id != nullptr ? id->getTargetId() : 255;
}

// Position of the first match, or -1. Callers must rule out -1 before they use the result as an
// index.
int indexOf(ArrayList<unsigned char>& ids, std::uint8_t id)
{
    for (std::uint16_t i = 0; i < ids.getCount(); ++i)
        if (ids.get(i) == id)
            return i;
    return -1;
}

} // namespace

// Empty property and value texts become "-", and the message is dropped when code is 0, so a
// successful row shows "Success", 0 and "-" whatever message was passed.
void AddVDCp::fillVdPropertyRow(std::uint8_t targetId, const std::string& property, const std::string& value, int code,
                                const std::string& message, json::Object& row)
{
    row[vdWord()] = json::TrivialType_T<long>(targetId);
    row["Property"] = json::TrivialType_T<std::string>(property.empty() ? "-" : property);
    row["Value"] = json::TrivialType_T<std::string>(value.empty() ? "-" : value);
    row["Status"] = json::TrivialType_T<std::string>(code == 0 ? "Success" : "Failed");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(code == 0 ? "-" : message);
}

// Runs the cache VD creation in three stages: checks that change nothing on the controller,
// configSSSCD to build and commit the VD, then assignVds if VDs were named. It relies on manager_,
// userPdListListPtr_, allSSDs, raidLevel and writePolicy being set beforehand.
int AddVDCp::processcc(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering AddVDCp::processcc");
    const OptionQuery q = options(command);
    detailedOnSuccess = true;
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    // Both flags start as false, so if the adapter leaves them alone the command ends as not
    // supported.
    bool supported = false, full = false;
    adapter->checkSSCSize(&supported, &full);
    if (!supported)
        return reportResult(-1, "Lumatier is not supported", true, false);
    if (full)
        return reportResult(-1, "Maximum Lumatier size is already configured", true, false);
    bool pi = false;
    int code = adapter->isPISupported(&pi);
    if (code != 0)
        return reportResult(code, "", true, false);
    if (q.getTokenCount(parser::TOKEN_PI) == 1 && !pi) {
        std::memset(messageBuffer, 0, sizeof messageBuffer);
        std::snprintf(messageBuffer, sizeof messageBuffer, "Controller does not support %s.", protectionWord());
        return reportResult(-1, messageBuffer, true, false);
    }
    if (!given(q, parser::TOKEN_DG))
        return -1;
    bool writeBack = false;
    adapter->isSSCWriteBackEnabled(&writeBack);
    // Write policy 0 is treated as write back here, and is refused unless the adapter reports
    // write back as enabled for the cache.
    if (writePolicy == 0 && !writeBack)
        return reportResult(-1, "Lumatier doesn't support WriteBack Mode", true, false);
    if (allSSDs == 0)
        return reportResult(-1, "Some of the PDs specified are not SSD", true, false);
    DiskGroup* dg = nullptr;
    if (manager_->validatePdLists(userPdListListPtr_, &dg, 255) != 0)
        return reportResult(-1, "", true, false);
    // No drive group came back for the drives, so the rules for unconfigured drives apply.
    // freshPdsAllowed has already reported its refusal, hence the plain return.
    if (dg == nullptr && (code = freshPdsAllowed()) != 0)
        return code;
    code = configSSSCD(controller, command);
    if (code == -2)
        return reportResult(-2, "Failed while adding config to OS", true, false);
    if (code != 0)
        return reportResult(code, "", true, false);
    // The cache VD is already committed at this point. A failure while assigning VDs changes the
    // command's result but does not remove the cache VD.
    if (given(q, parser::TOKEN_OBJ_VD))
        code = assignVds(controller, command);
    return reportResult(code, "", true, false);
}

// Has two ways of working. For "all", each VD that is not a cache VD goes through
// associateVDToCachePool, without rows, and the loop ends at the first failure. Named VDs go
// through enblDsblSSDCaching, each with its own row, and a failure does not stop the rest.
int AddVDCp::assignVds(CpController* controller, CmdObject* command)
{
    const OptionQuery q = options(command);
    manager_->refresh();
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (sortedVds(&vds) != 0)
        return reportResult(-1, "", true, false);
    int code = 0;
    if (intOption(q, parser::TOKEN_OBJ_VD) == kAllVds) {
        std::uint8_t count = 0;
        manager_->getVdCount(&count);
        // Bounded by both the manager's count and the length of the copied list, so a difference
        // between the two cannot lead to a read past the end.
        for (std::uint16_t i = 0; i < count && i < vds->getCount() && code == 0; ++i)
            if (vds->get(i)->isVdSSCD() != 1)
                code = associateVDToCachePool(controller, targetIdOf(vds->get(i)));
        delete vds;
        return code;
    }
    // 255 means that no cache VD has been found yet; the search ends at the first one that
    // supplies another id.
    std::uint8_t cacheTarget = 255;
    std::string failureText;
    for (std::uint16_t i = 0; i < vds->getCount() && cacheTarget == 255; ++i)
        if (vds->get(i)->isVdSSCD() == 1)
            cacheTarget = targetIdOf(vds->get(i));
    delete vds;
    // Every named VD is tried; the first that fails gives the command's
    // code (and, through the error it recorded, its text).
    for (int i = 0; i < q.getTokenCount(parser::TOKEN_OBJ_VD); ++i) {
        const auto target = static_cast<std::uint8_t>(intOption(q, parser::TOKEN_OBJ_VD, i));
        const int status = enblDsblSSDCaching(target, true, controller, cacheTarget);
        // The text is copied at once because the attempt for the next VD can replace the
        // description.
        std::string message = status != 0 ? *descriptionText : std::string();
        if (status != 0 && message.empty())
            message = "Failed to enable SSD caching";
        json::Object row;
        fillVdPropertyRow(target, "SSDCaching", "On", status, message, row);
        detailedStatus->Insert(json::UnknownElement(row));
        // With statuses 0, 5 and 7 for three VDs, the command ends with 5 and the second VD's
        // message, while all three rows are kept.
        if (status != 0 && code == 0) {
            code = status;
            failureText = message;
        }
    }
    // Sets the first failure again, since a later attempt may have left a different error behind.
    if (code != 0)
        setError(code, failureText);
    return code;
}

// Fills freshPdVd step by step and commits it: level, write policy and drives per span first, then
// the spans, then the size derived from them, and finally the cache mark and the target id.
// Returns 0, or the code of the step that failed.
int AddVDCp::configSSSCD(CpController* controller, CmdObject* command)
{
    const OptionQuery q = options(command);
    if (!given(q, parser::TOKEN_DG))
        return reportResult(-1, "", true, false);
    Adapter* adapter = nullptr;
    manager_->getAdapter(&adapter);
    std::uint16_t maxGiB = 0;
    adapter->getMaxConfigurableSSCSize(&maxGiB);
    std::uint64_t maxBlocks = 0;
    sizeToBlocks(2, maxGiB, 0, 0, &maxBlocks);
    bool writeBack = false, raid5 = false;
    adapter->isSSCWriteBackEnabled(&writeBack);
    adapter->isSSCSupportRaid5(&raid5);
    // For a cache VD the drive group option's number is taken as the count of drives per span.
    const std::uint8_t perSpan = static_cast<std::uint8_t>(intOption(q, parser::TOKEN_DG));
    std::uint8_t minimum = 0, maximum = 0;
    int code = adapter->getMinPdPerSpan(&minimum, raidLevel);
    if (code == 0)
        code = adapter->getMaxPdPerSpan(&maximum, raidLevel);
    if (code != 0)
        return code;
    // Both limits are inclusive and depend on the RAID level. With a minimum of 2 and a maximum of
    // 32, a value of 1 or 33 is refused.
    if (perSpan > maximum || perSpan < minimum) {
        std::snprintf(sizeMsgBuf, sizeof sizeMsgBuf, "Cannot create configuration with %d drive(s)", perSpan);
        return reportResult(-1, sizeMsgBuf, true, false);
    }
    // Any VD object left from before is released first, because the pointer is overwritten on the
    // next line.
    releaseFreshVd();
    freshPdVd = UnCfgdVdOnFreshPd::create(controller->getController());
    if (freshPdVd == nullptr)
        return reportResult(-1, templateText(16), true, false);
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    freshPdVd->getConfigurablePdList(&candidates);
    // RAID 0 is accepted in either case. RAID 1 needs write back, and RAID 5 needs both write back
    // and the adapter's RAID 5 flag; without write back, RAID 1 and 5 are refused.
    const bool levelAllowed = writeBack ? (raidLevel == kRaid0 || raidLevel == kRaid1 || (raidLevel == kRaid5 && raid5))
                                        : raidLevel == kRaid0;
    if (!levelAllowed)
        return reportResult(-1, "Unsupported RAID level", true, false);
    freshPdVd->setRaidLevel(raidLevel);
    freshPdVd->setWritePolicy(writePolicy);
    freshPdVd->setPdPerSpan(perSpan);
    if ((code = buildCacheSpans(command)) != 0)
        return code;
    parser::KeyValue* name = q.getKeyValue(parser::TOKEN_NAME, 0);
    if (name != nullptr)
        freshPdVd->setName(name->getValueCStr());
    // The largest size is asked for only now, when the level and the spans are in the object.
    // cacheSizeLimit then cuts it to what the controller still has room for.
    std::uint64_t largest = 0;
    freshPdVd->getMaxVdSize(&largest);
    std::uint64_t size = 0;
    if ((code = cacheSizeLimit(adapter, largest, maxBlocks, &size)) != 0)
        return code;
    freshPdVd->setSize(size);
    // The wanted size is set before the configurable size is queried, and the answer then replaces
    // it. Starting from size keeps the wanted value if the call writes nothing.
    std::uint64_t configurable = size;
    freshPdVd->getConfigurableSize(&configurable);
    freshPdVd->setSize(configurable);
    freshPdVd->setSSCD(1);
    if ((code = applyReuseTargetId(command, freshPdVd)) != 0)
        return code;
    code = manager_->commitConfig(freshPdVd);
    // The id has to be fetched before releaseFreshVd gives up the object. It serves only as proof
    // that a VD was made and is deleted here; when it is missing, code 3 is reported in place of
    // the commit's code.
    VdIdCvf* id = nullptr;
    freshPdVd->getVdId(&id);
    releaseFreshVd();
    if (id == nullptr)
        return reportResult(3, "", true, false);
    delete id;
    return code;
}

// Copies the user's drive lists into the fresh VD, checking each drive against it on the way.
// Every drive of every span must be accepted; otherwise the whole configuration is refused.
int AddVDCp::buildCacheSpans(CmdObject* command)
{
    const OptionQuery q = options(command);
    // The fresh VD and copiedSpans_ refer to this same list, so each span added below is part of
    // the VD at once.
    copiedSpans_ = new ArrayList<ArrayList<PhysicalDevice*>*>(1);
    *freshPdVd->getSpanPdLists() = copiedSpans_;
    bool complete = true;
    for (std::uint16_t s = 0; complete && s < userPdListListPtr_->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* user = userPdListListPtr_->get(s);
        // 32 drives in a span pass, 33 are refused.
        if (user->getCount() > kMaxRowSize)
            return reportResult(-1, "Can't Configure more than Max Row Size", true, false);
        auto* span = new ArrayList<PhysicalDevice*>(user->getCount());
        PhysicalDevice* last = nullptr;
        // Stops at the first drive that the VD does not accept, which leaves the span shorter than
        // the user's list. That difference in length is how the refusal is noticed after the loop.
        for (std::uint16_t k = 0; k < user->getCount(); ++k) {
            last = user->get(k);
            std::uint16_t secured = 0;
            last->getPDSecuredState(&secured);
            if (!freshPdVd->isPdMixAllowed(last) || !freshPdVd->canAddPdToSpan(last))
                break;
            span->add(last);
        }
        if (given(q, parser::TOKEN_PI) && last != nullptr) {
            std::uint16_t eligible = 0;
            if (last->isPDPIEligibile(&eligible) != 0) {
                // Until it is added to copiedSpans_ the span belongs to this function, so each
                // early return from here on must delete it.
                delete span;
                return reportResult(-1, "", true, false);
            }
            if (eligible == 0) {
                delete span;
                std::memset(messageBuffer, 0, sizeof messageBuffer);
                std::snprintf(messageBuffer, sizeof messageBuffer, "PD Doesn't support %s.", protectionWord());
                return reportResult(-1, messageBuffer, true, false);
            }
        }
        // If the third of four drives is refused, the span holds 2, not 4, and the outer loop
        // ends. The short span is still added, so it is held by the list rather than lost.
        complete = span->getCount() == user->getCount();
        copiedSpans_->add(span);
    }
    if (complete)
        return 0;
    releaseFreshVd();
    return reportResult(-1, "Some of the specified drives cannot be used for configuration", true, false);
}

// Chooses the size in blocks. Without extended size support, or when the configured usage is 0, it
// is the largest possible size. When the current cache size is 0, it is capped at maxBlocks, and
// otherwise at what is left of maxBlocks. With largest 1000, maxBlocks 1500 and 800 used, the
// result is 700.
int AddVDCp::cacheSizeLimit(Adapter* adapter, std::uint64_t largest, std::uint64_t maxBlocks, std::uint64_t* size)
{
    std::uint16_t currentGiB = 0;
    adapter->getCurrentSSCSize(&currentGiB);
    if (adapter->isSupportExtendedSSCSize() == 0) {
        *size = largest;
        return 0;
    }
    if (currentGiB == 0) {
        *size = largest < maxBlocks ? largest : maxBlocks;
        return 0;
    }
    std::uint64_t used = 0;
    if (adapter->getCurrentConfigSSCSize(&used) != 0)
        return reportResult(-1, "Not able to read config information", true, false);
    if (used == 0) {
        *size = largest;
        return 0;
    }
    // The comparison keeps the unsigned subtraction from wrapping: with 1600 of 1500 blocks used,
    // 0 is left instead of a huge number.
    const std::uint64_t left = maxBlocks > used ? maxBlocks - used : 0;
    *size = largest < left ? largest : left;
    return 0;
}

// Sorts a copy, so the manager's own list keeps its order. On failure *vds is not written and the
// caller has nothing to delete.
int AddVDCp::sortedVds(ArrayList<VirtualDisk*>** vds)
{
    ArrayList<VirtualDisk*>* list = nullptr;
    if (manager_->getVdList(&list) != 0 || list == nullptr)
        return -1;
    *vds = new ArrayList<VirtualDisk*>(*list);
    manager_->sortVdList(*vds);
    return 0;
}

// Turns the firmware record into a list of target ids that the caller must delete. On failure the
// error is already reported and *ids is left untouched.
int AddVDCp::readCachePool(Adapter* adapter, std::uint8_t cacheTargetId, ArrayList<unsigned char>** ids)
{
    std::uint8_t* record = nullptr;
    // Only the low 8 bits of the result are kept, so -1 is reported as 255.
    const int status = static_cast<std::uint8_t>(adapter->getSscdTargetIds(&record, cacheTargetId));
    if (status != 0) {
        delete[] record;
        return reportResult(status, "", true, false);
    }
    if (record == nullptr)
        return reportResult(-1, "", true, false);
    // The list is used only as far as the reads brought it.
    const std::uint32_t count = le32At(record + offsetof(CachePoolHead, count));
    // Works out how many bytes the record holds: 48 for 3 ids, of which 14 are needed, and 16 for
    // an empty pool. A huge count could wrap this product, but the limit of 255 tested next
    // rejects it before any id is read.
    const std::uint32_t read = count == 0 ? kPoolReadUnit : count * kPoolReadUnit;
    if (count > kMaxPoolIds || sizeof(CachePoolHead) + count > read) {
        delete[] record;
        return reportResult(-1, "", true, false);
    }
    auto* list = new ArrayList<unsigned char>(4);
    for (std::uint32_t i = 0; i < count; ++i)
        list->add(record[sizeof(CachePoolHead) + i]);
    delete[] record;
    *ids = list;
    return 0;
}

// Builds the complete record, so the ids passed in replace the pool rather than add to it. Returns
// the low 8 bits of the adapter's result and reports nothing; the callers do that.
int AddVDCp::writeCachePool(Adapter* adapter, ArrayList<unsigned char>& ids)
{
    const std::uint32_t length = ids.getCount() + sizeof(CachePoolHead) + kPoolTrailer;
    // Filling with zeros up front supplies the reserved bytes and the trailer, which are not
    // written again below.
    std::vector<std::uint8_t> record(length, 0);
    // Stores length and count with the lowest byte first, the order in which le32At reads them
    // back. For 3 ids the first byte is 18 and the next three are 0.
    for (int i = 0; i < 4; ++i) {
        record[i] = static_cast<std::uint8_t>(length >> (8 * i));
        record[offsetof(CachePoolHead, count) + i] = static_cast<std::uint8_t>(ids.getCount() >> (8 * i));
    }
    for (std::uint16_t i = 0; i < ids.getCount(); ++i)
        record[sizeof(CachePoolHead) + i] = ids.get(i);
    return static_cast<std::uint8_t>(adapter->setSscdTargetIds(record.data(), length));
}

// Finds the cache VD by itself and adds one VD to its pool. Unlike enblDsblSSDCaching, it accepts
// a VD that is already a member.
int AddVDCp::associateVDToCachePool(CpController* /*controller*/, std::uint8_t targetId)
{
    manager_->refresh();
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    bool supported = false, full = false, manual = false;
    adapter->checkSSCSize(&supported, &full);
    if (!supported)
        return reportResult(-1, "Controller has no Lumatier support", true, false);
    adapter->isManualSSCAssociation(&manual);
    if (!manual)
        return reportResult(-1, "Controller doesn't support manual Lumatier Association", true, false);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (sortedVds(&vds) != 0)
        return reportResult(-1, "", true, false);
    VirtualDisk* cache = nullptr;
    for (std::uint16_t i = 0; i < vds->getCount() && cache == nullptr; ++i)
        if (vds->get(i)->isVdSSCD() == 1)
            cache = vds->get(i);
    // Only the list goes away here. The cache pointer is used further down, so deleting the list
    // must leave the VDs themselves alive.
    delete vds;
    // Without a cache VD there is no pool to read or write.
    if (cache == nullptr)
        return reportResult(-1, templateText(34), true, false);
    ArrayList<unsigned char>* ids = nullptr;
    int code = readCachePool(adapter, targetIdOf(cache), &ids);
    if (code != 0)
        return code;
    if (manager_->isTargetIdAlreadyUsed(targetId, 1) == 0) {
        delete ids;
        return reportResult(-1, templateText(30), true, false);
    }
    // An id already in the pool is not added twice; the pool is then written back unchanged.
    if (indexOf(*ids, targetId) < 0)
        ids->add(targetId);
    code = writeCachePool(adapter, *ids);
    delete ids;
    return code == 0 ? 0 : reportResult(code, templateText(34), true, false);
}

// A given controller replaces the processor's current controller and manager, and this outlasts
// the call. With a null controller the manager already set is used, or else currentRaidManager, so
// the function also works outside a create run.
int AddVDCp::enblDsblSSDCaching(std::uint8_t targetId, bool enable, CpController* controller,
                                std::uint8_t cacheTargetId)
{
    if (controller != nullptr) {
        setCurrentCtrl(controller);
        cp_ = controller;
        manager_ = controller->getController() != nullptr ? RaidManager::getInstance(controller->getController())
                                                         : nullptr;
    }
    if (manager_ == nullptr)
        manager_ = currentRaidManager;
    Adapter* adapter = nullptr;
    if (manager_ == nullptr || manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return reportResult(-1, "Cannot Find any Controller", true, false);
    bool ssc = false, manual = false;
    adapter->isSSCSupported(&ssc);
    adapter->isManualSSCAssociation(&manual);
    if (!ssc || !manual)
        return reportResult(-1, templateText(28), true, false);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (sortedVds(&vds) != 0)
        return reportResult(-1, "", true, false);
    VirtualDisk* cache = nullptr;
    VirtualDisk* member = nullptr;
    // One pass finds both VDs. The first match for each is kept, and either can stay null.
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
        if (cache == nullptr && targetIdOf(vds->get(i)) == cacheTargetId)
            cache = vds->get(i);
        if (member == nullptr && targetIdOf(vds->get(i)) == targetId)
            member = vds->get(i);
    }
    delete vds;
    if (cache == nullptr)
        return reportResult(-1, templateText(34), true, false);
    ArrayList<unsigned char>* ids = nullptr;
    int code = readCachePool(adapter, cacheTargetId, &ids);
    if (code != 0)
        return code;
    // Holds the first reason to refuse; empty means go on. The texts assigned must therefore not
    // be empty, as the next step uses member without a null check and depends on a missing member
    // having produced a refusal.
    std::string refusal;
    const int at = indexOf(*ids, targetId);
    if (manager_->isTargetIdAlreadyUsed(targetId, 0) == 0 || member == nullptr)
        refusal = templateText(30);
    else if (ids->getCount() == 0 && !enable)
        refusal = templateText(30);
    else if (!enable && at < 0)
        refusal = templateText(31);
    else if (enable && at >= 0)
        refusal = "SSD Caching is already enabled";
    // A cache VD cannot be a member of a pool. Any other VD must be reported as associable, with
    // both a return of 0 and a flag of 1, and this is required for removal as well.
    if (refusal.empty()) {
        std::uint8_t allowed = 0;
        if (member->isVdSSCD() == 1)
            refusal = templateText(32);
        else if (member->canBeAsstdToSSC(&allowed) != 0 || allowed != 1)
            refusal = templateText(33);
    }
    if (!refusal.empty()) {
        delete ids;
        return reportResult(-1, refusal, true, false);
    }
    // For removal, at is 0 or more here, because an id that is not in the pool was refused above;
    // a -1 would become index 65535 in the cast.
    if (enable)
        ids->add(targetId);
    else
        ids->remove(static_cast<std::uint16_t>(at));
    code = writeCachePool(adapter, *ids);
    delete ids;
    if (code == 0)
        return 0;
    return reportResult(code, enable ? templateText(34) : "Could not disassociate VD from cache pool", true, false);
}

} // namespace quovarn
