// A virtual drive on unconfigured drives: the span lists of the named
// drives (re-laid by the firmware for enhanced RAID 1E), spin-up, the
// settings of the new VD, spares and size checks, and the commit.

#include "commands/vdcreate/AddVDCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/Span.h"
#include "model/UnConfiguredVd.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quovarn {

using namespace vdcreate;
using parser::OptionQuery;

namespace {

constexpr std::uint32_t kDcmdCtrlInfo = 0x01010000;
// Must stay above 1510, the highest byte that applyFeatureSettings reads from this record.
constexpr std::uint32_t kCtrlInfoBytes = 2488;
constexpr std::uint32_t kDcmdMfcDefaults = 0x010E0201;
// Must stay above kMfcPowerByte, which indexes a buffer of this size.
constexpr std::uint32_t kMfcDefaultsBytes = 80;
constexpr unsigned kMfcPowerByte = 55;       // 0xFF: no information; bit 3: no per-VD power policy
constexpr unsigned kPowerFeatureByte = 1509; // bit 4: per-VD power policies; bit 5: maximum with cache
constexpr unsigned kUnmapFeatureByte = 1510; // bit 4: SCSI unmap
constexpr std::uint16_t kBlock = 512;
// Equals the length of drivesPerSpan, and relaidSpans relies on it as the bound for indexing that
// array.
constexpr std::uint8_t kSpanSlots = 8;

// The span-layout request of enhanced RAID 1E; the device ids follow it.
#pragma pack(push, 1)
struct LdSpanListHead {
    // For four drives the length is 26 + 8 = 34 bytes.
    std::uint32_t length;        // 26 + 2n, also the transfer length
    std::uint32_t spanCount;     // set by the firmware
    std::uint8_t drivesPerSpan[8];
    // Counts from this field to the end: 4 + 4 + 2 bytes of head and two per drive, so 18 for four
    // drives.
    std::uint32_t pdListLength;  // 10 + 2n
    std::uint32_t pdCount;       // n
    std::uint8_t reserved[2];
};
#pragma pack(pop)
// Without the packing the struct would be padded to 28 bytes, and the device ids that follow would
// start two bytes too late.
static_assert(sizeof(LdSpanListHead) == 26, "span-layout head");
static_assert(offsetof(LdSpanListHead, spanCount) == 4, "span count");
static_assert(offsetof(LdSpanListHead, drivesPerSpan) == 8, "drives per span");
static_assert(offsetof(LdSpanListHead, pdListLength) == 16, "device-list length");
static_assert(offsetof(LdSpanListHead, pdCount) == 20, "device count");

// Assembles the value byte by byte, low byte first, so it depends neither on the host's byte order
// nor on the alignment of p.
std::uint32_t le32At(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The counterpart of le32At: 34 is stored as 0x22, 0, 0, 0.
void putLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Frees the outer list and its inner lists but not the drives, which other lists may share. The
// caller's pointer is set to null, so a second call does nothing.
void freeSpanLists(ArrayList<ArrayList<PhysicalDevice*>*>*& lists)
{
    for (std::uint16_t i = 0; lists != nullptr && i < lists->getCount(); ++i)
        delete lists->get(i);
    delete lists;
    lists = nullptr;
}

// A null list contains nothing, so a level query that delivers no list ends as not supported.
bool contains(ArrayList<std::uint8_t>* list, std::uint8_t value)
{
    for (std::uint16_t i = 0; list != nullptr && i < list->getCount(); ++i)
        if (list->get(i) == value)
            return true;
    return false;
}

// Drives in one of these three firmware states are turned down, both as members in
// createUserPdList and as spares in setHSP.
bool shielded(std::uint16_t state) { return state == 128 || state == 130 || state == 144; }

// The firmware's span layout replaces the user's lists only when it names
// at most eight spans, its counts add up to the drives sent and every
// device id is one of them, once.
int relaidSpans(const std::vector<std::uint8_t>& answer, ArrayList<ArrayList<PhysicalDevice*>*>* old,
                std::uint32_t n, ArrayList<ArrayList<PhysicalDevice*>*>** out)
{
    const auto* head = reinterpret_cast<const LdSpanListHead*>(answer.data());
    const std::uint32_t spans = le32At(answer.data() + offsetof(LdSpanListHead, spanCount));
    // Must come before the sum, as a larger count would index past the eight entries of
    // drivesPerSpan.
    if (spans == 0 || spans > kSpanSlots)
        return -1;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < spans; ++i)
        sum += head->drivesPerSpan[i];
    // This also bounds the reads below: the buffer has room for exactly n ids, and next never
    // reaches beyond the sum. With n = 6, counts of 2, 2 and 2 pass, while 4 and 4 are refused.
    if (sum != n)
        return -1;
    // All drives of the old spans in one flat list, since the firmware may move a drive to another
    // span.
    std::vector<PhysicalDevice*> pool;
    for (std::uint16_t s = 0; s < old->getCount(); ++s)
        for (std::uint16_t k = 0; k < old->get(s)->getCount(); ++k)
            pool.push_back(old->get(s)->get(k));
    auto* lists = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < spans; ++i) {
        auto* span = new ArrayList<PhysicalDevice*>(4);
        // The span joins the list while still empty, so that freeSpanLists also frees it when a
        // later id fails.
        lists->add(span);
        // next runs on across the spans: the ids of the second span begin right behind those of
        // the first.
        for (std::uint8_t k = 0; k < head->drivesPerSpan[i]; ++k, ++next) {
            const std::uint8_t* at = answer.data() + sizeof(LdSpanListHead) + 2 * next;
            const std::uint16_t id = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
            PhysicalDevice* found = nullptr;
            // Taken by reference so that a matched entry can be cleared in the pool. An id that
            // appears twice then finds no drive the second time, and the whole answer is rejected.
            for (PhysicalDevice*& pd : pool) {
                std::uint16_t own = 0xFFFF;
                if (pd != nullptr && pd->getDeviceId(&own) == 0 && own == id) {
                    found = pd;
                    pd = nullptr; // each drive once
                    break;
                }
            }
            if (found == nullptr) {
                freeSpanLists(lists);
                return -1;
            }
            span->add(found);
        }
    }
    *out = lists;
    return 0;
}

} // namespace

