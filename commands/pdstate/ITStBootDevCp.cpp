#include "commands/pdstate/ITStBootDevCp.h"

#include "commands/vdpd/ITVdCommon.h"

#include "cvfdata/records/KrPdInfo.h"
#include "hadrix/core/HxCtrlInfoRecords.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using hba::BiosPage2;
using hba::BiosPage2BootDevice;
using parser::OptionQuery;

constexpr std::uint8_t kTapeDevice = 1;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr std::size_t kIocPage8Bytes = 24;
constexpr std::size_t kIocPage8Flags = 12;
constexpr const char* kReboot = "Please reboot the system for the changes to take effect.";

bool firstIs(const OptionQuery& query, int token, int value)
{
    const KeyValue* option = query.getKeyValue(token, 0);
    return option != nullptr && parser::getKeyValueInt(option) == value;
}

// The drive record's enclosure logical id (bytes 216-223).
std::uint64_t enclosureLogicalId(const KrPdInfo& pd) { return hba::le64(pd.reserved216); }

bool isSasAddressEntry(const BiosPage2BootDevice& entry, const KrPdInfo& pd)
{
    return entry.form == hba::kBootFormSasAddress && entry.addressOrLogicalId == pd.sasAddr[0];
}

bool isEnclosureSlotEntry(const BiosPage2BootDevice& entry, const KrPdInfo& pd)
{
    return entry.form == hba::kBootFormEnclosureSlot && entry.addressOrLogicalId == enclosureLogicalId(pd) &&
           entry.slot == pd.slotNumber;
}

} // namespace

CommandProcessor* ITStBootDevCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStBootDevCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStBootDevCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SET_DRV_STATE});
}

int ITStBootDevCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITStBootDevCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    OptionQuery query(command->getOptionList());
    if (query.getKeyValue(parser::TOKEN_BOOTDRIVE, 0) != nullptr)
        return setBootDrive(controller, command, hba, query.getKeyValue(parser::TOKEN_OFF, 0) != nullptr);
    const bool online = query.getKeyValue(parser::TOKEN_ONLINE, 0) != nullptr;
    if (online || query.getKeyValue(parser::TOKEN_OFFLINE, 0) != nullptr)
        return setDriveState(controller, command, hba, online);
    return handleOuput(-1, hba::kUnsupportedCommandSmall);
}

int ITStBootDevCp::setBootDrive(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, bool off)
{
    ArrayList<unsigned short> ids(4);
    const int selected = slExtractDriveList(controller, command, &ids);
    // A list that could not be read ends with its code, its document
    // printed; the other outcomes print theirs or leave it to the base.
    if (ids.getCount() == 0 && listUnread(selected))
        return selected;
    if (selected != 0 || ids.getCount() == 0)
        return -1;
    debugPrint(4, "ITStBootDevCp::process - Drive count:%d", ids.getCount());
    if (ids.getCount() > 1)
        return handleOuput(-1, "Only one drive can be set/unset as Boot Drive.");

    auto pd = std::make_unique<KrPdInfo>();
    std::memset(pd.get(), 0, sizeof *pd);
    if (ITUtils::getPdInfo(hba.kind, hba.ctrlId, ids.get(0), pd.get(), 1) != 0)
        return handleOuput(-1, "Failed to get PD Information");
    if (pd->scsiDevType == kTapeDevice)
        return handleOuput(-1, "Tape devices cannot be set as boot drives.");
    const std::string name = hba::hbaDriveName(hba.ctrlNumber, pd->enclDeviceId, pd->slotNumber);

    BiosPage2 page;
    std::memset(&page, 0, sizeof page);
    int result = hba::transferBiosPage2(hba, kPageActionReadCurrent, page);
    if (result != 0) {
        crtDtldStatusForPd(name, "Unable to retrieve BIOS pages", result);
        return handleOuput(result, std::string());
    }

    if (off) {
        *operationNameText = "Set Boot Drive off";
        BiosPage2BootDevice& requested = page.requested;
        bool isBootDevice = false;
        if (requested.form == hba::kBootFormSasAddress && requested.addressOrLogicalId == pd->sasAddr[0]) {
            requested.addressOrLogicalId = 0;
            page.current.addressOrLogicalId = 0;
            isBootDevice = true;
        } else if (requested.form == hba::kBootFormEnclosureSlot && pd->enclDeviceId == kNoEnclosure &&
                   requested.slot == pd->slotNumber) {
            requested.slot = 0;
            page.current.slot = 0;
            isBootDevice = true;
        } else if (pd->enclDeviceId != kNoEnclosure && isEnclosureSlotEntry(requested, *pd)) {
            requested.addressOrLogicalId = 0;
            page.current.addressOrLogicalId = 0;
            requested.slot = 0;
            page.current.slot = 0;
            isBootDevice = true;
        }
        if (!isBootDevice) {
            crtDtldStatusForPd(name, "Not a valid boot device.", -1);
            return handleOuput(-1, std::string());
        }
        requested.form = hba::kBootFormNone;
        page.current.form = hba::kBootFormNone;
        result = hba::transferBiosPage2(hba, kPageActionWriteNvram, page);
        if (result != 0) {
            crtDtldStatusForPd(name, "Unable to set BIOS pages.", result);
            return handleOuput(result, std::string());
        }
        crtDtldStatusForPd(name, "", 0);
        return handleOuput(0, kReboot);
    }

    *operationNameText = "Set Boot Drive";
    // The mapping mode decides the form of the new entry; it is known
    // before anything is written, so a refusal leaves the page untouched.
    std::uint8_t ioc8[kIocPage8Bytes] = {};
    result = ITUtils::getIocPage8(hba.kind, hba.ctrlId, ioc8);
    if (result != 0) {
        crtDtldStatusForPd(name, "Cannot retreive IOC Page 8.", result);
        return handleOuput(result, std::string());
    }
    // Bits 1-3 (bit 0 the lowest) of the flags: 0 device persistence,
    // 1 enclosure/slot.
    const std::uint32_t mode = hba::bitField(hba::le16(ioc8 + kIocPage8Flags), 2, 3);
    debugPrint(4, "ITStBootDevCp::process - mapping mode:%u", mode);
    if (mode != 0 && mode != 1) {
        crtDtldStatusForPd(name, "Unsupported device mapping mode.", -1);
        return handleOuput(-1, std::string());
    }

    BiosPage2BootDevice& alternate = page.alternate;
    if (isSasAddressEntry(alternate, *pd) || isEnclosureSlotEntry(alternate, *pd)) {
        alternate.form = hba::kBootFormNone;
        alternate.addressOrLogicalId = 0;
        alternate.slot = 0;
    }
    result = hba::transferBiosPage2(hba, kPageActionWriteNvram, page);
    if (result != 0) {
        crtDtldStatusForPd(name, "Error setting boot device.", result);
        return handleOuput(result, std::string());
    }
    if (mode == 0) {
        page.requested.form = hba::kBootFormSasAddress;
        page.requested.addressOrLogicalId = pd->sasAddr[0];
    } else {
        page.requested.form = hba::kBootFormEnclosureSlot;
        page.requested.addressOrLogicalId = enclosureLogicalId(*pd);
        page.requested.slot = pd->slotNumber;
    }
    result = hba::transferBiosPage2(hba, kPageActionWriteNvram, page);
    if (result != 0) {
        crtDtldStatusForPd(name, "Error setting boot device.", result);
        return handleOuput(result, std::string());
    }
    return handleOuput(0, kReboot);
}

