// The controller report's device section: every device of the firmware's
// drive list with its identity, counters, state, defect counts, sizes,
// position and progress.

#include "commands/diag/SwAliLogCp.h"

#include "commands/diag/AliLogMessages.h"
#include "commands/diag/AliLogRecords.h"
#include "cvfdata/ExtEnclList.h"
#include "cvfdata/PdDataCvfDisplay.h"
#include "cvfdata/records/KrEnclList.h"
#include "cvfdata/records/KrLists.h"
#include "cvfdata/records/KrPdInfo.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpPdList = 0x02010000;
constexpr std::uint32_t kOpPdInfo = 0x02020000;

// PrintPDInfo compares the device type with this value to choose between the disk block and the
// shorter block for other devices.
constexpr std::uint8_t kDevTypeDisk = 0x00;
constexpr std::uint8_t kDevTypeEnclosure = 0x0D;
// The 64-bit type makes the size arithmetic in readDriveList run in 64 bits, so a huge count
// cannot wrap it round.
constexpr std::uint64_t kPdListEntryBytes = sizeof(KrPdListEntry);
// A list of more devices than 16-bit device ids can name is no list.
constexpr std::uint64_t kMaxPdListBytes = sizeof(KrPdListHeader) + 0x10000 * kPdListEntryBytes;

// READ DEFECT DATA(10) of the physical-sector lists, header only.
constexpr std::uint8_t kReadDefect10 = 0x37;
// Byte 2 of the command: 0x10 asks for the primary list, 0x08 for the grown one, and 5 in the low
// bits selects the physical sector format. That makes 0x10 + 5 = 0x15 here and 0x08 + 5 = 0x0D
// below.
constexpr std::uint8_t kPrimaryList = 0x15;
constexpr std::uint8_t kGrownList = 0x0D;
constexpr std::uint8_t kFramePdScsi = 4;
constexpr std::uint8_t kDirectionRead = 2;
constexpr std::uint32_t kDefectBuffer = 512;
constexpr std::uint8_t kSenseBytes = 32;
// Divides the list length in bytes into a number of defects: 80 bytes are 10 defects.
constexpr unsigned kDefectDescriptorBytes = 8;

// The power state matters for state 0 alone, where 0 means spun up and any other value spun down.
const char* stateText(std::uint16_t state, std::uint8_t power)
{
    switch (state) {
    case 0x00: return power == 0 ? "Unconfigured(good), Spun Up" : "Unconfigured(good), Spun down";
    case 0x01: return "Unconfigured(bad)";
    case 0x02: return "Hotspare";
    case 0x10: return "Offline";
    case 0x11: return "Failed";
    case 0x14: return "Rebuild";
    case 0x18: return "Online";
    case 0x20: return "Copyback";
    case 0x80: return "UGShld";
    case 0x82: return "HSPShld";
    case 0x90: return "CFShld";
    default: return "Unknown";
    }
}

// Disks and enclosures do not get here: PrintPDInfo sends disks to printDiskBlock, and
// printOtherDeviceBlock words enclosures through enclosureKind.
const char* otherDeviceType(std::uint8_t type)
{
    switch (type) {
    case 1: return "TAPE";
    case 3: return "PROCESSOR";
    case 5: return "CDROM";
    default: return "UNKNOWN";
    }
}

// The record is cleared first, so what the answer does not fill reads as zero. Its contents count
// only when the returned status is 0.
int readPdInfo(CpController* controller, std::uint16_t deviceId, KrPdInfo& pd)
{
    std::memset(&pd, 0, sizeof pd);
    DcmdCvfDpParams request(kOpPdInfo, deviceId, 0, 0, &pd, sizeof pd, 0, 0);
    return controller->getController()->execute(&request);
}

} // namespace

// Rounds down to whole MB: 1535 KiB gives 1. Both the LD and the device section use it for their
// sizes.
std::uint64_t SwAliLogCp::sizeInMb(std::uint64_t blocks, std::uint16_t blockSize)
{
    return blocksToKib(blocks, blockSize) / 1024;
}