// Ends the life of freshPdVd and its span lists together. It may be called when there is nothing
// to release, as cfgOnNewArray does before it creates a new object.
void AddVDCp::releaseFreshVd()
{
    freeSpanLists(copiedSpans_);
    // The VD object still points to the lists just freed; the pointer is cleared so that its
    // destructor cannot reach them.
    if (freshPdVd != nullptr)
        *freshPdVd->getSpanPdLists() = nullptr;
    delete freshPdVd;
    freshPdVd = nullptr;
}

// Fills userPdListListPtr_ for cfgOnNewArray from the drives named in the command, and sets
// anySSD, which later decides on the disk cache. Spans built before a failure stay in the field
// until the next call frees them.
int AddVDCp::createUserPdList(CpController* /*controller*/, CmdObject* command)
{
    const OptionQuery q = options(command);
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    freeSpanLists(userPdListListPtr_);
    allSSDs = 0;
    anySSD = 0;
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    if (!given(q, parser::TOKEN_DG))
        return -1;
    userPdListListPtr_ = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    int index = 0;
    std::uint32_t total = 0;
    // index is not reset between spans. With dg_cnt 2 and pd_perarray 3, the first span takes
    // drives 0 to 2 and the second drives 3 to 5.
    for (int s = 0; s < dg_cnt; ++s) {
        auto* span = new ArrayList<PhysicalDevice*>(4);
        // Spans need individually named drives, so the value for all drives is refused here.
        if (intOption(q, parser::TOKEN_OBJ_PD) == kAllDrives) {
            delete span;
            return reportResult(-1, templateText(23), true, false);
        }
        bool ssdOnly = true, ssd = false;
        for (int k = 0; k < pd_perarray; ++k) {
            PhysicalDevice* pd = driveAt(manager_, q, index);
            if (pd == nullptr)
                break;
            std::uint8_t media = 0;
            std::uint16_t state = 0;
            pd->getPhyDeviceType(&media);
            pd->getFwState(&state);
            // The span is not yet in the list, so it has to be deleted by hand before leaving.
            if (shielded(state)) {
                delete span;
                return reportResult(-1, templateText(24), true, false);
            }
            ssd = ssd || media == 1;
            ssdOnly = ssdOnly && media == 1;
            span->add(pd);
            ++index;
        }
        // The loop above stops at the first drive that is not found, which shows up here as a span
        // that is too short.
        if (span->getCount() < pd_perarray) {
            delete span;
            return 12;
        }
        // One SSD in any span is enough, and later spans do not reset the flag.
        if (ssd)
            anySSD = 1;
        allSSDs = ssdOnly && span->getCount() > 0 ? 1 : 0;
        total += span->getCount();
        userPdListListPtr_->add(span);
    }
    // Only RAID 1 and RAID 10 with three or more drives can be re-laid. A plain two-drive mirror
    // keeps the user's list without the controller being asked.
    if ((raidLevel != kRaid1 && raidLevel != kRaid10) || total < 3)
        return 0;
    bool enhanced = false;
    if (adapter->isEnhancedRaid1Esupported(&enhanced) != 0 || !enhanced)
        return 0;

    // The user's division into spans is given up: two spans of four become one group of eight,
    // which the firmware then divides itself.
    pd_perarray = static_cast<std::int32_t>(total);
    dg_cnt = 1;
    // Request and answer share this buffer. spanCount and drivesPerSpan go out as zero and are
    // read back by relaidSpans.
    std::vector<std::uint8_t> layout(sizeof(LdSpanListHead) + 2 * total, 0);
    putLe32(layout.data(), static_cast<std::uint32_t>(layout.size()));
    putLe32(layout.data() + offsetof(LdSpanListHead, pdListLength), 10 + 2 * total);
    putLe32(layout.data() + offsetof(LdSpanListHead, pdCount), total);
    std::uint32_t next = 0;
    for (std::uint16_t s = 0; s < userPdListListPtr_->getCount(); ++s)
        for (std::uint16_t k = 0; k < userPdListListPtr_->get(s)->getCount(); ++k, ++next) {
            std::uint16_t id = 0;
            userPdListListPtr_->get(s)->get(k)->getDeviceId(&id);
            // Low byte first, the order in which relaidSpans puts the id together again.
            layout[sizeof(LdSpanListHead) + 2 * next] = static_cast<std::uint8_t>(id);
            layout[sizeof(LdSpanListHead) + 2 * next + 1] = static_cast<std::uint8_t>(id >> 8);
        }
    std::uint8_t* buffer = layout.data();
    int status = adapter->getLDSpanList(&buffer);
    if (status != 0)
        return status;
    ArrayList<ArrayList<PhysicalDevice*>*>* relaid = nullptr;
    // The old lists must still exist here, because the new spans are filled with drive pointers
    // taken from them.
    if (relaidSpans(layout, userPdListListPtr_, total, &relaid) != 0)
        return -1;
    freeSpanLists(userPdListListPtr_);
    userPdListListPtr_ = relaid;
    // RAID 10 becomes RAID 1 as well, so the level checks and the drive limits in cfgOnNewArray
    // are those of RAID 1.
    raidLevel = kRaid1;
    return 0;
}

