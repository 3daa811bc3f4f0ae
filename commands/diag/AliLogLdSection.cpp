// The controller report's virtual-drive section: the firmware's LD list,
// every LD's policies, geometry, spans, progress and owner, and the drives
// of its arrays from the refreshed model.

#include "commands/diag/SwAliLogCp.h"

#include "commands/diag/AliLogMessages.h"
#include "commands/diag/AliLogRecords.h"
#include "driver/CpController.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpLdList = 0x03010000;
constexpr std::uint32_t kOpLdInfo = 0x03020000;
// PrintLDInfo passes over a drive with this flag: it gets no block in the report and uses up no
// number.
constexpr std::uint8_t kLdFlagEnhancedPassThrough = 0x04;
// Upper limit on the span entries read from a record, whatever span depth the record gives.
constexpr unsigned kMaxSpans = 8;
constexpr unsigned kDevicesPerLine = 16;

// True when all the bits of the mask are set, not just one of them: 0x10 against the mask 0x11 is
// false.
bool bits(std::uint8_t value, std::uint8_t mask) { return (value & mask) == mask; }

// The wider mask is tested first, since 0x0C contains 0x04. With 0x08 alone neither test holds and
// the caller's own wording for no read ahead is returned.
const char* readPolicy(std::uint8_t cache, const char* none)
{
    return bits(cache, 0x0C) ? "Adaptive Read Ahead" : bits(cache, 0x04) ? "Read Ahead" : none;
}

// Both bits of 0x60 are needed, so 0x20 or 0x40 alone still reads as "Direct IO".
const char* cachePolicy(std::uint8_t cache) { return bits(cache, 0x60) ? "Cached IO" : "Direct IO"; }

// States 0 to 2 index the table, and a higher one is shown by its number: 3 gives "Unknown Init
// State : 3". The two functions below follow the same pattern with their own limits.
std::string initText(std::uint8_t state)
{
    static const char* const kTexts[] = {"No init in progress", "Quick init in progress", "Full init in progress"};
    return state < 3 ? kTexts[state] : SwAliLogCp::formatted("Unknown Init State : %d", state);
}

std::string stateText(std::uint8_t state)
{
    static const char* const kTexts[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
    return state < 4 ? kTexts[state] : SwAliLogCp::formatted("Undefined; val = 0x%X\n", state);
}

std::string consistencyText(std::uint8_t state)
{
    static const char* const kTexts[] = {"Not Consistent or Not Applicable", "Consistent"};
    return state < 2 ? kTexts[state] : SwAliLogCp::formatted("Unknown State : %d", state);
}

// Half of 2 to the power of the strip size code, in KB.
long long stripKb(std::uint8_t code) { return code < 63 ? static_cast<long long>((1ULL << code) / 2) : 0; }

// Clears the record before the request, so that what the answer does not fill reads as zero. The
// caller may use ld when the returned status is 0.
int readLdInfo(CpController* controller, std::uint8_t targetId, KrLdInfo& ld)
{
    std::memset(&ld, 0, sizeof ld);
    DcmdCvfDpParams request(kOpLdInfo, targetId, 0, 0, &ld, sizeof ld, 0, 0);
    return controller->getController()->execute(&request);
}

// An id that is not a VdId yields 0.
std::uint8_t targetOf(VirtualDisk* vd)
{
    auto* id = dynamic_cast<VdId*>(vd->getId());
    return id != nullptr ? id->getTargetId() : 0;
}

} // namespace

// Takes the block size of the first drive the model lists for the LD. The result is 0 when there
// is no manager, the lookup fails, the list is empty or its first entry is null, and callers pass
// that 0 on to sizeInMb.
std::uint16_t SwAliLogCp::ldBlockSize(std::uint8_t targetId)
{
    ArrayList<PhysicalDevice*> drives(4);
    std::uint16_t blockSize = 0;
    if (manager_ != nullptr && manager_->getPdListInLd(&drives, targetId) == 0 && drives.getCount() > 0 &&
        drives.get(0) != nullptr)
        drives.get(0)->getBlockSize(&blockSize);
    return blockSize;
}