// Reads the list twice: a small probe gives the count, then a buffer of the right size takes the
// whole list. On success the caller owns list and must free it with delete[]. If the probe fails
// or is refused, list and count are left as they were, so the caller has to initialise them.
int SwAliLogCp::readDriveList(CpController* controller, std::uint8_t*& list, std::uint32_t& count)
{
    std::uint8_t probe[kPdListProbeSize] = {};
    DcmdCvfDpParams first(kOpPdList, 0, 0, 0, probe, sizeof probe, 0, 0);
    // The first read takes the list's head: a list of no drives is shorter
    // than the probe.
    first.setLeastAnswer(sizeof(KrPdListHeader));
    if (int status = controller->getController()->execute(&first); status != 0)
        return status;
    KrPdListHeader header{};
    std::memcpy(&header, probe, sizeof header);
    // The entries must fit the list the firmware says it has.
    const std::uint64_t bytes = sizeof header + header.count * kPdListEntryBytes;
    // Two bounds must hold before memory is allocated: the entries fit the size the header gives,
    // and that size stays within the largest list device ids could fill.
    if (bytes > header.size || bytes > kMaxPdListBytes) {
        debugPrint(2, "SwAliLogCp::PrintPDInfo drive list of %u entries in %u bytes refused", header.count,
                   header.size);
        return -1;
    }
    list = new std::uint8_t[bytes]();
    DcmdCvfDpParams second(kOpPdList, 0, 0, 0, list, static_cast<std::uint32_t>(bytes), 0, 0);
    // The list may have shrunk since the probe: its head and the entries of
    // its own count must have come.
    second.setLeastAnswer(sizeof(KrPdListHeader));
    int status = controller->getController()->execute(&second);
    KrPdListHeader again{};
    std::memcpy(&again, list, sizeof again);
    // The smaller count wins. With 24 drives at the probe and 26 at the second read, 24 are used,
    // because the buffer has room for no more; with 22 at the second read, 22 are used.
    count = again.count < header.count ? again.count : header.count;
    // A successful status is not enough: the head and the counted entries must lie within the
    // bytes that came, or zeroes from the fresh buffer would pass for drives.
    if (status == 0 && sizeof again + std::uint64_t(count) * kPdListEntryBytes > second.getAnswered())
        status = shortAnswerFound();
    // The buffer is freed here on failure, so the caller has nothing to release when the status is
    // not 0.
    if (status != 0) {
        delete[] list;
        list = nullptr;
        count = 0;
        return status;
    }
    return 0;
}

// Sets expanderPresent_ and enclosures_ first, because enclosureKind reads them for each enclosure
// in the loop. It then reads the drive list and fetches a full record per entry. Without a manager
// or an adapter it prints nothing and returns 0.
int SwAliLogCp::PrintPDInfo(CpController* controller, std::uint8_t ctrlIndex)
{
    static_cast<void>(ctrlIndex);
    debugPrint(3, "Entering SwAliLogCp::PrintPDInfo ");
    Adapter* adapter = nullptr;
    if (manager_ == nullptr || manager_->getAdapter(&adapter) != 0 || adapter == nullptr)
        return 0;
    // Reset before the query, whose status is not tested, so that an answer from an earlier
    // controller cannot linger.
    expanderPresent_ = false;
    adapter->isExpanderPresent(&expanderPresent_);
    enclosures_ = ExtEnclList::getInstance(controller->getController());
    if (enclosures_ != nullptr)
        enclosures_->EnclosureCompleteList(controller->getController());

    std::uint8_t* list = nullptr;
    std::uint32_t count = 0;
    if (int status = readDriveList(controller, list, count); status != 0)
        return status;
    say(kMsgText, "\n                              Device Information");
    say(kMsgText, "\n                              ==================");
    say(kMsgNewLine);
    debugPrint(4, "SwAliLogCp::process total PD's=%d", static_cast<int>(count));

    int status = 0;
    for (std::uint32_t i = 0; i < count && status == 0; ++i) {
        KrPdListEntry entry{};
        std::memcpy(&entry, list + sizeof(KrPdListHeader) + i * kPdListEntryBytes, sizeof entry);
        KrPdInfo pd{};
        status = readPdInfo(controller, entry.deviceId, pd);
        // Leaves the loop rather than the method, so that the list is still freed below and the
        // status returned.
        if (status != 0)
            break;
        printDeviceName(pd);
        if (pd.scsiDevType == kDevTypeDisk)
            printDiskBlock(controller, pd);
        else
            printOtherDeviceBlock(pd);
        say(kMsgNewLine);
        say(kMsgNewLine);
    }
    delete[] list;
    return status;
}

void SwAliLogCp::printDeviceName(const KrPdInfo& pd)
{
    // INQUIRY fields from their first to their last byte, unprintable bytes as blanks.
    auto inquiryText = [&pd](std::size_t first, std::size_t last) {
        // Both ends are included, hence the + 1: bytes 8 to 15 are 8 characters, and bytes 36 to
        // 55 are 20.
        return pddisplay::printableCopy(pd.inquiryData + first, last - first + 1);
    };
    say(kMsgText, "\nDevice Name:       ");
    say(kMsgPad25, inquiryText(8, 15).c_str());
    say(kMsgText, "Product Id:          ");
    say(kMsgText, inquiryText(16, 31).c_str());
    say(kMsgText, "\nRev:               ");
    say(kMsgPad25, inquiryText(32, 35).c_str());
    say(kMsgText, "Vendor Specific:     ");
    say(kMsgText, inquiryText(36, 55).c_str());
}