// Codes 85 and 86 are worth another try, up to kSpinUpTries calls. Any other code ends the loop at
// once, and a code that persists to the last try is returned as it is.
int AddVDCp::SpinUpDrives(ArrayList<ArrayList<PhysicalDevice*>*>* spanLists)
{
    std::uint32_t accepted = 0, asked = 0;
    int code = 0;
    for (int tries = 0; tries < kSpinUpTries; ++tries) {
        code = manager_->SpinUpPds(spanLists, &accepted, &asked);
        if (code != 85 && code != 86)
            break;
    }
    if (code != 0)
        return code;
    // Nothing to spin up counts as success. Otherwise each drive asked for must have been
    // accepted: 3 of 4 is a failure.
    if (asked == 0 || accepted == asked)
        return 0;
    return reportResult(-1, templateText(2), true, false);
}

// Creates one VD from userPdListListPtr_, which must already hold at least one span with a drive.
// freshPdVd exists only during this call, so each exit after its creation goes through
// releaseFreshVd. If idOut is given, the caller owns the id placed there.
int AddVDCp::cfgOnNewArray(CpController* controller, VdIdCvf** idOut, CmdObject* command)
{
    debugPrint(3, "Entering AddVDCp::cfgOnNewArray");
    const OptionQuery q = options(command);
    Adapter* adapter = nullptr;
    int code = manager_->getAdapter(&adapter);
    if (code != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    ArrayList<std::uint8_t>* supported = nullptr;
    if ((code = adapter->getSupportedRaidLevels(&supported)) != 0)
        return reportResult(code, "", true, false);
    bool pi = false;
    if ((code = adapter->isPISupported(&pi)) != 0) {
        delete supported;
        return reportResult(code, "", true, false);
    }
    const bool levelSupported = contains(supported, raidLevel);
    delete supported;
    if (given(q, parser::TOKEN_PI) && !pi) {
        std::memset(messageBuffer, 0, sizeof messageBuffer);
        std::snprintf(messageBuffer, sizeof messageBuffer, "Controller does not support %s.", protectionWord());
        return reportResult(-1, messageBuffer, true, false);
    }
    // Tests what the controller can do at all. The second level test below asks what is possible
    // with the drives at hand.
    if (!levelSupported)
        return reportResult(30, "Un-supported RAID level.", true, false);
    releaseFreshVd();
    freshPdVd = UnCfgdVdOnFreshPd::create(controller->getController());
    if (freshPdVd == nullptr)
        return reportResult(-1, "Cannot create configuration with current raid settings.", true, false);
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    freshPdVd->getConfigurablePdList(&candidates);
    ArrayList<std::uint8_t>* possible = nullptr;
    code = freshPdVd->getPossibleRaidLevels(&possible, 0);
    if (possible == nullptr) {
        releaseFreshVd();
        // A missing list is an error even if the call returned 0. Codes 0 and -1 are turned into
        // 30, while a code such as 3 is passed on.
        return reportResult(code != 0 && code != -1 ? code : 30, "", true, false);
    }
    const bool levelPossible = contains(possible, raidLevel);
    delete possible;
    if (!levelPossible) {
        releaseFreshVd();
        handleOuput(-1, "Operation not possible for the RAID level/Drives specified.");
        return -1;
    }
    // The level and, below, the drives per span are set before copySpans, which asks this same
    // object whether each drive fits.
    freshPdVd->setRaidLevel(raidLevel);
    std::uint8_t minimum = 0, maximum = 0;
    if ((code = adapter->getMinPdPerSpan(&minimum, raidLevel)) != 0 ||
        (code = adapter->getMaxPdPerSpan(&maximum, raidLevel)) != 0) {
        releaseFreshVd();
        return code;
    }
    // The limits are per span, so two spans of four drives are tested as 4 and not as 8.
    const std::uint16_t d = userPdListListPtr_->get(0)->getCount();
    if (d < minimum || d > maximum) {
        std::snprintf(sizeMsgBuf, sizeof sizeMsgBuf, "Cannot create configuration with %d drive(s)", d);
        releaseFreshVd();
        return reportResult(-1, sizeMsgBuf, true, false);
    }
    freshPdVd->setPdPerSpan(static_cast<std::uint8_t>(d));
    if ((code = copySpans(command)) != 0) {
        releaseFreshVd();
        return code;
    }
    // Comes after copySpans, so that no drive is spun up for a configuration that is refused
    // anyway.
    if ((code = SpinUpDrives(userPdListListPtr_)) != 0) {
        releaseFreshVd();
        return code;
    }
    if (stripErrCode != 0) {
        releaseFreshVd();
        return reportResult(stripErrCode, "Un-supported strip size", true, false);
    }
    ArrayList<PhysicalDevice*>* last = userPdListListPtr_->get(userPdListListPtr_->getCount() - 1);
    std::uint16_t bs = 0;
    // copySpans has made sure that the drives within a span share one block size, so the first
    // drive can speak for its span.
    last->get(0)->getBlockSize(&bs);
    // The order counts: the strip size is set by the first step, before the second asks the object
    // for its largest size. The chain stops at the first failure and keeps its code.
    if ((code = applyNewSettings(command)) != 0 || (code = newArraySize(command, bs)) != 0 ||
        (code = applyFeatureSettings(command, freshPdVd, false)) != 0) {
        releaseFreshVd();
        return code;
    }
    // As in freeSpacePolicies, the spares go straight into the list of the VD object, and only
    // while none are counted yet.
    if (given(q, parser::TOKEN_HOTSPARE) && spareCount == 0) {
        freshPdVd->getPdList(&sparePdList);
        if ((code = validatenCreateSpareList(controller, command, bs)) != 0) {
            releaseFreshVd();
            return code;
        }
        freshPdVd->setSpareCount(spareCount);
    }
    if ((code = applyReuseTargetId(command, freshPdVd)) != 0) {
        releaseFreshVd();
        return code;
    }
    code = manager_->commitConfig(freshPdVd);
    VdIdCvf* id = nullptr;
    // The id has to be fetched before the VD object is released. It outlives that object and needs
    // an owner from here on.
    freshPdVd->getVdId(&id);
    releaseFreshVd();
    if (idOut != nullptr) {
        *idOut = id;
        if (id == nullptr)
            return reportResult(3, "", true, false);
    } else {
        delete id;
        id = nullptr;
    }
    // At this point the VD is committed, so -3 means that it exists but did not join the cache
    // pool. Without idOut this step does not take place, as the id is already gone.
    if (code == 0 && id != nullptr && given(q, parser::TOKEN_CACHEVD) &&
        associateVDToCachePool(controller, id->getTargetId()) != 0)
        code = -3;
    return reportResult(code, "", true, false);
}

// Gives freshPdVd its own span lists and checks each drive on the way. The user's lists stay as
// they are, so releaseFreshVd can free the copies without touching them.
int AddVDCp::copySpans(CmdObject* command)
{
    const OptionQuery q = options(command);
    const bool pi = given(q, parser::TOKEN_PI);
    const bool secureOk = given(q, parser::TOKEN_SED) || given(q, parser::TOKEN_FORCE);
    // Attached while still empty, so the object can see the spans accepted so far when it is asked
    // about the next drive.
    copiedSpans_ = new ArrayList<ArrayList<PhysicalDevice*>*>(1);
    *freshPdVd->getSpanPdLists() = copiedSpans_;
    for (std::uint16_t s = 0; s < userPdListListPtr_->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* user = userPdListListPtr_->get(s);
        auto* copy = new ArrayList<PhysicalDevice*>(4);
        // The first drive of each span sets the block size that the rest of that span must match.
        std::uint16_t reference = 0;
        if (user->getCount() > 0)
            user->get(0)->getBlockSize(&reference);
        for (std::uint16_t k = 0; k < user->getCount(); ++k) {
            PhysicalDevice* pd = user->get(k);
            std::uint16_t secured = 0, bs = 0, eligible = 0;
            pd->getPDSecuredState(&secured);
            pd->getBlockSize(&bs);
            const char* refusal = nullptr;
            // Declared outside the branches because refusal may point into it until reportResult
            // has been called.
            std::string text;
            if (bs != reference)
                refusal = "Cannot create configuration with drives of different block size.";
            else if (pi && (pd->isPDPIEligibile(&eligible) != 0 || eligible == 0)) {
                std::snprintf(messageBuffer, sizeof messageBuffer, "One or more drives are not %s capable.",
                              protectionWord());
                refusal = messageBuffer;
            } else if (!freshPdVd->isPdMixAllowed(pd) || !freshPdVd->canAddPdToSpan(pd))
                refusal = "Invalid PDs specified";
            else if (secured == 1 && !secureOk) {
                text = templateText(40);
                refusal = text.c_str();
            }
            if (refusal != nullptr) {
                // The unfinished copy is not yet in copiedSpans_ and is deleted here. The finished
                // spans are left to the caller's releaseFreshVd.
                delete copy;
                return reportResult(-1, refusal, true, false);
            }
            copy->add(pd);
        }
        copiedSpans_->add(copy);
    }
    return 0;
}

// Writes the policies of the command to freshPdVd. Apart from the strip size, they are passed on
// even when the user gave none.
int AddVDCp::applyNewSettings(CmdObject* command)
{
    const OptionQuery q = options(command);
    if (stripSize != kNotGiven)
        freshPdVd->setStrpSz(stripSize);
    freshPdVd->setWritePolicy(writePolicy);
    freshPdVd->setReadPolicy(readPolicy);
    freshPdVd->setIoPolicy(ioPolicy);
    freshPdVd->setWriteCacheBadBBU(wrCacheBadBbu);
    freshPdVd->setDiskCachePolicy(diskCachePolicy);
    parser::KeyValue* name = q.getKeyValue(parser::TOKEN_NAME, nameIndex);
    if (name != nullptr)
        freshPdVd->setName(name->getValueCStr());
    // Moves on even if no name was found, so that successive VDs of one command take successive
    // names.
    ++nameIndex;
    freshPdVd->setNonShared(exclusiveAccess);
    Adapter* adapter = nullptr;
    manager_->getAdapter(&adapter);
    bool blocked = false;
    const int code = adapter->isBlockSSDWriteCacheChange(&blocked);
    if (code != 0)
        return reportResult(code, "Failed to get the Controller properties.", true, false);
    // Has to come after the user's disk cache policy, which it replaces with 0 when SSDs are
    // involved.
    if (blocked && anySSD != 0 && oemValue != 7 && oemValue != 9)
        freshPdVd->setDiskCachePolicy(0);
    freshPdVd->setEncryptionType(given(q, parser::TOKEN_SED) ? 1 : 0);
    return 0;
}

// Sets the size in the drives' own blocks. Without a size option the VD takes the largest size the
// object reports.
int AddVDCp::newArraySize(CmdObject* command, std::uint16_t blockSize)
{
    const OptionQuery q = options(command);
    std::uint64_t largest = 0;
    if (freshPdVd->getMaxVdSize(&largest) != 0)
        return reportResult(-1, "Invalid number of drives specified", true, false);
    std::uint64_t size = largest;
    if (given(q, parser::TOKEN_SIZE)) {
        size = static_cast<std::uint64_t>(parser::getKeyValueLong(q.getKeyValue(parser::TOKEN_SIZE, 0)));
        // The option counts 512-byte blocks: on 4096-byte drives 8388608 becomes 1048576, and on
        // 512-byte drives the factor is 1. A block size below 512 leaves the number as it is.
        if (blockSize / kBlock != 0)
            size /= blockSize / kBlock;
        if (size > largest)
            return reportResult(13, "Insufficient space.", true, false);
    }
    freshPdVd->setSize(size);
    // Preset with the size, so that a query that writes nothing leaves the requested size in
    // force.
    std::uint64_t configurable = size;
    freshPdVd->getConfigurableSize(&configurable);
    freshPdVd->setSize(configurable);
    return 0;
}

// Shared by the new-array and the free-space path; vd is freshPdVd or freeSpaceVd. Settings are
// written as the checks go along, so after a failure the object is only partly set up and both
// callers discard it.
int AddVDCp::applyFeatureSettings(CmdObject* command, UnConfiguredVd* vd, bool freeSpaceWording)
{
    const OptionQuery q = options(command);
    ::Controller* hw = cp_->getController();
    std::uint8_t mfc[kMfcDefaultsBytes] = {};
    DcmdCvfDpParams mfcRead(kDcmdMfcDefaults, 0, 0, 0, mfc, kMfcDefaultsBytes, 0, 0);
    // Unlike the controller information below, this record is required, because its zeroed state
    // could not be told from a real answer.
    if (hw->execute(&mfcRead) != 0)
        return reportResult(-1, "Failed to read MFC default data from Controller", true, false);
    // A controller information that cannot be read leaves the zeroed
    // record: every feature bit reads as not supported.
    std::vector<std::uint8_t> info(kCtrlInfoBytes, 0);
    DcmdCvfDpParams infoRead(kDcmdCtrlInfo, 0, 0, 0, info.data(), kCtrlInfoBytes, 0, 0);
    hw->execute(&infoRead);

    // A local copy, so that the replacements below do not change powerSavePolicy for the next VD.
    std::uint8_t p = powerSavePolicy;
    const bool perVd = (info[kPowerFeatureByte] & 0x10) != 0;
    const bool maxWithCache = (info[kPowerFeatureByte] & 0x20) != 0;
    if (!perVd && (p <= 6 || p == 254))
        return reportResult(-1, templateText(41), true, false);
    // 0xFF has to be excluded by name, because bit 3 is set in it too. 0x08 refuses a given
    // policy, whereas 0xFF lets it pass.
    if (mfc[kMfcPowerByte] != 0xFF && (mfc[kMfcPowerByte] & 0x08) != 0 && p != kPowerNotGiven)
        return reportResult(-1, templateText(42), true, false);
    // This test must stand before the next one. A user's 6 is refused here, while a user's 2 is
    // sent as 6; in the reverse order the 2 would be refused as well.
    if (!maxWithCache && p == 6)
        return reportResult(-1, "Invalid power savings level input", true, false);
    if (!maxWithCache && p == 2)
        p = 6;
    // Replaced only after the checks, or the 0 would be mistaken for a policy the user chose.
    if (p == kPowerNotGiven)
        p = 0;
    vd->setPowerPolicy(p);
    vd->setRaidLevel(raidLevel);

    if (given(q, parser::TOKEN_EMULATION_TYPE)) {
        const int v = intOption(q, parser::TOKEN_EMULATION_TYPE);
        Adapter* adapter = nullptr;
        manager_->getAdapter(&adapter);
        bool supported = false;
        // Value 2 needs a different capability from the other values.
        if (v == 2) {
            adapter->isForceEmulationSupported(&supported);
            if (!supported)
                return reportResult(-1,
                                    freeSpaceWording ? "Controller does not support ForceEmulation  on Drives "
                                                     : "Controller does not support ForceEmulation on Drives ",
                                    true, false);
        } else {
            adapter->isSupportEmulatedDrives(&supported);
            if (!supported)
                return reportResult(-1, "Controller does not support Emulated Drives ", true, false);
        }
        // The range is tested after the capability, so a 5 on a controller without emulated drives
        // is answered with the missing support and not with the range.
        if (v < 0 || v > 2)
            return reportResult(-1, "Valid range for EmulationType is from 0 to 2", true, false);
        vd->setEmulationType(static_cast<std::uint8_t>(v));
    }
    if (given(q, parser::TOKEN_CACHEBYPASSSIZE))
        vd->setCacheBypass(static_cast<std::uint8_t>(cbSize), static_cast<std::uint8_t>(cbMode));
    vd->setDsblPIInfo(given(q, parser::TOKEN_PI) ? 8 : 0);
    const bool unmap = given(q, parser::TOKEN_UNMAP);
    // If the controller information could not be read, this bit is 0 and a request for unmap is
    // refused.
    if (unmap && (info[kUnmapFeatureByte] & 0x10) == 0)
        return reportResult(-1, "Controller does not support SCSI unmap ", true, false);
    vd->setScsiUnmap(unmap ? 1 : 0);
    return 0;
}

// Does nothing without the option. With it, a missing adapter is answered like an unsupported
// feature, and only a capability value of exactly 1 is accepted.
int AddVDCp::applyReuseTargetId(CmdObject* command, UnConfiguredVd* vd)
{
    if (!given(options(command), parser::TOKEN_REUSETARGETID))
        return 0;
    Adapter* adapter = nullptr;
    manager_->getAdapter(&adapter);
    if (adapter == nullptr || adapter->isTargetIdReuseSupported() != 1)
        return reportResult(-1, "Reuse Target Id feature is not supported", true, false);
    vd->setReuseTargetId(1);
    return 0;
}

// Checks the spares and appends them to sparePdList, which the caller has taken from the VD
// object. They become part of the commit, while setHSP makes spares for an existing VD.
int AddVDCp::validatenCreateSpareList(CpController* /*controller*/, CmdObject* command, std::uint16_t blockSizeOfVd)
{
    const OptionQuery q = options(command);
    const int n = intOption(q, parser::TOKEN_HOTSPARE);
    if (n <= 0)
        return 0;
    // Once this is nonzero, the callers' test for 0 keeps this method from being entered again.
    spareCount = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        // Spares are read from the same list of drives as the members. With spareStartIndex 4 and
        // two spares, these are drives 4 and 5.
        PhysicalDevice* pd = driveAt(manager_, q, spareStartIndex + i);
        if (pd == nullptr)
            return reportResult(-1, "Invalid PDs specified", true, false);
        // Starts at 0, the opposite of isConfigurable in the per-drive commands: a drive whose
        // answer cannot be read is refused as a spare.
        std::uint8_t configurable = 0;
        pd->isConfigurable(&configurable);
        if (configurable != 1)
            return reportResult(-1, templateText(24), true, false);
        std::uint16_t bs = 0;
        pd->getBlockSize(&bs);
        if (bs != blockSizeOfVd)
            return reportResult(-1, templateText(27), true, false);
        // Without a list the spares are still checked and counted, but not stored.
        if (sparePdList != nullptr)
            sparePdList->add(pd);
    }
    return 0;
}