// The firmware's list decides which LDs are printed, while the model supplies the headline count,
// the block sizes and the drives. manager_ must be set before the call, since its VD list is read
// directly. The first failing request ends the section with its status, and what was printed
// before stays in the report.
int SwAliLogCp::PrintLDInfo(CpController* controller, std::uint8_t ctrlIndex)
{
    static_cast<void>(ctrlIndex);
    debugPrint(3, "Entering SwAliLogCp::PrintLDInfo ");
    auto list = std::make_unique<AliLdList>();
    std::memset(list.get(), 0, sizeof *list);
    DcmdCvfDpParams request(kOpLdList, 0, 0, 0, list.get(), sizeof *list, 0, 0);
    if (int status = controller->getController()->execute(&request); status != 0)
        return status;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (int status = manager_->getVdList(&vds); status != 0)
        return status;
    int shown = 0;
    // This pass serves the headline count alone. Null entries and volumes that isVolumeEPD reports
    // are left out, and a null list counts as 0.
    for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i)
        if (vds->get(i) != nullptr && !vds->get(i)->isVolumeEPD())
            ++shown;
    say(kMsgText, "\n\n# of Logical Drives :");
    say(kMsgNumber, shown);
    say(kMsgNewLine);
    debugPrint(4, "SwAliLogCp::PrintLDInfo vdCount=%d", static_cast<int>(list->count));

    // At most 256 entries are walked, even if the answer gives a larger count.
    const std::uint32_t entries = list->count < 256 ? list->count : 256;
    int number = 0;
    for (std::uint32_t e = 0; e < entries; ++e) {
        const AliLdListEntry& entry = list->ld[e];
        KrLdInfo ld{};
        if (int status = readLdInfo(controller, entry.targetId, ld); status != 0)
            return status;
        if ((ld.ld.ldFlags & kLdFlagEnhancedPassThrough) != 0)
            continue;
        // Looked up once here for the header and the spans; PrintLDDataReduSpaceInfo makes its own
        // lookup.
        const std::uint16_t blockSize = ldBlockSize(entry.targetId);
        // The number goes up for printed drives only. If the second of three entries is skipped,
        // the third is shown as Logical Drive# 1.
        printLdHeader(ld, entry, blockSize, number++);
        PrintLDDataReduSpaceInfo(controller, ld);
        printLdPolicies(ld);
        printLdGeometry(ld);
        printLdSpansAndProgress(ld, blockSize);
        if (int status = PrintPdInLdInfo(controller, ld.ld.targetId); status != 0)
            return status;
        say(kMsgNewLine);
        say(kMsgNewLine);
    }
    return 0;
}

// Target id and sequence number appear twice on purpose of layout: the upper block takes them from
// the list entry, the detail block from the LD's own record. The size comes from the entry's block
// count.
void SwAliLogCp::printLdHeader(const KrLdInfo& ld, const AliLdListEntry& entry, std::uint16_t blockSize, int number)
{
    say(kMsgText, "\nLogical Drive# ");
    say(kMsgNumber, number);
    say(kMsgText, "\n================");
    say(kMsgText, "\n        Target ID            : ");
    say(kMsgNumber, static_cast<int>(entry.targetId));
    say(kMsgText, "\n        Sequence Number      : ");
    say(kMsgNumber, static_cast<int>(entry.seqNum));
    say(kMsgText, formatted("\n        Size                 : %lld MB",
                            static_cast<long long>(sizeInMb(entry.blocks, blockSize)))
                      .c_str());
    say(kMsgText, "\n\nDetail Logical Drive Information");
    say(kMsgText, "\n--------------------------------");
    say(kMsgNewLine);
    say(kMsgText, "\nTarget ID                      : ");
    say(kMsgNumber, static_cast<int>(ld.ld.targetId));
    say(kMsgText, "\nSequence Number                : ");
    say(kMsgNumber, static_cast<int>(ld.ld.seqNum));
    say(kMsgText, "\nLogical Drive name             : ");
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // not read past its end.
    say(kMsgText, std::string(ld.ld.name, strnlen(ld.ld.name, sizeof ld.ld.name)).c_str());
}