// Shows addresses 0 and 1 side by side in one pass. A path count of 0 prints nothing.
void SwAliLogCp::printSasAddresses(const KrPdInfo& pd)
{
    // The record holds two addresses; a larger path count shows those two.
    for (unsigned i = 0; i < pd.pathCount && i < 2; i += 2) {
        say(kMsgText, formatted("\n%s %d%s0x%-23llx", "SAS Address", i, ":     ",
                             static_cast<unsigned long long>(pd.sasAddr[i])).c_str());
        say(kMsgText, formatted("%s %d%s0x%llx", "SAS Address", i + 1, ":       ",
                             static_cast<unsigned long long>(pd.sasAddr[i + 1])).c_str());
    }
}

// Lays the fields out in two columns: the left value is padded to 25 characters so that the right
// label starts at a fixed place. Changing the order of the calls would break that pairing.
void SwAliLogCp::printDiskBlock(CpController* controller, const KrPdInfo& pd)
{
    say(kMsgText, "\nDevice Type:       ");
    say(kMsgPad25, "DISK");
    say(kMsgText, "Device ID:           ");
    say(kMsgNumber, static_cast<int>(pd.deviceId));
    printSasAddresses(pd);
    say(kMsgText, formatted("%-s%-25d", "\nMedia Error:       ", static_cast<int>(pd.mediaErrCount)).c_str());
    say(kMsgText, formatted("%-s%d", "Other Error:         ", static_cast<int>(pd.otherErrCount)).c_str());
    say(kMsgText, formatted("%-s%-25d", "\nPredictiveFail:    ", static_cast<int>(pd.predFailCount)).c_str());
    say(kMsgText, "Firmware State:      ");
    say(kMsgText, stateText(pd.fwState, pd.powerState));
    say(kMsgText, "\nSpeed:             ");
    say(kMsgPad25, pddisplay::speedText(pd.deviceSpeed));
    say(kMsgText, "DDF State:           ");
    // The interface is held in the upper four bits of the byte, so 0x25 passes 2.
    say(kMsgText, pddisplay::interfaceText(static_cast<std::uint8_t>(pd.interfaceByte >> 4), true));
    // Prints its own line in the middle of the block. The status is dropped, so a drive that
    // refuses the command still gets the rest of its fields.
    SCSIReadDefect(controller, static_cast<std::uint8_t>(pd.deviceId & 0xFF));

    // Uses the drive's own block size, so sizes are right for drives that differ in it.
    auto mb = [&](std::uint64_t blocks) {
        return formatted("%lld MB", static_cast<long long>(sizeInMb(blocks, pd.userDataBlockSize)));
    };
    say(kMsgText, "\nRaw size:          ");
    say(kMsgPad25, mb(pd.rawSize).c_str());
    say(kMsgText, "Non-coerced size:    ");
    say(kMsgText, mb(pd.nonCoercedSize).c_str());
    say(kMsgText, "\nCoerced size:      ");
    say(kMsgPad25, mb(pd.coercedSize).c_str());
    say(kMsgText, "Enclosure index:     ");
    say(kMsgNumber, static_cast<int>(pd.enclIndex));
    say(kMsgText, formatted("\n%s%-25d", "Path Count:        ", static_cast<int>(pd.pathCount)).c_str());
    say(kMsgText, "Slot Number          ");
    say(kMsgNumber, static_cast<int>(pd.slotNumber));
    printDriveProgress(pd);
    // The JBOD offset counts from the start of the record. Subtracting the offset of properties
    // turns it into an index into that array, and the top bit of the byte is the flag.
    if ((pd.properties[kAliPdJbodOffset - offsetof(KrPdInfo, properties)] & 0x80) != 0)
        say(kMsgText, "\nType:              JBOD");
}

// Prints nothing, not even the heading, unless one of the low three bits is set. Several
// operations may be active together, and each gets its own line.
void SwAliLogCp::printDriveProgress(const KrPdInfo& pd)
{
    AliPdProgress progress{};
    std::memcpy(&progress, reinterpret_cast<const std::uint8_t*>(&pd) + kAliPdProgressOffset, sizeof progress);
    if ((progress.active & 0x07) == 0)
        return;
    // The order follows the bits of progress.active and the entries of progress.op: bit 0 is the
    // rebuild, bit 1 the patrol read, bit 2 the clear.
    static const char* const kNames[] = {"Rebuild in progress", "Patrol Read in progress", "Clear in progress"};
    say(kMsgText, formatted("\n%-35s :", "Drive Progress Information").c_str());
    for (unsigned bit = 0; bit < 3; ++bit) {
        if (((progress.active >> bit) & 1) == 0)
            continue;
        say(kMsgText, formatted("%-35s : Progress = %d; Elapsed Seconds = %d\n", kNames[bit],
                             static_cast<int>(progress.op[bit].progress * 100u / 65535u),
                             static_cast<int>(progress.op[bit].elapsed))
                          .c_str());
    }
}