// Tests a size against the minimum for this level, drive count and span count, using the largest
// strip size the adapter offers.
int AddVDCp::validateUserGivenSize(CpController* /*controller*/, CmdObject* /*command*/,
                                   std::uint64_t userGivenSizeInBlock, std::uint16_t numDrives, bool isRemaining)
{
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return reportResult(-1, "", true, false);
    std::uint8_t largest = 0;
    if (adapter->getMaxStrpSz(&largest) != 0)
        return reportResult(-1, "", true, false);
    // The minimum is tested in KiB. A user's size counts 512-byte blocks and is halved, so 2097152
    // becomes 1048576; a remaining size is taken as it comes.
    const std::uint64_t kib = isRemaining ? userGivenSizeInBlock : userGivenSizeInBlock / 2;
    // A return value of 0 means that the size is large enough.
    if (UnConfiguredVd::isGreaterThanMinVdSize(kib, numDrives, raidLevel, largest,
                                               static_cast<std::uint8_t>(dg_cnt)) == 0)
        return 0;
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    std::snprintf(messageBuffer, sizeof messageBuffer, "Operation add %s failed due to invalid %s size", vdWord(),
                  vdWord());
    return reportResult(-1, messageBuffer, true, false);
}

// Makes the named spares for the arrays behind an existing VD, one drive at a time. It stops at
// the first failure, and spares made before that remain.
int AddVDCp::setHSP(CmdObject* command, VdIdCvf* vdId)
{
    const OptionQuery q = options(command);
    const int n = intOption(q, parser::TOKEN_HOTSPARE);
    if (n <= 0)
        return 0;
    // The object may have no manager of its own yet, in which case the current one is adopted and
    // kept.
    if (manager_ == nullptr)
        manager_ = currentRaidManager;
    if (manager_ == nullptr)
        return reportResult(-1, "", true, false);
    // The model is reread before the lookup, so that a VD created just before can be found.
    manager_->refresh();
    ArrayList<Array*> arrays(4);
    std::uint16_t vdBlockSize = 65535;
    if (vdId != nullptr) {
        VirtualDisk* vd = nullptr;
        int code = manager_->getVd(vdId, &vd);
        if (code != 0)
            return reportResult(code, "", true, false);
        if (vd == nullptr)
            return reportResult(3, "", true, false);
        ArrayList<Span*>* spans = nullptr;
        if ((code = vd->getSpanList(&spans)) != 0)
            return reportResult(code, "", true, false);
        if (spans == nullptr)
            return reportResult(3, "", true, false);
        // A VD with several spans rests on several arrays. All of them are collected, so that each
        // spare is made with the full list.
        for (std::uint16_t i = 0; i < spans->getCount(); ++i) {
            Array* array = nullptr;
            if ((code = spans->get(i)->getArray(&array)) != 0)
                return reportResult(code, "", true, false);
            if (array == nullptr)
                return reportResult(3, "", true, false);
            arrays.add(array);
        }
        vd->getBlockSizeOfVd(&vdBlockSize);
    }
    int status = 0;
    for (int i = 0; i < n; ++i) {
        PhysicalDevice* pd = driveAt(manager_, q, spareStartIndex + i);
        if (pd == nullptr)
            break;
        std::uint16_t state = 0, bs = 0;
        pd->getFwState(&state);
        if (shielded(state))
            return reportResult(-1, templateText(26), true, false);
        pd->getBlockSize(&bs);
        // The block size is refused with -2, which sets it apart from the -1 of a drive in an
        // unsuitable state.
        if (bs != vdBlockSize)
            return reportResult(-2, templateText(27), true, false);
        if ((status = pd->makeSpare(&arrays, 1, 0)) != 0)
            break;
    }
    return status;
}

} // namespace quovarn