// Derives the redundant space from the RAID level, the drives per span and the span depth, in
// blocks first and in MB at the end. With one span and a size of 4000 blocks, level 1 gives 4000,
// level 5 on five drives 4000 / 4 = 1000, and level 6 on six drives 4000 / 4 * 2 = 2000. Other
// levels give 0. The result is always 0, so the caller does not test it.
int SwAliLogCp::PrintLDDataReduSpaceInfo(CpController* controller, const KrLdInfo& ld)
{
    static_cast<void>(controller);
    debugPrint(3, "Entering SwAliLogCp::PrintLDDataReduSpaceInfo ");
    const std::uint64_t depth = ld.ld.spanDepth;
    const std::uint64_t total = ld.size;
    const int drives = ld.ld.numDrivesPerSpan;
    std::uint64_t redundant = 0;
    switch (ld.ld.primaryRaidLevel) {
    case 1:
    case 17: redundant = depth * total; break;
    // The drive count is tested before dividing: one drive would divide by zero, and none would
    // turn into a huge unsigned divisor. The same holds for two or fewer drives at level 6.
    case 5: redundant = drives > 1 ? depth * (total / static_cast<std::uint64_t>(drives - 1)) : 0; break;
    case 6: redundant = drives > 2 ? depth * (total / static_cast<std::uint64_t>(drives - 2)) * 2 : 0; break;
    default: break;
    }
    const std::uint64_t mb = sizeInMb(redundant, ldBlockSize(ld.ld.targetId));
    say(kMsgText, formatted("\n%s %llu\n", "Total Redundant space(MB)       :", static_cast<unsigned long long>(mb))
                      .c_str());
    return 0;
}

// Turns the cache policy bytes into words. A byte of 0x05, for example, reads as "Read Ahead",
// "WriteBack" and "Direct IO".
void SwAliLogCp::printLdPolicies(const KrLdInfo& ld)
{
    const std::uint8_t def = ld.ld.defaultCachePolicy;
    const std::uint8_t cur = ld.ld.currentCachePolicy;
    // 0x11 must be tested before 0x01, because a byte with both bits set would match the narrower
    // mask too. Bit 0x10 without 0x01 counts as write through.
    const char* defaultWrite = bits(def, 0x11) ? "Write caching ok if bad BBU" : bits(def, 0x01) ? "WriteBack "
                                                                                                : "Write through";
    const char* currentWrite = bits(cur, 0x11) ? "Write caching ok if bad BBU\n" : bits(cur, 0x01) ? "Write Back"
                                                                                                  : "Write through";
    const std::uint8_t diskCache = ld.ld.diskCachePolicy;
    const std::uint8_t access = ld.ld.accessPolicy;
    std::string text;
    text += formatted("\nDefault Read Policy            : %s", readPolicy(def, "No Read Ahead"));
    text += formatted("\nDefault Write Policy           : %s", defaultWrite);
    text += formatted("\nDefault Cache Policy           : %s", cachePolicy(def));
    text += formatted("\nCurrent Read Policy            : %s", readPolicy(cur, "No Read Ahead "));
    text += formatted("\nCurrent Write Policy           : %s", currentWrite);
    text += formatted("\nCurrent Cache Policy           : %s", cachePolicy(cur));
    // Any disk cache value other than 0 and 1 prints as "DISABLED", and below, any access value
    // other than 2 and 3 prints as "Read/Write".
    text += formatted("\nPD Cache Policy                : %s",
                      diskCache == 0 ? "UNCHANGED" : diskCache == 1 ? "ENABLED" : "DISABLED");
    text += formatted("\nAccess Policy                  : %s",
                      access == 3 ? "Blocked" : access == 2 ? "Read Only" : "Read/Write");
    say(kMsgText, text.c_str());
}