void SwAliLogCp::printOtherDeviceBlock(const KrPdInfo& pd)
{
    say(kMsgText, formatted("%-s%-25d", "\nDevice ID:         ", static_cast<int>(pd.deviceId)).c_str());
    say(kMsgText, formatted("%s%d\n", "Sequence Number:     ", static_cast<int>(pd.seqNum)).c_str());
    say(kMsgText, formatted("%s%-25d", "Enclosure's ID:    ", static_cast<int>(pd.enclDeviceId)).c_str());
    say(kMsgText, formatted("%s%d", "Enclosure index:     ", static_cast<int>(pd.enclIndex)).c_str());
    say(kMsgText, "\nDevice Type:       ");
    say(kMsgPad25, pd.scsiDevType == kDevTypeEnclosure ? enclosureKind(pd) : otherDeviceType(pd.scsiDevType));
    say(kMsgText, formatted("%s%d\n", "Path Count:          ", static_cast<int>(pd.pathCount)).c_str());
    printSasAddresses(pd);
}

// Words an enclosure by its record in the list that PrintPDInfo loaded. With the expander flag
// set, no power supplies, no fans and connector index 2 it is an "Expander"; with index 0xFF it is
// a "Backplane", unless oemWording is on. An enclosure without a record, or one that fits neither
// case, is a "SES ENCLOSURE".
const char* SwAliLogCp::enclosureKind(const KrPdInfo& pd) const
{
    const EnclRecord* found = nullptr;
    const std::uint8_t records = enclosures_ != nullptr ? enclosures_->getCompleteListCount() : 0;
    for (std::uint8_t i = 0; i < records; ++i) {
        EnclRecord* record = nullptr;
        if (enclosures_->getCompleteListRecord(i, &record) == 0 && record != nullptr &&
            record->deviceId == pd.enclDeviceId)
            found = record;
    }
    if (found == nullptr)
        return "SES ENCLOSURE";
    if (expanderPresent_ && found->powerSupplies == 0 && found->fans == 0 && found->connectorIndex != 0xFF)
        return "Expander";
    if (found->connectorIndex == 0xFF && !oemWording)
        return "Backplane";
    return "SES ENCLOSURE";
}

// Asks the drive for the primary and then the grown defect list and prints both counts on one
// line. If the primary read fails, the grown list is not requested and both show "---". If the
// grown read alone fails, the primary count stands. The returned status is that of the last read
// made.
int SwAliLogCp::SCSIReadDefect(CpController* controller, std::uint8_t targetId)
{
    debugPrint(3, "Entering SwAliLogCp::SCSIReadDefect ");
    const int ctrlNumber = controller->getController()->getControllerId()->getCtrlNum();
    if (LinuxCvfDataProvider::getInstance() == nullptr) {
        say(kMsgNoProvider, ctrlNumber);
        return -1;
    }
    auto readList = [&](std::uint8_t list, unsigned& count) {
        std::uint8_t data[kDefectBuffer] = {};
        std::uint8_t sense[kSenseBytes] = {};
        // The allocation length in byte 8 covers the header alone. The header carries the length
        // of the whole list, which is enough to work out the count without transferring the
        // defects.
        const std::uint8_t cdb[10] = {kReadDefect10, 0, list, 0, 0, 0, 0, 0, sizeof(AliDefectHeader), 0};
        DcdbCvfDpParams request(kFramePdScsi, targetId, 0, sizeof cdb, cdb, sizeof data, data, kDirectionRead,
                                sizeof sense, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sense)), 0,
                                0);
        const int status = controller->getController()->execute(&request);
        AliDefectHeader header{};
        std::memcpy(&header, data, sizeof header);
        // The length is sent high byte first: 0x01 and 0x40 make 320 bytes, or 40 defects. The
        // buffer starts zeroed, so an answer that brings nothing counts as 0.
        count = (static_cast<unsigned>(header.lengthHigh) << 8 | header.lengthLow) / kDefectDescriptorBytes;
        return status;
    };
    unsigned count = 0;
    int status = readList(kPrimaryList, count);
    if (status != 0) {
        say(kMsgText, formatted("\n%-19s%-25s%-21s---", "Primary Defect:", "---", "Grown Defect:").c_str());
        return status;
    }
    say(kMsgText, formatted("\n%-19s%-25d", "Primary Defect:", static_cast<int>(count)).c_str());
    status = readList(kGrownList, count);
    if (status == 0)
        say(kMsgText, formatted("%-21s%-25d", "Grown Defect:", static_cast<int>(count)).c_str());
    else
        say(kMsgText, formatted("%-21s---", "Grown Defect:").c_str());
    return status;
}

} // namespace quovarn