int ITStBootDevCp::setDriveState(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba,
                                 bool online)
{
    if (const int refused = hba::refuseWithoutVirtualDrives(*this, hba); refused != 0)
        return refused;

    ArrayList<unsigned short> ids(4);
    const int selected = slExtractDriveList(controller, command, &ids);
    // A named enclosure that is not there leaves its code; the drives
    // found in the others are still set.
    if (selected != 0 && ids.getCount() == 0)
        return hba::answerDriveSelection(*this, selected);
    OptionQuery query(command->getOptionList());
    const bool allSlots = firstIs(query, parser::TOKEN_OBJ_SLOT, parser::TOKEN_OBJ_ALL);
    const bool allEnclosures = firstIs(query, parser::TOKEN_OBJ_ENCLOSURE, parser::TOKEN_OBJ_ALL);
    // Every drive is tried; the first failure is the command's (its low
    // eight bits).
    int failure = detailedStatus->Empty() ? 0 : -1;
    debugPrint(4, "ITStBootDevCp::process - Drive count:%d", ids.getCount());

    auto pd = std::make_unique<KrPdInfo>();
    for (std::uint16_t i = 0; i < ids.getCount(); ++i) {
        const std::uint16_t deviceId = ids.get(i);
        std::memset(pd.get(), 0, sizeof *pd);
        const int read = ITUtils::getPdInfo(hba.kind, hba.ctrlId, deviceId, pd.get(), 1);
        debugPrint(4, "Entering ITStBootDevCp::process  called getPdInfo with pdDeviceID=%d retCode=%d devType=%d",
                   deviceId, read, pd->scsiDevType);
        if (read != 0) {
            hba::noteFirstFailure(failure, read);
            continue;
        }
        int result = 0;
        if (online) {
            *operationNameText = "Set Drive Online";
            debugPrint(4, "Entering ITStBootDevCp::process  processing Mark ONLINE for pdDeviceID=%d ", deviceId);
            result = ITUtils::makeDriveOnline(hba.kind, hba.ctrlId, deviceId, pd->seqNum);
        } else {
            *operationNameText = "Set Drive Offline";
            debugPrint(4, "Entering ITStBootDevCp::process  processing Mark OFFLINE for pdDeviceID=%d ", deviceId);
            result = ITUtils::makeDriveOffline(hba.kind, hba.ctrlId, deviceId, pd->seqNum);
        }
        const std::string name = hba::hbaDriveName(hba.ctrlNumber, pd->enclDeviceId, pd->slotNumber);
        if (result != 0) {
            hba::noteFirstFailure(failure, result);
            crtDtldStatusForPd(name, online ? "Set drive online failed" : "Set drive offline failed", result);
        } else {
            crtDtldStatusForPd(name, "", 0);
        }
    }
    if (ids.getCount() == 0)
        return handleOuput(allEnclosures && allSlots ? 0 : -1, "No drive found!");
    debugPrint(3, "Exiting ITStBootDevCp::process");
    return handleOuput(static_cast<std::uint8_t>(failure), std::string());
}

} // namespace quovarn