void SwAliLogCp::printLdGeometry(const KrLdInfo& ld)
{
    const KrLdRecord& r = ld.ld;
    std::string text;
    text += formatted("\nBackground Initialization      : %s", r.noBgi == 0 ? "Enabled" : "Disabled");
    text += formatted("\nPrimary RAID Level             : %d", r.primaryRaidLevel);
    text += formatted("\nRAID Level Qualifier           : %d", r.raidLevelQualifier);
    text += formatted("\nSecondary RAID Level           : %d", r.secondaryRaidLevel);
    // The raw code is followed by its size: code 7 prints as "7 (64K)", from 2 to the power of 7,
    // halved. Codes of 63 and above show 0K, as the shift would not fit.
    text += formatted("\nStrip Size per DDF            : %d (%lldK)", r.stripeSize, stripKb(r.stripeSize));
    text += formatted("\n# of drivers per span          : %d", r.numDrivesPerSpan);
    text += formatted("\n# of spans                     : %d", r.spanDepth);
    // The line appears for any nonzero value and is left out entirely otherwise.
    if (r.reserved43 != 0)
        text += "\nPreserved Cache Data\t\t   : Yes";
    text += formatted("\nInit Progress State            : %s", initText(r.initState).c_str());
    text += formatted("\nState                          : %s", stateText(r.state).c_str());
    text += formatted("\nConsistentcy                   : %s", consistencyText(r.isConsistent).c_str());
    say(kMsgText, text.c_str());
}

void SwAliLogCp::printLdSpansAndProgress(const KrLdInfo& ld, std::uint16_t blockSize)
{
    // Limits the loop to 8 entries of the span array. The "# of spans" line in printLdGeometry
    // shows the depth as the record has it, without this limit.
    const unsigned spans = ld.ld.spanDepth < kMaxSpans ? ld.ld.spanDepth : kMaxSpans;
    for (unsigned s = 0; s < spans; ++s) {
        const KrSpanRecord& span = ld.ld.span[s];
        std::string text = formatted("\nSpan# %d                        :", s);
        text += formatted("\n Start Block     : %lldMB", static_cast<long long>(sizeInMb(span.startBlock, blockSize)));
        text += formatted("\n # blocks        : %lldMB", static_cast<long long>(sizeInMb(span.numBlocks, blockSize)));
        text += formatted("\n Array Index     : %d", span.arrayRef);
        say(kMsgText, text.c_str());
    }
    say(kMsgText, formatted("\n\nTotal size of the logical drive: %lldMB",
                            static_cast<long long>(sizeInMb(ld.size, blockSize)))
                      .c_str());

    AliLdProgress progress{};
    // The progress part is reached by its byte offset in the record and copied, which avoids
    // reading it through a pointer of another type or alignment.
    std::memcpy(&progress, reinterpret_cast<const std::uint8_t*>(&ld) + kAliLdProgressOffset, sizeof progress);
    // The position in this table is the bit number in progress.active and also the index into
    // progress.op, so the order must not change.
    static const char* const kLines[] = {
        "\tCheck Consistency in progress : Progress = %d; Elapsed Secs = %d\n",
        "\tBackground Initialization in progress : Progress = %d; Elapsed Secs = %d\n",
        "\tForeground Initialization in progress : Progress = %d; Elapsed Secs = %d\n",
        "\tReconstruction in progress : Progress = %d; Elapsed Secs = %d\n",
    };
    if ((progress.active & 0x0F) != 0) {
        say(kMsgText, "Progress Information\n");
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (((progress.active >> bit) & 1) == 0)
                continue;
            char line[128];
            // Scales a progress value whose full range is 65535 to whole percent, rounded down:
            // 32768 * 100 / 65535 gives 50, and 65535 gives 100.
            std::snprintf(line, sizeof line, kLines[bit], static_cast<int>(progress.op[bit].progress * 100u / 65535u),
                          static_cast<int>(progress.op[bit].elapsed));
            say(kMsgText, line);
        }
    }
    say(kMsgText, formatted("\n%-30s: %d\n", "Logical Drive owner's Device ID",
                            static_cast<int>(progress.ownerDeviceId))
                      .c_str());
}

// Refreshes the model, then walks every array of every disk group and lets printArrayDrives decide
// which belong to the LD. PrintLDInfo calls it for each printed LD, so the refresh is repeated
// each time. If no array holds the target, nothing is printed and the result is still 0.
int SwAliLogCp::PrintPdInLdInfo(CpController* controller, std::uint8_t targetId)
{
    static_cast<void>(controller);
    debugPrint(3, "Entering SwAliLogCp::PrintPdInLdInfo ");
    if (manager_ == nullptr || manager_->refresh() != 0)
        return -1;
    ArrayList<DiskGroup*>* groups = nullptr;
    // A missing list counts as a failure even when the call itself reports success, and then
    // returns -1.
    if (int status = manager_->getDiskGroupList(&groups); status != 0 || groups == nullptr) {
        say(kMsgNoDiskGroups);
        return status != 0 ? status : -1;
    }
    debugPrint(4, "SwAliLogCp::PrintPdInLdInfo total DG's=%d", static_cast<int>(groups->getCount()));
    for (std::uint16_t g = 0; g < groups->getCount(); ++g) {
        ArrayList<Array*>* arrays = nullptr;
        if (int status = groups->get(g)->getArrayList(&arrays); status != 0) {
            say(kMsgFailedToGet, "Array List");
            return status;
        }
        for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
            if (int status = printArrayDrives(arrays->get(a), targetId); status != 0)
                return status;
        }
    }
    return 0;
}

// Prints the drives of one array if the LD with this target id lies on it. A null array is an
// error, while an array without the LD returns 0 so that the caller goes on to the next one.
int SwAliLogCp::printArrayDrives(Array* array, std::uint8_t targetId)
{
    if (array == nullptr) {
        say(kMsgFailedToGet, "Array");
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (int status = array->getVdList(&vds); status != 0) {
        say(kMsgFailedToGet, "VD");
        return status;
    }
    bool holdsLd = false;
    // The loop ends at the first match, as one is enough.
    for (std::uint16_t v = 0; v < vds->getCount() && !holdsLd; ++v)
        holdsLd = vds->get(v) != nullptr && targetOf(vds->get(v)) == targetId;
    if (!holdsLd)
        return 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (int status = array->getPdList(&pds); status != 0) {
        say(kMsgFailedToGet, "PD");
        return status;
    }
    say(kMsgText, "Number of Physical Devices  : ");
    // This count covers the whole list, including missing drives that the loop below leaves out,
    // so it can exceed the number of ids printed.
    say(kMsgNumber, static_cast<int>(pds->getCount()));
    say(kMsgNewLine);
    for (std::uint16_t j = 0; j < pds->getCount(); ++j) {
        PhysicalDevice* pd = pds->get(j);
        bool missing = false;
        // A drive whose missing state cannot be read is treated like a missing one and skipped.
        if (pd == nullptr || pd->isPdMissing(&missing) != 0 || missing)
            continue;
        if (j % kDevicesPerLine != 0)
            say(kMsgNewLine);
        std::uint16_t id = 0;
        pd->getDeviceId(&id);
        say(kMsgText, "Device IDs:     ");
        say(kMsgNumber, static_cast<int>(id));
    }
    return 0;
}

} // namespace quovarn
